// Entry aids driven with key clicks: character classes, F3/F4/F9, Enter as Tab,
// the checks on entering a field, the cause lines, the hour fills, scrolling.
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <map>

#include "commands_fixture.h"
#include "death_capture/entry_aids.h"

namespace duvo::capture::test {

class EntryAidsTest : public CommandsTest {
protected:
    // Add mode at level 2 of another institution: no sheet question, a copy.
    frmCapCerDef &adding() {
        frmCapCerDef &f = shown();
        session().iPerfilAcceso = 2;
        session().sLugarCaptura = "02";
        f.controller().cmdMenu_Click(4);
        EXPECT_TRUE(f.controller().bModoAlta);
        sui.clear();
        return f;
    }
};

TEST_F(EntryAidsTest, TypedCharactersFollowTheFieldsClassInUpperCase) {
    struct Case {
        int field;
        const char *typed;  // UTF-8
        const char *shown;  // UTF-8
        int beeps;
    };
    const Case cases[] = {
        {2, "peña lópez", "PEÑA LPEZ", 1},  // ñ becomes Ñ, an accented letter is refused
        {1, "ana 2.", "ANA 2.", 0},
        {12, "ab c1ñ", "ABC1", 2},  // no space and no Ñ in a CURP
        {10, "7a0", "70", 1},       // the age takes digits only
        {109, "a{b} ", "A{B}", 1},  // the control folio takes no space
        {92, "(x);:", "(X);:", 0},
        {98, "dr. o/a-b", "DR. O/A-B", 0},
        {117, "as_1", "AS1", 1},
    };
    frmCapCerDef &f = adding();
    f.controller().setTxt(9, "3");
    f.fraCertDef[2]->setEnabled(true);  // the injury block, as a violent death opens it
    for (const Case &c : cases) {
        f.controller().setTxt(c.field, "");
        sui.beeps = 0;
        type(f.txtdatos[c.field], QString::fromUtf8(c.typed));
        EXPECT_EQ(s(t(c.field)), c.shown) << c.field;
        EXPECT_EQ(sui.beeps, c.beeps) << c.field;
    }
    // A control character such as Ctrl+Z's is refused with a beep.
    sui.beeps = 0;
    QTest::keyClick(f.txtdatos[2], Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sui.beeps, 1);

    // Pasted text goes through the same class.
    f.controller().setTxt(2, "");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ñu é\n1"));
    sui.beeps = 0;
    QTest::keyClick(f.txtdatos[2], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s(t(2)), "ÑU ");
    EXPECT_EQ(sui.beeps, 1);
}

TEST_F(EntryAidsTest, F3AndF4FillEachFieldsCodedValues) {
    struct Case {
        int field;
        Qt::Key key;
        std::vector<std::pair<int, const char *>> expected;
    };
    const Case cases[] = {
        {1, Qt::Key_F3, {{1, "NO ESPECIFICADO"}}},
        {93, Qt::Key_F4, {{93, "SE IGNORA"}}},
        {12, Qt::Key_F4, {{12, "SE IGNORA"}}},
        {11, Qt::Key_F3, {{113, "888"}, {11, "888"}}},
        {113, Qt::Key_F4, {{113, "999"}, {11, "999"}}},
        {115, Qt::Key_F3, {{114, "8"}, {115, "88"}}},
        {14, Qt::Key_F4, {{14, "NO ESPECIFICADO"}, {7, "NO ESPECIFICADO"}}},
        {14, Qt::Key_F3, {{14, "DOMICILIO CONOCIDO"}, {7, "NO ESPECIFICADO"}}},
        {24, Qt::Key_F3, {{24, "DOMICILIO CONOCIDO"}, {118, "NO ESPECIFICADO"}}},
        {6, Qt::Key_F3, {{6, "888888888"}}},
        {117, Qt::Key_F4, {{117, "9998"}}},
        {119, Qt::Key_F3, {{119, "9999999999"}}},
        {21, Qt::Key_F4, {{21, "keep"}}},  // no unknown value
        {4, Qt::Key_F3, {{4, "keep"}}},    // not in the table
    };
    frmCapCerDef &f = adding();
    f.controller().setTxt(9, "3");
    f.controller().setTxt(10, "70");
    for (const Case &c : cases) {
        std::map<int, QString> before;
        for (const auto &[k, v] : c.expected) {
            f.controller().setTxt(k, "keep");
            before[k] = t(k);  // as much of it as the box holds
        }
        f.txtdatos[c.field]->setFocus();
        QTest::keyClick(f.txtdatos[c.field], c.key);
        for (const auto &[k, v] : c.expected)
            EXPECT_EQ(t(k), QString(v) == "keep" ? before[k] : QString(v))
                << c.field << " -> " << k;
        EXPECT_EQ(focus(), f.txtdatos[c.field]) << c.field;  // the field keeps the focus
        EXPECT_FALSE(f.controller().bCambioPorCodigo);
    }
}

TEST_F(EntryAidsTest, EnterMovesOnInTheFormsOrder) {
    frmCapCerDef &f = adding();
    f.controller().setTxt(9, "3");
    f.controller().setTxt(10, "70");
    f.txtdatos[0]->setFocus();
    const std::vector<QWidget *> expected = {
        f.txtdatos[109], f.txtdatos[1],  f.txtdatos[2],   f.txtdatos[3],
        f.txtdatos[12],  f.txtdatos[4],  f.txtdatos[5],   f.txtdatos[112],
        f.txtdatos[113], f.txtdatos[11], f.txtdatos[114], f.txtdatos[115],
        f.mskDatos[0],   f.txtdatos[9],  f.txtdatos[10],  f.txtdatos[6]};
    for (QWidget *next : expected) {
        QTest::keyClick(focus(), Qt::Key_Return);
        ASSERT_EQ(focus(), next) << s(focus()->objectName()) << " instead of "
                                 << s(next->objectName());
    }
    // Option boxes too.
    f.chkOpcion[2]->setFocus();
    QTest::keyClick(f.chkOpcion[2], Qt::Key_Return);
    EXPECT_EQ(focus(), f.chkOpcion[3]);
    EXPECT_EQ(f.checkState(2), 0);  // Enter does not tick the box
    EXPECT_TRUE(sui.messages().isEmpty());
}

TEST_F(EntryAidsTest, EnteringOrLeavingAFieldRunsItsChecks) {
    frmCapCerDef &f = adding();
    CaptureController &c = f.controller();
    // Entering the age without its key sends the focus back to the key.
    f.txtdatos[1]->setFocus();
    f.txtdatos[10]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(sui.lastMessage(), "Es necesario capturar primero el tipo de edad");
    EXPECT_EQ(focus(), f.txtdatos[9]);

    // A time unit keyed without its description empties the line, silently.
    c.setTxt(9, "3");
    c.setTxt(10, "40");
    c.setTxt(35, "X");
    c.setTxt(44, "2");
    sui.clear();
    f.txtdatos[44]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(sui.messages().isEmpty());
    EXPECT_EQ(t(44), "");
    EXPECT_EQ(focus(), f.txtdatos[43]);

    // The certification date waits for the date of death.
    f.mskDatos[3]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(sui.lastMessage(), "Antes de capturar este valor capture la fecha de defunción");
    EXPECT_EQ(focus(), f.mskDatos[1]);
}

TEST_F(EntryAidsTest, CauseLinesAreKeyedFromLeftToRightAndF9LeavesTheList) {
    frmCapCerDef &f = adding();
    f.controller().setTxt(9, "3");
    f.controller().setTxt(10, "40");
    f.controller().setTxt(35, "X");
    f.controller().setTxt(36, "2");
    f.txtdatos[36]->setFocus();
    // Leaving a time unit whose description was emptied meanwhile.
    f.controller().setTxt(35, "");
    f.controller().setTxt(36, "2");
    sui.clear();
    f.txtdatos[1]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(sui.lastMessage(), "La descripción de la causa no debe quedar vacía.");
    EXPECT_EQ(t(36), "");
    EXPECT_EQ(focus(), f.txtdatos[35]);

    // F9 in an empty later description jumps to the surveillance box; with text
    // it says why not; in line I a) it does nothing.
    f.controller().setTxt(35, "X");
    f.txtdatos[75]->setFocus();
    QTest::keyClick(f.txtdatos[75], Qt::Key_F9);
    EXPECT_EQ(focus(), f.chkOpcion[2]);
    f.controller().setTxt(67, "A");
    f.txtdatos[67]->setFocus();
    sui.clear();
    QTest::keyClick(f.txtdatos[67], Qt::Key_F9);
    EXPECT_EQ(focus(), f.txtdatos[67]);
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Information);
    EXPECT_TRUE(
        sui.lastMessage().startsWith("Termine de capturar o limpie la descripción capturada, \r"));
    f.controller().setTxt(35, "");
    f.txtdatos[35]->setFocus();
    QTest::keyClick(f.txtdatos[35], Qt::Key_F9);
    EXPECT_EQ(focus(), f.txtdatos[35]);
}

TEST_F(EntryAidsTest, HourKeyedAsEightsOrNinesFillsTheWholeHour) {
    frmCapCerDef &f = adding();
    struct Case {
        const char *keys;
        const char *hour;
        bool movesOn;
    };
    const Case cases[] = {{"99", "99:99", true}, {"88", "88:88", true}, {"0815", "08:15", false}};
    for (const Case &c : cases) {
        f.mskDatos[2]->reset();
        f.mskDatos[2]->setFocus();
        f.mskDatos[2]->setCursorPosition(0);
        QTest::keyClicks(f.mskDatos[2], c.keys);
        EXPECT_EQ(s(f.mskDatos[2]->Text()), c.hour) << c.keys;
        EXPECT_EQ(focus() == f.txtdatos[33], c.movesOn) << c.keys;
    }
    // A stored "88:88" can be keyed over.
    f.mskDatos[2]->setBoxText("88:88");
    f.txtdatos[33]->setFocus();
    f.mskDatos[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.mskDatos[2], "1230");
    EXPECT_EQ(s(f.mskDatos[2]->Text()), "12:30");
}

// A rule that shows a box and moves the focus elsewhere: the field left
// behind loses the focus colour, the field that gets the focus has it.
TEST_F(EntryAidsTest, TheFocusColourLeavesAFieldWhenARuleMovesTheFocusBehindABox) {
    frmCapCerDef &f = adding();
    const auto verde = [](QWidget *w) {
        return w->palette().color(QPalette::Base) == frmCapCerDef::colorResaltado();
    };
    f.txtdatos[1]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(verde(f.txtdatos[1]));
    // A message box takes the window's focus; the rule sends the focus on.
    QWidget caja;
    caja.show();
    QApplication::setActiveWindow(&caja);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&caja));
    f.focusIfShown({death_record::ControlKind::Txt, 2});
    caja.hide();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(focus(), f.txtdatos[2]);
    EXPECT_TRUE(verde(f.txtdatos[2]));
    EXPECT_FALSE(verde(f.txtdatos[1]));
}

TEST_F(EntryAidsTest, FocusSelectsHighlightsAndScrollsToTheBlock) {
    frmCapCerDef &f = adding();
    f.controller().setTxt(9, "3");
    f.controller().setTxt(10, "40");
    f.controller().setTxt(1, "ANA");
    f.txtdatos[1]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.txtdatos[1]->selectedText(), "ANA");
    EXPECT_EQ(f.txtdatos[1]->palette().color(QPalette::Base), frmCapCerDef::colorResaltado());
    f.txtdatos[2]->setFocus(Qt::TabFocusReason);
    EXPECT_NE(f.txtdatos[1]->palette().color(QPalette::Base), frmCapCerDef::colorResaltado());

    // 1024 x 768: the causes in the middle, the lower blocks further down.
    f.txtdatos_GotFocus(34);
    const int top = f.posicionVertical();
    f.txtdatos_GotFocus(35);
    const int middle = f.posicionVertical();
    f.txtdatos_GotFocus(86);
    EXPECT_EQ(f.posicionVertical(), middle);  // the same block
    f.txtdatos_GotFocus(93);
    const int lower = f.posicionVertical();
    EXPECT_LT(top, middle);
    EXPECT_LT(middle, lower);
    // A button brings the form back to its top.
    f.cmdMenu[6]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.posicionVertical(), 0);

    // 800 x 600: the informant gets a step of its own below the injury block.
    f.setPantalla(QSize(800, 600));
    f.txtdatos_GotFocus(87);
    const int injury = f.posicionVertical();
    f.txtdatos_GotFocus(93);
    EXPECT_GT(f.posicionVertical(), injury);
}

TEST_F(ControllerTest, FieldsThatNeedOthersFirstSendTheFocusBack) {
    struct Case {
        std::vector<std::pair<int, const char *>> set;  // fields set first, in order
        int enter;
        const char *message;  // empty: none
        ui::Icon icon;
        int focusTo;  // txtdatos index, -1 stays
    };
    const Case cases[] = {
        {{}, 6, "Es necesario capturar primero la edad cumplida.", ui::Icon::Critical, 9},
        {{}, 95, "Es necesario capturar primero la edad cumplida.", ui::Icon::Critical, 9},
        {{}, 10, "Es necesario capturar primero el tipo de edad", ui::Icon::Critical, 9},
        {{}, 13, "Es necesario capturar primero el campo sexo.", ui::Icon::Critical, 4},
        {{{4, "1"}},
         13,
         "Es necesario capturar primero la edad cumplida.",
         ui::Icon::Exclamation,
         9},
        {{{4, "1"}, {9, "3"}, {10, "9"}},
         13,
         "El estado conyugal capturado es inválido para la edad proporcionada, verifique",
         ui::Icon::Critical,
         9},
        {{{4, "1"}, {9, "2"}, {10, "9"}}, 13, "", ui::Icon::None, -1},
        {{{9, "3"}, {10, "40"}},
         36,
         "La descripción de la causa no debe quedar vacía.",
         ui::Icon::Critical,
         35},
        {{{9, "3"}, {10, "40"}, {35, "X"}},
         37,
         "La clave de tiempo no debe quedar vacía.",
         ui::Icon::Critical,
         36},
        {{},
         43,
         "La descripción de la primera causa múltiple no debe quedar vacía.",
         ui::Icon::Critical,
         35},
        {{{4, "2"}, {9, "3"}, {10, "55"}},
         84,
         "¿La edad capturada es correcta? 55 años",
         ui::Icon::Question,
         10},
        {{{4, "2"}, {9, "3"}, {10, "54"}}, 84, "", ui::Icon::None, -1},
    };
    session().iPerfilAcceso = 2;
    session().sLugarCaptura = "02";
    CaptureController &f = browse();
    f.cmdMenu_Click(4);
    ASSERT_TRUE(f.bModoAlta);
    for (const Case &c : cases) {
        for (int k : {4, 9, 10, 35, 36, 37, 43, 44}) f.setTxt(k, "");
        for (const auto &[k, v] : c.set) f.setTxt(k, QString::fromUtf8(v));
        form.setFocus(CaptureController::txtId(c.enter));
        sui.clear();
        sui.answers.enqueue(ui::Answer::No);
        f.txtdatos_GotFocus(c.enter);
        const std::string tag = "entering " + std::to_string(c.enter);
        if (*c.message) {
            ASSERT_EQ(sui.messages().size(), 1) << tag;
            EXPECT_EQ(s(sui.lastMessage()), c.message) << tag;
            EXPECT_EQ(sui.lastBox()->icon, c.icon) << tag;
        } else {
            EXPECT_TRUE(sui.messages().isEmpty()) << tag;
        }
        EXPECT_TRUE(form.focusOnTxt(c.focusTo < 0 ? c.enter : c.focusTo)) << tag;
    }
}

TEST(EntryAidTables, ScrollGroupsBySize) {
    struct Case {
        int w, h, field;
        std::optional<int> twips;
    };
    const Case cases[] = {
        {1024, 768, 34, 0},      {1024, 768, 35, -7500},  {1024, 768, 87, -14500},
        {1280, 1024, 86, -7500}, {1024, 700, 26, 0},      {800, 600, 93, -15500},
        {800, 600, 87, -11750},  {800, 600, 24, -5750},   {800, 600, 109, 0},
        {640, 480, 35, -6500},   {640, 480, 120, -13500}, {1024, 768, 111, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(posicionBloque(QSize(c.w, c.h), c.field), c.twips)
            << c.w << "x" << c.h << " " << c.field;
}

}  // namespace duvo::capture::test

namespace duvo::capture {

// The window draws the field model's order, except the place of death's
// jurisdiction (16.6), which Enter reaches from its colonia (16.2): drawn
// right below it, before 17.
TEST(DrawingOrder, TheJurisdictionIsDrawnBelowTheColoniaEnterComesFrom) {
    std::vector<int> modelo, pantalla;
    for (const death_record::FieldDef &d : death_record::camposCertDef()) modelo.push_back(int(d.kind) * 1000 + d.index);
    for (const death_record::FieldDef &d : camposEnPantalla()) pantalla.push_back(int(d.kind) * 1000 + d.index);
    ASSERT_EQ(pantalla.size(), modelo.size());
    const auto jurisdiccion = std::find(modelo.begin(), modelo.end(), 110);
    ASSERT_NE(jurisdiccion, modelo.end());
    ASSERT_EQ(*(jurisdiccion + 1), 118);
    std::iter_swap(jurisdiccion, jurisdiccion + 1);
    EXPECT_EQ(pantalla, modelo);
}

}  // namespace duvo::capture
