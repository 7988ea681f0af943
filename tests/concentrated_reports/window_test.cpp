// The concentrated-report windows offscreen: the hidden menu under the setting,
// each window's opener defaults, the place boxes (padding, refused keys and
// pastes, an unknown key opening the picker with the focus kept, the state
// asked first), the level options, and Pre&liminar previewing the EDA/IRA
// report.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/windows/report_dialog.h"
#include "reports_engine/report_service.h"
#include "startup/windows/main_window.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

class ConcWindow : public prueba::ConcDb {
protected:
    std::unique_ptr<frmRepConcentrado> abre(Ventana v) {
        auto w = std::make_unique<frmRepConcentrado>(v);
        w->ponDefaults();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    catalog::ScriptedPickerOpener picker_;
};

TEST_F(ConcWindow, TheMenuShowsTheSixItemsOnlyUnderTheSetting) {
    {
        startup::mdiPrincipal main;
        EXPECT_FALSE(main.menu("mnuRptConcentrados")->menuAction()->isVisible());
        ui_.answers.enqueue(ui::Answer::Yes);
    }
    QSettings().setValue("Menus/MostrarOcultos", true);
    {
        startup::mdiPrincipal main;
        QMenu *m = main.menu("mnuRptConcentrados");
        EXPECT_TRUE(m->menuAction()->isVisible());
        EXPECT_EQ(m->title(), "Reportes &Concentrados");
        QStringList items;
        for (QAction *a : m->actions()) items << a->objectName() + "=" + a->text();
        EXPECT_EQ(items, (QStringList{
                             "mnuRpt(0)=Lista &Detallada y Lista Uno", "mnuRpt(2)=Lista &Mexicana",
                             "mnuRpt(4)=&Principales Causas", "mnuRpt(6)=Por Pro&grama",
                             "mnuRpt(8)=Programas P&rioritarios", "mnuRpt(10)=&EDAS e IRAS"}));
        // The descriptors name the same items.
        for (const DescripcionVentana &d : ventanas())
            EXPECT_EQ(main.action(d.item)->text(), d.itemTitulo) << d.nombre.toStdString();
        ui_.answers.enqueue(ui::Answer::Yes);
    }
    QSettings().remove("Menus/MostrarOcultos");
}

TEST_F(ConcWindow, EachWindowOpensWithItsDefaults) {
    for (const DescripcionVentana &d : ventanas()) {
        SCOPED_TRACE(d.nombre.toStdString());
        auto w = abre(d.ventana);
        EXPECT_EQ(w->objectName(), d.nombre);
        // DUVO_CONC_SHOT=<folder> keeps a picture of each window to look at.
        if (const QString carpeta = qEnvironmentVariable("DUVO_CONC_SHOT"); !carpeta.isEmpty())
            w->grab().save(carpeta + "/" + d.nombre + ".png");
        EXPECT_EQ(w->windowTitle(), d.titulo);
        for (int i : d.abreCon) EXPECT_TRUE(w->optReporte.at(i)->isChecked()) << i;
        EXPECT_EQ(w->txtDatos[0]->text(), "09");
        EXPECT_EQ(w->cmdImprimir->text(), "Pre&liminar");
        EXPECT_EQ(w->cmdSalir->text(), "&Salir");
        if (d.periodoMeses) {
            EXPECT_EQ(w->lblDatos.at(4)->text(), "2012");
            EXPECT_EQ(w->cmbMeses[0]->currentText(), "Enero");
            EXPECT_EQ(w->cmbMeses[1]->currentText(), "Diciembre");
            EXPECT_EQ(w->cmbMeses[0]->count(), 12);
        }
        if (d.reglasLugar) {
            EXPECT_TRUE(w->txtDatos[0]->isEnabled());
            EXPECT_FALSE(w->txtDatos[1]->isEnabled());
            EXPECT_FALSE(w->txtDatos[2]->isEnabled());
        } else {
            EXPECT_TRUE(w->txtDatos[2]->isEnabled());
        }
        const Elecciones e = w->elecciones();
        EXPECT_EQ(e.nivel, NivelLugar::Estado);
        EXPECT_EQ(e.mesInicial, 1);
        EXPECT_EQ(e.mesFinal, 12);
        EXPECT_EQ(e.anio, "2012");
    }
    auto w = abre(Ventana::EdasIras);
    EXPECT_EQ(w->cmbReporte->currentText(), "Sitio de Ocurrencia");
    EXPECT_EQ(w->cmbReporte->count(), 7);
    const Elecciones e = w->elecciones();
    EXPECT_TRUE(e.diarreica);
    EXPECT_EQ(e.lugar, TipoLugar::Defuncion);
    auto p = abre(Ventana::ProgPrior);
    EXPECT_EQ(p->elecciones().sexo, "");
    EXPECT_EQ(p->elecciones().lugar, TipoLugar::Residencia);
}

TEST_F(ConcWindow, PlaceBoxesPadRefuseAndOpenThePicker) {
    auto w = abre(Ventana::EdasIras);
    // Municipality level: only its box, emptied.
    w->txtDatos[2]->setText("123");
    w->optReporte.at(6)->click();
    EXPECT_FALSE(w->txtDatos[0]->isEnabled());
    EXPECT_TRUE(w->txtDatos[2]->isEnabled());
    EXPECT_EQ(w->txtDatos[2]->text(), "");
    w->txtDatos[2]->setFocus();

    // A letter beeps and stays out; a paste keeps only digits.
    const int beeps = ui_.beeps;
    QTest::keyClicks(w->txtDatos[2], "a");
    EXPECT_EQ(w->txtDatos[2]->text(), "");
    EXPECT_GT(ui_.beeps, beeps);
    QApplication::clipboard()->setText("'--");
    QTest::keySequence(w->txtDatos[2], QKeySequence::Paste);
    EXPECT_EQ(w->txtDatos[2]->text(), "");

    // "5" becomes "005" and the focus goes on.
    QTest::keyClicks(w->txtDatos[2], "5");
    QTest::keyClick(w->txtDatos[2], Qt::Key_Tab);
    EXPECT_EQ(w->txtDatos[2]->text(), "005");
    EXPECT_NE(QApplication::focusWidget(), w->txtDatos[2]);
    EXPECT_TRUE(picker_.opened.isEmpty());

    // An unknown key (and 777) opens the picker; cancelled, the focus stays.
    for (const char *clave : {"4", "777"}) {
        SCOPED_TRACE(clave);
        w->txtDatos[2]->setFocus();
        w->txtDatos[2]->setText(clave);
        const int abiertos = picker_.opened.size();
        QTest::keyClick(w->txtDatos[2], Qt::Key_Tab);
        EXPECT_EQ(picker_.opened.size(), abiertos + 1);
        EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[2]);
        EXPECT_EQ(w->txtDatos[2]->text(), clave);
    }
    // Chosen in the picker, the key is written and the focus goes on.
    picker_.answers.enqueue(catalog::PickerAnswer::byKey("010"));
    QTest::keyClick(w->txtDatos[2], Qt::Key_Tab);
    EXPECT_EQ(w->txtDatos[2]->text(), "010");
    EXPECT_NE(QApplication::focusWidget(), w->txtDatos[2]);

    // Jurisdiction level with the state box emptied: the state is asked first.
    w->optReporte.at(4)->click();
    w->txtDatos[0]->setText("");
    w->optReporte.at(5)->click();
    w->txtDatos[1]->setFocus();
    QTest::keyClicks(w->txtDatos[1], "1");
    QTest::keyClick(w->txtDatos[1], Qt::Key_Tab);
    EXPECT_EQ(ui_.lastMessage(), "Primero tiene que seleccionar al Estado.");
    QApplication::processEvents();
    // The state box is closed at this level: the focus stays.
    EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[1]);
    EXPECT_TRUE(picker_.opened.size() == 3);
}

TEST_F(ConcWindow, StateAndJurisdictionChecks) {
    auto w = abre(Ventana::ListaMX);
    w->txtDatos[0]->setFocus();
    w->txtDatos[0]->selectAll();
    QTest::keyClicks(w->txtDatos[0], "9");
    QTest::keyClick(w->txtDatos[0], Qt::Key_Tab);
    EXPECT_EQ(w->txtDatos[0]->text(), "09");
    // State 88 is refused: the picker opens.
    w->txtDatos[0]->setFocus();
    w->txtDatos[0]->setText("88");
    QTest::keyClick(w->txtDatos[0], Qt::Key_Tab);
    ASSERT_EQ(picker_.opened.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[0]);
    w->txtDatos[0]->setText("09");
    QTest::keyClick(w->txtDatos[0], Qt::Key_Tab);
    // Any jurisdiction of the state is accepted and padded.
    w->optReporte.at(5)->click();
    w->txtDatos[1]->setFocus();
    w->txtDatos[1]->setText("3");
    QTest::keyClick(w->txtDatos[1], Qt::Key_Tab);
    EXPECT_EQ(w->txtDatos[1]->text(), "03");
    EXPECT_EQ(picker_.opened.size(), 1);
    // Escape closes this window.
    w->txtDatos[1]->setFocus();
    QTest::keyClick(w->txtDatos[1], Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());

    // In the principal-causes window Esc only beeps.
    auto p = abre(Ventana::PrinCau);
    p->txtDatos[0]->setFocus();
    const int beeps = ui_.beeps;
    QTest::keyClick(p->txtDatos[0], Qt::Key_Escape);
    EXPECT_TRUE(p->isVisible());
    EXPECT_GT(ui_.beeps, beeps);
}

// Esc outside the place boxes never closes a window nor loses its choices:
// the principal causes refuse it with a beep, the others let it go by.
TEST_F(ConcWindow, EscOutsideThePlaceBoxesKeepsTheWindowAndItsChoices) {
    for (Ventana v : {Ventana::PrinCau, Ventana::ListaMX, Ventana::PorProg, Ventana::ProgPrior,
                      Ventana::EdasIras}) {
        auto w = abre(v);
        SCOPED_TRACE(w->objectName().toStdString());
        QRadioButton *residencia = nullptr;
        for (const auto &[i, r] : w->optReporte)
            if (r->text() == QStringLiteral("&Residencia")) residencia = r;
        ASSERT_NE(residencia, nullptr);
        residencia->click();
        residencia->setFocus();
        const int beeps = ui_.beeps;
        QTest::keyClick(residencia, Qt::Key_Escape);
        QTest::keyClick(w->cmdImprimir, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(residencia->isChecked());
        EXPECT_EQ(ui_.beeps - beeps, v == Ventana::PrinCau ? 2 : 0);
    }
}

TEST_F(ConcWindow, DateBoxesOfTheDetailedListKeepTheFocusUntilTheDateIsValid) {
    auto w = abre(Ventana::ListaDet);
    EXPECT_FALSE(w->txtDatos[4]->isEnabled());
    EXPECT_FALSE(w->txtDatos[3]->isEnabled());
    w->optReporte.at(8)->click();  // Fechas
    EXPECT_TRUE(w->txtDatos[4]->isEnabled());
    EXPECT_FALSE(w->cmbMeses[0]->isEnabled());
    struct Caso {
        const char *fecha;
        const char *estado;  // status text; nullptr: accepted
    };
    const Caso casos[] = {{"31/04/2012", "Error en Días"},
                          {"29/02/2013", "Error en Días"},
                          {"15/13/2012", "Error en Meses"},
                          {"15/01/1849", "Error en Años"},
                          {"1/1/2012", ""},
                          {"29/02/2012", nullptr},
                          {"31/03/2012", nullptr}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fecha);
        ui_.clear();
        ui_.setStatus({});
        w->txtDatos[4]->setFocus();
        w->txtDatos[4]->selectAll();
        QTest::keyClicks(w->txtDatos[4], c.fecha);
        EXPECT_EQ(w->txtDatos[4]->text(), c.fecha);  // "/" is a key of the date boxes
        QTest::keyClick(w->txtDatos[4], Qt::Key_Tab);
        if (c.estado) {
            EXPECT_EQ(QApplication::focusWidget(), w->txtDatos[4]);
            // A date not in the dd/mm/yyyy form fails on some part.
            if (*c.estado)
                EXPECT_EQ(ui_.status(), QString::fromUtf8(c.estado));
            else
                EXPECT_TRUE(ui_.status().startsWith("Error en ")) << ui_.status().toStdString();
            // The full box moved on by itself once (the check ran), and Tab ran it again.
            EXPECT_FALSE(ui_.messages().isEmpty());
        } else {
            EXPECT_NE(QApplication::focusWidget(), w->txtDatos[4]);
        }
    }
    w->optReporte.at(7)->click();  // Semana
    EXPECT_TRUE(w->txtDatos[3]->isEnabled());
    EXPECT_FALSE(w->txtDatos[4]->isEnabled());
    const Elecciones e = w->elecciones();
    EXPECT_EQ(e.periodo, TipoPeriodo::Semana);
    EXPECT_EQ(e.fechaDe, "31/03/2012");
}

TEST_F(ConcWindow, PreliminarPreviewsTheEdasIrasReport) {
    installGeneradoresConcentrados();
    cert("1", {{"DEFENT_DEF", "09"},
               {"DEFDEL_DEF", "002"},
               {"DEFCAUSACOMP", "A09X"},
               {"DEFCLV_EDA", "3"},
               {"DEFEDAD", 1},
               {"DEFSITIO", "1"},
               {"DEFDERECHO", "02"}});
    report::RecordingPresenter rec;
    auto w = abre(Ventana::EdasIras);
    w->cmdImprimir->click();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].request.name, "rptEDASIRAS_SO");
    EXPECT_EQ(rec.shown[0].request.windowTitle, "Reportes DUVO");
    // The window stays open for another run.
    EXPECT_TRUE(w->isVisible());
    w->cmbReporte->setCurrentIndex(4);
    w->cmdImprimir->click();
    ASSERT_EQ(rec.shown.size(), 2);
    EXPECT_EQ(rec.shown[1].request.name, "rptEDASIRAS_DHE");
    w->cmdSalir->click();
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
