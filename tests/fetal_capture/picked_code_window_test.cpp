// Codes chosen in the real picker (offscreen, closed by Enter) in the fetal
// window: the operator is in the box when the picker opens, and the code goes
// in as every pick of the window writes it (ponTexto). Once the window is
// active again the focus is in the box, the cursor after the code and nothing
// selected, and a digit and a letter typed at once are refused by the full box
// with a beep each.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <utility>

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
    duvo::test::ModalRescue rescue;
};

TEST_F(PickedCodeFetal, EveryPlaceAndUnitBoxKeepsItsPickedCodeAgainstKeysTypedAtOnce) {
    // The state, municipality and locality of the three address blocks, in the
    // order they are keyed, each with a code its rule accepts when the box is
    // left for the next one; the unit's CLUES last.
    QList<QPair<QString, QString>> rows;
    for (int item : {9, 23, 34})
        for (const auto &[level, code] : {std::pair{'5', "09"}, {'4', "015"}, {'3', "0001"}})
            rows.append({QStringLiteral("txt_%1_%2").arg(item).arg(level), QString::fromLatin1(code)});
    rows.append({QStringLiteral("txt_10_2"), QStringLiteral("DFSSA000001")});

    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    for (const auto &[name, code] : rows) {
        SCOPED_TRACE(name.toStdString());
        auto *box = qobject_cast<QLineEdit *>(w->control(name));
        ASSERT_NE(box, nullptr);
        box->setEnabled(true);
        box->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        duvo::test::ModalDriver modal;
        duvo::test::answerPicker(modal);
        const auto row = catalog::prSeleccionaCatalogo(
            1000, {QStringLiteral("SELECT ? AS Clave, 'UNO' AS Descrip"), {code}});
        ASSERT_TRUE(row.has_value());
        w->ponTexto(name, row->key);
        duvo::test::expectCodeKeptAfterPick(w, box, code, scripted);
    }
}

}  // namespace
}  // namespace duvo::fetal_capture::test
