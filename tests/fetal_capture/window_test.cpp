// The real fetal window offscreen: opening it in the main window's work area,
// keying and saving a certificate as an operator would, the folio box's rule
// on leaving it, the activation of the MDI child, colours and pickers.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>

#include "controller_fixture.h"
#include "fetal_capture/windows/fetal_opener.h"
#include "fetal_capture/windows/fetal_window.h"
#include "window_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using search::SheetTypeAnswer;

class VentanaFetal : public ControladorFetal {
public:
    void TearDown() override {
        delete capturaFetal();
        ControladorFetal::TearDown();
    }
    // A window on its own, shown and active.
    frmCapCerDefFetal *abre() {
        prAbreCapturaFetal(nullptr);
        frmCapCerDefFetal *w = capturaFetal();
        if (!w) return nullptr;
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    static QLineEdit *caja(frmCapCerDefFetal *w, const char *n) {
        return qobject_cast<QLineEdit *>(w->control(QString::fromLatin1(n)));
    }
};

TEST_F(VentanaFetal, OpensAtTheWorkAreasCornerAsTallAsItAndFitsA1024Screen) {
    QMdiArea area;
    area.resize(1016, 640);  // the work area of the main window on a 1024x768 screen
    area.show();
    prAbreCapturaFetal(&area);
    frmCapCerDefFetal *w = capturaFetal();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmCapCerDefFetal");
    EXPECT_EQ(w->windowTitle(), "Certificado de Muerte Fetal");
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(area.activeSubWindow(), sub);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(sub->height(), area.viewport()->height());
    EXPECT_LE(sub->width(), area.viewport()->width());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    QApplication::processEvents();
    // Nothing of the certificate needs a sideways scroll.
    EXPECT_EQ(w->scroll()->horizontalScrollBar()->maximum(), 0);
    for (int b = 0; b < kBotones; ++b) EXPECT_LE(w->botones[b]->geometry().right(), w->width());

    // The lists are filled and the window is as designed.
    EXPECT_EQ(w->cbo(QStringLiteral("cbo_1"))->count(), 4);
    EXPECT_EQ(w->cbo(QStringLiteral("cbo_1"))->itemText(1), "H - SEXO PRUEBA H");
    EXPECT_EQ(w->cbo(QStringLiteral("cbo_1"))->currentIndex(), 0);
    for (QGroupBox *g : w->pnl) EXPECT_FALSE(g->isEnabled());
    EXPECT_FALSE(w->txtFolio->isEnabled());
    EXPECT_TRUE(w->boton(Boton::btnNuevo)->isEnabled());
    EXPECT_FALSE(w->boton(Boton::btnGuardar)->isEnabled());
    EXPECT_EQ(w->txtFolio->maxLength(), 9);
    EXPECT_EQ(w->boton(Boton::btnCancelar)->text(), "Ca&ncelar");
    EXPECT_EQ(w->boton(Boton::btnBuscar)->toolTip(), "Busquedas");

    // Opened again, it is the same window.
    prAbreCapturaFetal(&area);
    EXPECT_EQ(capturaFetal(), w);
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(VentanaFetal, AnOperatorKeysAndSavesACertificate) {
    frmCapCerDefFetal *w = abre();
    ASSERT_NE(w, nullptr);
    si();
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    QTest::mouseClick(w->boton(Boton::btnNuevo), Qt::LeftButton);
    ASSERT_EQ(w->controller().estado(), EstadoFetal::Nuevo);
    EXPECT_TRUE(w->txtFolio->hasFocus());
    EXPECT_EQ(w->lblTipoforCaptura->text(), "CERTIFICADO ORIGINAL (HOJA BLANCA)");
    EXPECT_EQ(w->txtFolio->palette().color(QPalette::Base), frmCapCerDefFetal::colorUsable());

    // The folio box takes digits only; Enter moves on once its rule passed.
    QTest::keyClicks(w->txtFolio, QStringLiteral("25a0000x123"));
    EXPECT_EQ(w->txtFolio->text(), "250000123");
    QTest::keyClick(w->txtFolio, Qt::Key_Return);
    EXPECT_TRUE(w->control(QStringLiteral("cbo_1"))->hasFocus());

    // Names are upper-cased as typed.
    QLineEdit *nombre = caja(w, "txt_17n");
    nombre->setFocus();
    QTest::keyClicks(nombre, QStringLiteral("mar"));
    QKeyEvent enie(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(nombre, &enie);
    EXPECT_EQ(nombre->text(), "MARÑ");
    // Pasted text goes the way typed keys go; stored text shows as stored.
    nombre->clear();
    QApplication::clipboard()->setText(QStringLiteral("lópez"));
    nombre->paste();
    EXPECT_EQ(nombre->text(), "LÓPEZ");
    QLineEdit *peso = caja(w, "txt_3");
    peso->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("15a0"));
    peso->paste();
    EXPECT_EQ(peso->text(), "150");
    w->ponTexto(QStringLiteral("txt_17n"), QStringLiteral("maría"));
    EXPECT_EQ(w->texto(QStringLiteral("txt_17n")), "maría");

    // Tab leaves a picker as it leaves a box.
    QWidget *fecha8 = w->control(QStringLiteral("dtpFecha_8"));
    fecha8->setFocus();
    QTest::keyClick(fecha8, Qt::Key_Tab);
    EXPECT_TRUE(w->control(QStringLiteral("dtpHr_8"))->hasFocus());
    QTest::keyClick(w->control(QStringLiteral("dtpHr_8")), Qt::Key_Tab);
    EXPECT_TRUE(w->control(QStringLiteral("txt_9_5"))->hasFocus());

    FormaFetal f = formaCompleta();
    escribe(*w, f);
    si();
    QTest::mouseClick(w->boton(Boton::btnGuardar), Qt::LeftButton);
    EXPECT_EQ(filas(), 1) << s(scripted.messages().join(QStringLiteral("|")));
    EXPECT_EQ(guardado("PRODHORA"), "08");
    EXPECT_EQ(guardado("PRODMIN"), "05");
    EXPECT_EQ(guardado("CERDIA_DEF"), "06");
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Guardar);
    for (QGroupBox *g : w->pnl) EXPECT_FALSE(g->isEnabled());
    EXPECT_TRUE(w->boton(Boton::btnModificacion)->isEnabled());
    EXPECT_EQ(caja(w, "txt_2")->palette().color(QPalette::Base),
              frmCapCerDefFetal::colorBloqueado());
    // The unit's name is never recoloured.
    EXPECT_FALSE(caja(w, "txt_10_1")->palette().isBrushSet(QPalette::Active, QPalette::Base));
}

TEST_F(VentanaFetal, TheFolioRuleKeepsTheFocusAndCancelarIsReachedWithoutIt) {
    frmCapCerDefFetal *w = abre();
    ASSERT_NE(w, nullptr);
    si();
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    w->controller().comando(Boton::btnNuevo);
    ASSERT_TRUE(w->txtFolio->hasFocus());
    QTest::keyClicks(w->txtFolio, QStringLiteral("2500"));
    QTest::keyClick(w->txtFolio, Qt::Key_Tab);
    EXPECT_TRUE(w->txtFolio->hasFocus());
    EXPECT_EQ(scripted.lastMessage(), "El Folio debe ser de 9 dígitos");
    EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Critical);

    // Grabar by its key runs the folio rule first, as leaving the box does.
    scripted.clear();
    QTest::keyClick(w, Qt::Key_G, Qt::AltModifier);
    QTest::qWait(300);  // a button's key presses it after a moment
    EXPECT_EQ(scripted.messages(), QStringList{QStringLiteral("El Folio debe ser de 9 dígitos")});

    scripted.clear();
    si();
    QTest::mouseClick(w->boton(Boton::btnCancelar), Qt::LeftButton);
    EXPECT_EQ(scripted.messages(),
              QStringList{QStringLiteral(" Esta seguro de cancelar la captura  ? ")});
    EXPECT_EQ(w->txtFolio->text(), "");
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Cancelar);
}

// Wherever the focus goes (Tab, or a rule that sends it down the certificate
// by itself), the page scrolls to show it; a cause line shows with the causes'
// headings.
TEST_F(VentanaFetal, TheFocusedControlIsAlwaysInViewACauseLineWithItsHeadings) {
    QMdiArea area;
    area.resize(1016, 640);
    area.show();
    prAbreCapturaFetal(&area);
    frmCapCerDefFetal *w = capturaFetal();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    si();
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    w->controller().comando(Boton::btnNuevo);
    QWidget *vista = w->scroll()->viewport();
    const auto enVista = [vista](QWidget *c) {
        return vista->rect().contains(QRect(c->mapTo(vista, QPoint(0, 0)), c->size()));
    };

    QWidget *ultimo = w->control(QStringLiteral("dtpFecha_37"));
    ASSERT_FALSE(enVista(ultimo));
    ultimo->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(enVista(ultimo));

    QWidget *causa = w->control(QStringLiteral("txt_15_CIE_b_II"));
    QLabel *encabezado = nullptr;
    for (QLabel *l : w->pnl[1]->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Descripción de las Causas")) encabezado = l;
    ASSERT_NE(encabezado, nullptr);
    causa->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(enVista(causa));
    EXPECT_TRUE(enVista(encabezado));

    // Back up to the first item.
    QWidget *primero = w->control(QStringLiteral("cbo_1"));
    primero->setFocus(Qt::BacktabFocusReason);
    EXPECT_TRUE(enVista(primero));
}

TEST_F(VentanaFetal, OnlyARealChangeOfTheActiveChildActivatesTheWindow) {
    QMdiArea area;
    area.resize(1016, 640);
    area.show();
    QMdiSubWindow *otra = area.addSubWindow(new QLabel(QStringLiteral("otra")));
    otra->show();
    prAbreCapturaFetal(&area);
    frmCapCerDefFetal *w = capturaFetal();
    ASSERT_NE(w, nullptr);
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    si();
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    w->controller().Alta();
    ASSERT_TRUE(w->txtFolio->isEnabled());

    // A dialog or another program takes the focus and gives it back.
    emit area.subWindowActivated(nullptr);
    emit area.subWindowActivated(sub);
    EXPECT_TRUE(w->txtFolio->isEnabled());

    // Another child, then this one again.
    area.setActiveSubWindow(otra);
    area.setActiveSubWindow(sub);
    EXPECT_FALSE(w->txtFolio->isEnabled());
    EXPECT_EQ(w->txtFolio->palette().color(QPalette::Base), frmCapCerDefFetal::colorUsable());
    EXPECT_EQ(caja(w, "txt_2")->palette().color(QPalette::Base),
              frmCapCerDefFetal::colorBloqueado());
    for (QGroupBox *g : w->pnl) EXPECT_TRUE(g->isEnabled());
}

TEST_F(VentanaFetal, PickersCanShowAStoredValueThatIsNoDateUntilTheOperatorSetsOne) {
    frmCapCerDefFetal *w = abre();
    ASSERT_NE(w, nullptr);
    w->ponFecha(QStringLiteral("dtpFecha_8"), QDate());
    w->ponHora(QTime());
    EXPECT_FALSE(w->fecha(QStringLiteral("dtpFecha_8")).isValid());
    EXPECT_FALSE(w->hora().isValid());
    auto *hora = qobject_cast<QTimeEdit *>(w->control(QStringLiteral("dtpHr_8")));
    ASSERT_NE(hora, nullptr);
    EXPECT_EQ(hora->text(), "__:__");
    hora->setTime(QTime(14, 5));
    EXPECT_EQ(w->hora(), QTime(14, 5));
    w->ponFecha(QStringLiteral("dtpFecha_8"), QDate(2014, 3, 5));
    EXPECT_EQ(w->fecha(QStringLiteral("dtpFecha_8")), QDate(2014, 3, 5));
}

TEST_F(VentanaFetal, ClosingWhileKeyingAsksTheCancelQuestion) {
    QMdiArea area;
    area.resize(1016, 640);
    area.show();
    prAbreCapturaFetal(&area);
    QPointer<frmCapCerDefFetal> w = capturaFetal();
    ASSERT_TRUE(w);
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    si();
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    w->controller().Alta();
    QTest::keyClicks(w->txtFolio, QStringLiteral("25"));
    scripted.clear();

    // No: the window stays, in its mode, with what was keyed.
    no();
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(scripted.messages(),
              QStringList{QStringLiteral(" Esta seguro de cancelar la captura  ? ")});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Nuevo);
    EXPECT_EQ(w->txtFolio->text(), QStringLiteral("25"));

    // Yes: it closes. A window with nothing keyed closes without a question.
    scripted.clear();
    si();
    EXPECT_TRUE(sub->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    prAbreCapturaFetal(&area);
    scripted.clear();
    ASSERT_NE(capturaFetal(), nullptr);
    EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(capturaFetal()->parentWidget())->close());
    EXPECT_TRUE(scripted.messages().isEmpty());
}

}  // namespace
}  // namespace duvo::fetal_capture::test
