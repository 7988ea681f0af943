/*
 * Opens the reference-table windows in the multiple-document area through abreNivel, which either
 * brings back the window already showing the same descriptor or creates, reads and places a new
 * one. Open windows are matched by descriptor address, so reuse works only while each descriptor
 * function returns the same object on every call.
 */
#include "catalog_admin/windows/reference_openers.h"

#include "catalog_admin/windows/printouts.h"
#include "common/session.h"
#include "common/ui/ui.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace duvo::catalog_admin {

namespace {

// The open window of a descriptor (by the descriptor itself: the levels share
// one window name).
frmCatalogo *abierta(const CatalogDescriptor &d, QMdiArea *area) {
    // Without an area there is nothing to search, so abreNivel goes on to make a new window.
    if (!area) return nullptr;
    for (QMdiSubWindow *s : area->subWindowList())
        if (auto *w = qobject_cast<frmCatalogo *>(s->widget()); w && &w->descriptor() == &d)
            return w;
    return nullptr;
}

frmCatalogo *abreNivel(const CatalogDescriptor &d, QMdiArea *area, bool reuse) {
    // With reuse false the search is skipped, which is why the municipality population opener
    // makes a new window on every call.
    if (frmCatalogo *w = reuse ? abierta(d, area) : nullptr) {
        CatalogController &c = w->controller();
        // A window in the middle of an add or edit asks first; answering No only activates it and
        // returns it unread.
        if (c.mode() != Mode::Browsing) {
            const bool cancel = ui::ui().ask(
                QStringLiteral("Esta usted en modo de Alta o Edición de un registro.") +
                    QStringLiteral("\r\r¿Desea cancelar esta operación?"),
                d.errorTitle);
            if (!cancel) {
                if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                    area->setActiveSubWindow(sub);
                return w;
            }
            // The pending add or edit is cancelled before the reread, so the window is back in
            // browsing mode when open() runs.
            c.run(Command::Cancelar);
        }
        // A reused window reads its table again, so it shows the current rows.
        w->open();  // read again
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            area->setActiveSubWindow(sub);
        return w;
    }
    // The hourglass lasts until return, covering construction, the first read and placement.
    ui::Hourglass busy;
    auto *w = new frmCatalogo(d);
    w->open();
    // With no area the window is shown on its own as a top-level window.
    if (!area) {
        w->show();
        return w;
    }
    placeInArea(w, area);
    return w;
}

}  // namespace

frmCatalogo *prAbrePoblacionEstado(QMdiArea *area) {
    return abreNivel(poblacion(Nivel::Estado), area, true);
}
frmCatalogo *prAbrePoblacionJurisd(QMdiArea *area) {
    return abreNivel(poblacion(Nivel::Jurisdiccion), area, true);
}
frmCatalogo *prAbrePoblacionMpo(QMdiArea *area) {
    return abreNivel(poblacion(Nivel::Municipio), area, false);
}
frmCatalogo *prAbreNacVivosEstado(QMdiArea *area) {
    return abreNivel(nacVivos(Nivel::Estado), area, true);
}
frmCatalogo *prAbreNacVivosJurisd(QMdiArea *area) {
    return abreNivel(nacVivos(Nivel::Jurisdiccion), area, true);
}
frmCatalogo *prAbreNacVivosMpo(QMdiArea *area) {
    return abreNivel(nacVivos(Nivel::Municipio), area, true);
}
frmCatalogo *prAbreSemanasEpid(QMdiArea *area) {
    return abreNivel(semanasEpid(), area, true);
}
frmCatalogo *prAbreCatGpoEdad(QMdiArea *area) {
    return abreNivel(catGpoEdad(), area, true);
}

// The session's current state is the fixed value; printRequest passes it on as Edo only when the
// descriptor reports by state.
bool prImprimePobESEdo() {
    return prImprimeCatalogo(poblacion(Nivel::Estado), {session().sEstadoActual});
}

}  // namespace duvo::catalog_admin
