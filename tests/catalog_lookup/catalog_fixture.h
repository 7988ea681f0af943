#pragma once
// A working database with the schema and the small fixture catalogues, open as
// the shared connection, in a private data folder.

#include <gtest/gtest.h>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "modal_driver.h"
#include "test_support.h"

namespace duvo::test {

inline void loadCatalogues(QSqlDatabase db) {
    QSqlError e;
    ASSERT_TRUE(db::applySchema(db, &e)) << db::errorText(e).toStdString();
    ASSERT_TRUE(db::execScript(db, fixtureText(QStringLiteral("catalog_lookup_catalogs.sql")), &e))
        << db::errorText(e).toStdString();
}

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = openScratch(home_.file(QStringLiteral("DUVO1201.mdb")), QLatin1String(db::kCnBD));
        loadCatalogues(db_);
    }
    void TearDown() override { modal_.stop(); }
    void exec(const QString &sql) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, sql, {}, &e)) << db::errorText(e).toStdString();
    }

    TempHome home_;
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
    ModalDriver modal_;
};

}  // namespace duvo::test
