// The rules in the real capture window (offscreen): leaving a box by Tab runs
// its rule, a refusal keeps the focus, a stored folio opens the chosen one.

#include <QTest>

#include "rules_window_fixture.h"

namespace duvo::death_rules::test {

using capture::test::s;
using search::SheetTypeAnswer;

class WindowWalk : public RulesWindowTest {};

TEST_F(WindowWalk, AStoredFolioOpensTheChosenCertificate) {
    for (const char *co : {"000000001", "000000002", "000000003"})
        insert({{"DEFFOLIO", "120000009"}, {"DEFFOLIOCO", co}});
    capture::frmCapCerDef &f = shown();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.controller().cmdMenu_Click(4);
    ASSERT_TRUE(f.controller().bModoAlta);
    f.txtdatos[0]->setFocus();
    // The ninth digit fills the box and moves on: the rule runs then.
    sui.answers.enqueue(ui::Answer::Cancel);
    sui.answers.enqueue(ui::Answer::No);
    type(f.txtdatos[0], "120000009");
    QApplication::processEvents();
    ASSERT_EQ(sui.messages().size(), 2);
    EXPECT_EQ(s(sui.lastBox()->title), "DUVO - REGISTRO 2 DE 3");
    EXPECT_FALSE(f.controller().editando());
    EXPECT_EQ(s(t(109)), "000000002");
}

TEST_F(WindowWalk, ARefusedHourKeepsTheFocus) {
    capture::frmCapCerDef &f = shown();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.controller().cmdMenu_Click(4);
    ASSERT_TRUE(f.controller().bModoAlta);
    f.mskDatos[2]->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(f.mskDatos[2], "2500");
    QTest::keyClick(f.mskDatos[2], Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(focus(), f.mskDatos[2]);
    EXPECT_EQ(s(sui.status()), "Hora invalida....");
}

TEST_F(WindowWalk, ACorrectedDateClearsTheDateError) {
    capture::frmCapCerDef &f = adding();
    f.mskDatos[0]->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(f.mskDatos[0], "31021990");
    QTest::keyClick(f.mskDatos[0], Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(focus(), f.mskDatos[0]);
    ASSERT_EQ(s(sui.status()), "Error en la fecha");

    f.mskDatos[0]->setText("__/__/____");
    f.mskDatos[0]->setCursorPosition(0);
    QTest::keyClicks(f.mskDatos[0], "28021990");
    QTest::keyClick(f.mskDatos[0], Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_NE(focus(), f.mskDatos[0]);
    EXPECT_EQ(s(sui.status()), "");
}

}  // namespace duvo::death_rules::test
