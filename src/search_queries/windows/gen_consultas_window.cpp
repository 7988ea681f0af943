/*
 * Builds the query generator window and the window that shows its result. In the generator,
 * columns move between two lists, a criterion and an order are assembled, and a format is chosen.
 * Ejecutar hands all of this to GeneradorConsultas::ejecuta, then either prints the list or opens
 * frmMuestraGenCons over the work table GenConsul. The result window reads that table through
 * FilasGenConsul, shown in a read-only grid by ModeloGenConsul. NavegacionResultado keeps the
 * toolbar position and the title in step with the grid's current row. The result window's
 * destructor and ImprimeReporte each drop the work table once they are done with it.
 */
#include "search_queries/windows/gen_consultas_window.h"
#include "search_queries/windows/dialog_style.h"
#include "search_queries/windows/grid_keys.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/ui/ui.h"
#include "reports_engine/report_service.h"

namespace duvo::search {

// The grid's rows: GenConsul read by blocks.
class ModeloGenConsul : public QAbstractTableModel {
public:
    // The rows may be null when no work table existed; each override checks this first and then
    // reports nothing, so the grid stays empty instead of failing.
    ModeloGenConsul(FilasGenConsul *filas, QObject *parent)
        : QAbstractTableModel(parent), filas_(filas) {}
    // A flat table: any valid parent has no children, so only the root gets rows.
    int rowCount(const QModelIndex &p = {}) const override {
        return p.isValid() || !filas_ ? 0 : int(filas_->filas());
    }
    int columnCount(const QModelIndex &p = {}) const override {
        return p.isValid() || !filas_ ? 0 : filas_->columnas();
    }
    // Only display and edit roles get a value; every other role is empty, so the grid applies no
    // per-cell formatting from the data.
    QVariant data(const QModelIndex &i, int role) const override {
        if (!filas_ || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return filas_->valor(i.row(), i.column());
    }
    // Horizontal headers are column names by section, and value() gives an empty string past the
    // end. Vertical headers number rows from 1, so row 0 shows 1.
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole || !filas_) return QAbstractTableModel::headerData(s, o, role);
        return o == Qt::Horizontal ? QVariant(filas_->nombres().value(s)) : QVariant(s + 1);
    }

private:
    // Not owned here: the result window holds the rows in its own filas_.
    FilasGenConsul *filas_;
};

// ---------------------------------------------------------------- frmGenConsultas

frmGenConsultas::frmGenConsultas(QSqlDatabase db, QWidget *parent)
    : QDialog(parent, kDialogoFijo), db_(db), gen_(db) {
    setObjectName(QStringLiteral("frmGenConsultas"));
    setWindowTitle(QStringLiteral("Generador de Consultas"));
    setModal(true);

    lstOrigen = new QListWidget;
    lstOrigen->setObjectName(QStringLiteral("lstOrigen"));
    lstOrigen->addItems(gen_.columnas().nombres());
    // Selecting the first column lets ">" work at once. With no columns, the current row stays -1
    // and ">" returns without acting.
    if (lstOrigen->count() > 0) lstOrigen->setCurrentRow(0);
    lstSeleccion = new QListWidget;
    lstSeleccion->setObjectName(QStringLiteral("lstSeleccion"));
    // The four arrows are created in this order, so their position in cmdSeleccion is the index
    // cmdSeleccion_Click switches on: 0 ">", 1 ">>", 2 "<", 3 "<<".
    const char *flechas[] = {">", ">>", "<", "<<"};
    auto *flechasCol = new QVBoxLayout;
    flechasCol->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(flechas[i]));
        b->setObjectName(QStringLiteral("cmdSeleccion_%1").arg(i));
        b->setAutoDefault(true);
        b->setFixedWidth(48);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSeleccion_Click(i); });
        cmdSeleccion << b;
        flechasCol->addWidget(b);
    }
    flechasCol->addStretch(1);
    auto *campos = new QGridLayout;
    auto *lblOrigen = new QLabel(QStringLiteral("Campos Disponibles"));
    lblOrigen->setBuddy(lstOrigen);
    auto *lblSel = new QLabel(QStringLiteral("Campos Seleccionados"));
    lblSel->setBuddy(lstSeleccion);
    campos->addWidget(lblOrigen, 0, 0);
    campos->addWidget(lblSel, 0, 2);
    campos->addWidget(lstOrigen, 1, 0);
    campos->addLayout(flechasCol, 1, 1);
    campos->addWidget(lstSeleccion, 1, 2);

    // The window's cmdAnd, cmdOr, txtCriteria, cmdClear and lblVariable are only aliases of the
    // CajaCriterio's widgets. The box keeps their behaviour and the criterion text.
    criterio = new CriteriaControls(gen_.columnas(), this);
    caja = new CajaCriterio(criterio, db,
                            {QStringLiteral("Criteria:"), QStringLiteral("CATÁLOGO  :")}, this);
    cmdAnd = caja->cmdAnd;
    cmdOr = caja->cmdOr;
    txtCriteria = caja->txtCriteria;
    cmdClear = caja->cmdClear;
    lblVariable = caja->lblVariable;
    cboOrderByField = new QComboBox;
    cboOrderByField->setObjectName(QStringLiteral("cboOrderByField"));
    // Index 0 means no order. cmdRunQuery_Click sends an empty order for it, so the column names
    // start at index 1.
    cboOrderByField->addItem(QStringLiteral("(ninguno)"));
    cboOrderByField->addItems(gen_.columnas().nombres());
    cboOrderByField->setCurrentIndex(0);
    auto *lblOrden = new QLabel(QStringLiteral("Ordenar por: "));
    lblOrden->setBuddy(cboOrderByField);
    // The group makes Asc and Desc exclusive; Asc starts checked, and the query reads only whether
    // Desc is checked.
    auto *grupoOrden = new QButtonGroup(this);
    for (const char *t : {"Asc", "Desc"}) {
        auto *o = new QRadioButton(QString::fromLatin1(t));
        o->setObjectName(QStringLiteral("optOrder_%1").arg(optOrder.size()));
        grupoOrden->addButton(o);
        optOrder << o;
    }
    optOrder.at(0)->setChecked(true);

    auto *fraFormato = new QGroupBox(QStringLiteral(" Formato "));
    fraFormato->setObjectName(QStringLiteral("fraFormato"));
    auto *grupoFormato = new QButtonGroup(this);
    auto *filaFormato = new QHBoxLayout(fraFormato);
    // The position of each radio button is cast by formato() to FormatoSalida, so this order fixes
    // which output each button means.
    for (const char *t : {"Access", "Excel", "Dbase", "Imprimir"}) {
        auto *o = new QRadioButton(QString::fromLatin1(t));
        o->setObjectName(QStringLiteral("optFormato_%1").arg(optFormato.size()));
        grupoFormato->addButton(o);
        optFormato << o;
        filaFormato->addWidget(o);
    }
    optFormato.at(0)->setChecked(true);

    cmdRunQuery = new QPushButton(QStringLiteral("&Ejecutar"));
    cmdRunQuery->setObjectName(QStringLiteral("cmdRunQuery"));
    cmdClose = new QPushButton(QStringLiteral("&Cerrar"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *b : {cmdRunQuery, cmdClose}) b->setAutoDefault(true);

    auto *uniones = new QHBoxLayout;
    uniones->addWidget(cmdAnd);
    uniones->addWidget(cmdOr);
    uniones->addStretch(1);
    uniones->addWidget(cmdClear);
    auto *orden = new QHBoxLayout;
    orden->addWidget(lblOrden);
    orden->addWidget(cboOrderByField, 1);
    orden->addWidget(optOrder.at(0));
    orden->addWidget(optOrder.at(1));
    auto *botones = new QHBoxLayout;
    botones->addWidget(fraFormato);
    botones->addStretch(1);
    botones->addWidget(cmdRunQuery);
    botones->addWidget(cmdClose);

    auto *izquierda = new QVBoxLayout;
    izquierda->addLayout(campos, 1);
    izquierda->addLayout(orden);
    auto *derecha = new QVBoxLayout;
    derecha->addLayout(rejillaCriterio(criterio));
    derecha->addLayout(uniones);
    derecha->addWidget(caja->lblCriterio);
    derecha->addWidget(txtCriteria, 1);
    derecha->addWidget(caja->fraVariables);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(izquierda, 1);
    arriba->addLayout(derecha, 1);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(arriba, 1);
    todo->addLayout(botones);
    // The window is fixed at its layout's size, but never smaller than 900 by 560.
    setFixedSize(sizeHint().expandedTo(QSize(900, 560)));

    connect(cmdRunQuery, &QPushButton::clicked, this, [this] { cmdRunQuery_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Double-clicking a column acts as ">" in the origin list and as "<" in the selection list.
    connect(lstOrigen, &QListWidget::itemDoubleClicked, this, [this] { cmdSeleccion_Click(0); });
    connect(lstSeleccion, &QListWidget::itemDoubleClicked, this, [this] { cmdSeleccion_Click(2); });
}

// The selection list is rebuilt from gen_ each time, so gen_ holds the true selection. Clearing
// the list loses its cursor, which is why callers set the current row again afterwards.
void frmGenConsultas::refrescaSeleccion() {
    lstSeleccion->clear();
    lstSeleccion->addItems(gen_.seleccion());
}

void frmGenConsultas::cmdSeleccion_Click(int index) {
    switch (index) {
    case 0: {
        const int fila = lstOrigen->currentRow();
        if (fila < 0) return;
        // Only when gen_ accepts the column is the list rebuilt and the origin cursor moved down
        // one row. Repeated ">" presses walk down the list; on the last row the cursor stays put.
        if (gen_.agrega(lstOrigen->item(fila)->text())) {
            refrescaSeleccion();
            if (fila + 1 < lstOrigen->count()) lstOrigen->setCurrentRow(fila + 1);
        }
        break;
    }
    case 1:
        gen_.agregaTodas();
        refrescaSeleccion();
        if (lstOrigen->count() > 0) lstOrigen->setCurrentRow(lstOrigen->count() - 1);
        break;
    case 2: {
        // With nothing selected, -1 is passed to quita. After a removal the cursor is kept in
        // range: removing row 3 of 4 leaves 3 rows, and min(3, 2) puts it on the new last row.
        const int fila = lstSeleccion->selectedItems().isEmpty() ? -1 : lstSeleccion->currentRow();
        if (gen_.quita(fila)) {
            refrescaSeleccion();
            if (lstSeleccion->count() > 0)
                lstSeleccion->setCurrentRow(std::min(fila, int(lstSeleccion->count()) - 1));
        }
        break;
    }
    case 3:
        gen_.quitaTodas();
        refrescaSeleccion();
        break;
    }
}

// Handling Esc before QDialog stops the base class from rejecting, so the window never closes on
// Esc.
void frmGenConsultas::keyPressEvent(QKeyEvent *e) {
    // Esc presses "<<": the chosen columns go, the window stays.
    if (e->key() == Qt::Key_Escape) {
        cmdSeleccion_Click(3);
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmGenConsultas::cboField_Click() { caja->cboField_Click(); }

void frmGenConsultas::agrega(Union u) { caja->agrega(u); }

// The checked button's index is the format: Dbase, the third button, gives FormatoSalida(2). With
// nothing checked, Access is returned.
FormatoSalida frmGenConsultas::formato() const {
    for (int i = 0; i < optFormato.size(); ++i)
        if (optFormato.at(i)->isChecked()) return FormatoSalida(i);
    return FormatoSalida::Access;
}

// The field, operator and value shown in the criterion controls go with the text built in the box.
// The order is empty for "(ninguno)", and the descending flag is whether Desc is checked. Results
// other than Imprimir or Grid do nothing here.
void frmGenConsultas::cmdRunQuery_Click() {
    const QString orden =
        cboOrderByField->currentIndex() > 0 ? cboOrderByField->currentText() : QString();
    const auto r = gen_.ejecuta(criterio->cboField->currentText(), criterio->cboOperator->currentText(),
                                criterio->cboValue->currentText(), caja->texto(), orden,
                                optOrder.at(1)->isChecked(), formato());
    if (r == GeneradorConsultas::Resultado::Imprimir) {
        ImprimeReporte(db_);
    } else if (r == GeneradorConsultas::Resultado::Grid && preparaVistaConsulta(db_)) {
        // Only a run whose rows were all made opens the result window.
        frmMuestraGenCons w(db_, this);
        w.exec();
    }
}

// ---------------------------------------------------------------- frmMuestraGenCons

frmMuestraGenCons::frmMuestraGenCons(QSqlDatabase db, QWidget *parent)
    : QDialog(parent, kDialogoFijo), db_(db) {
    setObjectName(QStringLiteral("frmMuestraGenCons"));
    setWindowTitle(QStringLiteral("Vista - Generador de Consultas"));
    setModal(true);
    // Seven toolbar slots, with the fifth a separator, are all appended to botones. Slot b
    // therefore sits at b-1 and matches the number passed to tbrDatos_ButtonClick. The sixth shows
    // "Guardar" with the tooltip "Aceptar".
    tbrDatos = new QToolBar;
    tbrDatos->setObjectName(QStringLiteral("tbrDatos"));
    tbrDatos->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const char *textos[] = {"Primero", "Anterior", "Siguiente", "Último", "", "Guardar", "Cancelar"};
    const char *ayudas[] = {"Primero", "Anterior", "Siguiente", "Último", "", "Aceptar", "Cancelar"};
    for (int b = 1; b <= 7; ++b) {
        if (b == 5) {
            botones << tbrDatos->addSeparator();
            continue;
        }
        QAction *a = tbrDatos->addAction(QString::fromUtf8(textos[b - 1]));
        a->setObjectName(QStringLiteral("tbrDatos_%1").arg(b));
        a->setToolTip(QString::fromUtf8(ayudas[b - 1]));
        connect(a, &QAction::triggered, this, [this, b] { tbrDatos_ButtonClick(b); });
        botones << a;
    }
    // The icon hook is optional and is called only when one has been set.
    if (auto &iconos = iconosBarra()) iconos(this, 1);

    const ConsultaExportada &ce = consultaExportada();
    // The run made the rows into GenConsul before opening this window
    // (preparaVistaConsulta): the grid reads them from there by blocks, and
    // the exports write them from there.
    if (db::tempTableExists(db_, tablaGenConsul())) filas_ = std::make_unique<FilasGenConsul>(db_);
    nav_ = NavegacionResultado(filas_ ? filas_->filas() : 0);
    modelo_ = new ModeloGenConsul(filas_.get(), this);

    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *pagina = new QWidget;
    dbgSeleccion = new QTableView;
    dbgSeleccion->setObjectName(QStringLiteral("dbgSeleccion"));
    dbgSeleccion->setModel(modelo_);
    dbgSeleccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeleccion->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeleccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion->verticalHeader()->setDefaultSectionSize(20);
    // Enter in the grid exports, like Guardar; Esc in the window closes it, like Cancelar.
    new TeclasRejilla(this, dbgSeleccion, [this] { AsignaDatos(); }, [this] { reject(); });
    // lblDatos[0] holds the output format in bold dark red, and lblDatos[1] holds the caption. The
    // footer places the caption first.
    lblDatos << new QLabel(textoFormato(ce.formato)) << new QLabel(QStringLiteral("Formato:"));
    lblDatos.at(0)->setObjectName(QStringLiteral("lblDatos_0"));
    QFont f = lblDatos.at(0)->font();
    f.setPointSize(12);
    f.setBold(true);
    lblDatos.at(0)->setFont(f);
    lblDatos.at(0)->setStyleSheet(QStringLiteral("color: #8B0000;"));
    auto *pie = new QHBoxLayout;
    pie->addWidget(lblDatos.at(1));
    pie->addWidget(lblDatos.at(0));
    pie->addStretch(1);
    auto *cp = new QVBoxLayout(pagina);
    cp->addWidget(dbgSeleccion, 1);
    cp->addLayout(pie);
    SSTab1->addTab(pagina, QStringLiteral("Vista de la Consulta"));
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(tbrDatos);
    todo->addWidget(SSTab1, 1);
    setFixedSize(QSize(820, 520));

    connect(dbgSeleccion, &QTableView::doubleClicked, this, [this] { AsignaDatos(); });
    // Moving in the grid by mouse or keys updates the navigation position, so the next toolbar
    // move starts from the row the user is on.
    connect(dbgSeleccion->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                nav_.ponPosicion(cur.row());
                setWindowTitle(nav_.titulo());
            });
    if (nav_.filas() > 0) muestraPosicion();
}

// The rows are released before the table is dropped, so nothing reads GenConsul while it is being
// removed.
frmMuestraGenCons::~frmMuestraGenCons() {
    filas_.reset();
    eliminaGenConsul(db_);
}

// The current column is kept, and max(0, ...) covers a grid with no current index, whose column is
// -1. A negative position updates only the title.
void frmMuestraGenCons::muestraPosicion() {
    const qint64 p = nav_.posicion();
    if (p >= 0) {
        const int col = std::max(0, dbgSeleccion->currentIndex().column());
        const QModelIndex i = modelo_->index(int(p), col);
        dbgSeleccion->setCurrentIndex(i);
        dbgSeleccion->scrollTo(i);
    }
    setWindowTitle(nav_.titulo());
}

// Buttons 1 to 4 go to nav_.mueve, and a true return beeps. The grid is repositioned only when
// there are rows. The separator (5) has no action; 6 exports and 7 closes.
void frmMuestraGenCons::tbrDatos_ButtonClick(int boton) {
    if (boton >= 1 && boton <= 4) {
        if (nav_.mueve(boton)) ui::ui().beep();
        if (nav_.filas() > 0) muestraPosicion();
    } else if (boton == 6) {
        AsignaDatos();
    } else if (boton == 7) {
        reject();
    }
}

void frmMuestraGenCons::AsignaDatos() {
    // The progress window is made only once the file is chosen, so no key
    // meant for the save dialog can reach it; Enter does not press its button.
    std::unique_ptr<QProgressDialog> progreso;
    // The callback builds the progress window on its first call and updates it on each call. It
    // returns false once Cancelar is pressed, so asignaDatos can stop.
    const auto avance = [this, &progreso](qint64 hechas, qint64 total) {
        if (!progreso) {
            progreso = std::make_unique<QProgressDialog>(this);
            progreso->setWindowTitle(QStringLiteral("Exportar Datos"));
            auto *cancelar = new QPushButton(QStringLiteral("Cancelar"));
            cancelar->setAutoDefault(false);
            cancelar->setDefault(false);
            progreso->setCancelButton(cancelar);
            // Progress is a percentage: 250 of 1000 rows gives 25. A total of 0 shows 100 instead
            // of dividing by zero, and the product is taken in 64 bits.
            progreso->setRange(0, 100);
            progreso->setWindowModality(Qt::WindowModal);
            progreso->setMinimumDuration(500);
            // With auto-close and auto-reset off, reaching 100 neither hides nor resets the
            // window; it is closed explicitly after the export.
            progreso->setAutoClose(false);
            progreso->setAutoReset(false);
        }
        progreso->setLabelText(
            QStringLiteral("Exportando registros: %1 de %2").arg(hechas).arg(total));
        progreso->setValue(total > 0 ? int(hechas * 100 / total) : 100);
        // Processing events here is what lets a click on Cancelar be seen during the export.
        QApplication::processEvents();
        return !progreso->wasCanceled();
    };
    const ResultadoGuardar r = asignaDatos(db_, avance);
    if (progreso) progreso->close();
    // Only a finished export closes the window; any other result leaves it open over the same
    // rows.
    if (r == ResultadoGuardar::Exportado) accept();
}

// ---------------------------------------------------------------- the printed list

bool ImprimeReporte(QSqlDatabase db) {
    QString titulo;
    QStringList columnas;
    // When preparaReporte fails, nothing is shown, false is returned and the work table is left in
    // place.
    if (!preparaReporte(db, &titulo, &columnas)) return false;
    // Each column is sized from the values it prints (Definition::tabular).
    QList<report::Column> cols;
    // Each column's caption and field are the same name, so the printed headers are the column
    // names.
    for (const QString &c : columnas) {
        report::Column col;
        col.caption = c;
        col.field = c;
        cols << col;
    }
    report::Request req;
    auto def = report::Definition::tabular(
        QStringLiteral("rptGenConsul"), consultaListado(), cols, true);
    // The total's digits grouped by thousands.
    for (report::Band &b : def->reportFooter)
        for (report::Element &e : b.elements)
            report::parseTemplate(QStringLiteral("Total de Registros = {agg:count|int}"), &e.text,
                                  nullptr);
    req.definition = def;
    req.title = titulo;
    req.windowTitle = QStringLiteral("Reporte de Selección - DUVO");
    req.errorTitle = QStringLiteral("Exportar");
    req.connection = db.connectionName();
    req.modal = true;
    // The report reads every row before it is shown, so the work table can go
    // as soon as it returns.
    const bool ok = report::reports().run(req);
    // The work table is dropped whether or not the report ran.
    eliminaGenConsul(db);
    return ok;
}

}  // namespace duvo::search
