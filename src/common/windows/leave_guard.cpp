#include "common/windows/leave_guard.h"

#include <QHash>
#include <QWidget>

namespace duvo::ui {

namespace {
const char *kExempt = "duvoLeaveExempt";
QHash<const QWidget *, LeaveGuard::Rule> &rules() {
    static QHash<const QWidget *, LeaveGuard::Rule> r;
    return r;
}

// True when w, or a widget it sits in up to its window, is exempt.
bool exemptWithin(const QWidget *w) {
    for (; w; w = w->parentWidget()) {
        if (LeaveGuard::isExempt(w)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

// Whether the focus reaching `target` (asked for `to`) reaches an exempt
// control: the control itself or one of its parts, that is a widget inside it
// (an editable combo box's line edit) or the box it hands its focus to, inside
// it or elsewhere in the window. Tab goes to such a box directly.
bool reachesExempt(QWidget *to, QWidget *target) {
    if (exemptWithin(to) || exemptWithin(target)) return true;
    const auto widgets = target->window()->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (w != target && LeaveGuard::isExempt(w) && focusTarget(w) == target) return true;
    return false;
}

// The guarded control that owns the focus widget: the widget itself, or an
// ancestor that hands its focus to it (an editable combo box and its line edit).
QWidget *guardedOwner(QWidget *focus) {
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (w != focus && focusTarget(w) != focus) break;
        if (rules().contains(w)) return w;
        if (w->isWindow()) break;
    }
    return nullptr;
}
}  // namespace

QWidget *focusTarget(QWidget *w) {
    while (w && w->focusProxy()) w = w->focusProxy();
    return w;
}

LeaveGuard &LeaveGuard::instance() {
    static LeaveGuard g;
    return g;
}

void LeaveGuard::setRule(QWidget *w, Rule rule) {
    if (!w) return;
    if (!rule) {
        rules().remove(w);
        return;
    }
    const bool isNew = !rules().contains(w);
    rules().insert(w, std::move(rule));
    if (isNew)
        QObject::connect(w, &QObject::destroyed, &instance(),
                         [w]() { rules().remove(w); });
}

void LeaveGuard::setExempt(QWidget *w, bool exempt) {
    if (w) w->setProperty(kExempt, exempt);
}

bool LeaveGuard::isExempt(const QWidget *w) {
    return w && w->property(kExempt).toBool();
}

bool LeaveGuard::mayLeave(QWidget *from, QWidget *to) {
    if (!from || depth_ > 0) return true;
    QWidget *owner = guardedOwner(focusTarget(from));
    if (!owner) return true;
    if (to) {
        QWidget *target = focusTarget(to);
        // Moving inside the guarded control itself is no leave.
        if (target == focusTarget(owner) || target == owner || owner->isAncestorOf(target))
            return true;
        if (reachesExempt(to, target)) return true;
    }
    // Copy the rule: it may replace or remove itself while it runs.
    Rule rule = rules().value(owner);
    struct Depth {
        int &d;
        explicit Depth(int &x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(depth_);
    return rule();
}

}  // namespace duvo::ui
