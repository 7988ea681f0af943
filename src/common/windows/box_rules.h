#pragma once
// What every entry box of the program does, whatever window holds it and
// whatever filter its window puts on it:
//   - a typed key the box refuses because it is full beeps through ui(), once,
//     as a key outside the box's characters does: the application object
//     (application.h) asks refusedAsFull for every key pressed in a box,
//     delivers such a key as usual (the window's filters may still refuse it
//     with their own beep and message, or use it) and beeps when nothing took
//     it and nothing beeped;
//   - a text the program writes into a box (a code chosen in a picker, a
//     stored value) goes in through writeBoxText: shown from its beginning
//     while the box has not the focus, and when the box gets the focus back
//     (a picker or message box closing, the window activated again) the cursor
//     stands after the text with nothing selected, so that a key typed at once
//     never replaces the written code nor goes in front of it. Entering the
//     box (Tab, a click, the program moving the focus there) keeps what the
//     window does on entering (selecting the whole text).

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QString;

namespace duvo::ui {

// The key would type characters into box, and the box has no room for them:
// nothing selected, and no position left at or after the cursor (a box
// without a mask: its text as long as its maximum length; a masked box: the
// cursor past its last position to key). Keys with Ctrl, Alt or Meta, keys
// without a printable character, read-only and disabled boxes: false.
bool refusedAsFull(const QLineEdit *box, const QKeyEvent *e);

// Writes a text of the program's into box (a masked box through its own
// setText). The box with the focus keeps its cursor after the text; any other
// shows the text from its beginning and, when the focus comes back to it,
// gets the cursor after the text with nothing selected (returnsToWrittenText).
void writeBoxText(QLineEdit *box, const QString &text);

// The focus event brings the focus back to a box whose text the program wrote
// while the box had not the focus: the window must not select its text (see
// writeBoxText).
bool returnsToWrittenText(const QLineEdit *box, const QFocusEvent *e);

// Run by the application object once a focus-in event has been delivered to
// box (every filter and the box's own handling done): a box given back the
// focus onto a written text gets the cursor after it, nothing selected. Any
// focus-in ends the box's written state.
void afterFocusIn(QLineEdit *box, const QFocusEvent *e);

}  // namespace duvo::ui
