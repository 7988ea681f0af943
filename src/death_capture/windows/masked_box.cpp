/*
 * Maps the capture window's date or hour kind onto the shared masked edit's kind and guards shown
 * text: an empty or untouched text clears the box, and any other text is shown only when
 * cabeEnMascara accepts it.
 */
#include "death_capture/windows/masked_box.h"

#include "death_capture/certificate_display.h"

#include <QRegularExpression>

namespace duvo::capture {

MaskedBox::MaskedBox(Kind kind, QWidget *parent)
    : ui::MaskedEdit(kind == Kind::Date ? ui::MaskedEdit::Kind::Date : ui::MaskedEdit::Kind::Hour,
                     parent),
      kind_(kind) {}

QString MaskedBox::emptyText() const {
    return QString::fromLatin1(kind_ == Kind::Date ? kEmptyDate : kEmptyHour);
}

bool MaskedBox::fits(Kind kind, const QString &text) {
    // The mask check takes a flag that is true for an hour box and false for a date box.
    return cabeEnMascara(kind == Kind::Hour, text);
}

bool MaskedBox::setBoxText(const QString &text) {
    if (text.isEmpty() || text == emptyText()) {
        clear();
        return true;
    }
    // A refused text returns before setText, so the box keeps its previous contents.
    if (!fits(kind_, text)) return false;
    setText(text);
    return true;
}

}  // namespace duvo::capture
