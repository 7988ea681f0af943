#pragma once
// Walking a window as its user does: the table of its access keys (which usable
// control each Alt+letter reaches), its default button, whether it is free
// (shown, enabled, active, no modal window or wait cursor over it), typing, and
// the message boxes of a run closed with Enter.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "common/testing/scripted_ui.h"
#include "common/windows/qt_ui.h"
#include "modal_driver.h"

namespace duvo::test {

// Every access key that a shown, enabled control of window holds (a button, a
// label with a buddy, a tab, a titled group): the captions holding each
// letter, in creation order.
inline QMap<QChar, QStringList> accessKeyMap(const QWidget *window) {
    QMap<QChar, QStringList> keys;
    auto note = [&keys](const QString &text) {
        const QKeySequence k = QKeySequence::mnemonic(text);
        if (!k.isEmpty()) keys[QChar(int(k[0].key()))] << text;
    };
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled()) continue;
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            note(b->text());
        else if (auto *l = qobject_cast<const QLabel *>(w); l && l->buddy())
            note(l->text());
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            note(g->title());
        else if (auto *t = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabEnabled(i)) note(t->tabText(i));
    }
    return keys;
}

// "A:&Aceptar C:&Cancelar": accessKeyMap as one line, by letter; a letter held
// by two controls lists both.
inline QString accessKeys(const QWidget *window) {
    const QMap<QChar, QStringList> keys = accessKeyMap(window);
    QStringList out;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        out << QString(it.key()) + QLatin1Char(':') + it.value().join(QLatin1Char('|'));
    return out.join(QLatin1Char(' '));
}

// The captions of window's shown buttons that are enabled, in creation order.
inline QStringList enabledButtons(const QWidget *window) {
    QStringList out;
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window) && b->isEnabled() && !b->text().isEmpty()) out << b->text();
    return out;
}

// The controls of window its user can type into or choose in, by object name
// (a control without one by its class), sorted: the shown and enabled text,
// number and date boxes that take keys (a read-only box is left out: it only
// shows its value), drop-down lists, lists and tables. The parts of such
// a control (a drop-down list's editor and popup, a table's headers) are left
// to their owner. Compared as a whole, a box an option should have left
// closed shows as much as one it should have opened.
inline QStringList usableEntries(const QWidget *window) {
    auto entry = [](const QWidget *w) {
        return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
               qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
               qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
    };
    QStringList out;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!entry(w) || !w->isVisibleTo(window) || !w->isEnabled()) continue;
        const auto *line = qobject_cast<const QLineEdit *>(w);
        const auto *text = qobject_cast<const QTextEdit *>(w);
        const auto *plain = qobject_cast<const QPlainTextEdit *>(w);
        const auto *spin = qobject_cast<const QAbstractSpinBox *>(w);
        if ((line && line->isReadOnly()) || (text && text->isReadOnly()) ||
            (plain && plain->isReadOnly()) || (spin && spin->isReadOnly()))
            continue;
        bool part = false;
        for (const QWidget *p = w->parentWidget(); p && p != window && !part; p = p->parentWidget())
            part = entry(p);
        if (!part)
            out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                              : w->objectName());
    }
    out.sort();
    return out;
}

// The texts of a toolbar's (or any widget's) actions that are shown and
// enabled, in order: the buttons its user can press, those in the overflow
// menu of a narrow window included.
inline QStringList enabledActions(const QWidget *bar) {
    QStringList out;
    for (const QAction *a : bar->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator()) out << a->text();
    return out;
}

// The caption of the button Enter presses where nothing else takes it (the
// default button of a dialog); empty when there is none.
inline QString defaultButton(const QWidget *window) {
    for (const QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isDefault() && b->isVisibleTo(window) && b->isEnabled()) return b->text();
    return {};
}

// Activates window's top-level window, as the window manager does when a
// window opens or when a box over it closes (the offscreen platform does
// neither: after a box no window is active, and no key reaches any).
inline bool activate(QWidget *window) {
    QWidget *top = window->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    return QTest::qWaitForWindowActive(top);
}

// Whether window is free for its user: shown and enabled, no modal window or
// popup over the program, no wait cursor, and it can be the active window
// (it is made so, as the window manager would). The reason when not.
inline QString notFree(QWidget *window) {
    QWidget *top = window->window();
    if (!top->isVisible()) return QStringLiteral("hidden");
    if (!window->isEnabled()) return QStringLiteral("disabled");
    if (QWidget *m = QApplication::activeModalWidget(); m && m != top)
        return QStringLiteral("a modal window is open: ") + m->windowTitle();
    if (QApplication::activePopupWidget()) return QStringLiteral("a popup is open");
    if (QApplication::overrideCursor()) return QStringLiteral("a wait cursor is set");
    if (!activate(top)) return QStringLiteral("cannot be the active window");
    return {};
}

// Turns the option b on, or toggles the check box b, by key as its user does:
// Alt+its letter where no other usable control of its window holds the
// letter; otherwise the arrows from the option of its frame that is on (the
// focus put there as Tab puts it), or Space on b where none is.
inline void chooseByKey(QAbstractButton *b) {
    QWidget *top = b->window();
    activate(top);
    const bool option = b->isCheckable() && b->autoExclusive();
    if (option && b->isChecked()) return;
    const QKeySequence k = QKeySequence::mnemonic(b->text());
    if (!k.isEmpty() && accessKeyMap(top).value(QChar(int(k[0].key()))).size() == 1) {
        const bool before = b->isChecked();
        QTest::keyClick(top, static_cast<Qt::Key>(k[0].key()), Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return b->isChecked() != before; }, 3000))
            << "Alt of " << b->text().toStdString();
        return;
    }
    QAbstractButton *on = nullptr;
    if (option)
        for (QAbstractButton *s :
             b->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (s->autoExclusive() && s->isChecked()) on = s;
    if (!on) {
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
        return;
    }
    on->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12 && !b->isChecked(); ++i) {
        QWidget *f = QApplication::focusWidget();
        if (!f) break;
        const QPoint d = b->mapTo(top, b->rect().center()) - f->mapTo(top, f->rect().center());
        QTest::keyClick(f, qAbs(d.y()) > qAbs(d.x()) ? (d.y() > 0 ? Qt::Key_Down : Qt::Key_Up)
                           : d.x() > 0              ? Qt::Key_Right
                                                    : Qt::Key_Left);
    }
    EXPECT_TRUE(b->isChecked()) << "arrows to " << b->text().toStdString();
}

// Chooses the item text of the drop-down list c by key, as its user does:
// the focus put on the list as Tab puts it, then the arrows (each one a
// choice, as the list takes it) until the item is current.
inline void chooseItemByKey(QComboBox *c, const QString &text) {
    activate(c);
    c->setFocus(Qt::TabFocusReason);
    const int target = c->findText(text);
    EXPECT_GE(target, 0) << text.toStdString();
    for (int i = 0; i < c->count() && target >= 0 && c->currentIndex() != target; ++i)
        QTest::keyClick(c, c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(c->currentText(), text);
}

// Presses Tab on window's top-level window until target has the focus (at
// most a lap of 30 controls); whether it got there.
inline bool tabTo(QWidget *target) {
    for (int i = 0; i < 30 && !target->hasFocus(); ++i)
        QTest::keyClick(target->window()->windowHandle(), Qt::Key_Tab);
    return target->hasFocus();
}

// Presses Alt+letter on window's top-level window, as its user does.
inline void pressAccessKey(QWidget *window, char letter) {
    QTest::keyClick(window->window(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')),
                    Qt::AltModifier);
}

// Types text on window's top-level window, one key at a time, as its user
// does: the keys go where its focus is.
inline void typeKeys(QWidget *window, const char *text) {
    for (const char *c = text; *c; ++c) QTest::keyClick(window->window()->windowHandle(), *c);
}

// A test's rescue from boxes that cannot take their keys (a filter of a run
// that drops them, a close it drops too): from `after` on, once a second,
// every modal dialog still shown is hidden, which ends its wait, and the test
// fails instead of hanging until the runner's time-out.
class ModalRescue {
public:
    explicit ModalRescue(std::chrono::milliseconds after = std::chrono::seconds(15)) {
        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(w);
                if (!d || !d->isVisible() || !d->isModal()) continue;
                ADD_FAILURE() << "a modal window was still up: " << d->metaObject()->className() << " "
                              << d->windowTitle().toStdString() << "; hidden";
                d->hide();
            }
        });
        QTimer::singleShot(after, &timer_, [this] { timer_.start(); });
    }

private:
    QTimer timer_;
};

// The Ui of a test whose file names are scripted but whose message boxes are
// the real ones, for Enter to close.
class ScriptedFilesRealBoxes : public ui::ScriptedUi {
public:
    ui::Answer msgBox(const QString &text, ui::Icon icon, ui::Buttons buttons, const QString &title,
                      int defaultButton) override {
        return ui::qtUi().msgBox(text, icon, buttons, title, defaultButton);
    }
};

// The message boxes a test's run shows, each closed with Enter as its user
// does, their texts noted; a box still up when the test is stuck is hidden
// and fails it.
class BoxesByEnter {
public:
    // Enter on each of the next n message boxes.
    void enterOn(int n) {
        if (n <= 0) return;
        driver.next<QMessageBox>([this, n](QMessageBox &box) {
            texts << box.text();
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
            enterOn(n - 1);
        });
    }
    // Whether the n boxes have come and gone (waits for them).
    bool closed(int n) {
        return QTest::qWaitFor([this, n] { return texts.size() >= n && driver.waiting() == 0; }, 5000);
    }

    QStringList texts;
    ModalDriver driver{std::chrono::seconds(20), std::chrono::seconds(10)};
    ModalRescue rescue;
};

}  // namespace duvo::test
