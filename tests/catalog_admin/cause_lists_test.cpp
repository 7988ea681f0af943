// The cause and tabulation lists: the detailed list's search dialog clauses,
// the picker jump, the list windows' filters (the Mexican chapter as typed,
// hostile text), the GBD caption, the ailments with their causes (checks, the
// delete in one transaction) and the printouts.

#include "catalog_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "catalog_admin/cause_lists.h"
#include "catalog_admin/windows/cause_windows.h"
#include "catalog_admin/windows/printouts.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::catalog_admin;
using duvo::test::CatalogWindowsTest;
using ui::Answer;

namespace {

// Loads the cause and tabulation rows on top of the base catalogue fixture, so each test starts
// with the nine detailed-list causes, the list windows' rows and two ailments with their causes.
// gtest builds a new fixture, with its own data folder and database, for each test, so rows one
// test writes or deletes never reach another.
class CauseListsTest : public CatalogWindowsTest {
protected:
    // The base SetUp has to run first: it opens the connection and applies the schema that the
    // cause script inserts into. If the script fails, the assertion stops here and prints the
    // database's error text.
    void SetUp() override {
        CatalogWindowsTest::SetUp();
        QSqlError e;
        ASSERT_TRUE(db::execScript(db_, test::fixtureText(QStringLiteral("cause_lists.sql")), &e))
            << db::errorText(e).toStdString();
    }
    // Sixteen search texts with the given boxes filled.
    static QStringList busqueda(std::initializer_list<std::pair<int, const char *>> boxes) {
        // All kCajasBusqueda boxes start empty and only the listed indices are filled. For
        // example, busqueda({{0, "E10"}, {2, "F"}}) holds "E10" in box 0, "F" in box 2 and empty
        // strings everywhere else.
        QStringList t;
        for (int i = 0; i < kCajasBusqueda; ++i) t << QString();
        for (const auto &[i, text] : boxes) t[i] = QString::fromUtf8(text);
        return t;
    }
    // Converts UTF-8 literals so that expectations such as "AÑOS" compare equal to the
    // controller's QStrings. The order given is the order that gets compared.
    static QStringList all(std::initializer_list<const char *> keys) {
        QStringList out;
        for (const char *k : keys) out << QString::fromUtf8(k);
        return out;
    }
    // QVariant::toInt gives 0 for a null or non-numeric value.
    int count(const QString &sql) { return scalar(sql).toInt(); }
};

// The nine detailed-list codes in the order the unfiltered list shows them. Each comparison with
// this list also checks that order, and any search or refresh that drops its filter must give back
// exactly this list.
const QStringList kTodas = {"A09X", "A162", "E100", "E101", "E109",
                            "E119", "O95X", "P072", "R99X"};

// ---------------------------------------------------------------- detailed list

TEST_F(CauseListsTest, SearchDialogClauses) {
    // One search: the trace name, the sixteen box texts and the codes expected, in list order.
    struct Case {
        const char *name;
        QStringList texts;
        QStringList expected;
    };
    // Box 0 "E10" is a code prefix and keeps E100, E101 and E109; adding box 2 "F" keeps only
    // E101. Box 8 "N" keeps all nine, so an unset flag counts as N. A non-numeric age such as
    // "1a", or boxes holding only blanks, add no clause and keep every cause.
    const Case cases[] = {
        {"empty", busqueda({}), kTodas},
        {"code prefix", busqueda({{0, "E10"}}), all({"E100", "E101", "E109"})},
        {"code and sex", busqueda({{0, "E10"}, {2, "F"}}), all({"E101"})},
        {"lower-case description", busqueda({{1, "diabetes insulino"}}),
         all({"E100", "E101", "E109"})},
        {"ages and units", busqueda({{3, "15"}, {4, "A"}, {5, "49"}, {6, "A"}}), all({"E101"})},
        {"final age alone", busqueda({{5, "54"}}), all({"E101", "O95X", "P072"})},
        {"trivial S", busqueda({{7, "S"}}), all({"E101", "R99X"})},
        {"trivial N", busqueda({{7, "N"}}),
         all({"A09X", "A162", "E100", "E109", "E119", "O95X", "P072"})},
        {"unset flag is N", busqueda({{8, "N"}}), kTodas},
        {"two flags", busqueda({{9, "S"}, {10, "S"}}), all({"A162", "O95X"})},
        {"infectious", busqueda({{13, "S"}}), all({"A09X", "A162"})},
        {"Mexican group", busqueda({{14, "28"}}), all({"E100", "E101", "E109", "E119"})},
        {"principal group and sex", busqueda({{15, "0"}, {2, "M"}}), all({"E109"})},
        {"an age that is no number asks nothing", busqueda({{3, "1a"}}), kTodas},
        {"blanks only", busqueda({{0, "  "}, {1, " "}}), kTodas},
    };
    // Each case gets a fresh controller, so no earlier filter or current row carries over.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogController ctl(catListaDetallada());
        ctl.open();
        // Cleared after open, so only the search's own messages and status texts are checked.
        ui_.clear();
        // A search with matches returns true, lists only the matches, stands on the first one and
        // shows no box. It puts up the waiting status first and empties the status at the end.
        EXPECT_TRUE(buscaListDet(ctl, c.texts));
        EXPECT_EQ(keys(ctl), c.expected);
        EXPECT_EQ(ctl.current(), 0);
        EXPECT_TRUE(ui_.messages().isEmpty());
        EXPECT_EQ(ui_.statusHistory.value(0), QStringLiteral("Buscando, espere por favor....."));
        EXPECT_EQ(ui_.status(), QString());
    }
}

// Each text must match only itself. The quote with "OR 1=1" is not read as SQL, and "%" and "_"
// are not wildcards, so "E_0" cannot reach E100 and "D%ABETES" cannot reach DIABETES. None of the
// texts matches a cause.
TEST_F(CauseListsTest, HostileSearchTextsMatchOnlyThemselves) {
    for (const auto &texts :
         {busqueda({{1, "X' OR 1=1 --"}}), busqueda({{1, "%"}}), busqueda({{0, "E_0"}}),
          busqueda({{1, "D%ABETES"}})}) {
        CatalogController ctl(catListaDetallada());
        ctl.open();
        ui_.clear();
        // With no match, the search returns false, shows the not-found box and leaves all nine
        // causes listed.
        EXPECT_FALSE(buscaListDet(ctl, texts));
        EXPECT_EQ(ui_.lastMessage(), QStringLiteral("No se encontró ningún registro...."));
        EXPECT_EQ(keys(ctl), kTodas);
    }
    // All nine rows remain, so no text ran as a statement against the table.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM LISTADET")), 9);
}

// Starts from a filtered list standing on its second row, E101. A search that then matches nothing
// must restore the whole list yet keep that same cause current.
TEST_F(CauseListsTest, AFailedSearchLeavesNoFilterAtTheRowBefore) {
    CatalogController ctl(catListaDetallada());
    ctl.open();
    ASSERT_TRUE(buscaListDet(ctl, busqueda({{0, "E10"}})));
    ctl.run(Command::Siguiente);
    ASSERT_EQ(currentKey(ctl), QStringLiteral("E101"));
    ui_.clear();
    // No cause is at once an E10 code, male and trivial, so this search finds nothing.
    EXPECT_FALSE(buscaListDet(ctl, busqueda({{0, "E10"}, {2, "M"}, {7, "S"}})));
    ASSERT_TRUE(ui_.lastBox());
    // The not-found box carries the catalogue's caption as its title and an information icon.
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Lista Detallada"));
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
    // The filter is dropped and every cause is listed again. The current row is kept by its key:
    // E101 now stands fourth in the full list, not second.
    EXPECT_TRUE(ctl.filter().empty());
    EXPECT_EQ(keys(ctl), kTodas);
    EXPECT_EQ(currentKey(ctl), QStringLiteral("E101"));
    // An empty search after a successful one shows every cause again.
    ASSERT_TRUE(buscaListDet(ctl, busqueda({{13, "S"}})));
    // After a successful infectious-only search, a search with every box empty succeeds and lists
    // all nine again.
    EXPECT_TRUE(buscaListDet(ctl, busqueda({})));
    EXPECT_EQ(keys(ctl), kTodas);
}

// etiquetaSexo maps only A, M and F, and etiquetaUnidadEdad maps only A, M, D and H. So F has no
// unit label, D and H have no sex label, and a lower-case "a", "X" or an empty code give empty
// labels.
TEST_F(CauseListsTest, DetailedListLabelsAndFlags) {
    const struct {
        const char *code, *sexo, *unidad;
    } labels[] = {{"A", "AMBOS", "AÑOS"},   {"M", "MASCULINO", "MESES"}, {"F", "FEMENINO", ""},
                  {"D", "", "DIAS"},        {"H", "", "HORAS"},          {"a", "", ""},
                  {"", "", ""},             {"X", "", ""}};
    for (const auto &l : labels) {
        EXPECT_EQ(etiquetaSexo(QString::fromUtf8(l.code)), QString::fromUtf8(l.sexo)) << l.code;
        EXPECT_EQ(etiquetaUnidadEdad(QString::fromUtf8(l.code)), QString::fromUtf8(l.unidad))
            << l.code;
    }
    CatalogController ctl(catListaDetallada());
    ctl.open();
    // A one-row search puts E101 on show. Its sex F and its two age units A give the labels
    // FEMENINO, AÑOS, AÑOS.
    ASSERT_TRUE(buscaListDet(ctl, busqueda({{0, "E101"}})));
    EXPECT_EQ(ctl.labels(), all({"FEMENINO", "AÑOS", "AÑOS"}));
    EXPECT_EQ(ctl.text(7), QStringLiteral("28A"));  // LM_MORTA
    EXPECT_EQ(ctl.text(8), QStringLiteral("02"));   // PRINMORTA
    // Of the six flag checks, only Trivial is set for E101, and the checks stay disabled while
    // browsing.
    EXPECT_TRUE(ctl.check(0));                      // Trivial
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(ctl.check(i)) << i;
    EXPECT_FALSE(ctl.checksEnabled());
    ASSERT_TRUE(buscaListDet(ctl, busqueda({})));
    ctl.run(Command::Ultimo);  // R99X: lower-case sex, an unknown unit, NULL flags
    EXPECT_EQ(ctl.labels(), all({"", "", "AÑOS"}));
    EXPECT_TRUE(ctl.check(4));   // No Defunción
    EXPECT_FALSE(ctl.check(1));  // NULL is not set
}

// The detailed list cannot be edited. Its editing buttons are shown but disabled, clicking them
// anyway leaves the controller browsing, and all nine data boxes stay locked.
TEST_F(CauseListsTest, DetailedListChangesNothingAndRefreshesToEveryCause) {
    CatalogController ctl(catListaDetallada());
    ctl.open();
    const CatalogDescriptor &d = ctl.descriptor();
    for (Command c : {Command::Altas, Command::Cambios, Command::Grabar, Command::Cancelar,
                      Command::Bajas}) {
        const int i = d.buttonIndex(c);
        EXPECT_TRUE(ctl.buttonVisible(i));
        EXPECT_FALSE(ctl.buttonEnabled(i));
        ctl.tbrDatos_ButtonClick(i);
    }
    EXPECT_EQ(ctl.mode(), Mode::Browsing);
    for (int b = 0; b < 9; ++b) EXPECT_TRUE(ctl.box(b).locked) << b;
    int searches = 0;
    // Buscar runs searchHook, once per click.
    ctl.searchHook = [&] { ++searches; };
    ctl.tbrDatos_ButtonClick(d.buttonIndex(Command::Buscar));
    EXPECT_EQ(searches, 1);

    // Refrescar drops the search's filter; an empty list is no error.
    ASSERT_TRUE(buscaListDet(ctl, busqueda({{0, "E"}})));
    ui_.clear();
    refrescaListaDet(ctl);
    EXPECT_EQ(keys(ctl), kTodas);
    EXPECT_EQ(ui_.statusHistory.value(0), QStringLiteral("Actualizando, espere por favor......"));
    // With the table emptied, a refresh lists no rows, shows no box and disables the first toolbar
    // button.
    exec(QStringLiteral("DELETE FROM LISTADET"));
    refrescaListaDet(ctl);
    EXPECT_EQ(ctl.rows().count(), 0);
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(ctl.buttonEnabled(1));
}

TEST_F(CauseListsTest, BuscarEnTablaJumpsToTheChosenCode) {
    catalog::ScriptedPickerOpener picker;
    CatalogController ctl(catListaDetallada());
    ctl.open();
    // Starting from the last cause shows that the chosen code is found anywhere in the list, not
    // only after the current row.
    ctl.run(Command::Ultimo);
    // A code before the current one is found too: the search runs from the start.
    picker.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("E119")));
    buscaEnTablaListaDet(ctl);
    ASSERT_NE(picker.last(), nullptr);
    EXPECT_EQ(picker.last()->windowName, QStringLiteral("frmListadet"));
    EXPECT_EQ(currentKey(ctl), QStringLiteral("E119"));
    EXPECT_TRUE(ui_.messages().isEmpty());
    // A code the list lacks keeps the current cause.
    catalog::PickedRow e10;
    e10.names = {QStringLiteral("Clave")};
    e10.values = {QStringLiteral("E10")};
    e10.key = QStringLiteral("E10");
    picker.answers.enqueue(catalog::PickerAnswer::given(e10));
    buscaEnTablaListaDet(ctl);
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("No se encontró ningún registro...."));
    EXPECT_EQ(currentKey(ctl), QStringLiteral("E119"));
    // A cancelled picker changes nothing.
    ui_.clear();
    // No answer is queued now, and the test reads this as a cancelled pick: no box appears and the
    // current row does not move.
    buscaEnTablaListaDet(ctl);
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(currentKey(ctl), QStringLiteral("E119"));
}

// ---------------------------------------------------------------- list windows

TEST_F(CauseListsTest, ListWindowFilters) {
    // One keystroke's result: the box that changed, its whole text, and the first-column values
    // expected afterwards. An empty list means no match.
    struct Step {
        int box;
        const char *text;
        QStringList expected;  // empty: no match
    };
    struct Case {
        const char *name;
        const CatalogDescriptor *d;
        std::vector<Step> steps;
    };
    // Steps within a case add up: chapter "A0" lists three rows, then group "1" narrows them to
    // two. A chapter of one blank still filters, and the group "01a" is compared as typed. The
    // quoted and DROP texts match nothing.
    const Case cases[] = {
        {"Mexican chapter then group",
         &listaMX(),
         {{4, "A0", all({"A0", "A0", "A01"})}, {5, "1", all({"A0", "A01"})}}},
        {"Mexican chapter of a blank is a chapter", &listaMX(), {{4, " ", all({" 1"})}}},
        {"Mexican group as typed", &listaMX(), {{5, "01a", all({"A0"})}}},
        {"Mexican causes", &listaMX(), {{7, "c00", all({"B1"})}}},
        {"Mexican hostile group", &listaMX(), {{5, "1' OR '1'='1", {}}}},
        {"Lista Uno key", &listaUno(), {{2, "0", all({"001", "002", "020", "030"})},
                                        {2, "02", all({"020"})}}},
        {"Lista Uno description", &listaUno(), {{3, "tuber", all({"002"})}}},
        {"principal causes key", &princCausas(), {{3, "1", all({"10"})}}},
        {"principal causes description", &princCausas(), {{4, "diab", all({"02"})}}},
        {"principal causes causes", &princCausas(), {{5, "I05", all({"01"})}}},
        {"principal causes hostile", &princCausas(), {{4, "%'; DROP TABLE PRINCAU; --", {}}}},
        {"occupations", &ocupHabitual(), {{2, "4", all({"41", "42"})}, {3, "v", all({"42"})}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CatalogController ctl(*c.d);
        ctl.open();
        // The rows before any step; a step that finds nothing must leave exactly these listed.
        const QStringList before = keys(ctl);
        for (const Step &s : c.steps) {
            ui_.clear();
            // txtdatos_Change on a filter box filters again at once, as each keystroke would.
            ctl.txtdatos_Change(s.box, QString::fromUtf8(s.text));
            if (s.expected.isEmpty()) {
                EXPECT_EQ(ui_.lastMessage(), QStringLiteral("No se encontró ningún registro...."));
                EXPECT_EQ(ui_.lastBox()->title, c.d->caption);
                EXPECT_EQ(keys(ctl), before);
                // The filter boxes follow the data boxes, from dataBoxes.size() up to boxCount().
                // A failed filter empties every one of them.
                for (int b = int(c.d->dataBoxes.size()); b < c.d->boxCount(); ++b)
                    EXPECT_EQ(ctl.text(b), QString()) << b;
            } else {
                EXPECT_TRUE(ui_.messages().isEmpty());
                EXPECT_EQ(keys(ctl), s.expected);
                EXPECT_EQ(ctl.current(), 0);
            }
        }
    }
    // PRINCAU still has its three rows after the DROP text, so that text was only compared.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PRINCAU")), 3);
}

// Calls buildFilter directly. Each box becomes a prefix LIKE with a bound value and a backslash
// escape, so the typed text is passed as a parameter.
TEST(CauseListFilters, BoxesTakenAsTyped) {
    // The Mexican chapter counts whenever it is not empty, blanks included.
    Filter f = buildFilter(listaMX(), {QStringLiteral(" "), QString(), QString(), QString()});
    EXPECT_EQ(f.where, QStringLiteral("CAPITULO LIKE ? ESCAPE '\\'"));
    EXPECT_EQ(f.values, QVariantList{QStringLiteral(" %")});
    // The principal key is taken as typed, but blanks alone do not count.
    f = buildFilter(princCausas(), {QStringLiteral("  "), QStringLiteral("diab"), QString()});
    EXPECT_EQ(f.where, QStringLiteral("descrip LIKE ? ESCAPE '\\'"));
    EXPECT_EQ(f.values, QVariantList{QStringLiteral("DIAB%")});
    f = buildFilter(princCausas(), {QStringLiteral("1 "), QString(), QString()});
    EXPECT_EQ(f.values, QVariantList{QStringLiteral("1 %")});
    // An ailment flag box asks whether the flag is set; only "S" is yes.
    f = buildFilter(padecimientos(),
                    {QString(), QString(), QStringLiteral("N"), QStringLiteral("SS")});
    EXPECT_EQ(f.where, QStringLiteral("(IFNULL(ENFERMED.NOTIN, 0) <> 0) = ? AND "
                                      "(IFNULL(ENFERMED.ESTUDIOEPI, 0) <> 0) = ?"));
    EXPECT_EQ(f.values, (QVariantList{0, 0}));
}

TEST_F(CauseListsTest, ListWindowsBlankBoxesAndToolbars) {
    // Lista Uno: a blank alone is blank, and every row stays.
    CatalogController uno(listaUno());
    uno.open();
    // On Lista Uno, a box holding one blank is emptied, no filter is set and all four rows stay.
    uno.txtdatos_Change(2, QStringLiteral(" "));
    EXPECT_EQ(uno.text(2), QString());
    EXPECT_EQ(uno.rows().count(), 4);
    EXPECT_TRUE(uno.filter().empty());
    // Filling the key filter box moves on; Refrescar keeps the filter.
    EXPECT_TRUE(uno.txtdatos_Change(2, QStringLiteral("002")));
    uno.run(Command::Refrescar);
    EXPECT_EQ(keys(uno), all({"002"}));
    // These six toolbar positions are hidden on Lista Uno.
    for (int i : {5, 6, 8, 9, 10, 11}) EXPECT_FALSE(uno.buttonVisible(i)) << i;

    // The Mexican list: a group that matches nothing within a chapter that does
    // empties every filter box and returns to the row before the keystroke.
    CatalogController mx(listaMX());
    mx.open();
    mx.run(Command::Ultimo);
    const QString last = currentKey(mx, 1);
    // The group "9" fails inside the matching chapter "A0". Boxes 4 to 7 are emptied and all five
    // rows come back.
    mx.txtdatos_Change(4, QStringLiteral("A0"));
    mx.txtdatos_Change(5, QStringLiteral("9"));
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("No se encontró ningún registro...."));
    for (int b = 4; b < 8; ++b) EXPECT_EQ(mx.text(b), QString());
    EXPECT_EQ(mx.rows().count(), 5);
    EXPECT_EQ(currentKey(mx, 1), QStringLiteral("01A"));  // the first row of the chapter filter
    // Erasing the last character of a box shows every row again, at the row
    // before the filter.
    mx.txtdatos_Change(5, QStringLiteral("3"));
    EXPECT_EQ(currentKey(mx, 1), QStringLiteral("30A"));
    mx.txtdatos_Change(5, QString());
    EXPECT_EQ(mx.rows().count(), 5);
    EXPECT_EQ(currentKey(mx, 1), QStringLiteral("01A"));
    EXPECT_NE(last, QStringLiteral("01A"));
    // On the Mexican list, Refrescar is shown but disabled.
    const int refrescar = listaMX().buttonIndex(Command::Refrescar);
    EXPECT_TRUE(mx.buttonVisible(refrescar));
    EXPECT_FALSE(mx.buttonEnabled(refrescar));

    // The occupations: seven buttons, all pressable.
    CatalogController ocu(ocupHabitual());
    ocu.open();
    // Occupations has seven buttons, addressed 1 to 7 here; positions 5 and 6 hold Refrescar and
    // Imprimir.
    ASSERT_EQ(ocupHabitual().buttons.size(), 7);
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(ocu.buttonEnabled(i)) << i;
    EXPECT_EQ(ocupHabitual().commandAt(5), Command::Refrescar);
    EXPECT_EQ(ocupHabitual().commandAt(6), Command::Imprimir);

    // An empty list opens with its moves disabled.
    exec(QStringLiteral("DELETE FROM PRINCAU"));
    CatalogController pc(princCausas());
    pc.open();
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(pc.buttonEnabled(i)) << i;
    EXPECT_TRUE(pc.buttonEnabled(princCausas().buttonIndex(Command::Imprimir)));
}

TEST_F(CauseListsTest, TheGBDCaptionFollowsEveryMove) {
    // On the GBD list, frmCatalogo keeps "Registro: n de m" in the title and updates it on every
    // move.
    frmCatalogo w(catGBD());
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.open();
    CatalogController &c = w.controller();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista GBD.  Registro: 1 de 3"));
    c.run(Command::Siguiente);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista GBD.  Registro: 2 de 3"));
    c.run(Command::Ultimo);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista GBD.  Registro: 3 de 3"));
    // Choosing grid row 0 also counts as a move, back to 1 de 3.
    c.dbgDatos_RowChosen(0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista GBD.  Registro: 1 de 3"));
    EXPECT_EQ(c.rows().text(2, 4), QStringLiteral("NO TRANSMISIBLES"));
    EXPECT_EQ(c.rows().text(2, 8), QStringLiteral("E10-E14"));
    // None of the nine text boxes is visible on the GBD window.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(w.txtdatos[size_t(i)]->isVisibleTo(&w)) << i;

    // An empty list: the window's caption, the moves pressable, and they beep.
    exec(QStringLiteral("DELETE FROM LISTAGBD"));
    // Reopened with no rows, the title falls back to the catalogue caption. Unlike Principales
    // Causas, the moves stay enabled, and each one only beeps: two moves, two beeps.
    c.open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Catálogo Lista GBD"));
    EXPECT_TRUE(c.buttonEnabled(1));
    const int beeps = ui_.beeps;
    c.run(Command::Primero);
    c.run(Command::Ultimo);
    EXPECT_EQ(ui_.beeps, beeps + 2);
}

// ---------------------------------------------------------------- ailments

TEST_F(CauseListsTest, AnAilmentIsAddedUnderAStoredProgramme) {
    CatalogController c(padecimientos());
    c.open();
    EXPECT_EQ(keys(c), all({"0101", "0501"}));
    EXPECT_EQ(c.labels(), all({"VACUNACION UNIVERSAL"}));
    EXPECT_TRUE(c.check(0));
    EXPECT_FALSE(c.check(1));
    EXPECT_FALSE(c.checksEnabled());

    // While browsing the boxes are locked, so Enter in box 0 beeps once. While adding, Enter in
    // boxes 0 and 1 returns false and gives no beep.
    int beeps = ui_.beeps;
    c.txtdatos_Enter(0);  // locked: the frame beeps
    EXPECT_EQ(ui_.beeps, beeps + 1);
    c.run(Command::Altas);
    beeps = ui_.beeps;
    EXPECT_FALSE(c.txtdatos_Enter(0));
    EXPECT_FALSE(c.txtdatos_Enter(1));
    EXPECT_EQ(ui_.beeps, beeps);  // swallowed
    EXPECT_TRUE(c.checksEnabled());
    EXPECT_FALSE(c.check(0));
    c.txtdatos_Change(0, QStringLiteral("0102"));
    c.txtdatos_Change(1, QStringLiteral("SARAMPION"));
    // A programme that is not stored, then a blank one, are refused.
    c.txtdatos_Change(2, QStringLiteral("09"));
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("El Programa Prioritario no existe, por favor verifique...."));
    EXPECT_EQ(c.focusRequest(), 2);
    c.txtdatos_Change(2, QString());
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Este campo no puede ir en blanco"));
    EXPECT_EQ(c.mode(), Mode::Adding);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ENFERMED")), 2);

    // With the stored programme 02 and only flag 1 checked, the row is saved as SARAMPION|02|0|1,
    // each flag written as 0 or 1, and the controller returns to browsing.
    c.txtdatos_Change(2, QStringLiteral("02"));
    c.chkDatos_Click(1, true);
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Browsing);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIP || '|' || PROG_SUS || '|' || NOTIN || '|' || "
                                    "ESTUDIOEPI FROM ENFERMED WHERE CAUSA = '0102'"))
                  .toString(),
              QStringLiteral("SARAMPION|02|0|1"));
    // Grabar after Altas stands on the last row.
    EXPECT_EQ(currentKey(c), QStringLiteral("0501"));
    // The new 0102 sorts before 0501, and its label names programme 02.
    c.run(Command::Anterior);
    EXPECT_EQ(currentKey(c), QStringLiteral("0102"));
    EXPECT_EQ(c.labels(), all({"SALUD REPRODUCTIVA"}));

    // The same key again is a duplicate.
    c.run(Command::Altas);
    c.txtdatos_Change(0, QStringLiteral("0101"));
    c.txtdatos_Change(1, QStringLiteral("OTRA"));
    c.txtdatos_Change(2, QStringLiteral("01"));
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("Este Padecimiento ya existe, por favor verifique...."));
    c.run(Command::Cancelar);

    // Cambios writes the flags as 1 or 0.
    c.run(Command::Primero);
    c.run(Command::Cambios);
    c.chkDatos_Click(0, false);
    c.run(Command::Grabar);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTIN FROM ENFERMED WHERE CAUSA = '0101'")).toInt(), 0);
}

TEST_F(CauseListsTest, TheCauseEditorChecksAndWritesEachCauseAtOnce) {
    CatalogController c(padecimientos());
    c.open();
    // CausasPadecimiento works on the causes of the controller's current ailment. carga loads
    // them, cmdAccion(0) opens the cause box, setTexto fills it, and cmdAccion(3) checks the code
    // and writes it at once.
    CausasPadecimiento causas(c);
    causas.carga(currentKey(c));
    ASSERT_EQ(causas.rows().size(), 1);
    EXPECT_EQ(causas.rows().at(0).causa, QStringLiteral("A09X"));
    EXPECT_EQ(causas.rows().at(0).descripcion, QStringLiteral("DIARREA Y GASTROENTERITIS"));

    auto add = [&](const QString &code) {
        causas.cmdAccion(0);
        EXPECT_TRUE(causas.abierto());
        causas.setTexto(code);
        causas.cmdAccion(3);
    };
    add(QStringLiteral("E119"));
    // The lower-case code is stored upper-cased. The editor closes after each accepted cause, and
    // the rows are ordered by cause, not by the order they were added.
    add(QStringLiteral("a162"));  // typed in lower case
    EXPECT_FALSE(causas.abierto());
    ASSERT_EQ(causas.rows().size(), 3);
    EXPECT_EQ(causas.rows().at(0).causa, QStringLiteral("A09X"));  // by cause
    EXPECT_EQ(causas.rows().at(1).causa, QStringLiteral("A162"));
    EXPECT_EQ(causas.rows().at(2).causa, QStringLiteral("E119"));

    // Refused: a cause already under this ailment, a code missing from the detailed list, and a
    // blank. Each refusal shows a box titled with the ailment catalogue's caption and leaves the
    // editor open with the focus on the cause; cmdAccion(4) closes it.
    const struct {
        const char *code, *message;
    } refused[] = {{"A09X", "Esta Causa ya existe, por favor verifique...."},
                   {"Z999", "Esta Causa no existe en la Lista Detallada, por favor verifique...."},
                   {"", "Este campo no puede ir en blanco"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.code);
        ui_.clear();
        add(QString::fromUtf8(r.code));
        EXPECT_EQ(ui_.lastMessage(), QString::fromUtf8(r.message));
        EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Padecimientos"));
        EXPECT_TRUE(causas.abierto());
        EXPECT_TRUE(causas.focoEnCausa());
        causas.cmdAccion(4);
        EXPECT_FALSE(causas.abierto());
    }
    // 0101 now has three causes: A09X from the fixture plus E119 and A162. A162 also stands under
    // 0501, so it has two rows.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROGENF WHERE PROGRAMA = '0101'")), 3);
    // The same cause may stand under another ailment.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROGENF WHERE ENFERM = 'A162'")), 2);

    // Quitar names the cause and removes it on Yes only.
    ui_.answers.enqueue(Answer::No);
    // cmdAccion(1, 1) asks to remove row 1, A162, and names it. No keeps all three rows; Yes
    // deletes the row, so A162 is left only under 0501.
    causas.cmdAccion(1, 1);
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("¿Desea borrar el registro Actual - A162?"));
    EXPECT_EQ(causas.rows().size(), 3);
    ui_.answers.enqueue(Answer::Yes);
    causas.cmdAccion(1, 1);
    EXPECT_EQ(causas.rows().size(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROGENF WHERE ENFERM = 'A162'")), 1);

    // Muestra does nothing; the editor never opens while an ailment is added.
    causas.cmdAccion(2);
    EXPECT_FALSE(causas.abierto());
    c.run(Command::Altas);
    const int beeps = ui_.beeps;
    causas.cmdAccion(0);
    EXPECT_FALSE(causas.abierto());
    EXPECT_EQ(ui_.beeps, beeps + 1);
}

TEST_F(CauseListsTest, BajasDeletesTheAilmentAndItsCausesTogether) {
    CatalogController c(padecimientos());
    c.open();
    // A failure after the causes were deleted leaves both tables whole.
    exec(QStringLiteral("CREATE TRIGGER stop_delete BEFORE DELETE ON ENFERMED BEGIN "
                        "SELECT RAISE(ABORT, 'interrumpido'); END"));
    // Answering Yes, the abort shows a critical box and the counts stay at 2 and 1. So the cause
    // delete made before it was undone along with it.
    ui_.answers.enqueue(Answer::Yes);
    c.run(Command::Bajas);
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ENFERMED")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROGENF WHERE PROGRAMA = '0101'")), 1);
    exec(QStringLiteral("DROP TRIGGER stop_delete"));

    // Without the trigger, 0101 and its single cause are deleted. 0501's cause is the one PROGENF
    // row left, and only 0501 is listed.
    ui_.answers.enqueue(Answer::Yes);
    c.run(Command::Bajas);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ENFERMED WHERE CAUSA = '0101'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROGENF WHERE PROGRAMA = '0101'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM PROGENF")), 1);
    EXPECT_EQ(keys(c), all({"0501"}));
}

TEST_F(CauseListsTest, AilmentFilters) {
    CatalogController c(padecimientos());
    c.open();
    // The ailment filters combine, so each box is emptied before the next one is tried. A
    // lower-case "s" counts as yes here and keeps 0101; "N" keeps 0501 and does not move the focus
    // on.
    c.txtdatos_Change(5, QStringLiteral("s"));  // Notificación Inmediata
    EXPECT_EQ(keys(c), all({"0101"}));
    c.txtdatos_Change(5, QString());
    c.txtdatos_Change(5, QStringLiteral("N"));
    EXPECT_EQ(keys(c), all({"0501"}));
    EXPECT_FALSE(c.advances(5));
    c.txtdatos_Change(5, QString());
    c.txtdatos_Change(6, QStringLiteral("S"));  // estudio epidemiológico
    EXPECT_EQ(keys(c), all({"0501"}));
    c.txtdatos_Change(6, QString());
    c.txtdatos_Change(4, QStringLiteral("tub"));
    EXPECT_EQ(keys(c), all({"0501"}));
    c.txtdatos_Change(4, QString());
    EXPECT_TRUE(c.txtdatos_Change(3, QStringLiteral("0101")));  // full: the focus moves on
    EXPECT_EQ(keys(c), all({"0101"}));
}

TEST_F(CauseListsTest, TheAilmentsWindowFollowsTheCurrentAilment) {
    catalog::ScriptedPickerOpener picker;
    frmPadecimientos w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.open();
    // The grid shows the current ailment's one cause. The cause box stays disabled until the
    // editor is opened.
    ASSERT_EQ(w.dbgCausas->rowCount(), 1);
    EXPECT_EQ(w.dbgCausas->item(0, 0)->text(), QStringLiteral("A09X"));
    EXPECT_FALSE(w.txtCausa->isEnabled());
    // After Siguiente, the grid shows 0501's cause A162, the second check is set, and the check
    // frame is disabled while browsing.
    w.controller().run(Command::Siguiente);
    EXPECT_EQ(w.dbgCausas->item(0, 0)->text(), QStringLiteral("A162"));
    EXPECT_EQ(w.chkDatos.size(), 2u);
    EXPECT_TRUE(w.chkDatos[1]->isChecked());
    EXPECT_FALSE(w.fraChecks->isEnabled());
    // &Tabla: the ailment picker lists the ailments under the window's filter;
    // its choice becomes the current ailment.
    w.controller().txtdatos_Change(5, QStringLiteral("S"));
    picker.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("0101")));
    w.cmdTabla->click();
    ASSERT_NE(picker.last(), nullptr);
    const auto listed = catalog::ScriptedPickerOpener::rowsOf(*picker.last());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).text(0), QStringLiteral("0101"));
    EXPECT_EQ(currentKey(w.controller()), QStringLiteral("0101"));
    w.controller().txtdatos_Change(5, QString());
    // The cause picker fills the open cause box.
    w.cmdAccion_Click(0);
    EXPECT_TRUE(w.txtCausa->isEnabled());
    picker.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("E119")));
    w.causas().eligeCausa();
    w.sync();
    EXPECT_EQ(w.txtCausa->text(), QStringLiteral("E119"));
    w.cmdAccion_Click(3);
    EXPECT_EQ(w.dbgCausas->rowCount(), 2);
    // Altas empties the grid.
    w.controller().run(Command::Altas);
    // Altas empties the grid and enables the check frame for the new ailment.
    EXPECT_EQ(w.dbgCausas->rowCount(), 0);
    EXPECT_TRUE(w.fraChecks->isEnabled());
}

// ---------------------------------------------------------------- printouts

TEST_F(CauseListsTest, EveryListPrintsItsWholeTable) {
    // RecordingPresenter collects every document shown. printRequest with no fixed values sets no
    // selection, so each report covers its whole table and renders at least one page.
    report::RecordingPresenter shown;
    for (const CatalogDescriptor *d : {&catListaDetallada(), &listaUno(), &listaMX(),
                                       &princCausas(), &ocupHabitual(), &padecimientos()}) {
        SCOPED_TRACE(d->formName.toStdString());
        const report::Request r = printRequest(*d, {});
        EXPECT_TRUE(r.selection.isEmpty());
        EXPECT_EQ(r.errorTitle, d->errorTitle);
        const report::RenderResult res = report::reports().render(r);
        ASSERT_TRUE(res.ok()) << res.error.toStdString();
        EXPECT_GE(res.document->pageCount(), 1);
    }
    // Imprimir while filtered prints every row.
    CatalogController mx(listaMX());
    // printHook prints with the controller's fixed values. The chapter filter "B" does not narrow
    // the printout: the total is still 5, every row of the list.
    mx.printHook = [&] { prImprimeCatalogo(mx.descriptor(), mx.fixedValues()); };
    mx.open();
    mx.txtdatos_Change(4, QStringLiteral("B"));
    mx.run(Command::Imprimir);
    ASSERT_EQ(shown.shown.size(), 1);
    EXPECT_TRUE(shown.last()->pageText(0).contains(QStringLiteral("Total de Registros = 5")));
}

TEST_F(CauseListsTest, TheAilmentsPrintoutListsEachAilmentWithItsCauses) {
    // The clock is fixed so the header's date is known and the page text can be compared line by
    // line.
    test::FixedClock clock(QDateTime(QDate(2012, 5, 14), QTime(10, 0)));
    // An extra cause under 0101, so the first ailment lists two causes.
    exec(QStringLiteral("INSERT INTO PROGENF (PROGRAMA, ENFERM) VALUES ('0101', 'E119')"));
    const report::RenderResult res =
        report::reports().render(printRequest(padecimientos(), {}));
    ASSERT_TRUE(res.ok()) << res.error.toStdString();
    // Each ailment line is followed by its programme line, with SI or NO for each flag, and then
    // its causes. The total of 3 equals the three cause lines, two under 0101 and one under 0501,
    // not the two ailments.
    const QStringList expected = {
        "Reportes DUVO | Fecha : 14/05/2012",
        "CATÁLOGO DE PADECIMIENTOS",
        "Causa | Descripción",
        "0101  COLERA",
        "Programa : 01 VACUNACION UNIVERSAL   Notificación Inmediata : SI   Estudio "
        "epidemiológico : NO",
        "A09X | DIARREA Y GASTROENTERITIS",
        "E119 | DIABETES NO INSULINODEPENDIENTE",
        "0501  TUBERCULOSIS PULMONAR",
        "Programa : 05 TUBERCULOSIS   Notificación Inmediata : NO   Estudio epidemiológico : SI",
        "A162 | TUBERCULOSIS DE PULMON",
        "Total de Registros = 3",
        "Página 1 de 1"};
    EXPECT_EQ(res.document->pageText(0), expected);
}

}  // namespace

namespace {

TEST_F(CauseListsTest, TheSearchDialogKeysAdvanceAndButtons) {
    frmCatListaDetallada lista;
    lista.setAttribute(Qt::WA_DeleteOnClose, false);
    lista.open();
    frmBuscaListDet dlg(lista.controller());
    dlg.show();
    // hasFocus holds only inside the active window, so the dialog is activated before the focus
    // checks.
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_EQ(dlg.txtFields.size(), size_t(kCajasBusqueda));
    EXPECT_EQ(dlg.lblLabels[10]->text(), QStringLiteral("Notificación Inmediata S/N :"));
    EXPECT_EQ(dlg.txtFields[2]->toolTip(), QStringLiteral("A ó M ó F"));

    // A code box takes letters upper-cased; a refused key beeps.
    dlg.txtFields[0]->setFocus();
    const int beeps = ui_.beeps;
    // In "e-1", the letter is upper-cased and "-" is refused with one beep. The focus stays while
    // the box is not full.
    QTest::keyClicks(dlg.txtFields[0], QStringLiteral("e-1"));
    EXPECT_EQ(dlg.txtFields[0]->text(), QStringLiteral("E1"));
    EXPECT_EQ(ui_.beeps, beeps + 1);
    EXPECT_TRUE(dlg.txtFields[0]->hasFocus());
    // The character that fills the box moves the focus on; Shift does not.
    QTest::keyClicks(dlg.txtFields[0], QStringLiteral("01"));
    EXPECT_EQ(dlg.txtFields[0]->text(), QStringLiteral("E101"));
    EXPECT_TRUE(dlg.txtFields[1]->hasFocus());
    dlg.txtFields[0]->setFocus();
    QTest::keyClick(dlg.txtFields[0], Qt::Key_Shift);
    QTest::keyClick(dlg.txtFields[0], Qt::Key_Left);
    EXPECT_TRUE(dlg.txtFields[0]->hasFocus());
    // The description keeps what is typed; a flag box takes S and N only.
    dlg.txtFields[1]->setFocus();
    QTest::keyClicks(dlg.txtFields[1], QStringLiteral("diab"));
    EXPECT_EQ(dlg.txtFields[1]->text(), QStringLiteral("diab"));
    dlg.txtFields[7]->setFocus();
    QTest::keyClicks(dlg.txtFields[7], QStringLiteral("xs"));
    EXPECT_EQ(dlg.txtFields[7]->text(), QStringLiteral("S"));
    EXPECT_TRUE(dlg.txtFields[8]->hasFocus());

    // Limpiar empties the boxes and leaves the list alone.
    dlg.cmdLimpiar->click();
    for (QLineEdit *b : dlg.txtFields) EXPECT_EQ(b->text(), QString());
    EXPECT_EQ(lista.controller().rows().count(), 9);

    // Enter in a box runs the search and closes the dialog.
    dlg.txtFields[0]->setFocus();
    QTest::keyClicks(dlg.txtFields[0], QStringLiteral("E10"));
    QTest::keyClick(dlg.txtFields[0], Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(keys(lista.controller()), (QStringList{"E100", "E101", "E109"}));
    EXPECT_EQ(lista.chkDatos.size(), 6u);
    EXPECT_FALSE(lista.fraChecks->isEnabled());
}

}  // namespace

namespace {

// Each opener creates its window in the area, or brings forward the one already there. A second
// call returns the same pointer, so seven openers leave seven subwindows and show no box.
TEST_F(CauseListsTest, EachOpenerShowsItsWindowOnceInTheArea) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    const struct {
        frmCatalogo *(*open)(QMdiArea *);
        const char *name, *caption;
    } openers[] = {
        {&prAbreCatListaDetallada, "frmCatListaDetallada", "Lista Detallada"},
        {&prAbreListaUno, "frmListaUno", "Catálogo de Lista Uno"},
        {&prAbreListaMX, "frmListaMX", "Catálogo de Lista Mexicana"},
        {&prAbrePrincCausas, "frmPrincCausas", "Catálogo de Principales Causas"},
        {&prAbreOcupHabitual, "frmOcupHabitual", "Catálogo de Ocupación Habitual"},
        {&prAbreCatGBD, "frmCatGBD", "Lista GBD.  Registro: 1 de 3"},
        {&prAbrePadecimientos, "frmPadecimientos", "Catálogo de Padecimientos"},
    };
    for (const auto &o : openers) {
        SCOPED_TRACE(o.name);
        frmCatalogo *w = o.open(&area);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(o.name));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(o.caption));
        EXPECT_EQ(o.open(&area), w);  // brought to the front, not opened twice
    }
    EXPECT_EQ(area.subWindowList().size(), 7);
    EXPECT_TRUE(ui_.messages().isEmpty());
    area.closeAllSubWindows();
}

}  // namespace
