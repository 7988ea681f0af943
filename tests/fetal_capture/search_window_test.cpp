// The search window frmBuscarDefFetal offscreen, alone and opened by the
// capture window's Buscar.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "controller_fixture.h"
#include "fetal_capture/windows/busca_fetal_window.h"
#include "fetal_capture/windows/fetal_opener.h"
#include "fetal_capture/windows/fetal_window.h"
#include "modal_driver.h"

namespace duvo::fetal_capture::test {
namespace {

// Fixture over ControladorFetal whose SetUp leaves two saved certificates with different mother's
// paternal surnames, which the window tests below search, list and pick from.
class VentanaBusqueda : public ControladorFetal {
public:
    // The first certificate comes from grabaNueva() with no folio; the second is saved under
    // 250000124, and its MADAPEPATER is then set to PAZ directly in the table. The log of scripted
    // messages is cleared last, so each test sees only its own boxes.
    void SetUp() override {
        ControladorFetal::SetUp();
        grabaNueva();
        forma.pon(formaCompleta(QStringLiteral("250000124")));
        grabaNueva(QStringLiteral("250000124"));
        ASSERT_TRUE(db::exec(db, QStringLiteral("UPDATE DEFFETAL SET MADAPEPATER = 'PAZ' "
                                                "WHERE FETFOLIO = '250000124'")));
        scripted.clear();
    }
    // The modal driver is stopped before the capture window is deleted. eligeFolio() is set back
    // to null, so a later test cannot reach a chooser hooked up here.
    void TearDown() override {
        modal.stop();
        delete capturaFetal();
        FetalController::eligeFolio() = nullptr;
        ControladorFetal::TearDown();
    }
    duvo::test::ModalDriver modal;

    // Fills the field, operator and value boxes of one search condition by their visible text;
    // field and operator come in as Latin-1.
    static void condicion(frmBuscarDefFetal &w, const char *campo, const char *op,
                          const QString &valor) {
        w.cboField->setCurrentText(QString::fromLatin1(campo));
        w.cboOperator->setCurrentText(QString::fromLatin1(op));
        w.cboValue->setCurrentText(valor);
    }
};

// A new window has no field chosen (index -1), seven operators with "=" shown, and an empty,
// editable value box. Running the query without a field only shows textoSinCampo() and leaves the
// grid empty.
TEST_F(VentanaBusqueda, OpensWithTheColumnsTheOperatorsAndNoChoice) {
    frmBuscarDefFetal w(db);
    EXPECT_EQ(w.windowTitle(), "Búsqueda de Registros de Certificados de Muerte Fetal");
    ASSERT_EQ(w.cboField->count(), camposBusquedaFetal().size());
    EXPECT_EQ(w.cboField->itemText(0), "FETFOLIO");
    EXPECT_EQ(w.cboField->currentIndex(), -1);
    EXPECT_FALSE(w.cboField->isEditable());
    EXPECT_EQ(w.cboOperator->count(), 7);
    EXPECT_EQ(w.cboOperator->currentText(), "=");
    EXPECT_TRUE(w.cboValue->isEditable());
    EXPECT_EQ(w.cboValue->currentText(), "");
    EXPECT_EQ(w.cmdGetValues->text(), "Lista de &Posibles Valores");
    EXPECT_EQ(w.dbgDatos->editTriggers(), QAbstractItemView::NoEditTriggers);

    QTest::mouseClick(w.cmdRunQuery, Qt::LeftButton);
    EXPECT_EQ(scripted.lastMessage(), textoSinCampo());
    EXPECT_EQ(w.dbgDatos->model()->rowCount(), 0);
}

// Listing the values of MADAPEPATER fills the value box with the two saved surnames and proposes
// the first one. A Like on 'b finds only the O'BRIEN row. The next query's rows replace the
// earlier ones in the grid.
TEST_F(VentanaBusqueda, ValuesConditionGridAndADoubleClickThatChooses) {
    frmBuscarDefFetal w(db);
    w.show();
    w.cboField->setCurrentText(QStringLiteral("MADAPEPATER"));
    QTest::mouseClick(w.cmdGetValues, Qt::LeftButton);
    ASSERT_EQ(w.cboValue->count(), 2);
    EXPECT_EQ(w.cboValue->itemText(0), "O'BRIEN");
    EXPECT_EQ(w.cboValue->currentText(), "O'BRIEN");  // the first value is proposed

    // A double click on an empty grid does nothing.
    emit w.dbgDatos->doubleClicked(QModelIndex());
    EXPECT_TRUE(w.isVisible());

    condicion(w, "MADAPEPATER", "Like", QStringLiteral("'b"));
    QTest::mouseClick(w.cmdRunQuery, Qt::LeftButton);
    ASSERT_EQ(w.dbgDatos->model()->rowCount(), 1);
    condicion(w, "FETFOLIO", ">=", QStringLiteral("250000123"));
    QTest::mouseClick(w.cmdRunQuery, Qt::LeftButton);
    ASSERT_EQ(w.dbgDatos->model()->rowCount(), 2);  // the second run's rows only
    EXPECT_EQ(w.dbgDatos->model()->headerData(0, Qt::Horizontal).toString(), "FETFOLIO");
    // The click is on column 5 of row 1, yet the chosen folio is that row's 250000124, so any cell
    // of a row picks the row.
    emit w.dbgDatos->doubleClicked(w.dbgDatos->model()->index(1, 5));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.busqueda().sFolioSeleccionado, "250000124");
}

// Escape rejects the dialog and leaves no folio chosen, even though the grid already holds a
// matching row.
TEST_F(VentanaBusqueda, EscClosesChoosingNothing) {
    frmBuscarDefFetal w(db);
    w.show();
    condicion(w, "FETFOLIO", "=", QStringLiteral("250000123"));
    QTest::mouseClick(w.cmdRunQuery, Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(w.busqueda().sFolioSeleccionado, "");
}

// Clicking Buscar on the capture window opens the search window as a modal dialog. Picking a row
// loads that certificate: its folio and its PAZ surname appear, the state is Guardar, Modificación
// is enabled and frame 1 is disabled.
TEST_F(VentanaBusqueda, BuscarOnTheCaptureWindowLoadsTheCertificateDoubleClicked) {
    // The program's search window, registered as the program does: an earlier
    // test may have left the window registered but Buscar unlinked.
    installBuscaFetalWindow();
    prAbreCapturaFetal(nullptr);
    frmCapCerDefFetal *cap = capturaFetal();
    ASSERT_TRUE(cap);
    QPushButton *buscar = cap->boton(Boton::btnBuscar);
    ASSERT_TRUE(buscar->isEnabled());
    bool vista = false;
    // The handler for the next frmBuscarDefFetal is set before the click, because the dialog is
    // driven while that click is still running.
    modal.next<frmBuscarDefFetal>([&](frmBuscarDefFetal &w) {
        vista = true;
        condicion(w, "MADAPEPATER", "=", QStringLiteral("PAZ"));
        QTest::mouseClick(w.cmdRunQuery, Qt::LeftButton);
        emit w.dbgDatos->doubleClicked(w.dbgDatos->model()->index(0, 0));
    });
    QTest::mouseClick(buscar, Qt::LeftButton);
    // Fails if the handler never ran, for example when Buscar opened no search window.
    ASSERT_TRUE(vista);
    EXPECT_EQ(cap->txtFolio->text(), "250000124");
    EXPECT_EQ(cap->texto(QStringLiteral("txt_17p")), "PAZ");
    EXPECT_EQ(cap->controller().estado(), EstadoFetal::Guardar);
    EXPECT_TRUE(cap->boton(Boton::btnModificacion)->isEnabled());
    EXPECT_FALSE(cap->marcoHabilitado(1));
}

}  // namespace
}  // namespace duvo::fetal_capture::test
