// The coded social fields and the certifier in the real capture window
// (offscreen): an excluded code keeps the focus and opens its picker, the
// first affiliation and the certifier kind lock the fields they govern.

#include <QTest>

#include "rules_window_fixture.h"
#include "social_fixture.h"

namespace duvo::death_rules::test {

using capture::test::s;
using search::SheetTypeAnswer;

class WindowSocial : public RulesWindowTest {
protected:
    void SetUp() override {
        RulesWindowTest::SetUp();
        cargaCatalogosSociales();
    }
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
