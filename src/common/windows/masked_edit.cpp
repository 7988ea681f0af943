#include "common/windows/masked_edit.h"

namespace duvo::ui {

namespace {
const QChar kPrompt = QLatin1Char('_');

// "##/##/####" -> Qt's "99/99/9999;_". Separators that Qt would read as mask
// characters are escaped.
QString toQtMask(const QString &mask) {
    static const QString special = QStringLiteral("AaNnXx9D0dh#HBb><!\\[]{};");
    QString out;
    for (QChar c : mask) {
        if (c == QLatin1Char('#'))
            out += QLatin1Char('9');
        else if (special.contains(c))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out + QLatin1Char(';') + kPrompt;
}
}  // namespace

MaskedEdit::MaskedEdit(Kind kind, QWidget *parent) : QLineEdit(parent) {
    switch (kind) {
    case Kind::Date: setMask(QString::fromLatin1(kDateMask)); break;
    case Kind::Hour: setMask(QString::fromLatin1(kHourMask)); break;
    case Kind::Free: break;
    }
}

void MaskedEdit::setMask(const QString &mask) {
    mask_ = mask;
    setInputMask(mask.isEmpty() ? QString() : toQtMask(mask));
    if (!mask.isEmpty()) setMaxLength(static_cast<int>(mask.size()));
}

QString MaskedEdit::text() const {
    // displayText() keeps the prompt characters; QLineEdit::text() strips them.
    return mask_.isEmpty() ? QLineEdit::text() : displayText();
}

void MaskedEdit::setText(const QString &text) {
    if (mask_.isEmpty()) {
        QLineEdit::setText(text);
        return;
    }
    // Put the keyed characters in their positions; a prompt is an empty position.
    QString t = text;
    t.replace(kPrompt, QLatin1Char(' '));
    QLineEdit::setText(t);
}

void MaskedEdit::clear() { QLineEdit::clear(); }

bool MaskedEdit::isUntouched() const {
    if (mask_.isEmpty()) return QLineEdit::text().isEmpty();
    QString empty = mask_;
    empty.replace(QLatin1Char('#'), kPrompt);
    return text() == empty;
}

}  // namespace duvo::ui
