// The start-up of the program up to the moment the login window is on screen, on
// a configured installation whose working database holds 1,000,000 death
// certificates: single-instance lock, main window, start parameters, working
// database name, structure check, shared connection, login window.
//
//   startup_bench [--benchmark_...]
//
// The data folder is DUVO_STARTUP_BENCH_HOME, or duvo_startup_bench in the
// temporary folder. Its working database Datos/DUVO1209_01.mdb is filled with
// gen_data when it holds fewer certificates than DUVO_STARTUP_BENCH_ROWS (default
// 1,000,000), which takes a few minutes once.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/windows/application.h"
#include "common/testing/scripted_ui.h"
#include "startup/windows/login_window.h"
#include "startup/windows/startup_sequence.h"

using namespace duvo;

namespace {

QString g_home;

// One start until the login window shows; the login is then cancelled, which
// ends the start-up.
void BM_StartupToLogin(benchmark::State &state) {
    ui::ScriptedUi scripted;
    for (auto _ : state) {
        session().reset();
        QElapsedTimer t;
        double seconds = 0;
        startup::StartupHooks hooks;
        hooks.login = [&] {
            startup::frmInicio w(db::cnBD());
            w.show();
            QCoreApplication::processEvents();
            seconds = t.nsecsElapsed() / 1e9;
            return false;
        };
        t.start();
        startup::StartupSequence seq(hooks, QDir(g_home).filePath(QStringLiteral("duvo.lock")));
        const auto outcome = seq.run();
        if (outcome != startup::StartupSequence::Outcome::Ended || seq.logins() != 1 ||
            !scripted.messages().isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("start-up did not reach the login: ") +
                                           scripted.messages().join(QLatin1Char('|'))));
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToLogin)->UseManualTime()->Unit(benchmark::kMillisecond);

bool prepara() {
    g_home = qEnvironmentVariable("DUVO_STARTUP_BENCH_HOME",
                                  QDir::temp().filePath(QStringLiteral("duvo_startup_bench")));
    QDir().mkpath(g_home);
    qputenv("DUVO_HOME", g_home.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QDir(g_home).filePath(QStringLiteral("config")));
    {
        QSettings s;
        s.beginGroup(QStringLiteral("ParamInicio"));
        s.setValue(QStringLiteral("AnoActual"), QStringLiteral("2012"));
        s.setValue(QStringLiteral("FechaCierre"), QStringLiteral("31/03/2013"));
        s.setValue(QStringLiteral("EstadoActual"), QStringLiteral("09"));
        s.setValue(QStringLiteral("JurActual"), QStringLiteral("01"));
        s.setValue(QStringLiteral("Perfil_Acceso"), QStringLiteral("1"));
        s.setValue(QStringLiteral("Lugar_Captura"), QStringLiteral("01"));
    }
    if (!paths::ensureDataDirs()) return false;
    const QString path = paths::datosDir() + QStringLiteral("/DUVO1209_01.mdb");
    const qlonglong wanted =
        qEnvironmentVariable("DUVO_STARTUP_BENCH_ROWS", QStringLiteral("1000000")).toLongLong();
    const qlonglong have = bench::fillWithCertificates(
        path, wanted,
        {QStringLiteral("--year"), QStringLiteral("2012"), QStringLiteral("--state"), QStringLiteral("09")});
    if (have < 0) return false;
    fprintf(stderr, "%s: %lld certificates\n", qPrintable(path), have);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepara()) return 1;
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
