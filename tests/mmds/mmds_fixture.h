/*
 * Gives each MMDS test a scratch database file in a temporary home with the schema applied, an
 * empty package folder inside that home, a scripted ui and a fixed clock. SetUp must run before
 * any helper, because every helper works on db_ or carpeta_. sql runs one parameterised statement
 * and fails the test on error. cert and paquete build on sql to insert certificates and package
 * rows. filasPaquetes and archivos read back what the code under test left in the table and the
 * folder.
 */
#pragma once
// A working database with the schema, a package folder and a scripted ui for
// the MMDS tests; `cert` adds a death certificate without a basic cause.

#include <gtest/gtest.h>

#include <QDir>
#include <QVariantMap>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "test_support.h"

namespace duvo::test {

class MmdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The file lives inside home_, so each test starts from a database of its own.
        db_ = openScratch(home_.file(QStringLiteral("DUVO1209.mdb")), QLatin1String(db::kCnBD));
        QSqlError e;
        // The schema has to exist before any helper inserts rows. An ASSERT inside SetUp stops the
        // test before its body runs.
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        carpeta_ = home_.file(QStringLiteral("Archivos_para_MMDS"));
        // mkpath also succeeds when the folder already exists.
        ASSERT_TRUE(QDir().mkpath(carpeta_));
    }
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        // An ASSERT inside a helper returns only from the helper. The failing statement is
        // appended to the error text so the failure names it.
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // A certificate of that folio; `cols` overrides the defaults.
    void cert(const QString &folio, QVariantMap cols = {}) {
        // The folio is always the argument's, even when cols already carries DEFFOLIO.
        cols.insert(QStringLiteral("DEFFOLIO"), folio);
        // def fills a column only when the caller gave none, so caller values win over every
        // default below.
        auto def = [&](const char *c, const QVariant &v) {
            if (!cols.contains(QLatin1String(c))) cols.insert(QLatin1String(c), v);
        };
        def("CEDOCAPT", "09");
        def("DEFTIPFORM", "1");
        def("DEFFECH_DEF", "10/03/2012");
        def("DEFFOLIOCO", "12345678");
        def("DEFSEXO", "1");
        def("DEFCLV_EDA", "3");
        def("DEFEDAD", 40);
        def("DEFATENCIO", "1");
        def("DESCAUSA1", "INFARTO AGUDO DEL MIOCARDIO");
        def("CVETPO_C1", "0");
        def("TIEMPO_C1", "2");
        def("DEFDURANTE", "8");
        def("DEFPRESUNT", "8");
        def("DEFDESEMPE", "8");
        def("DEFLUG_OCU", "88");
        def("DEFVIO_FAM", "88");
        QStringList n, m;
        QVariantList v;
        // The map is walked once, so names, placeholders and values stay aligned. The comma
        // operator appends to all three lists in one statement.
        for (auto it = cols.cbegin(); it != cols.cend(); ++it)
            n << it.key(), m << QStringLiteral("?"), v << it.value();
        // Values are bound as parameters, while column names are joined into the text as given.
        sql(QStringLiteral("INSERT INTO DEFUNCIONES (") + n.join(QLatin1Char(',')) +
                QStringLiteral(") VALUES (") + m.join(QLatin1Char(',')) + QStringLiteral(")"),
            v);
    }
    // Every package row has the same date, folio range and count. Its file name is derived from
    // the number, so "0007" gives "MMDS0007.dbf".
    void paquete(const QString &numero, const QString &recibido = QStringLiteral("No")) {
        sql(QStringLiteral("INSERT INTO DEF_PAQUETESMMDS (CONSECUTIVO, FECHA_GENERA, RECIBIDO, "
                           "FOLIO_INICIAL, FOLIO_FINAL, CANTIDAD, ARCHIVO) VALUES (?, '01/01/2012', "
                           "?, '120000001', '120000002', '2', ?)"),
            {numero, recibido, QStringLiteral("MMDS") + numero + QStringLiteral(".dbf")});
    }
    int filasPaquetes() {
        return db::scalar(db_, QStringLiteral("SELECT COUNT(*) FROM DEF_PAQUETESMMDS")).toInt();
    }
    QStringList archivos() const {
        // Hidden and system entries, subfolders and links are listed too, sorted by name, so tests
        // can compare whole listings.
        return QDir(carpeta_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                            QDir::NoDotAndDotDot,
                                        QDir::Name);
    }

    TempHome home_;
    ui::ScriptedUi ui_;
    FixedClock reloj_{QDateTime(QDate(2012, 6, 15), QTime(10, 0))};
    QSqlDatabase db_;
    QString carpeta_;
};

}  // namespace duvo::test
