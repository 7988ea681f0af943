// Adding, changing, saving, cancelling and deleting certificates in the window.
#include <QMdiArea>
#include <QMdiSubWindow>

#include "commands_fixture.h"
#include "death_capture/windows/capture_opener.h"

namespace duvo::capture::test {

using search::FolioStep;
using search::SheetTypeAnswer;

TEST_F(CommandsTest, NewCertificateKeyedSavedChangedAndDeletedAsAnOperatorWould) {
    frmCapCerDef &f = shown();
    ASSERT_EQ(f.rsCertDef.RecordCount(), 0);

    // Alta at level 0, institution 01: the sheet is asked for.
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    QTest::mouseClick(f.cmdMenu[4], Qt::LeftButton);
    ASSERT_TRUE(f.bModoAlta);
    ASSERT_EQ(sheets.requests.size(), 1);
    EXPECT_EQ(sheets.requests[0].mode, search::SheetTypeMode::Adding);
    EXPECT_EQ(session().sTipoHojaSel, "1");
    EXPECT_EQ(focus(), f.txtdatos[0]);
    for (int b = 0; b < 12; ++b) EXPECT_EQ(f.cmdMenu[b]->isEnabled(), b == 6 || b == 7) << b;

    // The folio moves on by itself when full; F3 fills the control folio; Enter
    // goes on to the name, keyed in lower case.
    QTest::keyClicks(f.txtdatos[0], "120000001");
    EXPECT_EQ(focus(), f.txtdatos[109]);
    QTest::keyClick(f.txtdatos[109], Qt::Key_F3);
    EXPECT_EQ(t(109), "999999999");
    QTest::keyClick(f.txtdatos[109], Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtdatos[1]);
    QTest::keyClicks(f.txtdatos[1], "juan");
    QTest::keyClick(f.txtdatos[1], Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtdatos[2]);
    type(f.txtdatos[2], QString::fromUtf8("peña"));
    QTest::keyClick(f.txtdatos[2], Qt::Key_Return);
    QTest::keyClick(f.txtdatos[3], Qt::Key_F4);
    EXPECT_EQ(t(1), "JUAN");
    EXPECT_EQ(t(2), QString::fromUtf8("PEÑA"));
    EXPECT_EQ(t(3), "SE IGNORA");
    fillRest(f);

    // Grabar: the folio and date are keyed again; the certificate is stored.
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    QTest::mouseClick(f.cmdMenu[6], Qt::LeftButton);
    ASSERT_EQ(folios.requests.size(), 1) << s(sui.messages().join(" | "));
    EXPECT_EQ(folios.requests[0].folio, "120000001");
    EXPECT_EQ(folios.requests[0].fecha, "05/03/2012");
    EXPECT_TRUE(f.txtdatos[0]->isVisible());
    EXPECT_TRUE(f.mskDatos[1]->isVisible());
    EXPECT_EQ(sui.lastMessage(), "Registro guardado exitosamente");
    EXPECT_EQ(sui.lastBox()->title, "DUVO");
    EXPECT_FALSE(f.bModoAlta);
    EXPECT_TRUE(f.bFinEdicion);
    ASSERT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 1);
    EXPECT_EQ(value("SELECT DEFNOMBRE || '/' || DEFFOLIOCO || '/' || DEFTIPFORM || '/' || DEFUSU_CRE "
                    "|| '/' || DEFFEC_CRE FROM DEFUNCIONES"),
              "JUAN/999999999/1/OPER /10/03/2012");
    EXPECT_EQ(value("SELECT STATUS_A || '/' || STATUS_B || '/' || DEFFOLIO || '/' || DEFFEC_CRE "
                    "FROM DEFUNCIONESMovimientos"),
              "A//120000001/10/03/2012");
    // Browsing again, on the stored certificate, folio boxes locked.
    EXPECT_EQ(t(0), "120000001");
    EXPECT_EQ(f.lblStatus->text(), "1 de 1");
    EXPECT_TRUE(f.txtdatos[0]->isReadOnly());
    EXPECT_FALSE(f.fraCertDef[0]->isEnabled());
    EXPECT_TRUE(f.cmdMenu[5]->isEnabled());

    // Cambios: the sheet is compared with the stored one; the change marks the
    // pending movement "M" and writes no second row.
    sui.clear();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    QTest::mouseClick(f.cmdMenu[5], Qt::LeftButton);
    ASSERT_TRUE(f.bModoCambios);
    EXPECT_EQ(sheets.requests.last().mode, search::SheetTypeMode::Editing);
    EXPECT_EQ(sheets.requests.last().sTipoHojaReg, "1");
    EXPECT_EQ(focus(), f.txtdatos[109]);
    EXPECT_FALSE(f.txtdatos[0]->isEnabled());
    EXPECT_EQ(session().LlaveOriginal.DEFFOLIO, "120000001");
    f.txtdatos[2]->setFocus();
    f.txtdatos[2]->selectAll();
    QTest::keyClicks(f.txtdatos[2], "lopez");
    QTest::mouseClick(f.cmdMenu[6], Qt::LeftButton);
    EXPECT_EQ(folios.requests.size(), 1);  // no re-entry for a change
    EXPECT_EQ(sui.lastMessage(), "Registro guardado exitosamente");
    EXPECT_FALSE(f.bModoCambios);
    EXPECT_EQ(value("SELECT DEFAPEPATER FROM DEFUNCIONES"), "LOPEZ");
    EXPECT_EQ(t(2), "LOPEZ");
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONESMovimientos"), 1);
    EXPECT_EQ(value("SELECT STATUS_A || '/' || STATUS_B || '/' || DEFUSU_MOD FROM DEFUNCIONESMovimientos"),
              "A/M/OPER ");

    // Borrar: the certificate goes with its deletion row.
    sui.answers.enqueue(ui::Answer::Yes);
    QTest::mouseClick(f.cmdMenu[9], Qt::LeftButton);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0);
    EXPECT_EQ(value("SELECT DEFFOLIO || '/' || DEFUSU_MOD || '/' || DEFFEC_MOD || '/' || DEFNIVCAPT FROM "
                    "DEFUNCIONESBorradosCancelados"),
              "120000001/OPER /10/03/2012/0");
    EXPECT_EQ(f.lblStatus->text(), "0 de 0");
    EXPECT_EQ(t(0), "");
}

TEST_F(CommandsTest, FolioReentryAnswersOnlyEqualStores) {
    struct Case {
        FolioStep step;
        int answer;
    };
    const Case cases[] = {
        {FolioStep::cancel(), 0},
        {FolioStep::type("120000009", "05/03/2012"), 2},
        {FolioStep::type("120000001", "06/03/2012"), 3},
        {FolioStep::type("120000009", "06/03/2012"), 4},
        {FolioStep::type("120000001", "05/03/2012"), 1},
    };
    frmCapCerDef &f = shown();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    f.setTxt(0, "120000001");
    fillRest(f);
    for (const Case &c : cases) {
        folios.steps.enqueue(c.step);
        sui.answers.enqueue(ui::Answer::No);  // a difference: back to the window
        f.cmdMenu_Click(6);
        EXPECT_EQ(session().iResultadoFolFN, c.answer);
        EXPECT_TRUE(f.txtdatos[0]->isVisible());
        EXPECT_TRUE(f.mskDatos[1]->isVisible());
        sui.answers.clear();
        if (c.answer != 1) {
            EXPECT_TRUE(f.bModoAlta) << c.answer;
            EXPECT_EQ(t(0), "120000001");
            EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0) << c.answer;
        }
    }
    EXPECT_FALSE(f.bModoAlta);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 1);
}

TEST_F(CommandsTest, FailedSaveWritesNothingAndKeepsTheKeyedCertificate) {
    ASSERT_TRUE(db::exec(db::cnBD(), "CREATE TRIGGER falla BEFORE INSERT ON DEFUNCIONESMovimientos "
                                     "BEGIN SELECT RAISE(ABORT, 'bitacora llena'); END"));
    frmCapCerDef &f = shown();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    f.setTxt(0, "120000001");
    fillRest(f);
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    f.cmdMenu_Click(6);
    EXPECT_TRUE(sui.lastMessage().contains("bitacora llena"));
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONESMovimientos"), 0);
    EXPECT_TRUE(f.bModoAlta);
    EXPECT_EQ(t(0), "120000001");
    EXPECT_TRUE(f.cmdMenu[6]->isEnabled());

    // The same failure on a change leaves the stored certificate as it was.
    ASSERT_TRUE(db::exec(db::cnBD(), "DROP TRIGGER falla"));
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    f.cmdMenu_Click(6);
    ASSERT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 1);
    ASSERT_TRUE(db::exec(db::cnBD(), "CREATE TRIGGER falla BEFORE UPDATE ON DEFUNCIONESMovimientos "
                                     "BEGIN SELECT RAISE(ABORT, 'bitacora llena'); END"));
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(5);
    ASSERT_TRUE(f.bModoCambios);
    f.setTxt(1, "OTRO");
    f.cmdMenu_Click(6);
    EXPECT_TRUE(f.bModoCambios);
    EXPECT_EQ(t(1), "OTRO");
    EXPECT_EQ(value("SELECT DEFNOMBRE FROM DEFUNCIONES"), "XX");
}

TEST_F(CommandsTest, PreSaveCheckAndWholeRecordPassStopTheSave) {
    frmCapCerDef &f = shown();
    session().iPerfilAcceso = 2;
    session().sLugarCaptura = "02";
    f.cmdMenu_Click(4);
    ASSERT_TRUE(f.bModoAlta);
    EXPECT_TRUE(sheets.requests.isEmpty());  // another institution: no question
    f.cmdMenu_Click(6);
    EXPECT_EQ(sui.lastMessage(), "El Folio del Certificado no puede ser 0 (cero) o ir en blanco, verifique....");
    EXPECT_EQ(focus(), f.txtdatos[0]);
    EXPECT_TRUE(folios.requests.isEmpty());

    f.setTxt(0, "120000001");
    fillRest(f);
    int passes = 0;
    frmCapCerDef::validaDatosCertDef() = [&](frmCapCerDef &) { return ++passes > 1; };
    f.cmdMenu_Click(6);
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(folios.requests.isEmpty());
    EXPECT_TRUE(f.bModoAlta);
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    f.cmdMenu_Click(6);
    frmCapCerDef::validaDatosCertDef() = nullptr;
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES WHERE DEFTIPFORM = '2'"), 1);
}

TEST_F(CommandsTest, LevelsThreeAndFourConfirmBeforeSaving) {
    frmCapCerDef &f = shown();
    session().iPerfilAcceso = 4;
    f.cmdMenu_Click(4);
    ASSERT_TRUE(f.bModoAlta);
    sui.answers.enqueue(ui::Answer::No);
    sui.clear();
    f.cmdMenu_Click(6);
    ASSERT_EQ(sui.messages().size(), 1);  // the question only: no check ran
    EXPECT_EQ(sui.lastBox()->title, "DUVO");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(sui.lastMessage().startsWith("Una vez guardado el registro no se permitirá"));
    EXPECT_TRUE(f.bModoAlta);
}

TEST_F(CommandsTest, SheetTypeQuestionAndLockBoxesByLevelAndInstitution) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}, {"DEFTIPFORM", "1"}});
    struct Case {
        int level;
        const char *inst;
        bool asks;
        bool altaE, altaF;        // chkOpcion(5), chkOpcion(6) enabled after Alta
        bool cambiosE, cambiosF;  // after Cambios (levels 0 to 2)
    };
    const Case cases[] = {
        {0, "01", true, false, false, true, true},   {0, "02", false, false, false, false, false},
        {1, "01", true, true, false, true, false},   {1, "02", false, true, false, false, false},
        {2, "01", true, false, false, false, false}, {2, "02", false, false, false, false, false},
        {3, "01", false, false, false, false, false}, {4, "01", false, false, false, false, false},
    };
    frmCapCerDef &f = shown();
    for (const Case &c : cases) {
        const std::string tag = "level " + std::to_string(c.level) + " inst " + c.inst;
        session().iPerfilAcceso = c.level;
        session().UsuarioActual.PerfilId = c.level;
        session().sLugarCaptura = c.inst;
        const int before = sheets.requests.size();
        sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
        f.cmdMenu_Click(4);
        ASSERT_TRUE(f.bModoAlta) << tag;
        EXPECT_EQ(sheets.requests.size() - before, c.asks ? 1 : 0) << tag;
        EXPECT_EQ(f.chkOpcion[5]->isEnabled(), c.altaE) << tag;
        EXPECT_EQ(f.chkOpcion[6]->isEnabled(), c.altaF) << tag;
        sheets.answers.clear();
        sui.answers.enqueue(ui::Answer::Yes);
        ASSERT_TRUE(f.Cancelar()) << tag;
        if (c.level > 2) continue;
        sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
        f.cmdMenu_Click(5);
        ASSERT_TRUE(f.bModoCambios) << tag;
        EXPECT_EQ(f.chkOpcion[5]->isEnabled(), c.cambiosE) << tag;
        EXPECT_EQ(f.chkOpcion[6]->isEnabled(), c.cambiosF) << tag;
        sheets.answers.clear();
        sui.answers.enqueue(ui::Answer::Yes);
        ASSERT_TRUE(f.Cancelar()) << tag;
    }
    // A cancelled sheet question ends Alta: browsing, folio boxes locked.
    session().iPerfilAcceso = 0;
    session().sLugarCaptura = "01";
    sheets.answers.enqueue(SheetTypeAnswer::cancel());
    f.cmdMenu_Click(4);
    EXPECT_FALSE(f.bModoAlta);
    EXPECT_FALSE(f.bPreparaAlta);
    EXPECT_TRUE(f.txtdatos[0]->isReadOnly());
    EXPECT_TRUE(f.txtdatos[109]->isReadOnly());
    EXPECT_EQ(t(0), "120000001");
    // An original edited from a copy is refused: back to browsing.
    sheets.answers.enqueue(SheetTypeAnswer::choose("2"));
    f.cmdMenu_Click(5);
    EXPECT_FALSE(f.bModoCambios);
    EXPECT_TRUE(sui.lastMessage().contains("no se permitirá la edición"));
}

TEST_F(CommandsTest, CancelarRestoresTheStoredCertificateAndNoKeepsTheMode) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}});
    frmCapCerDef &f = shown();
    f.cmdMenu_Click(3);
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(5);
    ASSERT_TRUE(f.bModoCambios);
    f.setTxt(1, "CAMBIADO");

    sui.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(f.Cancelar());
    EXPECT_EQ(sui.lastMessage(), "Se perderán los cambios hechos al registro actual.\r\r¿Desea terminar esta operación?");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Exclamation);
    EXPECT_TRUE(f.bModoCambios);
    EXPECT_FALSE(f.bFinEdicion);
    EXPECT_EQ(t(1), "CAMBIADO");

    // Esc in a text field asks the same question.
    sui.answers.enqueue(ui::Answer::Yes);
    f.txtdatos[109]->setFocus();
    QTest::keyClick(f.txtdatos[109], Qt::Key_Escape);
    EXPECT_FALSE(f.bModoCambios);
    EXPECT_TRUE(f.bFinEdicion);
    EXPECT_EQ(t(1), "LUIS");
    EXPECT_EQ(f.lblStatus->text(), "2 de 2");
    EXPECT_EQ(focus(), f.cmdMenu[0]);
    EXPECT_EQ(value("SELECT DEFNOMBRE FROM DEFUNCIONES WHERE DEFFOLIO = '120000002'"), "LUIS");

    // Cancelling an addition shows the first certificate.
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    sui.answers.enqueue(ui::Answer::Yes);
    f.cmdMenu_Click(7);
    EXPECT_EQ(t(1), "ANA");
    EXPECT_EQ(f.lblStatus->text(), "1 de 2");
}

TEST_F(CommandsTest, ClosingInAModeAsksFirst) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    frmCapCerDef &f = shown();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.bModoAlta);
    EXPECT_TRUE(f.rsCertDef.isOpen());
    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.rsCertDef.isOpen());
}

TEST_F(CommandsTest, ClosingTheMdiWindowInAModeAsksFirst) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    QMdiArea area;
    area.show();
    prAbreCapturaCertDef(&area);
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f->cmdMenu_Click(4);
    ASSERT_TRUE(f->bModoAlta);
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(cierraCapturaCertDef());
    ASSERT_EQ(capturaCertDef(), f);
    EXPECT_TRUE(f->rsCertDef.isOpen());
    EXPECT_EQ(area.subWindowList().size(), 1);

    // The menu entry on the window in add mode asks too: No keeps the keyed
    // certificate and the mode, Yes goes back to browsing every certificate.
    f->setTxt(1, "PEDRO");
    sui.answers.enqueue(ui::Answer::No);
    prAbreCapturaCertDef(&area);
    EXPECT_TRUE(f->bModoAlta);
    EXPECT_EQ(f->txt(1), "PEDRO");
    EXPECT_TRUE(f->cmdMenu[6]->isEnabled());
    EXPECT_FALSE(f->cmdMenu[4]->isEnabled());
    sui.answers.enqueue(ui::Answer::Yes);
    prAbreCapturaCertDef(&area);
    EXPECT_FALSE(f->bModoAlta);
    EXPECT_EQ(f->txt(1), "ANA");
    EXPECT_TRUE(f->cmdMenu[4]->isEnabled());
    EXPECT_EQ(f->lblStatus->text(), "1 de 1");
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f->cmdMenu_Click(4);
    ASSERT_TRUE(f->bModoAlta);
    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(area.subWindowList().first()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(capturaCertDef(), nullptr);
}

TEST_F(CommandsTest, EditingAStoredFolioFromTheFolioRuleIsJudgedLikeCambios) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}, {"DEFMODIFICABE", "1"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}});
    frmCapCerDef &f = shown();
    session().iPerfilAcceso = 1;
    session().UsuarioActual.PerfilId = 1;
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    ASSERT_TRUE(f.bModoAlta);

    // The road the folio rule takes for "edit it".
    session().sTipoHojaSel = "1";
    f.cancela_desde_TipoHoja();
    f.ValidaFolioBuscarParaConsulta("120000002");
    ASSERT_TRUE(f.ValidaFolioEditar(session().sTipoHojaSel, ""));
    EXPECT_TRUE(f.bModoCambios);
    EXPECT_FALSE(f.txtdatos[0]->isEnabled());
    EXPECT_EQ(focus(), f.txtdatos[109]);
    EXPECT_EQ(session().LlaveOriginal.DEFFOLIO, "120000002");
    EXPECT_TRUE(f.chkOpcion[5]->isEnabled());
    EXPECT_FALSE(f.chkOpcion[6]->isEnabled());
    sui.answers.enqueue(ui::Answer::Yes);
    f.Cancelar();

    // A state-locked certificate at level 2, or a read-only user, is refused.
    session().iPerfilAcceso = 2;
    f.ValidaFolioBuscarParaConsulta("120000001");
    EXPECT_FALSE(f.ValidaFolioEditar("1", ""));
    EXPECT_FALSE(f.bModoCambios);
    session().iPerfilAcceso = 0;
    session().UsuarioActual.Der_usu = "2";
    f.ValidaFolioBuscarParaConsulta("120000002");
    EXPECT_FALSE(f.ValidaFolioEditar("1", ""));
    EXPECT_TRUE(sui.lastMessage().contains("sólo tiene permiso de consulta"));
    f.cmdMenu_Click(4);
    EXPECT_FALSE(f.bModoAlta);
}

TEST_F(CommandsTest, OpenedWindowFillsTheAreaHeightAndEnterPressesAFocusedButton) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    QMdiArea area;
    area.resize(1200, 860);
    area.show();
    prAbreCapturaCertDef(&area);
    frmCapCerDef *f = capturaCertDef();
    ASSERT_NE(f, nullptr);
    auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry().top(), 0);
    EXPECT_GE(sub->height(), area.viewport()->height());

    // An operator who reaches Alta with the keyboard presses it with Enter.
    f->cmdMenu[4]->setFocus();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    QTest::keyClick(f->cmdMenu[4], Qt::Key_Return);
    EXPECT_TRUE(f->bModoAlta);
    f->cmdMenu[7]->setFocus();
    sui.answers.enqueue(ui::Answer::Yes);
    QTest::keyClick(f->cmdMenu[7], Qt::Key_Enter);
    EXPECT_FALSE(f->bModoAlta);
}

}  // namespace duvo::capture::test
