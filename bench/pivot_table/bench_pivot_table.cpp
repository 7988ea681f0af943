// The refill of the pivot-table source TABDIN_DUVO over a national year
// (1,200,000 certificates) with the window kept painted (events processed from
// inside the statement; and the menu item's way, in a worker thread), beside the bare copy of the same
// joined columns, without month name and groups, into a plain table. The
// counter "max_gap_ms" is the longest stretch without painting.
//
//   bench_pivot_table [--rows N] [--db path] [benchmark options]
//
// The database (default: a file in the system's temporary folder named by the
// row count) is built by gen_data --national the first time and reused; the
// pivot-table source is added to it when missing.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include "bench_db.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "reports/pivot_table.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {
constexpr long long kRows = 1200000;

// The rows the table holds after the runs and the longest stretch without painting.
void cuentas(benchmark::State &state, qint64 maxGap) {
    state.counters["rows"] =
        db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM TABDIN_DUVO")).toDouble();
    state.counters["max_gap_ms"] = double(maxGap);
}

void BM_TablaDinamica(benchmark::State &state) {
    qint64 maxGap = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        auto pinta = [&] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            maxGap = std::max(maxGap, t.elapsed() - last);
            last = t.elapsed();
        };
        QSqlError e;
        if (!generaTablaDinamica(db::cnBD(), [&](const QString &) { pinta(); }, pinta, &e))
            state.SkipWithError(qPrintable(db::errorText(e)));
        maxGap = std::max(maxGap, t.elapsed() - last);
    }
    cuentas(state, maxGap);
}
BENCHMARK(BM_TablaDinamica)->Unit(benchmark::kMillisecond)->Iterations(3);

// The menu item's way: the refill in a worker thread on a connection of its
// own while this thread runs its event loop; a 10 ms timer stands for the
// painting, and "max_gap_ms" is the longest stretch between two of its ticks.
void BM_TablaDinamicaAparte(benchmark::State &state) {
    qint64 maxGap = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        QTimer latido;
        latido.setInterval(10);
        QObject::connect(&latido, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, t.elapsed() - last);
            last = t.elapsed();
        });
        latido.start();
        QSqlError e;
        if (!generaTablaDinamicaAparte(db::cnBD(), {}, {}, &e))
            state.SkipWithError(qPrintable(db::errorText(e)));
        maxGap = std::max(maxGap, t.elapsed() - last);
    }
    cuentas(state, maxGap);
}
BENCHMARK(BM_TablaDinamicaAparte)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareCopy(benchmark::State &state) {
    QString sql = sentenciaLlenado();
    sql.replace(expresionMes(), QStringLiteral("DEF.DEFMES_DEF"));
    for (const auto *reglas : {&reglasGrupoEdad(), &reglasGrupoPeso(), &reglasGrupoTalla()})
        sql.replace(casoGrupo(*reglas), QStringLiteral("NULL"));
    sql.replace(QStringLiteral("INSERT INTO TABDIN_DUVO"), QStringLiteral("INSERT INTO temp.copia"));
    QStringList cols = db::columns(db::cnBD(), QStringLiteral("TABDIN_DUVO"));
    db::exec(db::cnBD(), QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS copia (") + cols.join(QStringLiteral(", ")) +
                             QStringLiteral(")"));
    for (auto _ : state) {
        db::Transaction t(db::cnBD());
        QSqlError e;
        if (!db::exec(db::cnBD(), QStringLiteral("DELETE FROM temp.copia"), {}, &e) ||
            !db::exec(db::cnBD(), sql, {}, &e) || !t.commit(&e))
            state.SkipWithError(qPrintable(db::errorText(e)));
    }
}
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_pivot_%1.mdb"), {QStringLiteral("--national")})) return 1;
    QSqlError e;
    if (!db::tableExists(db::cnBD(), QStringLiteral("TABDIN_DUVO")) && !db::applySchema(db::cnBD(), &e)) {
        fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
        return 1;
    }
    ui::ScriptedUi quiet;
    // A warm file cache: one read of the table before timing.
    db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFCAUSABAS IS NOT NULL"));
    benchmark::Initialize(&n, args.rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
