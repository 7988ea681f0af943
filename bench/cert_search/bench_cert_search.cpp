// The certificate search over a year of national data: opening the table
// window (its grid showing the first and the last rows), a filter on an
// indexed column and one over every row, each reopening the capture window's
// browse set.
//
//   bench_cert_search [--rows N] [--db path] [benchmark options]
//
// The database (default: a file in the system's temporary folder named by the
// row count) is built by gen_data the first time and reused afterwards.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <sqlite3.h>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "death_capture/search_link.h"
#include "death_capture/windows/capture_opener.h"
#include "death_capture/windows/capture_window.h"
#include "search_queries/cert_search.h"
#include "search_queries/windows/cert_search_windows.h"

using namespace duvo;

namespace {
constexpr long long kRows = 1000000;

capture::frmCapCerDef &window() {
    static capture::frmCapCerDef *w = new capture::frmCapCerDef;
    return *w;
}

void BM_OpenTableWindow(benchmark::State &state) {
    capture::BusquedaCaptura target(window().controller());
    for (auto _ : state) {
        search::frmTablaCertDef t(target, db::cnBD());
        const int last = t.modelo().rowCount() - 1;
        benchmark::DoNotOptimize(t.modelo().texto(0, 0));
        t.tbrDatos_ButtonClick(4);
        benchmark::DoNotOptimize(t.modelo().texto(last, 0));
        state.counters["rows"] = last + 1;
    }
}
BENCHMARK(BM_OpenTableWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterIndexedColumn(benchmark::State &state) {
    capture::BusquedaCaptura target(window().controller());
    search::FiltroConsulta filtro(db::cnBD());
    for (auto _ : state) {
        // A hand-written condition: checked on the read-only connection first.
        filtro.ejecuta(target, QStringLiteral("DEFCAUSABAS"), QStringLiteral("="), QString(),
                       QStringLiteral("DEFCAUSABAS = 'A419'"));
    }
    state.counters["rows"] = target.recordCount();
}
BENCHMARK(BM_FilterIndexedColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterFullScan(benchmark::State &state) {
    capture::BusquedaCaptura target(window().controller());
    search::FiltroConsulta filtro(db::cnBD());
    for (auto _ : state) {
        // A hand-written condition no index serves: every row computes it
        // under the run's watch, whose progress handler runs every few steps.
        filtro.ejecuta(target, QStringLiteral("DEFCAUSABAS"), QStringLiteral("="), QString(),
                       QStringLiteral("upper(trim(DEFNOMBRE)) Like 'MARIA%' AND "
                                      "substr(DEFFOLIO, 1, 2) <> 'XX'"));
    }
    state.counters["rows"] = target.recordCount();
}
BENCHMARK(BM_FilterFullScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The key scan of a condition with nothing of the program around it: the rows'
// row ids and folios read straight from SQLite, in table order, on the same
// connection. The anchor a filter's run is measured against.
double bareKeyScanMs(const QString &condition, long long *rows) {
    const QVariant v = db::cnBD().driver()->handle();
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    const QByteArray sql =
        (QStringLiteral("SELECT rowid, DEFFOLIO FROM DEFUNCIONES WHERE ") + condition).toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr);
    long long n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        ++n;
    }
    sqlite3_finalize(st);
    *rows = n;
    return double(t.nsecsElapsed()) / 1e6;
}

// A hand-typed condition no index serves, as an office types it: the run
// (its check, its test for a first row, the browse set's keys under the
// watch) against a bare key scan of the same condition, taken in turns.
// ratio_to_bare is the sum of the runs over the sum of the bare scans.
void BM_FilterHandTypedAgainstBareScan(benchmark::State &state) {
    capture::BusquedaCaptura target(window().controller());
    search::FiltroConsulta filtro(db::cnBD());
    const QString condicion = QStringLiteral(
        "DEFNOMBRE Like 'MARIA%' AND fecha_iso(DEFFECH_DEF) BETWEEN '2012-03-01' AND "
        "'2012-08-31'");
    double bare = 0, run = 0;
    long long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bare += bareKeyScanMs(condicion, &rows);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        filtro.ejecuta(target, QStringLiteral("DEFCAUSABAS"), QStringLiteral("="), QString(),
                       condicion);
        run += double(t.nsecsElapsed()) / 1e6;
    }
    state.counters["rows"] = target.recordCount();
    state.counters["bare_rows"] = double(rows);
    state.counters["bare_ms"] = bare / double(state.iterations());
    state.counters["ratio_to_bare"] = bare > 0 ? run / bare : 0;
}
BENCHMARK(BM_FilterHandTypedAgainstBareScan)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UncodedSearch(benchmark::State &state) {
    capture::BusquedaCaptura target(window().controller());
    for (auto _ : state) search::prBuscaSinCodificar(target, 0);
    state.counters["rows"] = target.recordCount();
}
BENCHMARK(BM_UncodedSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args)) return 1;
    session().iPerfilAcceso = 0;
    ui::ScriptedUi quiet;  // a box would wait for a click
    capture::prAbreRsCertDef(window(), QStringLiteral("Select * From DEFUNCIONES"));
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
