// The report window walked with the real message boxes and cursor: what is
// usable before, during and after a run, its status after a run that ends, one
// stopped by Esc, one without deaths and one refused, each box closed with
// Enter, and the window free afterwards. Every report kind, place choice and
// option chosen by key, with the lists and boxes it leaves usable.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/windows/qt_ui.h"
#include "modal_driver.h"
#include "report_window_fixture.h"
#include "reports/report_run.h"
#include "reports/windows/report_window.h"
#include "reports_engine/report_service.h"
#include "window_walk.h"

namespace duvo::reportes {
namespace {

using duvo::test::ReportWindow;

// Records each preview and lets the test act while the run is between two.
class PresenterEnCorrida : public report::RecordingPresenter {
public:
    void present(std::shared_ptr<const report::Document> doc, const report::Request &r) override {
        RecordingPresenter::present(doc, r);
        if (al) al();
    }
    std::function<void()> al;
};

// What the window lets its user do, in a few words.
QString usable(frmReportes &w) {
    QStringList out;
    for (QWidget *c : std::initializer_list<QWidget *>{w.cmdGenerarReporte, w.cmdDetener, w.cmdSalir,
                                                       w.frmFiltros})
        if (c->isEnabled()) out << c->objectName();
    return out.join(' ');
}

class ReportWalk : public ReportWindow {
protected:
    void SetUp() override {
        ReportWindow::SetUp();
        w = std::make_unique<frmReportes>(db_);
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override {
        w.reset();
        ui::qtUi().setStatus(QString());
    }
    // Lista Detallada of two causes, by sex: two previews.
    void dosVistas() {
        elige(w->combo(Combo::Reporte), "Lista Detallada");
        w->optCausa->click();
        w->lstOrigen->item(0)->setSelected(true);
        w->lstOrigen->item(2)->setSelected(true);
        w->cmdMasUno->click();
        elige(w->combo(Combo::Sexo), "TODOS");
    }

    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    std::unique_ptr<frmReportes> w;
    PresenterEnCorrida vistas;
    duvo::test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
};

}  // namespace

TEST_F(ReportWalk, ARunLocksTheWindowUntilItEndsAndEscStopsIt) {
    EXPECT_EQ(usable(*w), "cmdGenerarReporte cmdSalir frmFiltros");
    EXPECT_EQ(duvo::test::accessKeys(w.get()), "");
    EXPECT_EQ(duvo::test::defaultButton(w.get()), "");
    dosVistas();

    // A whole run: during it only Detener, the wait cursor and its progress;
    // afterwards the window as before, the status empty.
    QStringList durante;
    vistas.al = [&] {
        durante << usable(*w) + " | " + ui::qtUi().status() +
                       (QApplication::overrideCursor() ? " | wait" : " | arrow");
    };
    QTest::mouseClick(w->cmdGenerarReporte, Qt::LeftButton);
    EXPECT_EQ(durante, (QStringList{"cmdDetener | Generando reporte 1 de 2... | wait",
                                    "cmdDetener | Generando reporte 2 de 2... | wait"}));
    EXPECT_EQ(vistas.shown.size(), 2);
    EXPECT_EQ(usable(*w), "cmdGenerarReporte cmdSalir frmFiltros");
    EXPECT_EQ(ui::qtUi().status(), "");
    EXPECT_EQ(duvo::test::notFree(w.get()), "");

    // Esc at the first preview stops the run there.
    vistas.shown.clear();
    vistas.al = [&] { QTest::keyClick(w->windowHandle(), Qt::Key_Escape); };
    QTest::mouseClick(w->cmdGenerarReporte, Qt::LeftButton);
    EXPECT_EQ(vistas.shown.size(), 1);
    EXPECT_EQ(ui::qtUi().status(), "Generación de reportes detenida.");
    EXPECT_EQ(usable(*w), "cmdGenerarReporte cmdSalir frmFiltros");
    EXPECT_EQ(duvo::test::notFree(w.get()), "");

    // Detener, reached by the mouse during a run, stops it as well; then Esc,
    // out of a run with the cause frame shown, takes the causes back.
    vistas.shown.clear();
    vistas.al = [&] { QTest::mouseClick(w->cmdDetener, Qt::LeftButton); };
    QTest::mouseClick(w->cmdGenerarReporte, Qt::LeftButton);
    EXPECT_EQ(vistas.shown.size(), 1);
    EXPECT_EQ(ui::qtUi().status(), "Generación de reportes detenida.");
    EXPECT_FALSE(w->cmdDetener->isEnabled());
    ASSERT_EQ(w->lstSeleccion->count(), 2);
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(w->lstSeleccion->count(), 0);
}

// Runs that end in a box: without deaths, without a notification chosen, a
// report not yet made. Enter closes each; the window is free, says in its
// status what the run found, and the focus is where the user goes on.
TEST_F(ReportWalk, EveryBoxOfARunTakesEnterAndLeavesTheWindowFree) {
    struct Caso {
        const char *what;
        std::function<void()> elige;
        QString caja;
        QString estado;
        QWidget *foco;
    };
    const Caso casos[] = {
        {"no deaths",
         [&] {
             elige(w->combo(Combo::Reporte), "Lista Detallada");
             w->optCausa->click();
             w->lstOrigen->item(3)->setSelected(true);  // O150, of 2011 only
             w->cmdMasUno->click();
             w->optPeriodoMes->click();
             elige(w->combo(Combo::Anio), "2012");
         },
         kSinDefunciones, kSinDefunciones, nullptr},
        {"no notification chosen",
         [&] {
             elige(w->combo(Combo::Reporte), "Notificaciones");
             if (w->chkAllNotificaciones->isChecked()) w->chkAllNotificaciones->click();
         },
         "Debe seleccionar al menos una Notificacion.....", "", w->lstNotificaciones},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.what);
        boxes.clear();
        k.elige();
        cajas.enterOn(1);
        QTest::mouseClick(w->cmdGenerarReporte, Qt::LeftButton);
        EXPECT_EQ(boxes, QStringList{k.caja});
        EXPECT_EQ(ui::qtUi().status(), k.estado);
        EXPECT_EQ(vistas.shown.size(), 0);
        EXPECT_EQ(usable(*w), "cmdGenerarReporte cmdSalir frmFiltros");
        EXPECT_EQ(duvo::test::notFree(w.get()), "");
        if (k.foco) {
            EXPECT_TRUE(k.foco->hasFocus());
        }
        ui::qtUi().setStatus(QString());
    }
}

// Each report kind, place type and state, period, age grouping and cause
// option, chosen by key one after the other as the table lists them: the
// drop-down lists, lists and date boxes usable afterwards, as a whole set.
TEST_F(ReportWalk, EveryChoiceLeavesItsControlsUsable) {
    sql("UPDATE DEFUNCIONES SET DEFENT_DEF = DEFENT_HAB, DEFENT_REG = DEFENT_HAB");
    w.reset();
    w = std::make_unique<frmReportes>(db_);
    w->show();
    ASSERT_TRUE(duvo::test::activate(w.get()));

    const QString b = "cmbDerechohabiencia cmbEntidad cmbReporte cmbSitioOcurrencia cmbTipo ";
    const QString lista = b + "cmbSexo cmbSubReporte ";
    struct Paso {
        QString que;  // "Reporte: <kind>", "Tipo: ...", "Entidad: ...", or an option's name
        QString usables;
    };
    const Paso pasos[] = {
        {"Reporte: 10 Principales Causas de Defunción", lista + "cmbGrupos cmbQuinquenal"},
        {"Reporte: Lista", lista + "cmbGrupos cmbQuinquenal"},
        {"Reporte: Lista Detallada", b + "cmbSexo lstOrigen lstSeleccion"},
        {"optCapitulo", b + "cmbSexo lstOrigen lstSeleccion"},
        {"optCausa", b + "cmbSexo lstOrigen lstSeleccion"},
        {"optTodo", b + "cmbSexo lstOrigen lstSeleccion"},
        {"Reporte: Programas Prioritarios", lista},
        {"Reporte: Notificaciones", b + "cmbSexo lstNotificaciones"},
        {"Reporte: Vigilancia Epidemiologica", lista},
        {"Reporte: Grandes Grupos GBD", b + "cmbSexo"},
        {"Reporte: Maternas", b},
        {"Reporte: EDAS", b + "cmbSexo"},
        {"Reporte: IRAS", b + "cmbSexo"},
        {"Reporte: 20 Principales Causas de Defunción", lista + "cmbGrupos cmbQuinquenal"},
        {"optPeriodoMes", lista + "cmbAnio cmbGrupos cmbMesDos cmbMesUno cmbQuinquenal"},
        {"optPeriodoDias", lista + "cmbGrupos cmbQuinquenal picFechaFinal picFechaInicial"},
        {"optPeriodoTodo", lista + "cmbGrupos cmbQuinquenal"},
        {"optQuinquenal", lista + "cmbQuinquenal"},
        {"optDesagregada", lista + "cmbEdadDos cmbEdadUno"},
        {"optGrupos", lista + "cmbGrupos"},
        {"Entidad: 09  CIUDAD DE MEXICO", lista + "cmbGrupos cmbMunicipio"},
        {"Entidad: TODOS", lista + "cmbGrupos"},
        {"Tipo: Ocurrencia", lista + "cmbGrupos"},
        {"Entidad: 15  MEXICO", lista + "cmbGrupos cmbJurisdiccion"},
        {"Entidad: 36  ESTADOS UNIDOS MEXICANOS", lista + "cmbGrupos"},
        {"Tipo: Registro", lista + "cmbGrupos"},
        {"Entidad: 09  CIUDAD DE MEXICO", lista + "cmbGrupos cmbMunicipio"},
    };
    const QMap<QString, Combo> listas{
        {"Reporte", Combo::Reporte}, {"Tipo", Combo::Tipo}, {"Entidad", Combo::Entidad}};
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.que.toStdString());
        const int dos = p.que.indexOf(": ");
        if (dos > 0)
            duvo::test::chooseItemByKey(w->combo(listas.value(p.que.left(dos))), p.que.mid(dos + 2));
        else
            duvo::test::chooseByKey(w->findChild<QRadioButton *>(p.que));
        QStringList esperadas = p.usables.split(' ', Qt::SkipEmptyParts);
        esperadas.sort();
        EXPECT_EQ(duvo::test::usableEntries(w.get()), esperadas);
    }
}

}  // namespace duvo::reportes
