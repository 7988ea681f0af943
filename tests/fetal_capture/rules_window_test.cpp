// The fetal field rules in the real window offscreen: a list chosen by typing
// runs its rule once, on the entry the search ends on; a field a list makes
// unnecessary sends the focus back without locking it in; a rule that refuses
// a leave and moves the focus leaves it where it said; a fill longer than
// what the operator may key is held whole.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <vector>

#include "fetal_capture/windows/fetal_opener.h"
#include "fetal_capture/windows/fetal_window.h"
#include "window_fixture.h"
#include "rules_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using search::SheetTypeAnswer;

class VentanaReglas : public VentanaEnAlta<ReglasFetalPrueba> {
public:
    static QWidget *foco() { return QApplication::focusWidget(); }
};

TEST_F(VentanaReglas, AListChosenByTypingRunsItsRuleOnceOnTheEntryTheSearchEndsOn) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    std::vector<int> vistas;  // the entry each run of the rule saw
    auto regla = tabla.regla(QStringLiteral("cbo_26")).elegir;
    tabla.regla(QStringLiteral("cbo_26")).elegir = [&](FetalController &c) {
        vistas.push_back(c.forma().lista(QStringLiteral("cbo_26")));
        regla(c);
    };
    QComboBox *b = w->cbo(QStringLiteral("cbo_26"));
    QLineEdit *numero = caja(w, "txt_26_1");
    b->setFocus();

    // "0" passes the first affiliation (the one that locks the number) on the way to "05".
    QTest::keyClicks(b, QStringLiteral("05"));
    EXPECT_EQ(w->lista(QStringLiteral("cbo_26")), 5);
    EXPECT_TRUE(vistas.empty());
    QTest::qWait(QApplication::keyboardInputInterval() + 200);
    EXPECT_EQ(vistas, std::vector<int>{5});
    EXPECT_EQ(numero->text(), "");
    EXPECT_TRUE(numero->isEnabled());

    // An arrow key is a choice of its own.
    QTest::keyClick(b, Qt::Key_Up);
    EXPECT_EQ(vistas, (std::vector<int>{5, 4}));

    // Leaving the list at once ends the search first: the rule has run before
    // the next field is reached.
    QTest::keyClicks(b, QStringLiteral("1"));
    QTest::keyClick(b, Qt::Key_Tab);
    EXPECT_EQ(vistas, (std::vector<int>{5, 4, claves::kAfiliacionCeros}));
    EXPECT_EQ(foco(), numero);
    EXPECT_EQ(numero->text(), "000000000");

    // A search that ends where it began runs nothing: "1" passes to the
    // thirteenth affiliation, "10" comes back to the tenth.
    b->setFocus();
    QTest::qWait(QApplication::keyboardInputInterval() + 200);
    QTest::keyClicks(b, QStringLiteral("10"));
    EXPECT_EQ(w->lista(QStringLiteral("cbo_26")), claves::kAfiliacionCeros);
    QTest::qWait(QApplication::keyboardInputInterval() + 200);
    EXPECT_EQ(vistas.size(), 3u);
}

TEST_F(VentanaReglas, EarlierPregnanciesKeyedWithOneDigitEachAreWrittenWithTwo) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    QLineEdit *vivos = caja(w, "txt_27_1");
    QLineEdit *muertos = caja(w, "txt_27_2");
    vivos->setFocus();
    // "1", Tab, "0", Tab: one live birth and no stillbirth, not ten live births.
    QTest::keyClicks(vivos, QStringLiteral("1"));
    QTest::keyClick(vivos, Qt::Key_Tab);
    EXPECT_EQ(foco(), muertos);
    QTest::keyClicks(muertos, QStringLiteral("0"));
    QTest::keyClick(muertos, Qt::Key_Tab);
    EXPECT_EQ(vivos->text(), QStringLiteral("01"));
    EXPECT_EQ(muertos->text(), QStringLiteral("00"));
    EXPECT_NE(foco(), muertos);
    EXPECT_EQ(scripted.beeps, 0);

    // Ctrl+A selects a digit box's text as in every other box.
    vivos->setFocus();
    vivos->deselect();
    QTest::keyClick(vivos, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(vivos->selectedText(), QStringLiteral("01"));
    EXPECT_EQ(scripted.beeps, 0);
}

TEST_F(VentanaReglas, AnUnnecessaryFieldSendsTheFocusBackAndIsLocked) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    // Item 5.2 reached while item 5.1 has no answer.
    QLineEdit *visitas = caja(w, "txt_5_2");
    w->habilitaControl(QStringLiteral("txt_5_2"), true);
    visitas->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(foco(), w->control(QStringLiteral("cbo_5_1")));
    EXPECT_FALSE(visitas->isEnabled());
    EXPECT_EQ(visitas->text(), "00");

    // Item 14.2 reached by Tab while item 14.1 has no answer: back to 14.1, and
    // the next Tab goes past the locked list.
    QWidget *violencia = w->control(QStringLiteral("cbo_14_1"));
    QWidget *agresor = w->control(QStringLiteral("cbo_14_2"));
    ASSERT_TRUE(agresor->isEnabled());
    violencia->setFocus();
    QTest::keyClick(violencia, Qt::Key_Tab);
    EXPECT_EQ(foco(), violencia);
    EXPECT_FALSE(agresor->isEnabled());
    QTest::keyClick(violencia, Qt::Key_Tab);
    EXPECT_NE(foco(), violencia);
    EXPECT_NE(foco(), agresor);
}

TEST_F(VentanaReglas, RefusedLeavesPutTheFocusWhereTheRuleSays) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    // Married at 12, the change to "unknown" refused: the focus goes to item 20.
    w->ponTexto(QStringLiteral("txt_21"), QStringLiteral("12"));
    QComboBox *conyugal = w->cbo(QStringLiteral("cbo_22"));
    conyugal->setFocus();
    w->controller().ponLista(QStringLiteral("cbo_22"), claves::kEstadoConyugalCasada);
    no();
    QTest::keyClick(conyugal, Qt::Key_Tab);
    EXPECT_EQ(foco(), w->control(QStringLiteral("cbo_20")));
    EXPECT_EQ(w->lista(QStringLiteral("cbo_22")), claves::kEstadoConyugalCasada);
    EXPECT_EQ(scripted.beeps, 1);

    // Schooling reached with no age: told, and the focus goes to the age.
    w->ponTexto(QStringLiteral("txt_21"), QString());
    scripted.clear();
    w->control(QStringLiteral("cbo_24"))->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(scripted.messages(),
              QStringList{QStringLiteral(
                  "Necesita escribir: la edad para realizar  la validación edad-escolaridad")});
    EXPECT_EQ(foco(), w->control(QStringLiteral("txt_21")));

    // The same by a click: the list does not open under the age's focus.
    w->control(QStringLiteral("cbo_20"))->setFocus();
    scripted.clear();
    QComboBox *escolaridad = w->cbo(QStringLiteral("cbo_24"));
    QTest::mouseClick(escolaridad, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(scripted.messages().size(), 1);
    EXPECT_EQ(foco(), w->control(QStringLiteral("txt_21")));
    EXPECT_FALSE(escolaridad->view()->isVisible());

    // An age out of range keeps the focus in the box, with its message.
    scripted.clear();
    QLineEdit *edad = caja(w, "txt_21");
    EXPECT_TRUE(edad->alignment() & Qt::AlignRight);
    QTest::keyClicks(edad, QStringLiteral("9"));
    QTest::keyClick(edad, Qt::Key_Tab);
    EXPECT_EQ(foco(), edad);
    EXPECT_TRUE(scripted.lastMessage().startsWith(QStringLiteral("Error Pregunta 21)\r")));
    // F3 puts "88" when the key comes up, and the box may then be left.
    QTest::keyClick(edad, Qt::Key_F3);
    EXPECT_EQ(edad->text(), "88");
    QTest::keyClick(edad, Qt::Key_Tab);
    EXPECT_NE(foco(), edad);
}

TEST_F(VentanaReglas, TheTenZerosOfTheMothersDeathFolioAreHeldWhole) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    QLineEdit *folio = caja(w, "txt_28_1");
    EXPECT_EQ(folio->text(), "0000000000");
    EXPECT_FALSE(folio->isEnabled());
    w->controller().ponLista(QStringLiteral("cbo_28"), claves::kMadreNoVive);
    EXPECT_EQ(folio->text(), "");
    EXPECT_TRUE(folio->isEnabled());
    EXPECT_EQ(folio->maxLength(), 9);  // the operator keys nine digits
    EXPECT_EQ(folio->palette().color(QPalette::Base), frmCapCerDefFetal::colorUsable());
    // Locked again by the rule, it turns grey.
    w->controller().ponLista(QStringLiteral("cbo_28"), claves::kSi);
    EXPECT_EQ(folio->text(), "0000000000");
    EXPECT_EQ(folio->palette().color(QPalette::Base), frmCapCerDefFetal::colorBloqueado());
}

TEST_F(VentanaReglas, AFieldFreedWhileItsFrameIsLockedStaysGrey) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    // Frames locked (as after Borrar), the window cleared: item 26's rule frees
    // its number, which keeps the locked frame's colour.
    w->controller().HabilitaPaneles(false);
    w->controller().LimpiaDatos_CertDefFetal();
    QLineEdit *numero = caja(w, "txt_26_1");
    EXPECT_TRUE(w->controlHabilitado(QStringLiteral("txt_26_1")));
    EXPECT_EQ(numero->palette().color(QPalette::Base), frmCapCerDefFetal::colorBloqueado());
}

TEST_F(VentanaReglas, TheWheelOverAListScrollsTheCertificateAndChoosesNothing) {
    frmCapCerDefFetal *w = abreEnAlta();
    ASSERT_NE(w, nullptr);
    w->resize(w->width(), 400);  // taller than the window: the certificate scrolls
    QApplication::processEvents();
    QComboBox *atencion = w->cbo(QStringLiteral("cbo_5_1"));
    QWidget *antes = foco();
    const int scroll = w->scroll()->verticalScrollBar()->value();
    const QPoint centro = atencion->rect().center();
    QWheelEvent rueda(centro, atencion->mapToGlobal(centro), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(atencion, &rueda);
    EXPECT_EQ(w->lista(QStringLiteral("cbo_5_1")), kEntradaVacia);
    EXPECT_EQ(foco(), antes);
    EXPECT_GT(w->scroll()->verticalScrollBar()->value(), scroll);
}

}  // namespace
}  // namespace duvo::fetal_capture::test
