/*
 * Maps each KeySet to the characters a catalogue box accepts, and filters single keys and pasted
 * text through that set. characters() hands out function-local static strings, so the references
 * it returns stay valid for the life of the program. admitKey() is the one place where a key is
 * accepted or refused. filterText() applies admitKey() to each character in turn, so typing and
 * pasting always give the same result.
 */
#include "catalog_admin/key_sets.h"

namespace duvo::catalog_admin {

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
    case KeySet::None:
    // Any has no list of its own: admitKey lets every printable key through before it looks at the
    // set.
    case KeySet::Any: {
        static const QString none;
        return none;
    }
    case KeySet::Code: {
        static const QString code = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890");
        return code;
    }
    case KeySet::TextComma: {
        static const QString comma = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890-,.");
        return comma;
    }
    case KeySet::CodeComma: {
        static const QString comma = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890-,");
        return comma;
    }
    case KeySet::TextDotComma: {
        static const QString comma = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890.,");
        return comma;
    }
    case KeySet::SiNo: {
        static const QString sn = QStringLiteral("SN");
        return sn;
    }
    case KeySet::Sexo: {
        static const QString amf = QStringLiteral("AMF");
        return amf;
    }
    case KeySet::UnidadEdad: {
        static const QString amdh = QStringLiteral("AMDH");
        return amdh;
    }
    }
    // Reached only for a value outside the enumerators; such a value gets the digits.
    return digits;
}

bool admitsSpace(KeySet set) {
    switch (set) {
    case KeySet::Digits:
    case KeySet::Date:
    case KeySet::None:
    case KeySet::SiNo:
    case KeySet::Sexo:
    case KeySet::UnidadEdad: return false;
    default: return true;
    }
}
bool admitsWildcard(KeySet set) {
    // A box that takes every key takes "%" as the pattern character it is.
    return set == KeySet::TextWildcard || set == KeySet::Any;
}

std::optional<QChar> admitKey(KeySet set, QChar typed) {
    // Any is decided before the blank and case rules, so its keys keep the case they were typed
    // in.
    if (set == KeySet::Any) {
        if (typed.isPrint()) return typed;
        return std::nullopt;
    }
    // The blank is tested on its own because characters() never lists it: a space is refused in
    // Date and kept in Text.
    if (typed == QLatin1Char(' ')) {
        if (admitsSpace(set)) return typed;
        return std::nullopt;
    }
    // Lower case is admitted by upper-casing first: typing "ñ" in Code gives "Ñ".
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
    // refused may be null. When it is given, it receives the count: "a-1" through Digits gives "1"
    // and 2.
    if (refused) *refused = dropped;
    return out;
}

}  // namespace duvo::catalog_admin
