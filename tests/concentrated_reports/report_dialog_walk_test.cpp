// The concentrated-report windows walked by keys, with the real message boxes:
// each window's access keys, no default button (Enter
// in a place box moves on), Pre&liminar and Salir by their keys; a run that
// fails, its box closed with Enter and shown with the arrow, leaves the
// window open, free, with its choices, and a run after it goes through. Every
// option of every window chosen by key, with the boxes and lists it leaves
// usable, what is typed into them and the run that takes it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <optional>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/windows/qt_ui.h"
#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/windows/list_controls.h"
#include "concentrated_reports/windows/rates_controls.h"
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

// Every option of the six windows, one after the other as the table lists
// them, chosen by key (Alt+letter, or the arrows in its frame where it has no
// letter of its own): the boxes, lists and tables usable afterwards as a whole
// set, the keys then typed into the boxes it opened (Tab takes the focus
// there), and Pre&liminar by key running with what was typed. The windows'
// own controls (the cause lists, the programme grid) and the "O&tro" picker
// are those of the program.
TEST_F(ConcWalk, EveryOptionLeavesItsBoxesUsableAndTheRunTakesWhatIsTyped) {
    installVentanasListas();
    installVentanasTasas();
    sql("INSERT INTO Capitulo (IDCapitulo, Descrip) VALUES ('01', 'INFECCIOSAS')");
    sql("INSERT INTO LISTADET (CAUSA, DESCRIP) VALUES ('A09', 'DIARREA')");
    sql("INSERT INTO CATGPOEDAD (CveEdad, EdadInicial, EdadFinal, Descripcion) VALUES "
        "('3', 15, 24, 'DE 15 A 24 AÑOS')");
    catalog::ScriptedPickerOpener picker;

    struct Tecleo {
        int caja;           // txtDatos(caja)
        const char *teclas;  // "\b" erases
        const char *valor;  // what the run reads from it
    };
    const QString det = "cmbMeses(0) cmbMeses(1) lstOrigen lstSeleccion ";
    const QString meses = "cmbMeses(0) cmbMeses(1) ";
    const QString prog = "cmbMeses(0) cmbMeses(1) cmbPrograma dbgDatos ";
    const QString edas = "cmbMeses(0) cmbMeses(1) cmbReporte ";
    const QString todas = "cmbMeses(0) cmbMeses(1) txtDatos(0) txtDatos(1) txtDatos(2)";
    const QString mx = meses + "txtDatos(0)";
    const QString pc = "txtDatos(0)";
    const struct {
        Ventana v;
        QList<std::pair<int, QString>> pasos;  // option, usable entries
        QMap<int, QList<Tecleo>> tecleos;      // option: what is then typed
    } ventanasTabla[] = {
        {Ventana::ListaDet,
         {{1, det + "txtDatos(0)"},
          {0, det + "txtDatos(0)"},
          {3, det + "txtDatos(0)"},
          {2, det + "txtDatos(0)"},
          {5, det + "txtDatos(1)"},
          {6, det + "txtDatos(2)"},
          {4, det + "txtDatos(0)"},
          {8, "lstOrigen lstSeleccion txtDatos(0) txtDatos(4) txtDatos(5)"},
          {7, "lstOrigen lstSeleccion txtDatos(0) txtDatos(3)"},
          {9, det + "txtDatos(0)"},
          {11, det + "txtDatos(0)"},
          {10, det + "txtDatos(0)"},
          {12, det + "txtDatos(0)"}},
         {{5, {{1, "01", "01"}}},
          {6, {{2, "002", "002"}}},
          {4, {{0, "\b\b15", "15"}}},
          {8, {{4, "01/02/2012", "01/02/2012"}, {5, "29/02/2012", "29/02/2012"}}},
          {7, {{3, "05", "05"}}}}},
        {Ventana::ListaMX,
         {{3, mx}, {2, mx}, {5, meses + "txtDatos(1)"}, {6, meses + "txtDatos(2)"}, {4, mx},
          {10, mx}, {11, mx}, {12, mx}, {13, mx}, {14, mx}, {15, mx}, {16, mx}, {17, mx},
          {18, mx}, {19, mx}, {0, mx}, {20, mx}},
         {{5, {{1, "01", "01"}}}, {6, {{2, "002", "002"}}}, {4, {{0, "15", "15"}}}}},
        {Ventana::PrinCau,
         {{22, pc}, {21, pc}, {3, pc}, {2, pc}, {5, "txtDatos(1)"}, {6, "txtDatos(2)"}, {4, pc},
          {10, pc}, {11, pc}, {12, pc}, {13, pc}, {14, pc}, {15, pc}, {16, pc}, {17, pc},
          {18, pc}, {19, pc}, {0, pc}, {20, pc}},
         {{5, {{1, "01", "01"}}}, {6, {{2, "002", "002"}}}, {4, {{0, "15", "15"}}}}},
        {Ventana::PorProg,
         {{3, prog + "txtDatos(0)"},
          {2, prog + "txtDatos(0)"},
          {5, prog + "txtDatos(1)"},
          {6, prog + "txtDatos(2)"},
          {4, prog + "txtDatos(0)"}},
         {{5, {{1, "01", "01"}}}, {6, {{2, "002", "002"}}}, {4, {{0, "15", "15"}}}}},
        {Ventana::ProgPrior,
         {{1, todas}, {0, todas}, {3, todas}, {4, todas}, {2, todas}, {5, todas}, {6, todas},
          {7, todas}, {8, todas}},
         {{3, {{1, "01", "01"}}}, {4, {{2, "002", "002"}}}}},
        {Ventana::EdasIras,
         {{1, edas + "txtDatos(0)"},
          {0, edas + "txtDatos(0)"},
          {2, edas + "txtDatos(0)"},
          {3, edas + "txtDatos(0)"},
          {5, edas + "txtDatos(1)"},
          {6, edas + "txtDatos(2)"},
          {4, edas + "txtDatos(0)"}},
         {{5, {{1, "01", "01"}}}, {6, {{2, "002", "002"}}}, {4, {{0, "15", "15"}}}}},
    };
    for (const auto &t : ventanasTabla) {
        const DescripcionVentana &d = descripcion(t.v);
        std::optional<Elecciones> corrida;
        registraGenerador(d.nombre, [&corrida](ContextoReporte &c) {
            corrida = c.elecciones;
            return FinReporte::Listo;
        });
        auto w = abre(t.v);
        // Every option of the window has its row.
        QList<int> filas;
        for (const auto &[i, texto] : t.pasos) filas << i;
        QList<int> todasLasOpciones;
        for (const auto &[i, r] : w->optReporte) todasLasOpciones << i;
        std::sort(filas.begin(), filas.end());
        EXPECT_EQ(filas, todasLasOpciones) << d.nombre.toStdString();

        for (const auto &[opcion, usables] : t.pasos) {
            SCOPED_TRACE((d.nombre + " " + d.opcion(opcion)->titulo).toStdString());
            if (d.opcion(opcion)->sentido == Sentido::Otro)
                picker.answers.enqueue(catalog::PickerAnswer::at(0));
            duvo::test::chooseByKey(w->optReporte.at(opcion));
            EXPECT_TRUE(w->optReporte.at(opcion)->isChecked());
            QStringList esperadas = usables.split(' ');
            esperadas.sort();
            EXPECT_EQ(duvo::test::usableEntries(w.get()), esperadas);

            const QList<Tecleo> tecleos = t.tecleos.value(opcion);
            for (const Tecleo &k : tecleos) {
                EXPECT_TRUE(duvo::test::tabTo(w->txtDatos[size_t(k.caja)])) << k.caja;
                duvo::test::typeKeys(w.get(), k.teclas);
            }
            corrida.reset();
            if (duvo::test::accessKeyMap(w.get()).value('L').size() == 1) {
                duvo::test::pressAccessKey(w.get(), 'L');
            } else {
                ASSERT_TRUE(duvo::test::tabTo(w->cmdImprimir));
                QTest::keyClick(w->windowHandle(), Qt::Key_Space);
            }
            ASSERT_TRUE(QTest::qWaitFor([&corrida] { return corrida.has_value(); }, 3000));
            const QString leido[] = {corrida->estado, corrida->jurisdiccion, corrida->municipio,
                                     corrida->semana, corrida->fechaDe,  corrida->fechaA};
            for (const Tecleo &k : tecleos)
                EXPECT_EQ(leido[k.caja], QString::fromUtf8(k.valor)) << k.caja;
            EXPECT_EQ(duvo::test::notFree(w.get()), "");
        }
    }
}

}  // namespace duvo::concentrated_reports
