// Leaving a field of the death certificate window and the whole-record pass
// over a year of national data.
//
//   bench_death_rules [--rows N] [--db path] [benchmark options]
//
// The database (default: the one bench_capture uses for the same row count)
// is built by gen_data the first time and reused afterwards. Message boxes are
// answered by the scripted Ui, so nothing waits for a click.

#include <benchmark/benchmark.h>

#include <QDir>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "death_capture/windows/capture_window.h"
#include "death_rules/rule_frame.h"

using namespace duvo;

namespace {
constexpr long long kRows = 1000000;

// The window in add mode holding a complete certificate.
capture::frmCapCerDef &window() {
    static capture::frmCapCerDef *w = [] {
        auto *f = new capture::frmCapCerDef;
        capture::CaptureController &c = f->controller();
        c.startBrowsing();
        c.bModoAlta = true;
        c.bModoCambios = c.bPreparaAlta = c.bFinEdicion = false;
        for (int s = 0; s < 5; ++s) f->setFrameEnabled(s, true);
        for (int i = 1; i <= 120; ++i)
            if (c.txt(i).isEmpty() && i != 83 && i != 111) c.setTxt(i, QStringLiteral("1"));
        c.setTxt(0, QStringLiteral("129999999"));
        c.setTxt(109, QStringLiteral("000000001"));
        c.setTxt(9, QStringLiteral("3"));
        c.setTxt(10, QStringLiteral("72"));
        const char *dates[] = {"01/02/1940", "05/03/2012", "10:30", "05/03/2012", "07/03/2012"};
        for (int i = 0; i < 5; ++i) f->putDateText(i, QString::fromLatin1(dates[i]));
        return f;
    }();
    return *w;
}

void BM_LeaveFolio(benchmark::State &state) {
    capture::CaptureController &c = window().controller();
    bool left = false;
    for (auto _ : state) benchmark::DoNotOptimize(left = c.reglaCampo(0));
    state.counters["left"] = left;
}
BENCHMARK(BM_LeaveFolio)->Unit(benchmark::kMicrosecond);

void BM_LeaveDeathDate(benchmark::State &state) {
    capture::CaptureController &c = window().controller();
    for (auto _ : state) benchmark::DoNotOptimize(c.reglaFecha(1));
}
BENCHMARK(BM_LeaveDeathDate)->Unit(benchmark::kMicrosecond);

void BM_WholeRecordPass(benchmark::State &state) {
    capture::CaptureController &c = window().controller();
    bool passed = false;
    for (auto _ : state) benchmark::DoNotOptimize(passed = c.ValidaDatosCertDef());
    state.counters["passed"] = passed;  // the whole pass ran, not an early stop
}
BENCHMARK(BM_WholeRecordPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args)) return 1;
    Session &s = session();
    s.iPerfilAcceso = 0;
    s.sAnoActual = QStringLiteral("2012");
    s.sTipoHojaSel = QStringLiteral("1");
    s.setClock([] { return QDateTime(QDate(2013, 1, 20), QTime(9, 0)); });
    ui::ScriptedUi quiet;
    death_rules::installFieldRules();
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
