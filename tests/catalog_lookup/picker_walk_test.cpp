// The picker walked by keys through the program's modal opener, with the real
// message boxes: no access key and no default button (Enter chooses wherever
// the focus is, Esc cancels); each way through it hands back what it should;
// a search without a match, its box closed with Enter, leaves the picker free
// with the focus in the box, taking the next search.

#include "catalog_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>

#include "catalog_lookup/windows/picker_dialog.h"
#include "common/windows/qt_ui.h"
#include "window_walk.h"

namespace duvo::catalog {
namespace {

class PickerWalk : public duvo::test::CatalogTest {
public:
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
};

void teclas(PickerDialog &d, const char *text) { duvo::test::typeKeys(&d, text); }
void tecla(PickerDialog &d, Qt::Key k) { QTest::keyClick(d.windowHandle(), k); }

}  // namespace

TEST_F(PickerWalk, EachWayThroughThePickerByKeys) {
    const struct {
        const char *what;
        std::function<void(PickerWalk &, PickerDialog &)> pasos;
        const char *clave;  // nullptr: nothing handed back
    } casos[] = {
        {"a key, Enter in its box", [](PickerWalk &, PickerDialog &d) {
             teclas(d, "15");
             tecla(d, Qt::Key_Return);
         },
         "15"},
        {"Esc in a box", [](PickerWalk &, PickerDialog &d) {
             teclas(d, "15");
             tecla(d, Qt::Key_Escape);
         },
         nullptr},
        {"to the grid, Down, Enter", [](PickerWalk &, PickerDialog &d) {
             d.dbgSeleccion->setFocus();
             tecla(d, Qt::Key_Down);
             tecla(d, Qt::Key_Return);
         },
         "01"},
        {"Esc in the grid", [](PickerWalk &, PickerDialog &d) {
             d.dbgSeleccion->setFocus();
             tecla(d, Qt::Key_Escape);
         },
         nullptr},
        {"a search without a match, its box by Enter, then another search",
         [](PickerWalk &t, PickerDialog &d) {
             QLineEdit *nombre = d.txtDatos.value(1);
             nombre->setFocus();
             t.cajas.enterOn(1);
             teclas(d, "zq");
             ASSERT_TRUE(t.cajas.closed(1));
             EXPECT_EQ(t.cajas.texts, QStringList{"No se encontró ningún registro...."});
             EXPECT_EQ(duvo::test::notFree(&d), "");
             EXPECT_TRUE(nombre->hasFocus());
             EXPECT_EQ(nombre->text(), "");
             teclas(d, "mex");
             EXPECT_EQ(nombre->text(), "MEX");
             tecla(d, Qt::Key_Return);
         },
         "15"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        cajas.texts.clear();
        modal_.next<PickerDialog>([this, &k](PickerDialog &d) {
            ASSERT_TRUE(duvo::test::activate(&d));
            EXPECT_EQ(duvo::test::accessKeys(&d), "");
            EXPECT_EQ(duvo::test::defaultButton(&d), "");
            EXPECT_EQ(duvo::test::enabledActions(d.tbrDatos).join(' '),
                      "Primero Anterior Siguiente Último Aceptar Cancelar");
            EXPECT_TRUE(d.txtDatos.value(0)->hasFocus());
            k.pasos(*this, d);
        });
        const std::optional<PickedRow> r = openPicker(setupEstados(0));
        EXPECT_EQ(modal_.waiting(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(r.has_value(), k.clave != nullptr);
        if (r) { EXPECT_EQ(r->key, k.clave); }
    }
}

}  // namespace duvo::catalog
