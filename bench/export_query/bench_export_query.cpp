// The exports of the export query's result: its rows (default 100,000) by 20
// columns of DEFUNCIONES written to a database file, an Excel workbook and a
// dBASE table, and, for scale, the bare reading of the same rows from SQLite.
//
//   bench_export_query [--rows N] [--db path] [benchmark options]

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "search_queries/gen_consultas.h"
#include "search_queries/query_export.h"

using namespace duvo;

namespace {
// Default for --rows; readCertificateArgs takes it when the option is absent.
constexpr long long kRows = 100000;
// Output directory for the exports. main points it at a QTemporaryDir before the benchmarks run,
// and it stays valid until main returns.
QTemporaryDir *gDir = nullptr;

void BM_ReadRows(benchmark::State &state) {
    for (auto _ : state) {
        QSqlQuery q(db::cnBD());
        // Forward-only, so the driver need not keep rows already passed. This is the cheapest
        // plain read, the scale the exports are set against.
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM GenConsul ORDER BY rowid"));
        qint64 n = 0;
        while (q.next()) {
            const QSqlRecord r = q.record();
            // Every value of every column is fetched, as an export must, so the read cannot stop
            // short at the row cursor.
            for (int i = 0; i < r.count(); ++i) benchmark::DoNotOptimize(r.value(i));
            ++n;
        }
        state.counters["rows"] = double(n);
    }
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Export(benchmark::State &state) {
    // The argument 0, 1 or 2 is cast straight to the output format. Each iteration of one format
    // writes the same file, replacing the previous export.
    const auto f = search::FormatoSalida(state.range(0));
    const QString path = gDir->filePath(QStringLiteral("salida.") + search::extensionExportacion(f));
    for (auto _ : state) {
        const search::ResultadoExportacion r = search::exportaGenConsul(db::cnBD(), f, path);
        if (!r.ok) state.SkipWithError(qPrintable(r.error));
        state.counters["rows"] = double(r.filas);
    }
    // Taken after the loop, so it is the size of the last export's file.
    state.counters["MB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Arg(2)->ArgName("format")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_capture_%1.mdb"), {})) return 1;
    ui::ScriptedUi quiet;
    // Twenty columns whose first ten characters differ (dBASE names).
    QStringList cols;
    QSet<QString> cut;
    // Keeps the first 20 columns, in table order, whose first ten characters upper-cased are new.
    // DEFDERECHO and DEFDERECHO2 both cut to DEFDERECHO, so whichever comes second is skipped. A
    // table with fewer distinct prefixes gives fewer columns.
    for (const QString &c : db::columns(db::cnBD(), QStringLiteral("DEFUNCIONES"))) {
        if (cols.size() == 20) break;
        if (cut.contains(c.left(10).toUpper())) continue;
        cut.insert(c.left(10).toUpper());
        cols << c;
    }
    QStringList quoted;
    for (const QString &c : cols) quoted << db::ident(c);
    QSqlError e;
    if (!search::creaGenConsul(db::cnBD(),
                               QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM DEFUNCIONES"),
                               {}, cols, &e)) {
        fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
        return 1;
    }
    QTemporaryDir dir;
    // Must be set before the benchmarks run, since BM_Export dereferences it. The directory and
    // the files in it are removed when dir leaves scope at the end of main.
    gDir = &dir;
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    // Drops the GenConsul table built above once every benchmark has finished.
    search::eliminaGenConsul(db::cnBD());
    return fallo;
}
