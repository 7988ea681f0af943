#include "common/windows/application.h"
#include "common/windows/qt_ui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "common/windows/box_rules.h"
#include "common/windows/leave_guard.h"
#include "common/ui/forwarding_ui.h"

namespace duvo::ui {

namespace {

// The form a widget belongs to: its top-level window, or the MDI child it sits in.
// Leaving a control for another form runs no rule: the field is not finished,
// the operator only turns to another window and comes back to it.
QWidget *formOf(QWidget *w) {
    while (w && !w->isWindow() && !qobject_cast<QMdiSubWindow *>(w)) w = w->parentWidget();
    return w;
}

// The widget a mouse press on w gives the focus to, as Qt decides it: the first
// enabled widget from w up to its window that takes click focus and contains the
// point. Null when the press moves no focus (a label, a menu bar).
QWidget *clickFocusWidget(QWidget *w, QPoint localPos) {
    while (w) {
        QWidget *target = focusTarget(w);
        if (w->isEnabled() && w->rect().contains(localPos) && target &&
            (target->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return w;
        if (w->isWindow()) break;
        localPos += w->pos();
        w = w->parentWidget();
    }
    return nullptr;
}

// The widget Tab (forward) or Shift+Tab (backward) moves to from w, following the
// focus chain as QWidget::focusNextPrevChild does.
QWidget *tabTarget(QWidget *from, bool forward) {
    QWidget *window = from->window();
    QWidget *w = from;
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return nullptr;
        if (w->window() != window) continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() &&
            w->isEnabled() && !w->focusProxy())
            return w;
    }
    return nullptr;
}

}  // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("DUVO"));
    setApplicationName(QStringLiteral("DUVO"));
    // Message boxes and file dialogs are Qt's from here on (tests replace them).
    installQtUi();
}

bool Application::notify(QObject *receiver, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (receiver->isWidgetType() && refusedByGuard(static_cast<QWidget *>(receiver), event))
            return true;  // swallowed: the focus stays where it was
        if (event->type() == QEvent::KeyPress) {
            auto *box = qobject_cast<QLineEdit *>(receiver);
            if (refusedAsFull(box, static_cast<QKeyEvent *>(event)))
                return deliverToFullBox(box, event);
        }
        break;
    case QEvent::FocusIn:
        if (auto *box = qobject_cast<QLineEdit *>(receiver)) {
            const bool done = QApplication::notify(receiver, event);
            afterFocusIn(box, static_cast<QFocusEvent *>(event));
            return done;
        }
        break;
    default:
        break;
    }
    return QApplication::notify(receiver, event);
}

namespace {

// Passes everything to the service installed before it, counting the beeps.
class BeepCount : public ForwardingUi {
public:
    using ForwardingUi::ForwardingUi;
    int beeps = 0;

    void beep() override {
        ++beeps;
        ForwardingUi::beep();
    }
};

}  // namespace

bool Application::deliverToFullBox(QLineEdit *box, QEvent *event) {
    // The window's filters see the key first: one may refuse it with its own
    // beep and message (a character its position does not take) or use it.
    // When nothing took it and the box dropped it for want of room, it beeps
    // here, once.
    const QPointer<QLineEdit> guard(box);
    const QString before = box->displayText();
    const int cursor = box->cursorPosition();
    BeepCount count(ui());
    bool done;
    {
        ScopedOverride<Ui> counting(uiSlot(), &count);
        done = QApplication::notify(box, event);
    }
    if (count.beeps == 0 && guard && QApplication::focusWidget() == box &&
        box->displayText() == before && box->cursorPosition() == cursor)
        ui().beep();
    return done;
}

bool Application::refusedByGuard(QWidget *receiver, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (swallowedPress_ && swallowedPress_ == receiver) {
            swallowedPress_.clear();
            return true;
        }
        return false;
    }
    // A new press ends the wait for the release of a swallowed one (that release
    // may never come here, when a rule's modal box took it).
    if (event->type() != QEvent::KeyPress) swallowedPress_.clear();
    // A rule is running (and may have opened a modal box): let everything through.
    if (LeaveGuard::instance().inRule()) return false;
    if (event->type() == QEvent::KeyPress)
        return refusesKey(receiver, static_cast<QKeyEvent *>(event));
    auto *me = static_cast<QMouseEvent *>(event);
    if (refusesPress(receiver, me)) {
        swallowedPress_ = receiver;
        return true;
    }
    return false;
}

bool Application::refusesKey(QWidget *receiver, QKeyEvent *event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    bool forward = true;
    switch (event->key()) {
    case Qt::Key_Tab:
        if (event->modifiers() & Qt::ShiftModifier) forward = false;
        break;
    case Qt::Key_Backtab: forward = false; break;
    // The windows move on with Enter as with Tab.
    case Qt::Key_Return:
    case Qt::Key_Enter: break;
    default: return false;
    }
    QWidget *to = tabTarget(receiver, forward);
    QWidget *before = QApplication::focusWidget();
    if (!LeaveGuard::instance().mayLeave(receiver, to)) return true;
    // A rule that put the focus somewhere itself (back on a field left blank)
    // has decided where it goes: the key does not move it on from there.
    return focusMovedByRule(before);
}

bool Application::refusesPress(QWidget *receiver, QMouseEvent *event) {
    QWidget *from = QApplication::focusWidget();
    if (!from) return false;
    QWidget *to = clickFocusWidget(receiver, event->position().toPoint());
    if (!to) return false;  // the press moves no focus
    QWidget *target = focusTarget(to);
    if (target == from || formOf(target) != formOf(from)) return false;
    if (!LeaveGuard::instance().mayLeave(from, to)) return true;
    return focusMovedByRule(from);
}

bool Application::focusMovedByRule(QWidget *before) {
    QWidget *now = QApplication::focusWidget();
    return before && now && now != before;
}

bool installSpanishQtTranslations() {
    if (!QCoreApplication::instance()) return false;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

void setSpanishMexicoLocale() {
    QLocale l(QLocale::Spanish, QLocale::Mexico);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(l);
}

}  // namespace duvo::ui
