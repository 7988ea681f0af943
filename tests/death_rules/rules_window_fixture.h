#pragma once
// The real capture window (offscreen) with the death certificate field rules
// installed and a scripted picker: the common ground of the window walks of
// the field rules.

#include <QTest>

#include "../death_capture/commands_fixture.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "death_rules/rule_frame.h"

namespace duvo::death_rules::test {

class RulesWindowTest : public capture::test::CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        session().sAnoActual = "2012";
    }
    // Alta on an original sheet, on the shown window.
    capture::frmCapCerDef &adding() {
        capture::frmCapCerDef &f = shown();
        sheets.answers.enqueue(search::SheetTypeAnswer::choose("1"));
        f.controller().cmdMenu_Click(4);
        EXPECT_TRUE(f.controller().bModoAlta);
        return f;
    }
    // Leaves a box by Tab.
    void leaveByTab(QWidget *w) {
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Keys text into box i (its old text replaced) and leaves it with Tab; a box
    // filled to its length has already moved on by itself.
    void keyAndLeave(capture::frmCapCerDef &f, int i, const QString &text) {
        QLineEdit *box = f.txtdatos[i];
        box->setFocus();
        QApplication::processEvents();
        box->selectAll();
        type(box, text);
        if (focus() == box) QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }

    ReglasCertDef rules;
    ScopedOverride<capture::FieldRules> installed{capture::fieldRulesSlot(), &rules};
    catalog::ScriptedPickerOpener picker;
};

}  // namespace duvo::death_rules::test
