// Principal causes by the Mexican list (whole state, year) and the
// priority-programme concentrate over a national year (1,200,000
// certificates), state 18 by place of death, each from Pre&liminar to the
// document ready beside the bare grouped statement giving the same counts on
// the same file, in interleaved rounds. Prints each median, the ratio, the
// time the report's layout takes within the program's run, and the load
// average.
//
//   bench_conc_tasas [--rows N] [--db path] [--rounds R]

#include <cstdio>

#include "conc_bench.h"

using namespace duvo;
using namespace duvo::bench::conc;
using namespace duvo::legacy::concentrados;

namespace {
const QString kEstado = QStringLiteral("18");

Elecciones eleccion() {
    Elecciones e;
    e.estado = kEstado;
    e.anio = QStringLiteral("2012");
    return e;
}

}  // namespace

int main(int argc, char **argv) {
    return principal(argc, argv, kEstado, [](int cuantas) {
        // Deaths by group and sub-cause of the principal-causes list; by cause,
        // programme and age for the priority programmes.
        const QString prin = QStringLiteral(
            "SELECT substr(l.PRINMORTA, 1, 3), l.PRINMORTA, count(*) FROM DEFUNCIONES d LEFT JOIN "
            "LISTADET l ON l.CAUSA = d.DEFCAUSABAS WHERE d.DEFENT_DEF = ? GROUP BY 1, 2");
        const QString prog = QStringLiteral(
            "SELECT d.DEFCAUSABAS, l.PROG_SUST1, d.DEFCLV_EDA, d.DEFEDAD, count(*) FROM DEFUNCIONES d "
            "LEFT JOIN LISTADET l ON l.CAUSA = d.DEFCAUSABAS WHERE d.DEFENT_DEF = ? GROUP BY 1, 2, 3, 4");
        int filasPrin = 0, filasProg = 0;
        std::vector<Medida> medidas = {
            {"principal causes, DUVO",
             [&](double *p) { return corre(QStringLiteral("frmRepPrinCau"), eleccion(), p, &filasPrin); }, {}, {}},
            {"principal causes, bare", [&](double *) { return desnudo(prin, {kEstado}) > 0; }, {}, {}},
            {"priority programmes, DUVO",
             [&](double *p) { return corre(QStringLiteral("frmRepProgPrior"), eleccion(), p, &filasProg); }, {}, {}},
            {"priority programmes, bare", [&](double *) { return desnudo(prog, {kEstado}) > 0; }, {}, {}},
        };
        if (!rondas(medidas, cuantas)) return false;
        std::printf("report rows: principal causes %d, priority programmes %d\n", filasPrin, filasProg);
        imprimeRazones(medidas);
        return true;
    });
}
