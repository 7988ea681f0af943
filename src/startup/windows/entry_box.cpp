/*
 * A line edit that filters and upper-cases typed keys, selects its whole text when it gets the
 * focus, and moves the focus on once it is full. keyPressEvent applies the alphabet first and then
 * the upper-casing before it hands the key to QLineEdit. onChanged runs on every text change and
 * sends a Tab to the box once the trimmed text is as long as maxLength().
 */
#include "startup/windows/entry_box.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "common/ui/ui.h"

namespace duvo::startup {

EntryBox::EntryBox(QWidget *parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &EntryBox::onChanged);
}

void EntryBox::keyPressEvent(QKeyEvent *e) {
    const QString text = e->text();
    const bool isEnter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    // With an alphabet set, Enter is swallowed with a beep, so it never reaches a default button.
    // The blank and non-printable keys such as Backspace or the arrows skip the alphabet check.
    if (!alphabet_.isEmpty()) {
        if (isEnter) {
            ui::ui().beep();
            e->accept();
            return;
        }
        if (printable && text != QLatin1String(" ")) {
            const QString up = text.toUpper();
            for (const QChar c : up) {
                if (!alphabet_.contains(c)) {
                    ui::ui().beep();
                    e->accept();
                    return;
                }
            }
        }
    }
    // The original event's text cannot be changed, so a copy carrying upper-cased text goes to
    // QLineEdit, and its acceptance is copied back.
    if (upper_ && printable && text.toUpper() != text) {
        QKeyEvent up(e->type(), e->key(), e->modifiers(), text.toUpper(), e->isAutoRepeat(),
                     static_cast<quint16>(e->count()));
        QLineEdit::keyPressEvent(&up);
        e->setAccepted(up.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void EntryBox::focusInEvent(QFocusEvent *e) {
    QLineEdit::focusInEvent(e);
    selectAll();
}

void EntryBox::onChanged() {
    // Only a focused box moves the focus on, so text set while the focus is elsewhere advances
    // nothing.
    if (!autoTab_ || !hasFocus()) return;
    if (text().trimmed().size() < maxLength()) return;
    // As if the operator had pressed Tab.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &tab);
}

}  // namespace duvo::startup
