#pragma once
// A working database with the schema and the small catalogues of the catalogue
// window tests, open as the shared connection, in a private data folder, with a
// logged-in user who may update and scripted answers for the user's boxes.

#include <gtest/gtest.h>

#include "catalog_admin/controller.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "test_support.h"

namespace duvo::test {

class CatalogWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = openScratch(home_.file(QStringLiteral("DUVO1209.mdb")), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::execScript(db_, fixtureText(QStringLiteral("catalog_admin.sql")), &e))
            << db::errorText(e).toStdString();
        session().sEstadoActual = QStringLiteral("09");
        session().UsuarioActual.Nom_Usu = QStringLiteral("ANA");
        session().UsuarioActual.Der_usu = QStringLiteral("1");
        session().UsuarioActual.PerfilId = 1;
    }
    void exec(const QString &sql) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, sql, {}, &e)) << db::errorText(e).toStdString();
    }
    QVariant scalar(const QString &sql) { return db::scalar(db_, sql); }

    // The keys (first data box) of the rows listed, in order.
    static QStringList keys(const catalog_admin::CatalogController &c, int column = 0) {
        QStringList out;
        for (int r = 0; r < c.rows().count(); ++r) out << c.rows().text(r, column);
        return out;
    }
    // The current row's text in a column ("" with no current row).
    static QString currentKey(const catalog_admin::CatalogController &c, int column = 0) {
        return c.current() < 0 ? QString() : c.rows().text(c.current(), column);
    }

    TempHome home_;
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
};

}  // namespace duvo::test
