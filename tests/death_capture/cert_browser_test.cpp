#include <gtest/gtest.h>

#include "common/db/database.h"
#include "death_capture/cert_browser.h"
#include "test_support.h"

using duvo::capture::CertBrowser;

namespace {

QSqlDatabase keysDb(duvo::test::TempHome &home) {
    return duvo::test::openScratch(
        home.file("b.db"), "browser",
        "CREATE TABLE DEFUNCIONES (DEFFOLIO TEXT COLLATE NOCASE, DEFNOMBRE TEXT);"
        "INSERT INTO DEFUNCIONES VALUES ('120000003','C');"
        "INSERT INTO DEFUNCIONES VALUES ('120000001','A');"
        "INSERT INTO DEFUNCIONES VALUES ('120000002','B1');"
        "INSERT INTO DEFUNCIONES VALUES ('120000002','B2');"
        "INSERT INTO DEFUNCIONES VALUES (NULL,'N');");
}

}  // namespace

TEST(CertBrowser, BrowsesInFolioOrderWithBofEofMarkers) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDb(home);
    CertBrowser b;
    ASSERT_TRUE(b.open(db, "Select * From DEFUNCIONES ORDER BY DEFNOMBRE DESC"));
    ASSERT_EQ(b.RecordCount(), 5);
    QStringList seen;
    for (b.MoveFirst(); !b.isEOF(); b.MoveNext()) seen << b.readCurrent().value("DEFNOMBRE").toString();
    // Rows of one folio keep the order the selection gave them.
    EXPECT_EQ(seen, (QStringList{"N", "A", "B2", "B1", "C"}));
    EXPECT_EQ(b.AbsolutePosition(), CertBrowser::kPosEOF);
    b.MoveFirst();
    b.MovePrevious();
    EXPECT_EQ(b.AbsolutePosition(), CertBrowser::kPosBOF);
    b.MovePrevious();  // stays before the first row
    b.MoveNext();
    EXPECT_EQ(b.AbsolutePosition(), 1);
}

TEST(CertBrowser, FindsFolioBookmarksAndFilters) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDb(home);
    CertBrowser b;
    ASSERT_TRUE(b.open(db, "  "));
    EXPECT_TRUE(b.FindFolio("120000002"));
    EXPECT_EQ(b.AbsolutePosition(), 3);
    EXPECT_EQ(b.readCurrent().value("DEFNOMBRE").toString(), "B1");
    b.MoveNext();
    const qint64 mark = b.Bookmark();
    b.MoveLast();
    EXPECT_TRUE(b.setBookmark(mark));
    EXPECT_EQ(b.readCurrent().value("DEFNOMBRE").toString(), "B2");
    EXPECT_FALSE(b.FindFolio("999999999"));
    EXPECT_TRUE(b.isEOF());

    ASSERT_TRUE(b.open(db, "SELECT * FROM defunciones WHERE DEFNOMBRE LIKE ?;", {"B%"}));
    EXPECT_EQ(b.RecordCount(), 2);
}

TEST(CertBrowser, RefusesForeignSelectionsAndReportsVanishedRows) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDb(home);
    CertBrowser b;
    QSqlError err;
    EXPECT_FALSE(b.open(db, "SELECT * FROM Usuarios", {}, &err));
    EXPECT_TRUE(err.isValid());
    EXPECT_EQ(b.RecordCount(), 0);

    ASSERT_TRUE(b.open(db, ""));
    b.MoveLast();
    ASSERT_TRUE(duvo::db::exec(db, "DELETE FROM DEFUNCIONES WHERE DEFFOLIO = '120000003'"));
    EXPECT_TRUE(b.readCurrent(&err).isEmpty());
    EXPECT_TRUE(err.isValid());
}
