#include "common/windows/access_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>
#include <QTabBar>

#include <functional>

namespace duvo::ui {

namespace {

// One control of a child window that holds an access key, and what the key does
// to it.
struct Holder {
    QWidget *widget;
    std::function<void()> act;
};

bool holds(const QString &text, const QKeySequence &key) {
    return !text.isEmpty() && QKeySequence::mnemonic(text) == key;
}

// The usable controls of a child window whose access key is key, in creation order.
QList<Holder> holdersOf(QWidget *child, const QKeySequence &key) {
    QList<Holder> out;
    for (QWidget *w : child->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (holds(b->text(), key)) out.append({b, [b] { b->animateClick(); }});
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            QWidget *buddy = l->buddy();
            if (buddy && holds(l->text(), key))
                out.append({l, [buddy] {
                                buddy->setFocus(Qt::ShortcutFocusReason);
                                if (auto *b = qobject_cast<QAbstractButton *>(buddy)) b->animateClick();
                            }});
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabEnabled(i) && holds(t->tabText(i), key))
                    out.append({t, [t, i] { t->setCurrentIndex(i); }});
        }
    }
    return out;
}

class ChildKeysFirst : public QObject {
public:
    ChildKeysFirst(QMdiArea *area, QMenuBar *bar) : QObject(area), area_(area), bar_(bar) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Shortcut || !watched->isWidgetType()) return false;
        auto *se = static_cast<QShortcutEvent *>(event);
        // Only a key Qt found twice in the window: the menu's and a child's.
        if (!se->isAmbiguous() || !area_ || !bar_) return false;
        QMdiSubWindow *sub = area_->activeSubWindow();
        if (!sub || !sub->widget()) return false;
        auto *w = static_cast<QWidget *>(watched);
        const bool toMenu = w == bar_ || bar_->isAncestorOf(w);
        if (!toMenu && !sub->isAncestorOf(w)) return false;
        const QList<Holder> found = holdersOf(sub->widget(), se->key());
        if (found.isEmpty()) return false;
        // A key held by two controls of the child itself stays Qt's to hand
        // round among them (the focus goes from one to the next).
        if (found.size() > 1) {
            if (!toMenu) return false;
            QWidget *focus = QApplication::focusWidget();
            qsizetype next = 0;
            for (qsizetype i = 0; i < found.size(); ++i)
                if (found[i].widget == focus) next = (i + 1) % found.size();
            found[next].widget->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        found.first().act();
        return true;
    }

private:
    QPointer<QMdiArea> area_;
    QPointer<QMenuBar> bar_;
};

}  // namespace

void childAccessKeysFirst(QMdiArea *area, QMenuBar *bar) {
    new ChildKeysFirst(area, bar);
}

}  // namespace duvo::ui
