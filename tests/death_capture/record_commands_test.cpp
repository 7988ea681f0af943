// Adding, changing, saving, cancelling and deleting certificates: the
// controller's commands over a form without widgets.
#include "capture_fixture.h"
#include "death_capture/field_rules.h"
#include "scripted_rules.h"
#include "reports_engine/print_certificate.h"

namespace duvo::capture::test {

using death_record::FieldId;
using search::FolioStep;
using search::SheetTypeAnswer;

// Each save (menu command 6) asks for the folio and date again, and session().iResultadoFolFN
// keeps the outcome. Here 0 means the question was cancelled, 2 a different folio, 3 a different
// date, 4 both different and 1 both equal. Only 1 ends Alta and writes a row.
TEST_F(ControllerTest, FolioReentryAnswersOnlyEqualStores) {
    struct Case {
        FolioStep step;
        int answer;
    };
    // The equal case comes last so that every earlier case still runs in Alta. For example, typing
    // "120000009" with "05/03/2012" changes only the folio, which gives 2.
    const Case cases[] = {
        {FolioStep::cancel(), 0},
        {FolioStep::type("120000009", "05/03/2012"), 2},
        {FolioStep::type("120000001", "06/03/2012"), 3},
        {FolioStep::type("120000009", "06/03/2012"), 4},
        {FolioStep::type("120000001", "05/03/2012"), 1},
    };
    CaptureController &f = browse();
    // Alta asks for the sheet type in this session, so the answer is queued before the click.
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    f.setTxt(0, "120000001");
    fillRest(c);
    for (const Case &c : cases) {
        folios.steps.enqueue(c.step);
        // For a difference, No goes back to the window. The queue is cleared after each round, so
        // an answer that was not used, as in the cancelled case, does not reach the next case.
        sui.answers.enqueue(ui::Answer::No);  // a difference: back to the window
        f.cmdMenu_Click(6);
        EXPECT_EQ(session().iResultadoFolFN, c.answer);
        // The folio and date boxes must stay shown after every answer.
        EXPECT_TRUE(form.txtCtl[0].visible);
        EXPECT_TRUE(form.mskCtl[1].visible);
        sui.answers.clear();
        // Every outcome but 1 leaves the window in Alta with the typed folio and nothing stored.
        if (c.answer != 1) {
            EXPECT_TRUE(f.bModoAlta) << c.answer;
            EXPECT_EQ(t(0), "120000001");
            EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0) << c.answer;
        }
    }
    // The last case answered 1, so Alta is over and exactly one row was inserted.
    EXPECT_FALSE(f.bModoAlta);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 1);
}

TEST_F(ControllerTest, ReceivedCertificateIsChangedPrintedAndDeletedByItsOwnKey) {
    // Its capture state (14) differs from its creation state (09).
    QSqlError e;
    ASSERT_TRUE(db::execScript(db::cnBD(), duvo::test::fixtureText("received_certificate.sql"), &e))
        << s(db::errorText(e));
    // The fixture gives a certificate whose capture state (14) differs from its creation state
    // (09). The shown key carries both.
    CaptureController &f = browse();
    ASSERT_EQ(t(1), "ROSA");
    EXPECT_EQ(f.llaveMostrada().CEDOCAPT, "14");
    EXPECT_EQ(f.llaveMostrada().DEFEDOCAPT, "09");

    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(5);
    ASSERT_TRUE(f.bModoCambios);
    f.setTxt(1, "ROSALBA");
    fillRest(c);
    f.cmdMenu_Click(6);
    EXPECT_EQ(sui.lastMessage(), "Registro guardado exitosamente");
    // The change writes the new name but keeps the capture state 14 and the creation state 09 in
    // their own columns.
    EXPECT_EQ(
        value("SELECT DEFNOMBRE || '/' || CEDOCAPT || '/' || DEFEDOCAPT_CRE FROM DEFUNCIONES"),
        "ROSALBA/14/09");

    // Imprimir copies the certificate shown by the shown key.
    QString err;
    int rows = 0;
    // A single copied row shows that the shown key matches the stored certificate, states
    // included.
    ASSERT_TRUE(preparaDefuncionesImprime(db::cnBD(), f.llaveMostrada(), &err, &rows)) << s(err);
    EXPECT_EQ(rows, 1);

    // Deleting (command 9) is confirmed with Yes, and the row moves to
    // DEFUNCIONESBorradosCancelados.
    sui.answers.enqueue(ui::Answer::Yes);
    f.cmdMenu_Click(9);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONESBorradosCancelados"), 1);
}

TEST_F(ControllerTest, FailedSaveWritesNothingAndKeepsTheKeyedCertificate) {
    // The trigger aborts every insert into the movements table. The certificate's insert must then
    // be undone too, so neither table gains a row.
    ASSERT_TRUE(db::exec(db::cnBD(),
                         "CREATE TRIGGER falla BEFORE INSERT ON DEFUNCIONESMovimientos "
                         "BEGIN SELECT RAISE(ABORT, 'bitacora llena'); END"));
    CaptureController &f = browse();
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    f.setTxt(0, "120000001");
    fillRest(c);
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    f.cmdMenu_Click(6);
    EXPECT_TRUE(sui.lastMessage().contains("bitacora llena"));
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONESMovimientos"), 0);
    // After the failure the mode, the typed folio and the save button stay, so the same save can
    // be tried again.
    EXPECT_TRUE(f.bModoAlta);
    EXPECT_EQ(t(0), "120000001");
    EXPECT_TRUE(form.buttons[6]);

    // The same failure on a change leaves the stored certificate as it was.
    ASSERT_TRUE(db::exec(db::cnBD(), "DROP TRIGGER falla"));
    // With the trigger dropped, the same save succeeds and gives the stored certificate used by
    // the change below.
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    f.cmdMenu_Click(6);
    ASSERT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 1);
    // Now the movements update fails instead, on the save of a change.
    ASSERT_TRUE(db::exec(db::cnBD(),
                         "CREATE TRIGGER falla BEFORE UPDATE ON DEFUNCIONESMovimientos "
                         "BEGIN SELECT RAISE(ABORT, 'bitacora llena'); END"));
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(5);
    ASSERT_TRUE(f.bModoCambios);
    f.setTxt(1, "OTRO");
    f.cmdMenu_Click(6);
    // The failed change keeps Cambios and the typed name, and the stored name stays as it was
    // saved before.
    EXPECT_TRUE(f.bModoCambios);
    EXPECT_EQ(t(1), "OTRO");
    EXPECT_EQ(value("SELECT DEFNOMBRE FROM DEFUNCIONES"), "JUAN");
}

TEST_F(ControllerTest, PreSaveCheckAndWholeRecordPassStopTheSave) {
    CaptureController &f = browse();
    // At level 2 with institution 02, Alta asks no sheet type question. Saving with an empty folio
    // stops with the message, puts the focus on box 0 and never asks for the folio again.
    session().iPerfilAcceso = 2;
    session().sLugarCaptura = "02";
    f.cmdMenu_Click(4);
    ASSERT_TRUE(f.bModoAlta);
    EXPECT_TRUE(sheets.requests.isEmpty());  // another institution: no question
    f.cmdMenu_Click(6);
    EXPECT_EQ(sui.lastMessage(),
              "El Folio del Certificado no puede ser 0 (cero) o ir en blanco, verifique....");
    EXPECT_TRUE(form.focusOnTxt(0));
    EXPECT_TRUE(folios.requests.isEmpty());

    f.setTxt(0, "120000001");
    fillRest(c);
    ScriptedRules rules;
    // whole refuses only the first pass. That save stops before the folio question and stays in
    // Alta, and the next save passes and stores the certificate.
    rules.whole = [](int pass) { return pass > 1; };
    f.cmdMenu_Click(6);
    EXPECT_EQ(rules.wholePasses, 1);
    EXPECT_TRUE(folios.requests.isEmpty());
    EXPECT_TRUE(f.bModoAlta);
    folios.steps.enqueue(FolioStep::type("120000001", "05/03/2012"));
    f.cmdMenu_Click(6);
    EXPECT_EQ(rules.wholePasses, 2);
    // The row is stored with sheet type '2', although no sheet type was chosen in this test.
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES WHERE DEFTIPFORM = '2'"), 1);
}

TEST_F(ControllerTest, LevelsThreeAndFourConfirmBeforeSaving) {
    CaptureController &f = browse();
    session().iPerfilAcceso = 4;
    f.cmdMenu_Click(4);
    ASSERT_TRUE(f.bModoAlta);
    sui.answers.enqueue(ui::Answer::No);
    // The messages are cleared first, so the single message counted is the confirmation. Answering
    // No to it keeps Alta and runs no check.
    sui.clear();
    f.cmdMenu_Click(6);
    ASSERT_EQ(sui.messages().size(), 1);  // the question only: no check ran
    EXPECT_EQ(sui.lastBox()->title, "DUVO");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(sui.lastMessage().startsWith("Una vez guardado el registro no se permitirá"));
    EXPECT_TRUE(f.bModoAlta);
}

TEST_F(ControllerTest, SheetTypeQuestionAndLockBoxesByLevelAndInstitution) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}, {"DEFTIPFORM", "1"}});
    struct Case {
        int level;
        const char *inst;
        bool asks;
        // altaE and altaF tell whether option boxes 5 and 6 are enabled after Alta; cambiosE and
        // cambiosF tell the same after Cambios. For example, level 1 with institution 01 is asked
        // the sheet type and gets box 5 but not box 6 in both modes.
        bool altaE, altaF;        // chkOpcion(5), chkOpcion(6) enabled after Alta
        bool cambiosE, cambiosF;  // after Cambios (levels 0 to 2)
    };
    const Case cases[] = {
        {0, "01", true, false, false, true, true},    {0, "02", false, false, false, false, false},
        {1, "01", true, true, false, true, false},    {1, "02", false, true, false, false, false},
        {2, "01", true, false, false, false, false},  {2, "02", false, false, false, false, false},
        {3, "01", false, false, false, false, false}, {4, "01", false, false, false, false, false},
    };
    CaptureController &f = browse();
    for (const Case &c : cases) {
        const std::string tag = "level " + std::to_string(c.level) + " inst " + c.inst;
        session().iPerfilAcceso = c.level;
        session().UsuarioActual.PerfilId = c.level;
        session().sLugarCaptura = c.inst;
        // Requests pile up across cases, so each case counts only its own.
        const int before = sheets.requests.size();
        sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
        f.cmdMenu_Click(4);
        ASSERT_TRUE(f.bModoAlta) << tag;
        EXPECT_EQ(sheets.requests.size() - before, c.asks ? 1 : 0) << tag;
        EXPECT_EQ(f.chkOn(5), c.altaE) << tag;
        EXPECT_EQ(f.chkOn(6), c.altaF) << tag;
        // An answer left unused when no question was asked is dropped, so it cannot answer a later
        // case.
        sheets.answers.clear();
        sui.answers.enqueue(ui::Answer::Yes);
        ASSERT_TRUE(f.Cancelar()) << tag;
        // Cambios is only tried for levels 0 to 2.
        if (c.level > 2) continue;
        sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
        f.cmdMenu_Click(5);
        ASSERT_TRUE(f.bModoCambios) << tag;
        EXPECT_EQ(f.chkOn(5), c.cambiosE) << tag;
        EXPECT_EQ(f.chkOn(6), c.cambiosF) << tag;
        sheets.answers.clear();
        sui.answers.enqueue(ui::Answer::Yes);
        ASSERT_TRUE(f.Cancelar()) << tag;
    }
    // A cancelled sheet question ends Alta: browsing, folio boxes locked.
    session().iPerfilAcceso = 0;
    session().sLugarCaptura = "01";
    // A cancelled sheet question leaves browsing with the folio boxes 0 and 109 read-only. The
    // shown certificate does not change.
    sheets.answers.enqueue(SheetTypeAnswer::cancel());
    f.cmdMenu_Click(4);
    EXPECT_FALSE(f.bModoAlta);
    EXPECT_FALSE(f.bPreparaAlta);
    EXPECT_TRUE(form.readOnly[0]);
    EXPECT_TRUE(form.readOnly[109]);
    EXPECT_EQ(t(0), "120000001");
    // An original edited from a copy is refused: back to browsing.
    sheets.answers.enqueue(SheetTypeAnswer::choose("2"));
    f.cmdMenu_Click(5);
    EXPECT_FALSE(f.bModoCambios);
    EXPECT_TRUE(sui.lastMessage().contains("no se permitirá la edición"));
}

TEST_F(ControllerTest, CancelarRestoresTheStoredCertificateAndNoKeepsTheMode) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}});
    CaptureController &f = browse();
    // Command 3 moves to the second of the two certificates, as the later position "2 de 2" shows.
    f.cmdMenu_Click(3);
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(5);
    ASSERT_TRUE(f.bModoCambios);
    f.setTxt(1, "CAMBIADO");

    // No to the loss warning keeps Cambios, leaves bFinEdicion false and keeps the edited name.
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(f.Cancelar());
    EXPECT_EQ(
        sui.lastMessage(),
        "Se perderán los cambios hechos al registro actual.\r\r¿Desea terminar esta operación?");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Exclamation);
    EXPECT_TRUE(f.bModoCambios);
    EXPECT_FALSE(f.bFinEdicion);
    EXPECT_EQ(t(1), "CAMBIADO");

    // Yes through command 7 reloads the stored name, keeps the record's position and puts the
    // focus on button 0. The database still holds the old name.
    sui.answers.enqueue(ui::Answer::Yes);
    f.cmdMenu_Click(7);
    EXPECT_FALSE(f.bModoCambios);
    EXPECT_TRUE(f.bFinEdicion);
    EXPECT_EQ(t(1), "LUIS");
    EXPECT_EQ(form.position, "2 de 2");
    EXPECT_EQ(form.focusedButton, 0);
    EXPECT_EQ(value("SELECT DEFNOMBRE FROM DEFUNCIONES WHERE DEFFOLIO = '120000002'"), "LUIS");

    // Cancelling an addition shows the first certificate.
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    // Cancelling an addition goes back to the first certificate, not to the one that was shown
    // before.
    f.cmdMenu_Click(4);
    sui.answers.enqueue(ui::Answer::Yes);
    f.cmdMenu_Click(7);
    EXPECT_EQ(t(1), "ANA");
    EXPECT_EQ(form.position, "1 de 2");
}

TEST_F(ControllerTest, EditingAStoredFolioFromTheFolioRuleIsJudgedLikeCambios) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}, {"DEFMODIFICABE", "1"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "LUIS"}});
    CaptureController &f = browse();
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
    // The edit enters Cambios with the folio box disabled and the focus on box 109, and the
    // original key is taken from the folio that was found.
    EXPECT_TRUE(f.bModoCambios);
    EXPECT_FALSE(f.txtOn(0));
    EXPECT_TRUE(form.focusOnTxt(109));
    EXPECT_EQ(session().LlaveOriginal.DEFFOLIO, "120000002");
    EXPECT_TRUE(f.chkOn(5));
    EXPECT_FALSE(f.chkOn(6));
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
    // The same read-only user cannot start Alta either.
    f.cmdMenu_Click(4);
    EXPECT_FALSE(f.bModoAlta);
}

TEST_F(ControllerTest, FieldRulesRunOnLeavingOnlyWhileKeying) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "ANA"}});
    ScriptedRules rules;
    // Only box 5 is refused, so each call shows both whether a rule was asked and what it
    // answered.
    rules.leave = [](FieldId field) { return field.index != 5; };
    CaptureController &f = browse();
    // Browsing: nothing is judged.
    EXPECT_TRUE(f.reglaCampo(5));
    EXPECT_TRUE(f.reglaFecha(1));
    EXPECT_TRUE(rules.asked.isEmpty());

    // Adding: every text and date box, the folio too; a refusal keeps the focus.
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(4);
    ASSERT_TRUE(f.bModoAlta);
    EXPECT_TRUE(rules.asked.isEmpty());  // nothing while Alta prepared the window
    EXPECT_TRUE(f.reglaCampo(0));
    EXPECT_FALSE(f.reglaCampo(5));
    EXPECT_TRUE(f.reglaFecha(1));
    // In Alta the folio, box 5 and date mask 1 are each asked in call order, and none of them
    // silently.
    const QList<FieldId> added = {CaptureController::txtId(0), CaptureController::txtId(5),
                                  CaptureController::mskId(1)};
    EXPECT_EQ(rules.asked, added);
    EXPECT_EQ(rules.silents, (QList<bool>{false, false, false}));

    // Changing: the folio is not judged; nothing while the mode is left.
    sui.answers.enqueue(ui::Answer::Yes);
    f.cmdMenu_Click(7);
    sheets.answers.enqueue(SheetTypeAnswer::choose("1"));
    f.cmdMenu_Click(5);
    ASSERT_TRUE(f.bModoCambios);
    rules.asked.clear();
    // In Cambios the folio is not judged, so only box 5 reaches the rules.
    EXPECT_TRUE(f.reglaCampo(0));
    EXPECT_FALSE(f.reglaCampo(5));
    EXPECT_EQ(rules.asked.size(), 1);
    // With bFinEdicion set, the mode is being left: box 5 passes and no rule is asked.
    f.bFinEdicion = true;
    EXPECT_TRUE(f.reglaCampo(5));
    EXPECT_EQ(rules.asked.size(), 1);
}

}  // namespace duvo::capture::test
