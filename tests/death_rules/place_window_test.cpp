// The place rules in the real capture window (offscreen): a state keyed as one
// digit, the focus sent back to a blank higher field by Tab, the home question.

#include <QTest>

#include "rules_window_fixture.h"

namespace duvo::death_rules::test {

using capture::test::s;
using search::SheetTypeAnswer;

class PlaceWindow : public RulesWindowTest {
protected:
    void SetUp() override {
        RulesWindowTest::SetUp();
        QSqlError e;
        ASSERT_TRUE(
            db::execScript(db::cnBD(), duvo::test::fixtureText("death_rules/lugares.sql"), &e))
            << db::errorText(e).toStdString();
    }
    void tab(QWidget *w) { leaveByTab(w); }
    catalog::ScriptedPickerOpener &pickers = picker;
};

TEST_F(PlaceWindow, AOneDigitStateBecomesItsCodeWithItsName) {
    capture::frmCapCerDef &f = adding();
    f.txtdatos[15]->setFocus();
    QApplication::processEvents();
    type(f.txtdatos[15], "9");
    tab(f.txtdatos[15]);
    EXPECT_EQ(s(t(15)), "09");
    EXPECT_EQ(s(label(20)), "CIUDAD DE MÉXICO");
    EXPECT_NE(focus(), f.txtdatos[15]);
    EXPECT_TRUE(pickers.opened.isEmpty());
}

TEST_F(PlaceWindow, TabFromAMunicipalityWithoutStateLandsOnTheState) {
    capture::frmCapCerDef &f = adding();
    f.txtdatos[16]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(focus(), f.txtdatos[16]);
    type(f.txtdatos[16], "1");
    tab(f.txtdatos[16]);
    // The rule put the focus on the state; the Tab does not carry it further.
    EXPECT_EQ(focus(), f.txtdatos[15]);
    EXPECT_TRUE(sui.messages().isEmpty());
    EXPECT_TRUE(pickers.opened.isEmpty());
}

TEST_F(PlaceWindow, AnUnknownMunicipalityOpensThePickerOfItsState) {
    capture::frmCapCerDef &f = adding();
    f.txtdatos[15]->setFocus();
    QApplication::processEvents();
    type(f.txtdatos[15], "09");  // the full box moves on by itself
    QApplication::processEvents();
    ASSERT_EQ(s(t(15)), "09");
    f.txtdatos[16]->setFocus();
    QApplication::processEvents();
    pickers.answers.enqueue(catalog::PickerAnswer::byKey("002"));
    type(f.txtdatos[16], "5");
    tab(f.txtdatos[16]);
    ASSERT_EQ(pickers.opened.size(), 1);
    EXPECT_EQ(pickers.last()->kind, catalog::PickerKind::Municipios);
    EXPECT_EQ(s(t(16)), "002");
    EXPECT_EQ(focus(), f.txtdatos[16]);
}

TEST_F(PlaceWindow, TheHomeCopiesTheResidenceAndGoesToTheJurisdiction) {
    capture::frmCapCerDef &f = adding();
    f.controller().setTxt(14, "CALLE 5");
    f.controller().setTxt(15, "09");
    f.controller().setTxt(16, "001");
    f.controller().setTxt(17, "0001");
    f.controller().setTxt(7, "CENTRO");
    f.txtdatos[22]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(focus(), f.txtdatos[22]);
    sui.answers.enqueue(ui::Answer::Yes);
    type(f.txtdatos[22], "11");  // the full box moves on by itself
    QApplication::processEvents();
    ASSERT_EQ(sui.messages().size(), 1);
    EXPECT_EQ(s(t(26)), "001");
    EXPECT_EQ(s(t(118)), "CENTRO");
    EXPECT_EQ(focus(), f.txtdatos[110]);
    EXPECT_FALSE(f.txtdatos[117]->isEnabled());
}

}  // namespace duvo::death_rules::test
