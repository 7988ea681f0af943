#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "capture_fixture.h"
#include "death_capture/windows/capture_opener.h"
#include "death_capture/certificate_display.h"

namespace duvo::capture::test {

namespace {
QColor textColour(QLabel *l) { return l->palette().color(QPalette::WindowText); }
QColor backColour(QLabel *l) { return l->palette().color(QPalette::Window); }
}  // namespace

TEST_F(CaptureTest, MenuOpeningShowsFirstCertificateWithDescriptionsAndSheetColour) {
    insert({{"DEFFOLIO", "120000002"}, {"DEFSEXO", "2"}, {"DEFTIPFORM", "2"}});
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "JUAN"}, {"DEFSEXO", "1"}, {"DEFCLV_EDA", "3"},
            {"DEFEDAD", 45}, {"DEFENT_HAB", "01"}, {"DEFDEL_HAB", "001"}, {"DEFLOC_HAB", "0001"},
            {"DEFCOL_HAB", "CENTRO"}, {"DEFNACION", "7"}, {"DEFCAUSABAS", "A09X"},
            {"DEFFECH_NAC", "1/2/1960"}, {"DEFFECH_DEF", "99/99/9999"}, {"DEFHORA", "8:05"},
            {"DEFVEREPI", "1"}, {"DEFTIPFORM", "1"}});
    insert({{"DEFFOLIO", "120000003"}, {"DEFTIPFORM", QVariant()}});

    QMdiArea area;
    int closedFetal = 0;
    alAbrirCapturaCertDef() = [&]() { ++closedFetal; };
    prAbreCapturaCertDef(&area);
    alAbrirCapturaCertDef() = nullptr;
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(closedFetal, 1);
    EXPECT_EQ(f->lblStatus->text(), "1 de 3");
    EXPECT_EQ(f->txt(0), "120000001");
    EXPECT_EQ(f->txt(1), "JUAN");
    EXPECT_EQ(f->lblDatos.value(16)->text(), "HOMBRE");
    EXPECT_EQ(f->lblDatos.value(17)->text(), "AÑOS");
    EXPECT_EQ(f->txt(10), "45");
    EXPECT_EQ(f->lblDatos.value(20)->text(), "AGUASCALIENTES");
    EXPECT_EQ(f->lblDatos.value(21)->text(), "AGUASCALIENTES");
    EXPECT_EQ(f->lblDatos.value(22)->text(), "AGUASCALIENTES CENTRO");
    EXPECT_EQ(f->txt(7), "CENTRO");  // the place cascade did not empty it
    EXPECT_EQ(f->lblDatos.value(69)->text(), "DIARREA Y GASTROENTERITIS");
    EXPECT_EQ(f->lblDatos.value(18)->text(), "CVE INEXISTENTE");  // nationality 7 is unknown
    EXPECT_EQ(f->txt(5), "7");  // and the stored code stays
    EXPECT_EQ(f->mskDatos[0]->Text(), "01/02/1960");
    EXPECT_EQ(f->mskDatos[1]->Text(), "99/99/9999");
    EXPECT_EQ(f->mskDatos[2]->Text(), "08:05");
    EXPECT_EQ(f->mskDatos[3]->Text(), "__/__/____");
    EXPECT_EQ(f->chk(2), 1);
    EXPECT_EQ(f->Label5_4->text(), "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    EXPECT_EQ(textColour(f->Label5_4), QColor(255, 0, 0));
    EXPECT_EQ(backColour(f->Label5_4), QColor(255, 255, 255));
    EXPECT_EQ(session().sTipoHojaReg, "1");
    for (QGroupBox *g : f->fraCertDef) EXPECT_FALSE(g->isEnabled());
    EXPECT_TRUE(f->txtdatos[0]->isReadOnly());
    EXPECT_TRUE(f->txtdatos[109]->isReadOnly());
    EXPECT_EQ(area.activeSubWindow()->widget(), f);
    EXPECT_TRUE(f->cmdMenu[10]->isEnabled());
    EXPECT_EQ(f->llaveMostrada().DEFFOLIO, "120000001");
    EXPECT_EQ(f->llaveMostrada().DEFTIPFORM, "1");
    EXPECT_TRUE(sui.messages().isEmpty());

    f->cmdMenu_Click(2);
    EXPECT_EQ(f->lblStatus->text(), "2 de 3");
    EXPECT_EQ(f->lblDatos.value(16)->text(), "MUJER");
    EXPECT_EQ(f->txt(1), "");  // nothing of the previous certificate is left
    EXPECT_EQ(textColour(f->Label5_4), QColor(0, 192, 0));

    f->cmdMenu_Click(2);
    EXPECT_EQ(session().sTipoHojaReg, " ");
    EXPECT_EQ(f->Label5_4->text(), "CVE INEXISTENTE");
    EXPECT_EQ(textColour(f->Label5_4), QColor(0, 0, 0));

    // Opening again from the menu runs on the same window and goes back to the first.
    prAbreCapturaCertDef(&area);
    EXPECT_EQ(capturaCertDef(), f);
    EXPECT_EQ(f->lblStatus->text(), "1 de 3");
    f->cmdMenu_Click(11);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(capturaCertDef(), nullptr);
}

TEST_F(CaptureTest, BrowseButtonsBeepAtTheEndsAndCtrlKeysMove) {
    for (const char *folio : {"120000001", "120000002", "120000003"}) insert({{"DEFFOLIO", folio}});
    frmCapCerDef &f = browse();
    f.show();
    struct Step {
        int command;
        QString position;
        int beeps;
    };
    const Step steps[] = {{1, "1 de 3", 1}, {2, "2 de 3", 1}, {3, "3 de 3", 1}, {2, "3 de 3", 2},
                          {0, "1 de 3", 2}};
    for (const Step &s : steps) {
        f.cmdMenu_Click(s.command);
        EXPECT_EQ(f.lblStatus->text(), s.position) << "command " << s.command;
        EXPECT_EQ(sui.beeps, s.beeps) << "command " << s.command;
    }
    // Ctrl+S next, Ctrl+U last, Ctrl+A previous, Ctrl+P first: in the folio box,
    // on a button and on the window itself.
    QTest::keyClick(f.txtdatos[0], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000002");
    QTest::keyClick(f.cmdMenu[4], Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000003");
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000002");
    QTest::keyClick(f.txtdatos[109], Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000001");
    // Ctrl+Shift+S never moves; Ctrl+S does nothing while adding or editing.
    QTest::keyClick(f.txtdatos[0], Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.txt(0), "120000001");
    f.bModoCambios = true;
    QTest::keyClick(f.txtdatos[0], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000001");
}

TEST_F(CaptureTest, CtrlKeyCountsWhenCtrlComesUpBeforeTheLetter) {
    for (const char *folio : {"120000001", "120000002", "120000003"}) insert({{"DEFFOLIO", folio}});
    frmCapCerDef &f = browse();
    f.show();
    // Ctrl down, S down, Ctrl up, S up: the S comes up with no modifier held.
    auto ctrlFirstUp = [](QWidget *w, Qt::Key key, Qt::KeyboardModifiers down) {
        QTest::keyPress(w, key, down);
        QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
        QTest::keyRelease(w, key, Qt::NoModifier);
    };
    ctrlFirstUp(f.cmdMenu[10], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000002");
    ctrlFirstUp(f.txtdatos[0], Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000003");
    ctrlFirstUp(&f, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000001");
    // The letter alone, or with Shift as well, never moves.
    ctrlFirstUp(f.cmdMenu[10], Qt::Key_S, Qt::NoModifier);
    ctrlFirstUp(f.cmdMenu[10], Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.txt(0), "120000001");
    // A letter that went down with Ctrl once does not move on a later plain press.
    QTest::keyClick(f.cmdMenu[10], Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.txt(0), "120000002");
    QTest::keyClick(f.cmdMenu[10], Qt::Key_S);
    EXPECT_EQ(f.txt(0), "120000002");
}

TEST_F(CaptureTest, EmptyTableOpensAtZeroAndFirstOrLastBeep) {
    frmCapCerDef &f = browse();
    EXPECT_EQ(f.lblStatus->text(), "0 de 0");
    f.cmdMenu_Click(0);
    f.cmdMenu_Click(3);
    EXPECT_EQ(sui.beeps, 2);
    EXPECT_FALSE(f.cmdMenu[5]->isEnabled());  // nothing on display to change
    EXPECT_FALSE(f.cmdMenu[9]->isEnabled());
    EXPECT_TRUE(f.cmdMenu[4]->isEnabled());
}

TEST_F(CaptureTest, ChangeAndDeleteFollowLevelLocksAndUserRight) {
    struct Case {
        int level;
        const char *lockE, *lockF;
        bool allowed;
    };
    const Case cases[] = {
        {0, "1", "1", true},  {1, "1", "0", true},  {1, "0", "1", false}, {2, "0", "0", true},
        {2, "1", "0", false}, {2, "0", "1", false}, {3, "0", "0", false}, {4, "0", "0", false},
        {2, "2", "0", true},  // the grey state does not lock
    };
    int n = 0;
    for (const Case &c : cases) {
        insert({{"DEFFOLIO", QString("1200000%1").arg(10 + n++)}, {"DEFMODIFICABE", c.lockE},
                {"DEFMODIFICABF", c.lockF}});
    }
    session().iPerfilAcceso = 0;
    frmCapCerDef &f = browse();
    n = 0;
    for (const Case &c : cases) {
        session().iPerfilAcceso = c.level;
        f.rsCertDef.setAbsolutePosition(++n);
        f.LimpiaDatos_CertDef();
        f.prMuestraCertDef();  // re-evaluated on display, not only by the menu call
        EXPECT_EQ(f.cmdMenu[5]->isEnabled(), c.allowed) << "level " << c.level << " " << c.lockE << c.lockF;
        EXPECT_EQ(f.cmdMenu[9]->isEnabled(), c.allowed);
        for (int b : {0, 1, 2, 3, 4, 11}) EXPECT_TRUE(f.cmdMenu[b]->isEnabled());
        EXPECT_FALSE(f.cmdMenu[6]->isEnabled());
        EXPECT_FALSE(f.cmdMenu[7]->isEnabled());
    }
    // A read-only user never changes or deletes, and the command refuses too.
    session().iPerfilAcceso = 0;
    session().UsuarioActual.Der_usu = "2";
    f.prHabilitaMenuCertDef(0);
    EXPECT_FALSE(f.cmdMenu[5]->isEnabled());
    sui.clear();
    f.cmdMenu_Click(5);
    f.cmdMenu_Click(9);
    EXPECT_FALSE(f.bModoCambios);
    EXPECT_EQ(sui.messages().size(), 2);  // refused, and no deletion question
    for (const QString &m : sui.messages()) EXPECT_TRUE(m.contains("sólo tiene permiso de consulta"));

    // Mode 1 leaves only Grabar and Cancelar; any other mode changes nothing.
    f.prHabilitaMenuCertDef(1);
    for (int b = 0; b < 12; ++b) EXPECT_EQ(f.cmdMenu[b]->isEnabled(), b == 6 || b == 7);
    f.prHabilitaMenuCertDef(2);
    EXPECT_TRUE(f.cmdMenu[6]->isEnabled());
}

TEST_F(CaptureTest, UnreadableCertificateClearsTheWindowAndBlocksEditing) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}, {"DEFMODIFICABE", "X"}});
    insert({{"DEFFOLIO", "120000003"}, {"DEFNOMBRE", "EVA"}, {"DEFFECH_CER", "AYER"}});
    frmCapCerDef &f = browse();
    EXPECT_EQ(f.txt(1), "ANA");
    EXPECT_TRUE(f.cmdMenu[5]->isEnabled());
    for (const char *column : {"DEFMODIFICABE", "DEFFECH_CER"}) {
        sui.clear();
        f.cmdMenu_Click(2);
        EXPECT_EQ(f.txt(1), "") << column;   // nothing of either certificate on screen
        EXPECT_EQ(f.txt(0), "") << column;
        EXPECT_FALSE(f.hayCertificado());
        EXPECT_FALSE(f.cmdMenu[5]->isEnabled());
        EXPECT_FALSE(f.cmdMenu[9]->isEnabled());
        ASSERT_EQ(sui.messages().size(), 1);
        EXPECT_TRUE(sui.lastMessage().contains(column));
        EXPECT_EQ(sui.lastBox()->title, "Certificados de Defunción");
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    }
    f.cmdMenu_Click(0);
    EXPECT_EQ(f.txt(1), "ANA");
    EXPECT_TRUE(f.cmdMenu[5]->isEnabled());
}

TEST_F(CaptureTest, FindingByFolioShowsTheChosenCertificateOfThatFolio) {
    insert({{"DEFFOLIO", "120000001"}});
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "PRIMERO"}});
    insert({{"DEFFOLIO", "120000005"}, {"DEFNOMBRE", "SEGUNDO"}, {"DEFTIPFORM", "2"}});
    insert({{"DEFFOLIO", "120000009"}, {"DEFNOMBRE", "ULTIMO"}});
    frmCapCerDef &f = browse();
    f.iBuscaMultiplePaso = 2;
    f.ValidaFolioBuscarParaConsulta("120000005");
    EXPECT_EQ(f.txt(1), "SEGUNDO");
    EXPECT_EQ(f.lblStatus->text(), "3 de 4");
    EXPECT_EQ(f.iBuscaMultiplePaso, 0);
    f.ValidaFolioBuscarParaConsulta("120000005");
    EXPECT_EQ(f.txt(1), "PRIMERO");
    // A folio the set does not hold shows the last certificate.
    f.ValidaFolioBuscarParaConsulta("129999999");
    EXPECT_EQ(f.txt(1), "ULTIMO");
    EXPECT_EQ(f.lblStatus->text(), "4 de 4");
}

TEST(CaptureDisplay, ConvertsStoredValuesAsTheBoxesShowThem) {
    EXPECT_EQ(textoFecha(QVariant()), "__/__/____");
    EXPECT_EQ(textoFecha("5/3/2012"), "05/03/2012");
    EXPECT_EQ(textoFecha("31/02/2012"), "31/02/2012");  // no calendar date: unchanged
    EXPECT_EQ(textoFecha("99/05/2012"), "99/05/2012");
    EXPECT_EQ(textoHora("99:99"), "99:99");
    EXPECT_EQ(textoHora("7:5"), "07:05");
    EXPECT_EQ(textoCampo(QVariant(45.0)), "45");
    EXPECT_EQ(textoCampo(QVariant(1.5)), "1.5");
}

}  // namespace duvo::capture::test
