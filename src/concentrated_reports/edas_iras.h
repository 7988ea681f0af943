#pragma once
// The EDA/IRA concentrates: deaths of children under five from diarrhoeal
// (A00 to A09X) or respiratory (J00 to J22X) diseases in the chosen place and
// months, by site of occurrence, by health-service affiliation, or by month and
// affiliation. Each report counts DEFUNCIONES once, grouped, into a TEMP table
// of the run (EDASIRAS_SO, EDASIRAS_DH_PORC, EDASIRAS_DH) that its definition
// prints; nothing stays in the working database. A death counts whatever its
// sex (a missing sex included).

#include <QString>
#include <QStringList>

#include "concentrated_reports/run.h"

namespace duvo::concentrated_reports {

// The report kinds of cmbReporte that have an engine.
enum KindEdasIras {
    kSitioOcurrencia = 0,
    kDerechohabienciaPorc = 1,
    kMensualesDerechohabiencia = 4
};

// Dispatch by ctx.elecciones.reporte: kinds 0, 1 and 4 count and print; the
// other kinds of the list answer that they have no report.
FinReporte prGeneraRepEDAS_IRAS(ContextoReporte &ctx);
FinReporte prGeneraEDASIRAS_SO(ContextoReporte &ctx);
FinReporte prGeneraEDASIRAS_DH_PORC(ContextoReporte &ctx);
FinReporte prGeneraEDASIRAS_DH(ContextoReporte &ctx);

// The pieces of the count, shared with the tests and the benchmark: the cause
// range of the disease group and the under-five term.
QStringList rangoCausas(bool diarreica);
QString terminoMenoresCinco();

// Registers prGeneraRepEDAS_IRAS for frmRepEDAS_IRAS.
void installEdasIras();

}  // namespace duvo::concentrated_reports
