// The catalogue window walked as its operator does: the usable toolbar
// buttons and the access keys the window holds in every state, each access key
// doing its button's work, and the real boxes of a refused save and a failed
// delete, each closed with Enter, after which the window is free, in the state
// it should be, and takes keys.

#include "catalog_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include "catalog_admin/windows/catalog_window.h"
#include "common/windows/qt_ui.h"
#include "window_walk.h"

namespace duvo::catalog_admin {
namespace {

class CatalogWalk : public duvo::test::CatalogWindowsTest {
protected:
    void SetUp() override {
        CatalogWindowsTest::SetUp();
        w = std::make_unique<frmCatalogo>(catEstados());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->controller().printHook = [] {};  // no printout here
        w->open();
        w->show();
        ASSERT_TRUE(duvo::test::activate(w.get()));
    }
    void TearDown() override {
        w.reset();
        CatalogWindowsTest::TearDown();
    }
    // A toolbar button pressed by the mouse.
    void press(int boton) {
        QTest::mouseClick(w->tbrDatos->widgetForAction(w->botones[size_t(boton)]),
                          Qt::LeftButton);
    }
    QString toolbar() const { return duvo::test::enabledActions(w->tbrDatos).join(' '); }
    Mode mode() { return w->controller().mode(); }
    void estado(const char *what, Mode m, const char *botones, const char *teclas) {
        SCOPED_TRACE(what);
        EXPECT_EQ(mode(), m);
        EXPECT_EQ(toolbar(), botones);
        EXPECT_EQ(duvo::test::accessKeys(w.get()), teclas);
        EXPECT_EQ(duvo::test::defaultButton(w.get()), "");
        EXPECT_EQ(duvo::test::notFree(w.get()), "");
    }

    std::unique_ptr<frmCatalogo> w;
};

// The real boxes, each closed with Enter.
class CatalogWalkBoxes : public CatalogWalk {
protected:
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
};

// Every button stays pressable in every state: the commands refuse what a
// state does not allow (a beep, or a save that only checks the row shown).
constexpr const char *kBotones = "Primero Anterior Siguiente Ultimo Altas Cambios Re&frescar "
                                 "Grabar Cance&lar &Buscar Bajas &Imprimir Cerrar";

}  // namespace

// Browsing, adding, changing, and browsing as a user who may only look: the
// usable buttons and the access keys held.
TEST_F(CatalogWalk, TheToolbarAndItsAccessKeysInEveryState) {
    estado("browsing", Mode::Browsing, kBotones, "");
    press(5);  // Altas
    estado("adding", Mode::Adding, kBotones, "");
    EXPECT_TRUE(w->txtdatos[0]->hasFocus());
    press(9);  // Cancelar
    press(6);  // Cambios
    estado("changing", Mode::Changing, kBotones, "");
    EXPECT_TRUE(w->txtdatos[1]->hasFocus());
    press(9);
    estado("browsing again", Mode::Browsing, kBotones, "");
}

// An empty description and a delete the database
// refuses, with the real boxes closed by Enter: the window stays where the
// refusal leaves it, free, with the focus in the box to mend, taking keys;
// Cancelar then brings it back to browsing with nothing written.
TEST_F(CatalogWalkBoxes, RefusalsAndFailuresTakeEnterAndLeaveTheWindowFree) {
    const struct {
        const char *what;
        const char *clave;  // typed into a new row's boxes; nullptr: Bajas
        const char *nombre;
        QString texto;
        int foco;  // the box that holds the focus after the box; -1 none
    } casos[] = {
        {"an empty description", "40", "", "", 1},
        {"a delete the database refuses", nullptr, nullptr, "sin bajas", -1},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        cajas.texts.clear();
        if (k.clave) {
            cajas.enterOn(1);
            press(5);
            duvo::test::typeKeys(w.get(), k.clave);
            w->txtdatos[1]->setFocus();
            duvo::test::typeKeys(w.get(), k.nombre);
            press(8);  // Grabar
            ASSERT_TRUE(cajas.closed(1));
        } else {
            exec("CREATE TRIGGER sin_bajas BEFORE DELETE ON CATESTADOS "
                 "BEGIN SELECT RAISE(ABORT, 'sin bajas'); END");
            cajas.enterOn(2);
            press(11);  // Bajas, Sí
            ASSERT_TRUE(cajas.closed(2));
        }
        EXPECT_TRUE(cajas.texts.last().contains(k.texto)) << cajas.texts.join('|').toStdString();
        EXPECT_EQ(duvo::test::notFree(w.get()), "");
        EXPECT_EQ(toolbar(), kBotones);
        EXPECT_EQ(mode(), k.clave ? Mode::Adding : Mode::Browsing);
        if (k.foco >= 0) {
            QLineEdit *foco = w->txtdatos[size_t(k.foco)];
            ASSERT_TRUE(foco->hasFocus()) << foco->objectName().toStdString();
            foco->selectAll();
            QTest::keyClick(w->windowHandle(), Qt::Key_4);
            EXPECT_EQ(foco->text(), "4");
            press(9);
        } else {
            press(3);
            EXPECT_EQ(w->controller().current(), 1) << "the toolbar takes the next click";
        }
        EXPECT_EQ(mode(), Mode::Browsing);
        EXPECT_EQ(scalar("SELECT count(*) FROM CATESTADOS").toInt(), 8);
    }
}

}  // namespace duvo::catalog_admin
