/*
 * Plugs the modal picker into the catalogue look-ups. installPickerWindows makes the Qt picker the
 * default opener and registers windowLoaded, which answers whether a window with a given object or
 * class name is open.
 */
#include "catalog_lookup/windows/picker_dialog.h"

#include "catalog_lookup/loaded_windows.h"
#include "catalog_lookup/openers.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

namespace duvo::catalog {

namespace {
bool windowLoaded(const QString &sNombre) {
    const auto widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        // A widget counts as a window when it is top-level or sits directly in an MDI sub-window
        // frame; the frame itself is skipped, so its class name never matches.
        const bool window = w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!window || qobject_cast<QMdiSubWindow *>(w)) continue;
        // Class names may carry a namespace: compare the last part.
        const QString cls = QString::fromLatin1(w->metaObject()->className())
                                .section(QStringLiteral("::"), -1);
        if (w->objectName() == sNombre || cls == sNombre) return true;
    }
    return false;
}
}  // namespace

void installPickerWindows() {
    pickerOpenerSlot().setDefault(&qtPickerOpener());
    setLoadedWindowProbe(windowLoaded);
}

}  // namespace duvo::catalog
