#pragma once
// The openers of the reference tables' windows: population and live births at
// each area level, the epidemiological weeks and the age groups, and the
// population printout.

#include "catalog_admin/reference_tables.h"
#include "catalog_admin/windows/catalog_window.h"

class QMdiArea;

namespace duvo::catalog_admin {

// Each level has its window: the state and jurisdiction population windows and
// every live-births window are opened once and brought back (read again) by
// later openings; every opening of the municipality population level makes a
// new window. A window met with a row being added or changed asks whether to
// cancel it first; No leaves it as it is.
frmCatalogo *prAbrePoblacionEstado(QMdiArea *area);
frmCatalogo *prAbrePoblacionJurisd(QMdiArea *area);
frmCatalogo *prAbrePoblacionMpo(QMdiArea *area);
frmCatalogo *prAbreNacVivosEstado(QMdiArea *area);
frmCatalogo *prAbreNacVivosJurisd(QMdiArea *area);
frmCatalogo *prAbreNacVivosMpo(QMdiArea *area);
frmCatalogo *prAbreSemanasEpid(QMdiArea *area);
frmCatalogo *prAbreCatGpoEdad(QMdiArea *area);

// The population of the configured state by area, year and sex.
bool prImprimePobESEdo();

}  // namespace duvo::catalog_admin
