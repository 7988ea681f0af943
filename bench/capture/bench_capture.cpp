// Opening the capture window over a year of national data and moving on it.
//
//   bench_capture [--rows N] [--db path] [benchmark options]
//
// The database (default: a file in the system's temporary folder named by the
// row count) is built by gen_data the first time and reused afterwards.

#include <benchmark/benchmark.h>

#include <QDir>

#include "bench_db.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/windows/application.h"
#include "death_capture/windows/capture_opener.h"
#include "death_capture/windows/capture_window.h"

using namespace duvo;

namespace {
constexpr long long kRows = 1000000;

capture::frmCapCerDef &window() {
    static capture::frmCapCerDef *w = new capture::frmCapCerDef;
    return *w;
}

void BM_OpenBrowseSet(benchmark::State &state) {
    capture::frmCapCerDef &w = window();
    for (auto _ : state) {
        capture::prAbreRsCertDef(w, QStringLiteral("Select * From DEFUNCIONES"));
        w.controller().Actualiza_Ubicacion();
    }
    state.counters["rows"] = w.controller().rsCertDef.RecordCount();
}
BENCHMARK(BM_OpenBrowseSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextCertificate(benchmark::State &state) {
    capture::frmCapCerDef &w = window();
    capture::prAbreRsCertDef(w, {});
    capture::CertBrowser &rs = w.controller().rsCertDef;
    rs.setAbsolutePosition(rs.RecordCount() / 2);
    for (auto _ : state) w.controller().cmdMenu_Click(2);
}
BENCHMARK(BM_NextCertificate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args)) return 1;
    benchmark::Initialize(&n, args.rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
