/*
 * Date and hour boxes built on a masked line edit. setBoxText takes text in the window's form,
 * with separators and underscore prompts, and checks it with fits before showing it.
 */
#include "death_capture/masked_box.h"

#include <QRegularExpression>

namespace duvo::capture {

MaskedBox::MaskedBox(Kind kind, QWidget *parent) : QLineEdit(parent), kind_(kind) { reset(); }

QString MaskedBox::emptyText() const {
    return kind_ == Kind::Date ? QStringLiteral("__/__/____") : QStringLiteral("__:__");
}

void MaskedBox::reset() {
    setInputMask(kind_ == Kind::Date ? QStringLiteral("00/00/0000;_") : QStringLiteral("00:00;_"));
    clear();
}

bool MaskedBox::fits(Kind kind, const QString &text) {
    static const QRegularExpression date(QStringLiteral("^[0-9_]{2}/[0-9_]{2}/[0-9_]{4}$"));
    static const QRegularExpression hour(QStringLiteral("^[0-9_]{2}:[0-9_]{2}$"));
    return (kind == Kind::Date ? date : hour).match(text).hasMatch();
}

bool MaskedBox::setBoxText(const QString &text) {
    if (text.isEmpty() || text == emptyText()) {
        clear();
        return true;
    }
    if (!fits(kind_, text)) return false;
    QString digits = text;
    // Underscore prompts become spaces before setText, so unkeyed positions stay blank in the
    // mask.
    digits.replace(QLatin1Char('_'), QLatin1Char(' '));
    setText(digits);
    return true;
}

}  // namespace duvo::capture
