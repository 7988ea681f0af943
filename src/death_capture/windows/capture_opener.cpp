#include "death_capture/windows/capture_opener.h"

#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "common/ui/ui.h"
#include "death_capture/windows/capture_window.h"
#include "reports_engine/print_certificate.h"

namespace duvo::capture {

namespace {
QPointer<frmCapCerDef> &instance() {
    static QPointer<frmCapCerDef> w;
    return w;
}
}  // namespace

std::function<bool()> &alAbrirCapturaCertDef() {
    static std::function<bool()> f;
    return f;
}

frmCapCerDef *capturaCertDef() {
    return instance().data();
}

bool cierraCapturaCertDef() {
    frmCapCerDef *w = instance().data();
    if (!w) return true;
    // The window's close handler asks first in add or edit mode and closes the set.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) return sub->close();
    return w->close();
}

bool prAbreRsCertDef(frmCapCerDef &frm, const QString &sSQL, const QVariantList &binds,
                     QSqlError *err) {
    return frm.controller().prAbreRsCertDef(sSQL, binds, err);
}

void prAbreCapturaCertDef(QMdiArea *area) {
    // A certificate being keyed is never dropped without the Cancelar question:
    // No leaves the window as it is, in its mode.
    if (frmCapCerDef *open = instance().data(); open && open->controller().editando()) {
        auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget());
        if (sub && area) area->setActiveSubWindow(sub);
        if (!open->controller().Cancelar()) return;
    }
    if (auto &before = alAbrirCapturaCertDef(); before && !before()) return;
    std::optional<ui::Hourglass> busy(std::in_place);
    ui::ui().setStatus(QStringLiteral("Un momento por favor....."));

    // Imprimir prints the certificate on display by its stored key.
    if (!CaptureController::imprimeCertificado()) {
        CaptureController::imprimeCertificado() = [](CaptureController &c) {
            imprimeCertificado(c.llaveMostrada(),
                               CajasCertificado{c.txt(0), c.txt(1), c.txt(2), c.txt(3)});
        };
    }

    frmCapCerDef *frm = instance().data();
    QMdiSubWindow *sub = nullptr;
    const bool nueva = !frm;
    if (!frm) {
        frm = new frmCapCerDef;
        frm->setAttribute(Qt::WA_DeleteOnClose);
        instance() = frm;
        if (area) {
            sub = area->addSubWindow(frm);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        frm->show();
    } else {
        sub = qobject_cast<QMdiSubWindow *>(frm->parentWidget());
    }

    // The reading keeps its own hourglass; its boxes come with the arrow.
    busy.reset();
    if (!frm->controller().startBrowsing()) return;
    if (sub) sub->move(0, 0);
    // A new window takes the work area's full height (the form scrolls inside it),
    // not the few fields of its size hint.
    if (sub && nueva && area)
        sub->resize(sub->width(), std::max(sub->height(), area->viewport()->height()));
    if (sub) {
        sub->show();
        if (area) area->setActiveSubWindow(sub);
    } else {
        frm->show();
        frm->raise();
    }
}

}  // namespace duvo::capture
