// The address, site and cause rules in the real window offscreen, keyed as an
// operator would: a state code padded and named, F4 running the unknown codes
// down the block, another institution's unit switching the site, and an
// unknown cause code whose picker is closed without a choice.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "fetal_capture/windows/fetal_opener.h"
#include "fetal_capture/windows/fetal_window.h"
#include "window_fixture.h"
#include "places_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using search::SheetTypeAnswer;

class VentanaLugares : public VentanaEnAlta<LugaresPrueba> {
public:
    static QString nombreDelFoco(frmCapCerDefFetal *w) {
        for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
            if (w->control(f->objectName()) == f) return f->objectName();
        return {};
    }
};

TEST_F(VentanaLugares, AnOperatorKeysAnAddressASiteAndACause) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);

    // "9" and Enter: "09" and its name, the focus on the municipality.
    QLineEdit *ent = caja(w, "txt_9_5");
    ent->setFocus();
    QTest::keyClicks(ent, QStringLiteral("9"));
    QTest::keyClick(ent, Qt::Key_Return);
    EXPECT_EQ(ent->text(), "09");
    EXPECT_EQ(w->etiqueta(QStringLiteral("lbl_9_5")), "ESTADO NUEVE");
    EXPECT_EQ(nombreDelFoco(w), "txt_9_4");

    // F4 and on: the unknown codes run down the block.
    QTest::keyClick(caja(w, "txt_9_4"), Qt::Key_F4);
    EXPECT_EQ(caja(w, "txt_9_4")->text(), "999");
    QTest::keyClick(caja(w, "txt_9_4"), Qt::Key_Return);
    EXPECT_EQ(caja(w, "txt_9_3")->text(), "9999");
    EXPECT_EQ(nombreDelFoco(w), "txt_9_3");
    QTest::keyClick(caja(w, "txt_9_3"), Qt::Key_Return);
    EXPECT_EQ(caja(w, "txt_9_2")->text(), "NO ESPECIFICADO");
    EXPECT_EQ(caja(w, "txt_9_1")->text(), "NO ESPECIFICADO");
    EXPECT_EQ(w->etiqueta(QStringLiteral("lbl_9_3")), "SE IGNORA");
    EXPECT_TRUE(picker.opened.isEmpty());

    // Site 1, then a unit of the other institution: the site follows the unit.
    QComboBox *sitio = w->cbo(QStringLiteral("cbo_10"));
    sitio->setFocus();
    sitio->setCurrentIndex(1);
    QTest::keyClick(sitio, Qt::Key_Tab);
    EXPECT_EQ(nombreDelFoco(w), "txt_10_2");
    QLineEdit *clues = caja(w, "txt_10_2");
    QTest::keyClicks(clues, QStringLiteral("dfims000001"));
    EXPECT_EQ(clues->text(), "DFIMS000001");
    QTest::keyClick(clues, Qt::Key_Tab);
    EXPECT_EQ(w->lista(QStringLiteral("cbo_10")), 2);
    EXPECT_EQ(caja(w, "txt_10_1")->text(), "CLINICA IMSS PRUEBA");
    EXPECT_EQ(clues->text(), "DFIMS000001");
    // Back in the CLUES, any key sends the focus on to item 11.
    clues->setFocus();
    QTest::keyClick(clues, Qt::Key_End);
    EXPECT_EQ(nombreDelFoco(w), "cbo_11");

    // An unknown cause code: the picker, closed without a choice, leaves it empty.
    auto *desc = qobject_cast<QPlainTextEdit *>(w->control(QStringLiteral("txt_15_a")));
    ASSERT_NE(desc, nullptr);
    desc->setPlainText(QStringLiteral("ASFIXIA"));
    w->cbo(QStringLiteral("cbo_15_a"))->setCurrentIndex(1);
    QLineEdit *cie = caja(w, "txt_15_CIE_a");
    cie->setFocus();
    QTest::keyClicks(cie, QStringLiteral("z999"));
    QTest::keyClick(cie, Qt::Key_Tab);
    EXPECT_EQ(picker.opened.size(), 1);
    EXPECT_EQ(cie->text(), "");
}

}  // namespace
}  // namespace duvo::fetal_capture::test
