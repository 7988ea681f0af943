// A code chosen in the real picker (offscreen, answered by keys) in the capture
// window: once the window is active again the focus is in the box that was
// filled, the cursor after the code and nothing selected, so that digits and
// letters typed at once are refused by the full box, one beep each, and the
// code stays as picked.

#include <QTest>

#include "catalog_lookup/openers.h"
#include <map>

#include "picked_code.h"
#include "rules_window_fixture.h"

namespace duvo::death_rules::test {

namespace {

class PickedCodeWindow : public RulesWindowTest {
protected:
    void SetUp() override {
        RulesWindowTest::SetUp();
        catalog::installPickerWindows();
        QSqlError e;
        ASSERT_TRUE(
            db::execScript(db::cnBD(), duvo::test::fixtureText("death_rules/lugares.sql"), &e))
            << db::errorText(e).toStdString();
    }

    ScopedOverride<catalog::PickerOpener> realPicker{catalog::pickerOpenerSlot(),
                                                     &catalog::qtPickerOpener()};
    duvo::test::ModalDriver modal;
};

// The capture window's boxes that some picker fills, each with a request code
// of the generic picker (its layout); 0 for a box only a place picker fills.
std::map<int, int> pickedBoxes() {
    const QString cap = QStringLiteral("frmCapCerDef");
    std::map<int, int> codeOf;
    for (int code = 0; code <= 1000; ++code)
        if (const auto t = catalog::targetSelCat(code); t && t->window == cap)
            codeOf.emplace(t->index, code);
    std::map<int, int> out;
    for (int b : duvo::test::boxesPickersFill(cap))
        out.emplace(b, codeOf.count(b) ? codeOf.at(b) : 0);
    return out;
}

}  // namespace

// Every box a picker fills: the operator is in the box when the picker opens,
// Enter takes its one row, and the code goes in as every pick of the window
// writes it (Contexto::escribe).
TEST_F(PickedCodeWindow, EveryBoxAPickerFillsKeepsItsCodeAgainstKeysTypedAtOnce) {
    capture::frmCapCerDef &f = adding();
    int checked = 0;
    for (const auto &[index, code] : pickedBoxes()) {
        QLineEdit *box = f.txtdatos[index];
        if (!box || !box->isVisibleTo(&f)) continue;  // a code kept behind its description
        SCOPED_TRACE("box " + std::to_string(index) + ", request code " + std::to_string(code));
        f.controller().setTxt(index, QString());
        box->setEnabled(true);
        box->setReadOnly(false);
        box->setFocus();
        QApplication::processEvents();
        if (focus() != box) continue;  // a rule sent the focus to a field left blank
        const QString picked(box->maxLength(), QLatin1Char('1'));
        duvo::test::answerPicker(modal);
        const auto row = catalog::prSeleccionaCatalogo(
            code, {QStringLiteral("SELECT ? AS Clave, 'UNO' AS Descrip"), {picked}});
        ASSERT_TRUE(row.has_value());
        Contexto ctx{f.controller(), index, false};
        ctx.escribe(index, row->key);
        EXPECT_EQ(modal.waiting(), 0);
        duvo::test::expectCodeKeptAfterPick(&f, box, picked, sui);
        ++checked;
    }
    EXPECT_GT(checked, 70);
}

// Sexo, Localidad and CLUES as the operator meets them: an unknown key keyed
// and the box left, the picker answered by keys.
TEST_F(PickedCodeWindow, SexLocalityAndUnitPickedAfterAnUnknownKey) {
    const struct {
        int index;
        const char *keyed;
        const char *pickerKeys;
        const char *picked;
    } rows[] = {
        {4, "5", "", "1"},
        {17, "5555", "", "0001"},
        {117, "ZZZZ", "DFT", "DFTOD000040"},
    };
    capture::frmCapCerDef &f = adding();
    f.controller().setTxt(15, "09");
    f.controller().setTxt(16, "002");
    for (const auto &r : rows) {
        SCOPED_TRACE("box " + std::to_string(r.index));
        f.txtdatos[r.index]->setEnabled(true);
        duvo::test::answerPicker(modal, r.pickerKeys);
        keyAndLeave(f, r.index, r.keyed);
        ASSERT_EQ(modal.waiting(), 0) << "no picker opened";
        duvo::test::expectCodeKeptAfterPick(&f, f.txtdatos[r.index], r.picked, sui);
    }
}

}  // namespace duvo::death_rules::test
