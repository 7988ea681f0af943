/*
 * Decides what an entry box keeps: admitChar judges one typed character against a CharClass, and
 * filterText applies it to each character of a pasted text, counting the refusals.
 */
#include "common/ui/key_entry.h"

namespace duvo::ui {

CharClass CharClass::digits() {
    return CharClass{kDigits, false, false};
}

CharClass CharClass::anyPrintable(bool upperCase) {
    return CharClass{QString(), true, upperCase};
}

std::optional<QChar> admitChar(const CharClass &c, QChar typed) {
    if (!typed.isPrint()) return std::nullopt;
    // A blank passes when the class admits spaces or restricts nothing, so digits() refuses it.
    if (typed == QLatin1Char(' ')) {
        if (c.space || !c.restricted() || c.characters.contains(typed)) return typed;
        return std::nullopt;
    }
    const QChar upper = typed.toUpper();
    // Membership is checked on the upper-cased form, so a typed 'a' passes a class listing 'A'.
    if (c.restricted() && !c.characters.contains(upper)) return std::nullopt;
    return c.upper ? upper : typed;
}

QString filterText(const CharClass &c, const QString &text, int *refused) {
    QString kept;
    kept.reserve(text.size());
    int n = 0;
    for (const QChar ch : text) {
        if (const auto r = admitChar(c, ch))
            kept += *r;
        else
            ++n;
    }
    if (refused) *refused = n;
    return kept;
}

bool fillsBox(const QString &text, int maxLength) {
    // Surrounding blanks do not count: " 12 " fills a box of 2.
    return maxLength > 0 && text.trimmed().size() >= maxLength;
}

}  // namespace duvo::ui
