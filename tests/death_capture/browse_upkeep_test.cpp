// The browse set kept current after a save or a delete: the rows it holds, in
// order, must be what reading the selection again would give.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSqlDriver>

#include "capture_fixture.h"
#include "common/db/database.h"
#include "death_capture/cert_browser.h"
#include "test_support.h"

namespace duvo::capture::test {

namespace {

QSqlDatabase keysDbUpkeep(duvo::test::TempHome &home) {
    return duvo::test::openScratch(
        home.file("k.db"), "upkeep",
        "CREATE TABLE DEFUNCIONES (DEFFOLIO TEXT COLLATE NOCASE, DEFNOMBRE TEXT);"
        "INSERT INTO DEFUNCIONES VALUES ('120000002','B');"
        "INSERT INTO DEFUNCIONES VALUES ('120000004','D');"
        "INSERT INTO DEFUNCIONES VALUES ('120000006','F');");
}

QList<qint64> keys(CertBrowser &b) {
    QList<qint64> out;
    for (b.MoveFirst(); !b.isEOF(); b.MoveNext()) out << b.Bookmark();
    return out;
}

qint64 add(QSqlDatabase db, const QString &folio, const QString &name) {
    EXPECT_TRUE(db::exec(db, "INSERT INTO DEFUNCIONES VALUES (?, ?)", {folio, name}));
    return db::scalar(db, "SELECT last_insert_rowid()").toLongLong();
}

}  // namespace

// Rows added, changed and deleted one at a time, on every certificate and on a
// selection: after each step the kept set equals a fresh reading.
TEST(CertBrowserUpkeep, KeptSetMatchesAFreshReading) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDbUpkeep(home);
    const struct {
        QString sql;
        QVariantList binds;
    } selections[] = {
        {"Select * From DEFUNCIONES", {}},
        {"SELECT * FROM DEFUNCIONES WHERE DEFNOMBRE LIKE ? ORDER BY DEFNOMBRE DESC", {"X%"}},
        // Words of the grammar inside quotes are text, not clauses.
        {"SELECT * FROM DEFUNCIONES WHERE (DEFNOMBRE <> 'a order by b' AND DEFNOMBRE LIKE 'X%');",
         {}},
    };
    for (const auto &sel : selections) {
        SCOPED_TRACE(sel.sql.toStdString());
        ASSERT_TRUE(db::exec(db, "DELETE FROM DEFUNCIONES WHERE DEFNOMBRE LIKE 'X%'"));
        CertBrowser kept, fresh;
        ASSERT_TRUE(kept.open(db, sel.sql, sel.binds));
        ASSERT_TRUE(kept.keepsCurrent(sel.sql, sel.binds));
        EXPECT_FALSE(kept.keepsCurrent(sel.sql, {"Y%"}));

        auto check = [&](const char *step) {
            ASSERT_TRUE(fresh.open(db, sel.sql, sel.binds));
            EXPECT_EQ(keys(kept), keys(fresh)) << step;
            EXPECT_EQ(kept.RecordCount(), fresh.RecordCount()) << step;
        };
        // An empty selection first takes in its only row.
        const qint64 mid = add(db, "120000005", "XM");
        ASSERT_TRUE(kept.refreshRow(mid));
        check("first row");
        const qint64 first = add(db, "120000001", "XA");  // before every folio
        ASSERT_TRUE(kept.refreshRow(first));
        check("first place");
        const qint64 last = add(db, "120000009", "XZ");  // after every folio
        ASSERT_TRUE(kept.refreshRow(last));
        check("last place");
        // After its equal folio; a selection that may order by itself reads again.
        const qint64 twin = add(db, "120000005", "XN");
        if (!kept.refreshRow(twin)) {
            EXPECT_TRUE(sel.sql.contains("order by", Qt::CaseInsensitive));
            ASSERT_TRUE(kept.open(db, sel.sql, sel.binds));
        }
        check("equal folio");
        const qint64 outside = add(db, "120000003", "C");  // outside a selection
        ASSERT_TRUE(kept.refreshRow(outside));
        check("outside");
        // A change that takes the row out of the selection drops it.
        ASSERT_TRUE(db::exec(db, "UPDATE DEFUNCIONES SET DEFNOMBRE = 'M' WHERE rowid = ?", {mid}));
        ASSERT_TRUE(kept.refreshRow(mid));
        check("changed");
        // Deletions at both ends, down to an empty selection.
        for (qint64 gone : {first, last, twin, mid, outside}) {
            ASSERT_TRUE(db::exec(db, "DELETE FROM DEFUNCIONES WHERE rowid = ?", {gone}));
            kept.removeRow(gone);
            check("deleted");
        }
        if (sel.binds.isEmpty() && sel.sql.contains("WHERE")) {
            EXPECT_EQ(kept.RecordCount(), 0);
            EXPECT_TRUE(kept.isEOF());
        }
    }
}

// Rows looked up by row id once folio order and row id order disagree: folios
// changed, rows taken out and put in while the set stands elsewhere; every
// bookmark still lands on its row and the set equals a fresh reading.
TEST(CertBrowserUpkeep, RowIdsAreFoundAfterRowsMove) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDbUpkeep(home);
    ASSERT_TRUE(db::exec(db, "DELETE FROM DEFUNCIONES"));
    QList<qint64> ids;
    for (int i = 0; i < 120; ++i)  // folios in the reverse of their row ids, every third twice
        ids << add(db, QString::number(130000000 - i / 3 * 3 - (i % 3 == 2 ? 1 : 0)), "R");
    const QString sel = "SELECT * FROM DEFUNCIONES WHERE DEFNOMBRE <> 'OUT'";
    CertBrowser kept, fresh;
    ASSERT_TRUE(kept.open(db, sel));
    auto check = [&](const char *step, const QList<qint64> &gone) {
        ASSERT_TRUE(fresh.open(db, sel));
        const QList<qint64> want = keys(fresh);
        EXPECT_EQ(keys(kept), want) << step;
        for (int i = 0; i < want.size(); ++i) {
            kept.MoveLast();
            ASSERT_TRUE(kept.setBookmark(want[i])) << step << " " << want[i];
            EXPECT_EQ(kept.AbsolutePosition(), i + 1) << step;
        }
        for (qint64 g : gone) EXPECT_FALSE(kept.setBookmark(g)) << step << " " << g;
    };
    check("opened", {0, ids.last() + 1});

    kept.MoveFirst();
    // A folio moved to the far end, one onto a twin's folio, one out and back in.
    ASSERT_TRUE(db::exec(db, "UPDATE DEFUNCIONES SET DEFFOLIO = '100000000' WHERE rowid = ?", {ids[1]}));
    ASSERT_TRUE(kept.refreshRow(ids[1]));
    check("moved first", {});
    ASSERT_TRUE(db::exec(db, "UPDATE DEFUNCIONES SET DEFFOLIO = ? WHERE rowid = ?",
                         {db::scalar(db, "SELECT DEFFOLIO FROM DEFUNCIONES WHERE rowid = ?", {ids[10]}),
                          ids[50]}));
    ASSERT_TRUE(kept.refreshRow(ids[50]));
    check("onto a twin", {});
    ASSERT_TRUE(db::exec(db, "UPDATE DEFUNCIONES SET DEFNOMBRE = 'OUT' WHERE rowid = ?", {ids[20]}));
    ASSERT_TRUE(kept.refreshRow(ids[20]));
    check("left the selection", {ids[20]});
    ASSERT_TRUE(db::exec(db, "UPDATE DEFUNCIONES SET DEFNOMBRE = 'R' WHERE rowid = ?", {ids[20]}));
    ASSERT_TRUE(kept.refreshRow(ids[20]));
    check("came back", {});
    // Deleted in the middle and at the largest row id, then a new row after it.
    for (qint64 g : {ids[30], ids.last()}) {
        ASSERT_TRUE(db::exec(db, "DELETE FROM DEFUNCIONES WHERE rowid = ?", {g}));
        ASSERT_TRUE(kept.removeRow(g));
        EXPECT_FALSE(kept.removeRow(g));
    }
    check("deleted", {ids[30], ids.last()});
    const qint64 added = add(db, "120000000", "R");
    ASSERT_TRUE(kept.refreshRow(added));
    check("added", {ids[30]});

    // The first in folio order of a few row ids, among them one the set lacks.
    kept.MoveFirst();
    ASSERT_TRUE(kept.FindFirstOf({ids[5], ids[30], ids[50]}));
    EXPECT_EQ(kept.Bookmark(), ids[50]);
    EXPECT_FALSE(kept.FindFirstOf({ids[30]}));
    EXPECT_EQ(kept.Bookmark(), ids[50]);
}

TEST(CertBrowserUpkeep, ForeignShapesAreReadAgainAndTheRowIdIsBound) {
    duvo::test::TempHome home;
    QSqlDatabase db = keysDbUpkeep(home);
    CertBrowser b;
    for (const char *sql : {"SELECT * FROM DEFUNCIONES ORDER BY DEFFOLIO LIMIT 2",
                            "SELECT * FROM DEFUNCIONES WHERE DEFNOMBRE = 'B' -- x",
                            "SELECT * FROM DEFUNCIONES GROUP BY DEFFOLIO"}) {
        ASSERT_TRUE(b.open(db, sql)) << sql;
        EXPECT_FALSE(b.keepsCurrent(sql, {})) << sql;
        QSqlError err;
        EXPECT_FALSE(b.refreshRow(1, &err)) << sql;
        EXPECT_TRUE(err.isValid());
    }
    // A condition reaching every row still tests only the one asked for.
    ASSERT_TRUE(b.open(db, "SELECT * FROM DEFUNCIONES WHERE 1 OR 1"));
    const qint64 n = add(db, "120000007", "G");
    ASSERT_TRUE(b.refreshRow(n));
    EXPECT_EQ(b.RecordCount(), 4);
    EXPECT_FALSE(b.removeRow(999));
    EXPECT_EQ(b.RecordCount(), 4);
}

// The capture window after Grabar and Borrar: where it stands, how many rows
// it counts and which certificate it shows.
class UpkeepTest : public ControllerTest {
protected:
    // Adds a certificate through the window with that folio.
    void alta(const QString &folio) {
        search::SheetTypeAnswer a = search::SheetTypeAnswer::choose("1");
        sheets.answers.enqueue(a);
        c.cmdMenu_Click(4);
        ASSERT_TRUE(c.bModoAlta);
        c.setTxt(0, folio);
        fillRest(c);
        folios.steps.enqueue(search::FolioStep::type(folio, "05/03/2012"));
        c.cmdMenu_Click(6);
        ASSERT_FALSE(c.bModoAlta) << sui.lastMessage().toStdString();
    }
    void borra() {
        sui.answers.enqueue(ui::Answer::Yes);
        c.cmdMenu_Click(9);
    }
    void opensOn(const QString &sql) {
        session().sSQLCertDef = sql;
        session().sSQLCertDefBinds.clear();
        ASSERT_TRUE(c.prAbreRsCertDef(sql));
    }
};

TEST_F(UpkeepTest, SaveAndDeleteOnEveryCertificate) {
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "ELENA"}});
    browse();
    opensOn("Select * From DEFUNCIONES");
    // A new folio before the others: in at its place, the window on the last row.
    alta("120000001");
    EXPECT_EQ(c.rsCertDef.RecordCount(), 2);
    EXPECT_EQ(form.position, "2 de 2");
    EXPECT_EQ(t(0), "120000005");
    alta("120000009");
    EXPECT_EQ(form.position, "3 de 3");
    EXPECT_EQ(t(0), "120000009");
    // Deleting the last leaves the new last one shown.
    borra();
    EXPECT_EQ(form.position, "2 de 2");
    EXPECT_EQ(t(0), "120000005");
    c.cmdMenu_Click(0);
    EXPECT_EQ(t(0), "120000001");
    borra();
    borra();
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0);
    EXPECT_EQ(c.rsCertDef.RecordCount(), 0);
    EXPECT_EQ(form.position, "0 de 0");
    EXPECT_EQ(t(0), "");
}

TEST_F(UpkeepTest, SaveOnASelectionAndDeleteShowingEveryCertificate) {
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "ELENA"}, {"DEFCAUSABAS", "A09X"}});
    insert({{"DEFFOLIO", "120000007"}, {"DEFNOMBRE", "JUAN"}});
    browse();
    const QString sinCausa =
        "SELECT * FROM DEFUNCIONES WHERE DEFCAUSABAS = '' OR DEFCAUSABAS IS NULL";
    opensOn(sinCausa);
    ASSERT_EQ(c.rsCertDef.RecordCount(), 1);
    // A new certificate without a cause belongs to the selection.
    alta("120000003");
    EXPECT_EQ(c.rsCertDef.RecordCount(), 2);
    EXPECT_EQ(form.position, "2 de 2");
    EXPECT_EQ(t(0), "120000007");
    c.cmdMenu_Click(0);
    EXPECT_EQ(t(0), "120000003");
    // Deleting on a selection shows every certificate afterwards, on the last;
    // the selection stays in force for the next save.
    borra();
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 2);
    EXPECT_EQ(form.position, "2 de 2");
    EXPECT_EQ(t(0), "120000007");
    EXPECT_EQ(session().sSQLCertDef, sinCausa);
    alta("120000001");
    EXPECT_EQ(c.rsCertDef.RecordCount(), 2);  // ELENA has a cause
    EXPECT_EQ(form.position, "2 de 2");
}

// A save reads the search in force again, which may be a condition typed by
// hand: under the watch of a search run. A cancel there says so once the watch
// is over and leaves the window on every certificate, the saved one counted.
TEST_F(UpkeepTest, ASaveReadsATypedSearchAgainUnderTheWatchAndACancelShowsEveryCertificate) {
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "ELENA"}});
    browse();
    // Every folio but one is in at once; that one runs a cross join of hours.
    const QString tecleada = busquedaSinFinPara120000009();
    opensOn(tecleada);
    ASSERT_EQ(c.rsCertDef.RecordCount(), 1);
    sui.cancelables.clear();
    alta("120000003");
    EXPECT_EQ(sui.cancelables, QStringList{"Ejecutando la consulta..."});
    EXPECT_EQ(c.rsCertDef.RecordCount(), 2);
    EXPECT_EQ(session().sSQLCertDef, tecleada);

    sui.clear();
    sui.cancelAtCheck = 1;
    alta("120000009");
    sui.cancelAtCheck = -1;
    EXPECT_EQ(sui.messages(), (QStringList{"Registro guardado exitosamente", "Se canceló la consulta."}));
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 3);
    EXPECT_EQ(session().sSQLCertDef, "Select * From DEFUNCIONES");
    EXPECT_EQ(c.rsCertDef.RecordCount(), 3);
    EXPECT_EQ(form.position, "3 de 3");
    EXPECT_EQ(t(0), "120000009");
}

// The same cancel with enough certificates for a read of every one to pass
// the watch's checks: the fall-back read runs after the watch is gone (a
// cancelled watch would stop it too, leaving an empty window), and the cancel's
// box shows once the connection has its usual limits back.
TEST_F(UpkeepTest, ACancelledReReadShowsEveryCertificateReadAfterTheWatch) {
    {
        db::Transaction t(db::cnBD());
        for (int i = 0; i < 400; ++i)
            insert({{"DEFFOLIO", QStringLiteral("11%1").arg(i, 7, 10, QLatin1Char('0'))}});
        ASSERT_TRUE(t.commit());
    }
    browse();
    const QString tecleada = busquedaSinFinPara120000009();
    opensOn(tecleada);
    ASSERT_EQ(c.rsCertDef.RecordCount(), 400);
    const QVariant h = db::cnBD().driver()->handle();
    sqlite3 *handle = *static_cast<sqlite3 *const *>(h.data());
    const int usual = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1);
    QList<int> limitAtBox;
    sui.onShow = [&](const ui::UiCall &) { limitAtBox << sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1); };
    sui.clear();
    sui.cancelAtCheck = 1;
    alta("120000009");
    sui.cancelAtCheck = -1;
    sui.onShow = nullptr;
    EXPECT_EQ(sui.messages(), (QStringList{"Registro guardado exitosamente", "Se canceló la consulta."}));
    EXPECT_EQ(limitAtBox, (QList<int>{usual, usual}));
    EXPECT_EQ(session().sSQLCertDef, "Select * From DEFUNCIONES");
    EXPECT_EQ(c.rsCertDef.RecordCount(), 401);
    EXPECT_EQ(form.position, "401 de 401");
    EXPECT_EQ(t(0), "120000009");
    // The window goes on: browsing moves.
    c.cmdMenu_Click(0);
    EXPECT_EQ(form.position, "1 de 401");
}

}  // namespace duvo::capture::test
