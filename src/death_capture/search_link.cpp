/*
 * Presents the capture controller's browse set to the search tools as a BrowseTarget, passing each
 * call on to the controller. It also sets Buscar to open the search menu over such an adapter.
 * reopen and showCurrent clear the window first and reset the menu with prHabilitaMenuCertDef(0).
 */
#include "death_capture/search_link.h"

#include "death_capture/capture_controller.h"
#include "search_queries/cert_search.h"

namespace duvo::capture {

int BusquedaCaptura::recordCount() const {
    // A set that is not open counts as zero rows.
    return c_.rsCertDef.isOpen() ? c_.rsCertDef.RecordCount() : 0;
}

bool BusquedaCaptura::reopen(const QString &sql, const QVariantList &binds, QSqlError *err) {
    c_.LimpiaDatos_CertDef();
    const bool ok = c_.prAbreRsCertDef(sql, binds, err);
    c_.prHabilitaMenuCertDef(0);
    return ok;
}

bool BusquedaCaptura::findFirstOf(const QSet<qint64> &rowids) {
    return c_.rsCertDef.FindFirstOf(rowids);
}

void BusquedaCaptura::findFolio(const QString &folio) {
    // The folio search always starts from the first row.
    c_.rsCertDef.MoveFirst();
    c_.rsCertDef.FindFolio(folio);
}

void BusquedaCaptura::updatePosition() {
    c_.Actualiza_Ubicacion();
}

void BusquedaCaptura::showCurrent() {
    c_.LimpiaDatos_CertDef();
    c_.prMuestraCertDef();
    c_.prHabilitaMenuCertDef(0);
}

QWidget *BusquedaCaptura::dialogParent() const {
    return c_.form().dialogParent();
}

void enlazaBusquedaCertificados() {
    CaptureController::abreBusqueda() = [](CaptureController &c) {
        // The adapter lives only for the duration of the menu call.
        BusquedaCaptura target(c);
        search::searchWindowsSlot().get().menu(target);
    };
}

}  // namespace duvo::capture
