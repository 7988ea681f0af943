#include "fetal_capture/windows/fetal_opener.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>

#include "common/ui/ui.h"
#include "fetal_capture/windows/busca_fetal_window.h"
#include "fetal_capture/windows/fetal_window.h"

namespace duvo::fetal_capture {

namespace {
QPointer<frmCapCerDefFetal> &instancia() {
    static QPointer<frmCapCerDefFetal> w;
    return w;
}
}  // namespace

frmCapCerDefFetal *capturaFetal() {
    return instancia().data();
}

void prAbreCapturaFetal(QMdiArea *area) {
    if (frmCapCerDefFetal *abierta = instancia().data()) {
        // Shown again: the window comes to the front as it was.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(abierta->parentWidget()); sub && area) {
            sub->show();
            area->setActiveSubWindow(sub);
        } else {
            abierta->show();
            abierta->raise();
        }
        return;
    }
    // Buscar opens the search window (a test may have put its own in place).
    if (!buscaFetalOpenerSlot().hasDefault()) installBuscaFetalWindow();
    auto *frm = new frmCapCerDefFetal;
    frm->setAttribute(Qt::WA_DeleteOnClose);
    if (!frm->controller().Carga()) {  // told why
        delete frm;
        return;
    }
    instancia() = frm;
    if (!area) {
        frm->show();
        frm->controller().Activa();
        return;
    }
    // A fixed frame without minimise or maximise buttons, with its close box.
    QMdiSubWindow *sub =
        area->addSubWindow(frm, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    frm->enlazaArea(area, sub);
    sub->move(0, 0);
    // As tall as the work area: the certificate scrolls inside the window.
    const QSize hint = sub->sizeHint();
    sub->resize(std::min(hint.width(), std::max(area->viewport()->width(), 1)),
                std::max(area->viewport()->height(), 200));
    sub->show();
    area->setActiveSubWindow(sub);
}

}  // namespace duvo::fetal_capture
