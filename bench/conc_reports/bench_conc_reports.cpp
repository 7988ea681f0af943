// The EDA/IRA concentrates over a national year (1,200,000 certificates): each
// report kind from Pre&liminar to the document ready (count, TEMP table,
// report laid out), beside the bare aggregate statement that gives the same
// rows, run on the same file.
//
//   bench_conc_reports [--rows N] [--db path] [benchmark options]

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/edas_iras.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {
constexpr long long kRows = 1200000;

Elecciones eleccion(int reporte) {
    Elecciones e;
    e.estado = QStringLiteral("18");  // a state of death with many deaths
    e.anio = QStringLiteral("2012");
    e.reporte = reporte;
    return e;
}

void corre(benchmark::State &state, int reporte) {
    const Elecciones e = eleccion(reporte);
    for (auto _ : state) {
        report::RecordingPresenter shown;
        if (ejecutaReporte(QStringLiteral("frmRepEDAS_IRAS"), e) != FinReporte::Listo)
            state.SkipWithError("the report was not made");
    }
}

// The same rows by one bare statement: the deaths of the state and the
// disease group under five, counted by site or affiliation (and month).
void desnudo(benchmark::State &state, const QString &columnas, const QString &agrupa) {
    const QString sql =
        QStringLiteral("SELECT ") + columnas +
        QStringLiteral(
            " FROM DEFUNCIONES WHERE DEFCAUSABAS BETWEEN 'A00' AND 'A09X' AND "
            "(DEFCLV_EDA IN ('0','1','2') OR (DEFCLV_EDA = '3' AND DEFEDAD < 5)) AND "
            "DEFENT_DEF = '18'") +
        agrupa;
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

const QString kDerechos = QStringLiteral(
    "count(*), sum(DEFDERECHO = '01'), sum(DEFDERECHO = '02'), sum(DEFDERECHO = '03'), "
    "sum(DEFDERECHO IN ('04','05','06','07','08','99')), sum(DEFDERECHO NOT IN "
    "('01','02','03','04','05','06','07','08','09','99')), sum(DEFDERECHO = '09')");

void BM_SitioOcurrencia(benchmark::State &s) {
    corre(s, kSitioOcurrencia);
}
void BM_SitioOcurrencia_Bare(benchmark::State &s) {
    desnudo(s,
            QStringLiteral("count(*), sum(DEFSITIO IN ('0','1','2','3','4','5','6','7','8')), "
                           "sum(DEFSITIO NOT IN ('0','1','2','3','4','5','6','7','8'))"),
            {});
}
void BM_Derechohabiencia(benchmark::State &s) {
    corre(s, kDerechohabienciaPorc);
}
void BM_Derechohabiencia_Bare(benchmark::State &s) {
    desnudo(s, kDerechos, {});
}
void BM_Mensuales(benchmark::State &s) {
    corre(s, kMensualesDerechohabiencia);
}
void BM_Mensuales_Bare(benchmark::State &s) {
    desnudo(s, QStringLiteral("DEFMES_DEF, ") + kDerechos,
            QStringLiteral(" AND DEFMES_DEF BETWEEN 1 AND 12 GROUP BY DEFMES_DEF"));
}
BENCHMARK(BM_SitioOcurrencia)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SitioOcurrencia_Bare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Derechohabiencia)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Derechohabiencia_Bare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Mensuales)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Mensuales_Bare)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    db::scalar(db::cnBD(),
               QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFCAUSABAS IS NOT NULL"));
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
