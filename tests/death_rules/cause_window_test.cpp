// The cause and violent-death rules in the real capture window (offscreen):
// a time unit the age does not allow opens its picker and keeps the focus;
// ticking the violent-death box opens 87 to 92, and 92 cannot be left empty.

#include <QTest>

#include "rules_window_fixture.h"

namespace duvo::death_rules::test {

using capture::test::s;
using search::SheetTypeAnswer;

class CauseWindow : public RulesWindowTest {};

TEST_F(CauseWindow, AUnitLongerThanTheAgesOpensItsPicker) {
    capture::frmCapCerDef &f = adding();
    capture::CaptureController &c = f.controller();
    c.setTxt(9, "2");  // months
    c.setTxt(10, "3");
    c.setTxt(35, "SEPSIS");
    f.txtdatos[36]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(focus(), f.txtdatos[36]);
    picker.answers.enqueue(catalog::PickerAnswer::byKey("1"));
    type(f.txtdatos[36], "3");
    leaveByTab(f.txtdatos[36]);
    ASSERT_EQ(picker.opened.size(), 1)
        << s(sui.messages().join(" | ")) << " focus "
        << (focus() ? s(focus()->objectName()) : "none") << " t36 " << s(t(36));
    EXPECT_EQ(focus(), f.txtdatos[36]);
    EXPECT_EQ(s(t(36)), "1");

    // A duration longer than the age in the same unit is refused.
    c.setTxt(36, "2");
    f.txtdatos[37]->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(f.txtdatos[37], "4");
    leaveByTab(f.txtdatos[37]);
    EXPECT_EQ(focus(), f.txtdatos[37]);
    EXPECT_EQ(s(sui.lastMessage()), "El valor no puede ser mayor que la edad del fallecido");
}

TEST_F(CauseWindow, TickingTheViolentBoxOpensTheBlockWhoseDescriptionIsRequired) {
    capture::frmCapCerDef &f = adding();
    for (int i = 87; i <= 92; ++i) EXPECT_FALSE(f.txtdatos[i]->isEnabled()) << i;
    f.chkOpcion[1]->click();
    QApplication::processEvents();
    for (int i = 87; i <= 92; ++i) {
        // The aggressor's kinship follows the presumed kind: free for a homicide.
        EXPECT_EQ(f.txtdatos[i]->isEnabled(), i != 90) << i;
        EXPECT_EQ(s(t(i)), "") << i;
    }
    f.controller().setTxt(87, "2");
    EXPECT_TRUE(f.txtdatos[90]->isEnabled());
    f.txtdatos[92]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(focus(), f.txtdatos[92]);
    leaveByTab(f.txtdatos[92]);
    EXPECT_EQ(focus(), f.txtdatos[92]);
    EXPECT_EQ(s(sui.lastMessage()),
              "La situación, circunstancia o motivos en que se produjo la lesión, no puede ir "
              "sin datos.....");
}

}  // namespace duvo::death_rules::test
