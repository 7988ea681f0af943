/*
 * Tests LeaveGuard, which runs a rule set on a widget whenever focus is about to leave it. When
 * the rule refuses, focus stays and the triggering key or click is swallowed; exempt widgets, and
 * parts that hand their focus to them, pass without running any rule. Rules and exemptions are set
 * through static calls, and the guard's state is read through LeaveGuard::instance(). The forms
 * build real shown windows, because focus and key events need an active window.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "common/windows/leave_guard.h"
#include "common/testing/scripted_ui.h"

using duvo::ui::LeaveGuard;

namespace {

// A small form: a guarded box, a second box, an OK button and an exempt Cancel.
// Enter in the guarded box moves on, as the program's windows do.
struct Form {
    // Declared first so the window exists before the child widgets below are created with it as
    // their parent; the window then owns and deletes them.
    QWidget window;
    QLineEdit *guarded = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    QPushButton *ok = new QPushButton(QStringLiteral("Aceptar"), &window);
    QPushButton *cancel = new QPushButton(QStringLiteral("Cancelar"), &window);
    // What the rule returns: false refuses the leave.
    bool allow = false;
    int ruleRuns = 0;
    int okClicks = 0;
    int cancelClicks = 0;

    Form() {
        auto *lay = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(guarded), static_cast<QWidget *>(other),
                           static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel)})
            lay->addWidget(w);
        LeaveGuard::setRule(guarded, [this]() {
            ++ruleRuns;
            return allow;
        });
        LeaveGuard::setExempt(cancel);
        QObject::connect(ok, &QPushButton::clicked, [this]() { ++okClicks; });
        QObject::connect(cancel, &QPushButton::clicked, [this]() { ++cancelClicks; });
        // Enter moves focus with a Tab reason, so this leave goes through the guard like a Tab.
        QObject::connect(guarded, &QLineEdit::returnPressed,
                         [this]() { other->setFocus(Qt::TabFocusReason); });
        window.show();
        window.activateWindow();
        // Keys and focus changes only reach the widgets once the window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        guarded->setFocus();
        EXPECT_TRUE(guarded->hasFocus());
    }
};

// One way of leaving the guarded box: act performs it, and target is where focus should land when
// the rule allows it.
struct Move {
    const char *name;
    std::function<void(Form &)> act;
    std::function<QWidget *(Form &)> target;  // where the focus goes when allowed
};

// The parameter is an index into moves(), which also supplies each instance's name.
class LeaveGuardMoves : public ::testing::TestWithParam<int> {};

// A function-local static, built once on first use, including the call from the name generator at
// instantiation.
const std::vector<Move> &moves() {
    static const std::vector<Move> m = {
        {"Tab", [](Form &f) { QTest::keyClick(f.guarded, Qt::Key_Tab); },
         [](Form &f) -> QWidget * { return f.other; }},
        {"Enter", [](Form &f) { QTest::keyClick(f.guarded, Qt::Key_Return); },
         [](Form &f) -> QWidget * { return f.other; }},
        {"ClickOtherField", [](Form &f) { QTest::mouseClick(f.other, Qt::LeftButton); },
         [](Form &f) -> QWidget * { return f.other; }},
        {"ClickButton", [](Form &f) { QTest::mouseClick(f.ok, Qt::LeftButton); },
         [](Form &f) -> QWidget * { return f.ok; }},
        // The same click as the window system delivers it (through the window).
        {"ClickButtonFromWindowSystem",
         [](Form &f) {
             // The button's centre is mapped into window coordinates and the click is sent to the
             // QWindow, so it travels Qt's normal dispatch instead of going straight to the
             // button.
             const QPoint at = f.ok->mapTo(&f.window, f.ok->rect().center());
             QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, at);
         },
         [](Form &f) -> QWidget * { return f.ok; }},
    };
    return m;
}

// When refused, the rule runs exactly once, focus stays in the guarded box and the OK button
// receives no click.
TEST_P(LeaveGuardMoves, RefusedLeaveKeepsFocusAndSwallowsTheEvent) {
    const Move &m = moves()[GetParam()];
    Form f;
    m.act(f);
    EXPECT_EQ(f.ruleRuns, 1) << m.name;
    EXPECT_TRUE(f.guarded->hasFocus()) << m.name;
    EXPECT_EQ(f.okClicks, 0) << m.name;
}

TEST_P(LeaveGuardMoves, AllowedLeaveMovesOn) {
    const Move &m = moves()[GetParam()];
    Form f;
    f.allow = true;
    m.act(f);
    EXPECT_EQ(f.ruleRuns, 1) << m.name;
    EXPECT_TRUE(m.target(f)->hasFocus()) << m.name;
    // Only a move onto the OK button should produce a click, and exactly one.
    EXPECT_EQ(f.okClicks, m.target(f) == f.ok ? 1 : 0) << m.name;
}

// The range must match the number of entries in moves(), which is five.
INSTANTIATE_TEST_SUITE_P(Moves, LeaveGuardMoves, ::testing::Range(0, 5),
                         [](const auto &info) { return std::string(moves()[info.param].name); });

// Any guarded widget is checked, not only the form's first box.
TEST(LeaveGuard, ShiftTabIsGuardedToo) {
    Form f;
    // Shift+Tab from the second box goes back to the first, which is not exempt.
    f.other->setFocus();
    int runs = 0;
    LeaveGuard::setRule(f.other, [&]() { ++runs; return false; });
    QTest::keyClick(f.other, Qt::Key_Backtab);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.other->hasFocus());
}

// Clicking the exempt Cancel runs no rule, and the click and the focus both go through.
TEST(LeaveGuard, ExemptButtonGoesThroughWithoutRunningTheRule) {
    Form f;
    QTest::mouseClick(f.cancel, Qt::LeftButton);
    EXPECT_EQ(f.ruleRuns, 0);
    EXPECT_EQ(f.cancelClicks, 1);
    EXPECT_TRUE(f.cancel->hasFocus());
}

// Exempt controls made of parts: one that hands its focus to the box beside
// it, a container that hands its focus to a box inside it and holds a button
// too, and an editable combo box, whose line edit hands its focus to the combo
// box.
struct PartsForm {
    QWidget window;
    QLineEdit *guarded = new QLineEdit(&window);
    // Takes focus but hands it to beside through its focus proxy.
    QWidget *front = new QWidget(&window);
    QLineEdit *beside = new QLineEdit(&window);
    QWidget *holder = new QWidget(&window);
    QLineEdit *inner = new QLineEdit(holder);
    QPushButton *part = new QPushButton(QStringLiteral("Limpiar"), holder);
    QComboBox *combo = new QComboBox(&window);
    int ruleRuns = 0;

    PartsForm() {
        auto *lay = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{guarded, front, beside, holder, combo})
            lay->addWidget(w);
        front->setMinimumSize(40, 20);
        front->setFocusPolicy(Qt::StrongFocus);
        front->setFocusProxy(beside);
        auto *inside = new QVBoxLayout(holder);
        // The margins leave room, so the click at (3, 3) below hits the holder itself and not its
        // children.
        inside->setContentsMargins(12, 12, 12, 12);
        inside->addWidget(inner);
        inside->addWidget(part);
        holder->setFocusPolicy(Qt::StrongFocus);
        holder->setFocusProxy(inner);
        combo->setEditable(true);
        LeaveGuard::setRule(guarded, [this]() {
            ++ruleRuns;
            return false;
        });
        // Only these three are made exempt; beside, inner, part and the combo's line edit are
        // reached through them.
        for (QWidget *w : std::initializer_list<QWidget *>{front, holder, combo})
            LeaveGuard::setExempt(w);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        guarded->setFocus();
        EXPECT_TRUE(guarded->hasFocus());
    }
};

// The rule never runs, and focus lands where the proxies send it: a click on the holder lands on
// inner, and a click on the combo's line edit leaves the combo as the focus widget.
TEST(LeaveGuard, PartsOfAnExemptControlAreReachedWithoutRunningTheRule) {
    const struct {
        const char *name;
        std::function<void(PartsForm &)> act;
        std::function<QWidget *(PartsForm &)> lands;
    } cases[] = {
        {"Tab onto the box an exempt control beside it hands its focus to",
         [](PartsForm &f) { QTest::keyClick(f.guarded, Qt::Key_Tab); },
         [](PartsForm &f) -> QWidget * { return f.beside; }},
        {"click on the box inside an exempt container",
         [](PartsForm &f) { QTest::mouseClick(f.inner, Qt::LeftButton); },
         [](PartsForm &f) -> QWidget * { return f.inner; }},
        {"click on a button inside an exempt container",
         [](PartsForm &f) { QTest::mouseClick(f.part, Qt::LeftButton); },
         [](PartsForm &f) -> QWidget * { return f.part; }},
        {"click on the container beside its boxes",
         [](PartsForm &f) { QTest::mouseClick(f.holder, Qt::LeftButton, {}, QPoint(3, 3)); },
         [](PartsForm &f) -> QWidget * { return f.inner; }},
        {"click on an exempt combo box's line edit",
         [](PartsForm &f) { QTest::mouseClick(f.combo->lineEdit(), Qt::LeftButton); },
         [](PartsForm &f) -> QWidget * { return f.combo; }},
    };
    // A fresh form for each case, since every case moves the focus.
    for (const auto &c : cases) {
        PartsForm f;
        c.act(f);
        EXPECT_EQ(f.ruleRuns, 0) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), c.lands(f)) << c.name;
    }
}

// The refused press is swallowed; after that a full click with the rule allowing must still
// deliver, so a press with no release leaves nothing stuck.
TEST(LeaveGuard, LaterClickWorksWhenTheSwallowedReleaseNeverCame) {
    Form f;
    // A refused press whose release a modal box took: only the press arrives.
    QTest::mousePress(f.ok, Qt::LeftButton);
    EXPECT_TRUE(f.guarded->hasFocus());
    f.allow = true;
    QTest::mouseClick(f.ok, Qt::LeftButton);
    EXPECT_EQ(f.okClicks, 1);
    EXPECT_TRUE(f.ok->hasFocus());
}

TEST(LeaveGuard, ClickInsideTheSameFieldOrOnNothingRunsNoRule) {
    Form f;
    QTest::mouseClick(f.guarded, Qt::LeftButton);
    // The point (1, 1) lies in the window's margin, outside every child widget.
    QTest::mouseClick(&f.window, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::keyClick(f.guarded, Qt::Key_A);
    EXPECT_EQ(f.ruleRuns, 0);
    EXPECT_TRUE(f.guarded->hasFocus());
    EXPECT_EQ(f.guarded->text(), QStringLiteral("a"));
}

// onShow runs while the rule's message is up, standing in for input made under a modal box.
TEST(LeaveGuard, ModalBoxInsideARuleDoesNotReenterTheGuard) {
    Form f;
    duvo::ui::ScriptedUi sui;
    // While the rule's box is "up", the user clicks and tabs around: the guard must
    // not run the rule again.
    sui.onShow = [&](const duvo::ui::UiCall &) {
        QTest::mouseClick(f.ok, Qt::LeftButton);
        QTest::keyClick(f.guarded, Qt::Key_Tab);
    };
    LeaveGuard::setRule(f.guarded, [&]() {
        ++f.ruleRuns;
        duvo::ui::ui().message(QStringLiteral("Valor inválido"));
        return false;
    });
    // This click starts the one rule run; the click and Tab made from inside it must not start
    // another.
    QTest::mouseClick(f.other, Qt::LeftButton);
    EXPECT_EQ(f.ruleRuns, 1);
    EXPECT_EQ(sui.messages().size(), 1);
    // Afterwards the guard reports it is no longer inside a rule.
    EXPECT_FALSE(LeaveGuard::instance().inRule());
}

}  // namespace
