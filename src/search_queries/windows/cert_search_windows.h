#pragma once
// The windows of the certificate search: the search menu frmSelBuscar, the
// record search frmBuscar, the filter frmQuery and the certificate table
// frmTablaCertDef. Each draws and forwards; what they do is in the core
// (cert_search.h, criteria.h, cert_table.h).

#include <QDialog>

#include "search_queries/cert_search.h"
#include "search_queries/cert_table.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolBar;
class QAction;

namespace duvo::search {

// ---- frmSelBuscar ----
class frmSelBuscar : public QDialog {
    Q_OBJECT
public:
    explicit frmSelBuscar(BrowseTarget &target, QWidget *parent = nullptr);
    QGroupBox *Frame1 = nullptr;
    QList<QPushButton *> cmdSeleccion;  // by index 0..8
    // A button's action, then the menu closes.
    void cmdSeleccion_Click(int index);

private:
    BrowseTarget &target_;
};

// ---- the criteria controls shared by frmBuscar and frmQuery ----
class CriteriaControls : public QObject {
    Q_OBJECT
public:
    CriteriaControls(const ColumnasConsulta &cols, QWidget *owner);
    QComboBox *cboField = nullptr;
    QComboBox *cboOperator = nullptr;
    QComboBox *cboValue = nullptr;
    QPushButton *cmdGetValues = nullptr;
    QList<QLabel *> lblLabels;  // 0 column, 1 operator, 2 value
    void cmdGetValues_Click();
    // A column chosen: the value list emptied and the column's description
    // (CATVARIABLES) written into the four labels.
    void muestraVariable(QSqlDatabase db, const QList<QLabel *> &etiquetas);
    // And or Or: the chosen comparison joined to the criteria box's text; the
    // focus back to the column list. Nothing without a column chosen.
    void agregaA(QPlainTextEdit *criterios, Union u);

private:
    const ColumnasConsulta &cols_;
};

// The comparison controls laid out: the three captions over the column,
// operator and value boxes, "Lista Posibles Valores" under the value.
QGridLayout *rejillaCriterio(CriteriaControls *c);

// ---- the criteria box shared by frmQuery and frmGenConsultas ----
// "&And dentro del criterio", "&Or dentro del criterio", the criteria box with
// its caption, "Limpiar" and the " Descripción de Variable " panel, wired to
// the comparison controls: a column chosen fills the panel, And and Or join the
// comparison to the box, Limpiar empties it. The widgets are made without a
// parent, so each window's layout decides their place and the order of Tab.
struct TextosCriterio {
    QString etiqueta;  // the box's caption: "Criterio:", "Criteria:"
    QString catalogo;  // the panel's last line: "CATALOGO  :", "CATÁLOGO  :"
};
class CajaCriterio : public QObject {
    Q_OBJECT
public:
    CajaCriterio(CriteriaControls *controles, QSqlDatabase db, const TextosCriterio &textos,
                 QWidget *owner);
    QPushButton *cmdAnd = nullptr;
    QPushButton *cmdOr = nullptr;
    QPlainTextEdit *txtCriteria = nullptr;
    QLabel *lblCriterio = nullptr;
    QPushButton *cmdClear = nullptr;
    QGroupBox *fraVariables = nullptr;
    QList<QLabel *> lblVariable;  // 4..7 the values of the description panel
    // The chosen column's description into the panel.
    void cboField_Click();
    void agrega(Union u);
    // The box's text as the run takes it: its lines joined with CR LF.
    QString texto() const;

private:
    CriteriaControls *controles_;
    QSqlDatabase db_;
};

// ---- frmBuscar ----
class frmBuscar : public QDialog {
    Q_OBJECT
public:
    frmBuscar(BrowseTarget &target, QSqlDatabase db, QWidget *parent = nullptr);
    BuscaRegistro &busqueda() { return busca_; }
    CriteriaControls *criterio = nullptr;
    QPushButton *cmdRunQuery = nullptr;
    QPushButton *cmdClose = nullptr;
    void cmdRunQuery_Click();

private:
    BrowseTarget &target_;
    BuscaRegistro busca_;
};

// ---- frmQuery ----
class frmQuery : public QDialog {
    Q_OBJECT
public:
    frmQuery(BrowseTarget &target, QSqlDatabase db, QWidget *parent = nullptr);
    FiltroConsulta &filtro() { return filtro_; }
    CriteriaControls *criterio = nullptr;
    CajaCriterio *caja = nullptr;
    QPushButton *cmdAnd = nullptr;
    QPushButton *cmdOr = nullptr;
    QPlainTextEdit *txtCriteria = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdRunQuery = nullptr;
    QPushButton *cmdClose = nullptr;
    QList<QLabel *> lblVariable;  // 4..7 the values of the description panel
    void agrega(Union u);
    void cboField_Click();
    void cmdRunQuery_Click();

private:
    BrowseTarget &target_;
    FiltroConsulta filtro_;
};

// ---- frmTablaCertDef ----
class frmTablaCertDef : public QDialog {
    Q_OBJECT
public:
    frmTablaCertDef(BrowseTarget &target, QSqlDatabase db, QWidget *parent = nullptr);
    ~frmTablaCertDef() override;
    CertTableModel &modelo() { return modelo_; }
    QToolBar *tbrDatos = nullptr;
    QList<QAction *> botones;  // toolbar buttons 1..7 at 0..6
    QTableView *dbgSeleccion = nullptr;
    QLabel *lblDescripcion = nullptr;  // lblDatos(0)
    void tbrDatos_ButtonClick(int boton);
    void AsignaDatos();
    void BuscaDescripcion(int columna);
    int filaActual() const;

private:
    BrowseTarget &target_;
    CertTableModel modelo_;
};

// The toolbar images of the main window (set by the program; unset gives none).
std::function<void(QWidget *, int)> &iconosBarra();

// Registers the windows as the search tools' default.
void installCertSearchWindows();

}  // namespace duvo::search
