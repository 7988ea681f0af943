// The 20 principal causes of death, Mexican list, whole country and whole base,
// over a national year (1,200,000 certificates): the whole report run
// (selection, ranking, sub-causes, fixed rows, every page laid out), beside the
// bare ranking statement (the same filter grouped by the rewritten code in one
// statement on the same file); and the Mexican cause list.
//
//   bench_principal_causes [--rows N] [--db path] [benchmark options]
//
// The generated catalogue has no list codes: the program gives its ICD-10 codes
// list codes (the code itself, so groups are the three-character categories)
// inside a transaction that is rolled back at the end, leaving the file as it was.

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "reports/principal_causes.h"
#include "reports/report_run.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {
constexpr long long kRows = 1200000;

Selecciones pais(const QString &reporte) {
    Selecciones s;
    s.reporte = reporte;
    s.subReporte = QStringLiteral("Lista Mexicana");
    s.tipoLugar = QStringLiteral("Residencia");
    s.entidades = {QStringLiteral("36  ESTADOS UNIDOS MEXICANOS")};
    s.periodo = Periodo::Todo;
    return s;
}

void corre(benchmark::State &state, const QString &reporte) {
    const Selecciones s = pais(reporte);
    int filas = 0;
    for (auto _ : state) {
        report::RecordingPresenter shown;
        CorridaReporte run(db::cnBD());
        if (!run.ejecuta(s)) state.SkipWithError("the run failed");
        filas = shown.shown.isEmpty() ? 0 : shown.shown.first().document->pageCount();
    }
    state.counters["pages"] = filas;
}

void BM_Principales20Mexicana(benchmark::State &state) {
    corre(state, QStringLiteral("20 Principales Causas de Defunción"));
}
BENCHMARK(BM_Principales20Mexicana)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareRanking(benchmark::State &state) {
    const Selecciones s = pais(QStringLiteral("20 Principales Causas de Defunción"));
    const Filtro f = armaFiltro(s, combinaciones(s).first());
    const QString sql = QStringLiteral(
        "SELECT substr(trim(CASE WHEN l.Clave IS NULL THEN d.DEFCAUSABAS ELSE l.prinmorta END), 1, 3) AS g, "
        "count(*) AS n FROM DEFUNCIONES d LEFT JOIN CatCIE10 l ON l.Clave = d.DEFCAUSABAS WHERE ") +
                        f.texto + QStringLiteral(" GROUP BY g ORDER BY n DESC, g LIMIT 20");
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
BENCHMARK(BM_BareRanking)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListaMexicana(benchmark::State &state) { corre(state, QStringLiteral("Lista")); }
BENCHMARK(BM_ListaMexicana)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_national_%1.mdb"), {QStringLiteral("--national")}))
        return 1;
    ui::ScriptedUi quiet;  // a box would wait for a click
    registraReportesCausas();
    QSqlDatabase db = db::cnBD();
    db::exec(db, QStringLiteral("BEGIN"));
    db::exec(db, QStringLiteral("UPDATE CatCIE10 SET prinmorta = Clave, lm_morta = Clave"));
    db::exec(db, QStringLiteral("INSERT OR IGNORE INTO LISTAMX (GRUPO, DESCRIP_GRUPO) SELECT DISTINCT "
                                "substr(Clave, 1, 3), 'GRUPO ' || substr(Clave, 1, 3) FROM CatCIE10"));
    // A warm file cache: one read of the table before timing.
    db::scalar(db, QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFCAUSABAS IS NOT NULL"));
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    db::exec(db, QStringLiteral("ROLLBACK"));
    return fallo;
}
