// The programme window: its six programmes, the cause grid following the
// choice (a programme without causes keeps the rows shown), and Pre&liminar
// handing the chosen programme to the engine.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>

#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/windows/report_dialog.h"
#include "concentrated_reports/windows/rates_controls.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

using ConcTasasWindow = prueba::ConcDb;

TEST_F(ConcTasasWindow, ProgrammeGridFollowsTheChoiceAndPreliminarCountsIt) {
    sql("INSERT INTO LISTADET (CAUSA, DESCRIP) VALUES ('C530', 'CUELLO DEL UTERO'), ('C539', "
        "'CUELLO SIN ESPECIFICAR'), ('E119', 'DIABETES')");
    cert("000000001", {{"DEFENT_DEF", "09"}, {"DEFCAUSABAS", "E119"}, {"DEFSEXO", "1"}});
    installGeneradoresConcentrados();
    installVentanasTasas();
    frmRepConcentrado w(Ventana::PorProg);
    w.ponDefaults();
    ASSERT_NE(w.cmbReporte, nullptr);
    EXPECT_EQ(w.cmbReporte->objectName(), "cmbPrograma");
    ASSERT_EQ(w.cmbReporte->count(), 6);
    EXPECT_EQ(w.cmbReporte->itemText(0), "Cáncer cervico uterino");
    auto *grid = w.findChild<QTableWidget *>("dbgDatos");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 0)->text(), "C539");
    w.cmbReporte->setCurrentIndex(3);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), "DIABETES");
    w.cmbReporte->setCurrentIndex(4);  // no causes in the list: the rows stay
    EXPECT_EQ(grid->rowCount(), 1);
    w.cmbReporte->setCurrentIndex(3);
    report::RecordingPresenter rec;
    w.cmdImprimir_Click();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].request.params.value("DescPrograma"), "Diabetes mellitus");
}

}  // namespace
