#pragma once
// What the catalogue windows' boxes let in. Each box has one set of characters;
// a typed character is upper-cased and kept only when it is in the set, and a
// pasted text keeps only such characters. The window beeps for what is dropped.

#include <QChar>
#include <QString>
#include <optional>

namespace duvo::catalog_admin {

enum class KeySet {
    Digits,        // "0123456789"
    Text,          // letters with Ñ, digits, "." and the blank
    TextWildcard,  // the same and "%", which a description filter takes as a wildcard
    Date,          // "0123456789/": a date dd/mm/yyyy
    TextHyphen,    // Text and "-" (the age groups' descriptions)
    None,          // nothing: every key beeps
    Code,          // letters with Ñ, digits and the blank (a code)
    Any,           // every key, kept as typed (not upper-cased)
    TextComma,     // letters with Ñ, digits, "-", ",", "." and the blank
    CodeComma,     // letters with Ñ, digits, "-", "," and the blank
    TextDotComma,  // letters with Ñ, digits, ".", "," and the blank
    SiNo,          // "SN"
    Sexo,          // "AMF"
    UnidadEdad,    // "AMDH": years, months, days, hours
};

// The characters of a set, without the blank.
const QString &characters(KeySet set);
bool admitsSpace(KeySet set);
bool admitsWildcard(KeySet set);

// What a typed character becomes: upper-cased when admitted, nothing when the
// box refuses it (control characters included: editing keys are the box's own).
std::optional<QChar> admitKey(KeySet set, QChar typed);

// A pasted or dropped text through the set: admitted characters upper-cased,
// the others dropped and counted in refused.
QString filterText(KeySet set, const QString &text, int *refused = nullptr);

}  // namespace duvo::catalog_admin
