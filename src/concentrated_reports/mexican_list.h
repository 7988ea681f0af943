#pragma once
// The Mexican-list concentrate: deaths of the chosen place and months by the
// Mexican tabulation list (underlying cause -> LISTADET.LM_MORTA ->
// LISTAMX.GRUPO and its chapter), by sex and the 23 age bands, in one grouped
// pass (temp.SELGRUPO_LM); temp.CONCGRUPO_LM holds the state, chapter and
// group rows, each for all sexes ("0") and by sex. A life stage recomputes
// Total as the sum of its bands; rows whose Total is zero are dropped. A
// chosen sex reaches the report as a selection on SEXO.
//
// "O&tro": the deaths of the picked age group (unit and bounds) of the place
// and months by chapter and group and sex (temp.OTROSGPOEDAD ->
// temp.CONCGPOOTROS_LM), checked for data, then a title and an optional
// footer asked through the registered prompt.

#include <QString>
#include <functional>
#include <optional>

#include "catalog_lookup/targets.h"
#include "concentrated_reports/run.h"

namespace duvo::concentrated_reports {

FinReporte prGeneraConcListaMX(ContextoReporte &ctx);
FinReporte prGeneraConcListaMXOGE(ContextoReporte &ctx);

// The title prompt of "O&tro": the accepted title and footer, or nothing when
// it was closed without accepting (the last accepted answer is then used).
struct TitulosReporte {
    QString titulo, pie;
};
using PideTitulos = std::function<std::optional<TitulosReporte>()>;
void alPedirTitulos(PideTitulos f);
// The last accepted answer (empty before the first).
const TitulosReporte &titulosActuales();

// The age group "O&tro" counts, kept for the program run: the last one chosen
// in the age-group picker (code 800, over CATGPOEDAD).
catalog::GrupoEdad &grupoEdadOtro();
// Opens that picker; a chosen row becomes grupoEdadOtro(). False when the
// picker was left without a choice (or could not be read).
bool eligeGrupoEdadOtro();

void installListaMexicana();

}  // namespace duvo::concentrated_reports
