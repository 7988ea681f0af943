#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/recordset.h"
#include "test_support.h"

using namespace duvo;

namespace {

TEST(Database, RefusesMissingJetAndGarbageFiles) {
    test::TempHome home;
    QString err;
    EXPECT_FALSE(db::openFile(home.file("none.mdb"), "t1", &err));
    EXPECT_FALSE(QFile::exists(home.file("none.mdb"))) << "opening must not create the file";

    QFile jet(home.file("jet.mdb"));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(200, 'x'));
    jet.close();
    EXPECT_FALSE(db::openFile(home.file("jet.mdb"), "t2", &err));
    EXPECT_TRUE(err.contains("Access"));

    QFile junk(home.file("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'z'));
    junk.close();
    EXPECT_FALSE(db::openFile(home.file("junk.mdb"), "t3", &err));
    EXPECT_TRUE(err.contains("no es una base de datos"));
}

TEST(Database, TransactionFailingHalfwayLeavesNothing) {
    test::TempHome home;
    auto dbc = test::openScratch(home.file("a.db"), "tx",
                                 "CREATE TABLE t (k TEXT PRIMARY KEY COLLATE NOCASE, v INTEGER);"
                                 "INSERT INTO t VALUES ('a', 1);");
    {
        db::Transaction tx(dbc);
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(db::exec(dbc, "INSERT INTO t VALUES (?, ?)", {"b", 2}));
        QSqlError e;
        EXPECT_FALSE(db::exec(dbc, "INSERT INTO t VALUES (?, ?)", {"A", 3}, &e));
        EXPECT_TRUE(db::isUniqueViolation(e)) << db::errorText(e).toStdString();
        EXPECT_TRUE(db::errorText(e).startsWith("1555 - ")) << db::errorText(e).toStdString();
        // no commit: the guard rolls back
    }
    EXPECT_EQ(db::scalar(dbc, "SELECT count(*) FROM t").toInt(), 1);
    db::closeConnection("tx");
}

TEST(Database, FechaIsoAndRecordset) {
    test::TempHome home;
    auto dbc = test::openScratch(home.file("b.db"), "rs",
                                 "CREATE TABLE d (f TEXT, n INTEGER);"
                                 "INSERT INTO d VALUES ('31/12/2020', 1), ('99/99/9999', 2),"
                                 "('30/02/2021', 3), ('01/01/2021', 4);");
    db::Recordset rs;
    ASSERT_TRUE(rs.open(dbc, "SELECT n, fecha_iso(f) AS iso FROM d ORDER BY n"));
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.text("ISO"), "2020-12-31");
    rs.MoveNext();
    EXPECT_TRUE(rs.value("iso").isNull());
    rs.MoveNext();
    EXPECT_TRUE(rs.value("iso").isNull());
    rs.MoveLast();
    EXPECT_EQ(rs.text("iso"), "2021-01-01");
    rs.MoveNext();
    EXPECT_TRUE(rs.isEOF());
    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.isBOF());
    EXPECT_TRUE(rs.Find("n", 3, true));
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    EXPECT_FALSE(rs.Find("n", 9, true));
    EXPECT_TRUE(rs.isEOF());
    db::closeConnection("rs");
}

}  // namespace
