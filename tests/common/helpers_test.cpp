/*
 * Tests the text helper fnQuitaCaracter and the work-table helpers prVaciaTabla and
 * prEliminaTabla. Each table test builds a scratch database file, closes that connection and
 * reopens the file as the shared cnBD connection the helpers use. A ScriptedUi records any box or
 * beep, so the tests can require the helpers to show nothing.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "common/db/database.h"
#include "common/table_helpers.h"
#include "common/text_helpers.h"
#include "common/testing/scripted_ui.h"
#include "test_support.h"

using namespace duvo;

namespace {

// The rows show two behaviours: "&" loses only its first occurrence, while a "-" that is not the
// first character cuts the text from the dash to the end; a leading character is simply dropped.
TEST(QuitaCaracter, Cases) {
    const struct {
        const char *text, *c, *out;
    } cases[] = {
        {"Por &Sexo", "&", "Por Sexo"},
        {"&Edad", "&", "Edad"},
        {"A&B&C", "&", "AB&C"},
        {"JALISCO - 2012", "-", "JALISCO "},
        {"BAJA CALIFORNIA SUR - 2012", "-", "BAJA CALIFORNIA SUR "},
        {"A - B - C", "-", "A "},
        {"-2012", "-", "2012"},
        {"- JALISCO", "-", " JALISCO"},
        {"xyz", "x", "yz"},
        {"Sexo", "s", "Sexo"},  // exact comparison: no "s" in it
        // not in the text: unchanged (the panel holds the year alone)
        {"2012", "-", "2012"},
        {"Sexo", "&", "Sexo"},
        {"", "&", ""},
        {"abc", "", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fnQuitaCaracter(QString::fromUtf8(c.text), QString::fromUtf8(c.c)),
                  QString::fromUtf8(c.out))
            << c.text << " / " << c.c;
}

TEST(WorkTables, EmptyingAndDroppingMissingTablesReportNothing) {
    test::TempHome home;
    // The scratch connection is closed before openCnBD opens the same file, so the helpers act on
    // the shared connection alone.
    test::openScratch(home.file("w.mdb"), "scratch", "CREATE TABLE keep (a TEXT);");
    db::closeConnection("scratch");
    QString err;
    ASSERT_TRUE(db::openCnBD(home.file("w.mdb"), &err)) << err.toStdString();
    ui::ScriptedUi sui;
    // A missing table shows nothing from either helper.
    prVaciaTabla(QStringLiteral("NoExiste"));
    prEliminaTabla(QStringLiteral("NoExiste"));
    EXPECT_TRUE(sui.calls.isEmpty());
    EXPECT_TRUE(db::tableExists(db::cnBD(), "keep"));

    // With the connection closed: still nothing.
    db::closeCnBD();
    // After closeCnBD the helpers have no connection, and they still call no Ui.
    prVaciaTabla(QStringLiteral("keep"));
    prEliminaTabla(QStringLiteral("keep"));
    EXPECT_TRUE(sui.calls.isEmpty());
}

TEST(WorkTables, EmptyKeepsStructureDropRemoves) {
    test::TempHome home;
    test::openScratch(home.file("w.mdb"), "scratch",
                      "CREATE TABLE tmpEnvio (folio TEXT, n INTEGER);"
                      "CREATE INDEX ix_tmp ON tmpEnvio(folio);"
                      "INSERT INTO tmpEnvio VALUES ('1', 1), ('2', 2);"
                      "CREATE TABLE \"tmp Raro\" (a TEXT); INSERT INTO \"tmp Raro\" VALUES ('x');");
    db::closeConnection("scratch");
    QString err;
    ASSERT_TRUE(db::openCnBD(home.file("w.mdb"), &err)) << err.toStdString();

    // Emptying deletes rows only: the columns and the index ix_tmp survive.
    prVaciaTabla(QStringLiteral("tmpEnvio"));
    EXPECT_EQ(db::scalar(db::cnBD(), "SELECT count(*) FROM tmpEnvio").toInt(), 0);
    EXPECT_EQ(db::columns(db::cnBD(), "tmpEnvio"), (QStringList{"folio", "n"}));
    EXPECT_EQ(db::scalar(db::cnBD(),
                         "SELECT count(*) FROM sqlite_master WHERE type='index' AND name='ix_tmp'")
                  .toInt(),
              1);

    // The name is quoted: a name with a blank works, and nothing beyond the name runs.
    prVaciaTabla(QStringLiteral("tmp Raro"));
    EXPECT_EQ(db::scalar(db::cnBD(), "SELECT count(*) FROM \"tmp Raro\"").toInt(), 0);
    // The whole string is taken as one quoted table name; no table has that name, so both tables
    // are still there afterwards.
    prEliminaTabla(QStringLiteral("tmpEnvio; DROP TABLE \"tmp Raro\""));
    EXPECT_TRUE(db::tableExists(db::cnBD(), "tmp Raro"));
    EXPECT_TRUE(db::tableExists(db::cnBD(), "tmpEnvio"));

    // Dropping removes the table itself, not only its rows.
    prEliminaTabla(QStringLiteral("tmpEnvio"));
    EXPECT_FALSE(db::tableExists(db::cnBD(), "tmpEnvio"));
    db::closeCnBD();
}

}  // namespace
