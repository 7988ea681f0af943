// The fetal capture window walked as its operator does: the button bar, the
// folio box and the frames usable in every state, each state reached by its
// access key (or Enter on a focused button), and the real message boxes of a
// refused save, a save and a failed delete, each closed with Enter, after
// which the window is free and takes keys.
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <QComboBox>
#include <optional>
#include <QTableView>

#include "common/windows/qt_ui.h"
#include "controller_fixture.h"
#include "fetal_capture/windows/busca_fetal_window.h"
#include "window_fixture.h"
#include "window_walk.h"

namespace duvo::fetal_capture::test {
namespace {

using duvo::test::pressAccessKey;

class FetalWalk : public VentanaEnAlta<ControladorFetal> {
protected:
    // The window shown and active, browsing nothing yet; its Buscar finds
    // folio 250000123 unless the real search is kept (opening the window may
    // link the real one: the fixed one is set again).
    frmCapCerDefFetal *abreVacia(bool buscaReal = false) {
        if (!buscaReal) busqueda.emplace(QStringLiteral("250000123"));
        prAbreCapturaFetal(nullptr);
        frmCapCerDefFetal *w = capturaFetal();
        if (!w) return nullptr;
        if (!buscaReal) busqueda.emplace(QStringLiteral("250000123"));
        EXPECT_TRUE(duvo::test::activate(w));
        return w;
    }
    // "&Alta &Buscar | folio | frames": the bar's usable buttons, then whether
    // the folio box and the certificate's frames take input.
    static QString usable(frmCapCerDefFetal *w) {
        QStringList botones;
        for (QPushButton *b : w->botones)
            if (b->isEnabled()) botones << b->text();
        int marcos = 0;
        for (QGroupBox *g : w->pnl) marcos += g->isEnabled();
        return botones.join(' ') + (w->txtFolio->isEnabled() ? " | folio" : " | -") +
               (marcos == 5 ? " | frames" : marcos == 0 ? " | -" : " | some frames");
    }
    std::optional<BusquedaFija> busqueda;
};

class FetalWalkBoxes : public FetalWalk {
protected:
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
};

}  // namespace

// Every state by its key: what is usable, the window's access keys, and the
// questions asked on the way (answered Sí). Enter in a box belongs to its
// rule; on a focused button it presses that button.
TEST_F(FetalWalk, EveryStateByItsKeyWithWhatIsUsable) {
    frmCapCerDefFetal *w = abreVacia();
    ASSERT_NE(w, nullptr);
    // Enter presses the focused button; the window opens on Alta.
    EXPECT_EQ(duvo::test::defaultButton(w), "&Alta");
    struct Paso {
        const char *what;
        std::function<void()> teclas;
        EstadoFetal estado;
        const char *usables;
        const char *pregunta;
    };
    const Paso pasos[] = {
        {"opened", [] {}, EstadoFetal::Abierta, "&Alta &Buscar | - | -", ""},
        {"Alt+A",
         [&] {
             si();
             hojas.answers << search::SheetTypeAnswer::choose(QStringLiteral("1"));
             pressAccessKey(w, 'A');
         },
         EstadoFetal::Nuevo, "&Alta &Grabar Ca&ncelar | folio | frames",
         " Desea dar de alta un nuevo folio ? "},
        {"Alt+G on a whole certificate",
         [&] {
             escribe(*w, formaCompleta());
             w->txtFolio->setFocus();
             si();
             pressAccessKey(w, 'G');
         },
         EstadoFetal::Guardar, "&Alta &Cambios Ca&ncelar B&orrar | - | -",
         " Esta seguro Guardar la información ? "},
        {"Alt+C",
         [&] {
             hojas.answers << search::SheetTypeAnswer::choose(QStringLiteral("1"));
             pressAccessKey(w, 'C');
         },
         EstadoFetal::Modificacion, "&Alta &Grabar Ca&ncelar B&orrar | - | frames", ""},
        {"Alt+N",
         [&] {
             si();
             pressAccessKey(w, 'N');
         },
         EstadoFetal::Cancelar, "&Alta &Cambios &Buscar | - | -",
         " Esta seguro de cancelar la Modificación  ? "},
        {"Enter on the focused Buscar",
         [&] {
             w->boton(Boton::btnBuscar)->setFocus();
             QTest::keyClick(w->windowHandle(), Qt::Key_Return);
         },
         EstadoFetal::Guardar, "&Alta &Cambios Ca&ncelar B&orrar | - | -", ""},
        {"Alt+O",
         [&] {
             si();
             pressAccessKey(w, 'O');
         },
         EstadoFetal::Cancelar, "&Alta &Buscar | - | -", " desea Eliminar el Folio : 250000123 ? "},
    };
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.what);
        scripted.clear();
        p.teclas();
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->controller().estado() == p.estado; }, 3000));
        EXPECT_EQ(usable(w), QString::fromUtf8(p.usables));
        EXPECT_EQ(scripted.messages().join('|'), QString::fromUtf8(p.pregunta));
        EXPECT_EQ(scripted.answers.size(), 0) << "a question was not asked";
        EXPECT_EQ(duvo::test::notFree(w), "");
    }
    EXPECT_EQ(filas(), 0);

    // A user who may only look: Alta refuses with its box, Buscar shows.
    grabaNueva();  // through the fixture's own controller
    ASSERT_EQ(filas(), 1);
    session().UsuarioActual.Der_usu = QStringLiteral("2");
    scripted.clear();
    pressAccessKey(w, 'A');
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scripted.messages().isEmpty(); }, 3000));
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Cancelar);
    pressAccessKey(w, 'B');
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->controller().estado() == EstadoFetal::Guardar; }, 3000));
    EXPECT_EQ(usable(w), "&Alta Ca&ncelar | - | -");
}

// With the real boxes, each closed with Enter: a folio refused by Grabar's key
// (the focus back in the folio box, which takes digits), a save, and a delete
// the database refuses (the certificate stays, the window as before it). After
// each the window is free, with the arrow cursor.
TEST_F(FetalWalkBoxes, RealBoxesOfRefusalSaveAndFailedDeleteLeaveTheWindowFree) {
    frmCapCerDefFetal *w = abreVacia();
    ASSERT_NE(w, nullptr);

    hojas.answers << search::SheetTypeAnswer::choose(QStringLiteral("1"));
    cajas.enterOn(1);
    pressAccessKey(w, 'A');
    ASSERT_TRUE(cajas.closed(1));
    EXPECT_EQ(boxes, QStringList{" Desea dar de alta un nuevo folio ? "});
    ASSERT_EQ(w->controller().estado(), EstadoFetal::Nuevo);
    EXPECT_EQ(duvo::test::notFree(w), "");
    EXPECT_TRUE(w->txtFolio->hasFocus());

    // Refused: a short folio.
    boxes.clear();
    duvo::test::typeKeys(w, "2500");
    cajas.enterOn(1);
    pressAccessKey(w, 'G');
    ASSERT_TRUE(cajas.closed(1));
    EXPECT_EQ(boxes, QStringList{"El Folio debe ser de 9 dígitos"});
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Nuevo);
    EXPECT_EQ(usable(w), "&Alta &Grabar Ca&ncelar | folio | frames");
    EXPECT_EQ(duvo::test::notFree(w), "");
    EXPECT_TRUE(w->txtFolio->hasFocus());
    duvo::test::typeKeys(w, "1");
    EXPECT_EQ(w->txtFolio->text(), "25001");

    // Saved: its question, and the window browsing the certificate.
    boxes.clear();
    escribe(*w, formaCompleta());
    w->txtFolio->setFocus();
    cajas.enterOn(1);
    pressAccessKey(w, 'G');
    ASSERT_TRUE(cajas.closed(1));
    EXPECT_EQ(boxes, QStringList{" Esta seguro Guardar la información ? "});
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->controller().estado() == EstadoFetal::Guardar; }, 3000));
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(usable(w), "&Alta &Cambios Ca&ncelar B&orrar | - | -");
    EXPECT_EQ(duvo::test::notFree(w), "");

    // A delete the database refuses: the question, the error, and nothing lost.
    boxes.clear();
    ASSERT_TRUE(db::exec(db, QStringLiteral("CREATE TRIGGER no_borra BEFORE DELETE ON DEFFETAL "
                                            "BEGIN SELECT RAISE(ABORT, 'sin borrar'); END")));
    cajas.enterOn(2);
    pressAccessKey(w, 'O');
    ASSERT_TRUE(cajas.closed(2));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], " desea Eliminar el Folio : 250000123 ? ");
    EXPECT_TRUE(boxes[1].contains("sin borrar")) << s(boxes[1]);
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(w->txtFolio->text(), "250000123");
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Guardar);
    EXPECT_EQ(usable(w), "&Alta &Cambios Ca&ncelar B&orrar | - | -");
    EXPECT_EQ(duvo::test::notFree(w), "");

    // And it goes on from the keyboard: Cambios, then Cancelar's question.
    boxes.clear();
    hojas.answers << search::SheetTypeAnswer::choose(QStringLiteral("1"));
    pressAccessKey(w, 'C');
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w->controller().estado() == EstadoFetal::Modificacion; }, 3000));
    cajas.enterOn(1);
    pressAccessKey(w, 'N');
    ASSERT_TRUE(cajas.closed(1));
    EXPECT_EQ(boxes, QStringList{" Esta seguro de cancelar la Modificación  ? "});
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Cancelar);
    EXPECT_EQ(duvo::test::notFree(w), "");
}

// The search, opened modal by Alt+B on the capture window, walked by keys with
// the real boxes: its access keys and no default button; Ejecutar without a
// column and with a value no certificate holds, each box closed with Enter and
// the search free afterwards, its value box taking keys; Esc closes it
// choosing nothing, and the capture window is free again.
TEST_F(FetalWalkBoxes, TheSearchByKeysWithItsBoxes) {
    {
        ScopedOverride<ui::Ui> preguntas{ui::uiSlot(), &scripted};
        grabaNueva();
        ASSERT_EQ(filas(), 1);
    }
    installBuscaFetalWindow();
    frmCapCerDefFetal *w = abreVacia(true);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->boton(Boton::btnBuscar)->isEnabled());
    bool vista = false;
    cajas.driver.next<frmBuscarDefFetal>([&](frmBuscarDefFetal &b) {
        vista = true;
        ASSERT_TRUE(duvo::test::activate(&b));
        EXPECT_EQ(duvo::test::accessKeys(&b), "C:&Cerrar E:&Ejecutar P:Lista de &Posibles Valores");
        EXPECT_EQ(duvo::test::defaultButton(&b), "");

        cajas.enterOn(1);
        pressAccessKey(&b, 'E');
        EXPECT_TRUE(cajas.closed(1));
        EXPECT_EQ(boxes, QStringList{textoSinCampo()});
        EXPECT_EQ(duvo::test::notFree(&b), "");

        boxes.clear();
        b.cboField->setCurrentText(QStringLiteral("FETFOLIO"));
        b.cboField->setFocus();
        pressAccessKey(&b, 'P');
        EXPECT_TRUE(QTest::qWaitFor([&] { return b.cboValue->hasFocus(); }, 3000));
        EXPECT_EQ(b.cboValue->currentText(), "250000123");
        b.cboValue->lineEdit()->selectAll();
        duvo::test::typeKeys(&b, "999");
        EXPECT_EQ(b.cboValue->currentText(), "999");
        cajas.enterOn(1);
        pressAccessKey(&b, 'E');
        EXPECT_TRUE(cajas.closed(1));
        EXPECT_EQ(boxes, QStringList{textoSinDatos()});
        EXPECT_EQ(b.dbgDatos->model()->rowCount(), 1) << "every certificate listed instead";
        EXPECT_TRUE(b.isVisible());
        EXPECT_EQ(duvo::test::notFree(&b), "");
        EXPECT_EQ(b.busqueda().sFolioSeleccionado, "");

        QTest::keyClick(b.windowHandle(), Qt::Key_Escape);
    });
    pressAccessKey(w, 'B');
    EXPECT_TRUE(QTest::qWaitFor([&] { return vista && cajas.driver.waiting() == 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 3000));
    EXPECT_EQ(w->txtFolio->text(), "");
    EXPECT_EQ(w->controller().estado(), EstadoFetal::Buscar);
    EXPECT_EQ(usable(w), "&Alta Ca&ncelar | - | -");
    EXPECT_EQ(duvo::test::notFree(w), "");
    pressAccessKey(w, 'N');
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->controller().estado() == EstadoFetal::Cancelar; }, 3000));
    EXPECT_EQ(usable(w), "&Alta &Buscar | - | -");
    FetalController::eligeFolio() = nullptr;
}

}  // namespace duvo::fetal_capture::test
