// The earlier fetal window offscreen: the caption after every move, Enter and
// Esc by state, the hour box's keys and hints, and its place in Captura beside
// the other capture windows.

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <set>

#include "earlier_fetal_fixture.h"
#include "earlier_fetal/windows/earlier_fetal_window.h"
#include "picked_code.h"
#include "startup/windows/main_window.h"

namespace duvo::earlier_fetal::test {
namespace {

using ui::Answer;

class EarlierFetalWindow : public EarlierFetalDb {
public:
    void TearDown() override {
        delete w.data();
        EarlierFetalDb::TearDown();
    }
    frmDefFetales *abre() {
        w = prAbreDefFetales(nullptr);
        if (!w) return nullptr;
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    void boton(int i) { w->botones[size_t(i)]->trigger(); }
    QPointer<frmDefFetales> w;
};

TEST_F(EarlierFetalWindow, TheCaptionFollowsEveryMoveGrabarAndBajas) {
    for (const char *f : {"250000001", "250000002", "250000003"}) guarda(QString::fromLatin1(f));
    ASSERT_TRUE(abre());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Defunciones Fetales.  Registro: 1 de 3"));
    EXPECT_EQ(w->txtDatos[0]->text(), QStringLiteral("250000001"));
    boton(3);
    EXPECT_EQ(w->windowTitle(), textoPosicion(2, 3));
    boton(4);
    EXPECT_EQ(w->windowTitle(), textoPosicion(3, 3));
    boton(2);
    EXPECT_EQ(w->windowTitle(), textoPosicion(2, 3));
    boton(1);
    EXPECT_EQ(w->windowTitle(), textoPosicion(1, 3));
    // Refrescar and Listar are not on the toolbar; Cancelar cannot be pressed.
    EXPECT_FALSE(w->botones[7]->isVisible());
    EXPECT_FALSE(w->botones[12]->isVisible());
    EXPECT_FALSE(w->botones[9]->isEnabled());

    scripted.answers.enqueue(Answer::Yes);
    boton(11);
    EXPECT_EQ(w->windowTitle(), textoPosicion(2, 2));

    boton(5);
    ValoresCajas v = cajasCompletas(QStringLiteral("250000009"));
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (it.key() != 10 && it.key() != 13) w->txtDatos[it.key()]->setText(it.value());
    boton(8);
    EXPECT_EQ(w->windowTitle(), textoPosicion(3, 3)) << s(scripted.messages().join('|'));
    EXPECT_EQ(w->txtDatos[0]->text(), QStringLiteral("250000009"));
}

TEST_F(EarlierFetalWindow, EnterAndEscByState) {
    guarda(QStringLiteral("250000001"));
    ASSERT_TRUE(abre());
    // Browsing: Enter and Esc beep and the focus stays.
    w->txtDatos[0]->setFocus();
    QTest::keyClick(w->txtDatos[0], Qt::Key_Return);
    QTest::keyClick(w->txtDatos[0], Qt::Key_Escape);
    EXPECT_EQ(scripted.beeps, 2);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[0]);
    EXPECT_TRUE(w->txtDatos[0]->isReadOnly());
    EXPECT_FALSE(w->fraCertDef[0]->isEnabled());

    // Adding: Enter moves on without typing anything; Esc asks.
    boton(5);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[0]);
    QTest::keyClicks(w->txtDatos[0], QStringLiteral("123"));
    QTest::keyClick(w->txtDatos[0], Qt::Key_Return);
    EXPECT_EQ(w->txtDatos[0]->text(), QStringLiteral("123"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[1]);
    scripted.answers.enqueue(Answer::No);
    QTest::keyClick(w->txtDatos[1], Qt::Key_Escape);
    EXPECT_EQ(w->controller().modo(), ModoDefFetales::Alta);
    scripted.answers.enqueue(Answer::Yes);
    QTest::keyClick(w->txtDatos[1], Qt::Key_Escape);
    EXPECT_EQ(w->controller().modo(), ModoDefFetales::Consulta);
    EXPECT_EQ(w->txtDatos[0]->text(), QStringLiteral("250000001"));
    EXPECT_FALSE(w->fraCertDef[0]->isEnabled());

    // Enter on the tabs while adding moves on too; Esc on a section button asks.
    boton(5);
    w->sstCertDef->setFocus();
    scripted.answers.enqueue(Answer::Yes);
    QTest::keyClick(w->cmdCambiar[0], Qt::Key_Escape);
    EXPECT_EQ(w->controller().modo(), ModoDefFetales::Consulta);
}

TEST_F(EarlierFetalWindow, TheHourBoxTakesDigitsThenOnlyAColonAndSaysSo) {
    ASSERT_TRUE(abre());
    boton(5);
    QLineEdit *hora = w->txtDatos[11];
    hora->setFocus();
    QTest::keyClick(hora, Qt::Key_A);
    EXPECT_EQ(hora->text(), QString());
    EXPECT_EQ(scripted.status(), QStringLiteral("En esta posición solo van números"));
    QTest::keyClicks(hora, QStringLiteral("1"));
    EXPECT_EQ(scripted.status(), QString());
    QTest::keyClicks(hora, QStringLiteral("2"));
    EXPECT_EQ(hora->text(), QStringLiteral("12"));
    // Full: the focus went on to the minutes.
    EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[52]);
    QTest::keyClicks(hora, QStringLiteral("3"));
    EXPECT_EQ(hora->text(), QStringLiteral("12"));
    EXPECT_EQ(scripted.status(), QStringLiteral("En esta posición solo van :"));
}

TEST_F(EarlierFetalWindow, CtrlASelectsTheTextOfABoxAsEverywhereElse) {
    ASSERT_TRUE(abre());
    boton(5);
    QLineEdit *peso = w->txtDatos[3];  // four digits
    peso->setFocus();
    QTest::keyClicks(peso, QStringLiteral("3"));  // one digit: the box is not full
    ASSERT_EQ(peso->text(), QStringLiteral("3"));
    ASSERT_EQ(QApplication::focusWidget(), peso);
    scripted.clear();
    QTest::keyClick(peso, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(peso->selectedText(), QStringLiteral("3"));
    EXPECT_EQ(scripted.beeps, 0);
    EXPECT_TRUE(scripted.statusHistory.isEmpty()) << s(scripted.statusHistory.join('|'));
    // Other letters with Ctrl are still refused.
    QTest::keyClick(peso, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(peso->text(), QStringLiteral("3"));
}

// A capture window that asks before closing, as the two other capture windows do.
class CapturaQuePregunta : public QWidget {
public:
    explicit CapturaQuePregunta(const QString &nombre) { setObjectName(nombre); }
    bool rehusa = true;
    int preguntas = 0;

protected:
    void closeEvent(QCloseEvent *e) override {
        ++preguntas;
        if (rehusa) e->ignore();
    }
};

TEST_F(EarlierFetalWindow,
       CapturaOffersItOnlyUnderTheHiddenMenuSettingAndTheCaptureWindowsExcludeEachOther) {
    guarda(QStringLiteral("250000001"));
    {
        startup::mdiPrincipal main;
        EXPECT_FALSE(main.action(QStringLiteral("mnuCap(2)"))->isVisible());
    }
    QSettings().setValue(QStringLiteral("Menus/MostrarOcultos"), true);
    {
        startup::mdiPrincipal main;
        QAction *item = main.action(QStringLiteral("mnuCap(2)"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->text(), QStringLiteral("Defunciones Fetales (formato &anterior)"));
        main.setHandler(QStringLiteral("mnuCap(2)"), [&] { w = prAbreDefFetales(main.mdiArea()); });
        QPointer<CapturaQuePregunta> fetal;
        main.setHandler(QStringLiteral("mnuCap(1)"), [&] {
            fetal = new CapturaQuePregunta(QStringLiteral("frmCapCerDefFetal"));
            main.mostrarHija(fetal);
        });
        main.show();

        main.action(QStringLiteral("mnuCap(1)"))->trigger();
        ASSERT_TRUE(fetal);
        // The current fetal window keeps its certificate: this one does not open.
        item->trigger();
        EXPECT_EQ(fetal->preguntas, 1);
        EXPECT_TRUE(w.isNull());
        fetal->rehusa = false;
        item->trigger();
        EXPECT_TRUE(fetal.isNull());
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(main.hija(QStringLiteral("frmDefFetales")), w.data());
        EXPECT_EQ(w->windowTitle(), textoPosicion(1, 1));

        // A row being keyed here: opening the current window asks first.
        w->controller().Altas();
        scripted.answers.enqueue(Answer::No);
        main.action(QStringLiteral("mnuCap(1)"))->trigger();
        EXPECT_FALSE(w.isNull());
        EXPECT_TRUE(fetal.isNull());
        EXPECT_EQ(scripted.lastBox()->title, QStringLiteral("Defunciones Fetales"));
        scripted.answers.enqueue(Answer::Yes);
        main.action(QStringLiteral("mnuCap(1)"))->trigger();
        EXPECT_TRUE(w.isNull());
        EXPECT_FALSE(fetal.isNull());
        fetal->rehusa = false;
        scripted.answers.enqueue(Answer::Yes);
    }
    QSettings().remove(QStringLiteral("Menus/MostrarOcultos"));
}

// In a work area shorter than the window the sections scroll, and wherever the
// focus goes its box is on screen; a cause line shows with the causes' headings.
TEST_F(EarlierFetalWindow, InAShortWorkAreaTheFocusedBoxIsAlwaysOnScreen) {
    QMdiArea area;
    area.resize(1016, 420);
    area.show();
    w = prAbreDefFetales(&area);
    ASSERT_FALSE(w.isNull());
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    EXPECT_LE(w->parentWidget()->height(), area.viewport()->height());
    boton(5);  // Altas
    QWidget *vista = area.viewport();
    const auto enPantalla = [vista](QWidget *c) {
        return c->isVisible() &&
               vista->rect().contains(QRect(c->mapTo(vista, QPoint(0, 0)), c->size()));
    };
    for (int seccion = 0; seccion < kSecciones; ++seccion) {
        SCOPED_TRACE(seccion);
        w->habilitaMarco(seccion, true);  // as the section's turn comes
        w->seleccionaSeccion(seccion);
        // The last and the first box open to keying.
        std::vector<int> cajas;
        for (int caja : cajasDeSeccion(seccion))
            if (w->txtDatos[caja]->isEnabled()) cajas.push_back(caja);
        ASSERT_FALSE(cajas.empty());
        for (int caja : {cajas.back(), cajas.front()}) {
            w->txtDatos[caja]->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(w->txtDatos[caja]->hasFocus()) << caja;
            EXPECT_TRUE(enPantalla(w->txtDatos[caja])) << caja;
        }
    }
    QLabel *titulo = nullptr;
    for (QLabel *l : w->fraCertDef[1]->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Causa")) titulo = l;
    ASSERT_NE(titulo, nullptr);
    w->seleccionaSeccion(1);
    w->txtDatos[cajasDeSeccion(1).back()]->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(enPantalla(titulo));
}

// Every box a picker fills: the operator is in it when the picker opens; the
// code chosen by Enter in the real picker is written as the rules write it.
// With the window active again the cursor stands after the code, nothing
// selected, and a digit and a letter typed at once are refused with a beep
// each.
TEST_F(EarlierFetalWindow, EveryBoxAPickerFillsKeepsItsCodeAgainstKeysTypedAtOnce) {
    catalog::installPickerWindows();
    ScopedOverride<catalog::PickerOpener> realPicker{catalog::pickerOpenerSlot(),
                                                     &catalog::qtPickerOpener()};
    const std::set<int> boxes = duvo::test::boxesPickersFill(QStringLiteral("frmDefFetales"));
    ASSERT_GT(boxes.size(), 30u);

    ASSERT_TRUE(abre());
    boton(5);
    for (int caja : boxes) {
        SCOPED_TRACE("box " + std::to_string(caja));
        for (int seccion = 0; seccion < kSecciones; ++seccion)
            if (const std::vector<int> c = cajasDeSeccion(seccion);
                std::find(c.begin(), c.end(), caja) != c.end()) {
                w->habilitaMarco(seccion, true);
                w->seleccionaSeccion(seccion);
            }
        QLineEdit *box = w->txtDatos[caja];
        box->setEnabled(true);
        box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(box->hasFocus());
        const QString code(box->maxLength(), QLatin1Char('1'));
        duvo::test::ModalDriver modal;
        duvo::test::answerPicker(modal);
        const auto row = catalog::prSeleccionaCatalogo(
            200, {QStringLiteral("SELECT ? AS Clave, 'UNO' AS Descrip"), {code}});
        ASSERT_TRUE(row.has_value());
        w->controller().bLlenadoAutomatico = true;
        w->controller().escribe(caja, row->key);
        w->controller().bLlenadoAutomatico = false;

        duvo::test::expectCodeKeptAfterPick(w, box, code, scripted);
    }
}

}  // namespace
}  // namespace duvo::earlier_fetal::test
