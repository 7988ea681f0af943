/*
 * Builds the certificate search dialogs and registers them as the search tools' default windows.
 * The menu dialog runs one tool per button. The record search and the filter share a
 * CriteriaControls row of column, operator and value boxes. Each passes those three texts to its
 * core object's ejecuta; the filter also passes the CajaCriterio text, joined with CR LF. Either
 * dialog closes with accept only when ejecuta returns true. The table dialog moves through a
 * CertTableModel with a toolbar and grid keys and hands the current row's first-column text to
 * AsignaDatos. VentanasBusqueda builds each dialog on the stack for each call and runs it with
 * exec.
 */
#include "search_queries/windows/cert_search_windows.h"
#include "search_queries/windows/dialog_style.h"
#include "search_queries/windows/grid_keys.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/windows/key_entry_box.h"
#include "common/ui/ui.h"
#include "search_queries/windows/gen_consultas_window.h"

namespace duvo::search {

// ---------------------------------------------------------------- frmSelBuscar

frmSelBuscar::frmSelBuscar(BrowseTarget &target, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), target_(target) {
    setObjectName(QStringLiteral("frmSelBuscar"));
    setModal(true);
    Frame1 = new QGroupBox(QStringLiteral(" Selección "));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(
        QStringLiteral("QGroupBox { font-weight: bold; color: #006400; }"
                       "QPushButton { font-weight: normal; color: palette(button-text); }"));
    // Buttons are made in caption order, so cmdSeleccion index i, caption i and the index passed
    // to cmdSeleccion_Click all match, whatever order they are shown in.
    for (int i = 0; i < captionsMenuBusqueda().size(); ++i) {
        auto *b = new QPushButton(captionsMenuBusqueda().at(i));
        b->setObjectName(QStringLiteral("cmdSeleccion_%1").arg(i));
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSeleccion_Click(i); });
        cmdSeleccion << b;
    }
    auto *col = new QVBoxLayout(Frame1);
    // The screen order comes from ordenMenuBusqueda, so it can differ from the creation order;
    // every index it lists must exist in cmdSeleccion.
    for (int i : ordenMenuBusqueda()) col->addWidget(cmdSeleccion.at(i));
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(Frame1);
    // The focus goes to button 0, the first one created, which need not be the top button on
    // screen.
    cmdSeleccion.at(0)->setFocus();
}

void frmSelBuscar::cmdSeleccion_Click(int index) {
    // The menu leaves the screen while a window it opened is up.
    hide();
    clickMenuBusqueda(target_, index);
    // accept runs only after clickMenuBusqueda returns; it closes the hidden menu and ends the
    // exec started in VentanasBusqueda::menu.
    accept();
}

// ---------------------------------------------------------------- criteria

CriteriaControls::CriteriaControls(const ColumnasConsulta &cols, QWidget *owner)
    : QObject(owner), cols_(cols) {
    // Caption order is column, operator, value, matching the boxes each caption is made buddy to
    // below.
    const char *textos[] = {"Nombre de Campo:", "Operador:", "Valor:"};
    for (const char *t : textos) lblLabels << new QLabel(QString::fromUtf8(t), owner);
    cboField = new QComboBox(owner);
    cboField->setObjectName(QStringLiteral("cboField"));
    cboField->setMinimumContentsLength(18);
    cboField->setMaxVisibleItems(20);
    cboOperator = new QComboBox(owner);
    cboOperator->setObjectName(QStringLiteral("cboOperator"));
    cboValue = new QComboBox(owner);
    cboValue->setObjectName(QStringLiteral("cboValue"));
    cboValue->setEditable(true);
    cboValue->setInsertPolicy(QComboBox::NoInsert);
    cboValue->setMinimumContentsLength(20);
    cmdGetValues = new QPushButton(QStringLiteral("Lista &Posibles Valores"), owner);
    cmdGetValues->setObjectName(QStringLiteral("cmdGetValues"));
    cmdGetValues->setAutoDefault(true);
    // Caption i becomes buddy to box i, so the caption hands focus to the box beside it.
    for (int i = 0; i < 3; ++i)
        lblLabels.at(i)->setBuddy(QList<QWidget *>{cboField, cboOperator, cboValue}.at(i));

    // The operator list is filled and its first entry selected, so an operator is always chosen.
    cboOperator->addItems(operadoresConsulta());
    cboOperator->setCurrentIndex(0);
    cboValue->clear();
    cboValue->setCurrentText(QString());
    // The value box takes any text; Enter moves on as Tab does.
    ui::KeyEntryOptions keys;
    keys.chars = ui::CharClass::anyPrintable(false);
    keys.onEnter = [this] { cboValue->nextInFocusChain()->setFocus(Qt::TabFocusReason); };
    ui::KeyEntry::install(cboValue->lineEdit(), keys);
    cboField->addItems(cols_.nombres());
    // Index -1 leaves no column chosen; agregaA returns early while the index stays -1.
    cboField->setCurrentIndex(-1);
    // The button is connected to this object, so a click reaches cmdGetValues_Click through the
    // owning window.
    connect(cmdGetValues, &QPushButton::clicked, this, [this] { cmdGetValues_Click(); });
}

void CriteriaControls::muestraVariable(QSqlDatabase db, const QList<QLabel *> &etiquetas) {
    cboValue->clear();
    cboValue->setCurrentText(QString());
    const QStringList d = descripcionVariable(db, cboField->currentText());
    // Label i gets entry i of the description. QStringList::value returns an empty string past the
    // end, so extra labels are blanked rather than read out of range. For example, two entries and
    // four labels leave labels 2 and 3 empty.
    for (int i = 0; i < etiquetas.size(); ++i) etiquetas.at(i)->setText(d.value(i));
}

void CriteriaControls::agregaA(QPlainTextEdit *criterios, Union u) {
    // A current index of -1 means no column is chosen, as left by the constructor. The criteria
    // box is then untouched and the focus does not move.
    if (cboField->currentIndex() < 0) return;
    const Comparacion c = comparacion(cols_, cboField->currentText(), cboOperator->currentText(),
                                      cboValue->currentText());
    // The box shows its lines ending in LF; the criteria text joins them with CR LF.
    QString base = criterios->toPlainText();
    base.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // agregaComparacion works on CR LF text. The CRs are stripped from its result, so the box
    // holds LF-only lines again. Example: "A\nB" goes in as "A\r\nB", and whatever comes back is
    // shown without its '\r'.
    criterios->setPlainText(agregaComparacion(base, u, c).remove(QLatin1Char('\r')));
    cboField->setFocus();
}

void CriteriaControls::cmdGetValues_Click() {
    QSqlError err;
    // The Hourglass object lives until the method returns, so it spans the valoresPosibles query
    // and the refill of the list.
    ui::Hourglass reloj;
    const QStringList v = valoresPosibles(db::cnBD(), cols_, cboField->currentText(), &err);
    cboValue->clear();
    cboValue->addItems(v);
    // The first value becomes the edit text; with an empty list QStringList::value gives an empty
    // string, so the box is left blank.
    cboValue->setCurrentText(v.value(0));
    cboValue->setFocus();
}

// Returns a new layout without a parent; the caller's addLayout takes ownership and parents the
// controls' widgets to that window.
QGridLayout *rejillaCriterio(CriteriaControls *c) {
    auto *g = new QGridLayout;
    g->addWidget(c->lblLabels.at(0), 0, 0);
    g->addWidget(c->lblLabels.at(1), 0, 1);
    g->addWidget(c->lblLabels.at(2), 0, 2);
    g->addWidget(c->cboField, 1, 0);
    g->addWidget(c->cboOperator, 1, 1);
    g->addWidget(c->cboValue, 1, 2);
    g->addWidget(c->cmdGetValues, 2, 2);
    // Only the value column stretches, so any extra width goes to the value box and the button
    // under it.
    g->setColumnStretch(2, 1);
    return g;
}

CajaCriterio::CajaCriterio(CriteriaControls *controles, QSqlDatabase db,
                           const TextosCriterio &textos, QWidget *owner)
    : QObject(owner), controles_(controles), db_(db) {
    cmdAnd = new QPushButton(QStringLiteral("&And dentro del criterio"));
    cmdAnd->setObjectName(QStringLiteral("cmdAnd"));
    cmdOr = new QPushButton(QStringLiteral("&Or dentro del criterio"));
    cmdOr->setObjectName(QStringLiteral("cmdOr"));
    txtCriteria = new QPlainTextEdit;
    txtCriteria->setObjectName(QStringLiteral("txtCriteria"));
    txtCriteria->setTabChangesFocus(true);
    txtCriteria->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblCriterio = new QLabel(textos.etiqueta);
    lblCriterio->setBuddy(txtCriteria);
    cmdClear = new QPushButton(QStringLiteral("Limpiar"));
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    // Enter on a focused button presses it.
    for (QPushButton *b : {cmdAnd, cmdOr, cmdClear}) b->setAutoDefault(true);

    fraVariables = new QGroupBox(QStringLiteral(" Descripción de Variable "));
    fraVariables->setObjectName(QStringLiteral("fraVariables"));
    auto *gv = new QGridLayout(fraVariables);
    // The panel has four rows: three fixed titles and the caller's catalogue caption. Each row
    // gets a word-wrapped value label at the same index in lblVariable.
    const QStringList titulos = {QStringLiteral("TIPO        :"), QStringLiteral("LONGITUD :"),
                                 QStringLiteral("DESCRIPCIÓN :"), textos.catalogo};
    for (int i = 0; i < titulos.size(); ++i) {
        gv->addWidget(new QLabel(titulos.at(i)), i, 0);
        auto *valor = new QLabel;
        // The object names run lblVariable_4 to lblVariable_7 (i + 4), while the list holds the
        // labels at 0 to 3.
        valor->setObjectName(QStringLiteral("lblVariable_%1").arg(i + 4));
        valor->setWordWrap(true);
        gv->addWidget(valor, i, 1);
        lblVariable << valor;
    }
    gv->setColumnStretch(1, 1);

    // QComboBox::activated fires only on a user choice, not on setCurrentIndex, so the -1 set in
    // CriteriaControls does not fill the panel.
    connect(controles_->cboField, &QComboBox::activated, this, [this] { cboField_Click(); });
    connect(cmdAnd, &QPushButton::clicked, this, [this] { agrega(Union::And); });
    connect(cmdOr, &QPushButton::clicked, this, [this] { agrega(Union::Or); });
    // Limpiar empties the box directly; the description panel and the comparison controls keep
    // their contents.
    connect(cmdClear, &QPushButton::clicked, txtCriteria, &QPlainTextEdit::clear);
}

void CajaCriterio::cboField_Click() { controles_->muestraVariable(db_, lblVariable); }

void CajaCriterio::agrega(Union u) { controles_->agregaA(txtCriteria, u); }

QString CajaCriterio::texto() const {
    // Lines typed in the box end in LF alone; they join as the builder's do.
    QString t = txtCriteria->toPlainText();
    // Example: "a\nb" is returned as "a\r\nb"; a box with no line breaks comes back unchanged.
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// ---------------------------------------------------------------- frmBuscar

frmBuscar::frmBuscar(BrowseTarget &target, QSqlDatabase db, QWidget *parent)
    : QDialog(parent, kDialogoFijo), target_(target), busca_(db) {
    setObjectName(QStringLiteral("frmBuscar"));
    setWindowTitle(QStringLiteral("Busca Registro"));
    setModal(true);
    // busca_ is built in the initializer list before this body runs. CriteriaControls keeps a
    // reference to busca_'s columns, so it depends on busca_ for its whole life.
    criterio = new CriteriaControls(busca_.columnas(), this);
    cmdRunQuery = new QPushButton(QStringLiteral("&Ejecutar"));
    cmdRunQuery->setObjectName(QStringLiteral("cmdRunQuery"));
    cmdClose = new QPushButton(QStringLiteral("&Cerrar"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter on a focused button presses it.
    for (QPushButton *b : {cmdRunQuery, cmdClose}) b->setAutoDefault(true);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdRunQuery);
    botones->addWidget(cmdClose);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(rejillaCriterio(criterio));
    todo->addStretch(1);
    todo->addLayout(botones);
    // The size is fixed at the layout's size hint, but never smaller than 560 by 170.
    setFixedSize(sizeHint().expandedTo(QSize(560, 170)));
    // Another column empties the list of values; the typed value stays.
    connect(criterio->cboField, &QComboBox::activated, this, [this] {
        const QString valor = criterio->cboValue->currentText();
        criterio->cboValue->clear();
        criterio->cboValue->setCurrentText(valor);
    });
    connect(cmdRunQuery, &QPushButton::clicked, this, [this] { cmdRunQuery_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBuscar::cmdRunQuery_Click() {
    // ejecuta gets the three texts exactly as shown. On false the dialog stays open, so the user
    // can correct them and run again.
    if (busca_.ejecuta(target_, criterio->cboField->currentText(),
                       criterio->cboOperator->currentText(), criterio->cboValue->currentText()))
        accept();
}

// ---------------------------------------------------------------- frmQuery

frmQuery::frmQuery(BrowseTarget &target, QSqlDatabase db, QWidget *parent)
    : QDialog(parent, kDialogoFijo), target_(target), filtro_(db) {
    setObjectName(QStringLiteral("frmQuery"));
    setWindowTitle(QStringLiteral("Generador de Consultas"));
    setModal(true);
    // CriteriaControls is built from filtro_'s columns, which filtro_ must keep while the dialog
    // lives.
    criterio = new CriteriaControls(filtro_.columnas(), this);
    caja = new CajaCriterio(criterio, db,
                            {QStringLiteral("Criterio:"), QStringLiteral("CATALOGO  :")}, this);
    // These fields point at the box's widgets, which have no parent until the layout below adds
    // them to this dialog.
    cmdAnd = caja->cmdAnd;
    cmdOr = caja->cmdOr;
    txtCriteria = caja->txtCriteria;
    cmdClear = caja->cmdClear;
    lblVariable = caja->lblVariable;
    cmdRunQuery = new QPushButton(QStringLiteral("&Ejecutar"));
    cmdRunQuery->setObjectName(QStringLiteral("cmdRunQuery"));
    cmdClose = new QPushButton(QStringLiteral("&Cerrar"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter on a focused button presses it.
    for (QPushButton *b : {cmdRunQuery, cmdClose}) b->setAutoDefault(true);

    auto *uniones = new QHBoxLayout;
    uniones->addWidget(cmdAnd);
    uniones->addWidget(cmdOr);
    uniones->addStretch(1);
    auto *botones = new QHBoxLayout;
    botones->addWidget(cmdClear);
    botones->addStretch(1);
    botones->addWidget(cmdRunQuery);
    botones->addWidget(cmdClose);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(rejillaCriterio(criterio));
    todo->addLayout(uniones);
    todo->addWidget(caja->lblCriterio);
    todo->addWidget(txtCriteria, 1);
    todo->addWidget(caja->fraVariables);
    todo->addLayout(botones);
    // The size is fixed at the layout's size hint, but never smaller than 640 by 480.
    setFixedSize(sizeHint().expandedTo(QSize(640, 480)));

    connect(cmdRunQuery, &QPushButton::clicked, this, [this] { cmdRunQuery_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmQuery::cboField_Click() { caja->cboField_Click(); }

void frmQuery::agrega(Union u) { caja->agrega(u); }

void frmQuery::cmdRunQuery_Click() {
    // The criteria text goes through caja->texto(), so its lines reach ejecuta joined with CR LF.
    if (filtro_.ejecuta(target_, criterio->cboField->currentText(),
                        criterio->cboOperator->currentText(), criterio->cboValue->currentText(),
                        caja->texto()))
        accept();
}

// ---------------------------------------------------------------- frmTablaCertDef

frmTablaCertDef::frmTablaCertDef(BrowseTarget &target, QSqlDatabase db, QWidget *parent)
    : QDialog(parent, Qt::Window), target_(target) {
    setObjectName(QStringLiteral("frmTablaCertDef"));
    setWindowTitle(QStringLiteral("Tabla de Certificado de Defunción"));
    setModal(true);
    tbrDatos = new QToolBar;
    tbrDatos->setObjectName(QStringLiteral("tbrDatos"));
    tbrDatos->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const char *textos[] = {"Primero", "Anterior", "Siguiente", "Último", "", "Aceptar", "Salir"};
    // Actions are numbered 1 to 7, as tbrDatos_ButtonClick expects, and action b is stored at
    // botones index b - 1. Action 5 has empty text and is hidden, and tbrDatos_ButtonClick has no
    // branch for it.
    for (int b = 1; b <= 7; ++b) {
        QAction *a = tbrDatos->addAction(QString::fromUtf8(textos[b - 1]));
        a->setObjectName(QStringLiteral("tbrDatos_%1").arg(b));
        if (b == 5) a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, b] { tbrDatos_ButtonClick(b); });
        botones << a;
    }
    auto *lbl1 = new QLabel(QStringLiteral("Descripción  de la clave seleccionada :"));
    QFont negrita = lbl1->font();
    negrita.setBold(true);
    lbl1->setFont(negrita);
    lblDescripcion = new QLabel;
    lblDescripcion->setObjectName(QStringLiteral("lblDatos_0"));
    lblDescripcion->setFont(negrita);
    lblDescripcion->setAlignment(Qt::AlignCenter);
    lblDescripcion->setFrameShape(QFrame::Box);
    lblDescripcion->setAutoFillBackground(true);
    lblDescripcion->setStyleSheet(
        QStringLiteral("background-color: rgb(255,128,0); color: black;"));
    // The minimum height is the font's line height plus 8, so the empty box keeps its height
    // before a description arrives.
    lblDescripcion->setMinimumHeight(lblDescripcion->fontMetrics().height() + 8);

    dbgSeleccion = new QTableView;
    dbgSeleccion->setObjectName(QStringLiteral("dbgSeleccion"));
    dbgSeleccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeleccion->verticalHeader()->setDefaultSectionSize(dbgSeleccion->fontMetrics().height() + 6);
    dbgSeleccion->horizontalHeader()->setDefaultSectionSize(90);
    // The two callbacks run AsignaDatos and the Salir action (button 7), the same paths as the
    // toolbar.
    new TeclasRejilla(this, dbgSeleccion, [this] { AsignaDatos(); },
                      [this] { tbrDatos_ButtonClick(7); });

    auto *desc = new QHBoxLayout;
    desc->addWidget(lbl1);
    desc->addWidget(lblDescripcion, 1);
    auto *todo = new QVBoxLayout(this);
    todo->setMenuBar(tbrDatos);
    todo->addLayout(desc);
    todo->addWidget(dbgSeleccion, 1);
    // The window uses Qt::Window and is only resized, so the user can still change its size,
    // unlike the fixed search dialogs.
    resize(900, 520);

    QSqlError err;
    // If the model fails to open, the error is shown but the dialog is still built, and the view
    // gets the model as it stands.
    if (!modelo_.abre(db, &err)) prMuestraError(err);
    // The view's selection model exists only after setModel, so the currentChanged connection has
    // to come after this line.
    dbgSeleccion->setModel(&modelo_);
    dbgSeleccion->horizontalHeader()->resizeSection(2, 220);
    connect(dbgSeleccion->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { BuscaDescripcion(i.column()); });
    connect(dbgSeleccion, &QTableView::clicked, this,
            [this](const QModelIndex &i) { BuscaDescripcion(i.column()); });
    connect(dbgSeleccion, &QTableView::doubleClicked, this, [this] { AsignaDatos(); });
    // With rows, the grid starts on row 0, column 0. This emits currentChanged and so fills the
    // description; an empty table leaves no current cell.
    if (modelo_.rowCount() > 0) dbgSeleccion->setCurrentIndex(modelo_.index(0, 0));
    dbgSeleccion->setFocus();
}

frmTablaCertDef::~frmTablaCertDef() {
    // The grid goes before the rows it shows.
    delete dbgSeleccion;
}

int frmTablaCertDef::filaActual() const {
    const QModelIndex i = dbgSeleccion->currentIndex();
    // Returns -1 when no cell is current, for example when the table is empty.
    return i.isValid() ? i.row() : -1;
}

void frmTablaCertDef::tbrDatos_ButtonClick(int boton) {
    if (boton >= 1 && boton <= 4) {
        // mueveTabla gets the button, the current row (possibly -1) and the row count. It returns
        // the row to move to, negative for none, and whether to beep.
        const Movimiento m = mueveTabla(boton, filaActual(), modelo_.rowCount());
        if (m.beep) ui::ui().beep();
        if (m.fila >= 0) {
            // The current column is kept. std::max turns the -1 column of an invalid index into 0,
            // so with no current cell the move lands in column 0.
            const int col = std::max(0, dbgSeleccion->currentIndex().column());
            dbgSeleccion->setCurrentIndex(modelo_.index(m.fila, col));
            dbgSeleccion->scrollTo(modelo_.index(m.fila, col));
        }
    } else if (boton == 6) {
        AsignaDatos();
    } else if (boton == 7) {
        // The model is closed before reject ends exec.
        modelo_.cierra();
        reject();
    }
}

void frmTablaCertDef::AsignaDatos() {
    const int fila = filaActual();
    // Qualified with search:: to call the free function rather than this member of the same name.
    // Only a current row sends its column-0 text to the target.
    if (fila >= 0) search::AsignaDatos(target_, modelo_.texto(fila, 0));
    // The dialog accepts even with no current row; the target gets data only when a row exists.
    accept();
}

void frmTablaCertDef::BuscaDescripcion(int columna) {
    // The description depends on the current row and the given column, and the row may be -1.
    lblDescripcion->setText(search::BuscaDescripcion(modelo_, filaActual(), columna));
}

// ---------------------------------------------------------------- install

std::function<void(QWidget *, int)> &iconosBarra() {
    // A function-local static that starts empty; the program assigns it through the returned
    // reference, and tabla() tests it before calling.
    static std::function<void(QWidget *, int)> f;
    return f;
}

namespace {

// Each override builds its dialog on the stack and runs it with exec, so the dialog lives only for
// that call.
class VentanasBusqueda : public SearchWindows {
public:
    void menu(BrowseTarget &target) override {
        frmSelBuscar w(target, target.dialogParent());
        w.exec();
    }
    void buscaRegistro(BrowseTarget &target) override {
        frmBuscar w(target, db::cnBD(), target.dialogParent());
        w.exec();
    }
    void filtro(BrowseTarget &target) override {
        frmQuery w(target, db::cnBD(), target.dialogParent());
        w.exec();
    }
    void exporta(BrowseTarget &target) override {
        frmGenConsultas w(db::cnBD(), target.dialogParent());
        w.exec();
    }
    void tabla(BrowseTarget &target) override {
        frmTablaCertDef w(target, db::cnBD(), target.dialogParent());
        // The icon callback runs only if it has been set, on the table dialog with the argument 1,
        // before exec.
        if (auto &iconos = iconosBarra()) iconos(&w, 1);
        w.exec();
    }
};

}  // namespace

void installCertSearchWindows() {
    // The static gives the registered object program lifetime, so the pointer passed to setDefault
    // stays valid.
    static VentanasBusqueda ventanas;
    searchWindowsSlot().setDefault(&ventanas);
}

}  // namespace duvo::search
