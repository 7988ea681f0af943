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

namespace {

// A plain connection of the test's own (no busy wait), opened on path.
QSqlDatabase rawConnection(const QString &name, const QString &path, const QString &options = {}) {
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    d.setDatabaseName(path);
    d.setConnectOptions(options);
    d.open();
    return d;
}

}  // namespace

// The common SQLite failures keep "number - description" and add what they mean
// for the user in Spanish; other errors stay as SQLite words them.
TEST(Database, CommonFailuresAreExplainedInSpanish) {
    test::TempHome home;
    const QString path = home.file("a.db");
    {
        auto d = test::openScratch(path, "base",
                                   "PRAGMA page_size = 1024; CREATE TABLE t (k INTEGER, v TEXT);"
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                                   " INSERT INTO t SELECT i, printf('%0100d', i) FROM n;");
        db::closeConnection("base");
    }
    struct Case {
        const char *name;
        int primary;           // SQLite's primary code
        const char *spanish;   // part of the explanation
        QSqlError error;
    };
    QList<Case> cases;

    {  // read-only
        auto d = rawConnection("ro", path, "QSQLITE_OPEN_READONLY");
        QSqlError e;
        db::exec(d, "INSERT INTO t VALUES (1, 'x')", {}, &e);
        cases.append({"read-only", 8, "sólo lectura", e});
    }
    {  // busy: another connection holds the write lock
        auto a = rawConnection("a", path);
        auto b = rawConnection("b", path, "QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(db::exec(a, "BEGIN IMMEDIATE"));
        QSqlError e;
        db::exec(b, "INSERT INTO t VALUES (1, 'x')", {}, &e);
        db::exec(a, "ROLLBACK");
        cases.append({"busy", 5, "ocupada", e});
    }
    {  // disk full: no page may be added
        auto d = rawConnection("full", path);
        db::exec(d, "PRAGMA max_page_count = " + db::scalar(d, "PRAGMA page_count").toString());
        QSqlError e;
        db::exec(d, "INSERT INTO t SELECT k, v || v || v FROM t", {}, &e);
        cases.append({"disk full", 13, "disco está lleno", e});
    }
    {  // cannot open: the folder does not exist
        auto d = rawConnection("none", home.file("no/existe/b.db"));
        cases.append({"cannot open", 14, "no se pudo abrir", d.lastError()});
    }
    {  // not a database
        QFile f(home.file("texto.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("esto no es una base de datos, es un texto").repeated(100));
        f.close();
        auto d = rawConnection("txt", home.file("texto.db"));
        QSqlError e;
        db::scalar(d, "SELECT count(*) FROM sqlite_master", {}, &e);
        cases.append({"not a database", 26, "no es una base de datos", e});
    }
    {  // malformed: a page of the table overwritten
        const QString copy = home.file("danada.db");
        ASSERT_TRUE(QFile::copy(path, copy));
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(1024 * 3);
        f.write(QByteArray(1024 * 4, '\xA5'));
        f.close();
        auto d = rawConnection("bad", copy);
        QSqlError e;
        db::scalar(d, "SELECT sum(length(v)) FROM t", {}, &e);
        cases.append({"malformed", 11, "dañado", e});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.error.isValid());
        EXPECT_EQ(db::errorNumber(c.error) & 0xff, c.primary) << db::errorText(c.error).toStdString();
        const QString text = db::errorText(c.error);
        const QString sqliteWords = c.error.databaseText().isEmpty() ? c.error.driverText() : c.error.databaseText();
        EXPECT_TRUE(text.startsWith(QString::number(db::errorNumber(c.error)) + " - " + sqliteWords + " ("))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.spanish))) << text.toStdString();
    }
    for (const char *n : {"ro", "a", "b", "full", "none", "txt", "bad"}) db::closeConnection(n);

    // Any other error is left as SQLite words it.
    auto d = test::openScratch(home.file("c.db"), "otra");
    QSqlError e;
    db::exec(d, "SELEC 1", {}, &e);
    EXPECT_EQ(db::errorText(e), QString::number(db::errorNumber(e)) + " - " + e.databaseText());
    db::closeConnection("otra");
}

namespace {

// The shared connection keeps prepared look-ups and column lists between
// statements: they follow changes of structure and never outlive the file they
// were made on.
TEST(Database, KeptStatementsAndColumnsFollowTheFile) {
    test::TempHome home;
    for (const char *name : {"a.db", "b.db"}) {
        test::openScratch(home.file(name), name, "CREATE TABLE t (k TEXT);");
        db::closeConnection(name);
    }
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "fill");
        d.setDatabaseName(home.file("b.db"));
        ASSERT_TRUE(d.open());
        ASSERT_TRUE(db::exec(d, "INSERT INTO t VALUES ('de b')"));
        d.close();
    }
    QSqlDatabase::removeDatabase("fill");

    QString err;
    ASSERT_TRUE(db::openCnBD(home.file("a.db"), &err)) << err.toStdString();
    auto cn = [] { return db::cnBD(); };
    ASSERT_TRUE(db::exec(cn(), "INSERT INTO t VALUES ('de a')"));
    auto first = [](QSqlDatabase d) {
        QString out = "(none)";
        EXPECT_TRUE(db::firstRow(d, "SELECT k FROM t WHERE k LIKE ?", {"de%"},
                                 [&](const QSqlQuery &q) { out = q.value(0).toString(); }));
        return out;
    };
    EXPECT_EQ(first(cn()), "de a");
    EXPECT_EQ(db::columns(cn(), "t"), QStringList({"k"}));
    // A column added meanwhile is seen at once; the kept statement still runs.
    ASSERT_TRUE(db::exec(cn(), "ALTER TABLE t ADD COLUMN extra TEXT"));
    EXPECT_EQ(db::columns(cn(), "T"), QStringList({"k", "extra"}));
    EXPECT_EQ(first(cn()), "de a");
    // No row: the reader is not called. A statement that cannot run says why.
    QSqlError e;
    EXPECT_TRUE(db::firstRow(cn(), "SELECT k FROM t WHERE k = ?", {"zz"},
                             [](const QSqlQuery &) { ADD_FAILURE(); }, &e));
    EXPECT_FALSE(db::firstRow(cn(), "SELECT nada FROM t", {}, [](const QSqlQuery &) {}, &e));
    EXPECT_TRUE(e.isValid());

    // Another file under the same connection: its own rows and columns.
    ASSERT_TRUE(db::openCnBD(home.file("b.db"), &err)) << err.toStdString();
    EXPECT_EQ(first(cn()), "de b");
    EXPECT_EQ(db::columns(cn(), "t"), QStringList({"k"}));

    // A read scope holds one transaction and lets go of the file when it ends:
    // another connection can write afterwards.
    {
        db::ReadScope lectura(cn());
        EXPECT_EQ(first(cn()), "de b");
        // Inside a transaction already, a second scope changes nothing.
        db::ReadScope otra(cn());
        otra.end();
        EXPECT_EQ(first(cn()), "de b");
    }
    {
        QSqlDatabase w = QSqlDatabase::addDatabase("QSQLITE", "writer");
        w.setDatabaseName(home.file("b.db"));
        ASSERT_TRUE(w.open());
        EXPECT_TRUE(db::exec(w, "INSERT INTO t VALUES ('otra')"));
        w.close();
    }
    QSqlDatabase::removeDatabase("writer");
    db::closeCnBD();
}

}  // namespace
