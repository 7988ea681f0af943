#include "common/windows/box_rules.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/windows/masked_edit.h"

namespace duvo::ui {

namespace {

// The property that marks a box whose text the program wrote while it had not
// the focus.
const char *const kWrittenAway = "duvoTextWrittenAway";

// The positions of a Qt input mask ("99/99/9999;_") that take a keyed
// character; separators, escaped characters and case switches take none.
QList<bool> keyedPositions(const QString &inputMask) {
    static const QString keyed = QStringLiteral("AaNnXx90Dd#HhBb");
    QList<bool> out;
    bool escaped = false;
    for (const QChar c : inputMask) {
        if (escaped) {
            out << false;
            escaped = false;
            continue;
        }
        if (c == QLatin1Char(';')) break;  // what follows is the blank character
        if (c == QLatin1Char('\\')) {
            escaped = true;
            continue;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!')) continue;
        out << keyed.contains(c);
    }
    return out;
}

bool noRoomAtCursor(const QLineEdit *box) {
    if (box->hasSelectedText()) return false;
    if (box->inputMask().isEmpty()) return box->text().size() >= box->maxLength();
    const QList<bool> keyed = keyedPositions(box->inputMask());
    for (qsizetype p = box->cursorPosition(); p < keyed.size(); ++p)
        if (keyed.at(p)) return false;
    return true;
}

bool givenBack(const QFocusEvent *e) {
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

}  // namespace

bool refusedAsFull(const QLineEdit *box, const QKeyEvent *e) {
    if (!box || !box->isEnabled() || box->isReadOnly()) return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = e->text();
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (!c.isPrint()) return false;
    return noRoomAtCursor(box);
}

void writeBoxText(QLineEdit *box, const QString &text) {
    if (!box) return;
    if (auto *masked = qobject_cast<MaskedEdit *>(box))
        masked->setText(text);
    else
        box->setText(text);
    // setText leaves the cursor after the text, nothing selected: right for
    // the box the operator is keying in.
    const bool away = !box->hasFocus();
    box->setProperty(kWrittenAway, away);
    if (away) box->setCursorPosition(0);
}

bool returnsToWrittenText(const QLineEdit *box, const QFocusEvent *e) {
    return box && givenBack(e) && box->property(kWrittenAway).toBool();
}

void afterFocusIn(QLineEdit *box, const QFocusEvent *e) {
    if (!box) return;
    if (returnsToWrittenText(box, e)) {
        box->deselect();
        box->end(false);
    }
    if (box->property(kWrittenAway).isValid()) box->setProperty(kWrittenAway, QVariant());
}

}  // namespace duvo::ui
