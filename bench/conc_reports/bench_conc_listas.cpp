// The cause-list concentrates over a national year (1,200,000 certificates),
// state 18 by place of death, January to December, each from Pre&liminar to
// the document ready beside its bare grouped statement on the same file, in
// interleaved rounds:
//
// - "Lista Detallada" (every cause) and "Lista Uno", beside one grouped
//   statement counting the state's deaths by underlying cause and sex in the
//   23 age bands (every printed row is a sum of those rows);
// - the Mexican list for the productive stage (15 to 64 years), beside one
//   grouped statement counting the stage's deaths by chapter and group of the
//   list and sex in its ten bands.
//
// The bare statements take the plan the program's count takes (the index on
// the state of death). Prints each median, the ratio, the time the report's
// layout takes within the program's run, and the load average.
//
//   bench_conc_listas [--rows N] [--db path] [--rounds R]

#include <cstdio>

#include "conc_bench.h"
#include "legacy/concentrated/lista_detallada.h"

using namespace duvo;
using namespace duvo::bench::conc;
using namespace duvo::legacy::concentrados;

namespace {
const QString kEstado = QStringLiteral("18");  // a state with many deaths

Elecciones eleccion(int reporte, GrupoEdadReporte grupo = GrupoEdadReporte::General) {
    Elecciones e;
    e.estado = kEstado;
    e.anio = QStringLiteral("2012");
    e.reporte = reporte;
    e.grupoEdad = grupo;
    return e;
}

// The bands from `desde` to `hasta` (indexes of the 23) as plain sums.
QString sumas(int desde, int hasta) {
    QStringList l;
    for (int i = desde; i <= hasta; ++i) l << QStringLiteral("sum(%1)").arg(pruebaBanda(bandasEdad().at(i)));
    return l.join(QStringLiteral(", "));
}

const QString kCausa = QStringLiteral("upper(coalesce(nullif(trim(DEFCAUSACOMP), ''), DEFCAUSABAS))");

}  // namespace

int main(int argc, char **argv) {
    return principal(argc, argv, kEstado, [](int cuantas) {
        const QString ventanaLD = QStringLiteral("frmRepListaDet");
        const QString ventanaLM = QStringLiteral("frmRepListaMX");
        const QString porCausa = QStringLiteral("SELECT ") + kCausa + QStringLiteral(" AS c, DEFSEXO, ") +
                                 sumas(0, 22) +
                                 QStringLiteral(" FROM DEFUNCIONES WHERE DEFENT_DEF = ? AND DEFSEXO IS "
                                                "NOT NULL GROUP BY c, DEFSEXO");
        const QString porGrupo =
            QStringLiteral("SELECT coalesce(m.CAPITULO, ''), coalesce(m.GRUPO, ''), DEFSEXO, count(*), ") +
            sumas(7, 16) + QStringLiteral(" FROM DEFUNCIONES LEFT JOIN LISTADET l ON l.CAUSA = ") + kCausa +
            QStringLiteral(" LEFT JOIN LISTAMX m ON m.GRUPO = l.LM_MORTA WHERE DEFENT_DEF = ? AND "
                           "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 15 AND 64 GROUP BY 1, 2, 3");
        int filasLD = 0, filasUno = 0, filasLM = 0;
        long long desnudasLD = 0, desnudasLM = 0;
        std::vector<Medida> medidas = {
            {"Lista Detallada, DUVO", [&](double *p) { return corre(ventanaLD, eleccion(0), p, &filasLD); }, {}, {}},
            {"Lista Detallada, bare", [&](double *) { return (desnudasLD = desnudo(porCausa, {kEstado})) > 0; }, {}, {}},
            {"Lista Uno, DUVO", [&](double *p) { return corre(ventanaLD, eleccion(1), p, &filasUno); }, {}, {}},
            {"Lista Uno, bare", [&](double *) { return desnudo(porCausa, {kEstado}) > 0; }, {}, {}},
            {"Lista Mexicana productiva, DUVO",
             [&](double *p) {
                 return corre(ventanaLM, eleccion(0, GrupoEdadReporte::Productiva), p, &filasLM);
             },
             {}, {}},
            {"Lista Mexicana productiva, bare",
             [&](double *) { return (desnudasLM = desnudo(porGrupo, {kEstado})) > 0; }, {}, {}},
        };
        if (!rondas(medidas, cuantas)) return false;
        std::printf("report rows: Lista Detallada %d, Lista Uno %d, Lista Mexicana %d; bare rows: by "
                    "cause and sex %lld, by group and sex %lld\n",
                    filasLD, filasUno, filasLM, desnudasLD, desnudasLM);
        imprimeRazones(medidas);
        return true;
    });
}
