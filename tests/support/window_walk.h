#pragma once
// Walking a window as its user does: the table of its access keys (which usable
// control each Alt+letter reaches), its default button, whether it is free
// (shown, enabled, active, no modal window or wait cursor over it), typing, and
// the message boxes of a run closed with Enter.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "common/testing/scripted_ui.h"
#include "common/windows/qt_ui.h"
#include "modal_driver.h"

namespace duvo::test {

// "A:&Aceptar C:&Cancelar": every access key that a shown, enabled control of
// window holds (a button, a label with a buddy, a tab, a titled group), by
// letter; a letter held by two controls lists both, in creation order.
inline QString accessKeys(const QWidget *window) {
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
