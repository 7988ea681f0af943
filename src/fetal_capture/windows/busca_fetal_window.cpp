/*
 * The search dialog's construction, its three handlers and the opener that runs it for the capture
 * window. The constructor lays out the condition row, the buttons and a read-only grid on
 * BusquedaFetal's model, calls Carga, then fills the operator and column lists. A click on the
 * values button fills cboValue from the chosen column, Ejecutar runs the three texts as one
 * condition, and a double click hands the row to Elige. The opener runs the dialog modally on the
 * shared connection and returns the search's sFolioSeleccionado once it closes.
 */
#include "fetal_capture/windows/busca_fetal_window.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/db/database.h"

namespace duvo::fetal_capture {

frmBuscarDefFetal::frmBuscarDefFetal(QSqlDatabase db, QWidget *parent)
    : QDialog(parent), busqueda_(std::move(db)) {
    setObjectName(QStringLiteral("frmBuscarDefFetal"));
    setWindowTitle(tituloBusquedaFetal());
    setModal(true);

    auto *lbl0 = new QLabel(QStringLiteral("Nombre de variables:"));
    auto *lbl1 = new QLabel(QStringLiteral("Operador:"));
    auto *lbl2 = new QLabel(QStringLiteral("Valores:"));
    auto *lbl3 = new QLabel(QStringLiteral("Listado de la búsqueda de registros:"));
    QFont negrita = lbl3->font();
    negrita.setBold(true);
    lbl3->setFont(negrita);

    cboField = new QComboBox;
    cboField->setObjectName(QStringLiteral("cboField"));
    cboField->setEditable(false);
    cboField->setMinimumContentsLength(20);
    cboOperator = new QComboBox;
    cboOperator->setObjectName(QStringLiteral("cboOperator"));
    cboValue = new QComboBox;
    cboValue->setObjectName(QStringLiteral("cboValue"));
    cboValue->setEditable(true);
    cboValue->setInsertPolicy(QComboBox::NoInsert);
    cboValue->setMinimumContentsLength(24);
    cmdGetValues = new QPushButton(QStringLiteral("Lista de &Posibles Valores"));
    cmdGetValues->setObjectName(QStringLiteral("cmdGetValues"));
    cmdRunQuery = new QPushButton(QStringLiteral("&Ejecutar"));
    cmdRunQuery->setObjectName(QStringLiteral("cmdRunQuery"));
    cmdClose = new QPushButton(QStringLiteral("&Cerrar"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Without auto-default, Enter in a box does not press whichever of these buttons last had the
    // focus.
    for (QPushButton *b : {cmdGetValues, cmdRunQuery, cmdClose}) b->setAutoDefault(false);

    dbgDatos = new QTableView;
    dbgDatos->setObjectName(QStringLiteral("dbgDatos"));
    dbgDatos->setModel(&busqueda_.modelo());
    // The window never changes a certificate: the grid only shows and chooses.
    dbgDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDatos->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are the font's height plus 6 pixels.
    dbgDatos->verticalHeader()->setDefaultSectionSize(dbgDatos->fontMetrics().height() + 6);

    auto *condicion = new QGridLayout;
    condicion->addWidget(lbl0, 0, 0);
    condicion->addWidget(lbl1, 0, 1);
    condicion->addWidget(lbl2, 0, 2);
    condicion->addWidget(cboField, 1, 0);
    condicion->addWidget(cboOperator, 1, 1);
    condicion->addWidget(cboValue, 1, 2);
    condicion->addWidget(cmdGetValues, 1, 3);
    condicion->setColumnStretch(2, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdRunQuery);
    botones->addWidget(cmdClose);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(condicion);
    todo->addLayout(botones);
    todo->addWidget(lbl3);
    todo->addWidget(dbgDatos, 1);
    resize(820, 480);

    // Load.
    busqueda_.Carga();
    cboOperator->addItems(operadoresBusquedaFetal());
    cboOperator->setCurrentIndex(0);  // "="
    // The value list and its text start empty, so a run before any list is fetched uses an empty
    // value.
    cboValue->clear();
    cboValue->setCurrentText(QString());
    cboField->addItems(camposBusquedaFetal());
    // With index -1 the column's currentText is empty until the operator picks one, and that empty
    // text is what both buttons pass on.
    cboField->setCurrentIndex(-1);  // no column chosen

    connect(cmdGetValues, &QPushButton::clicked, this, [this] { cmdGetValues_Click(); });
    connect(cmdRunQuery, &QPushButton::clicked, this, [this] { cmdRunQuery_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // An invalid index is passed on as row -1.
    connect(dbgDatos, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { dbgDatos_DblClick(i.isValid() ? i.row() : -1); });
}

frmBuscarDefFetal::~frmBuscarDefFetal() {
    // The grid goes before the rows it shows.
    delete dbgDatos;
}

void frmBuscarDefFetal::cmdGetValues_Click() {
    cboValue->clear();
    const QStringList valores = busqueda_.valoresPosibles(cboField->currentText());
    cboValue->addItems(valores);
    // QStringList::value(0) gives an empty string for an empty list, so a column with no values
    // blanks the box.
    cboValue->setCurrentText(valores.value(0));
    cboValue->setFocus();
}

void frmBuscarDefFetal::cmdRunQuery_Click() {
    busqueda_.Ejecuta(cboField->currentText(), cboOperator->currentText(), cboValue->currentText());
    // The first row found is selected; an empty result leaves the grid with no selection.
    if (busqueda_.modelo().rowCount() > 0) dbgDatos->selectRow(0);
}

void frmBuscarDefFetal::dbgDatos_DblClick(int fila) {
    // When Elige refuses the row the dialog stays open for another choice.
    if (busqueda_.Elige(fila)) accept();
}

namespace {

class VentanaBuscaFetal : public BuscaFetalOpener {
public:
    QString abre(QWidget *parent) override {
        // The dialog lives on the stack; after exec returns, by accept or reject, the folio is
        // read from its search before it is destroyed.
        frmBuscarDefFetal w(db::cnBD(), parent);
        w.exec();
        return w.busqueda().sFolioSeleccionado;
    }
};

}  // namespace

void installBuscaFetalWindow() {
    // A function-local static lives until the program ends, so the pointer handed to setDefault
    // stays valid, and every call reuses this one object.
    static VentanaBuscaFetal ventana;
    buscaFetalOpenerSlot().setDefault(&ventana);
    enlazaBusquedaFetal();
}

}  // namespace duvo::fetal_capture
