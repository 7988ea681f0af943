/*
 * Holds the key filter and the focus painting shared by entry boxes. handleEntryKey decides for
 * each key press whether it is used up. paintEntryFocus switches the box between the caller's
 * palette and a copy of it with the focus colour as Base.
 */
#include "search_queries/windows/entry_keys.h"

#include "common/ui/ui.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace duvo::search {

namespace {
const QColor kFocusColour(128, 255, 128);
}  // namespace

bool handleEntryKey(QKeyEvent *e, const std::function<bool(const QString &)> &takes,
                    const std::function<void()> &next, const std::function<void()> &cancel) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        next();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    // Shortcut chords go back to the box before the character test, so `takes` never sees them.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;  // Backspace, arrows...
    // An accepted character returns false, so the box itself inserts it.
    if (takes(text)) return false;
    ui::ui().beep();
    return true;
}

void paintEntryFocus(QWidget *box, const QPalette &normal, bool focused) {
    if (!focused) {
        box->setPalette(normal);
        return;
    }
    // The copy keeps all of the normal palette's other roles; only Base changes.
    QPalette p = normal;
    p.setColor(QPalette::Base, kFocusColour);
    box->setPalette(p);
    if (auto *edit = qobject_cast<QLineEdit *>(box)) edit->selectAll();
}

}  // namespace duvo::search
