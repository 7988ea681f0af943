// The detailed-list window over 14,000 synthetic causes: opening it (the list
// read and its first cause shown), Refrescar, and a search on five boxes of
// its search dialog, next to the bare SQLite statements that read the same
// rows, so the window's own cost shows.
//
//   bench_cause_lists [--benchmark_filter=...]

#include "catalog_admin/cause_lists.h"
#include "catalog_admin/windows/cause_windows.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/windows/application.h"

#include <benchmark/benchmark.h>

#include "bench_db.h"
#include "bench_main.h"
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace duvo;
using namespace duvo::catalog_admin;

namespace {

constexpr int kCausas = 14000;
// Bare opens the file named here read-only. main passes it to runOverOwnDatabase together with
// buildList.
QString g_path;

// All rows go in through one prepared statement inside one transaction. ANALYZE after the commit
// gives the planner statistics for the queries ordered by CAUSA.
bool buildList(const QString &path) {
    if (!bench::openNewDatabase(path)) return false;
    QSqlDatabase db = db::cnBD();
    QSqlError e;
    db::Transaction t(db);
    QSqlQuery q(db);
    // Ten placeholders, bound in order: TRIVI takes i % 7, NOTOB takes i % 5 and INFEC takes i %
    // 4. CVE_EDI and CVE_EDF are fixed at 'A', and ERRAD, NOTIN, NODEF and ASTER at 0.
    q.prepare(QStringLiteral(
        "INSERT INTO LISTADET (CAUSA, DESCRIP, SEXO, EDAD_I, CVE_EDI, EDAD_F, CVE_EDF, TRIVI, "
        "ERRAD, NOTOB, NOTIN, NODEF, ASTER, INFEC, LM_MORTA, PRINMORTA) "
        "VALUES (?, ?, ?, ?, 'A', ?, 'A', ?, 0, ?, 0, 0, 0, ?, ?, ?)"));
    const char sexos[] = {'A', 'M', 'F'};
    for (int i = 0; i < kCausas; ++i) {
        // Codes A000 .. Z999 spread over the letters.
        const QString code = QString(QChar('A' + (i / 1000) % 26)) +
                             QString::asprintf("%03d", i % 1000);
        q.addBindValue(code);
        q.addBindValue(QStringLiteral("CAUSA SINTETICA NUMERO %1").arg(i));
        q.addBindValue(QString(QChar(sexos[i % 3])));
        // EDAD_I runs from 0 to 49 and EDAD_F from 50 to 119, so every row has a final age above
        // its initial age.
        q.addBindValue(i % 50);
        q.addBindValue(50 + i % 70);
        q.addBindValue(i % 7 == 0 ? 1 : 0);
        q.addBindValue(i % 5 == 0 ? 1 : 0);
        q.addBindValue(i % 4 == 0 ? 1 : 0);
        // LM_MORTA cycles from "00A" to "59A", and PRINMORTA from "00" to "29".
        q.addBindValue(QString::asprintf("%02dA", i % 60));
        q.addBindValue(QString::asprintf("%02d", i % 30));
        if (!q.exec()) return false;
    }
    if (!t.commit(&e)) return false;
    db::exec(db, QStringLiteral("ANALYZE"));
    return true;
}

struct Bare {
    sqlite3 *db = nullptr;
    Bare() { sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr); }
    ~Bare() { sqlite3_close(db); }
    // Text values take the first positions and the ints continue after them. In the five-box
    // search this puts the two patterns at ?1 and ?2 and the three numbers at ?3 to ?5. Returns -1
    // if the statement does not prepare.
    int run(const char *sql, std::initializer_list<const char *> texts = {},
            std::initializer_list<int> ints = {}) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return -1;
        int i = 1;
        for (const char *v : texts) sqlite3_bind_text(st, i++, v, -1, SQLITE_STATIC);
        for (int v : ints) sqlite3_bind_int(st, i++, v);
        int rows = 0;
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        sqlite3_finalize(st);
        return rows;
    }
};

// The sixteen columns in insert order, with no ORDER BY; BM_BareAllSixteenColumns adds one.
const char *kSixteen =
    "SELECT CAUSA, DESCRIP, SEXO, EDAD_I, CVE_EDI, EDAD_F, CVE_EDF, TRIVI, ERRAD, NOTOB, NOTIN, "
    "NODEF, ASTER, INFEC, LM_MORTA, PRINMORTA FROM LISTADET";

// The five boxes: a code prefix, the sex, the initial age, the final age and a flag.
QStringList cincoCajas() {
    // The list needs kCajasBusqueda entries, with at least ten so that index 9 exists.
    // BM_BareSearchFiveBoxes states the same search as C% on CAUSA, F% on SEXO, EDAD_I >= 10,
    // EDAD_F <= 100 and NOTOB set.
    QStringList t;
    for (int i = 0; i < kCajasBusqueda; ++i) t << QString();
    t[0] = QStringLiteral("C");
    t[2] = QStringLiteral("F");
    t[3] = QStringLiteral("10");
    t[5] = QStringLiteral("100");
    t[9] = QStringLiteral("S");
    return t;
}

void BM_OpenListaDetWindow(benchmark::State &state) {
    for (auto _ : state) {
        frmCatListaDetallada w;
        w.open();
        // A count other than 14,000 means the window read a different set than buildList wrote.
        if (w.controller().rows().count() != kCausas) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(w.controller().text(1));
    }
}
BENCHMARK(BM_OpenListaDetWindow)->Unit(benchmark::kMillisecond);

void BM_RefrescarListaDet(benchmark::State &state) {
    frmCatListaDetallada w;
    w.open();
    for (auto _ : state) {
        refrescaListaDet(w.controller());
        benchmark::DoNotOptimize(w.controller().text(1));
    }
}
BENCHMARK(BM_RefrescarListaDet)->Unit(benchmark::kMillisecond);

void BM_SearchFiveBoxes(benchmark::State &state) {
    frmCatListaDetallada w;
    w.open();
    const QStringList texts = cincoCajas();
    int shown = 0;
    for (auto _ : state) {
        // Only the search is timed. Clearing it with an empty list runs paused, so each iteration
        // searches from the full list again.
        buscaListDet(w.controller(), texts);
        benchmark::DoNotOptimize(w.controller().text(1));
        state.PauseTiming();
        shown = w.controller().rows().count();
        buscaListDet(w.controller(), QStringList());
        state.ResumeTiming();
    }
    state.counters["rows"] = shown;
}
BENCHMARK(BM_SearchFiveBoxes)->Unit(benchmark::kMillisecond);

// Bare: the ids in code order and the first block of rows, as the window reads
// them; and every column of every row.
void BM_BareOpenIds(benchmark::State &state) {
    Bare b;
    for (auto _ : state) {
        // The ids in order are read first, then the first 64 rows are fetched by rowid, the two
        // reads the window makes on opening.
        b.run("SELECT rowid FROM LISTADET ORDER BY CAUSA");
        b.run(
            "SELECT rowid, CAUSA, DESCRIP, SEXO, EDAD_I, CVE_EDI, EDAD_F, CVE_EDF, LM_MORTA, "
            "PRINMORTA, TRIVI, ERRAD, NOTOB, NOTIN, NODEF, ASTER FROM LISTADET WHERE rowid IN "
            "(SELECT rowid FROM LISTADET ORDER BY CAUSA LIMIT 64)");
    }
}
BENCHMARK(BM_BareOpenIds)->Unit(benchmark::kMillisecond);

void BM_BareAllSixteenColumns(benchmark::State &state) {
    Bare b;
    const QByteArray sql = QByteArray(kSixteen) + " ORDER BY CAUSA";
    for (auto _ : state) b.run(sql.constData());
}
BENCHMARK(BM_BareAllSixteenColumns)->Unit(benchmark::kMillisecond);

void BM_BareSearchFiveBoxes(benchmark::State &state) {
    Bare b;
    for (auto _ : state)
        b.run(
            "SELECT rowid FROM LISTADET WHERE CAUSA LIKE ? ESCAPE '\\' AND SEXO LIKE ? ESCAPE "
            "'\\' AND EDAD_I >= ? AND EDAD_F <= ? AND (IFNULL(NOTOB, 0) <> 0) = ? ORDER BY CAUSA",
            {"C%", "F%"}, {10, 100, 1});
}
BENCHMARK(BM_BareSearchFiveBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // Same database name and state as the catalogue benchmark, but filled by buildList.
    return bench::runOverOwnDatabase(argc, argv, QStringLiteral("DUVO1209.mdb"), QStringLiteral("09"), g_path, buildList);
}
