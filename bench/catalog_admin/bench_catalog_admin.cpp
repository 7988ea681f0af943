// The localities catalogue window over a state of 30,000 localities, and the
// population window over a state of 20,000 population rows: opening each (the
// list read and its first row shown) and one filter keystroke, next to the bare
// SQLite statements that do the same reading, so the window's own cost shows.
//
//   bench_catalog_admin [--benchmark_filter=...]
//
// The catalogue is built in a temporary folder on start: state 09 with 300
// municipalities of 100 localities, and four other states of 10,000 each.

#include "catalog_admin/controller.h"
#include "catalog_admin/reference_tables.h"
#include "catalog_admin/windows/catalog_window.h"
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

const char *kWords[] = {"SAN",   "SANTA",   "EL",     "LA",    "LOS",    "LAS",  "RANCHO",
                        "EJIDO", "COLONIA", "BARRIO", "NUEVO", "VIEJO",  "ALTO", "BAJO",
                        "CERRO", "LOMA",    "OJO",    "PALO",  "PUERTO", "VALLE"};
const char *kNames[] = {"JOSE",     "MIGUEL", "ANTONIO", "MARIA",  "JUAN",   "PEDRO",
                        "LUIS",     "ROSA",   "AGUA",    "PIEDRA", "VERDE",  "BLANCO",
                        "GRANDE",   "CHICO",  "HONDO",   "PRIETO", "FLORES", "ENCINO",
                        "MEZQUITE", "NOPAL",  "TULE",    "SAUZ"};

QString placeName(int i) {
    return QString::fromLatin1(kWords[i % 20]) + QLatin1Char(' ') +
           QString::fromLatin1(kNames[(i / 20) % 22]) + QLatin1Char(' ') + QString::number(i % 997);
}

QString g_path;

bool buildCatalogue(const QString &path) {
    if (!bench::openNewDatabase(path)) return false;
    QSqlDatabase db = db::cnBD();
    QSqlError e;
    db::Transaction t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO CATLOCAL (EDO, MPO, LOC, DESCRIP) VALUES (?, ?, ?, ?)"));
    int n = 0;
    auto add = [&](int edo, int mpo, int loc) {
        q.addBindValue(QString::asprintf("%02d", edo));
        q.addBindValue(QString::asprintf("%03d", mpo));
        q.addBindValue(QString::asprintf("%04d", loc));
        q.addBindValue(placeName(n++));
        return q.exec();
    };
    for (int edo : {5, 9, 14, 20, 30}) {
        const int mpos = edo == 9 ? 300 : 100;
        for (int mpo = 1; mpo <= mpos; ++mpo)
            for (int loc = 1; loc <= 100; ++loc)
                if (!add(edo, mpo, loc)) return false;
    }
    // Population of state 09: 10 jurisdictions x 100 municipalities x 10 years x
    // 2 sex codes = 20,000 rows, and 2,000 rows of another state.
    QSqlQuery p(db);
    p.prepare(
        QStringLiteral("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0, G_18) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int edo : {9, 14})
        for (int jur = 1; jur <= (edo == 9 ? 10 : 1); ++jur)
            for (int mpo = 1; mpo <= 100; ++mpo)
                for (int ano = 2015; ano < 2025; ++ano)
                    for (int sexo = 1; sexo <= 2; ++sexo) {
                        p.addBindValue(QString::asprintf("%02d", edo));
                        p.addBindValue(QString::asprintf("%02d", jur));
                        p.addBindValue(QString::asprintf("%03d", mpo));
                        p.addBindValue(QString::number(ano));
                        p.addBindValue(QString::number(sexo));
                        p.addBindValue(300);
                        p.addBindValue(100);
                        p.addBindValue(200);
                        if (!p.exec()) return false;
                    }
    if (!t.commit(&e)) return false;
    db::exec(db, QStringLiteral("ANALYZE"));
    fprintf(stderr, "catalogue: %d localities, 30000 in state 09\n", n);
    return true;
}

// ---- the bare statements, through the SQLite library alone

struct Bare {
    sqlite3 *db = nullptr;
    Bare() { sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr); }
    ~Bare() { sqlite3_close(db); }
    // Runs a statement with text values and steps through every row, reading
    // every column; returns the row count.
    int run(const char *sql, std::initializer_list<const char *> values) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return -1;
        int i = 1;
        for (const char *v : values) sqlite3_bind_text(st, i++, v, -1, SQLITE_STATIC);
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

// Opening the window: its list read and its first row shown in the boxes.
void BM_OpenLocalitiesWindow(benchmark::State &state) {
    for (auto _ : state) {
        frmCatalogo w(catLocalidades());
        w.open();
        if (w.controller().rows().count() != 30000) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(w.controller().text(3));
    }
}
BENCHMARK(BM_OpenLocalitiesWindow)->Unit(benchmark::kMillisecond);

// The same without widgets.
void BM_OpenLocalitiesController(benchmark::State &state) {
    for (auto _ : state) {
        CatalogController c(catLocalidades());
        c.open();
        benchmark::DoNotOptimize(c.text(3));
    }
}
BENCHMARK(BM_OpenLocalitiesController)->Unit(benchmark::kMillisecond);

// Bare: the ids in key order and the first block of rows, as the window reads
// them; and every column of every row, as a window holding the rows would.
void BM_BareOpenIds(benchmark::State &state) {
    Bare b;
    for (auto _ : state) {
        b.run("SELECT rowid FROM CATLOCAL WHERE (EDO = ?) ORDER BY EDO, MPO, LOC", {"09"});
        b.run(
            "SELECT rowid, EDO, MPO, LOC, DESCRIP FROM CATLOCAL WHERE rowid IN "
            "(SELECT rowid FROM CATLOCAL WHERE EDO = ? ORDER BY EDO, MPO, LOC LIMIT 64)",
            {"09"});
    }
}
BENCHMARK(BM_BareOpenIds)->Unit(benchmark::kMillisecond);

void BM_BareOpenAllColumns(benchmark::State &state) {
    Bare b;
    for (auto _ : state)
        b.run("SELECT EDO, MPO, LOC, DESCRIP FROM CATLOCAL WHERE EDO = ? ORDER BY EDO, MPO, LOC",
              {"09"});
}
BENCHMARK(BM_BareOpenAllColumns)->Unit(benchmark::kMillisecond);

// One filter keystroke in an open window: a description prefix ("S": a tenth of
// the rows), and the municipality box's first digit ("0": a third of them).
void keystroke(benchmark::State &state, int box, const QString &key) {
    frmCatalogo w(catLocalidades());
    w.open();
    CatalogController &c = w.controller();
    int shown = 0;
    for (auto _ : state) {
        c.txtdatos_Change(box, key);
        benchmark::DoNotOptimize(c.text(3));
        state.PauseTiming();
        shown = c.rows().count();
        c.txtdatos_Change(box, QString());
        state.ResumeTiming();
    }
    state.counters["rows"] = shown;
}
void BM_KeystrokeDescription(benchmark::State &state) {
    keystroke(state, 7, QStringLiteral("S"));
}
BENCHMARK(BM_KeystrokeDescription)->Unit(benchmark::kMillisecond);
void BM_KeystrokeMunicipality(benchmark::State &state) {
    keystroke(state, 5, QStringLiteral("0"));
}
BENCHMARK(BM_KeystrokeMunicipality)->Unit(benchmark::kMillisecond);

void BM_BareKeystrokeDescription(benchmark::State &state) {
    Bare b;
    for (auto _ : state)
        b.run(
            "SELECT rowid FROM CATLOCAL WHERE (EDO = ?) AND (DESCRIP LIKE ? ESCAPE '\\') "
            "ORDER BY EDO, MPO, LOC",
            {"09", "S%"});
}
BENCHMARK(BM_BareKeystrokeDescription)->Unit(benchmark::kMillisecond);

void BM_BareKeystrokeMunicipality(benchmark::State &state) {
    Bare b;
    for (auto _ : state)
        b.run(
            "SELECT rowid FROM CATLOCAL WHERE (EDO = ?) AND (MPO LIKE ? ESCAPE '\\') "
            "ORDER BY EDO, MPO, LOC",
            {"09", "0%"});
}
BENCHMARK(BM_BareKeystrokeMunicipality)->Unit(benchmark::kMillisecond);

// ---- the population window (every row of the state, by sex code)

void BM_OpenPopulationWindow(benchmark::State &state) {
    for (auto _ : state) {
        frmCatalogo w(poblacion(Nivel::Estado));
        w.open();
        if (w.controller().rows().count() != 20000) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(w.controller().text(5));
    }
}
BENCHMARK(BM_OpenPopulationWindow)->Unit(benchmark::kMillisecond);

void BM_BareOpenPopulation(benchmark::State &state) {
    Bare b;
    for (auto _ : state) {
        b.run("SELECT rowid FROM POBLAC WHERE (Edo = ?) ORDER BY Sexod, Edo, Jur, Mpo, Ano",
              {"09"});
        b.run(
            "SELECT * FROM POBLAC WHERE rowid IN (SELECT rowid FROM POBLAC WHERE Edo = ? "
            "ORDER BY Sexod, Edo, Jur, Mpo, Ano LIMIT 64)",
            {"09"});
    }
}
BENCHMARK(BM_BareOpenPopulation)->Unit(benchmark::kMillisecond);

void BM_BareOpenPopulationAllColumns(benchmark::State &state) {
    Bare b;
    for (auto _ : state) b.run("SELECT * FROM POBLAC WHERE Edo = ? ORDER BY Sexod", {"09"});
}
BENCHMARK(BM_BareOpenPopulationAllColumns)->Unit(benchmark::kMillisecond);

// One keystroke in the sex filter box ("1": half the rows).
void BM_KeystrokePopulationSex(benchmark::State &state) {
    frmCatalogo w(poblacion(Nivel::Estado));
    w.open();
    CatalogController &c = w.controller();
    int shown = 0;
    for (auto _ : state) {
        c.txtdatos_Change(28, QStringLiteral("1"));
        benchmark::DoNotOptimize(c.text(5));
        state.PauseTiming();
        shown = c.rows().count();
        c.txtdatos_Change(28, QString());
        state.ResumeTiming();
    }
    state.counters["rows"] = shown;
}
BENCHMARK(BM_KeystrokePopulationSex)->Unit(benchmark::kMillisecond);

void BM_BareKeystrokePopulationSex(benchmark::State &state) {
    Bare b;
    for (auto _ : state)
        b.run(
            "SELECT rowid FROM POBLAC WHERE (Edo = ?) AND (Sexod LIKE ? ESCAPE '\\') "
            "ORDER BY Sexod, Edo, Jur, Mpo, Ano",
            {"09", "1%"});
}
BENCHMARK(BM_BareKeystrokePopulationSex)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    return bench::runOverOwnDatabase(argc, argv, QStringLiteral("DUVO1209.mdb"), QStringLiteral("09"), g_path, buildCatalogue);
}
