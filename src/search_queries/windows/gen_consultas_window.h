#pragma once
// The export query window frmGenConsultas, its result window
// frmMuestraGenCons and the printed list. They draw and forward; the columns,
// statements, work table and exports are in the core (gen_consultas.h,
// query_export.h).

#include <QDialog>

#include <memory>

#include "search_queries/gen_consultas.h"
#include "search_queries/query_export.h"
#include "search_queries/windows/cert_search_windows.h"

class QButtonGroup;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace duvo::search {

class ModeloGenConsul;

class frmGenConsultas : public QDialog {
    Q_OBJECT
public:
    frmGenConsultas(QSqlDatabase db, QWidget *parent = nullptr);
    GeneradorConsultas &generador() { return gen_; }

    QListWidget *lstOrigen = nullptr;
    QListWidget *lstSeleccion = nullptr;
    QList<QPushButton *> cmdSeleccion;  // 0 ">", 1 ">>", 2 "<", 3 "<<"
    CriteriaControls *criterio = nullptr;
    CajaCriterio *caja = nullptr;
    QPushButton *cmdAnd = nullptr;
    QPushButton *cmdOr = nullptr;
    QPlainTextEdit *txtCriteria = nullptr;
    QPushButton *cmdClear = nullptr;
    QComboBox *cboOrderByField = nullptr;
    QList<QRadioButton *> optOrder;    // 0 Asc, 1 Desc
    QList<QRadioButton *> optFormato;  // 0 Access, 1 Excel, 2 Dbase, 3 Imprimir
    QList<QLabel *> lblVariable;       // 4..7 the values of the description panel
    QPushButton *cmdRunQuery = nullptr;
    QPushButton *cmdClose = nullptr;

    void cmdSeleccion_Click(int index);
    void cboField_Click();
    void agrega(Union u);
    void cmdRunQuery_Click();
    FormatoSalida formato() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void refrescaSeleccion();
    QSqlDatabase db_;
    GeneradorConsultas gen_;
};

class frmMuestraGenCons : public QDialog {
    Q_OBJECT
public:
    frmMuestraGenCons(QSqlDatabase db, QWidget *parent = nullptr);
    ~frmMuestraGenCons() override;
    QToolBar *tbrDatos = nullptr;
    QList<QAction *> botones;  // buttons 1..7 at 0..6
    QTabWidget *SSTab1 = nullptr;
    QTableView *dbgSeleccion = nullptr;
    QList<QLabel *> lblDatos;  // 0 the output, 1 "Formato:"
    const NavegacionResultado &navegacion() const { return nav_; }
    void tbrDatos_ButtonClick(int boton);
    void AsignaDatos();

private:
    void muestraPosicion();
    QSqlDatabase db_;
    std::unique_ptr<FilasGenConsul> filas_;
    ModeloGenConsul *modelo_ = nullptr;
    NavegacionResultado nav_;
};

// The printed list of the last run in the report preview (modal).
bool ImprimeReporte(QSqlDatabase db);

}  // namespace duvo::search
