#pragma once
// A code chosen in the real picker and written into the box the operator is
// in: the picker answered by keys, then what the operator finds once the
// window is active again (the focus in the box, the cursor after the code,
// nothing selected) and what keys typed at once do (refused by the full box,
// one beep each, the code unchanged).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <set>

#include "catalog_lookup/targets.h"
#include "catalog_lookup/windows/picker_dialog.h"
#include "common/testing/scripted_ui.h"
#include "modal_driver.h"
#include "window_walk.h"

namespace duvo::test {

// The boxes of a window (by its class name) that some picker's choice is
// written into, by the target tables of every picker.
inline std::set<int> boxesPickersFill(const QString &window) {
    std::set<int> boxes;
    using Table = std::optional<catalog::PickTarget> (*)(int);
    for (Table table : {Table(catalog::targetSelCat), Table(catalog::targetSelEstado),
                        Table(catalog::targetSelMpo), Table(catalog::targetSelLoc),
                        Table(catalog::targetListaDet)})
        for (int code = 0; code <= 1000; ++code)
            if (const auto t = table(code); t && t->kind == catalog::TargetKind::Box &&
                                            t->window == window)
                boxes.insert(t->index);
    return boxes;
}

// The next picker is answered by keys: keys typed into its first search box
// shown (none: the row it opens on), then Enter.
inline void answerPicker(ModalDriver &modal, const char *keys = "") {
    modal.next<catalog::PickerDialog>([keys](catalog::PickerDialog &d) {
        ASSERT_TRUE(activate(&d));
        if (*keys) {
            for (QLineEdit *b : std::as_const(d.txtDatos))
                if (b->isVisibleTo(&d)) {
                    b->setFocus();
                    break;
                }
            typeKeys(&d, keys);
        }
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);
    });
}

// The picker has closed and the window is made active again, as the window
// manager does: the focus is in box, which holds code with the cursor after
// it and nothing selected. Each of keys is then typed on the window while the
// box keeps the focus (a rule may move it on as a key comes up): refused with
// one beep, the code unchanged.
inline void expectCodeKeptAfterPick(QWidget *window, QLineEdit *box, const QString &code,
                                    const ui::ScriptedUi &sui, const char *keys = "7A") {
    // No picker left open (the window itself may be a modal dialog).
    if (QWidget *m = QApplication::activeModalWidget()) {
        EXPECT_EQ(m, window->window());
    }
    ASSERT_TRUE(activate(window));
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->text().toStdString(), code.toStdString());
    EXPECT_EQ(box->cursorPosition(), code.size());
    EXPECT_FALSE(box->hasSelectedText());
    for (const char *k = keys; *k; ++k) {
        if (QApplication::focusWidget() != box) break;
        const int before = sui.beeps;
        const char key[] = {*k, 0};
        typeKeys(window, key);
        EXPECT_EQ(box->text().toStdString(), code.toStdString()) << "after " << key;
        EXPECT_EQ(sui.beeps - before, 1) << "beeps for " << key;
    }
}

}  // namespace duvo::test
