// The coded social fields and the certifier in the real capture window
// (offscreen): an excluded code keeps the focus and opens its picker, the
// first affiliation and the certifier kind lock the fields they govern.

#include <QTest>

#include "../death_capture/commands_fixture.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "death_rules/rule_frame.h"
#include "social_fixture.h"

namespace duvo::death_rules::test {

using capture::test::s;
using search::SheetTypeAnswer;

class WindowSocial : public capture::test::CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        session().sAnoActual = "2012";
        cargaCatalogosSociales();
    }
    // Add mode on the shown window.
    capture::frmCapCerDef &adding() {
        capture::frmCapCerDef &f = shown();
        sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
        f.controller().cmdMenu_Click(4);
        EXPECT_TRUE(f.controller().bModoAlta);
        return f;
    }
    // Keys text into box i and leaves it with Tab.
    void keyAndLeave(capture::frmCapCerDef &f, int i, const QString &text) {
        f.txtdatos[i]->setFocus();
        QApplication::processEvents();
        f.txtdatos[i]->clear();
        type(f.txtdatos[i], text);
        if (focus() == f.txtdatos[i]) QTest::keyClick(f.txtdatos[i], Qt::Key_Tab);
        QApplication::processEvents();
    }

    ReglasCertDef rules;
    ScopedOverride<capture::FieldRules> installed{capture::fieldRulesSlot(), &rules};
    catalog::ScriptedPickerOpener picker;
};

TEST_F(WindowSocial, AnExcludedCodeKeepsTheFocusAndTheChosenCodeLandsInTheBox) {
    capture::frmCapCerDef &f = adding();
    // The window asks for the sex and the age first.
    f.controller().setTxt(4, "1");
    f.controller().setTxt(9, "3");
    f.controller().setTxt(10, "40");
    picker.answers.enqueue(catalog::PickerAnswer::byKey("5"));
    keyAndLeave(f, 13, "8");  // marital status: not applicable is no answer
    ASSERT_EQ(picker.opened.size(), 1);
    EXPECT_EQ(picker.last()->requestCode, 13);
    EXPECT_EQ(focus(), f.txtdatos[13]);
    EXPECT_EQ(s(t(13)), "5");
}

TEST_F(WindowSocial, AffiliationNoneAndANonPhysicianLockWhatTheyGovern) {
    capture::frmCapCerDef &f = adding();
    keyAndLeave(f, 20, "1");
    EXPECT_EQ(s(t(20)), "01");
    EXPECT_EQ(s(t(21)), "NO APLICA");
    EXPECT_EQ(s(t(116)), "00");
    EXPECT_FALSE(f.txtdatos[21]->isEnabled());
    EXPECT_FALSE(f.txtdatos[116]->isEnabled());
    EXPECT_NE(focus(), f.txtdatos[20]);

    keyAndLeave(f, 96, "4");
    EXPECT_EQ(s(t(97)), "8888888");
    EXPECT_FALSE(f.txtdatos[97]->isEnabled());
    keyAndLeave(f, 96, "1");
    EXPECT_EQ(s(t(97)), "");
    EXPECT_TRUE(f.txtdatos[97]->isEnabled());
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_TRUE(sui.messages().isEmpty()) << s(sui.messages().join(" | "));
}

}  // namespace duvo::death_rules::test
