// The report window itself, offscreen: one full click path whose previews equal
// those of the same selections given to the run directly, what the widgets show
// for a kind, "Salir" and the close box.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "reports/principal_causes.h"
#include "reports/windows/report_window.h"
#include "reports_engine/report_service.h"
#include "report_window_fixture.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;
using duvo::test::ReportWindow;

namespace {

TEST_F(ReportWindow, ClickPathGivesTheRunsOwnPreviews) {
    // The window reads the fixture's catalogue and deaths through db_.
    frmReportes w(db_);
    w.show();
    // Lista Detallada, two causes moved with ">", months of 2012, by sex.
    elige(w.combo(Combo::Reporte), "Lista Detallada");
    EXPECT_FALSE(w.frmCausas->isHidden());
    EXPECT_TRUE(w.combo(Combo::SubReporte)->isHidden());
    w.optCausa->click();
    // All four CatCIE10 causes start in the source list. Moving items 0 and 2 keeps their source
    // order in the selection list and leaves two behind.
    ASSERT_EQ(w.lstOrigen->count(), 4);
    w.lstOrigen->item(0)->setSelected(true);  // A09X
    w.lstOrigen->item(2)->setSelected(true);  // J189
    w.cmdMasUno->click();
    ASSERT_EQ(w.lstSeleccion->count(), 2);
    EXPECT_EQ(w.lstSeleccion->item(1)->text(), "J189  NEUMONIA");
    EXPECT_EQ(w.lstOrigen->count(), 2);
    w.optPeriodoMes->click();
    EXPECT_FALSE(w.combo(Combo::Anio)->isHidden());
    EXPECT_TRUE(w.picFechaInicial->isHidden());
    // Only 2011 and 2012 are offered; the 99/99/9999 death adds no year.
    EXPECT_EQ(textos(w.combo(Combo::Anio)), (QStringList{"2011", "2012"}));
    elige(w.combo(Combo::Anio), "2012");
    // For 2012, these are the months that have deaths (10/03, 11/05, 12/05 and 01/07), each listed
    // once.
    EXPECT_EQ(textos(w.combo(Combo::MesDos)), (QStringList{"03 MARZO", "05 MAYO", "07 JULIO"}));
    elige(w.combo(Combo::MesDos), "07 JULIO");
    elige(w.combo(Combo::Sexo), "TODOS");
    w.chkExtemporaneos->click();

    report::RecordingPresenter porVentana;
    w.cmdGenerarReporte->click();
    // Once the click returns, Stop is disabled again and Generate is enabled.
    EXPECT_FALSE(w.cmdDetener->isEnabled());
    EXPECT_TRUE(w.cmdGenerarReporte->isEnabled());

    Selecciones s;
    s.reporte = "Lista Detallada";
    s.tipoLugar = "Residencia";
    s.entidades = {"36  ESTADOS UNIDOS MEXICANOS"};
    s.sitios = s.derechohabiencias = {"TOTAL"};
    s.sexos = {"1  HOMBRE", "2  MUJER"};
    s.causasVisible = true;
    s.tipoCausa = "CAUSAS";
    s.causas = {"A09X", "J189"};
    s.periodo = Periodo::Meses;
    s.anio = "2012";
    s.mesUno = "03 MARZO";
    s.mesDos = "07 JULIO";
    s.extemporaneos = true;
    report::RecordingPresenter directo;
    CorridaReporte corrida(db_);
    ASSERT_TRUE(corrida.ejecuta(s)) << ui_.lastMessage().toStdString();

    ASSERT_EQ(porVentana.shown.size(), 2);  // one per sex with deaths
    ASSERT_EQ(directo.shown.size(), porVentana.shown.size());
    for (int i = 0; i < directo.shown.size(); ++i) {
        const report::Request &a = porVentana.shown[i].request, &b = directo.shown[i].request;
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.windowTitle, b.windowTitle);
        EXPECT_EQ(a.fileName, b.fileName);
        EXPECT_EQ(a.params, b.params);
        EXPECT_EQ(porVentana.shown[i].document->allText(), directo.shown[i].document->allText());
    }
    // The first preview is the men's. It holds folios 1 (A09X) and 3 (J189); I219 was never moved,
    // so INFARTO is absent.
    EXPECT_EQ(porVentana.shown[0].request.fileName, "Detallada1S");
    EXPECT_TRUE(porVentana.shown[0].document->allText().contains("DIARREA"));
    EXPECT_FALSE(porVentana.shown[0].document->allText().contains("INFARTO"));
}

// As a user would: the window opens on the 20 principal causes over the Mexican
// list; "Reporte" for the whole country previews the ranked groups, 997, 998,
// the remainder and the total; the same with "Lista GBD", then a cause list.
TEST_F(ReportWindow, PrincipalCausesAndListsPreviewFromTheWindow) {
    // Its destructor unregisters the three generators by registering empty ones. This runs at
    // scope exit, even when an ASSERT returns early.
    struct Quita {
        ~Quita() {
            for (const char *k : {"20 Principales Causas de Defunción", "10 Principales Causas de Defunción", "Lista"})
                registraGenerador(k, {});
        }
    } quita;
    registraReportesCausas();
    // Each cause's principal and Mexican-list group becomes the first three characters of its
    // code; for example, A09X becomes A09.
    sql("UPDATE CatCIE10 SET prinmorta = substr(Clave, 1, 3), lm_morta = substr(Clave, 1, 3), lgbd165 = '1', "
        "lOMSBeck = '3'");
    sql("INSERT INTO PRINCAU (principal, descrip) VALUES ('A09', 'DIARREAS'), ('997', 'MAL DEFINIDAS')");
    sql("INSERT INTO GBDMORTA (LLave, lgbd165, ENFERMEDAD, CIE_10, princi) VALUES ('1', '1', 'TODAS GBD', 'A-Z', 'S')");
    sql("INSERT INTO LISTAMX (GRUPO, DESCRIP_GRUPO, CAUSAS) VALUES ('A09', 'DIARREAS', 'A09'), ('B00', 'SIN', 'B00')");
    frmReportes w(db_);
    w.show();
    ASSERT_EQ(w.combo(Combo::Reporte)->currentText(), "20 Principales Causas de Defunción");
    ASSERT_EQ(w.combo(Combo::SubReporte)->currentText(), "Lista Mexicana");
    report::RecordingPresenter shown;
    w.cmdGenerarReporte->click();
    ASSERT_EQ(shown.shown.size(), 1) << ui_.lastMessage().toStdString();
    // The preview is captioned with the report's title, not its identifier.
    EXPECT_EQ(shown.shown[0].request.windowTitle, QString::fromUtf8("20 PRINCIPALES CAUSAS DE DEFUNCIÓN"));
    EXPECT_EQ(shown.shown[0].request.fileName, "20PrinMX");
    QString texto = shown.shown[0].document->allText();
    // The total of 6 counts every fixture death, the 2011 one and the one dated 99/99/9999
    // included. The 998 row shows zeros.
    for (const char *l : {"1 | DIARREAS | A09", "MAL DEFINIDAS | 997", "998 | 0 | 0.00", "Las demás causas",
                          "Total de defunciones: 6"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(l))) << l << "\n" << texto.toStdString();

    elige(w.combo(Combo::SubReporte), "Lista GBD");
    w.cmdGenerarReporte->click();
    ASSERT_EQ(shown.shown.size(), 2) << ui_.lastMessage().toStdString();
    EXPECT_EQ(shown.shown[1].request.fileName, "20PrinGBD");
    // Every cause has lgbd165 = '1', so the single GBD group holds all 6 deaths, or 100.00.
    EXPECT_TRUE(shown.shown[1].document->allText().contains("1 | TODAS GBD | 1 | 6 | 100.00"));

    elige(w.combo(Combo::Reporte), "Lista");
    elige(w.combo(Combo::SubReporte), "Lista Mexicana");
    w.cmdGenerarReporte->click();
    ASSERT_EQ(shown.shown.size(), 3) << ui_.lastMessage().toStdString();
    EXPECT_EQ(shown.shown[2].request.windowTitle, "LISTA");
    EXPECT_EQ(shown.shown[2].request.fileName, "ListaMX");
    texto = shown.shown[2].document->allText();
    // Group A09 counts folios 1 and 4. B00 matches no death and is left out.
    EXPECT_TRUE(texto.contains("A09 | DIARREAS | A09 | 2")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("SIN"));
}

TEST_F(ReportWindow, WidgetsFollowTheKindAndTheNotificationTicks) {
    frmReportes w(db_);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Reportes DUVO");
    EXPECT_EQ(w.combo(Combo::Reporte)->currentText(), "20 Principales Causas de Defunción");
    EXPECT_EQ(w.combo(Combo::Entidad)->currentText(), "36  ESTADOS UNIDOS MEXICANOS");
    EXPECT_FALSE(w.combo(Combo::Municipio)->isEnabled());
    EXPECT_TRUE(w.optPeriodoTodo->isChecked());
    EXPECT_TRUE(w.optGrupos->isChecked());
    EXPECT_TRUE(w.combo(Combo::Anio)->isHidden());
    EXPECT_TRUE(w.frmCausas->isHidden() && w.frmNotificacion->isHidden());

    elige(w.combo(Combo::Reporte), "Maternas");
    EXPECT_TRUE(w.lblSexo->isHidden() && w.combo(Combo::Sexo)->isHidden());
    elige(w.combo(Combo::Reporte), "EDAS");
    EXPECT_TRUE(w.frmEdad->isHidden());
    EXPECT_FALSE(w.lblSexo->isHidden());
    elige(w.combo(Combo::Reporte), "Lista");
    EXPECT_FALSE(w.frmEdad->isHidden());
    EXPECT_TRUE(w.combo(Combo::Grupos)->isEnabled() && w.combo(Combo::Quinquenal)->isEnabled());

    w.optPeriodoDias->click();
    EXPECT_FALSE(w.picFechaInicial->isHidden());
    // The bounds come from the data: the earliest death, 20/04/2011, gives 1 April 2011, and the
    // latest, 01/07/2012, gives 31 July 2012. The 99/99/9999 date is ignored.
    EXPECT_EQ(w.picFechaInicial->date(), QDate(2011, 4, 1));
    EXPECT_EQ(w.picFechaFinal->date(), QDate(2012, 7, 31));
    EXPECT_EQ(w.picFechaInicial->text(), "01/04/2011");
    w.picFechaInicial->setDate(QDate(2012, 1, 15));
    // The final date's minimum follows the initial date, and the presenter's selections pick up
    // the new date as well.
    EXPECT_EQ(w.picFechaFinal->minimumDate(), QDate(2012, 1, 15));
    EXPECT_EQ(w.presentador().selecciones().fechaInicial, QDate(2012, 1, 15));

    elige(w.combo(Combo::Reporte), "Notificaciones");
    ASSERT_EQ(w.lstNotificaciones->count(), 4);
    EXPECT_TRUE(w.chkAllNotificaciones->isChecked());
    // Unticking one item clears the all box without touching the other items, and ticking it again
    // sets the box back.
    w.lstNotificaciones->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w.chkAllNotificaciones->isChecked());
    EXPECT_EQ(w.lstNotificaciones->item(0)->checkState(), Qt::Checked);
    w.lstNotificaciones->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.chkAllNotificaciones->isChecked());
    // Clicking the all box unticks every item. That leaves none chosen, which gives the same
    // message as a run.
    w.chkAllNotificaciones->click();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.lstNotificaciones->item(i)->checkState(), Qt::Unchecked);
    report::RecordingPresenter shown;
    w.cmdGenerarReporte->click();
    EXPECT_EQ(ui_.lastBox()->text, "Debe seleccionar al menos una Notificacion.....");
    EXPECT_TRUE(shown.shown.isEmpty());

    // Esc while the cause frame is shown presses "<<".
    elige(w.combo(Combo::Reporte), "Lista Detallada");
    w.optCapitulo->click();
    w.optCausa->click();
    // All four causes move to the selection list, so Esc below has something to bring back.
    w.cmdMasTodos->click();
    EXPECT_EQ(w.lstOrigen->count(), 0);
    EXPECT_EQ(w.lstSeleccion->count(), 4);
    w.activateWindow();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.lstOrigen->count(), 4);
    EXPECT_EQ(w.lstSeleccion->count(), 0);
}

TEST_F(ReportWindow, SalirKeepsTheChoicesAndTheCloseBoxStartsAgain) {
    // prAbreReportes returns a shown window, and the same instance while it exists.
    frmReportes *w = prAbreReportes(nullptr);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    elige(w->combo(Combo::Reporte), "Maternas");
    elige(w->combo(Combo::Entidad), "15  MEXICO");
    w->cmdSalir->click();
    EXPECT_FALSE(w->isVisible());
    frmReportes *otra = prAbreReportes(nullptr);
    EXPECT_EQ(otra, w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->combo(Combo::Reporte)->currentText(), "Maternas");
    EXPECT_EQ(w->combo(Combo::Entidad)->currentText(), "15  MEXICO");
    QSignalSpy destruida(w, &QObject::destroyed);
    w->close();
    // Sending the posted DeferredDelete events carries out the pending deletion, so the destroyed
    // signal can be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destruida.count(), 1);
    // After the close box, a fresh window starts from the defaults. The test owns it and deletes
    // it.
    frmReportes *nueva = prAbreReportes(nullptr);
    EXPECT_EQ(nueva->combo(Combo::Reporte)->currentText(), "20 Principales Causas de Defunción");
    EXPECT_EQ(nueva->combo(Combo::Entidad)->currentText(), "36  ESTADOS UNIDOS MEXICANOS");
    delete nueva;
}

}  // namespace
