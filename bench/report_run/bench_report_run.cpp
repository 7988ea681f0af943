// The statistical report run over a national year (1,200,000 certificates over
// every state and a few hundred causes): "Lista Detallada" by five-year groups
// for the whole country and the whole base (selection, table and every page
// laid out), beside the bare aggregate statement (the same filter and the same
// conditional sums in one GROUP BY on the same file), and the same report for
// every state (entity "TODOS": 32 reports).
//
//   bench_report_run [--rows N] [--db path] [benchmark options]
//
// The database (default: a file in the system's temporary folder named by the
// row count) is built by gen_data --national the first time and reused.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QSqlQuery>

#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "reports/report_run.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {
constexpr long long kRows = 1200000;

Selecciones detallada(const QStringList &entidades) {
    Selecciones s;
    s.reporte = QStringLiteral("Lista Detallada");
    s.tipoLugar = QStringLiteral("Residencia");
    s.entidades = entidades;
    s.agrupacion = Agrupacion::Quinquenal;
    s.gruposEdad = {QStringLiteral("TOTAL")};
    s.periodo = Periodo::Todo;
    return s;
}

void BM_DetalladaQuinquenalPais(benchmark::State &state) {
    const Selecciones s = detallada({QStringLiteral("36  ESTADOS UNIDOS MEXICANOS")});
    int paginas = 0;
    for (auto _ : state) {
        report::RecordingPresenter shown;
        CorridaReporte run(db::cnBD());
        if (!run.ejecuta(s)) state.SkipWithError("the run failed");
        paginas = shown.shown.isEmpty() ? 0 : shown.shown.first().document->pageCount();
    }
    state.counters["pages"] = paginas;
}
BENCHMARK(BM_DetalladaQuinquenalPais)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareAggregate(benchmark::State &state) {
    const Selecciones s = detallada({QStringLiteral("36  ESTADOS UNIDOS MEXICANOS")});
    const Combinacion c = combinaciones(s).first();
    const Filtro f = armaFiltro(s, c);
    QStringList sumas;
    for (const ClaseEdad &k : clasesEdad(s))
        sumas << QStringLiteral("sum(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(k.condicion);
    const QString sql = QStringLiteral("SELECT DEFCAUSABAS, count(*), ") + sumas.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM DEFUNCIONES WHERE ") + f.texto + QStringLiteral(" GROUP BY DEFCAUSABAS");
    long long filas = 0;
    for (auto _ : state) {
        QSqlQuery q(db::cnBD());
        q.setForwardOnly(true);
        if (!db::execQuery(q, sql, f.valores)) state.SkipWithError("the statement failed");
        filas = 0;
        while (q.next()) ++filas;
    }
    state.counters["rows"] = double(filas);
}
BENCHMARK(BM_BareAggregate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DetalladaQuinquenalTodos(benchmark::State &state) {
    QStringList estados;
    for (int e = 1; e <= 32; ++e) estados << QStringLiteral("%1  ESTADO %1").arg(e, 2, 10, QLatin1Char('0'));
    const Selecciones s = detallada(estados);
    int reportes = 0;
    for (auto _ : state) {
        report::RecordingPresenter shown;
        CorridaReporte run(db::cnBD());
        if (!run.ejecuta(s)) state.SkipWithError("the run failed");
        reportes = int(shown.shown.size());
    }
    state.counters["reports"] = reportes;
}
BENCHMARK(BM_DetalladaQuinquenalTodos)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_national_%1.mdb"), {QStringLiteral("--national")})) return 1;
    ui::ScriptedUi quiet;  // a box would wait for a click
    // A warm file cache: one read of the table before timing.
    db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFCAUSABAS IS NOT NULL"));
    benchmark::Initialize(&n, args.rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
