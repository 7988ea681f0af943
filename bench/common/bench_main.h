#pragma once
// The main of a window benchmark over a small working database of its own:
// the offscreen application, the benchmark library's arguments, the database
// made by `build` in a temporary folder (its path left in `path`) with the
// session's state set, the registered benchmarks run, the database closed.
// Header only: just the programs that link the benchmark library include it.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <functional>

#include "bench_run.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/windows/application.h"

namespace duvo::bench {

inline int runOverOwnDatabase(int argc, char **argv, const QString &fileName, const QString &estado,
                              QString &path, const std::function<bool(const QString &)> &build) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    path = dir.filePath(fileName);
    if (!build(path)) return 1;
    session().sEstadoActual = estado;
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    db::closeCnBD();
    return fallo;
}

}  // namespace duvo::bench
