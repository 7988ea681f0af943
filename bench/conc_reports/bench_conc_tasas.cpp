// Principal causes by the Mexican list (whole state, year) and the
// priority-programme concentrate over a national year (1,200,000
// certificates), from Pre&liminar to the document ready, beside the bare
// aggregate statement giving the same counts on the same file.
//
//   bench_conc_tasas [--rows N] [--db path] [benchmark options]

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "concentrated_reports/run.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {
constexpr long long kRows = 1200000;

Elecciones eleccion() {
    Elecciones e;
    e.estado = QStringLiteral("18");
    e.anio = QStringLiteral("2012");
    return e;
}

void corre(benchmark::State &state, const char *ventana) {
    const Elecciones e = eleccion();
    for (auto _ : state) {
        report::RecordingPresenter shown;
        if (ejecutaReporte(QString::fromLatin1(ventana), e) == FinReporte::Error)
            state.SkipWithError("the report failed");
    }
}

void desnudo(benchmark::State &state, const QString &sql) {
    long long filas = 0;
    for (auto _ : state) {
        QSqlQuery q(db::cnBD());
        q.setForwardOnly(true);
        if (!q.exec(sql)) state.SkipWithError("the statement failed");
        filas = 0;
        while (q.next()) ++filas;
    }
    state.counters["rows"] = double(filas);
}

void BM_PrinCausas(benchmark::State &s) {
    corre(s, "frmRepPrinCau");
}
void BM_PrinCausas_Bare(benchmark::State &s) {
    desnudo(s, QStringLiteral("SELECT substr(l.PRINMORTA, 1, 3), l.PRINMORTA, count(*) FROM "
                              "DEFUNCIONES d LEFT JOIN LISTADET l ON l.CAUSA = d.DEFCAUSABAS "
                              "WHERE d.DEFENT_DEF = '18' GROUP BY 1, 2"));
}
void BM_ProgPrior(benchmark::State &s) {
    corre(s, "frmRepProgPrior");
}
void BM_ProgPrior_Bare(benchmark::State &s) {
    desnudo(s, QStringLiteral("SELECT d.DEFCAUSABAS, l.PROG_SUST1, d.DEFCLV_EDA, d.DEFEDAD, "
                              "count(*) FROM DEFUNCIONES d LEFT JOIN LISTADET l ON l.CAUSA = "
                              "d.DEFCAUSABAS WHERE d.DEFENT_DEF = '18' GROUP BY 1, 2, 3, 4"));
}
BENCHMARK(BM_PrinCausas)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrinCausas_Bare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgPrior)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProgPrior_Bare)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_national_%1.mdb"),
                                 {QStringLiteral("--national")}))
        return 1;
    ui::ScriptedUi quiet;  // a box would wait for a click
    installGeneradoresConcentrados();
    benchmark::Initialize(&n, args.rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
