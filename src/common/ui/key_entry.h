#pragma once
// What an entry box lets in, without a widget: a character class, what one typed
// character becomes, and what is left of a pasted or dropped text. Every entry
// box of the program keys through these rules; the box behaviour around them
// (beep, paste, auto-advance, select-all, Enter and Esc) is ui::KeyEntry
// (common/windows/key_entry_box.h).
//
// The capture window's entry aids (death_capture/entry_aids.h) are one class per
// box: `ClaseCaracteres{caracteres, espacio}` is `CharClass{caracteres, espacio,
// true}`, `filtraCaracter` is admitChar and `filtraTexto` is filterText (a box
// without a class is CharClass::anyPrintable(false)). How its window should take
// the box behaviour is described in key_entry_box.h.

#include <QChar>
#include <QString>
#include <optional>

namespace duvo::ui {

// The characters an entry box admits from the keyboard or a paste.
struct CharClass {
    // Admitted characters, compared after upper-casing. Empty: every printable
    // character.
    QString characters;
    // The blank is admitted (as typed).
    bool space = false;
    // Admitted letters are written upper-cased; otherwise they stay as typed.
    bool upper = true;

    // Some printable character is refused.
    bool restricted() const { return !characters.isEmpty(); }

    // Digits only.
    static CharClass digits();
    // Every printable character, upper-cased or as typed.
    static CharClass anyPrintable(bool upperCase = true);
};

inline const QString kDigits = QStringLiteral("0123456789");

// What a typed character becomes in a box of that class: the character to write
// (upper-cased when the class says so), or nothing when it is refused. Control
// characters (line breaks, tabs, Backspace) are never admitted here: editing
// keys are the box's business, not the class's.
std::optional<QChar> admitChar(const CharClass &c, QChar typed);

// A pasted or dropped text through the class: each character as admitChar
// writes it, refused ones (control characters among them) dropped and counted in
// refused.
QString filterText(const CharClass &c, const QString &text, int *refused = nullptr);

// The text is as long as the box takes: its trimmed length reaches maxLength
// (a box without a limit, maxLength <= 0, is never full).
bool fillsBox(const QString &text, int maxLength);

}  // namespace duvo::ui
