// The earlier fetal window walked as its user does: what its toolbar, folio
// box and sections offer while browsing, adding and changing; and the real
// boxes of a refused save, Esc's question and a delete the database refuses,
// each closed with Enter, after which the window is free and takes keys.

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTest>

#include "common/windows/qt_ui.h"
#include "earlier_fetal/windows/earlier_fetal_window.h"
#include "earlier_fetal_fixture.h"
#include "window_walk.h"

namespace duvo::earlier_fetal::test {
namespace {

using catalog_admin::Command;

class EarlierFetalWalk : public EarlierFetalDb {
public:
    void TearDown() override {
        delete w.data();
        EarlierFetalDb::TearDown();
    }
    bool abreVentana() {
        w = prAbreDefFetales(nullptr);
        return w && duvo::test::activate(w);
    }
    // "Altas Cambios | folio | 1 of 4": the toolbar's shown and usable
    // buttons, whether the folio takes keys, how many sections are usable.
    QString usable() const {
        QStringList botones;
        for (size_t i = 1; i < w->botones.size(); ++i)
            if (w->botones[i]->isVisible() && w->botones[i]->isEnabled()) botones << w->botones[i]->text();
        int secciones = 0;
        for (QGroupBox *g : w->fraCertDef) secciones += g->isEnabled();
        return botones.join(' ') + (w->txtDatos[0]->isReadOnly() ? " | -" : " | folio") +
               QStringLiteral(" | %1 of %2").arg(secciones).arg(kSecciones);
    }
    void boton(Command c) {
        const auto &b = botonesDefFetales();
        for (int i = 0; i < b.size(); ++i)
            if (b.at(i).command == c) w->botones[size_t(i + 1)]->trigger();
    }
    QPointer<frmDefFetales> w;
};

class EarlierFetalWalkBoxes : public EarlierFetalWalk {
protected:
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
};

constexpr const char *kNavegando =
    "Primero Anterior Siguiente Ultimo Altas Cambios &Buscar Bajas Cerrar | - | 0 of 4";
constexpr const char *kEditando = "Grabar Cerrar | folio | 1 of 4";

}  // namespace

// Browsing, adding and changing: what is usable in each, where the focus is,
// the window's default button (none: Enter moves through the boxes), and
// Enter and Esc in a box by state.
TEST_F(EarlierFetalWalk, WhatIsUsableInEachStateAndEnterAndEsc) {
    guarda(QStringLiteral("250000001"));
    guarda(QStringLiteral("250000002"));
    ASSERT_TRUE(abreVentana());
    EXPECT_EQ(duvo::test::defaultButton(w), "");
    const struct {
        const char *what;
        std::function<void()> hace;
        QString usables;
        QString titulo;
        int foco;  // the box with the focus
    } pasos[] = {
        {"browsing", [] {}, kNavegando, textoPosicion(1, 2), 0},
        {"Enter and Esc while browsing beep",
         [&] {
             w->txtDatos[0]->setFocus();
             QTest::keyClick(w->windowHandle(), Qt::Key_Return);
             QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
             EXPECT_EQ(scripted.beeps, 2);
         },
         kNavegando, textoPosicion(1, 2), 0},
        {"Altas", [&] { boton(Command::Altas); }, kEditando, textoPosicion(1, 2), 0},
        {"Esc, answered No",
         [&] {
             scripted.answers.enqueue(ui::Answer::No);
             QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
         },
         kEditando, textoPosicion(1, 2), 0},
        {"Esc, answered Sí",
         [&] {
             scripted.answers.enqueue(ui::Answer::Yes);
             QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
         },
         kNavegando, textoPosicion(1, 2), -1},
        {"Siguiente", [&] { boton(Command::Siguiente); }, kNavegando, textoPosicion(2, 2), -1},
        {"Cambios", [&] { boton(Command::Cambios); },
         "Grabar Cerrar | - | 1 of 4", textoPosicion(2, 2), 1},
        {"Esc, answered Sí, on the changed row",
         [&] {
             scripted.answers.enqueue(ui::Answer::Yes);
             QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
         },
         kNavegando, textoPosicion(2, 2), -1},
    };
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.what);
        p.hace();
        EXPECT_EQ(usable(), p.usables);
        EXPECT_EQ(w->windowTitle(), p.titulo);
        if (p.foco >= 0) {
            EXPECT_TRUE(w->txtDatos[p.foco]->hasFocus()) << QApplication::focusWidget();
        }
        EXPECT_EQ(scripted.answers.size(), 0) << "a question was not asked";
        EXPECT_EQ(duvo::test::notFree(w), "");
    }
}

// With the real boxes, each closed with Enter: Grabar refused for a folio
// already stored (the focus back on the folio, which takes keys), Esc's question, and
// a delete the database refuses (the question, the error, the row still
// there); after each the window is free.
TEST_F(EarlierFetalWalkBoxes, RealBoxesOfRefusalCancelAndFailedDeleteLeaveTheWindowFree) {
    guarda(QStringLiteral("250000001"));
    ASSERT_TRUE(abreVentana());

    boton(Command::Altas);
    ASSERT_EQ(usable(), kEditando);
    ASSERT_TRUE(w->txtDatos[0]->hasFocus());
    duvo::test::typeKeys(w, "250000001");
    w->txtDatos[0]->setFocus();
    cajas.enterOn(1);
    boton(Command::Grabar);
    ASSERT_TRUE(cajas.closed(1));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("El Folio del Certificado de Muerte Fetal ya existe")) << s(boxes[0]);
    EXPECT_EQ(usable(), kEditando);
    EXPECT_EQ(duvo::test::notFree(w), "");
    EXPECT_TRUE(w->txtDatos[0]->hasFocus());
    w->txtDatos[0]->selectAll();
    duvo::test::typeKeys(w, "25000000");
    EXPECT_EQ(w->txtDatos[0]->text(), "25000000");

    boxes.clear();
    cajas.enterOn(1);
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(cajas.closed(1));
    EXPECT_EQ(boxes.value(0),
              "Se perderan los cambios hechos al registro actual.\n\n¿Desea terminar esta operación?");
    EXPECT_EQ(usable(), kNavegando);
    EXPECT_EQ(w->txtDatos[0]->text(), "250000001");
    EXPECT_EQ(duvo::test::notFree(w), "");

    boxes.clear();
    ASSERT_TRUE(db::exec(db, QStringLiteral("CREATE TRIGGER no_borra BEFORE DELETE ON DEFFETAL "
                                            "BEGIN SELECT RAISE(ABORT, 'sin borrar'); END")));
    cajas.enterOn(2);
    boton(Command::Bajas);
    ASSERT_TRUE(cajas.closed(2));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], "¿Desea borrar el registro Actual?");
    EXPECT_TRUE(boxes[1].contains("sin borrar")) << s(boxes[1]);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM DEFFETAL")), 1);
    EXPECT_EQ(w->windowTitle(), textoPosicion(1, 1));
    EXPECT_EQ(usable(), kNavegando);
    EXPECT_EQ(duvo::test::notFree(w), "");
}

}  // namespace duvo::earlier_fetal::test
