// The concentrated-report windows walked by keys, with the real message boxes:
// each window's access keys, no default button (Enter
// in a place box moves on), Pre&liminar and Salir by their keys; a run that
// fails, its box closed with Enter and shown with the arrow, leaves the
// window open, free, with its choices, and a run after it goes through.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/windows/qt_ui.h"
#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/windows/report_dialog.h"
#include "window_walk.h"

namespace duvo::concentrated_reports {
namespace {

class ConcWalk : public prueba::ConcDb {
protected:
    void TearDown() override {
        installGeneradoresConcentrados();  // the engines the other tests run
        ConcDb::TearDown();
    }
    std::unique_ptr<frmRepConcentrado> abre(Ventana v) {
        auto w = std::make_unique<frmRepConcentrado>(v);
        w->ponDefaults();
        w->show();
        EXPECT_TRUE(duvo::test::activate(w.get()));
        return w;
    }
    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
};

}  // namespace

// Every window's access keys, by letter; neither button the default; Alt+L
// runs the window's report where Pre&liminar alone holds the L, and Alt+S
// closes the window. In the Mexican list and the principal causes the option
// "Genera&l" holds the L too: Qt hands an ambiguous key round, so there Alt+L
// only moves the focus between the two, and the table shows it.
TEST_F(ConcWalk, EachWindowsAccessKeysAndItsTwoButtons) {
    const QString edades =
        "A:No especific&ado B:Am&bos C:Es&colar D:&Defunción E:&Estado F:In&fantil H:&Hombres "
        "J:&Jurisdicción L:Genera&l|Pre&liminar M:&Municipio N:&No especificado O:Pr&oductiva "
        "P:&Preescolar R:&Residencia S:&Salir T:O&tro U:M&ujeres V:Posproducti&va";
    const QMap<QString, QString> tabla{
        {"frmRepListaDet", "D:&Defunción E:&Estado J:&Jurisdicción L:Pre&liminar M:&Municipio "
                           "P:Ca&pitulo(s) R:&Residencia S:&Salir T:&Todo U:Ca&usa(s)"},
        {"frmRepListaMX", edades},
        {"frmRepPrinCau", edades},
        {"frmRepPorProg", "D:&Defunción E:&Estado J:&Jurisdicción L:Pre&liminar M:&Municipio "
                          "R:&Residencia S:&Salir"},
        {"frmRepProgPrior", "B:Am&bos D:&Defunción E:&Estado H:&Hombres J:&Jurisdicción "
                            "L:Pre&liminar M:&Municipio N:&No especificado R:&Residencia S:&Salir "
                            "U:M&ujeres"},
        {"frmRepEDAS_IRAS", "A:Di&arreica D:&Defunción E:&Estado J:&Jurisdicción L:Pre&liminar "
                            "M:&Municipio P:Res&piratoria R:&Residencia S:&Salir"},
    };
    for (const DescripcionVentana &d : ventanas()) {
        SCOPED_TRACE(d.nombre.toStdString());
        int corridas = 0;
        registraGenerador(d.nombre, [&corridas](ContextoReporte &) {
            ++corridas;
            return FinReporte::Listo;
        });
        auto w = abre(d.ventana);
        const QString teclas = duvo::test::accessKeys(w.get());
        EXPECT_EQ(teclas, tabla.value(d.nombre));
        EXPECT_EQ(duvo::test::defaultButton(w.get()), "");
        EXPECT_TRUE(duvo::test::enabledButtons(w.get()).contains("Pre&liminar"));
        EXPECT_EQ(duvo::test::notFree(w.get()), "");

        if (teclas.contains("L:Pre&liminar ")) {
            duvo::test::pressAccessKey(w.get(), 'L');
        } else {
            w->cmdImprimir->setFocus();
            QTest::keyClick(w->windowHandle(), Qt::Key_Space);
        }
        EXPECT_TRUE(QTest::qWaitFor([&corridas] { return corridas == 1; }, 3000));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(duvo::test::notFree(w.get()), "");
        duvo::test::pressAccessKey(w.get(), 'S');
        EXPECT_TRUE(QTest::qWaitFor([&w] { return !w->isVisible(); }, 3000));
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }
}

// A run that fails by the database, by its own problem and for want of an
// engine: one box each, shown with the arrow, closed by Enter; the window
// open and free with the choices as they were, its status telling the
// failure, and Alt+L then runs again.
TEST_F(ConcWalk, AFailedRunTakesEnterAndLeavesTheWindowFree) {
    const struct {
        const char *what;
        Generador g;  // empty: no engine
        QString texto;
        QString estado;
    } casos[] = {
        {"a statement refused",
         [](ContextoReporte &c) {
             c.exec("SELECT * FROM NO_EXISTE");
             return FinReporte::Error;
         },
         "NO_EXISTE", "Error........."},
        {"a problem of its own",
         [](ContextoReporte &c) {
             c.problema = "sin datos";
             return FinReporte::Error;
         },
         "0 - sin datos", "Error........."},
        {"no engine", {}, "Este reporte aún no está disponible en esta versión.", ""},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        registraGenerador("frmRepEDAS_IRAS", k.g);
        auto w = abre(Ventana::EdasIras);
        w->optReporte.at(6)->click();  // municipality level
        w->txtDatos[2]->setText("002");
        ui::qtUi().setStatus({});
        bool flecha = false;
        cajas.texts.clear();
        cajas.driver.next<QMessageBox>([&](QMessageBox &box) {
            flecha = QApplication::overrideCursor() == nullptr;
            cajas.texts << box.text();
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        duvo::test::pressAccessKey(w.get(), 'L');
        ASSERT_TRUE(cajas.closed(1));
        EXPECT_TRUE(cajas.texts.value(0).contains(k.texto)) << cajas.texts.join('|').toStdString();
        EXPECT_TRUE(flecha) << "the box came under the wait cursor";
        EXPECT_EQ(ui::qtUi().status(), k.estado);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(duvo::test::notFree(w.get()), "");
        EXPECT_TRUE(w->optReporte.at(6)->isChecked());
        EXPECT_EQ(w->txtDatos[2]->text(), "002");

        int corridas = 0;
        registraGenerador("frmRepEDAS_IRAS", [&corridas](ContextoReporte &) {
            ++corridas;
            return FinReporte::Listo;
        });
        duvo::test::pressAccessKey(w.get(), 'L');
        EXPECT_TRUE(QTest::qWaitFor([&corridas] { return corridas == 1; }, 3000));
        EXPECT_EQ(duvo::test::notFree(w.get()), "");
    }
}

}  // namespace duvo::concentrated_reports
