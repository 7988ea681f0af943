// Browsing the certificates, showing one and the button bar, run by the
// controller over a form without widgets; and the display conversions.
#include "capture_fixture.h"
#include "death_capture/certificate_display.h"

namespace duvo::capture::test {

// The three folios are inserted in ascending order and the browse opens on the first. Each step's
// beeps value is a running total, not the beeps of that step alone: command 1 on row 1 beeps once
// and stays, commands 2 and 3 move on quietly, command 2 on row 3 brings the total to 2, and
// command 0 goes back to row 1 without a beep.
TEST_F(ControllerTest, BrowseButtonsBeepAtTheEnds) {
    for (const char *folio : {"120000001", "120000002", "120000003"}) insert({{"DEFFOLIO", folio}});
    CaptureController &f = browse();
    struct Step {
        int command;
        QString position;
        int beeps;
    };
    const Step steps[] = {
        {1, "1 de 3", 1}, {2, "2 de 3", 1}, {3, "3 de 3", 1}, {2, "3 de 3", 2}, {0, "1 de 3", 2}};
    for (const Step &s : steps) {
        f.cmdMenu_Click(s.command);
        EXPECT_EQ(form.position, s.position) << "command " << s.command;
        EXPECT_EQ(sui.beeps, s.beeps) << "command " << s.command;
    }
}

// With no rows the position reads "0 de 0", and commands 0 and 3 each beep once, giving 2.
TEST_F(ControllerTest, EmptyTableOpensAtZeroAndFirstOrLastBeep) {
    CaptureController &f = browse();
    EXPECT_EQ(form.position, "0 de 0");
    f.cmdMenu_Click(0);
    f.cmdMenu_Click(3);
    EXPECT_EQ(sui.beeps, 2);
    EXPECT_FALSE(form.buttons[5]);  // nothing on display to change
    EXPECT_FALSE(form.buttons[9]);
    EXPECT_TRUE(form.buttons[4]);
}

TEST_F(ControllerTest, ChangeAndDeleteFollowLevelLocksAndUserRight) {
    struct Case {
        int level;
        const char *lockE, *lockF;
        bool allowed;
    };
    // lockE and lockF are written to DEFMODIFICABE and DEFMODIFICABF. allowed is the state
    // expected for buttons 5 and 9 at that profile level.
    const Case cases[] = {
        {0, "1", "1", true},  {1, "1", "0", true},  {1, "0", "1", false}, {2, "0", "0", true},
        {2, "1", "0", false}, {2, "0", "1", false}, {3, "0", "0", false}, {4, "0", "0", false},
        {2, "2", "0", true},  // the grey state does not lock
    };
    int n = 0;
    for (const Case &c : cases) {
        // Folios run from 120000010 to 120000018, so row n of the set holds case n.
        insert({{"DEFFOLIO", QString("1200000%1").arg(10 + n++)},
                {"DEFMODIFICABE", c.lockE},
                {"DEFMODIFICABF", c.lockF}});
    }
    // Level 0 while the browse opens, so its first display does not depend on any case's level.
    session().iPerfilAcceso = 0;
    CaptureController &f = browse();
    n = 0;
    for (const Case &c : cases) {
        session().iPerfilAcceso = c.level;
        // Positions are 1-based, matching the "1 de 3" counter, so ++n lands on the case just
        // taken from the table.
        f.rsCertDef.setAbsolutePosition(++n);
        f.LimpiaDatos_CertDef();
        f.prMuestraCertDef();  // re-evaluated on display, not only by the menu call
        EXPECT_EQ(form.buttons[5], c.allowed) << "level " << c.level << " " << c.lockE << c.lockF;
        EXPECT_EQ(form.buttons[9], c.allowed);
        // Only buttons 5 and 9 follow the level and the locks. The others stay as checked here in
        // every case.
        for (int b : {0, 1, 2, 3, 4, 11}) EXPECT_TRUE(form.buttons[b]);
        EXPECT_FALSE(form.buttons[6]);
        EXPECT_FALSE(form.buttons[7]);
    }
    // A read-only user never changes or deletes, and the command refuses too.
    session().iPerfilAcceso = 0;
    session().UsuarioActual.Der_usu = "2";
    // The right is read when the bar is rebuilt, so mode 0 is redrawn after Der_usu changes.
    f.prHabilitaMenuCertDef(0);
    EXPECT_FALSE(form.buttons[5]);
    sui.clear();
    f.cmdMenu_Click(5);
    f.cmdMenu_Click(9);
    EXPECT_FALSE(f.bModoCambios);
    EXPECT_EQ(sui.messages().size(), 2);  // refused, and no deletion question
    for (const QString &m : sui.messages())
        EXPECT_TRUE(m.contains("sólo tiene permiso de consulta"));

    // Mode 1 leaves only Grabar and Cancelar; any other mode changes nothing.
    f.prHabilitaMenuCertDef(1);
    // The bar has 12 buttons, numbered 0 to 11.
    for (int b = 0; b < 12; ++b) EXPECT_EQ(form.buttons[b], b == 6 || b == 7);
    // Mode 2 leaves the bar as mode 1 set it, so button 6 is still on.
    f.prHabilitaMenuCertDef(2);
    EXPECT_TRUE(form.buttons[6]);
}

TEST_F(ControllerTest, UnreadableCertificateClearsTheWindowAndBlocksEditing) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}, {"DEFMODIFICABE", "X"}});
    insert({{"DEFFOLIO", "120000003"}, {"DEFNOMBRE", "EVA"}, {"DEFFECH_CER", "AYER"}});
    CaptureController &f = browse();
    EXPECT_EQ(f.txt(1), "ANA");
    EXPECT_TRUE(form.buttons[5]);
    for (const char *column : {"DEFMODIFICABE", "DEFFECH_CER"}) {
        sui.clear();
        // Each pass moves one row on: first to LUIS's row, with DEFMODIFICABE "X", then to EVA's,
        // with DEFFECH_CER "AYER". Each bad row gives exactly one critical box that names its
        // column.
        f.cmdMenu_Click(2);
        EXPECT_EQ(f.txt(1), "") << column;  // nothing of either certificate on screen
        EXPECT_EQ(f.txt(0), "") << column;
        EXPECT_FALSE(f.hayCertificado());
        EXPECT_FALSE(form.buttons[5]);
        EXPECT_FALSE(form.buttons[9]);
        ASSERT_EQ(sui.messages().size(), 1);
        EXPECT_TRUE(sui.lastMessage().contains(column));
        EXPECT_EQ(sui.lastBox()->title, "Certificados de Defunción");
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    }
    // Moving back to the first, readable row shows it again and turns change back on.
    f.cmdMenu_Click(0);
    EXPECT_EQ(f.txt(1), "ANA");
    EXPECT_TRUE(form.buttons[5]);
}

TEST_F(ControllerTest, FindingByFolioShowsTheChosenCertificateOfThatFolio) {
    insert({{"DEFFOLIO", "120000001"}});
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "PRIMERO"}});
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "SEGUNDO"}, {"DEFTIPFORM", "2"}});
    insert({{"DEFFOLIO", "120000009"}, {"DEFNOMBRE", "ULTIMO"}});
    CaptureController &f = browse();
    // The two rows share folio 120000005. A step of 2 picks the second of them, SEGUNDO, which is
    // row 3 of 4. The search then resets the step to 0, so the next search with the same folio
    // gives PRIMERO.
    f.iBuscaMultiplePaso = 2;
    f.ValidaFolioBuscarParaConsulta("120000005");
    EXPECT_EQ(f.txt(1), "SEGUNDO");
    EXPECT_EQ(form.position, "3 de 4");
    EXPECT_EQ(f.iBuscaMultiplePaso, 0);
    f.ValidaFolioBuscarParaConsulta("120000005");
    EXPECT_EQ(f.txt(1), "PRIMERO");
    // A folio the set does not hold shows the last certificate.
    f.ValidaFolioBuscarParaConsulta("129999999");
    EXPECT_EQ(f.txt(1), "ULTIMO");
    EXPECT_EQ(form.position, "4 de 4");
}

TEST(CaptureDisplay, ConvertsStoredValuesAsTheBoxesShowThem) {
    // A null value shows the empty date mask. Day and month are padded to two digits, and a text
    // that is not a calendar date is left as it was.
    EXPECT_EQ(textoFecha(QVariant()), "__/__/____");
    EXPECT_EQ(textoFecha("5/3/2012"), "05/03/2012");
    EXPECT_EQ(textoFecha("31/02/2012"), "31/02/2012");  // no calendar date: unchanged
    EXPECT_EQ(textoFecha("99/05/2012"), "99/05/2012");
    EXPECT_EQ(textoHora("99:99"), "99:99");
    EXPECT_EQ(textoHora("7:5"), "07:05");
    // A double with no fraction loses its ".0", while 1.5 keeps its decimal.
    EXPECT_EQ(textoCampo(QVariant(45.0)), "45");
    EXPECT_EQ(textoCampo(QVariant(1.5)), "1.5");
}

}  // namespace duvo::capture::test
