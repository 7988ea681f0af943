// Codes chosen in the real picker (offscreen, answered by keys) in the fetal
// window: once the window is active again the focus is in the box that was
// filled, the cursor after the code and nothing selected, and a digit and a
// letter typed at once are refused by the full box with a beep each.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "picked_code.h"
#include "places_fixture.h"
#include "window_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

class PickedCodeFetal : public VentanaEnAlta<LugaresPrueba> {
public:
    void SetUp() override {
        VentanaEnAlta<LugaresPrueba>::SetUp();
        catalog::installPickerWindows();
    }
    ScopedOverride<catalog::PickerOpener> realPicker{catalog::pickerOpenerSlot(),
                                                     &catalog::qtPickerOpener()};
    duvo::test::ModalDriver modal;
};

TEST_F(PickedCodeFetal, EveryPlaceAndUnitPickedKeepsItsCodeAgainstKeysTypedAtOnce) {
    const struct {
        const char *box;
        const char *keyed;       // an unknown code, the box then left with Tab
        const char *pickerKeys;  // typed into the picker's first search box
        const char *picked;
    } rows[] = {
        {"txt_9_5", "77", "", "05"},
        {"txt_9_4", "555", "", "005"},
        {"txt_9_3", "5555", "", "0005"},
        {"txt_10_2", "DFSSA999999", "DFSSA", "DFSSA000001"},
    };
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    // A health institution as the site: its unit's CLUES is asked for.
    QComboBox *sitio = w->cbo(QStringLiteral("cbo_10"));
    sitio->setCurrentIndex(1);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.box);
        QLineEdit *box = caja(w, r.box);
        ASSERT_NE(box, nullptr);
        box->setEnabled(true);
        box->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        duvo::test::answerPicker(modal, r.pickerKeys);
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(r.keyed));
        if (QApplication::focusWidget() == box) QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(modal.waiting(), 0) << "no picker opened";

        duvo::test::expectCodeKeptAfterPick(w, box, QString::fromLatin1(r.picked), scripted);
    }
}

}  // namespace
}  // namespace duvo::fetal_capture::test
