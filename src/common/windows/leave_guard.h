#pragma once
// The leave guard: when the focus is about to leave a control (Tab, Shift+Tab,
// Enter where Enter moves on, a mouse press on another control or button) the
// control's rule runs first; a refusal keeps the focus where it was and the key
// or click is swallowed. Controls marked exempt (Cancel buttons and the like)
// are reached without running the rule of the control being left, also through
// their parts: a widget inside them or the box they hand their focus to.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace duvo::ui {

class LeaveGuard : public QObject {
    Q_OBJECT
public:
    using Rule = std::function<bool()>;  // true: the control may be left

    static LeaveGuard &instance();

    // Sets (or with an empty rule removes) the rule that runs when w is left.
    static void setRule(QWidget *w, Rule rule);
    // Marks a control whose activation does not run the rule of the control left.
    static void setExempt(QWidget *w, bool exempt = true);
    static bool isExempt(const QWidget *w);

    // Asks whether the focus may move from `from` to `to` (to may be null).
    // Runs from's rule unless `to` is exempt. Re-entry while a rule runs (a
    // modal box opened by the rule) is let through.
    bool mayLeave(QWidget *from, QWidget *to);

    // True while a rule is running.
    bool inRule() const { return depth_ > 0; }

private:
    int depth_ = 0;
};

// The widget that really takes the focus when w is given it.
QWidget *focusTarget(QWidget *w);

}  // namespace duvo::ui
