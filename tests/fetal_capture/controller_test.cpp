// The fetal window's states and commands without widgets: the buttons by state
// and capture level, Alta and its sheet type, saving (and a failed save),
// Cambios, the cancel flows, Borrar, showing a stored certificate, and the
// calls of the field rules.

#include <QSet>

#include "controller_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using search::SheetTypeAnswer;

// Runs every user row against every state, 7 × 7 = 49 checks. Each check looks at the button
// letters, the recorded state and the folio box. For example, profile 2 with rights "1" and folio
// "250000123" in Modificacion expects "A-GNO-". Profile 3 in the same state loses bOrrar and
// expects "A-GN--".
TEST_F(ControladorFetal, ButtonsFollowTheStateAndTheUsersRightToChange) {
    // The two strings differ only in Modificacion (bOrrar), Guardar (Cambios and bOrrar) and
    // Cancelar (Cambios). So the user's right to change reaches only Cambios and bOrrar; the other
    // letters follow the state alone.
    const struct {
        EstadoFetal estado;
        const char *puede;    // a folio on screen, a user and level that may change it
        const char *noPuede;  // level 3 or 4, a read-only user, or no folio on screen
    } casos[] = {
        {EstadoFetal::Abierta, "A----B", "A----B"},
        {EstadoFetal::Buscar, "A--N--", "A--N--"},
        {EstadoFetal::Nuevo, "A-GN--", "A-GN--"},
        {EstadoFetal::Modificacion, "A-GNO-", "A-GN--"},
        {EstadoFetal::Guardar, "AC-NO-", "A--N--"},
        {EstadoFetal::Cancelar, "AC---B", "A----B"},
        {EstadoFetal::Eliminar, "A----B", "A----B"},
    };
    // Only profiles 0 to 2, with rights "1" and a folio on screen, count as able to change.
    // Profile 3 or 4, rights "2", or an empty folio box each pick the noPuede column.
    const struct {
        int perfil;
        const char *derechos;
        const char *folio;
        bool puede;
    } usuarios[] = {
        {0, "1", "250000123", true},  {1, "1", "250000123", true},  {2, "1", "250000123", true},
        {3, "1", "250000123", false}, {4, "1", "250000123", false}, {0, "2", "250000123", false},
        {2, "1", "", false},
    };
    // An installed search answer is what lets the B letter light in the table. Its folio is never
    // used, since Buscar is not called here. Without it the buttons read as in the loading test,
    // "A-----".
    BusquedaFija busqueda(QString{});
    for (const auto &u : usuarios) {
        // Each user writes all three of profile, rights and folio box before its states run, so
        // nothing carries over from the user before.
        session().iPerfilAcceso = u.perfil;
        session().UsuarioActual.Der_usu = QString::fromLatin1(u.derechos);
        forma.textos[QStringLiteral("txtFolio")] = QString::fromLatin1(u.folio);
        for (const auto &c : casos) {
            // Labels a failure with the user and the state's number, e.g. "3 1 250000123 state 4",
            // since all 49 checks share one test.
            SCOPED_TRACE(std::to_string(u.perfil) + " " + u.derechos + " " + u.folio + " state " +
                         std::to_string(static_cast<int>(c.estado)));
            // The state is set straight, without Alta, Grabar or any question, so the buttons are
            // checked apart from the commands that normally lead there.
            ctl->EstadoBotones(c.estado);
            EXPECT_EQ(botones(), u.puede ? c.puede : c.noPuede);
            // EstadoBotones also records the state it is given; estado() must read it back.
            EXPECT_EQ(ctl->estado(), c.estado);
            // The folio box is usable, in the window's colour, only while adding.
            const bool nuevo = c.estado == EstadoFetal::Nuevo;
            // Whether the box is enabled and whether it is painted usable are checked apart,
            // because an activation during an add locks the box but keeps its colour.
            EXPECT_EQ(forma.controlHabilitado(QStringLiteral("txtFolio")), nuevo);
            EXPECT_EQ(forma.folioPintadoUsable, nuevo);
        }
    }
    // Without a search window Buscar stays locked.
    FetalController::eligeFolio() = nullptr;
    forma.textos[QStringLiteral("txtFolio")] = QStringLiteral("250000123");
    session().iPerfilAcceso = 2;
    session().UsuarioActual.Der_usu = QStringLiteral("1");
    ctl->EstadoBotones(EstadoFetal::Cancelar);
    // This is the same user and state as the "puede" Cancelar row, "AC---B", with B dropped. So
    // the only thing Buscar lacks here is the search window.
    EXPECT_EQ(botones(), "AC----");
}

// Loading already ran in the fixture's SetUp through Carga(), so this test only inspects what it
// left: 29 filled lists, blank selections, the clock's date and time, and locked frames.
TEST_F(ControladorFetal, LoadingFillsTheListsAndLeavesAnEmptyLockedWindow) {
    EXPECT_EQ(forma.listas.size(), 29);
    EXPECT_EQ(forma.listas.value(QStringLiteral("cbo_1")).size(),
              4);  // the blank entry and three rows
    EXPECT_EQ(forma.listas.value(QStringLiteral("cbo_26")).size(), 12);
    // Every list, in the order loading fills them, is left on the blank entry rather than on its
    // first row.
    for (const QString &l : listasEnOrdenDeCarga())
        EXPECT_EQ(forma.lista(l), kEntradaVacia) << s(l);
    EXPECT_EQ(forma.texto(QStringLiteral("txt_2")), "");
    // The date and time pickers take the fixture's fixed clock, 10 March 2025 at 09:30:15, not the
    // machine's.
    EXPECT_EQ(forma.fecha8, QDate(2025, 3, 10));
    EXPECT_EQ(forma.fecha37, QDate(2025, 3, 10));
    EXPECT_EQ(forma.hora8, QTime(9, 30, 15));
    EXPECT_TRUE(marcosBloqueados());
    EXPECT_FALSE(forma.folioPintadoUsable);
    EXPECT_FALSE(forma.camposPintadosUsables);
    EXPECT_EQ(botones(), "A-----");  // Buscar needs its search window
    EXPECT_EQ(ctl->estado(), EstadoFetal::Abierta);
    // A clean load shows no box and asks no question.
    EXPECT_TRUE(scripted.messages().isEmpty());
}

// With one catalogue table dropped, a second controller over a fresh form is needed, because the
// fixture's controller has already loaded. Carga must fail and tell exactly once, naming the table
// it could not read.
TEST_F(ControladorFetal, ACatalogueThatCannotBeReadIsToldAndTheWindowDoesNotOpen) {
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE TipoDeNacionalidad_tdn")));
    FakeFormaFetal otra;
    FetalController c(otra);
    EXPECT_FALSE(c.Carga());
    ASSERT_EQ(scripted.messages().size(), 1);
    EXPECT_TRUE(scripted.lastMessage().contains(QStringLiteral("TipoDeNacionalidad_tdn")))
        << s(scripted.lastMessage());
}

// The window holds a saved certificate and bOmitirReglas is forced on. A No to Alta must then
// change only that flag, leaving the form and the buttons as they were. The question text, spaces
// included, and its title are compared verbatim.
TEST_F(ControladorFetal, AltaAnsweredNoOnlyLetsTheRulesRunAgain) {
    grabaNueva();
    ctl->bOmitirReglas = true;
    const FormaFetal antes = ctl->leeForma();
    const std::string antesBotones = botones();
    no();
    ctl->Alta();
    EXPECT_FALSE(ctl->bOmitirReglas);
    EXPECT_EQ(ctl->leeForma(), antes);
    EXPECT_EQ(botones(), antesBotones);
    EXPECT_EQ(scripted.lastBox()->text, " Desea dar de alta un nuevo folio ? ");
    EXPECT_EQ(scripted.lastBox()->title, "Nota:");
}

// alta("1") queues a Yes and sheet "1". The sheet dialog must be asked once, in Adding mode. Its
// answer sets the caption and the record's sheet, opens the frames and the folio box, and puts the
// focus there. sFolioEncontrado stays "0" while no stored folio is shown.
TEST_F(ControladorFetal, AltaAsksTheSheetAtPlace01AndOpensTheFolioBox) {
    alta("1");
    ASSERT_EQ(hojas.requests.size(), 1);
    EXPECT_EQ(hojas.requests[0].mode, search::SheetTypeMode::Adding);
    EXPECT_EQ(forma.formato, "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    EXPECT_EQ(ctl->registro.idTipoHojaCertificado, "1");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);
    EXPECT_EQ(botones(), "A-GN--");
    EXPECT_TRUE(marcosUsables());
    EXPECT_TRUE(forma.camposPintadosUsables);
    EXPECT_TRUE(forma.folioPintadoUsable);
    EXPECT_EQ(forma.foco, "txtFolio");
    EXPECT_TRUE(ctl->bAltaFetal);
    EXPECT_EQ(ctl->sFolioEncontrado, "0");
}

// At level 0 and place "05", no sheet answer is queued, and the empty request list proves the
// dialog never opened. The sheet is forced to "2", with the copy caption.
TEST_F(ControladorFetal, AltaAtAForcedCopyAsksNoSheet) {
    session().iPerfilAcceso = 0;
    session().sLugarCaptura = QStringLiteral("05");
    si();
    ctl->Alta();
    EXPECT_TRUE(hojas.requests.isEmpty());
    EXPECT_EQ(ctl->registro.idTipoHojaCertificado, "2");
    EXPECT_EQ(forma.formato, "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);
}

// A cancelled sheet dialog after Yes leaves the window cleared and the frames locked. The buttons
// stay as the save left them, "AC-NO-", and bAltaFetal stays set.
TEST_F(ControladorFetal, AltaWhoseSheetIsCancelledLeavesTheWindowClearedWithTheButtonsItHad) {
    grabaNueva();
    ASSERT_EQ(ctl->estado(), EstadoFetal::Guardar);
    const std::string antes = botones();
    si();
    hojas.answers << SheetTypeAnswer::cancel();
    ctl->Alta();
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "");
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "");
    EXPECT_EQ(forma.formato, "");
    EXPECT_EQ(botones(), antes);
    EXPECT_TRUE(ctl->bAltaFetal);
    EXPECT_TRUE(marcosBloqueados());
}

// The tests read txt_17n and MADNOMBRE as the same value: "MARÍA" from formaCompleta is both
// stored and still shown. After saving, the window sits in Guardar with everything locked and
// Cambios, caNcelar and bOrrar lit.
TEST_F(ControladorFetal, ANewCertificateIsStoredAndStaysOnScreenLocked) {
    grabaNueva();
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(guardado("MADNOMBRE"), "MARÍA");
    EXPECT_EQ(guardado("idTipoHojaCertificado"), "1");
    EXPECT_EQ(guardado("edo"), "05");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_EQ(botones(), "AC-NO-");
    EXPECT_TRUE(marcosBloqueados());
    EXPECT_FALSE(forma.controlHabilitado(QStringLiteral("txtFolio")));
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "MARÍA");
    EXPECT_EQ(forma.formato, "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    // Grabar leaves the add flag as it was and sets the change flag.
    EXPECT_TRUE(ctl->bAltaFetal);
    EXPECT_TRUE(ctl->bModificacionFetal);
    EXPECT_EQ(ctl->sFolioEncontrado, "0");
    // Only the presence of the save question is checked, not the order or number of messages.
    const QStringList preguntas = scripted.messages();
    EXPECT_TRUE(preguntas.contains(QStringLiteral(" Esta seguro Guardar la información ? ")));
}

// At level 4 with sTipoHojaSel left at "1" from earlier, no dialog is asked and the stored sheet
// is "2". The caption follows what was stored, not the shared answer. "A--N--" matches the Guardar
// row for a user that may not change.
TEST_F(ControladorFetal, TheCaptionAfterASaveShowsTheSheetTheCertificateWasStoredWith) {
    // At level 4 the copy is forced and the shared answer keeps an earlier choice.
    session().iPerfilAcceso = 4;
    session().sTipoHojaSel = QStringLiteral("1");
    si();
    ctl->Alta();
    forma.pon(formaCompleta());
    si();
    ctl->Grabar();
    ASSERT_EQ(filas(), 1);
    EXPECT_EQ(guardado("idTipoHojaCertificado"), "2");
    EXPECT_EQ(forma.formato, "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)");
    EXPECT_EQ(botones(), "A--N--");  // level 4 may not change what it stored
}

// The trigger aborts every insert with 'disco lleno', which stands for a write failure. That text
// must reach the insert box. The failed save must leave the mode, the buttons, the open frames and
// the typed data untouched, so a retry needs no re-entry.
TEST_F(ControladorFetal, AFailedInsertIsToldAndKeepsTheModeAndTheData) {
    ASSERT_TRUE(db::exec(db, QStringLiteral("CREATE TRIGGER lleno BEFORE INSERT ON DEFFETAL "
                                            "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")));
    alta();
    forma.pon(formaCompleta());
    const FormaFetal tecleada = ctl->leeForma();
    si();
    ctl->Grabar();
    EXPECT_EQ(filas(), 0);
    ASSERT_NE(scripted.lastBox(), nullptr);
    EXPECT_EQ(scripted.lastBox()->title, tituloInserta());
    EXPECT_TRUE(scripted.lastMessage().contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);
    EXPECT_EQ(botones(), "A-GN--");
    EXPECT_TRUE(marcosUsables());
    EXPECT_TRUE(forma.controlHabilitado(QStringLiteral("txtFolio")));
    EXPECT_EQ(ctl->leeForma(), tecleada);
    EXPECT_EQ(forma.formato, "CERTIFICADO ORIGINAL (HOJA BLANCA)");

    // Mended, the same Grabar stores it.
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TRIGGER lleno")));
    // Once the trigger is dropped, a second Yes and Grabar store the row. The failed attempt left
    // nothing that blocks the retry.
    si();
    ctl->Grabar();
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
}

// "50" in txt_2 is out of range for the check. The first Grabar is answered No and must store
// nothing, without setting bModificacionFetal. The second, answered Yes, must reach the check,
// which refuses on question 2, focuses txt_2 and leaves forma.top at 0.
TEST_F(ControladorFetal, GrabarAnsweredNoOrRefusedByTheCheckStoresNothingAndKeepsTheMode) {
    alta();
    FormaFetal f = formaCompleta();
    f.texto[QStringLiteral("txt_2")] = QStringLiteral("50");  // gestational age out of range
    forma.pon(f);
    no();
    ctl->Grabar();
    EXPECT_EQ(filas(), 0);
    EXPECT_FALSE(ctl->bModificacionFetal);
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);

    si();
    ctl->Grabar();
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(scripted.lastBox()->title, "Validación de datos");
    EXPECT_TRUE(scripted.lastMessage().startsWith(QStringLiteral("Error Pregunta 2)")));
    EXPECT_EQ(forma.foco, "txt_2");
    EXPECT_EQ(forma.top, 0);
    EXPECT_FALSE(ctl->bModificacionFetal);
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);
    EXPECT_TRUE(marcosUsables());
}

// The check both rewrites item 5 and stops at item 6. Both effects must show on screen: txt_5_2
// rewritten from "05" to "00" and locked, and the focus on the blank cbo_6.
TEST_F(ControladorFetal, WhatTheCheckChangesGoesBackToTheWindow) {
    alta();
    FormaFetal f = formaCompleta();
    f.lista[QStringLiteral("cbo_5_1")] = 2;  // no prenatal care: the visits become "00"
    f.texto[QStringLiteral("txt_5_2")] = QStringLiteral("05");
    f.lista[QStringLiteral("cbo_6")] = kEntradaVacia;  // and the run stops at item 6
    forma.pon(f);
    si();
    ctl->Grabar();
    EXPECT_EQ(forma.texto(QStringLiteral("txt_5_2")), "00");
    EXPECT_FALSE(forma.controlHabilitado(QStringLiteral("txt_5_2")));
    EXPECT_EQ(forma.foco, "cbo_6");
}

// A second add keys the stored folio and changes the mother's name. No Yes is queued after alta,
// so Grabar must refuse before asking anything. The stored "MARÍA" stays, and the exact message is
// compared. Focus goes back to the folio box.
TEST_F(ControladorFetal, AnAddNeverOverwritesAStoredFolio) {
    grabaNueva();
    alta();
    FormaFetal f = formaCompleta();
    f.texto[QStringLiteral("txt_17n")] = QStringLiteral("OTRA");
    forma.pon(f);
    ctl->Grabar();  // reached by its key, straight from the folio box
    EXPECT_EQ(guardado("MADNOMBRE"), "MARÍA");
    EXPECT_EQ(scripted.lastMessage(), "El folio: 250000123, ya exise en la base de datos");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);
    EXPECT_EQ(forma.foco, "txtFolio");
}

// Cambios with sheet "1" swaps the flags, opens the frames and keeps the folio box locked and
// grey. The new weight in txt_3 then updates PRODPESO in the one existing row, and
// sFolioEncontrado becomes the folio.
TEST_F(ControladorFetal, CambiosThenGrabarUpdatesTheSameRowKeepingTheFolioLocked) {
    grabaNueva();
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    ctl->Cambios();
    EXPECT_FALSE(ctl->bAltaFetal);
    EXPECT_TRUE(ctl->bModificacionFetal);
    EXPECT_EQ(ctl->estado(), EstadoFetal::Modificacion);
    EXPECT_EQ(botones(), "A-GNO-");
    EXPECT_TRUE(marcosUsables());
    EXPECT_FALSE(forma.controlHabilitado(QStringLiteral("txtFolio")));
    EXPECT_FALSE(forma.folioPintadoUsable);
    forma.textos[QStringLiteral("txt_3")] = QStringLiteral("1600");
    si();
    ctl->Grabar();
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(guardado("PRODPESO"), "1600");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_EQ(ctl->sFolioEncontrado, "250000123");
}

// Three users that may not change: profile 3, profile 4, and rights "2". Messages, including
// beeps, are cleared before each call, so each Cambios must give exactly one exclamation box and
// one beep, and each Borrar one message with the row kept.
TEST_F(ControladorFetal, CambiosIsRefusedWithAMessageWhereTheUserOrLevelMayNotChange) {
    grabaNueva();
    for (const auto &[perfil, derechos] :
         {std::pair{3, "1"}, std::pair{4, "1"}, std::pair{2, "2"}}) {
        SCOPED_TRACE(std::to_string(perfil) + derechos);
        session().iPerfilAcceso = perfil;
        session().UsuarioActual.Der_usu = QString::fromLatin1(derechos);
        scripted.clear();
        ctl->Cambios();
        EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
        ASSERT_EQ(scripted.messages().size(), 1);
        EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Exclamation);
        EXPECT_EQ(scripted.lastBox()->title, "Certificado de Muerte Fetal");
        EXPECT_EQ(scripted.beeps, 1);
        scripted.clear();
        ctl->Borrar();
        EXPECT_EQ(filas(), 1);
        EXPECT_EQ(scripted.messages().size(), 1);
    }
    // The only sheet request is the one from grabaNueva's Alta; no refused Cambios reached the
    // dialog.
    EXPECT_TRUE(hojas.requests.size() == 1);  // only Alta's
}

// Choosing sheet "2" for a certificate stored from sheet "1" is refused. The state, the locked
// frames and the record's sheet "1" all stay.
TEST_F(ControladorFetal, ACopySheetMayNotChangeACertificateStoredFromTheOriginal) {
    grabaNueva();
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("2"));
    ctl->Cambios();
    EXPECT_TRUE(scripted.lastMessage().startsWith(QStringLiteral("Error Hoja de Captura: 2")));
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_TRUE(marcosBloqueados());
    EXPECT_EQ(ctl->registro.idTipoHojaCertificado, "1");
}

// A No to cancelling an add leaves the mode, the typed data and the open frames, and does not set
// bOmitirReglas. A Yes clears the window into Cancelar with only Alta lit. Nothing was stored
// before, so the table stays empty.
TEST_F(ControladorFetal, CancelarDuringAnAddAsksAndClears) {
    alta();
    forma.pon(formaCompleta());
    no();
    ctl->Cancelar();
    EXPECT_EQ(scripted.lastMessage(), " Esta seguro de cancelar la captura  ? ");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "MARÍA");
    EXPECT_FALSE(ctl->bOmitirReglas);  // the rules keep running after a No
    EXPECT_TRUE(marcosUsables());

    si();
    ctl->Cancelar();
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "");
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Cancelar);
    EXPECT_EQ(botones(), "A-----");
    EXPECT_TRUE(ctl->bOmitirReglas);
    EXPECT_FALSE(ctl->bAltaFetal);
    EXPECT_TRUE(marcosBloqueados());
    EXPECT_FALSE(forma.camposPintadosUsables);
    EXPECT_EQ(filas(), 0);
}

// Right after saving a new certificate, Cancelar asks two questions in order, capture then
// modification. Answering Yes then No must keep everything. Yes and Yes clear the window, but the
// stored row remains: Cancelar never deletes.
TEST_F(ControladorFetal, CancelarAfterSavingANewCertificateAsksBothQuestions) {
    grabaNueva();
    scripted.clear();
    si();
    no();
    ctl->Cancelar();
    EXPECT_EQ(scripted.messages(),
              QStringList({QStringLiteral(" Esta seguro de cancelar la captura  ? "),
                           QStringLiteral(" Esta seguro de cancelar la Modificación  ? ")}));
    // A No to either question leaves the window as it was.
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "250000123");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_FALSE(ctl->bOmitirReglas);

    si();
    si();
    ctl->Cancelar();
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Cancelar);
    EXPECT_EQ(filas(), 1);
}

// Closing straight after a save must return true and ask nothing.
TEST_F(ControladorFetal, ClosingRightAfterASaveAsksNothingAndClosingDuringAChangeAsks) {
    grabaNueva();
    scripted.clear();
    EXPECT_TRUE(ctl->cierraConPregunta());
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('|').toStdString();
    EXPECT_EQ(filas(), 1);

    // A change under way is still asked about; No keeps the window.
    BusquedaFija busqueda(QString{});
    // A Cambios moves the window to Modificacion. Closing then asks only the modification
    // question, and a No makes cierraConPregunta return false.
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    ctl->Cambios();
    ASSERT_EQ(ctl->estado(), EstadoFetal::Modificacion);
    scripted.clear();
    no();
    EXPECT_FALSE(ctl->cierraConPregunta());
    EXPECT_EQ(scripted.messages(),
              QStringList{QStringLiteral(" Esta seguro de cancelar la Modificación  ? ")});
}

// A No keeps the edits made during a change. After Activa resets bModificacionFetal, the state is
// still Modificacion, so Cancelar still asks. A Yes then reloads the stored certificate: "MARÍA",
// cbo_1 at 2, and the original caption. The buttons match the Cancelar "puede" row, "AC---B".
TEST_F(ControladorFetal, CancelarDuringAChangeShowsTheStoredCertificateAgain) {
    grabaNueva();
    BusquedaFija busqueda(QString{});
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    ctl->Cambios();
    forma.textos[QStringLiteral("txt_17n")] = QStringLiteral("OTRA");
    forma.posiciones[QStringLiteral("cbo_1")] = 3;
    no();
    ctl->Cancelar();
    EXPECT_EQ(scripted.lastMessage(), " Esta seguro de cancelar la Modificación  ? ");
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "OTRA");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Modificacion);

    // Even once an activation has reset the change flag, the change is asked about.
    ctl->Activa();
    ASSERT_FALSE(ctl->bModificacionFetal);
    scripted.clear();
    si();
    ctl->Cancelar();
    EXPECT_EQ(scripted.messages().size(), 1);
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "MARÍA");
    EXPECT_EQ(forma.lista(QStringLiteral("cbo_1")), 2);
    EXPECT_EQ(forma.formato, "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Cancelar);
    EXPECT_EQ(botones(), "AC---B");
    EXPECT_TRUE(ctl->bOmitirReglas);
    EXPECT_EQ(guardado("MADNOMBRE"), "MARÍA");

    // Cambios lets the rules run again; Grabar then stores what is on screen.
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    ctl->Cambios();
    EXPECT_FALSE(ctl->bOmitirReglas);
}

// With a stored certificate shown by Buscar and a fresh activation, Cancelar has no mode to undo.
// It asks nothing, moves to Cancelar, and leaves the certificate on screen.
TEST_F(ControladorFetal, CancelarWithACertificateShownAndNoModeAsksNothing) {
    grabaNueva();
    BusquedaFija busqueda(QStringLiteral("250000123"));
    ctl->Buscar();
    ASSERT_EQ(ctl->estado(), EstadoFetal::Guardar);
    ctl->Activa();  // a new activation: no change since
    scripted.clear();
    ctl->Cancelar();
    EXPECT_TRUE(scripted.messages().isEmpty());
    EXPECT_EQ(ctl->estado(), EstadoFetal::Cancelar);
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "MARÍA");
}

// The search answer is installed first so that Buscar can light after the delete. A No keeps the
// row. A Yes moves it, leaving one row in DEFFETALBorradosCancelados, empties the screen and the
// record buffer, and focuses "btn:5", index 5 of "ACGNOB", which is Buscar.
TEST_F(ControladorFetal, BorrarAsksThenDeletesAndEmptiesTheWindowAndTheBuffer) {
    BusquedaFija busqueda(QString{});
    grabaNueva();
    no();
    ctl->Borrar();
    EXPECT_EQ(scripted.lastMessage(), " desea Eliminar el Folio : 250000123 ? ");
    EXPECT_EQ(filas(), 1);

    si();
    ctl->Borrar();
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM DEFFETALBorradosCancelados")), 1);
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "");
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Cancelar);
    EXPECT_EQ(botones(), "A----B");
    EXPECT_EQ(forma.foco, "btn:5");
    EXPECT_EQ(ctl->registro.texto(QStringLiteral("MADNOMBRE")), "");
    EXPECT_EQ(ctl->registro.idTipoHojaCertificado, "");
    EXPECT_FALSE(ctl->bAltaFetal);

    // With the folio box empty Borrar does nothing.
    scripted.clear();
    ctl->Borrar();
    EXPECT_TRUE(scripted.calls.isEmpty());
}

// The row is removed directly in the database, so the delete after Yes fails. A box with the
// delete title must appear, the certificate must stay shown in Guardar, and no log row may be
// written.
TEST_F(ControladorFetal, AFailedDeleteIsToldAndTheCertificateStaysShown) {
    grabaNueva();
    ASSERT_TRUE(
        db::exec(db, QStringLiteral("DELETE FROM DEFFETAL")));  // gone behind the window's back
    si();
    ctl->Borrar();
    EXPECT_EQ(scripted.lastBox()->title, tituloElimina());
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "250000123");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM DEFFETALBorradosCancelados")), 0);
}

// An activation during an add focuses "btn:0" (Alta) and clears bModificacionFetal. It locks the
// folio box but keeps its usable colour, greys the fields, and leaves the frames usable and the
// state Nuevo.
TEST_F(ControladorFetal, AnActivationDuringAnAddLocksTheFolioBoxAndGreysTheFields) {
    alta();
    ctl->bModificacionFetal = true;
    ctl->Activa();
    EXPECT_EQ(forma.foco, "btn:0");
    EXPECT_FALSE(ctl->bModificacionFetal);
    EXPECT_FALSE(forma.controlHabilitado(QStringLiteral("txtFolio")));
    EXPECT_TRUE(forma.folioPintadoUsable);  // keeps its colour
    EXPECT_FALSE(forma.camposPintadosUsables);
    EXPECT_TRUE(marcosUsables());
    EXPECT_EQ(ctl->estado(), EstadoFetal::Nuevo);
}

// The form is read before saving so it can be compared with what Buscar shows later. Cancelar
// answered Yes twice empties the window.
TEST_F(ControladorFetal, BuscarShowsTheChosenCertificateLockedOrStaysWhenNoneIsChosen) {
    FormaFetal f = formaCompleta();
    grabaNueva();
    si();
    si();
    ctl->Cancelar();  // an empty window
    {
        // A blank answer from the search is consulted exactly once and leaves the window in
        // Buscar. The block scope removes this answer before the next one is installed.
        BusquedaFija ninguna(QStringLiteral("  "));
        ctl->Buscar();
        EXPECT_EQ(ninguna.veces, 1);
        EXPECT_EQ(ctl->estado(), EstadoFetal::Buscar);
        EXPECT_EQ(botones(), "A--N--");
    }
    // A found folio clears bAltaFetal, records the folio and shows it locked in Guardar. The form
    // read back must equal the one keyed before saving.
    BusquedaFija busqueda(QStringLiteral("250000123"));
    ctl->bAltaFetal = true;
    ctl->Buscar();
    EXPECT_FALSE(ctl->bAltaFetal);
    EXPECT_EQ(ctl->sFolioEncontrado, "250000123");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_EQ(botones(), "AC-NO-");
    EXPECT_TRUE(marcosBloqueados());
    EXPECT_EQ(forma.formato, "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    FormaFetal mostrada = ctl->leeForma();
    EXPECT_EQ(mostrada, f);
}

// A folio with no stored row must not leave the earlier certificate's data on screen. The window
// ends empty in Cancelar, and the message names the folio asked for.
TEST_F(ControladorFetal, AFolioThatIsNotStoredLeavesNothingOfAnotherCertificateOnScreen) {
    grabaNueva();
    BusquedaFija busqueda(QStringLiteral("250000999"));
    ctl->Buscar();
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "");
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "");
    EXPECT_EQ(ctl->estado(), EstadoFetal::Cancelar);
    EXPECT_TRUE(scripted.lastMessage().contains(QStringLiteral("250000999")));
}

// Day and hour "99" fit no date or time picker, so both pickers are left invalid. After a change
// and a save, those stored parts must come back as "99". Month "03" and minute "05" are the values
// formaCompleta saved.
TEST_F(ControladorFetal, StoredDatePartsNoPickerCanHoldAreSavedBackUnchanged) {
    grabaNueva();
    ASSERT_TRUE(
        db::exec(db, QStringLiteral("UPDATE DEFFETAL SET PRODDIA = '99', PRODHORA = '99'")));
    BusquedaFija busqueda(QStringLiteral("250000123"));
    ctl->Buscar();
    EXPECT_FALSE(forma.fecha8.isValid());
    EXPECT_FALSE(forma.hora8.isValid());
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    ctl->Cambios();
    forma.textos[QStringLiteral("txt_3")] = QStringLiteral("1700");
    si();
    ctl->Grabar();
    EXPECT_EQ(guardado("PRODPESO"), "1700");
    EXPECT_EQ(guardado("PRODDIA"), "99");
    EXPECT_EQ(guardado("PRODMES"), "03");
    EXPECT_EQ(guardado("PRODHORA"), "99");
    EXPECT_EQ(guardado("PRODMIN"), "05");
}

// ReglasGrabadas installs itself as the field rules for its own lifetime. Clearing the window must
// call alElegir once per list, in load order.
TEST_F(ControladorFetal, TheRulesRunOnceForEachListWhenTheWindowIsClearedOrLoaded) {
    ReglasGrabadas reglas;
    grabaNueva();
    reglas.elegidas.clear();
    ctl->LimpiaDatos_CertDefFetal();
    EXPECT_EQ(reglas.elegidas, listasEnOrdenDeCarga());

    // While a certificate is loaded a list's rule finds its dependent box
    // emptied or filled, and the stored value is written after it.
    reglas.elegidas.clear();
    // The rule for cbo_5_1 writes "00" into txt_5_2. The stored "05" ending on screen shows that
    // loading writes the stored value after the list's rule runs.
    reglas.alElegirHace = [](FetalController &c, const QString &l) {
        if (l == QLatin1String("cbo_5_1"))
            c.forma().ponTexto(QStringLiteral("txt_5_2"), QStringLiteral("00"));
    };
    BusquedaFija busqueda(QStringLiteral("250000123"));
    ctl->Buscar();
    // 29 calls with 29 distinct names means every list's rule ran once and none twice.
    EXPECT_EQ(QSet<QString>(reglas.elegidas.begin(), reglas.elegidas.end()).size(), 29);
    EXPECT_EQ(reglas.elegidas.size(), 29);
    EXPECT_EQ(forma.texto(QStringLiteral("txt_5_2")), "05");
    // Only these nine boxes reach alCargar, in this order.
    EXPECT_EQ(reglas.cargadas, QStringList({"txt_9_5", "txt_9_4", "txt_9_3", "txt_23_5", "txt_23_4",
                                            "txt_23_3", "txt_34_5", "txt_34_4", "txt_34_3"}));

    // The folio box keeps its own rule; the other controls ask the rules.
    reglas.aceptaSalida = false;
    EXPECT_FALSE(ctl->alSalir(QStringLiteral("txt_2")));
    forma.textos[QStringLiteral("txtFolio")] = QStringLiteral("250000124");
    EXPECT_TRUE(ctl->alSalir(QStringLiteral("txtFolio")));
    EXPECT_EQ(reglas.salidas, QStringList{QStringLiteral("txt_2")});
}

// Equal sizes and equal sorted lists mean ordenDeCarga holds every control but txtFolio exactly
// once, with no name repeated or missed.
TEST(FetalLoadOrder, EveryControlButTheFolioIsWrittenOnce) {
    QStringList esperado;
    for (const ControlFetal &c : controlesFetal())
        if (c.name() != QLatin1String("txtFolio")) esperado << c.name();
    QStringList orden = ordenDeCarga();
    EXPECT_EQ(orden.size(), esperado.size());
    orden.sort();
    esperado.sort();
    EXPECT_EQ(orden, esperado);
}

// Each row is a key typed into a box. Letters are refused in the digit-only folio box. Enter in
// txt_35 passes and sets the tab flag. Lowercase, ñ included, reaches other boxes upper-cased. The
// expected character is checked only when the key is not refused.
TEST(FetalKeys, DigitBoxesTakeDigitsAndEveryOtherBoxUpperCases) {
    FakeFormaFetal forma;
    FetalController c(forma);
    const struct {
        const char *caja;
        char16_t tecla;
        bool cancelada;
        char16_t llega;
        bool tab;
    } casos[] = {
        {"txtFolio", u'7', false, u'7', false}, {"txtFolio", u'a', true, 0, false},
        {"txt_35", u'\r', false, u'\r', true},  {"txt_2", u'\b', false, u'\b', false},
        {"txt_17n", u'ñ', false, u'Ñ', false},  {"txt_15_a", u'x', false, u'X', false},
        {"txt_18", u'1', false, u'1', false},   {"txt_10_2", u'.', false, u'.', false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caja);
        const ResultadoTecla r =
            c.teclaCaja(QString::fromLatin1(k.caja), QChar(k.tecla), QString());
        EXPECT_EQ(r.cancelada, k.cancelada);
        EXPECT_EQ(r.tabulador, k.tab);
        if (!k.cancelada) {
            EXPECT_EQ(r.caracter, QChar(k.llega));
        }
    }
    // Counts the controls that cajaNumerica takes as digit boxes; there must be 19.
    int numericas = 0;
    for (const ControlFetal &def : controlesFetal()) numericas += cajaNumerica(def.name()) ? 1 : 0;
    EXPECT_EQ(numericas, 19);
}

}  // namespace
}  // namespace duvo::fetal_capture::test

namespace duvo::fetal_capture::test {
namespace {

// A row inserted with no sheet type stands for a certificate of the earlier form. Buscar must
// still show it. Cambios and Borrar must both be refused with textoFormatoAjeno(true), and the
// sheet dialog is never asked. The row survives.
TEST_F(ControladorFetal, ACertificateOfTheEarlierFormIsShownButNeitherChangedNorDeleted) {
    // The earlier window stores no sheet type.
    ASSERT_TRUE(db::exec(db, QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, MADNOMBRE) "
                                            "VALUES ('250000777', 'ROSA')")));
    BusquedaFija busqueda(QStringLiteral("250000777"));
    ctl->Buscar();
    ASSERT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17n")), "ROSA");
    scripted.clear();
    ctl->Cambios();
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_EQ(scripted.lastMessage(), textoFormatoAjeno(true));
    EXPECT_TRUE(scripted.lastMessage().contains(
        QStringLiteral("\"Defunciones Fetales (formato anterior)\"")));
    EXPECT_TRUE(hojas.requests.isEmpty());  // refused before the sheet is asked
    ctl->Borrar();
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(scripted.lastMessage(), textoFormatoAjeno(true));
}

}  // namespace
}  // namespace duvo::fetal_capture::test
