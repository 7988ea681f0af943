#pragma once
// The catalogue printouts: each prints its whole table (the window's filter
// never reaches it) through the report service, in the preview window titled
// "Reportes DUVO", 750 by 550. Errors are shown under the window's subject.

#include "catalog_admin/descriptor.h"
#include "reports_engine/engine.h"

#include <QString>
#include <QVariantList>

namespace duvo::catalog_admin {

// The request of a window's printout. fixedValues are the values the window
// lists with (the localities' state).
report::Request printRequest(const CatalogDescriptor &d, const QVariantList &fixedValues);

// Runs the printout; false when it could not be made (the reason was shown).
bool prImprimeCatalogo(const CatalogDescriptor &d, const QVariantList &fixedValues);

bool prImprimeCatEstados();
bool prImprimeCatJurisd();
bool prImprimeCatMpos();
// The localities of a state (the configured one when empty).
bool prImprimeCatLocalidades(const QString &sEdo = {});
bool prImprimeCatOficialias();
bool prImprimeDerechoHab();
bool prImprimeProgPrior();

}  // namespace duvo::catalog_admin
