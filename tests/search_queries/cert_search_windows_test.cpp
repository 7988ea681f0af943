// The search menu, the filter window and the table window as drawn: their
// controls, and what clicking them does to a browse set.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <QListWidget>
#include <QSqlRecord>

#include "search_fixture.h"
#include "search_queries/windows/cert_search_windows.h"
#include "search_queries/windows/gen_consultas_window.h"

namespace duvo::search::test {
namespace {

// Fixture that registers the search windows and seeds three certificates, inserted out of folio
// order; folio 120000002 gets DEFSEXO 2 and the other two get 1.
class CertSearchWindowsTest : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        installCertSearchWindows();
        for (const char *f : {"120000003", "120000001", "120000002"})
            insert({{"DEFFOLIO", f}, {"DEFSEXO", QString(f).endsWith('2') ? "2" : "1"}});
        // Opens the browse set on every row before any window exists, so `target.reopens` is
        // already 1 when each test starts.
        ASSERT_TRUE(target.reopen("SELECT * FROM DEFUNCIONES", {}, nullptr));
    }
    FakeTarget target;
};

TEST_F(CertSearchWindowsTest, TheMenuShowsItsNineButtonsInOrderAndClosesAfterOne) {
    frmSelBuscar w(target);
    EXPECT_EQ(w.Frame1->title(), " Selección ");
    QStringList shown;
    // Reads the button captions in the order the frame holds them, so the check below pins the
    // order they are laid out in.
    for (QPushButton *b : w.Frame1->findChildren<QPushButton *>()) shown << b->text();
    EXPECT_EQ(shown, QStringList({"&Buscar", "&Filtrar", "&Registros sin codificar",
                                  "&Registros sin codificar SIN causas externas",
                                  "&Registros sin codificar CON causas externas", "&Exportar",
                                  "&Tabla", "&Quitar Filtro", "&Cancelar"}));
    w.show();
    // Index 4 of `cmdSeleccion` is "Quitar Filtro", though it is the eighth caption shown, so the
    // array's order is not the on-screen order.
    w.cmdSeleccion.at(4)->click();  // Quitar Filtro
    EXPECT_FALSE(w.isVisible());
    // Expects 2: the reopen from SetUp plus the one this button makes on the full table.
    EXPECT_EQ(target.reopens, 2);
    EXPECT_EQ(session().sSQLCertDef, "Select * From DEFUNCIONES");

    frmSelBuscar esc(target);
    esc.show();
    // Escape closes the menu with no reopen, so the count stays at 2.
    QTest::keyClick(esc.cmdSeleccion.at(0), Qt::Key_Escape);
    EXPECT_FALSE(esc.isVisible());
    EXPECT_EQ(target.reopens, 2);
}

// The record search, the filter and the export window list every column a
// SELECT * of the certificates shows, in its order: the generated ones (the
// cause's category, the parts of the dates) too, and a search finds by them.
TEST_F(CertSearchWindowsTest, ColumnListsHoldEveryColumnOfTheTableGeneratedOnesIncluded) {
    QSqlQuery q(db_);
    // LIMIT 0 gives the column names, generated columns included, without reading any rows.
    ASSERT_TRUE(q.exec("SELECT * FROM DEFUNCIONES LIMIT 0"));
    QStringList todas;
    for (int i = 0; i < q.record().count(); ++i) todas << q.record().fieldName(i);
    for (const char *generada : {"DEFCAUSA", "DEFDESDO", "DEFDIA_NAC", "DEFANO_DEF"})
        ASSERT_TRUE(todas.contains(generada)) << generada;
    // `desde` skips leading entries; the order-by combo below is read from 1, so its first entry
    // is not a column.
    const auto entradas = [](QComboBox *c, int desde = 0) {
        QStringList l;
        for (int i = desde; i < c->count(); ++i) l << c->itemText(i);
        return l;
    };
    frmBuscar buscar(target, db_);
    EXPECT_EQ(entradas(buscar.criterio->cboField), todas);
    frmQuery filtro(target, db_);
    EXPECT_EQ(entradas(filtro.criterio->cboField), todas);
    frmGenConsultas exporta(db_);
    EXPECT_EQ(entradas(exporta.criterio->cboField), todas);
    EXPECT_EQ(entradas(exporta.cboOrderByField, 1), todas);
    QStringList origen;
    for (int i = 0; i < exporta.lstOrigen->count(); ++i) origen << exporta.lstOrigen->item(i)->text();
    EXPECT_EQ(origen, todas);

    // Only folio 120000002 gets a basic cause, so a search on the generated DEFCAUSA column for
    // "J18" can only land on it.
    ASSERT_TRUE(db::exec(db_, "UPDATE DEFUNCIONES SET DEFCAUSABAS = 'J189' WHERE DEFFOLIO = '120000002'"));
    buscar.criterio->cboField->setCurrentText("DEFCAUSA");
    buscar.criterio->cboValue->setCurrentText("J18");
    buscar.cmdRunQuery->click();
    EXPECT_EQ(target.folio(), "120000002");
}

TEST_F(CertSearchWindowsTest, TheFilterWindowBuildsItsCriteriaAndNarrowsTheSet) {
    QSqlError e;
    // This catalogue row supplies the description label shown once DEFSEXO is chosen.
    ASSERT_TRUE(db::exec(db_,
                         "INSERT INTO CATVARIABLES (VARIABLE, Tipo, LONGITUD, Descrip, CATALOGO) "
                         "VALUES ('DEFSEXO', 'Texto', 1, 'Sexo del fallecido', NULL)",
                         {}, &e));
    frmQuery w(target, db_);
    EXPECT_EQ(w.windowTitle(), "Generador de Consultas");
    EXPECT_EQ(w.criterio->cboField->currentIndex(), -1);
    EXPECT_EQ(w.criterio->cboOperator->currentText(), "=");

    // With no column chosen, And adds nothing to the criteria box.
    w.cmdAnd->click();  // no column: nothing
    EXPECT_EQ(w.txtCriteria->toPlainText(), "");
    w.criterio->cboField->setCurrentText("DEFSEXO");
    w.cboField_Click();
    EXPECT_EQ(w.lblVariable.at(2)->text(), "Sexo del fallecido");
    EXPECT_EQ(w.lblVariable.at(3)->text(), "");
    w.criterio->cmdGetValues->click();
    // The three seeded rows hold only the values 1 and 2, so the value list has two entries.
    EXPECT_EQ(w.criterio->cboValue->count(), 2);
    EXPECT_EQ(w.criterio->cboValue->currentText(), "1");
    // The first criterion is written with no connective; the Or one goes on a new line as " Or ",
    // as the expected text shows.
    w.cmdAnd->click();
    w.criterio->cboValue->setCurrentText("2");
    w.cmdOr->click();
    EXPECT_EQ(w.txtCriteria->toPlainText(), "DEFSEXO = '1'\n Or DEFSEXO = '2'");

    w.cmdClear->click();
    EXPECT_EQ(w.txtCriteria->toPlainText(), "");
    // Hand-typed criteria run as they are; only folio 120000002 has sex 2.
    w.txtCriteria->setPlainText("DEFSEXO = 2");
    w.show();
    w.cmdRunQuery->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(target.recordCount(), 1);
    EXPECT_EQ(target.folio(), "120000002");
}

TEST_F(CertSearchWindowsTest, TheTableWindowMovesDescribesAndHandsOverTheChosenRow) {
    frmTablaCertDef w(target, db_);
    EXPECT_EQ(w.windowTitle(), "Tabla de Certificado de Defunción");
    // The grid holds the three seeded rows, and the current row starts at 0.
    ASSERT_EQ(w.dbgSeleccion->model()->rowCount(), 3);
    EXPECT_EQ(w.filaActual(), 0);
    // Moving back from the first row beeps and leaves the row where it was.
    w.botones.at(1)->trigger();  // previous on the first row
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(w.filaActual(), 0);
    w.botones.at(3)->trigger();  // last
    EXPECT_EQ(w.filaActual(), 2);
    // Row 1 is folio 120000002, and column 6 holds its sex code; with CatSexo empty, the code has
    // no description.
    w.dbgSeleccion->setCurrentIndex(w.modelo().index(1, 6));
    EXPECT_EQ(w.lblDescripcion->text(), "CLAVE INEXISTENTE");  // no CatSexo rows here
    w.show();
    // Aceptar hands the current row's folio to the browse set and closes the window.
    w.botones.at(5)->trigger();  // Aceptar
    EXPECT_EQ(target.shown, "120000002");
    EXPECT_FALSE(w.isVisible());

    frmTablaCertDef esc(target, db_);
    esc.show();
    QTest::keyClick(esc.dbgSeleccion, Qt::Key_Escape);
    EXPECT_FALSE(esc.isVisible());
}

}  // namespace
}  // namespace duvo::search::test
