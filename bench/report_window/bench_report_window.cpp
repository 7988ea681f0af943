// The report window's list fills over a national year (1,200,000 certificates
// over every state): opening the window and each step of the place, period,
// age and cause lists, each beside the bare statements it runs (recorded as it
// runs them, then executed and read to the end on the same connection).
//
//   bench_report_window [--rows N] [--db path] [benchmark options]
//
// The database is made by gen_data --national the first time and reused. The
// place, site, affiliation and chapter catalogues are filled once from the codes
// the certificates hold, so every list has rows.

#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <functional>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "reports/report_form.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {
constexpr long long kRows = 1200000;

struct Sentencia {
    QString sql;
    QVariantList valores;
};

// One step: how to bring a presenter to the state before it, and the step.
struct Paso {
    const char *nombre;
    std::function<void(PresentadorReportes &)> antes;
    std::function<void(PresentadorReportes &)> paso;
};

int indice(const PresentadorReportes &p, Combo c, int desde = 2) {
    return p.estado().combo(c).items.size() > desde ? desde : 0;
}

void ocurrencia(PresentadorReportes &p) {
    p.elige(Combo::Tipo, 1);
}

const QList<Paso> &pasos() {
    static const QList<Paso> l = {
        {"Carga", nullptr, nullptr},
        {"TipoOcurrencia", nullptr, ocurrencia},
        {"EntidadOcurrencia", ocurrencia,
         [](PresentadorReportes &p) { p.elige(Combo::Entidad, indice(p, Combo::Entidad)); }},
        {"Jurisdiccion",
         [](PresentadorReportes &p) {
             ocurrencia(p);
             p.elige(Combo::Entidad, indice(p, Combo::Entidad));
         },
         [](PresentadorReportes &p) {
             p.elige(Combo::Jurisdiccion, indice(p, Combo::Jurisdiccion));
         }},
        {"MunicipioClues",
         [](PresentadorReportes &p) {
             ocurrencia(p);
             p.elige(Combo::Entidad, indice(p, Combo::Entidad));
             p.elige(Combo::Jurisdiccion, indice(p, Combo::Jurisdiccion));
         },
         [](PresentadorReportes &p) { p.elige(Combo::Municipio, indice(p, Combo::Municipio)); }},
        {"EntidadResidencia", nullptr,
         [](PresentadorReportes &p) { p.elige(Combo::Entidad, indice(p, Combo::Entidad)); }},
        {"Anios", nullptr, [](PresentadorReportes &p) { p.eligePeriodo(OpcionPeriodo::Mes); }},
        {"Dias", nullptr, [](PresentadorReportes &p) { p.eligePeriodo(OpcionPeriodo::Dias); }},
        {"EdadDesagregada", nullptr,
         [](PresentadorReportes &p) { p.eligeEdad(Agrupacion::Desagregada); }},
        {"Capitulos", nullptr, [](PresentadorReportes &p) { p.eligeCausa(OpcionCausa::Capitulo); }},
        {"Causas", nullptr, [](PresentadorReportes &p) { p.eligeCausa(OpcionCausa::Causa); }},
    };
    return l;
}

void corre(const Paso &paso, std::unique_ptr<PresentadorReportes> *p) {
    *p = std::make_unique<PresentadorReportes>(db::cnBD());
    if (!paso.paso) {
        (*p)->carga();
        return;
    }
    (*p)->carga();
    if (paso.antes) paso.antes(**p);
}

void BM_Paso(benchmark::State &state, const Paso &paso) {
    std::unique_ptr<PresentadorReportes> p;
    for (auto _ : state) {
        state.PauseTiming();
        if (paso.paso) corre(paso, &p);
        state.ResumeTiming();
        if (paso.paso)
            paso.paso(*p);
        else
            corre(paso, &p);
    }
}

void BM_Bare(benchmark::State &state, const Paso &paso) {
    // The statements the step runs, recorded once.
    std::unique_ptr<PresentadorReportes> p;
    QList<Sentencia> sentencias;
    if (paso.paso) corre(paso, &p);
    trazaConsultas([&](const QString &sql, const QVariantList &v) { sentencias.append({sql, v}); });
    if (paso.paso)
        paso.paso(*p);
    else
        corre(paso, &p);
    trazaConsultas({});
    long long filas = 0;
    for (auto _ : state) {
        filas = 0;
        for (const Sentencia &s : sentencias) {
            QSqlQuery q(db::cnBD());
            q.setForwardOnly(true);
            if (!db::execQuery(q, s.sql, s.valores)) state.SkipWithError("a statement failed");
            while (q.next()) ++filas;
        }
    }
    state.counters["statements"] = double(sentencias.size());
    state.counters["rows"] = double(filas);
}

// Catalogue rows for the codes the certificates hold (once per file).
void llenaCatalogos() {
    const char *sentencias[] = {
        "INSERT OR IGNORE INTO CATJURISD (EDO, JUR, DESCRIP) SELECT DISTINCT DEFENT_DEF, "
        "DEFJUR_DEF, "
        "'JURISDICCION ' || DEFJUR_DEF FROM DEFUNCIONES WHERE DEFJUR_DEF IS NOT NULL",
        "INSERT OR IGNORE INTO CATMPO (EDO, MPO, DESCRIP) SELECT DISTINCT DEFENT_HAB, DEFDEL_HAB, "
        "'MUNICIPIO ' || DEFDEL_HAB FROM DEFUNCIONES WHERE DEFDEL_HAB IS NOT NULL",
        "INSERT OR IGNORE INTO CATMPO (EDO, MPO, DESCRIP) SELECT DISTINCT DEFENT_DEF, DEFDEL_DEF, "
        "'MUNICIPIO ' || DEFDEL_DEF FROM DEFUNCIONES WHERE DEFDEL_DEF IS NOT NULL",
        "INSERT OR IGNORE INTO CATCLUES (CLUES, NOM_UNI) SELECT DISTINCT DEFCLUES, 'UNIDAD ' || "
        "DEFCLUES "
        "FROM DEFUNCIONES WHERE DEFCLUES IS NOT NULL",
        "INSERT OR IGNORE INTO CatSitios (IdSitio, Descrip) SELECT DISTINCT DEFSITIO, 'SITIO ' || "
        "DEFSITIO "
        "FROM DEFUNCIONES WHERE DEFSITIO IS NOT NULL",
        "INSERT OR IGNORE INTO CATDEREC (LLAVEDER, Descrip) SELECT DISTINCT DEFDERECHO, 'DERECHO ' "
        "|| DEFDERECHO "
        "FROM DEFUNCIONES WHERE DEFDERECHO IS NOT NULL",
        "UPDATE CatCIE10 SET capitulo = substr(Clave, 1, 1) WHERE capitulo IS NULL",
        "INSERT OR IGNORE INTO Capitulo (IDCapitulo, Descrip) SELECT DISTINCT capitulo, 'CAPITULO "
        "' || capitulo "
        "FROM CatCIE10 WHERE capitulo IS NOT NULL",
    };
    if (db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM CATMPO")).toInt() > 0) return;
    for (const char *s : sentencias) db::exec(db::cnBD(), QString::fromLatin1(s));
}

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
    llenaCatalogos();
    // A warm file cache: one read of the table before timing.
    db::scalar(db::cnBD(),
               QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFCAUSABAS IS NOT NULL"));
    for (const Paso &p : pasos()) {
        benchmark::RegisterBenchmark((QByteArray("BM_") + p.nombre).constData(), BM_Paso, p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark((QByteArray("BM_") + p.nombre + "_Bare").constData(), BM_Bare,
                                     p)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
