#pragma once
// Key and focus handling shared by the entry boxes of the validation dialogs.

#include <QPalette>

#include <functional>

class QKeyEvent;
class QString;
class QWidget;

namespace duvo::search {

// A key pressed in an entry box: Return/Enter calls next (the leave guard has
// already let the box go), Esc calls cancel, and a printable character that
// `takes` refuses beeps and is dropped. Keys with Ctrl, Alt or Meta and keys
// without a printable character (Backspace, arrows...) are left to the box.
// Returns true when the key was used up here.
bool handleEntryKey(QKeyEvent *e, const std::function<bool(const QString &)> &takes,
                    const std::function<void()> &next, const std::function<void()> &cancel);

// Shows an entry box as focused (the focus colour, its text selected) or with
// its normal palette.
void paintEntryFocus(QWidget *box, const QPalette &normal, bool focused);

}  // namespace duvo::search
