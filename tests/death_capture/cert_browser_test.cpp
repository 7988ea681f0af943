/*
 * Checks CertBrowser, which runs a selection over DEFUNCIONES and walks its rows in folio order,
 * whatever order the statement asks for. Positions count from 1, with separate markers for before
 * the first row and after the last. Each test opens a browser on a scratch database, moves through
 * it, finds folios, jumps by row-id bookmarks, or reopens it with a new statement or bound values.
 * A failed open leaves zero rows. A row deleted under an open browser is reported by readCurrent,
 * and a row inserted after opening is taken in by refreshRow.
 */
#include <gtest/gtest.h>

#include "common/db/database.h"
#include "death_capture/cert_browser.h"
#include "test_support.h"

using duvo::capture::CertBrowser;

namespace {

// Five rows with folios compared case-insensitively; one folio is NULL and two rows share
// 120000002, so the ordering tests see a tie.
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
    // The ORDER BY asks for names descending, but the browser still goes by folio; the statement's
    // order only puts B2 before B1 inside the shared folio, and the NULL folio comes first.
    ASSERT_TRUE(b.open(db, "Select * From DEFUNCIONES ORDER BY DEFNOMBRE DESC"));
    ASSERT_EQ(b.RecordCount(), 5);
    QStringList seen;
    for (b.MoveFirst(); !b.isEOF(); b.MoveNext()) seen << b.readCurrent().value("DEFNOMBRE").toString();
    // Rows of one folio keep the order the selection gave them.
    EXPECT_EQ(seen, (QStringList{"N", "A", "B2", "B1", "C"}));
    // After the last MoveNext the position is the EOF marker, not a row number.
    EXPECT_EQ(b.AbsolutePosition(), CertBrowser::kPosEOF);
    b.MoveFirst();
    b.MovePrevious();
    EXPECT_EQ(b.AbsolutePosition(), CertBrowser::kPosBOF);
    b.MovePrevious();  // stays before the first row
    b.MoveNext();
    // MoveNext from the BOF marker lands on row 1, so positions start at 1.
    EXPECT_EQ(b.AbsolutePosition(), 1);
}

TEST(CertBrowser, FindsFolioBookmarksAndFilters) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDb(home);
    CertBrowser b;
    // A blank statement opens the whole table.
    ASSERT_TRUE(b.open(db, "  "));
    EXPECT_TRUE(b.FindFolio("120000002"));
    // Folio order is N, A, B1, B2, C, so the first row of 120000002 sits at position 3.
    EXPECT_EQ(b.AbsolutePosition(), 3);
    EXPECT_EQ(b.readCurrent().value("DEFNOMBRE").toString(), "B1");
    b.MoveNext();
    // The bookmark taken on B2 is kept across MoveLast and finds B2 again.
    const qint64 mark = b.Bookmark();
    b.MoveLast();
    EXPECT_TRUE(b.setBookmark(mark));
    EXPECT_EQ(b.readCurrent().value("DEFNOMBRE").toString(), "B2");
    // A failed find leaves the browser at EOF rather than on the row it was on.
    EXPECT_FALSE(b.FindFolio("999999999"));
    EXPECT_TRUE(b.isEOF());

    // A lowercase table name, a trailing semicolon and a bound value are all accepted; only B1 and
    // B2 match.
    ASSERT_TRUE(b.open(db, "SELECT * FROM defunciones WHERE DEFNOMBRE LIKE ?;", {"B%"}));
    EXPECT_EQ(b.RecordCount(), 2);
}

TEST(CertBrowser, RefusesForeignSelectionsAndReportsVanishedRows) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDb(home);
    CertBrowser b;
    QSqlError err;
    // A selection over another table is refused, the error comes back through err, and no rows are
    // left.
    EXPECT_FALSE(b.open(db, "SELECT * FROM Usuarios", {}, &err));
    EXPECT_TRUE(err.isValid());
    EXPECT_EQ(b.RecordCount(), 0);

    ASSERT_TRUE(b.open(db, ""));
    b.MoveLast();
    ASSERT_TRUE(duvo::db::exec(db, "DELETE FROM DEFUNCIONES WHERE DEFFOLIO = '120000003'"));
    // The row under the cursor was deleted after opening, so reading it gives an empty record and
    // an error instead of old values.
    EXPECT_TRUE(b.readCurrent(&err).isEmpty());
    EXPECT_TRUE(err.isValid());
}

// Every certificate (their keys reserved from the table's count) and a
// condition over more keys than one block of the reading holds: the same rows
// in folio order, the row ids' bounds kept, and a certificate saved afterwards
// taken in at its place.
TEST(CertBrowser, ReadsLargeSelectionsWholeAndByCondition) {
    duvo::test::TempHome home;
    QSqlDatabase db = duvo::test::openScratch(
        home.file("big.db"), "big",
        "CREATE TABLE DEFUNCIONES (DEFFOLIO TEXT COLLATE NOCASE, DEFNOMBRE TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
        "INSERT INTO DEFUNCIONES SELECT printf('%09d', 200000000 - i * 2), CASE i % 4 WHEN 0 THEN 'X' ELSE 'Y' END "
        "FROM n;");
    const struct {
        const char *sql;
        int rows;
    } cases[] = {{"Select * From DEFUNCIONES", 40000}, {"SELECT * FROM DEFUNCIONES WHERE DEFNOMBRE = 'Y'", 30000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        CertBrowser b;
        ASSERT_TRUE(b.open(db, c.sql));
        ASSERT_EQ(b.RecordCount(), c.rows);
        QString before;
        int n = 0;
        for (b.MoveFirst(); !b.isEOF(); b.MoveNext(), ++n) {
            // Strictly rising folios over the whole walk mean no row is repeated or out of place.
            ASSERT_LT(before, b.folio()) << "at " << n;
            before = b.folio();
        }
        EXPECT_EQ(n, c.rows);
        // The first row read (row id 1) and the last (40000) are found by row id.
        EXPECT_EQ(b.setBookmark(1), true);
        EXPECT_EQ(b.folio(), "199999998");
        // Row 40000 has i % 4 == 0, so it is 'X' and belongs only to the unconditioned set.
        EXPECT_EQ(b.setBookmark(40000), c.rows == 40000);
        ASSERT_TRUE(duvo::db::exec(db, "INSERT INTO DEFUNCIONES VALUES ('120000001', 'Y')"));
        const qint64 id = duvo::db::scalar(db, "SELECT max(rowid) FROM DEFUNCIONES").toLongLong();
        // Folio 120000001 is below every other and 'Y' meets both cases, so after refreshRow it is
        // counted and sits at position 1.
        ASSERT_TRUE(b.refreshRow(id));
        EXPECT_EQ(b.RecordCount(), c.rows + 1);
        ASSERT_TRUE(b.setBookmark(id));
        EXPECT_EQ(b.AbsolutePosition(), 1);
        // Removing the inserted row gives the next case the original 40000 rows.
        ASSERT_TRUE(duvo::db::exec(db, "DELETE FROM DEFUNCIONES WHERE rowid = ?", {id}));
    }
}
