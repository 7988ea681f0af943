// The derived columns of DEFUNCIONES: computed from the stored dates and cause,
// after an insert, after an update and after the structure upgrade of a file
// whose stored copies were stale; any SQLite reader (the sqlite3 shell) sees them.

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "maintenance/upgrade_steps.h"
#include "test_support.h"
#include "upgrade_fixture.h"

using namespace duvo;

namespace {

// The nine columns come back in a fixed order: death day, month, year and ISO date, then birth
// day, month and year, then the cause in two parts. derivadas and every expected list below rely
// on that order.
const char *kDerivadas =
    "SELECT DEFDIA_DEF, DEFMES_DEF, DEFANO_DEF, DEFFECH_DEF_ISO, DEFDIA_NAC, DEFMES_NAC, DEFANO_NAC, "
    "DEFCAUSA, DEFDESDO FROM DEFUNCIONES WHERE DEFFOLIO = ?";

// Returns the nine values as text, with SQL NULL written as "<null>" so a missing value is not
// confused with an empty string. An unknown folio gives an empty list, which then fails any
// comparison.
QStringList derivadas(QSqlDatabase d, const QString &folio) {
    QSqlQuery q(d);
    QSqlError e;
    EXPECT_TRUE(db::execQuery(q, QString::fromLatin1(kDerivadas), {folio}, &e)) << db::errorText(e).toStdString();
    QStringList r;
    if (q.next())
        for (int i = 0; i < 9; ++i) r << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return r;
}

// ASSERT_TRUE inside a void helper only leaves this helper. The calling test goes on, and its next
// expectation fails.
void inserta(QSqlDatabase d, const QString &folio, const QString &def, const QString &nac, const QString &causa) {
    QSqlError e;
    ASSERT_TRUE(db::exec(d,
                         "INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFTIPFORM, DEFFECH_NAC, "
                         "DEFCAUSABAS) VALUES ('09', ?, ?, '1', ?, ?)",
                         {folio, def, nac, causa}, &e))
        << db::errorText(e).toStdString();
}

struct Caso {
    const char *fecha;
    // The expected death-date parts. "31/02/2012" still splits into 31, 2 and 2012 but has no ISO
    // date. "01/01/0000" shows the parts come back as numbers without leading zeros. Non-numeric
    // or empty text gives null in all four.
    QStringList esperado;  // day, month, year, ISO
};
const QList<Caso> kFechas = {
    {"15/06/2012", {"15", "6", "2012", "2012-06-15"}},
    {"29/02/2012", {"29", "2", "2012", "2012-02-29"}},
    {"31/02/2012", {"31", "2", "2012", "<null>"}},
    {"99/03/2012", {"99", "3", "2012", "<null>"}},
    {"99/99/9999", {"99", "99", "9999", "<null>"}},
    {"88/88/8888", {"88", "88", "8888", "<null>"}},
    {"01/01/0000", {"1", "1", "0", "<null>"}},
    {"ab/cd/efgh", {"<null>", "<null>", "<null>", "<null>"}},
    {"", {"<null>", "<null>", "<null>", "<null>"}},
};

TEST(DerivedColumns, ComputedFromTheStoredDatesAndCause) {
    test::TempHome home;
    {
        QSqlDatabase d = test::openScratch(home.file("d.db"), "d");
        QSqlError e;
        ASSERT_TRUE(db::applySchema(d, &e));
        // The folio is the case index, so each row is distinct and derivadas finds exactly that
        // row.
        for (int i = 0; i < kFechas.size(); ++i) {
            SCOPED_TRACE(kFechas[i].fecha);
            inserta(d, QString::number(i), kFechas[i].fecha, "03/11/1950", "I219");
            EXPECT_EQ(derivadas(d, QString::number(i)).mid(0, 4), kFechas[i].esperado);
        }
        // Birth parts keep their stored text with its leading zero ("03"), unlike the death parts.
        // The cause "I219" splits into its first three characters, "I21", and the rest, "9".
        EXPECT_EQ(derivadas(d, "0").mid(4), (QStringList{"03", "11", "1950", "I21", "9"}));
        // After an update they follow the stored values.
        ASSERT_TRUE(db::exec(d, "UPDATE DEFUNCIONES SET DEFFECH_DEF = '01/07/2013', DEFFECH_NAC = '99/99/9999', "
                                "DEFCAUSABAS = 'A09X' WHERE DEFFOLIO = '0'", {}, &e));
        // Every derived value follows the update: '01/07/2013' gives 1, 7, 2013 and 2013-07-01,
        // and 'A09X' splits into A09 and X.
        EXPECT_EQ(derivadas(d, "0"),
                  (QStringList{"1", "7", "2013", "2013-07-01", "99", "99", "9999", "A09", "X"}));
        // Writers cannot set them.
        EXPECT_FALSE(db::exec(d, "UPDATE DEFUNCIONES SET DEFANO_DEF = 1999", {}, &e));
        // Drops this copy of the handle, so that closeConnection after the scope finds no handle
        // still in use.
        d = QSqlDatabase();
    }
    db::closeConnection("d");
}

TEST(DerivedColumns, TheUpgradeReplacesStaleCopiesAndAnySqliteReaderSeesThem) {
    test::TempHome home;
    const QString ruta = home.file("DUVO1209.mdb");
    maintenance::fixtures::creaBaseVersion(ruta, 2, 1);
    {
        QSqlDatabase d = test::openScratch(ruta, "v2");
        QSqlError e;
        // The older structure lets a writer store the derived columns directly. The stale values
        // 1, 1, 1999, 'ZZZ' and '77' disagree with the dates and cause.
        ASSERT_TRUE(db::exec(d,
                             "INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFTIPFORM, DEFFECH_NAC, "
                             "DEFCAUSABAS, DEFDIA_DEF, DEFMES_DEF, DEFANO_DEF, DEFCAUSA, DEFDIA_NAC) VALUES "
                             "('09', '1', '15/06/2012', '1', '03/11/1950', 'I219', 1, 1, 1999, 'ZZZ', '77')",
                             {}, &e))
            << db::errorText(e).toStdString();
        d = QSqlDatabase();
    }
    db::closeConnection("v2");
    const maintenance::ResultadoArchivo r = maintenance::actualizaArchivo(ruta);
    ASSERT_EQ(r.versionFinal, db::schemaVersion()) << r.motivo.toStdString();
    {
        QSqlDatabase d = test::openScratch(ruta, "v3");
        // After the upgrade every derived value is recomputed from the stored dates and cause.
        // None of the stale copies remain.
        EXPECT_EQ(derivadas(d, "1"), (QStringList{"15", "6", "2012", "2012-06-15", "03", "11", "1950", "I21", "9"}));
        // The upgrade also leaves an index on the derived death year.
        EXPECT_EQ(db::scalar(d, "SELECT count(*) FROM sqlite_master WHERE name = 'IX_DEFUNCIONES_DEFANO_DEF'").toInt(),
                  1);
        d = QSqlDatabase();
    }
    db::closeConnection("v3");
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty()) GTEST_SKIP() << "no sqlite3 shell";
    QProcess p;
    // The shell reads the file with none of this program's connection setup. By default it
    // separates columns with "|", as the expected line shows.
    p.start(shell, {ruta, "SELECT DEFANO_DEF, DEFMES_DEF, DEFFECH_DEF_ISO, DEFCAUSA FROM DEFUNCIONES"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "2012|6|2012-06-15|I21")
        << p.readAllStandardError().toStdString();
}

}  // namespace
