// The start-parameter window offscreen, over a template with a few catalogues:
// the profile set-up table, the key alphabets, entering and leaving rules with
// their texts and pick lists, the closing-date rules, Aceptar's checks,
// activation and Cancelar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/template_picker.h"
#include "common/windows/masked_edit.h"
#include "param_fixture.h"
#include "startup/apply_params.h"
#include "startup/windows/main_window.h"
#include "startup/windows/param_window.h"
#include "picked_code.h"

using namespace duvo;
using catalog::PickerAnswer;
using catalog::ScriptedPickerOpener;
using startup::frmParamInicio;
using ui::Answer;
using ui::Icon;
using Box = frmParamInicio::Box;

namespace {

// Fixture for the window tests. prepare, show and edit bring a window to a given state. type, tab
// and settle drive it by keys and let queued events run after each step.
class ParamWindow : public test::ParamHome {
protected:
    // The window as the opener prepares it.
    std::unique_ptr<frmParamInicio> prepare(int iModo) {
        // The unique_ptr owns the returned window. Mode -1 opens a first configuration, which sets
        // bParamSinConfigurar to -1; mode 0 opens the window as from the menu.
        return std::unique_ptr<frmParamInicio>(startup::preparaParametrosInicio(iModo));
    }
    // Shown and active; its activation has run.
    void show(frmParamInicio &w) {
        w.show();
        // The window is made active explicitly, so its activation runs before the test goes on.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }
    // Shown, active and in edit state, with the focus in the year box.
    void edit(frmParamInicio &w) {
        show(w);
        // Editar is pressed only when activation has not already put the window in edit state, as
        // it does when the user's profile is accepted.
        if (!w.enEdicion()) w.cmdAccion_Click(2);
        settle();
    }
    static void settle() {
        // Five passes of the event loop let queued focus changes, and the checks they start,
        // finish before the next step.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Types key by key, letters beyond ASCII included.
    static void type(QWidget *box, const QString &keys) {
        // Each character is sent as one key click. The key is the upper-cased code and the text is
        // the character itself, so lower-case letters and ñ arrive as typed.
        for (const QChar c : keys)
            QTest::sendKeyEvent(QTest::Click, box, static_cast<Qt::Key>(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
        settle();
    }
    static void tab(QWidget *box) {
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
    }
    QStringList pickedKeys() const {
        QStringList keys;
        // Keys of the rows offered by the last opened list. At least one list must have been
        // opened.
        for (const auto &r : ScriptedPickerOpener::rowsOf(*picker.last())) keys << r.key;
        return keys;
    }
    QString focusName() const {
        QWidget *f = QApplication::focusWidget();
        // Empty when no widget holds the focus.
        return f ? f->objectName() : QString();
    }
};

}  // namespace

// ---------------------------------------------------------------- profile set-up

TEST_F(ParamWindow, ProfileSetUpOpensLocksAndFillsTheFiveBoxes) {
    struct Row {
        const char *perfil;
        // institution, state, jurisdiction, municipality, CLUES: open or the fixed value
        std::array<const char *, 5> boxes;  // nullptr: open and empty
    };
    // Same table as the window-free test. nullptr marks an open, empty box; any other value marks
    // a locked box holding that value.
    const Row table[] = {
        {"0", {nullptr, "36", "88", "888", "9997"}},
        {"1", {nullptr, nullptr, "88", "888", "9997"}},
        {"2", {"01", nullptr, nullptr, "888", "9997"}},
        {"3", {nullptr, nullptr, "88", "888", nullptr}},
        {"4", {"08", nullptr, "88", nullptr, "9997"}},
    };
    const int order[] = {Box::Institucion, Box::Estado, Box::Jurisdiccion, Box::Municipio,
                         Box::Clues};
    for (const Row &row : table) {
        auto w = prepare(0);
        // Leftovers of another profile are emptied first.
        w->txtdatos[Box::Perfil]->setText(QStringLiteral("9"));  // no set-up: all open
        w->txtdatos[Box::Institucion]->setText(QStringLiteral("03"));
        w->txtdatos[Box::Clues]->setText(QStringLiteral("JCIMS000011"));
        // Setting the text runs the profile's change rule at once, with no focus or key needed.
        w->txtdatos[Box::Perfil]->setText(QString::fromLatin1(row.perfil));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string("profile ") + row.perfil + ", box " +
                         std::to_string(order[i]));
            const char *fixed = row.boxes[i];
            EXPECT_EQ(w->bloqueado(order[i]), fixed != nullptr);
            EXPECT_EQ(w->txtdatos[order[i]]->text(),
                      fixed ? QString::fromLatin1(fixed) : QString());
        }
    }
    // The set-up writes show no message box.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ParamWindow, ProfileSetUpWritesRunTheirDescriptions) {
    auto w = prepare(0);
    // Profile 0 fills its fixed boxes, and each write updates that box's description label: 6 for
    // the profile, 3 for the state, 52 for the CLUES.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("0"));
    EXPECT_EQ(w->lblDatos[6]->text(), QStringLiteral("NACIONAL"));
    EXPECT_EQ(w->lblDatos[3]->text(), QStringLiteral("ESTADOS UNIDOS MEXICANOS"));
    EXPECT_EQ(w->lblDatos[52]->text(), QStringLiteral("NO APLICA"));
    // Profile 2 fixes institution 01, whose description goes to label 46. It also empties the
    // state, which empties label 3.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("2"));
    EXPECT_EQ(w->lblDatos[46]->text(), QStringLiteral("SECRETARIA DE SALUD"));
    EXPECT_EQ(w->lblDatos[3]->text(), QString());
}

TEST_F(ParamWindow, AnUnknownOrEmptyProfileEmptiesTheBoxesAndKeepsTheirLocks) {
    auto w = prepare(0);
    // Profile 0 is set first, so state, jurisdiction, municipality and CLUES are locked and the
    // institution is open.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("0"));
    // Both an unknown profile and an empty one are tried on the same window.
    for (const QString &p : {QStringLiteral("7"), QString()}) {
        w->txtdatos[Box::Perfil]->setText(p);
        for (int b : {Box::Institucion, Box::Estado, Box::Jurisdiccion, Box::Municipio, Box::Clues})
            EXPECT_TRUE(w->txtdatos[b]->text().isEmpty()) << b;
        // The locks stay as profile 0 set them: the institution open, state and CLUES locked.
        EXPECT_FALSE(w->bloqueado(Box::Institucion));
        EXPECT_TRUE(w->bloqueado(Box::Estado));
        EXPECT_TRUE(w->bloqueado(Box::Clues));
    }
}

TEST_F(ParamWindow, StoredValuesReplaceTheProfileDefaults) {
    StartParameters p;
    p.sAnoActual = QStringLiteral("2012");
    p.sFechaCierre = QStringLiteral("30/04/2013");
    p.iPerfilAcceso = 3;
    p.sLugarCaptura = QStringLiteral("01");
    p.sEstadoActual = QStringLiteral("14");
    p.sJurActual = QStringLiteral("01");
    p.sMpoCaptura = QStringLiteral("888");
    p.sCluesCaptura = QStringLiteral("JCSSA000011");
    // The parameters are stored before the window is prepared, and prepare reads them back into
    // the boxes.
    startup::guardaParamInicio(p);
    auto w = prepare(0);
    // parametros reads the boxes back into a StartParameters, so shown holds what the window
    // shows.
    const StartParameters shown = w->parametros();
    EXPECT_EQ(shown.sAnoActual, p.sAnoActual);
    EXPECT_EQ(shown.sFechaCierre, p.sFechaCierre);
    EXPECT_EQ(shown.sJurActual, p.sJurActual);
    EXPECT_EQ(shown.sCluesCaptura, p.sCluesCaptura);
    // Labels 52 and 4 carry the descriptions of the stored CLUES and jurisdiction.
    EXPECT_EQ(w->lblDatos[52]->text(), QStringLiteral("CENTRO DE SALUD GUADALAJARA"));
    EXPECT_EQ(w->lblDatos[4]->text(), QStringLiteral("JURISDICCION I CENTRO"));
    // View state: read-only until Editar.
    EXPECT_FALSE(w->cmdAccion[0]->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdAccion[2]->isVisibleTo(w.get()));
    EXPECT_FALSE(w->fraParamIni->isEnabled());
    // Mode 0 marks the parameters as already configured.
    EXPECT_EQ(session().bParamSinConfigurar, 0);
}

TEST_F(ParamWindow, AnEmptyStoreShowsEmptyFields) {
    auto w = prepare(0);
    const StartParameters shown = w->parametros();
    EXPECT_TRUE(shown.sAnoActual.isEmpty());
    // An empty profile box reads back as -1, and the closing date reads back as its empty mask.
    EXPECT_EQ(shown.iPerfilAcceso, -1);  // an empty profile box
    EXPECT_EQ(shown.sFechaCierre, QStringLiteral("__/__/____"));
}

// ---------------------------------------------------------------- keys

TEST_F(ParamWindow, KeyAlphabets) {
    auto w = prepare(0);
    // Profile 3 leaves the CLUES box open for typing.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("3"));  // CLUES open
    // Set so that activation asks no question about the profile.
    w->bPerfilPreguntado = true;
    edit(*w);
    // The keys below go straight to each box. With the focus on Cancelar, no box moves the focus
    // on when it is full.
    w->cmdAccion[1]->setFocus();  // no box has the focus: nothing moves on
    // Three characters are refused, each with a beep: the x, the space and the dot. That leaves
    // "201".
    type(w->txtdatos[Box::Ano], QStringLiteral("2x0 1."));
    EXPECT_EQ(w->txtdatos[Box::Ano]->text(), QStringLiteral("201"));
    EXPECT_EQ(ui.beeps, 3);
    ui.beeps = 0;
    // CLUES takes letters, upper-cased, and digits; nothing else.
    type(w->txtdatos[Box::Clues], QStringLiteral("jc-ssa 0ñ1"));
    EXPECT_EQ(w->txtdatos[Box::Clues]->text(), QStringLiteral("JCSSA01"));
    EXPECT_EQ(ui.beeps, 3);
    ui.beeps = 0;
    // The other boxes take digits only; Backspace always passes.
    type(w->txtdatos[Box::Estado], QStringLiteral("a1"));
    QTest::keyClick(w->txtdatos[Box::Estado], Qt::Key_Backspace);
    EXPECT_EQ(w->txtdatos[Box::Estado]->text(), QString());
    EXPECT_EQ(ui.beeps, 1);
    // Pasted text keeps to the alphabet too.
    QApplication::clipboard()->setText(QStringLiteral("20A4"));
    w->txtdatos[Box::Ano]->clear();
    w->txtdatos[Box::Ano]->setFocus();
    QTest::keyClick(w->txtdatos[Box::Ano], Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->txtdatos[Box::Ano]->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("2012"));
    QTest::keyClick(w->txtdatos[Box::Ano], Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(w->txtdatos[Box::Ano]->text(), QStringLiteral("2012"));
    // Maximum lengths.
    const QMap<int, int> lengths{{Box::Estado, 2},      {Box::Jurisdiccion, 2}, {Box::Ano, 4},
                                 {Box::Institucion, 2}, {Box::Perfil, 1},       {Box::Clues, 11},
                                 {Box::Municipio, 3}};
    for (auto it = lengths.begin(); it != lengths.end(); ++it)
        EXPECT_EQ(w->txtdatos[it.key()]->maxLength(), it.value()) << it.key();
}

TEST_F(ParamWindow, EnterMovesOnAndEscCancels) {
    auto w = prepare(0);
    edit(*w);
    // Edit state puts the focus in the year box, txtdatos_2.
    ASSERT_EQ(focusName(), QStringLiteral("txtdatos_2"));
    // The box with the focus is painted green.
    EXPECT_EQ(w->txtdatos[Box::Ano]->palette().color(QPalette::Base), QColor(128, 255, 128));
    type(w->txtdatos[Box::Ano], QStringLiteral("201"));
    // Enter runs the same leave check as Tab, so the three digits are refused.
    QTest::keyClick(w->txtdatos[Box::Ano], Qt::Key_Return);
    settle();
    // "201" is refused on leaving: Enter is a leave like Tab.
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("El año debe tener 4 dígitos"));
    // The refused box keeps the focus.
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_2"));
    // Esc in a box cancels the whole window and hides it.
    QTest::keyClick(w->txtdatos[Box::Ano], Qt::Key_Escape);
    EXPECT_EQ(w->resultado(), frmParamInicio::Resultado::Cancelado);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ParamWindow, TheFocusColourLeavesABoxWhenTheFocusDoesBehindAMessageBox) {
    auto w = prepare(0);
    edit(*w);
    const QColor verde(128, 255, 128);
    QLineEdit *ano = w->txtdatos[Box::Ano];
    ASSERT_EQ(QApplication::focusWidget(), ano);
    ASSERT_EQ(ano->palette().color(QPalette::Base), verde);
    // A box over the window; meanwhile a rule sends the focus to another box.
    QWidget caja;
    caja.show();
    QApplication::setActiveWindow(&caja);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&caja));
    // The focus is sent to the profile box while the window is inactive.
    w->enfoca(Box::Perfil);
    caja.hide();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    settle();
    QWidget *ahora = QApplication::focusWidget();
    ASSERT_NE(ahora, nullptr);
    // Once activation comes back, the year box has lost the green and the box holding the focus
    // has it.
    EXPECT_NE(ano->palette().color(QPalette::Base), verde);
    EXPECT_EQ(ahora->palette().color(QPalette::Base), verde) << ahora->objectName().toStdString();
    // No other line edit is green: only one box is painted at a time.
    for (QLineEdit *b : w->findChildren<QLineEdit *>()) {
        if (b == ahora) continue;
        EXPECT_NE(b->palette().color(QPalette::Base), verde) << b->objectName().toStdString();
    }
}

// ---------------------------------------------------------------- leaving

TEST_F(ParamWindow, YearLeaveRefusals) {
    auto w = prepare(0);
    // Accepted years run from 2004 to 9998. An empty text and a length other than four each get
    // their own message before the range is checked.
    const QList<std::pair<QString, QString>> cases{
        {QString(), QStringLiteral("El año no puede ir vacío")},
        {QStringLiteral("203"), QStringLiteral("El año debe tener 4 dígitos")},
        {QStringLiteral("2003"), QStringLiteral("El año debe ser mayor o igual a 2004")},
        {QStringLiteral("9999"), QStringLiteral("El año debe ser menor o igual a 9998")},
        {QStringLiteral("2004"), QString()},
        {QStringLiteral("9998"), QString()},
    };
    for (const auto &[year, message] : cases) {
        ui.clear();
        ui.beeps = 0;
        // The rejected flag stays set after a refusal, so it is cleared before each case.
        w->bCampoRechazado = false;
        w->txtdatos[Box::Ano]->setText(year);
        // validaCampo returns true exactly when no message is expected.
        EXPECT_EQ(w->validaCampo(Box::Ano), message.isEmpty()) << year.toStdString();
        if (message.isEmpty()) {
            EXPECT_TRUE(ui.messages().isEmpty());
            continue;
        }
        EXPECT_EQ(ui.messages(), QStringList{message});
        // Each refusal shows one critical box titled DUVO, beeps once and marks the field
        // rejected.
        EXPECT_EQ(ui.lastBox()->icon, Icon::Critical);
        EXPECT_EQ(ui.lastBox()->title, QStringLiteral("DUVO"));
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_TRUE(w->bCampoRechazado);
    }
}

TEST_F(ParamWindow, ARefusedYearKeepsTheFocusAndStopsTheAutoAdvance) {
    auto w = prepare(0);
    edit(*w);
    // A full year runs its leave check by itself. 2003 is below 2004, so the refusal keeps the
    // focus.
    type(w->txtdatos[Box::Ano], QStringLiteral("2003"));
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("El año debe ser mayor o igual a 2004"));
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_2"));
    EXPECT_TRUE(w->bCampoRechazado);
    // While refused, a full box does not move on by itself.
    w->txtdatos[Box::Ano]->selectAll();
    type(w->txtdatos[Box::Ano], QStringLiteral("2012"));
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_2"));
    // Tab still leaves the box once the year is valid.
    tab(w->txtdatos[Box::Ano]);
    EXPECT_NE(focusName(), QStringLiteral("txtdatos_2"));
}

TEST_F(ParamWindow, InstitutionPickListByProfileAndCancelKeepsTheBox) {
    auto w = prepare(0);
    // Profile 0, whose institution list leaves out 08 and 09.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("0"));
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("08"));
    // A national configuration may not choose 08 or 09.
    EXPECT_FALSE(w->validaCampo(Box::Institucion));
    ASSERT_EQ(picker.opened.size(), 1);
    EXPECT_EQ(picker.last()->windowName, QStringLiteral("frmSelCatParamIni"));
    EXPECT_EQ(picker.last()->source.connection, QStringLiteral("cnPlantilla"));
    EXPECT_EQ(picker.last()->requestCode, 3);
    EXPECT_EQ(pickedKeys(), (QStringList{"01", "03"}));
    // The scripted picker has no queued answer and ends without a choice, so the box keeps 08. The
    // refusal beeps once and marks the field rejected.
    EXPECT_EQ(w->txtdatos[Box::Institucion]->text(), QStringLiteral("08"));  // cancelled
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(w->bCampoRechazado);

    // This time the list returns 03.
    picker.answers.enqueue(PickerAnswer::byKey(QStringLiteral("03")));
    // The check still returns false after a pick, but the chosen key and its description are
    // written. Checked again, 03 passes.
    EXPECT_FALSE(w->validaCampo(Box::Institucion));
    EXPECT_EQ(w->txtdatos[Box::Institucion]->text(), QStringLiteral("03"));
    EXPECT_EQ(w->lblDatos[46]->text(), QStringLiteral("IMSS"));
    EXPECT_TRUE(w->validaCampo(Box::Institucion));

    // From the health-unit level down, 08 and 09 are allowed and a single digit
    // is written with two.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("3"));
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("9"));
    EXPECT_TRUE(w->validaCampo(Box::Institucion));
    EXPECT_EQ(w->txtdatos[Box::Institucion]->text(), QStringLiteral("09"));
    EXPECT_EQ(picker.opened.size(), 2);
}

TEST_F(ParamWindow, AnInstitutionOtherThanTheMinistryLocksTheJurisdictionAt88) {
    auto w = prepare(0);
    // Profile 3 fixes the jurisdiction at 88. The test empties and unlocks it to see which rule
    // locks it again.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("3"));
    w->txtdatos[Box::Jurisdiccion]->setText(QString());
    w->bloquea(Box::Jurisdiccion, false);
    // A cancelled pick list changes nothing.
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("55"));
    EXPECT_FALSE(w->validaCampo(Box::Institucion));
    EXPECT_TRUE(w->txtdatos[Box::Jurisdiccion]->text().isEmpty());
    EXPECT_FALSE(w->bloqueado(Box::Jurisdiccion));
    // Institution 03 is accepted, and its check writes 88 into the jurisdiction and locks it.
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("03"));
    EXPECT_TRUE(w->validaCampo(Box::Institucion));
    EXPECT_EQ(w->txtdatos[Box::Jurisdiccion]->text(), QStringLiteral("88"));
    EXPECT_TRUE(w->bloqueado(Box::Jurisdiccion));
}

TEST_F(ParamWindow, AStateIsAcceptedOnlyWhereTheInstitutionHasUnits) {
    auto w = prepare(0);
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("1"));
    // Profile 1 with institution 03, whose units lie only in state 14, so state 01 is refused.
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("03"));  // IMSS: units in 14 only
    w->txtdatos[Box::Estado]->setText(QStringLiteral("01"));
    EXPECT_FALSE(w->validaCampo(Box::Estado));
    // The state list uses request code 0 and offers only 14.
    EXPECT_EQ(picker.last()->requestCode, 0);
    EXPECT_EQ(pickedKeys(), QStringList{"14"});

    w->txtdatos[Box::Institucion]->setText(QStringLiteral("01"));  // SSA: 01 and 14
    // With institution 01, "1" is padded to 01 and accepted, and label 3 takes its description.
    w->txtdatos[Box::Estado]->setText(QStringLiteral("1"));
    EXPECT_TRUE(w->validaCampo(Box::Estado));
    EXPECT_EQ(w->txtdatos[Box::Estado]->text(), QStringLiteral("01"));
    EXPECT_EQ(w->lblDatos[3]->text(), QStringLiteral("AGUASCALIENTES"));
    EXPECT_FALSE(w->bCampoRechazado);

    // Whole-country and special states are never accepted.
    w->txtdatos[Box::Estado]->setText(QStringLiteral("36"));
    picker.answers.enqueue(PickerAnswer::byKey(QStringLiteral("14")));
    EXPECT_FALSE(w->validaCampo(Box::Estado));
    EXPECT_EQ(pickedKeys(), (QStringList{"01", "14"}));
    EXPECT_EQ(w->txtdatos[Box::Estado]->text(), QStringLiteral("14"));
}

TEST_F(ParamWindow, JurisdictionAndMunicipalityChecks) {
    auto w = prepare(0);
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("2"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    // Under state 14, "2" is padded to 02 and accepted, and label 4 shows its description.
    w->txtdatos[Box::Jurisdiccion]->setText(QStringLiteral("2"));
    EXPECT_TRUE(w->validaCampo(Box::Jurisdiccion));
    EXPECT_EQ(w->txtdatos[Box::Jurisdiccion]->text(), QStringLiteral("02"));
    EXPECT_EQ(w->lblDatos[4]->text(), QStringLiteral("JURISDICCION II"));
    // 00 and 88 are no jurisdictions to configure.
    w->txtdatos[Box::Jurisdiccion]->setText(QStringLiteral("00"));
    EXPECT_FALSE(w->validaCampo(Box::Jurisdiccion));
    EXPECT_EQ(pickedKeys(), (QStringList{"01", "02"}));
    EXPECT_EQ(picker.last()->requestCode, 1);

    // A stored municipality 777 that the catalogue lacks.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("4"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    w->txtdatos[Box::Municipio]->setText(QStringLiteral("777"));
    // Label 9 shows a description for 777 as soon as the text is set, before any check runs.
    EXPECT_EQ(w->lblDatos[9]->text(), QStringLiteral("OFICINA ESTATAL"));
    // The municipality list, request code 6, offers 039 and 120. The queued answer writes 120 and
    // its description.
    picker.answers.enqueue(PickerAnswer::byKey(QStringLiteral("120")));
    EXPECT_FALSE(w->validaCampo(Box::Municipio));
    EXPECT_EQ(pickedKeys(), (QStringList{"039", "120"}));
    EXPECT_EQ(picker.last()->requestCode, 6);
    EXPECT_EQ(w->txtdatos[Box::Municipio]->text(), QStringLiteral("120"));
    EXPECT_EQ(w->lblDatos[9]->text(), QStringLiteral("ZAPOPAN"));
    // "39" is padded to three digits and accepted.
    w->txtdatos[Box::Municipio]->setText(QStringLiteral("39"));
    EXPECT_TRUE(w->validaCampo(Box::Municipio));
    EXPECT_EQ(w->txtdatos[Box::Municipio]->text(), QStringLiteral("039"));
}

TEST_F(ParamWindow, WithoutAStateTheJurisdictionSendsTheFocusToTheState) {
    auto w = prepare(0);
    edit(*w);
    // Profile 2 leaves the state open and empty.
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("2"));
    w->txtdatos[Box::Jurisdiccion]->setFocus();
    settle();
    // Messages raised by moving the focus are cleared, so the check below starts with none.
    ui.clear();
    // Entering the jurisdiction asks for the state first.
    EXPECT_EQ(ui.messages(), QStringList());
    // Without a state, the jurisdiction check refuses without opening a list and without marking
    // the field rejected. It sends the focus to the state box, txtdatos_0.
    EXPECT_FALSE(w->validaCampo(Box::Jurisdiccion));
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_0"));
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_FALSE(w->bCampoRechazado);
}

TEST_F(ParamWindow, CluesChecksAndPickLists) {
    auto w = prepare(0);
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("3"));
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("01"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    w->txtdatos[Box::Clues]->setText(QStringLiteral("JCSSA000011"));
    EXPECT_TRUE(w->validaCampo(Box::Clues));
    // The general codes are no unit to configure.
    for (const QString &c : {QStringLiteral("9997"), QStringLiteral("9999")}) {
        w->txtdatos[Box::Clues]->setText(c);
        EXPECT_FALSE(w->validaCampo(Box::Clues)) << c.toStdString();
    }
    EXPECT_EQ(picker.last()->requestCode, 5);
    EXPECT_EQ(picker.last()->widthTwips, 10500);
    EXPECT_EQ(pickedKeys(), (QStringList{"JCSSA000011", "JCSSA000022"}));
    // A unit without a CLUES of its own passes only for private units
    // (institution 9), whose list also offers 9998.
    w->txtdatos[Box::Clues]->setText(QStringLiteral("JCPRI000011"));
    EXPECT_FALSE(w->validaCampo(Box::Clues));
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("09"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    w->txtdatos[Box::Clues]->setText(QStringLiteral("JCPRI000011"));
    EXPECT_TRUE(w->validaCampo(Box::Clues));
    w->txtdatos[Box::Clues]->setText(QStringLiteral("X"));
    EXPECT_FALSE(w->validaCampo(Box::Clues));
    EXPECT_EQ(pickedKeys(), (QStringList{"9998", "JCPRI000011"}));
}

TEST_F(ParamWindow, AnEmptyPickListShowsItsMessage) {
    auto w = prepare(0);
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("4"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("05"));  // no municipalities
    w->txtdatos[Box::Municipio]->setText(QStringLiteral("001"));
    // Nothing to choose: the box is emptied and may be left.
    EXPECT_TRUE(w->validaCampo(Box::Municipio));
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral("No hay datos en el Catálogo, verifique por favor.....")});
    EXPECT_EQ(w->txtdatos[Box::Municipio]->text(), QString());
}

// ---------------------------------------------------------------- entering

TEST_F(ParamWindow, EnteringABoxNeedsTheOnesBefore) {
    // User 3 on a first configuration: activation fills the profile box with the user's profile
    // and locks it.
    loginAs(3);
    auto w = prepare(-1);
    edit(*w);  // activation filled and locked the profile with the user's
    ASSERT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("3"));
    struct Case {
        int box;
        QString message;
        QString focus;
    };
    // Each case enters one box coming from the year box. The institution may be entered; state and
    // CLUES without an institution send the focus to the institution box, txtdatos_3.
    const QList<Case> cases{
        {Box::Institucion, QString(), QStringLiteral("txtdatos_3")},
        {Box::Estado, QStringLiteral("Especifique la Institución"), QStringLiteral("txtdatos_3")},
        {Box::Clues, QStringLiteral("Especifique la Institución"), QStringLiteral("txtdatos_3")},
    };
    for (const Case &c : cases) {
        // The focus returns to the year first, so each entry below is a fresh one.
        w->txtdatos[Box::Ano]->setFocus();
        settle();
        ui.clear();
        w->txtdatos[c.box]->setFocus();
        settle();
        EXPECT_EQ(ui.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.box;
        EXPECT_EQ(focusName(), c.focus) << c.box;
    }
    // Entry refusals use the exclamation icon.
    if (!ui.calls.isEmpty()) {
        EXPECT_EQ(ui.lastBox()->icon, Icon::Exclamation);
    }
    // With the institution, the CLUES still needs the state; institution 01
    // needs the jurisdiction as well.
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("01"));
    w->txtdatos[Box::Ano]->setFocus();
    settle();
    ui.clear();
    w->txtdatos[Box::Clues]->setFocus();
    settle();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Especifique la Entidad Federativa")});
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_0"));
    // State 14 is set, and the jurisdiction is emptied and unlocked so that it is the missing box.
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    w->txtdatos[Box::Jurisdiccion]->setText(QString());
    w->bloquea(Box::Jurisdiccion, false);
    w->txtdatos[Box::Ano]->setFocus();
    settle();
    ui.clear();
    w->txtdatos[Box::Clues]->setFocus();
    settle();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Especifique la Jurisdicción Sanitaria")});
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_1"));

    // Profile without a year.
    w->txtdatos[Box::Ano]->clear();
    w->bloquea(Box::Perfil, false);
    w->txtdatos[Box::Institucion]->setFocus();
    settle();
    ui.clear();
    w->txtdatos[Box::Perfil]->setFocus();
    settle();
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Especifique el Año")});
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_2"));
}

// ---------------------------------------------------------------- closing date

TEST_F(ParamWindow, ClosingDateFollowsTheYearAndTheInstitution) {
    loginAs(1);
    auto w = prepare(-1);
    edit(*w);
    // A full year leaves the box, and leaving writes the closing date as 31 March of the next
    // year: 2012 gives 31/03/2013.
    type(w->txtdatos[Box::Ano], QStringLiteral("2012"));
    // Leaving the year: 31 March of the next year, locked without institution 01.
    EXPECT_EQ(w->mskFechaCierre->text(), QStringLiteral("31/03/2013"));
    // Box -1 is the closing date. It stays locked without institution 01.
    EXPECT_TRUE(w->bloqueado(-1));
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_3"));  // profile locked, institution next

    // Institution 01 moves the focus on to the state box and unlocks the date, keeping its value.
    type(w->txtdatos[Box::Institucion], QStringLiteral("01"));
    EXPECT_EQ(focusName(), QStringLiteral("txtdatos_0"));
    EXPECT_FALSE(w->bloqueado(-1));
    EXPECT_EQ(w->mskFechaCierre->text(), QStringLiteral("31/03/2013"));

    // The mask placeholder and 31/02/2013 are not valid dates, and 30/03/2013 is below the
    // minimum. The minimum itself and later dates pass.
    const QList<std::pair<QString, QString>> dates{
        {QStringLiteral("__/__/____"),
         QStringLiteral("Especifique una fecha correcta: 'dd/mm/aaaa'")},
        {QStringLiteral("31/02/2013"),
         QStringLiteral("Especifique una fecha correcta: 'dd/mm/aaaa'")},
        {QStringLiteral("30/03/2013"),
         QStringLiteral("La fecha de cierre no puede ser menor al '31/03/2013'.")},
        {QStringLiteral("31/03/2013"), QString()},
        {QStringLiteral("15/06/2013"), QString()},
    };
    for (const auto &[date, message] : dates) {
        ui.clear();
        w->mskFechaCierre->setText(date);
        EXPECT_EQ(w->validaFechaCierre(), message.isEmpty()) << date.toStdString();
        EXPECT_EQ(ui.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            EXPECT_EQ(ui.lastBox()->icon, Icon::Exclamation);
        }
    }
    // A refused date keeps the focus in its box.
    w->mskFechaCierre->setFocus();
    w->mskFechaCierre->setText(QStringLiteral("01/01/2013"));
    settle();
    tab(w->mskFechaCierre);
    EXPECT_EQ(focusName(), QStringLiteral("mskFechaCierre"));

    // Another institution resets the date and locks it.
    w->mskFechaCierre->setText(QStringLiteral("15/06/2013"));
    w->txtdatos[Box::Institucion]->setFocus();
    settle();
    // Replacing 01 by 03 resets the date to its minimum and locks it again.
    w->txtdatos[Box::Institucion]->selectAll();
    type(w->txtdatos[Box::Institucion], QStringLiteral("03"));
    EXPECT_EQ(w->mskFechaCierre->text(), QStringLiteral("31/03/2013"));
    EXPECT_TRUE(w->bloqueado(-1));
    // The minimum uses the year after the one given: 9998 gives 31/03/9999.
    EXPECT_EQ(frmParamInicio::cierreMinimo(QStringLiteral("9998")), QStringLiteral("31/03/9999"));
}

TEST_F(ParamWindow, EditarOpensTheClosingDateOnlyForTheMinistryOutsideFirstConfiguration) {
    StartParameters p;
    p.sAnoActual = QStringLiteral("2012");
    p.sFechaCierre = QStringLiteral("31/03/2013");
    p.iPerfilAcceso = 1;
    p.sLugarCaptura = QStringLiteral("01");
    p.sEstadoActual = QStringLiteral("14");
    // Stored parameters with profile 1 and institution 01, for user 1.
    startup::guardaParamInicio(p);
    loginAs(1);
    {
        auto w = prepare(0);
        // Opened from the menu, Editar leaves the date open, shows Aceptar, hides Editar and puts
        // the focus in the year box.
        edit(*w);
        EXPECT_FALSE(w->bloqueado(-1));
        EXPECT_TRUE(w->cmdAccion[0]->isVisible());
        EXPECT_FALSE(w->cmdAccion[2]->isVisible());
        EXPECT_EQ(focusName(), QStringLiteral("txtdatos_2"));
    }
    {
        auto w = prepare(-1);
        // On a first configuration, the same parameters filled in by llena keep the date locked.
        w->llena(p);
        edit(*w);
        EXPECT_TRUE(w->bloqueado(-1));
    }
}

// ---------------------------------------------------------------- Aceptar

TEST_F(ParamWindow, AceptarChecksInOrder) {
    struct Case {
        int user;
        const char *perfil;
        QMap<int, QString> boxes;
        QString message;
        QString focus;
        Icon icon;
    };
    const QString forense =
        QStringLiteral("Especifique la localización del Servicio Médico Forense");
    // Each row leaves one thing missing or wrong. For example, user 2 may configure profile 3 but
    // not profile 1, which is refused with a critical box and the focus on the profile box.
    const QList<Case> cases{
        {0,
         "",
         {},
         QStringLiteral("Especifique el año a capturar"),
         "txtdatos_2",
         Icon::Exclamation},
        {0, "4", {{Box::Estado, "14"}}, forense, "txtdatos_6", Icon::Exclamation},
        {2,
         "1",
         {{Box::Institucion, "03"}, {Box::Estado, "14"}},
         QStringLiteral("No puede configurar el sistema con un perfil superior al del usuario."),
         "txtdatos_4",
         Icon::Critical},
        {2,
         "3",
         {{Box::Institucion, "03"}},
         QStringLiteral("Especifique la Entidad Federativa"),
         "txtdatos_0",
         Icon::Exclamation},
        {0,
         "3",
         {{Box::Estado, "14"}, {Box::Institucion, "03"}},
         QStringLiteral("Especifique la CLUES"),
         "txtdatos_5",
         Icon::Exclamation},
        {0,
         "1",
         {{Box::Institucion, "03"}},
         QStringLiteral("Especifique la Entidad Federativa"),
         "txtdatos_0",
         Icon::Exclamation},
        {0, "0", {}, QStringLiteral("Especifique la Institución"), "txtdatos_3", Icon::Exclamation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("profile ") + c.perfil + " user " + std::to_string(c.user));
        loginAs(c.user);
        auto w = prepare(0);
        w->txtdatos[Box::Perfil]->setText(QString::fromLatin1(c.perfil));
        w->bPerfilPreguntado = true;  // no activation question here
        edit(*w);
        // Only rows with a profile get the year. The first row, with none, is refused for the
        // missing year.
        if (*c.perfil) w->txtdatos[Box::Ano]->setText(QStringLiteral("2012"));
        for (auto it = c.boxes.begin(); it != c.boxes.end(); ++it)
            w->txtdatos[it.key()]->setText(it.value());
        ui.clear();
        // Button 0 is Aceptar.
        w->cmdAccion_Click(0);
        settle();
        EXPECT_EQ(ui.messages(), QStringList{c.message});
        if (ui.lastBox()) {
            EXPECT_EQ(ui.lastBox()->icon, c.icon);
        }
        EXPECT_EQ(focusName(), c.focus);
        EXPECT_TRUE(w->isVisible());
        // The shared connection has not been switched to a DUVO12 working database.
        EXPECT_FALSE(db::cnBD().databaseName().contains(QStringLiteral("DUVO12")));
    }
}

TEST_F(ParamWindow, AceptarWithAnInvalidClosingDateForTheMinistry) {
    loginAs(1);
    auto w = prepare(0);
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("1"));
    edit(*w);
    w->txtdatos[Box::Ano]->setText(QStringLiteral("2012"));
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("01"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    // Institution 01 leaves the date open, so an empty mask makes Aceptar ask for a valid date.
    w->mskFechaCierre->setText(QStringLiteral("__/__/____"));
    w->cmdAccion_Click(0);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Debe ingresar una fecha válida")});

    // The same from the keyboard: the empty date box stays empty when the focus
    // passes from the state box to Aceptar (only leaving the year box writes the
    // closing date).
    ui.clear();
    w->txtdatos[Box::Estado]->setFocus();
    settle();
    w->mskFechaCierre->setText(QStringLiteral("__/__/____"));
    w->cmdAccion[0]->setFocus();
    settle();
    EXPECT_EQ(w->mskFechaCierre->text(), QStringLiteral("__/__/____"));
    QTest::keyClick(w->cmdAccion[0], Qt::Key_Return);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Debe ingresar una fecha válida")});
    // The refusal sends the focus to the date box.
    EXPECT_EQ(focusName(), QStringLiteral("mskFechaCierre"));
}

TEST_F(ParamWindow, EnterOnTheFocusedAceptarPressesIt) {
    loginAs(1);
    auto w = prepare(0);
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("1"));
    edit(*w);
    w->txtdatos[Box::Ano]->setText(QStringLiteral("2012"));
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("01"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    w->mskFechaCierre->setText(QStringLiteral("31/03/2013"));
    w->cmdAccion[0]->setFocus();
    // No is queued for the database question that Aceptar reaches once every check passes.
    ui.answers.enqueue(Answer::No);
    QTest::keyClick(w->cmdAccion[0], Qt::Key_Return);
    // Aceptar ran its checks and reached the question about the missing database.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("¿Desea crear la Base de Datos")));
    // Answering No ends edit state.
    EXPECT_FALSE(w->enEdicion());
}

TEST_F(ParamWindow, DecliningTheNewDatabaseReturnsToViewState) {
    loginAs(1);
    auto w = prepare(0);
    w->txtdatos[Box::Perfil]->setText(QStringLiteral("1"));
    edit(*w);
    w->txtdatos[Box::Ano]->setText(QStringLiteral("2012"));
    w->txtdatos[Box::Institucion]->setText(QStringLiteral("01"));
    w->txtdatos[Box::Estado]->setText(QStringLiteral("14"));
    w->mskFechaCierre->setText(QStringLiteral("31/03/2013"));
    // No declines the new database: the window stays shown in view state, the connection stays on
    // the template and no parameter is stored.
    ui.answers.enqueue(Answer::No);
    w->cmdAccion_Click(0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->enEdicion());
    EXPECT_TRUE(w->cmdAccion[2]->isVisible());
    EXPECT_EQ(db::cnBD().databaseName(), paths::plantillaPath());
    EXPECT_TRUE(stored(QStringLiteral("AnoActual")).isEmpty());

    // Editar and Aceptar again, Yes this time: created, applied and closed.
    w->cmdAccion_Click(2);
    ui.answers.enqueue(Answer::Yes);
    w->cmdAccion_Click(0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->resultado(), frmParamInicio::Resultado::Aplicado);
    EXPECT_EQ(session().iPerfilAcceso, 1);
    EXPECT_EQ(stored(QStringLiteral("EstadoActual")), QStringLiteral("14"));
    // For year 2012, state 14 and institution 01, the file is DUVO1214_01.mdb in the data folder.
    EXPECT_EQ(db::cnBD().databaseName(), paths::datosDir() + QStringLiteral("/DUVO1214_01.mdb"));
    EXPECT_FALSE(catalog::cnPlantilla().isOpen());
}

// ---------------------------------------------------------------- activation, Cancelar

TEST_F(ParamWindow, ActivationAsksWhenTheProfileIsNotTheUsers) {
    StartParameters p;
    p.sAnoActual = QStringLiteral("2012");
    p.iPerfilAcceso = 1;
    p.sLugarCaptura = QStringLiteral("01");
    p.sEstadoActual = QStringLiteral("14");
    // The stored profile is 1 while the logged-in user is 2, so activation asks whether to switch.
    startup::guardaParamInicio(p);
    const QString question = QStringLiteral(
        "El perfil del usuario no corresponde con la configuración actual\r\r"
        "¿Desea configurar el sistema con el perfil del usuario?");
    loginAs(2);
    {
        // Yes switches to the user's profile. The box takes 2, profile 2's set-up fills
        // institution 01, edit state starts and the date stays locked.
        ui.answers.enqueue(Answer::Yes);
        auto w = prepare(0);
        show(*w);
        EXPECT_EQ(ui.messages(), QStringList{question});
        EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Principal"));
        EXPECT_EQ(ui.lastBox()->icon, Icon::Critical);
        EXPECT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("2"));
        EXPECT_EQ(w->txtdatos[Box::Institucion]->text(), QStringLiteral("01"));  // profile 2 set-up
        EXPECT_TRUE(w->bPerfilDelUsuario);
        EXPECT_TRUE(w->enEdicion());
        EXPECT_TRUE(w->bloqueado(-1));  // the user's profile keeps the date locked
        // Asked once per opening.
        w->Form_Activate();
        EXPECT_EQ(ui.messages().size(), 1);
    }
    ui.clear();
    {
        // No keeps the stored profile 1 and leaves the window in view state.
        ui.answers.enqueue(Answer::No);
        auto w = prepare(0);
        show(*w);
        EXPECT_EQ(ui.messages(), QStringList{question});
        EXPECT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("1"));
        EXPECT_FALSE(w->enEdicion());
    }
    // Health-unit users have their profile locked.
    loginAs(3);
    ui.clear();
    auto w = prepare(-1);
    show(*w);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("3"));
    EXPECT_TRUE(w->bloqueado(Box::Perfil));
}

TEST_F(ParamWindow, ActivationRunsAgainEachTimeTheWindowComesBack) {
    loginAs(3);
    auto w = prepare(-1);
    edit(*w);
    ASSERT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("3"));
    // The profile box emptied by code, another window active, then this one again:
    // the activation fills and locks the box again.
    w->bloquea(Box::Perfil, false);
    w->txtdatos[Box::Perfil]->clear();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    settle();
    // Activation ran again: the box is refilled and relocked, with no question asked.
    EXPECT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("3"));
    EXPECT_TRUE(w->bloqueado(Box::Perfil));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ParamWindow, ANewInstallationChoosesItsProfile) {
    // The first supervisor was just made (with the default profile): the profile
    // box of the first configuration stays open, and a lower level may be chosen.
    loginAs(0);
    // Marks a new installation before the first-configuration window is prepared.
    session().bInstalacionNueva = true;
    auto w = prepare(-1);
    edit(*w);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("0"));
    // Here the profile box stays open, and a lower level, 3, can be typed over the 0.
    EXPECT_FALSE(w->bloqueado(Box::Perfil));
    w->txtdatos[Box::Perfil]->setFocus();
    w->txtdatos[Box::Perfil]->selectAll();
    type(w->txtdatos[Box::Perfil], QStringLiteral("3"));
    EXPECT_EQ(w->txtdatos[Box::Perfil]->text(), QStringLiteral("3"));
    // Any other first configuration keeps the user's profile, locked.
    session().bInstalacionNueva = false;
    auto other = prepare(-1);
    show(*other);
    EXPECT_EQ(other->txtdatos[Box::Perfil]->text(), QStringLiteral("0"));
    EXPECT_TRUE(other->bloqueado(Box::Perfil));
}

TEST_F(ParamWindow, CancelarOnFirstConfigurationEndsTheProgram) {
    auto first = prepare(-1);
    // prepare(-1) marks the parameters as not configured.
    EXPECT_EQ(session().bParamSinConfigurar, -1);
    first->cmdAccion_Click(1);
    EXPECT_EQ(first->resultado(), frmParamInicio::Resultado::TerminarPrograma);
    auto menu = prepare(0);
    // From the menu, Cancelar only closes the window. Neither window stored the year.
    menu->cmdAccion_Click(1);
    EXPECT_EQ(menu->resultado(), frmParamInicio::Resultado::Cancelado);
    EXPECT_TRUE(stored(QStringLiteral("AnoActual")).isEmpty());
}

namespace {
// A child of the main window whose own close may refuse (a certificate being
// keyed whose operator chose to stay).
class Child : public QWidget {
public:
    // The name is the object name by which the main window's hija finds the child.
    Child(const QString &name, bool refuse) : refuse_(refuse) { setObjectName(name); }

protected:
    void closeEvent(QCloseEvent *e) override {
        // Ignoring the event refuses the close. Otherwise the event stays accepted, which is its
        // default, and the child closes.
        if (refuse_) e->ignore();
    }

private:
    bool refuse_;
};
}  // namespace

TEST_F(ParamWindow, TheOtherWindowsCloseFirstAndOneThatStaysKeepsItFromOpening) {
    // A main window with two children, the second of which refuses to close.
    startup::mdiPrincipal main;
    main.mostrarHija(new Child(QStringLiteral("frmReportes"), false));
    main.mostrarHija(new Child(QStringLiteral("frmCapCerDef"), true));
    // The capture window stays: nothing opens and the database stays as it is.
    EXPECT_EQ(startup::prAbreParametrosInicio(0), frmParamInicio::Resultado::Cancelado);
    EXPECT_NE(main.hija(QStringLiteral("frmCapCerDef")), nullptr);

    // Once it lets itself be closed, every child is gone before the window opens.
    main.cierraHija(QStringLiteral("frmCapCerDef"));
    // A non-refusing child with the same name takes its place.
    main.mostrarHija(new Child(QStringLiteral("frmCapCerDef"), false));
    // A QPointer becomes null once its widget is deleted, which shows the child was closed.
    QPointer<QWidget> reportes = main.hija(QStringLiteral("frmReportes"));
    auto w = prepare(0);
    ASSERT_NE(w, nullptr);
    // Preparing the window closed every child, so none is left in the MDI area.
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(reportes.isNull());
    // Centred on the screen, wherever the main window is.
    show(*w);
    // Offset of the window's centre from the centre of the screen's available area, allowed up to
    // 10 pixels.
    const QPoint off = w->frameGeometry().center() - w->screen()->availableGeometry().center();
    EXPECT_LE(off.manhattanLength(), 10);
}

// Every box with a pick list: the operator is in it when the list opens; the
// key chosen by Enter in the real picker is written as the check writes it.
// With the window active again the cursor stands after the key, nothing
// selected, and a digit and a letter typed at once are refused with a beep
// each.
TEST_F(ParamWindow, EveryPickedKeyKeepsItsCodeAgainstKeysTypedAtOnce) {
    // Real picker windows are installed, and the real opener fills the opener slot for this test's
    // scope.
    catalog::installPickerWindows();
    ScopedOverride<catalog::PickerOpener> realPicker{catalog::pickerOpenerSlot(),
                                                     &catalog::qtPickerOpener()};
    auto w = prepare(0);
    edit(*w);
    int checked = 0;
    for (const Box b : {Box::Perfil, Box::Institucion, Box::Estado, Box::Jurisdiccion,
                        Box::Municipio, Box::Clues}) {
        SCOPED_TRACE("box " + std::to_string(int(b)));
        QLineEdit *box = w->txtdatos[b];
        // The set-up may have locked the box, so it is opened by hand for the pick.
        box->setEnabled(true);
        box->setReadOnly(false);
        box->setFocus(Qt::OtherFocusReason);
        settle();
        if (!box->hasFocus()) continue;  // the window sends the focus elsewhere first
        // A code as long as the box allows, all ones: one digit for the profile, eleven for the
        // CLUES.
        const QString code(box->maxLength(), QLatin1Char('1'));
        duvo::test::ModalDriver modal;
        // The driver answers the modal picker with Enter on its current row.
        duvo::test::answerPicker(modal);
        // The list has a single row whose key is the code, so the pick must return that row.
        const auto row = catalog::prSeleccionaCatalogoBase(
            int(b), {QStringLiteral("SELECT ? AS Clave, 'UNO' AS Descrip"), {code}});
        ASSERT_TRUE(row.has_value());
        // valueFor turns the row into the value for this box's target, and escribe writes it into
        // the box.
        w->escribe(b, catalog::valueFor(*row, catalog::targetSelCatParamIni(int(b))));

        // ui is passed so the beeps for the refused keys can be counted.
        duvo::test::expectCodeKeptAfterPick(w.get(), box, code, ui);
        ++checked;
    }
    // Boxes whose entry sends the focus elsewhere are skipped, but at least four of the six must
    // be checked.
    EXPECT_GE(checked, 4);
}
