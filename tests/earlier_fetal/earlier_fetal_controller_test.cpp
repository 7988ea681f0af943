// The earlier fetal window's controller over a fake form: opening, the moves
// and the position caption, Altas, Cambios, Grabar, Cancelar (Esc), Bajas,
// Buscar, the sections, and the rows of the current form shown read-only.

#include "earlier_fetal_fake_form.h"
#include "earlier_fetal_fixture.h"
#include "fetal_capture/record_store.h"
#include "fetal_capture/testing/busca_fetal_scripted.h"
#include "earlier_fetal/controller.h"
#include "earlier_fetal/rules.h"

namespace duvo::earlier_fetal::test {
namespace {

using ui::Answer;

// Toolbar indexes.
enum {
    // Indexes start at 1 to match the toolbar buttons. The fake form keeps fourteen button slots,
    // and slot 0 is never used.
    kPrimero = 1,
    kAnterior,
    kSiguiente,
    kUltimo,
    kAltas,
    kCambios,
    kRefrescar,
    kGrabar,
    kCancelar,
    kBuscar,
    kBajas,
    kListar,
    kCerrar
};

// The controller is built in abre, not in the constructor, so each test can store rows first:
// opening reads the rows that already exist.
class EarlierFetalController : public EarlierFetalDb {
public:
    void abre() {
        ctl = std::make_unique<ControladorDefFetales>(forma);
        // On failure the assertion prints every scripted message box, which shows why the opening
        // was refused.
        ASSERT_TRUE(ctl->abre()) << s(scripted.messages().join('|'));
    }
    FakeFormaDefFetales forma;
    std::unique_ptr<ControladorDefFetales> ctl;
};

TEST_F(EarlierFetalController, AnEmptyTable) {
    abre();
    EXPECT_EQ(forma.titulo, QStringLiteral("Defunciones Fetales.  Registro: 0 de 0"));
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Consulta);
    for (int k = 0; k < kSecciones; ++k) EXPECT_FALSE(forma.marcos[size_t(k)]);
    EXPECT_TRUE(forma.folioLocked);

    // On an empty table Primero and Ultimo each beep, while Anterior and Siguiente add no beep, as
    // the count staying at 2 shows.
    ctl->tbrDatos_ButtonClick(kPrimero);
    ctl->tbrDatos_ButtonClick(kUltimo);
    EXPECT_EQ(scripted.beeps, 2);
    ctl->tbrDatos_ButtonClick(kAnterior);
    ctl->tbrDatos_ButtonClick(kSiguiente);
    EXPECT_EQ(scripted.beeps, 2);
    ctl->tbrDatos_ButtonClick(kCambios);
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Consulta);
    scripted.answers.enqueue(Answer::Yes);
    // Bajas still asks its question on an empty table, but after a Yes it logs nothing and the
    // position stays at -1.
    ctl->tbrDatos_ButtonClick(kBajas);
    EXPECT_EQ(scripted.lastBox()->text, QStringLiteral("¿Desea borrar el registro Actual?"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETALBorradosCancelados")), 0);
    EXPECT_EQ(ctl->posicion(), -1);
}

TEST_F(EarlierFetalController, MovesShowEachRowAndItsPosition) {
    // The folios are stored out of order and the window opens on 250000001, so the rows are shown
    // in folio order.
    for (const char *f : {"250000003", "250000001", "250000002"}) guarda(QString::fromLatin1(f));
    abre();
    EXPECT_EQ(forma.titulo, QStringLiteral("Defunciones Fetales.  Registro: 1 de 3"));
    EXPECT_EQ(forma.textos.value(0), QStringLiteral("250000001"));
    const struct {
        int boton;
        int pos;
        // beeps is the running total. Siguiente on the last row and Anterior on the first row each
        // add one beep and leave the position where it is.
        int beeps;
    } pasos[] = {{kSiguiente, 2, 0},
                 {kUltimo, 3, 0},
                 {kSiguiente, 3, 1},
                 {kPrimero, 1, 1},
                 {kAnterior, 1, 2}};
    for (const auto &p : pasos) {
        ctl->tbrDatos_ButtonClick(p.boton);
        EXPECT_EQ(forma.titulo, textoPosicion(p.pos, 3));
        // The shown folio is "25000000" followed by the position, which proves that each move
        // loaded the matching row.
        EXPECT_EQ(forma.textos.value(0), QStringLiteral("25000000%1").arg(p.pos));
        EXPECT_EQ(scripted.beeps, p.beeps);
    }
    // Refrescar and Listar are not pressable; Cancelar neither (Esc cancels).
    for (int b : {kRefrescar, kCancelar, kListar, kGrabar})
        EXPECT_FALSE(forma.botones[size_t(b)]) << b;
}

TEST_F(EarlierFetalController, AltasPresetsAndLocksYearAndStateAndGrabarStoresTheRow) {
    guarda(QStringLiteral("259999999"));
    abre();
    ctl->tbrDatos_ButtonClick(kAltas);
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Alta);
    // Adding presets box 10 to the current year and box 13 to "05" and locks both boxes. Only
    // section 0 is open, with the focus on the folio box.
    EXPECT_EQ(forma.textos.value(10), QStringLiteral("2025"));
    EXPECT_EQ(forma.textos.value(13), QStringLiteral("05"));
    EXPECT_FALSE(forma.cajaHabilitada(10));
    EXPECT_FALSE(forma.cajaHabilitada(13));
    EXPECT_FALSE(forma.folioLocked);
    EXPECT_TRUE(forma.marcos[0]);
    EXPECT_FALSE(forma.marcos[1]);
    EXPECT_EQ(forma.foco, 0);
    // While a row is keyed only Grabar and Cerrar may be pressed.
    for (int b = 1; b <= 13; ++b)
        EXPECT_EQ(forma.botones[size_t(b)], b == kGrabar || b == kCerrar) << b;
    ctl->tbrDatos_ButtonClick(kSiguiente);
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Alta);

    ValoresCajas v = cajasCompletas(QStringLiteral("123"));
    // Boxes 10 and 13 are left out of the filled data so that the preset values are the ones
    // stored, which the PRODANIO check confirms.
    v.remove(10);
    v.remove(13);
    forma.llena(v);
    ctl->tbrDatos_ButtonClick(kGrabar);
    ASSERT_EQ(ctl->modo(), ModoDefFetales::Consulta) << s(scripted.messages().join('|'));
    EXPECT_EQ(valor(QStringLiteral("000000123"), QStringLiteral("MADNOMBRE")).toString(),
              QStringLiteral("MARIA"));
    EXPECT_EQ(valor(QStringLiteral("000000123"), QStringLiteral("PRODANIO")).toString(),
              QStringLiteral("2025"));
    // A row keyed in this form stores no certificate-sheet type.
    EXPECT_TRUE(
        valor(QStringLiteral("000000123"), QStringLiteral("idTipoHojaCertificado")).isNull());
    // The rows are read again and the last in folio order is shown.
    EXPECT_EQ(forma.titulo, textoPosicion(2, 2));
    // The keyed folio "123" is stored as 000000123, which sorts before 259999999, so position 2 of
    // 2 is the other row.
    EXPECT_EQ(forma.textos.value(0), QStringLiteral("259999999"));
    EXPECT_TRUE(forma.folioLocked);
    for (int k = 0; k < kSecciones; ++k) EXPECT_FALSE(forma.marcos[size_t(k)]);
}

TEST_F(EarlierFetalController, ARefusedCheckOrSaveKeepsTheEditAndItsData) {
    guarda(QStringLiteral("250000001"));
    abre();
    // Cambios puts the focus on box 1 and keeps the folio, year and state boxes locked.
    ctl->Cambios();
    ASSERT_EQ(ctl->modo(), ModoDefFetales::Cambios);
    EXPECT_EQ(forma.foco, 1);
    for (int c : {0, 10, 13}) EXPECT_FALSE(forma.cajaHabilitada(c)) << c;
    // Boxes 28, 48 and 49 stay usable in a change.
    for (int c : {28, 48, 49}) EXPECT_TRUE(forma.cajaHabilitada(c)) << c;

    // The check refuses: the stored row has no month or year of the expulsion.
    ctl->Grabar();
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Cambios);
    EXPECT_EQ(scripted.status(),
              QStringLiteral("La Fecha de dEF. no puede ir sin datos, verifique...."));
    EXPECT_EQ(forma.foco, 8);

    // The store refuses: the row went meanwhile.
    forma.llena(cajasCompletas(QStringLiteral("250000001")));
    // The row is deleted under the controller, so the check passes but the store fails. The edit
    // and its keyed text stay, and the message names the folio.
    ASSERT_TRUE(db::exec(db, QStringLiteral("DELETE FROM DEFFETAL")));
    ctl->Grabar();
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Cambios);
    EXPECT_EQ(forma.textos.value(30), QStringLiteral("MARIA"));
    EXPECT_TRUE(scripted.lastMessage().contains(QStringLiteral("250000001")));
}

TEST_F(EarlierFetalController, GrabarOfAChangeStaysOnTheRowAndCancelarReturnsToIt) {
    for (const char *f : {"250000001", "250000002", "250000003"}) guarda(QString::fromLatin1(f));
    abre();
    ctl->tbrDatos_ButtonClick(kSiguiente);
    ctl->tbrDatos_ButtonClick(kCambios);
    forma.llena(cajasCompletas(QStringLiteral("250000002")));
    forma.textos[30] = QStringLiteral("ROSA");
    // After saving a change the window stays on the same row, position 2 of 3.
    ctl->tbrDatos_ButtonClick(kGrabar);
    ASSERT_EQ(ctl->modo(), ModoDefFetales::Consulta) << s(scripted.messages().join('|'));
    EXPECT_EQ(valor(QStringLiteral("250000002"), QStringLiteral("MADNOMBRE")).toString(),
              QStringLiteral("ROSA"));
    EXPECT_EQ(forma.titulo, textoPosicion(2, 3));

    // Esc: No keeps the change, Yes cancels it and returns to the row.
    ctl->tbrDatos_ButtonClick(kCambios);
    forma.textos[30] = QStringLiteral("OTRA");
    scripted.answers.enqueue(Answer::No);
    // Each escape consumes one queued answer. No keeps the edit, while Yes reloads the stored row,
    // so "OTRA" is replaced by the saved "ROSA".
    ctl->escape();
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Cambios);
    EXPECT_EQ(scripted.lastBox()->text,
              QStringLiteral("Se perderan los cambios hechos al registro actual.\r\r¿Desea "
                             "terminar esta operación?"));
    EXPECT_EQ(scripted.lastBox()->title, QStringLiteral("Defunciones Fetales"));
    scripted.answers.enqueue(Answer::Yes);
    ctl->escape();
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Consulta);
    EXPECT_EQ(forma.titulo, textoPosicion(2, 3));
    EXPECT_EQ(forma.textos.value(30), QStringLiteral("ROSA"));

    // Cancelar of an add shows the first row.
    ctl->tbrDatos_ButtonClick(kUltimo);
    ctl->tbrDatos_ButtonClick(kAltas);
    scripted.answers.enqueue(Answer::Yes);
    // Cancelling an add made from the last row returns to the first row, and no row is written.
    ctl->escape();
    EXPECT_EQ(forma.titulo, textoPosicion(1, 3));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 3);
}

TEST_F(EarlierFetalController, BajasAsksAndDeletesWithItsLogRow) {
    for (const char *f : {"250000001", "250000002", "250000003"}) guarda(QString::fromLatin1(f));
    abre();
    scripted.answers.enqueue(Answer::No);
    // A No answer leaves all three rows in place.
    ctl->tbrDatos_ButtonClick(kBajas);
    EXPECT_EQ(scripted.lastBox()->title, QStringLiteral("Atención"));
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 3);
    scripted.answers.enqueue(Answer::Yes);
    ctl->tbrDatos_ButtonClick(kBajas);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL WHERE FETFOLIO = '250000001'")),
              0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETALBorradosCancelados "
                                    "WHERE FETFOLIO = '250000001'")),
              1);
    // The first row is deleted and one copy of it is logged. The window then shows position 2 of
    // the 2 rows left.
    EXPECT_EQ(forma.titulo, textoPosicion(2, 2));
}

TEST_F(EarlierFetalController, ARowOfTheCurrentFormShowsReadOnly) {
    // The second argument stores a row of the current form, which this window shows but does not
    // edit.
    guarda(QStringLiteral("250000001"), QStringLiteral("1"));
    abre();
    EXPECT_TRUE(ctl->filaDeOtroFormato());
    EXPECT_EQ(forma.textos.value(30), QStringLiteral("MARIA"));
    ctl->tbrDatos_ButtonClick(kCambios);
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Consulta);
    EXPECT_EQ(scripted.lastMessage(), fetal_capture::textoFormatoAjeno(false));
    EXPECT_TRUE(scripted.lastMessage().contains(QStringLiteral("\"Certificado de Muerte Fetal\"")));
    const int cajas = scripted.messages().size();
    ctl->tbrDatos_ButtonClick(kBajas);
    // Bajas shows its refusal without asking its question, so no queued answer is needed and the
    // row stays.
    EXPECT_EQ(scripted.messages().size(), cajas + 1);  // refused before the question
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
}

// cmdCambiar_Click(k) leaves section k for the next one only when that section's checks pass, and
// from section 3 it wraps back to box 1 of section 0.
TEST_F(EarlierFetalController, SectionsAndTheBasicCause) {
    abre();
    ctl->Altas();
    ctl->cmdCambiar_Click(1);  // its frame is not enabled: nothing
    EXPECT_TRUE(forma.marcos[0]);
    ctl->cmdCambiar_Click(0);
    EXPECT_TRUE(forma.marcos[1]);
    EXPECT_FALSE(forma.marcos[0]);
    EXPECT_EQ(forma.foco, 21);
    ctl->cmdCambiar_Click(1);
    // An empty basic cause keeps section 1 open, shows the message and puts the focus on box 29.
    EXPECT_EQ(scripted.lastMessage(),
              QStringLiteral("La Causa Básica no puede ir sin datos, verifique por favor....."));
    EXPECT_EQ(forma.foco, 29);
    EXPECT_TRUE(forma.marcos[1]);
    forma.textos[29] = QStringLiteral("P95X");
    ctl->cmdCambiar_Click(1);
    EXPECT_EQ(forma.tab, 2);
    EXPECT_EQ(forma.foco, 30);
    ctl->cmdCambiar_Click(2);
    EXPECT_EQ(forma.foco, 50);
    ctl->cmdCambiar_Click(3);
    EXPECT_EQ(forma.foco, 1);
    EXPECT_TRUE(forma.marcos[0]);
}

// Rules that refuse to let one box go.
class ReglaQueRetiene : public ReglasDefFetales {
public:
    // Records each box whose leave rule runs and refuses only the box held in retenida, which is
    // -1, no box, until a test sets it.
    bool alSalir(ControladorDefFetales &, int caja) override {
        vistas << caja;
        return caja != retenida;
    }
    int retenida = -1;
    QList<int> vistas;

private:
    // Built with the rules object and registered in reglasDefFetalesSlot, so the controller opened
    // afterwards calls this alSalir.
    ScopedOverride<ReglasDefFetales> override_{reglasDefFetalesSlot(), this};
};

TEST_F(EarlierFetalController, GrabarRunsTheFocusedBoxsRuleFirstAndRulesRunOnlyWhileEditing) {
    ReglaQueRetiene reglas;
    abre();
    // While browsing, validation passes without calling any rule.
    EXPECT_TRUE(ctl->txtdatos_Validate(31));
    EXPECT_TRUE(reglas.vistas.isEmpty());
    ctl->Altas();
    forma.llena(cajasCompletas(QStringLiteral("123")));
    forma.foco = 31;
    reglas.retenida = 31;
    ctl->Grabar();
    // Grabar runs the focused box's rule, and only that rule. Its refusal stops the save before
    // anything is written.
    EXPECT_EQ(reglas.vistas, QList<int>{31});
    EXPECT_EQ(ctl->modo(), ModoDefFetales::Alta);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 0);
}

TEST_F(EarlierFetalController, KeysEnterEscAndTheAutomaticAdvance) {
    abre();
    // Browsing: Enter and Esc beep.
    EXPECT_FALSE(ctl->enter(1));
    ctl->escape();
    EXPECT_EQ(scripted.beeps, 2);
    EXPECT_FALSE(ctl->txtdatos_Change(1, QStringLiteral("2")));

    ctl->Altas();
    EXPECT_TRUE(ctl->enter(1));
    forma.textos[1] = QStringLiteral("2");
    // A change returns true when the box is complete and the focus moves on. Here "2" completes
    // box 1 but "15" does not complete box 3.
    EXPECT_TRUE(ctl->txtdatos_Change(1, QStringLiteral("2")));
    forma.textos[3] = QStringLiteral("15");
    EXPECT_FALSE(ctl->txtdatos_Change(3, QStringLiteral("15")));
    // Typing in the gestational age holds boxes 18 and 19 until Enter leaves it.
    ctl->txtdatos_KeyPress(2, QLatin1Char('3'), QString());
    forma.textos[18] = QStringLiteral("1");
    EXPECT_FALSE(ctl->txtdatos_Change(18, QStringLiteral("1")));
    EXPECT_TRUE(ctl->enter(2));
    EXPECT_TRUE(ctl->txtdatos_Change(18, QStringLiteral("1")));
    // While a rule writes boxes nothing moves on.
    ctl->bLlenadoAutomatico = true;
    EXPECT_FALSE(ctl->txtdatos_Change(18, QStringLiteral("1")));
    ctl->bLlenadoAutomatico = false;

    // The hour box's hints, kept only for a refused key.
    ctl->txtdatos_KeyPress(11, QLatin1Char('A'), QString());
    EXPECT_EQ(scripted.status(), QStringLiteral("En esta posición solo van números"));
    ctl->txtdatos_KeyPress(11, QLatin1Char('1'), QString());
    EXPECT_EQ(scripted.status(), QString());
    ctl->txtdatos_KeyPress(11, QLatin1Char('3'), QStringLiteral("12"));
    EXPECT_EQ(scripted.status(), QStringLiteral("En esta posición solo van :"));

    // The certifier's type while adding: the licence box is emptied, and
    // closed for 4, 5 and 6.
    forma.textos[46] = QStringLiteral("123");
    forma.textos[45] = QStringLiteral("4");
    // Certifier types 4, 5 and 6 empty and disable box 46. Type 1 enables it again, and the text
    // cleared before stays empty.
    ctl->txtdatos_Change(45, QStringLiteral("4"));
    EXPECT_FALSE(forma.cajaHabilitada(46));
    EXPECT_EQ(forma.textos.value(46), QString());
    forma.textos[45] = QStringLiteral("1");
    ctl->txtdatos_Change(45, QStringLiteral("1"));
    EXPECT_TRUE(forma.cajaHabilitada(46));
}

TEST_F(EarlierFetalController, BuscarPositionsTheWindowOnTheChosenFolio) {
    for (const char *f : {"250000001", "250000002", "250000003"}) guarda(QString::fromLatin1(f));
    fetal_capture::ScriptedBuscaFetal busqueda;
    // The script searches FETFOLIO = 250000003 and picks the first result. veces counts how often
    // the search window ran.
    busqueda.guion = [](fetal_capture::BusquedaFetal &b) {
        b.Ejecuta(QStringLiteral("FETFOLIO"), QStringLiteral("="), QStringLiteral("250000003"));
        b.Elige(0);
    };
    abre();
    ctl->tbrDatos_ButtonClick(kBuscar);
    EXPECT_EQ(busqueda.veces, 1);
    EXPECT_EQ(forma.titulo, textoPosicion(3, 3));
    EXPECT_EQ(forma.textos.value(0), QStringLiteral("250000003"));
}

TEST_F(EarlierFetalController, AMissingBoundColumnStopsTheOpening) {
    // The controller builds its own instance instead of using abre, which would assert that the
    // opening succeeds. The message names the missing column.
    ASSERT_TRUE(db::exec(db, QStringLiteral("ALTER TABLE DEFFETAL DROP COLUMN PRODTIPPART")));
    ControladorDefFetales c(forma);
    EXPECT_FALSE(c.abre());
    EXPECT_TRUE(scripted.lastMessage().contains(QStringLiteral("PRODTIPPART")));
}

}  // namespace
}  // namespace duvo::earlier_fetal::test
