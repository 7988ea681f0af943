#pragma once
// The priority-programme concentrate: the deaths of the chosen place, months
// and sex in 75 rows (row 1 all deaths, the rest one programme of the detailed
// list's PROG_SUST1 with a cause range, code, list or a union of parts, some
// with excluded codes) by 20 age bands. DEFUNCIONES is read once, grouped by
// underlying cause, programme and band, into a TEMP table; every row is then
// summed from it by its parts, which are data (one row per line). A death
// counts in every row it belongs to and once in each.

#include <QList>
#include <QString>
#include <QStringList>

#include "concentrated_reports/run.h"

namespace duvo::concentrated_reports {

// One part of a report row: the programme and a cause range [desde, hasta]
// (a code: desde == hasta); desde empty: any cause of the programme.
struct PartePrioritaria {
    QString programa, desde, hasta;
};

struct RenglonPrioritario {
    int numero = 0;
    QList<PartePrioritaria> partes;  // empty: every death (row 1)
    QStringList excluidas;           // codes the row leaves out
    // The causes as the report labels them ("E40-E64X", "K703"...).
    QString causas() const;
};

// The 75 rows, in number order.
const QList<RenglonPrioritario> &renglonesPrioritarios();

// The band (0 to 18) of a death by age unit and age, -1 when in none of them;
// age 999 counts, besides, in band 19 whatever the unit.
int bandaPrioritaria(const QString &unidad, int edad);

FinReporte prGeneraConcProgPrior(ContextoReporte &ctx);

// Registers the engine for frmRepProgPrior.
void installTasasProgPrior();

}  // namespace duvo::concentrated_reports
