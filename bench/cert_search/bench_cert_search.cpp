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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
