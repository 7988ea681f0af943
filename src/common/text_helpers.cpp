/*
 * Removes the first occurrence of one character from a text or, for a dash, cuts the text at it.
 */
#include "common/text_helpers.h"

namespace duvo {

QString fnQuitaCaracter(const QString &text, const QString &character) {
    if (character.isEmpty()) return text;
    const qsizetype p = text.indexOf(character);
    if (p < 0) return text;
    // A match at the very start drops just that first character, even when the character is a
    // dash.
    if (p == 0) return text.mid(1);
    if (character == QLatin1String("-")) return text.left(p);
    return text.left(p) + text.mid(p + 1);
}

}  // namespace duvo
