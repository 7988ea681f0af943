// What every entry box does whatever window holds it (real Qt, offscreen): a
// key the box refuses because it is full beeps once and changes nothing; a
// text the program writes while a modal window is up leaves, once the window
// is active again, the cursor after the text with nothing selected.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "common/testing/scripted_ui.h"
#include "common/windows/box_rules.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/masked_edit.h"
#include "modal_driver.h"
#include "window_walk.h"

namespace duvo::ui {
namespace {

// A shown, active window holding the box under test and a second box.
struct BoxWindow {
    // The layout reparents both boxes into window, which deletes them when it goes. The window is
    // shown and must become active before box takes the focus, so that key clicks reach it.
    explicit BoxWindow(QLineEdit *b) : box(b) {
        auto *lay = new QVBoxLayout(&window);
        lay->addWidget(box);
        lay->addWidget(other);
        window.show();
        EXPECT_TRUE(test::activate(&window));
        box->setFocus();
    }
    QWidget window;
    QLineEdit *box;
    QLineEdit *other = new QLineEdit;
};

// setMaxLength comes before setText, so a starting text longer than the limit would be cut to it.
QLineEdit *plain(int maxLength, const char *text) {
    auto *b = new QLineEdit;
    b->setMaxLength(maxLength);
    b->setText(QString::fromLatin1(text));
    return b;
}

// A box that accepts digits only, through KeyEntry with the digits character class.
QLineEdit *digitsBox(int maxLength, const char *text) {
    QLineEdit *b = plain(maxLength, text);
    KeyEntryOptions o;
    o.chars = CharClass::digits();
    KeyEntry::install(b, o);
    return b;
}

QLineEdit *masked(MaskedEdit::Kind kind, const char *text) {
    auto *b = new MaskedEdit(kind);
    b->setText(QString::fromLatin1(text));
    return b;
}

// Qt's own input mask, with '_' as its blank, is checked next to MaskedEdit so both follow the
// same rule at their end.
QLineEdit *qtMask(const char *text) {
    auto *b = new QLineEdit;
    b->setInputMask(QStringLiteral("99/99/9999;_"));
    b->setText(QString::fromLatin1(text));
    return b;
}

TEST(BoxRules, AFullBoxRefusesATypedKeyWithOneBeep) {
    const struct {
        const char *what;
        std::function<QLineEdit *()> make;
        int cursor;  // -1: at the end; -2: the whole text selected
        char key;
        const char *after;  // the box's text after the key
        int beeps;
    } rows[] = {
        {"plain box at its length, a digit", [] { return plain(4, "1234"); }, -1, '5', "1234", 1},
        {"plain box at its length, a letter", [] { return plain(4, "1234"); }, -1, 'a', "1234", 1},
        {"cursor inside a full plain box", [] { return plain(4, "1234"); }, 0, '5', "1234", 1},
        {"digits box full, a digit", [] { return digitsBox(1, "1"); }, -1, '3', "1", 1},
        {"digits box full, a letter: one beep", [] { return digitsBox(1, "1"); }, -1, 'a', "1", 1},
        {"date box keyed to its end",
         [] { return masked(MaskedEdit::Kind::Date, "01/02/2012"); }, -1, '3', "01/02/2012", 1},
        {"hour box keyed to its end", [] { return masked(MaskedEdit::Kind::Hour, "10:30"); }, -1,
         '3', "10:30", 1},
        {"Qt input mask at its end", [] { return qtMask("01/02/2012"); }, -1, '3', "01/02/2012", 1},
        {"the blank in a full box", [] { return plain(2, "AB"); }, -1, ' ', "AB", 1},
        // Boxes that take the key.
        {"plain box with room", [] { return plain(4, "12"); }, -1, '3', "123", 0},
        {"full box, its text selected", [] { return plain(4, "1234"); }, -2, '5', "5", 0},
        {"date box keyed over from its start",
         [] { return masked(MaskedEdit::Kind::Date, "01/02/2012"); }, 0, '3', "31/02/2012", 0},
        {"date box with its last digit left", [] { return masked(MaskedEdit::Kind::Date, "01/02/201"); },
         9, '3', "01/02/2013", 0},
        {"box without a limit", [] { return new QLineEdit(QStringLiteral("1234")); }, -1, '5',
         "12345", 0},
    };
    // Each row gets a fresh ScriptedUi, so sui.beeps counts only that row's key.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ScriptedUi sui;
        BoxWindow w(r.make());
        ASSERT_TRUE(w.box->hasFocus());
        // The end is taken from displayText, so in a masked box it lies after the last shown
        // character. For example, "01/02/2012" puts the cursor at 10.
        if (r.cursor == -2)
            w.box->selectAll();
        else
            w.box->setCursorPosition(r.cursor == -1 ? int(w.box->displayText().size()) : r.cursor);
        const QString before = w.box->displayText();
        QTest::keyClick(w.box, r.key);
        // A MaskedEdit's value is read through its own text(); any other box uses QLineEdit::text.
        const auto *m = qobject_cast<MaskedEdit *>(w.box);
        EXPECT_EQ((m ? m->text() : w.box->text()).toStdString(), r.after);
        EXPECT_EQ(sui.beeps, r.beeps);
        EXPECT_TRUE(w.box->hasFocus());
        // A refused key must leave the shown text unchanged too, not only the value.
        if (r.beeps) {
            EXPECT_EQ(w.box->displayText(), before);
        }
    }
}

// Copy, cursor moves and deletion in a full box are not refused keys, and neither is a key in a
// read-only box, so none of them beeps.
TEST(BoxRules, ReadOnlyBoxesAndCombinationsDoNotBeepForLength) {
    ScriptedUi sui;
    BoxWindow w(plain(2, "12"));
    w.box->setCursorPosition(2);
    QTest::keyClick(w.box, Qt::Key_C, Qt::ControlModifier);  // copy
    QTest::keyClick(w.box, Qt::Key_Left);
    // With the cursor at 2, Left moves it to 1, and Backspace removes the '1', leaving "2".
    QTest::keyClick(w.box, Qt::Key_Backspace);
    EXPECT_EQ(w.box->text(), "2");
    EXPECT_EQ(sui.beeps, 0);
    w.box->setText(QStringLiteral("12"));
    w.box->setReadOnly(true);
    QTest::keyClick(w.box, '5');
    EXPECT_EQ(sui.beeps, 0);
}

// A modal dialog closed by Enter, as a picker is; the code is written when it
// has closed, before the window it came from is active again.
void pickInDialog(QWidget *parent, QLineEdit *box, const QString &code) {
    // The queued handler runs once the dialog is up. It sends Return to the dialog's window, and
    // the default button turns that into accept.
    test::ModalDriver driver;
    driver.next<QDialog>([](QDialog &d) {
        ASSERT_TRUE(test::activate(&d));
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);
    });
    QDialog d(parent);
    auto *ok = new QPushButton(QStringLiteral("Aceptar"), &d);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    d.setModal(true);
    EXPECT_EQ(d.exec(), QDialog::Accepted);
    // The code is written after exec returns but before the parent window is active again; this is
    // the order the test is about.
    writeBoxText(box, code);
}

TEST(BoxRules, AWrittenCodeKeepsTheCursorAfterItWhenTheFocusComesBack) {
    const struct {
        const char *what;
        std::function<QLineEdit *()> make;
        const char *code;
    } rows[] = {
        {"plain box", [] { return plain(4, ""); }, "0001"},
        {"box that selects its text on focus", [] { return digitsBox(4, "12"); }, "0001"},
        {"box that keeps its selection",
         [] {
             // The options are read back, selectAllOnFocus is switched off, and they are installed
             // again. Each row's code is as long as the box's limit, so the box ends up full.
             QLineEdit *b = digitsBox(11, "99");
             KeyEntryOptions o = KeyEntry::of(b)->options();
             o.selectAllOnFocus = false;
             KeyEntry::install(b, o);
             return b;
         },
         "ASSSA000011"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ScriptedUi sui;
        BoxWindow w(r.make());
        // Everything is selected before the pick, so the checks below show that writing the code
        // cleared the selection.
        w.box->selectAll();
        pickInDialog(&w.window, w.box, QString::fromLatin1(r.code));
        ASSERT_TRUE(test::activate(&w.window));
        ASSERT_TRUE(w.box->hasFocus());
        EXPECT_EQ(w.box->text().toStdString(), r.code);
        // The cursor sits after the written code: 4 for "0001" and 11 for "ASSSA000011".
        EXPECT_EQ(w.box->cursorPosition(), int(qstrlen(r.code)));
        EXPECT_FALSE(w.box->hasSelectedText());
        // The box is full, so both '7' and 'a' are refused. That gives one beep each, 2 in all,
        // and the text is unchanged.
        test::typeKeys(&w.window, "7a");
        EXPECT_EQ(w.box->text().toStdString(), r.code);
        EXPECT_EQ(sui.beeps, 2);

        // Entering the box later is entering: a box that selects its text on
        // focus does so again.
        w.other->setFocus();
        // Backtab from the second box returns the focus to the box under test, which counts as
        // entering it again.
        QTest::keyClick(w.other, Qt::Key_Backtab);
        EXPECT_TRUE(w.box->hasFocus());
        // The plain box has no KeyEntry, so it skips the selection check.
        if (auto *k = KeyEntry::of(w.box); k && k->options().selectAllOnFocus) {
            EXPECT_EQ(w.box->selectedText().toStdString(), r.code);
        }
    }
}

// In a box without the focus, the written text gets cursor 0, so a long text shows from its start.
// The focused box gets its cursor after the text, at 3 for "ABC".
TEST(BoxRules, AWrittenTextIsShownFromItsBeginningInABoxWithoutTheFocus) {
    ScriptedUi sui;
    BoxWindow w(plain(60, ""));
    writeBoxText(w.other, QStringLiteral("HOSPITAL GENERAL DE ZONA CON MEDICINA FAMILIAR"));
    EXPECT_EQ(w.other->cursorPosition(), 0);
    writeBoxText(w.box, QStringLiteral("ABC"));
    EXPECT_EQ(w.box->cursorPosition(), 3);
    // Writing only the mask's blanks leaves a date box untouched.
    MaskedEdit date;
    writeBoxText(&date, QStringLiteral("__/__/____"));
    EXPECT_TRUE(date.isUntouched());
}

}  // namespace
}  // namespace duvo::ui
