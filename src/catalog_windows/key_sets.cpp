/*
 * Lists the characters each key set accepts and filters typed or pasted text through them.
 * admitKey upper-cases a character and keeps it only when its set lists it, with the space allowed
 * in every set but Digits and Date; filterText runs admitKey over a whole text and counts what it
 * drops.
 */
#include "catalog_windows/key_sets.h"

namespace duvo::catalog_windows {

const QString &characters(KeySet set) {
    static const QString digits = QStringLiteral("0123456789");
    static const QString text = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890.");
    static const QString wildcard = text + QLatin1Char('%');
    switch (set) {
    case KeySet::Digits: return digits;
    case KeySet::Text: return text;
    case KeySet::TextWildcard: return wildcard;
    case KeySet::Date: {
        static const QString date = QStringLiteral("0123456789/");
        return date;
    }
    case KeySet::TextHyphen: {
        static const QString hyphen = text + QLatin1Char('-');
        return hyphen;
    }
    }
    // A value the switch does not list falls back to the digit set.
    return digits;
}

bool admitsSpace(KeySet set) {
    return set != KeySet::Digits && set != KeySet::Date;
}
bool admitsWildcard(KeySet set) {
    return set == KeySet::TextWildcard;
}

std::optional<QChar> admitKey(KeySet set, QChar typed) {
    if (typed == QLatin1Char(' ')) {
        if (admitsSpace(set)) return typed;
        return std::nullopt;
    }
    // Lower-case input is accepted in its upper-case form: 'ñ' is kept as 'Ñ', 'a' as 'A'.
    const QChar up = typed.toUpper();
    if (characters(set).contains(up)) return up;
    return std::nullopt;
}

QString filterText(KeySet set, const QString &text, int *refused) {
    QString out;
    out.reserve(text.size());
    int dropped = 0;
    for (const QChar c : text) {
        if (const auto k = admitKey(set, c))
            out += *k;
        else
            ++dropped;
    }
    // refused may be null when the caller does not need the count.
    if (refused) *refused = dropped;
    return out;
}

}  // namespace duvo::catalog_windows
