#pragma once
// The search window frmBuscarDefFetal: a column (cboField), an operator
// (cboOperator) and a value (cboValue, typed or chosen from the values the
// column holds), the button that runs the condition and the grid of the
// certificates found. A double click on a row with a folio chooses that
// certificate and closes the window; Cerrar or Esc close it choosing nothing.
//
// The window draws and forwards; the statements and the run are BusquedaFetal's
// (fetal_search.h).

#include <QDialog>

#include "fetal_capture/fetal_search.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace duvo::fetal_capture {

class frmBuscarDefFetal : public QDialog {
    Q_OBJECT
public:
    explicit frmBuscarDefFetal(QSqlDatabase db, QWidget *parent = nullptr);
    ~frmBuscarDefFetal() override;

    BusquedaFetal &busqueda() { return busqueda_; }

    QComboBox *cboField = nullptr;
    QComboBox *cboOperator = nullptr;
    QComboBox *cboValue = nullptr;
    QPushButton *cmdGetValues = nullptr;
    QPushButton *cmdRunQuery = nullptr;
    QPushButton *cmdClose = nullptr;
    QTableView *dbgDatos = nullptr;

    void cmdGetValues_Click();
    void cmdRunQuery_Click();
    void dbgDatos_DblClick(int fila);

private:
    BusquedaFetal busqueda_;
};

// Registers the modal window as the search of the fetal capture window and
// enables its Buscar. Called again it does nothing more.
void installBuscaFetalWindow();

}  // namespace duvo::fetal_capture
