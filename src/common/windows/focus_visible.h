#pragma once
// Keeps the control that takes the focus in view inside a scrolling page,
// however the focus got there: Tab, Enter, a click, or a field rule that moves
// it on by itself. A control may name a heading (the captions over a grid of
// lines) that is brought into view with it whenever both fit in the page.

#include <functional>

class QScrollArea;
class QWidget;

namespace duvo::ui {

// For a control of the page, the heading to show with it, or null.
using HeadingOf = std::function<QWidget *(QWidget *)>;

// From now on, whenever a control inside area's page takes the focus, the page
// scrolls to show it (and its heading, when headingOf names one and the two fit).
// Lives as long as the area.
void keepFocusVisible(QScrollArea *area, HeadingOf headingOf = {});

}  // namespace duvo::ui
