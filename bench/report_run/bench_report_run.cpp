// The statistical report run over a national year (1,200,000 certificates over
// every state and a few hundred causes), each beside its bare anchor in the same
// run, rounds interleaved so that the machine's load falls on both alike:
//
// - "Lista Detallada" by five-year groups for the whole country (selection,
//   table and every page laid out) beside one plain full scan of the same
//   filter grouped by age class and cause, as the run groups;
// - the same report for every state (entity "TODOS": 32 reports) beside one
//   plain full scan grouped by state, age class and cause.
//
// The bare statements read the table with NOT INDEXED: a plain scan, never a
// walk of the cause index. Prints each median, the ratio and the load average.
//
//   bench_report_run [--rows N] [--db path] [--rounds R]
//
// The database (default: a file in the system's temporary folder named by the
// row count) is built by gen_data --national the first time and reused.

#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_db.h"
#include "bench_rounds.h"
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

QStringList estados() {
    QStringList r;
    for (int e = 1; e <= 32; ++e) r << QStringLiteral("%1  ESTADO %1").arg(e, 2, 10, QLatin1Char('0'));
    return r;
}

// The run; false when it failed or showed nothing. `tablas` gains the time
// spent until the last table was filled (selection and tables; the rest of the
// run lays out and shows the pages).
bool corre(const Selecciones &s, int esperados, std::vector<double> *tablas) {
    report::RecordingPresenter shown;
    CorridaReporte run(db::cnBD());
    QElapsedTimer t;
    t.start();
    double paginas = 0, lleno = -1;
    auto termina = [&] {
        if (lleno >= 0) paginas += double(t.nsecsElapsed()) / 1e6 - lleno;
        lleno = -1;
    };
    run.alLlenar = [&](const Combinacion &) { lleno = double(t.nsecsElapsed()) / 1e6; };
    run.progreso = [&](int, int) {
        termina();
        return true;
    };
    const bool ok = run.ejecuta(s) && shown.shown.size() == esperados;
    termina();
    tablas->push_back(double(t.nsecsElapsed()) / 1e6 - paginas);
    return ok;
}

// The bare grouped scan of a run's filter (no level condition of its own),
// grouped by `antes` (if any), the age class and the cause; returns its rows.
long long bare(const Selecciones &s, const QString &antes, const QString &donde) {
    const Filtro f = armaFiltro(s, Combinacion{});
    const QList<ClaseEdad> clases = clasesEdad(s);
    QString clase = QStringLiteral("CASE");
    for (int i = 0; i < clases.size(); ++i)
        clase += QStringLiteral(" WHEN %1 THEN %2").arg(clases[i].condicion).arg(i);
    clase += QStringLiteral(" END");
    const QString claves = (antes.isEmpty() ? QString() : antes + QStringLiteral(", ")) + clase +
                           QStringLiteral(", DEFCAUSABAS");
    const QString sql = QStringLiteral("SELECT ") + claves + QStringLiteral(", count(*) FROM main.DEFUNCIONES NOT INDEXED WHERE ") +
                        (donde.isEmpty() ? QString() : donde + QStringLiteral(" AND ")) + f.texto +
                        QStringLiteral(" GROUP BY ") + claves;
    QSqlQuery q(db::cnBD());
    q.setForwardOnly(true);
    if (!db::execQuery(q, sql, f.valores)) return -1;
    long long filas = 0;
    while (q.next()) ++filas;
    return filas;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    const int rondas = int(bench::takeNumber(args, "--rounds", 3));
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_national_%1.mdb"), {QStringLiteral("--national")})) return 1;
    ui::ScriptedUi quiet;  // a box would wait for a click
    // A warm file cache: one read of the table before timing.
    db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFCAUSABAS IS NOT NULL"));

    const Selecciones pais = detallada({QStringLiteral("36  ESTADOS UNIDOS MEXICANOS")});
    const Selecciones todos = detallada(estados());
    QStringList codigos;
    for (int e = 1; e <= 32; ++e) codigos << QStringLiteral("'%1'").arg(e, 2, 10, QLatin1Char('0'));
    const QString enEstados = QStringLiteral("DEFENT_HAB IN (") + codigos.join(QLatin1Char(',')) + QLatin1Char(')');

    std::vector<double> tablasPais, tablasTodos;
    struct Medida {
        const char *nombre;
        std::function<bool()> paso;
        std::vector<double> ms;
    };
    std::vector<Medida> medidas = {
        {"national Lista Detallada, DUVO", [&] { return corre(pais, 1, &tablasPais); }, {}},
        {"national Lista Detallada, bare", [&] { return bare(pais, {}, QStringLiteral("CAST(DEFENT_HAB AS INTEGER) < 33")) > 0; }, {}},
        {"all 32 states, DUVO", [&] { return corre(todos, 32, &tablasTodos); }, {}},
        {"all 32 states, bare", [&] { return bare(todos, QStringLiteral("DEFENT_HAB"), enEstados) > 0; }, {}},
    };
    bench::printLoad("before");
    for (int r = 0; r < rondas; ++r)
        for (Medida &m : medidas) {
            QElapsedTimer t;
            t.start();
            if (!m.paso()) {
                std::fprintf(stderr, "%s failed\n", m.nombre);
                return 1;
            }
            m.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    bench::printLoad("after");
    for (const Medida &m : medidas) {
        std::printf("%-34s median %8.0f ms  (", m.nombre, bench::median(m.ms));
        for (double v : m.ms) std::printf(" %.0f", v);
        std::printf(" )\n");
    }
    std::printf("of the DUVO runs, selection and tables (the rest lays out the pages): national %.0f ms, "
                "all states %.0f ms\n", bench::median(tablasPais), bench::median(tablasTodos));
    std::printf("ratio national Lista Detallada: %.2fx (at most 1.3x)\n",
                bench::median(medidas[0].ms) / bench::median(medidas[1].ms));
    std::printf("ratio all 32 states:            %.2fx (at most 1.5x)\n",
                bench::median(medidas[2].ms) / bench::median(medidas[3].ms));
    return 0;
}
