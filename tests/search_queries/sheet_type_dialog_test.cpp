// The sheet-type dialog: the rule table of Aceptar, when the capture window asks,
// the entry's keys and check with its picker, Cancelar and Esc, and the openers.
#include "dialogs_fixture.h"

#include "common/session.h"
#include "search_queries/sheet_type_dialog.h"
#include "search_queries/testing/sheet_type_dialog_scripted.h"
#include "search_queries/windows/sheet_type_dialog_window.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

using namespace duvo;
using namespace duvo::search;
using duvo::test::DialogsTest;

namespace {

// The six messages of the rule table, each tied to a stored/chosen pair in Editing mode: stored
// "1" with chosen "2" refuses with kOriginal; "2"→"1" gives kVerdeAOriginal; "1"→"1" kUnoUno;
// "2"→"2" kDosDos; a blank stored sheet gives kSinHoja; any other stored value, such as "3" or
// "X", gives kHojaInvalida.
const QString kOriginal = QStringLiteral(
    "El certificado que está intentando editar ya fué capturado desde un formato ORIGINAL, por "
    "lo tanto no se permitirá la edición");
const QString kVerdeAOriginal = QStringLiteral(
    "Este certificado fué capturado desde una hoja verde o fotocopia, favor de completar los "
    "datos de REGISTRO CIVIL, con los datos contenidos en el formato ORIGINAL");
const QString kUnoUno = QStringLiteral(
    "El certificado ya fué capturado previamente desde original, corrija los datos si es "
    "necesario");
const QString kDosDos = QStringLiteral(
    "El certificado ya fué capturado previamente desde hoja verde o fotocopia, corrija los datos "
    "si es necesario");
const QString kSinHoja = QStringLiteral(
    "El certificado capturado previamente no contiene datos de hoja capturada, capture la "
    "información actualizada");
const QString kHojaInvalida = QStringLiteral(
    "El certificado capturado previamente no contiene datos válidos de hoja capturada, capture "
    "la información actualizada");

// One row of the rule table: the mode, the sheet stored on the certificate, the sheet chosen in
// the dialog, and the expected outcome and message, where an empty message means no box is shown.
struct RuleCase {
    SheetTypeMode mode;
    const char *stored;
    const char *chosen;
    SheetTypeOutcome outcome;
    QString message;
};

// Builds a request that sets only the mode and the stored sheet; every other field keeps its
// default.
SheetTypeRequest request(SheetTypeMode mode, const QString &stored = {}) {
    SheetTypeRequest r;
    r.mode = mode;
    r.sTipoHojaReg = stored;
    return r;
}

}  // namespace

// Checks sheetTypeRule row by row against the table. A chosen sheet that is not "1" or "2" (blank,
// " ", "3", "9") closes with no message. In Adding mode both stored "1" and stored "" give Apply
// with no message, so the stored sheet plays no part there.
TEST(SheetTypeRule, EveryRowOfTheTable) {
    using M = SheetTypeMode;
    using O = SheetTypeOutcome;
    const RuleCase cases[] = {
        {M::Editing, "1", " ", O::Close, {}},
        {M::Editing, "", "", O::Close, {}},
        {M::Editing, "1", "2", O::Refuse, kOriginal},
        {M::Editing, " 1 ", "2", O::Refuse, kOriginal},  // stored sheet compared trimmed
        {M::Editing, "2", "1", O::Apply, kVerdeAOriginal},
        {M::Editing, "1", "1", O::Apply, kUnoUno},
        {M::Editing, "2", "2", O::Apply, kDosDos},
        {M::Editing, "", "1", O::Apply, kSinHoja},
        {M::Editing, "  ", "2", O::Apply, kSinHoja},
        {M::Editing, "3", "1", O::Apply, kHojaInvalida},
        {M::Editing, "X", "2", O::Apply, kHojaInvalida},
        {M::Editing, "1", "3", O::Close, {}},
        {M::Editing, "2", "9", O::Close, {}},
        {M::Adding, "1", "2", O::Apply, {}},  // the stored sheet is not read
        {M::Adding, "", "1", O::Apply, {}},
    };
    // Each failure prints the stored/chosen pair so the broken row can be found.
    for (const RuleCase &c : cases) {
        const SheetTypeDecision d = sheetTypeRule(c.mode, QString::fromUtf8(c.stored),
                                                  QString::fromUtf8(c.chosen));
        EXPECT_EQ(d.outcome, c.outcome) << c.stored << " / " << c.chosen;
        EXPECT_EQ(d.message, c.message) << c.stored << " / " << c.chosen;
    }
}

// The dialog is asked for only when the institution is exactly "01" and the profile is 0, 1 or 2.
// Close values fail: "1" without its leading zero, an empty institution, profile 3 or 4, and -1
// for nobody logged in.
TEST(SheetTypeRule, AskedOnlyAtInstitution01AndProfiles0To2) {
    const struct {
        const char *lugar;
        int perfil;
        bool asks;
    } cases[] = {
        // profile -1: nobody logged in
        {"01", 0, true},  {"01", 1, true},   {"01", 2, true},  {"01", 3, false},
        {"01", 4, false}, {"01", -1, false}, {"02", 0, false}, {"02", 2, false},
        {"00", 1, false}, {"1", 0, false},   {"", 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(showsSheetTypeDialog(QString::fromLatin1(c.lugar), c.perfil), c.asks)
            << "institution \"" << c.lugar << "\" profile " << c.perfil;
}

// Each test gets the dialog shown and active with the focus in the entry, because the keys the
// tests send and the green focus colour both depend on that focus.
class SheetTypeDialogTest : public DialogsTest {
protected:
    // The caller owns the dialog, so it stays alive until the test's scope ends.
    std::unique_ptr<frmValidaTipoHojaCert> open(SheetTypeMode mode, const QString &stored = {}) {
        auto d = std::make_unique<frmValidaTipoHojaCert>(request(mode, stored));
        showActive(d.get());
        d->txtDatos[0]->setFocus();
        return d;
    }
};

// With no close button hint, the window can only be left through Aceptar, Cancelar or Esc.
TEST_F(SheetTypeDialogTest, LayoutAndTexts) {
    auto d = open(SheetTypeMode::Adding);
    EXPECT_EQ(d->windowTitle(), "Hoja de Certificado de Defunción");
    EXPECT_EQ(d->Label5_3->text(), "Indique el tipo de hoja del Certificado de Defunción que se "
                                   "encuentra capturando");
    EXPECT_EQ(d->lblDatos[0]->text(), "TIPO DE HOJA :");
    EXPECT_EQ(d->txtDatos[0]->maxLength(), 1);
    EXPECT_EQ(d->cmdAccion[1]->text(), "&Aceptar");
    EXPECT_EQ(d->cmdAccion[1]->toolTip(), "Aceptar datos");
    EXPECT_EQ(d->cmdAccion[2]->text(), "&Cancelar");
    EXPECT_EQ(d->cmdAccion[2]->toolTip(), "Cancelar operación");
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    // the entry is green while it has the focus
    EXPECT_EQ(d->txtDatos[0]->palette().color(QPalette::Base), QColor(128, 255, 128));
}

// Each of the four keys in "3a90" is refused with one beep, leaving beeps at 4 and the entry
// empty. The accepted "2" and "1" add no beeps and each shows its description. Backspace clears
// both the entry and the description.
TEST_F(SheetTypeDialogTest, OnlyOneAndTwoAreTypedOthersBeep) {
    auto d = open(SheetTypeMode::Adding);
    QLineEdit *e = d->txtDatos[0];
    QTest::keyClicks(e, "3a90");
    EXPECT_EQ(e->text(), "");
    EXPECT_EQ(ui_.beeps, 4);
    QTest::keyClick(e, Qt::Key_2);
    EXPECT_EQ(e->text(), "2");
    EXPECT_EQ(d->lblDatos[1]->text(), "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)");
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), "");
    EXPECT_EQ(d->lblDatos[1]->text(), "");
    QTest::keyClick(e, Qt::Key_1);
    EXPECT_EQ(d->lblDatos[1]->text(), "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    EXPECT_EQ(ui_.beeps, 4);
    // a sheet "3" put in by other means shows no description
    e->setText(QStringLiteral("3"));
    // setText skips the key filter, so "3" gets into the entry but has no description.
    EXPECT_EQ(d->lblDatos[1]->text(), "");
}

// The test is skipped when text written to the clipboard does not read back. A pasted "x" is
// dropped and a pasted "2" is kept.
TEST_F(SheetTypeDialogTest, PastedTextKeepsOnlyTheOfferedKeys) {
    auto d = open(SheetTypeMode::Adding);
    QClipboard *clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("x"));
    if (clip->text() != QLatin1String("x")) GTEST_SKIP() << "no clipboard on this platform";
    QTest::keyClick(d->txtDatos[0], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->txtDatos[0]->text(), "");
    clip->setText(QStringLiteral("2"));
    QTest::keyClick(d->txtDatos[0], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d->txtDatos[0]->text(), "2");
}

// Enter on an empty entry beeps, shows "Clave Inexistente" and opens the picker with request code
// 314 and keys "1" and "2" only. The scripted answer "2" is put into the entry and the focus stays
// there. A second Enter moves to Aceptar without opening the picker again, and Space there applies
// and stores "2" in the session.
TEST_F(SheetTypeDialogTest, LeavingAnEmptyEntryOpensThePickerAndHoldsTheFocus) {
    auto d = open(SheetTypeMode::Adding);
    picker_.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("2")));
    QTest::keyClick(d->txtDatos[0], Qt::Key_Return);
    ASSERT_EQ(picker_.opened.size(), 1);
    const catalog::PickerSetup &setup = *picker_.last();
    EXPECT_EQ(setup.requestCode, 314);
    // the picker lists sheets 1 and 2 only
    QStringList keys;
    for (const auto &row : catalog::ScriptedPickerOpener::rowsOf(setup)) keys << row.key;
    EXPECT_EQ(keys, QStringList({"1", "2"}));
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_TRUE(ui_.statusHistory.contains("Clave Inexistente"));
    // the chosen key is in the entry, described, and the focus stayed
    EXPECT_EQ(d->txtDatos[0]->text(), "2");
    EXPECT_EQ(d->lblDatos[1]->text(), "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)");
    EXPECT_TRUE(d->txtDatos[0]->hasFocus());
    EXPECT_TRUE(d->isVisible());
    // now Enter moves on to Aceptar, and Enter there applies
    QTest::keyClick(d->txtDatos[0], Qt::Key_Return);
    EXPECT_TRUE(d->cmdAccion[1]->hasFocus());
    EXPECT_EQ(picker_.opened.size(), 1);
    QTest::keyClick(d->cmdAccion[1], Qt::Key_Space);
    EXPECT_EQ(d->answer().outcome, SheetTypeOutcome::Apply);
    EXPECT_EQ(session().sTipoHojaSel, "2");
    EXPECT_FALSE(d->isVisible());
}

// The picker's script is empty, so its answer is a cancel and the dialog stays with the focus in
// the entry. Calling cmdAccion_Click(1) directly follows the access-key path, which checks the
// entry too and opens the picker a second time.
TEST_F(SheetTypeDialogTest, ClickingAceptarWithAnEmptyEntryIsHeldAndAcceleratorToo) {
    auto d = open(SheetTypeMode::Adding);
    QTest::mouseClick(d->cmdAccion[1], Qt::LeftButton);  // picker cancelled (empty script)
    EXPECT_EQ(picker_.opened.size(), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->txtDatos[0]->hasFocus());
    // Aceptar reached by its access key with the focus in the entry checks it too
    d->cmdAccion_Click(1);
    EXPECT_EQ(picker_.opened.size(), 2);
    EXPECT_TRUE(d->isVisible());
}

// Way 0 clicks Cancelar and way 1 presses Esc. The session is preset to "1" so that the reset to
// "0" on Cancel can be seen. Neither way opens the picker or shows a message, and both end the
// mode.
TEST_F(SheetTypeDialogTest, CancelarAndEscLeaveWithoutCheckingTheEntry) {
    for (int way = 0; way < 2; ++way) {
        session().sTipoHojaSel = QStringLiteral("1");
        auto d = open(SheetTypeMode::Editing, QStringLiteral("1"));
        if (way == 0) QTest::mouseClick(d->cmdAccion[2], Qt::LeftButton);
        else QTest::keyClick(d->txtDatos[0], Qt::Key_Escape);
        EXPECT_TRUE(picker_.opened.isEmpty()) << way;
        EXPECT_TRUE(ui_.messages().isEmpty()) << way;
        EXPECT_EQ(d->answer().outcome, SheetTypeOutcome::Cancel) << way;
        EXPECT_TRUE(d->answer().endsMode()) << way;
        EXPECT_EQ(session().sTipoHojaSel, "0") << way;
        EXPECT_FALSE(d->isVisible()) << way;
    }
}

// In each case, sel is the sheet expected both in the session and in the answer. A refusal stores
// "0", just as a cancel does.
TEST_F(SheetTypeDialogTest, AceptarRunsTheTableWithItsMessage) {
    struct Case {
        SheetTypeMode mode;
        const char *stored, *typed;
        SheetTypeOutcome outcome;
        const char *sel;
        QString message;
    };
    const Case cases[] = {
        {SheetTypeMode::Editing, "1", "2", SheetTypeOutcome::Refuse, "0", kOriginal},
        {SheetTypeMode::Editing, "2", "1", SheetTypeOutcome::Apply, "1", kVerdeAOriginal},
        {SheetTypeMode::Editing, "", "2", SheetTypeOutcome::Apply, "2", kSinHoja},
        {SheetTypeMode::Adding, "1", "2", SheetTypeOutcome::Apply, "2", {}},
    };
    for (const Case &c : cases) {
        // Clearing the scripted Ui stops the boxes of an earlier case from being counted in this
        // one.
        ui_.clear();
        auto d = open(c.mode, QString::fromLatin1(c.stored));
        QTest::keyClicks(d->txtDatos[0], c.typed);
        QTest::mouseClick(d->cmdAccion[1], Qt::LeftButton);
        EXPECT_EQ(d->answer().outcome, c.outcome) << c.stored << c.typed;
        EXPECT_EQ(session().sTipoHojaSel, c.sel);
        EXPECT_EQ(d->answer().sTipoHojaSel, c.sel);
        EXPECT_FALSE(d->isVisible());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui_.messages().isEmpty());
        } else {
            // A message is shown as a single Information box titled "DUVO".
            ASSERT_EQ(ui_.messages(), QStringList{c.message});
            EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
            EXPECT_EQ(ui_.lastBox()->title, "DUVO");
        }
    }
}

// Return on the focused Aceptar presses it, just as Space does.
TEST_F(SheetTypeDialogTest, EnterOnTheFocusedAceptarPressesIt) {
    auto d = open(SheetTypeMode::Adding);
    QTest::keyClick(d->txtDatos[0], Qt::Key_1);
    QTest::keyClick(d->txtDatos[0], Qt::Key_Return);
    ASSERT_TRUE(d->cmdAccion[1]->hasFocus());
    QTest::keyClick(d->cmdAccion[1], Qt::Key_Return);
    EXPECT_EQ(d->answer().outcome, SheetTypeOutcome::Apply);
    EXPECT_EQ(session().sTipoHojaSel, "1");
    EXPECT_FALSE(d->isVisible());
}

// modal_.next handles the dialog once askSheetType opens it modal. Stored "2" with typed "1" in
// Editing mode applies and shows kVerdeAOriginal.
TEST_F(SheetTypeDialogTest, TheModalWindowAnswersThroughAskSheetType) {
    session().sTipoHojaSel = QStringLiteral("1");
    modal_.next<frmValidaTipoHojaCert>([](frmValidaTipoHojaCert &d) {
        QTest::keyClick(d.txtDatos[0], Qt::Key_1);
        QTest::keyClick(d.txtDatos[0], Qt::Key_Return);
        QTest::keyClick(d.cmdAccion[1], Qt::Key_Space);
    });
    const SheetTypeResult r = askSheetType(SheetTypeMode::Editing, QStringLiteral("2"));
    EXPECT_EQ(r.outcome, SheetTypeOutcome::Apply);
    EXPECT_EQ(r.sTipoHojaSel, "1");
    EXPECT_EQ(session().sTipoHojaSel, "1");
    EXPECT_EQ(ui_.messages(), QStringList{kVerdeAOriginal});
}

// Here askSheetType takes its answers from the opener's queue, in order. Editing with stored "1"
// and chosen "2" refuses with kOriginal and stores "0". Adding with "1" applies.
TEST_F(SheetTypeDialogTest, ScriptedOpenerAnswersLikeTheWindow) {
    ScriptedSheetTypeOpener opener;
    opener.answers.enqueue(SheetTypeAnswer::choose(QStringLiteral("2")));
    opener.answers.enqueue(SheetTypeAnswer::choose(QStringLiteral("1")));

    SheetTypeResult r = askSheetType(SheetTypeMode::Editing, QStringLiteral("1"));
    EXPECT_EQ(r.outcome, SheetTypeOutcome::Refuse);
    EXPECT_EQ(session().sTipoHojaSel, "0");
    EXPECT_EQ(ui_.lastMessage(), kOriginal);

    r = askSheetType(SheetTypeMode::Adding, QString());
    EXPECT_EQ(r.outcome, SheetTypeOutcome::Apply);
    EXPECT_EQ(session().sTipoHojaSel, "1");

    // an empty script cancels
    r = askSheetType(SheetTypeMode::Adding, QString());
    EXPECT_EQ(r.outcome, SheetTypeOutcome::Cancel);
    EXPECT_EQ(session().sTipoHojaSel, "0");
    // The opener records every request, including the cancelled one, so there are three; the first
    // keeps its mode and stored sheet.
    ASSERT_EQ(opener.requests.size(), 3);
    EXPECT_EQ(opener.requests.first().mode, SheetTypeMode::Editing);
    EXPECT_EQ(opener.requests.first().sTipoHojaReg, "1");
}
