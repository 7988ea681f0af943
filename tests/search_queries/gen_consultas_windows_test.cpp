// The export query window, its result window and the printed list as drawn:
// the column lists and their buttons, Esc, the grid over the chosen columns
// with its caption, and the list handed to the report preview.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "modal_driver.h"
#include "reports_engine/report_service.h"
#include "search_fixture.h"
#include "search_queries/windows/gen_consultas_window.h"

namespace duvo::search::test {
namespace {

class GenConsultasWindows : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        consultaExportada() = ConsultaExportada();
        for (const char *f : {"120000003", "120000001", "120000002"})
            insert({{"DEFFOLIO", f}, {"DEFNOMBRE", QString("N") + f}, {"DEFSEXO", QString(f).endsWith('2') ? "2" : "1"}});
    }
    void TearDown() override { driver.stop(); }
    duvo::test::ModalDriver driver;
};

TEST_F(GenConsultasWindows, ColumnButtonsAndEscWorkOnTheChosenList) {
    frmGenConsultas w(db_);
    w.show();
    ASSERT_GT(w.lstOrigen->count(), 10);
    EXPECT_EQ(w.lstOrigen->currentRow(), 0);
    EXPECT_TRUE(w.optFormato.at(0)->isChecked());
    w.cmdSeleccion.at(0)->click();
    EXPECT_EQ(w.lstOrigen->currentRow(), 1) << "the selection moves to the next column";
    w.cmdSeleccion.at(0)->click();
    EXPECT_EQ(w.lstSeleccion->count(), 2);
    w.cmdSeleccion.at(2)->click();  // nothing selected in the chosen list
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("No ha seleccionado ningún campo"));
    w.cmdSeleccion.at(1)->click();
    EXPECT_EQ(w.lstSeleccion->count(), w.lstOrigen->count());
    EXPECT_EQ(w.lstOrigen->currentRow(), w.lstOrigen->count() - 1);
    QTest::keyClick(w.lstOrigen, Qt::Key_Escape);
    EXPECT_EQ(w.lstSeleccion->count(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(GenConsultasWindows, ARunShowsTheGridInTheChosenColumnOrder) {
    frmGenConsultas w(db_);
    w.show();
    w.lstOrigen->setCurrentItem(w.lstOrigen->findItems("DEFNOMBRE", Qt::MatchExactly).value(0));
    w.cmdSeleccion.at(0)->click();
    w.lstOrigen->setCurrentRow(1);  // DEFFOLIO
    w.cmdSeleccion.at(0)->click();
    w.criterio->cboField->setCurrentText("DEFSEXO");
    w.criterio->cboValue->setCurrentText("1");
    w.cboOrderByField->setCurrentText("DEFFOLIO");
    w.optFormato.at(1)->setChecked(true);
    QStringList headers, first;
    bool workTableWhileOpen = false, stillOpen = false;
    QString caption, formato;
    driver.next<frmMuestraGenCons>([&](frmMuestraGenCons &r) {
        caption = r.windowTitle();
        formato = r.lblDatos.at(0)->text();
        QAbstractItemModel *m = r.dbgSeleccion->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            headers << m->headerData(c, Qt::Horizontal).toString();
            first << m->index(0, c).data().toString();
        }
        r.tbrDatos_ButtonClick(4);
        caption += " / " + r.windowTitle();
        workTableWhileOpen = db::tempTableExists(db_, "GenConsul");
        // A refused target keeps the window open; the next export still works.
        ui_.files.enqueue(db_.databaseName());
        r.tbrDatos_ButtonClick(6);
        stillOpen = r.isVisible();
        ui_.files.enqueue(home_.file("mujeres.xlsx"));
        r.tbrDatos_ButtonClick(6);
    });
    w.cmdRunQuery->click();
    EXPECT_TRUE(workTableWhileOpen);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(QFile::exists(home_.file("mujeres.xlsx")));
    EXPECT_FALSE(db::tempTableExists(db_, "GenConsul")) << "dropped when the result window closes";
    EXPECT_EQ(headers, (QStringList{"DEFNOMBRE", "DEFFOLIO"}));
    EXPECT_EQ(first, (QStringList{"N120000001", "120000001"}));
    EXPECT_EQ(formato, "E x c e l");
    EXPECT_EQ(caption, "Muestra Consulta. Registro: 1 de 2 / Muestra Consulta. Registro: 2 de 2");
}

TEST_F(GenConsultasWindows, ThePrintedListGoesToThePreviewTitledAndTheWorkTableGoes) {
    GeneradorConsultas g(db_);
    g.agrega("DEFFOLIO");
    g.agrega("DEFNOMBRE");
    ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "1", {}, "DEFFOLIO", false, FormatoSalida::Imprimir),
              GeneradorConsultas::Resultado::Imprimir);
    report::RecordingPresenter rec;
    ui_.inputs.enqueue(QStringLiteral("Hombres del año"));
    ASSERT_TRUE(ImprimeReporte(db_));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].request.windowTitle, QStringLiteral("Reporte de Selección - DUVO"));
    const QString text = rec.last()->allText();
    EXPECT_TRUE(text.contains("Hombres del año"));
    EXPECT_LT(text.indexOf("120000001"), text.indexOf("120000003"));
    EXPECT_TRUE(text.contains("DEFNOMBRE"));
    EXPECT_TRUE(text.contains("Total de Registros = 2")) << text.toStdString();
    EXPECT_TRUE(rec.shown[0].request.definition->landscape);
    EXPECT_FALSE(db::tempTableExists(db_, "GenConsul"));
}

// Each column of the printed list is at least as wide as the first row's value
// it was sized from, measured in the list's font: among thirty columns, a name
// with accents prints whole.
TEST_F(GenConsultasWindows, ThePrintedListShowsTheValuesItsColumnsWereSizedFrom) {
    ASSERT_TRUE(db::exec(db_, "DELETE FROM DEFUNCIONES"));
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "NÚÑEZ"}, {"DEFAPEPATER", "GÜEMES"}, {"DEFSEXO", "1"}});
    GeneradorConsultas g(db_);
    ASSERT_TRUE(g.agrega("DEFNOMBRE"));
    ASSERT_TRUE(g.agrega("DEFAPEPATER"));
    for (const QString &c : g.columnas().nombres())
        if (g.seleccion().size() < 30 && c != "DEFNOMBRE" && c != "DEFAPEPATER") g.agrega(c);
    ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "1", {}, {}, false, FormatoSalida::Imprimir),
              GeneradorConsultas::Resultado::Imprimir);
    report::RecordingPresenter rec;
    ui_.inputs.enqueue(QStringLiteral("Lista"));
    ASSERT_TRUE(ImprimeReporte(db_));
    ASSERT_EQ(rec.shown.size(), 1);
    const QString text = rec.last()->allText();
    EXPECT_TRUE(text.contains("NÚÑEZ | GÜEMES")) << text.toStdString();
}

}  // namespace
}  // namespace duvo::search::test
