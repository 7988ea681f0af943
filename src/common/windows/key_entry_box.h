#pragma once
// The one key-entry behaviour of the program's entry boxes, put on any QLineEdit
// (a MaskedEdit too) by KeyEntry::install:
//   - typed characters go through the box's CharClass (common/ui/key_entry.h):
//     a refused one beeps and is dropped, an admitted letter is written
//     upper-cased when the class says so;
//   - pasted text (Ctrl+V, Shift+Insert, the context menu's Paste, the middle
//     button's selection), dropped text and input-method text keep only the
//     characters the class admits, with a beep when something was dropped;
//   - Enter and Esc call the window's handlers when it gives them;
//   - optionally the box moves on by itself (as if Tab were pressed, so the
//     leave guard's rule runs) once the operator's own typing or pasting fills
//     it, selects its whole text and shows the focus colour when it gets the
//     focus.
// Text the window writes itself (setText, insert from code) is never filtered:
// the window is trusted with what it puts in; it writes through writeBoxText
// (box_rules.h), and the focus coming back onto such a text selects nothing.
// A key the box drops because it is full beeps once, through the application
// object, when no filter refused it with a beep of its own (box_rules.h).
//
// Key routing, in order:
//   1. lone modifier keys pass to the box;
//   2. Enter/Return: onEnter when given; otherwise a box of a restricted class
//      refuses it with a beep (Enter is no character of its class), any other
//      box lets it pass (the dialog's default button);
//   3. Esc: onEscape when given; otherwise it passes (the dialog's reject);
//   4. paste keys, and Ctrl/Alt/Meta combinations, by `combinations`;
//   5. Tab, Backtab, Backspace, Delete and keys without a character (arrows,
//      Home, End, function keys) pass;
//   6. a typed character goes through the class; several at once (an input
//      method) through filterText.
//
// How the capture window's entry aids should use it: install one KeyEntry per
// txtdatos box with chars = its claseCampo as CharClass{caracteres, espacio,
// true} (a box without a class: CharClass::anyPrintable(false), its keys pass
// as typed), combinations RefuseLetters, onEnter = move on as Tab does,
// onEscape = Cancelar (the controller's cmdMenu_Click(7)), and highlightFocus
// unless its own highlight stays; switch it with setEnabled() as the controller
// enters and leaves add/edit mode (outside those modes its keys pass
// untouched). Its txtdatos_KeyPress, pegaFiltrado and custom context menu then
// go. Two things change for it: dropped and middle-button text is filtered
// instead of refused, and a key whose text is a control character passes to the
// box instead of beeping. F3/F4, F9, the scroll table and the field rules stay
// the window's own: its own event filter, installed before KeyEntry, sees what
// KeyEntry lets through.

#include <QLineEdit>
#include <QObject>
#include <QPalette>
#include <functional>

#include "common/ui/key_entry.h"

class QKeyEvent;

namespace duvo::ui {

struct KeyEntryOptions {
    CharClass chars;  // default: every printable character, upper-cased

    // What Ctrl/Alt/Meta combinations do (Enter and Esc are handled before).
    enum class Combinations {
        // Ctrl or Meta: the box's own shortcuts (select all, copy, undo), except
        // paste, which goes through the class. Alt with a character types it
        // through the class.
        BoxShortcuts,
        // Ctrl or Meta with a letter key is refused with a beep, select all
        // (Ctrl+A) excepted; paste goes through the class; other combinations
        // are routed as without them.
        RefuseLetters,
        // Every combination is refused with a beep (paste keys with Ctrl
        // included); Shift+Insert still pastes through the class.
        RefuseAll,
    };
    Combinations combinations = Combinations::BoxShortcuts;

    // Pasted, dropped and input-method text go through the class. Off: the box
    // pastes as it would by itself (a masked box fits the paste to its mask).
    bool filterPaste = true;
    // Moves on as if Tab were pressed once the operator's typing or pasting
    // makes the trimmed text as long as maxLength().
    bool autoAdvance = false;
    // Selects the whole text when the box gets the focus.
    bool selectAllOnFocus = true;
    // Shows the box with the focus colour, RGB(128,255,128), while it has the
    // focus (its palette at install time otherwise).
    bool highlightFocus = false;

    std::function<void()> onEnter;   // unset: see the key routing above
    std::function<void()> onEscape;  // unset: Esc passes to the box
};

class KeyEntry : public QObject {
    Q_OBJECT
public:
    // Gives the box the behaviour. The KeyEntry is the box's child and filters
    // its events; installing again replaces the previous one.
    static KeyEntry *install(QLineEdit *box, KeyEntryOptions options = {});
    // The box's KeyEntry; nullptr when it has none.
    static KeyEntry *of(const QLineEdit *box);

    const KeyEntryOptions &options() const { return options_; }
    void setCharClass(const CharClass &chars) { options_.chars = chars; }
    void setAutoAdvance(bool on) { options_.autoAdvance = on; }

    // Off: every event passes to the box untouched (a window outside its
    // editing modes).
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    // Writes text at the cursor (over the selection) as a paste does: through
    // the class, with a beep when something was dropped. Nothing in a
    // read-only box.
    void insertFiltered(const QString &text);

    // The focus colour of entry boxes.
    static QColor focusColour();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyEntry(QLineEdit *box, KeyEntryOptions options);
    bool keyPress(QKeyEvent *e);
    bool contextMenu(QEvent *e);
    void highlight(bool on);
    void edited();

    QLineEdit *box_;
    KeyEntryOptions options_;
    QPalette normal_;
    bool enabled_ = true;
};

}  // namespace duvo::ui
