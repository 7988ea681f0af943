#pragma once
// Principal causes of death with rates, by the Mexican principal-causes list
// (PRINCAU, a death's group being LISTADET.PRINMORTA of its underlying cause)
// or by the GBD list (CatCIE10.lgbd165, described by LISTAGBD).
//
// Each run reads DEFUNCIONES once, grouped by underlying cause and sex, into the
// TEMP table TOTALESxCAUSA; the groups are summed, ranked and cut in memory and
// the report rows go to a TEMP table (PRINCAU_AGRUPA or PRINCAU_AGRUPA_GBD) that
// the report definition prints with rates per 100,000 inhabitants of POBLAC.
//
// Mexican list: the 22 largest groups are kept, one more goes when '998' is not
// among them (never '999'); ties go by group code. '998' and '999' are not
// numbered and count their whole group; every death whose cause maps to no
// group counts in '999', so the "Total" row equals the deaths counted. A group
// lists its leading sub-causes until they reach 30% of its deaths, at most
// three (none when three do not reach it and more follow).
//
// GBD list: nineteen codes are never ranked; the 16 largest of the rest are
// kept and one more goes ('164' when present, else the smallest); then the
// ill-defined row '164' and the other-causes row '000' close the table.

#include <QString>
#include <QVariant>
#include <optional>

#include "concentrated_reports/run.h"

namespace duvo::concentrated_reports {

// Dispatch by ctx.elecciones.reporte: 0 Mexican list, 1 GBD list.
FinReporte prGeneraPrincipalesCausas(ContextoReporte &ctx);
FinReporte prGeneraPrinCausas(ContextoReporte &ctx);
FinReporte prGeneraPrinCausasGBD(ContextoReporte &ctx);

// The population of the chosen place (state, jurisdiction or municipality row
// of POBLAC, as the population window stores each level), the working year,
// sex (Sexod '0' for both) and age group. nullopt when POBLAC has no such row or
// the "O&tro" group does not cover whole age groups of the table; the sum
// otherwise (0 included). `sexo` is the count's code ("" both, "1", "2", "9").
std::optional<qint64> poblacionLugar(ContextoReporte &ctx, const Elecciones &e,
                                     const QString &sexo);

// The place of a population row as the heading names it ("ESTADO 09
// MUNICIPIO 010").
QString lugarPoblacion(const Elecciones &e);

// The heading line of a missing population: place, year, sex and group.
QString textoSinPoblacion(const Elecciones &e, const QString &lugar);

// The nineteen GBD codes that are never ranked.
bool gbdNuncaOrdenado(int codigo);

// Registers the principal-causes engine for frmRepPrinCau.
void installTasas();

}  // namespace duvo::concentrated_reports
