/*
 * Turns a catalogue descriptor into a report request and hands it to the report service. Each
 * named printout below passes only its descriptor, except the localities printout, which also
 * passes a state as its one fixed value.
 */
#include "catalog_admin/windows/printouts.h"

#include "common/session.h"
#include "reports_engine/report_service.h"

namespace duvo::catalog_admin {

report::Request printRequest(const CatalogDescriptor &d, const QVariantList &fixedValues) {
    report::Request r;
    r.name = d.report;
    r.title = QStringLiteral("Reportes DUVO");
    r.windowTitle = QStringLiteral("Reportes DUVO");
    r.previewSize = QSize(750, 550);
    r.errorTitle = d.errorTitle;
    // Only descriptors that report by state get the Edo parameter, taken from the first fixed
    // value; with an empty list value(0) is an invalid variant, so Edo becomes an empty string.
    if (d.reportByState) r.params.insert(QStringLiteral("Edo"), fixedValues.value(0).toString());
    return r;
}

bool prImprimeCatalogo(const CatalogDescriptor &d, const QVariantList &fixedValues) {
    return report::reports().run(printRequest(d, fixedValues));
}

bool prImprimeCatEstados() {
    return prImprimeCatalogo(catEstados(), {});
}
bool prImprimeCatJurisd() {
    return prImprimeCatalogo(catJurisd(), {});
}
bool prImprimeCatMpos() {
    return prImprimeCatalogo(catMpos(), {});
}
bool prImprimeCatLocalidades(const QString &sEdo) {
    // An empty argument falls back to the session's current state.
    return prImprimeCatalogo(catLocalidades(), {sEdo.isEmpty() ? session().sEstadoActual : sEdo});
}
bool prImprimeCatOficialias() {
    return prImprimeCatalogo(catOficialias(), {});
}
bool prImprimeDerechoHab() {
    return prImprimeCatalogo(derechoHab(), {});
}
bool prImprimeProgPrior() {
    return prImprimeCatalogo(progPrior(), {});
}

}  // namespace duvo::catalog_admin
