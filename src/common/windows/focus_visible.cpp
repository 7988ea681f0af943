#include "common/windows/focus_visible.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace duvo::ui {

namespace {

// Room left between the control and the page's edge.
constexpr int kMarginX = 10;
constexpr int kMarginY = 20;

// Scrolls one bar the least that brings [from, to] (page coordinates) into a
// view `size` long; a span longer than the view shows its start.
void bringIntoView(QScrollBar *bar, int from, int to, int size, int margin) {
    const int first = bar->value();
    if (from - margin < first)
        bar->setValue(from - margin);
    else if (to + margin >= first + size)
        bar->setValue(std::min(from - margin, to + margin - size + 1));
}

class FocusKeeper : public QObject {
public:
    FocusKeeper(QScrollArea *area, HeadingOf headingOf)
        : QObject(area), area_(area), headingOf_(std::move(headingOf)) {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { show(now); });
    }

private:
    void show(QWidget *w) {
        QWidget *page = area_ ? area_->widget() : nullptr;
        if (!w || !page || !page->isAncestorOf(w)) return;
        QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        const QSize view = area_->viewport()->size();
        if (QWidget *h = headingOf_ ? headingOf_(w) : nullptr; h && page->isAncestorOf(h)) {
            const QRect both = r | QRect(h->mapTo(page, QPoint(0, 0)), h->size());
            if (both.height() + 2 * kMarginY <= view.height()) r = both;
        }
        bringIntoView(area_->verticalScrollBar(), r.top(), r.bottom(), view.height(), kMarginY);
        bringIntoView(area_->horizontalScrollBar(), r.left(), r.right(), view.width(), kMarginX);
    }

    QPointer<QScrollArea> area_;
    HeadingOf headingOf_;
};

}  // namespace

void keepFocusVisible(QScrollArea *area, HeadingOf headingOf) {
    new FocusKeeper(area, std::move(headingOf));
}

}  // namespace duvo::ui
