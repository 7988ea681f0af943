/*
 * Keeps a rule per widget in a static table, which mayLeave asks before focus leaves that widget.
 * A widget marked exempt through a dynamic property may always be entered, and a widget's rule is
 * dropped when the widget is destroyed.
 */
#include "common/ui/leave_guard.h"

#include <QHash>
#include <QWidget>

namespace duvo::ui {

namespace {
const char *kExempt = "duvoLeaveExempt";
QHash<const QWidget *, LeaveGuard::Rule> &rules() {
    static QHash<const QWidget *, LeaveGuard::Rule> r;
    return r;
}
}  // namespace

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
    // Only a widget's first rule connects to destroyed, so replacing a rule adds no second
    // connection.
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
    // While a rule runs depth_ is above zero, so focus moves the rule itself causes pass without
    // asking again.
    if (!from || from == to || depth_ > 0) return true;
    if (to && isExempt(to)) return true;
    auto it = rules().constFind(from);
    if (it == rules().constEnd()) return true;
    // The copy keeps the function alive even if the rule replaces or removes itself while running.
    Rule rule = it.value();
    ++depth_;
    const bool ok = rule();
    --depth_;
    return ok;
}

}  // namespace duvo::ui
