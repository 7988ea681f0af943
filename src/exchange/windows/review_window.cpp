/*
 * Builds the widgets of the reviewed reception and passes user actions to a VisorRecepcion
 * controller that the window owns. frmVisorRecepcion sends each button click, check-box click,
 * filter choice and row change to the controller. The controller answers through the
 * VisorRecepcionForm overrides to set the buttons' state, the filter, the current row and the
 * closing decision. ModeloRevision keeps no rows of its own and reads them from the controller on
 * each query. frmVisorRevisa fills two read-only tables from one VistaRevision. RevisorVentana
 * runs the window modally and returns its decision, and installReceptionReviewWindows registers it
 * as the default reviewer.
 */
#include "exchange/windows/review_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::exchange {

namespace {

const QString kCian = QStringLiteral("rgb(192,255,255)");
const QString kVerde = QStringLiteral("rgb(128,255,128)");
const QString kAmarillo = QStringLiteral("rgb(255,255,192)");

// Gives the button a solid background, a grey look when it is disabled and a thicker black border
// on focus, so the focused button stands out.
void colorea(QPushButton *b, const QString &color) {
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; padding: 4px 10px; }"
                                    "QPushButton:disabled { color: gray; background-color: rgb(224,224,224); }"
                                    "QPushButton:focus { border: 2px solid black; }")
                         .arg(color));
}

}  // namespace

// The grid's rows, read from the controller.
class ModeloRevision : public QAbstractTableModel {
public:
    explicit ModeloRevision(QObject *parent) : QAbstractTableModel(parent) {}
    // The column titles are taken once, here, from fetal(), so setVisor must run before the view
    // asks for columns.
    void setVisor(const VisorRecepcion *v) {
        visor_ = v;
        columnas_ = columnasGrid(v->fetal());
    }
    // An empty reset makes the view re-read every row count and value from the controller.
    void recarga() {
        beginResetModel();
        endResetModel();
    }
    // Repaints one row across all of its columns after the controller changes that row.
    void fila(int r) { emit dataChanged(index(r, 0), index(r, columnCount() - 1)); }

    int rowCount(const QModelIndex &p = {}) const override {
        // A flat table: child indexes have no rows, and there are none until setVisor has run.
        return p.isValid() || !visor_ ? 0 : int(visor_->filas().size());
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(columnas_.size()); }
    QVariant data(const QModelIndex &i, int role) const override {
        // Guards against a row the controller no longer has, for example one the view asks for
        // before a reset.
        if (!visor_ || !i.isValid() || i.row() >= visor_->filas().size()) return {};
        if (role == Qt::DisplayRole) return valorGrid(visor_->filas().at(i.row()), visor_->fetal(), i.column());
        // Column 0 keeps the default alignment, and every other column is centred.
        if (role == Qt::TextAlignmentRole && i.column() > 0) return int(Qt::AlignCenter);
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) return columnas_.value(s);
        // The vertical header counts from 1, so section 0 shows 1.
        return s + 1;
    }

private:
    const VisorRecepcion *visor_ = nullptr;
    QStringList columnas_;
};

// Builds every widget before the controller, because the controller is built on *this as its form.
// Clicks reach visor_ only after the dialog is shown.
frmVisorRecepcion::frmVisorRecepcion(QSqlDatabase cn, const ContextoRevision &ctx, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmVisorRecepcion"));
    setWindowTitle(QStringLiteral("Recepción"));
    // A fixed dialog without a control box: "&Iniciar" and "Cance&lar" (Esc too) are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto *outer = new QVBoxLayout(this);

    // Each entry gives the index used as the key in btnAccion and as the argument to
    // visor_->boton(). A null colour keeps the platform look.
    const struct {
        int indice;
        const char *caption;
        const char *tooltip;
        const QString *color;
    } botones[] = {
        {kIniciar, "&Iniciar",
         "Iniciar procedimiento de recepción, el botón se activa cuando el filtro \"Todos\" se encuentra seleccionado",
         &kCian},
        {kAdicionar, "&Adicionar = A", "Adicionar el registro", &kVerde},
        {kSobreescribir, "&Sobreescribir = S", "Sobreescribir el registro existente", &kVerde},
        {kCopiar, "&Copiar datos = C",
         "Copiar solo los datos, descartando los que vengan vacíos en la recepción, manteniendo tipo de hoja y "
         "datos de creación existentes",
         &kVerde},
        {kBloqueo, "Des&bloquear", "Desbloquea el registro existente para recibir la información", &kAmarillo},
        {kRevisar, "&Revisar",
         "Abre pantalla para comparar el registro existente con el que se està recibiendo", nullptr},
        {kCancelar, "Cance&lar", "Cancela la operación de recepción", nullptr},
        {kExcel, "Ver en &Excel", "", nullptr},
    };
    for (const auto &b : botones) {
        auto *p = new QPushButton(QString::fromUtf8(b.caption), this);
        p->setObjectName(QStringLiteral("btnAccion_%1").arg(b.indice));
        p->setToolTip(QString::fromUtf8(b.tooltip));
        // Enter presses the focused button only; none is the dialog's default.
        p->setAutoDefault(false);
        if (b.color) colorea(p, *b.color);
        const int i = b.indice;
        // The button only passes its index on, and the controller decides what that index does.
        connect(p, &QPushButton::clicked, this, [this, i] { visor_->boton(i); });
        btnAccion.insert(i, p);
    }

    auto *banda1 = new QHBoxLayout;
    for (int i : {kIniciar, kAdicionar, kSobreescribir, kCopiar, kBloqueo, kRevisar}) banda1->addWidget(btnAccion[i]);
    banda1->addStretch(1);
    outer->addLayout(banda1);

    auto *banda2 = new QHBoxLayout;
    banda2->addWidget(btnAccion[kCancelar]);
    Check1[0] = new QCheckBox(QStringLiteral("Mantener codificación existente"), this);
    Check1[0]->setToolTip(QStringLiteral(
        "Mantendrá la información de causas existentes sobre aquellas que se estén recibiendo, esto afectará a "
        "todos los campos del apartado de causas"));
    Check1[1] = new QCheckBox(QStringLiteral("Aplicar acción a todos los registros en el filtro"), this);
    Check1[1]->setToolTip(
        QStringLiteral("Esta opción se activa solamente cuando el filtro sea diferente a la opción \"Todos\""));
    // Names the boxes Check1_0 and Check1_1.
    for (int i = 0; i < 2; ++i) {
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        banda2->addWidget(Check1[i]);
    }
    banda2->addWidget(btnAccion[kExcel]);
    banda2->addStretch(1);
    outer->addLayout(banda2);
    connect(Check1[0], &QCheckBox::clicked, this, [this](bool m) { visor_->marcaMantenerCie(m); });
    connect(Check1[1], &QCheckBox::clicked, this, [this](bool m) { visor_->marcaAplicarATodos(m); });

    auto *frame2 = new QGroupBox(QStringLiteral("Registros"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *v2 = new QVBoxLayout(frame2);
    auto *frame1 = new QGroupBox(QStringLiteral("Diferencias - Filtros"), frame2);
    frame1->setObjectName(QStringLiteral("Frame1_0"));
    frame1->setToolTip(QStringLiteral(
        "Seleccione un filtro para ver solo los registros que cumplan con el criterio especificado"));
    auto *g1 = new QGridLayout(frame1);
    grupoFiltros_ = new QButtonGroup(this);
    // The filters come in the order of filtrosRevision(), and each button's id is its filter
    // index, so idClicked hands that same index to visor_->filtra().
    for (int i = 0; i < kFiltros; ++i) {
        const FiltroRevision &f = filtrosRevision()[i];
        auto *o = new QRadioButton(f.caption, frame1);
        o->setObjectName(QStringLiteral("optFiltro_%1").arg(i));
        o->setToolTip(f.tooltip);
        if (i == kFiltroTodos) {
            o->setAutoFillBackground(true);
            o->setStyleSheet(QStringLiteral("QRadioButton { background-color: %1; }").arg(kCian));
        }
        grupoFiltros_->addButton(o, i);
        // Three columns: 0, 1, 2 | 3, 4, 5 | 6, 7, 8.
        g1->addWidget(o, i % 3, i / 3);
        optFiltro[i] = o;
    }
    // The group keeps the radio buttons exclusive. idClicked fires only on user clicks, not on
    // setChecked from setFiltro.
    connect(grupoFiltros_, &QButtonGroup::idClicked, this, [this](int id) { visor_->filtra(id); });
    v2->addWidget(frame1);

    dbgSeleccion = new QTableView(frame2);
    dbgSeleccion->setObjectName(QStringLiteral("dbgSeleccion"));
    // One whole row is selected at a time, and the grid is never edited in place.
    dbgSeleccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeleccion->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeleccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion->setAlternatingRowColors(true);
    dbgSeleccion->verticalHeader()->setDefaultSectionSize(dbgSeleccion->fontMetrics().height() + 6);
    modelo_ = new ModeloRevision(this);
    dbgSeleccion->setModel(modelo_);
    v2->addWidget(dbgSeleccion, 1);
    outer->addWidget(frame2, 1);

    // The model needs the controller before it can report any rows or columns.
    visor_ = std::make_unique<VisorRecepcion>(*this, std::move(cn), ctx);
    modelo_->setVisor(visor_.get());
    // The view creates this selection model in setModel, so the connection must come after it. The
    // moviendo_ check keeps row changes made by the controller from being sent back to it. An
    // invalid index is sent as -1.
    connect(dbgSeleccion->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (!moviendo_) visor_->seleccionaFila(i.isValid() ? i.row() : -1);
            });

    // Tab order: the buttons as they stand, the check boxes, the filters, the grid.
    QList<QWidget *> orden;
    for (int i : {kIniciar, kAdicionar, kSobreescribir, kCopiar, kBloqueo, kRevisar, kCancelar}) orden << btnAccion[i];
    orden << Check1[0] << Check1[1] << btnAccion[kExcel] << optFiltro[0] << dbgSeleccion;
    // Chains the widgets in pairs: 12 widgets give 11 setTabOrder calls.
    for (int i = 0; i + 1 < orden.size(); ++i) setTabOrder(orden.at(i), orden.at(i + 1));

    // Filter "Todos" and the keep-coding box from the setting.
    visor_->abre();
    // Sized after abre() has loaded the rows, so the widths fit the data. The window is at least
    // 760 wide.
    dbgSeleccion->resizeColumnsToContents();
    resize(qMax(sizeHint().width(), 760), 560);
}

frmVisorRecepcion::~frmVisorRecepcion() = default;

void frmVisorRecepcion::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Only the first show moves the focus to the grid. A later show leaves the focus where it was.
    if (abierta_) return;
    abierta_ = true;
    dbgSeleccion->setFocus();
}

void frmVisorRecepcion::closeEvent(QCloseEvent *e) {
    // Set by cierra(), so the controller's own closing goes through.
    if (cerrada_) {
        e->accept();
        return;
    }
    // Closed otherwise than by its buttons: the same as "Cance&lar".
    e->ignore();
    visor_->cierraVentana();
}

void frmVisorRecepcion::reject() {
    // Esc before cierra() goes to the controller, as in closeEvent. After cierra(), it is the
    // ordinary reject.
    if (cerrada_) {
        QDialog::reject();
        return;
    }
    visor_->cierraVentana();
}

void frmVisorRecepcion::setCaption(const QString &caption) { setWindowTitle(caption); }

void frmVisorRecepcion::aplicaEstado(const EstadoBotones &s) {
    // All eight buttons, indices 0 to 7, take their state from s.habilitado. The lock button also
    // changes its caption and visibility.
    for (int i = 0; i < 8; ++i) btnAccion[i]->setEnabled(s.habilitado[i]);
    btnAccion[kBloqueo]->setText(s.captionBloqueo);
    btnAccion[kBloqueo]->setVisible(s.bloqueoVisible);
    Check1[1]->setEnabled(s.aplicarHabilitado);
    for (int i = 0; i < kFiltros; ++i) optFiltro[i]->setEnabled(s.filtroHabilitado[i]);
}

void frmVisorRecepcion::setFiltro(int opcion) {
    // An index outside 0..kFiltros-1 is ignored. setChecked does not fire idClicked, so the
    // controller is not called again.
    if (opcion >= 0 && opcion < kFiltros) optFiltro[opcion]->setChecked(true);
}

void frmVisorRecepcion::filasCargadas() {
    // Resetting the model clears the current index, which fires currentRowChanged. The flag keeps
    // that from reaching the controller as row -1.
    moviendo_ = true;
    modelo_->recarga();
    moviendo_ = false;
}

void frmVisorRecepcion::filaCambiada(int fila) { modelo_->fila(fila); }

void frmVisorRecepcion::setFilaActual(int fila) {
    // The guard stops this selection from being sent back to the controller as a user's row
    // change.
    moviendo_ = true;
    QItemSelectionModel *s = dbgSeleccion->selectionModel();
    // A negative row leaves the grid with no selection and no current row.
    if (fila < 0) {
        s->clearSelection();
        s->clearCurrentIndex();
    } else {
        const QModelIndex i = modelo_->index(fila, 0);
        s->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        dbgSeleccion->scrollTo(i);
    }
    moviendo_ = false;
}

// setChecked fires no clicked signal, so the controller is not told about a change it made itself.
void frmVisorRecepcion::setMantenerCie(bool marcada) { Check1[0]->setChecked(marcada); }
void frmVisorRecepcion::setAplicarATodos(bool marcada) { Check1[1]->setChecked(marcada); }

void frmVisorRecepcion::muestraRevision(const VistaRevision &vista) {
    // A nested modal dialog: this returns only when the side-by-side view is closed.
    frmVisorRevisa w(vista, this);
    w.exec();
}

void frmVisorRecepcion::cierra(DecisionRevision decision) {
    // cerrada_ is set first so that the closing done() starts goes through. Aceptada gives
    // Accepted, and every other decision gives Rejected.
    cerrada_ = true;
    done(decision == DecisionRevision::Aceptada ? QDialog::Accepted : QDialog::Rejected);
}

// ------------------------------------------------------------------ frmVisorRevisa

namespace {

void llena(QStandardItemModel *m, const QStringList &columnas, const QList<QVariantList> &existentes,
           const QList<QVariantList> &recibidos) {
    m->setColumnCount(int(columnas.size()));
    m->setHorizontalHeaderLabels(columnas);
    // With no columns the model is left with no rows.
    if (columnas.isEmpty()) return;
    QStringList rotulos;
    // Adds one row per record and one header label per row. For example, 1 stored and 2 received
    // records give the labels existing, reception, reception.
    const auto agrega = [&](const QList<QVariantList> &filas, const QString &rotulo) {
        for (const QVariantList &f : filas) {
            QList<QStandardItem *> items;
            for (const QVariant &v : f) {
                // NULL shows as empty text, so only the shading below tells it apart from an empty
                // string.
                auto *it = new QStandardItem(v.isNull() ? QString() : v.toString());
                it->setEditable(false);
                // NULL shows shaded, so that it stands apart from the empty text.
                if (v.isNull()) it->setBackground(QColor(230, 230, 230));
                items << it;
            }
            m->appendRow(items);
            rotulos << rotulo;
        }
    };
    agrega(existentes, QStringLiteral("Registros existente"));
    agrega(recibidos, QStringLiteral("Registros en recepción"));
    m->setVerticalHeaderLabels(rotulos);
}

// The model is already filled, so resizeColumnsToContents fits the real values. Row headers are
// bold and right-aligned.
QTableView *tabla(QWidget *parent, const QString &nombre, QStandardItemModel *m) {
    auto *t = new QTableView(parent);
    t->setObjectName(nombre);
    t->setModel(m);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont negrita = t->verticalHeader()->font();
    negrita.setBold(true);
    t->verticalHeader()->setFont(negrita);
    t->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->resizeColumnsToContents();
    return t;
}

}  // namespace

frmVisorRevisa::frmVisorRevisa(const VistaRevision &vista, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVisorRevisa"));
    setWindowTitle(QStringLiteral("Revisa registros"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // Both models are filled before the tables are made from them.
    completos = new QStandardItemModel(this);
    diferencias = new QStandardItemModel(this);
    llena(completos, vista.columnas, vista.existentes, vista.recibidos);
    llena(diferencias, vista.columnasDiferentes, vista.existentesDif, vista.recibidosDif);

    auto *outer = new QVBoxLayout(this);
    btnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnAccion_0"));
    // Uses the object name btnAccion_0. "&Salir" accepts, and this dialog, unlike
    // frmVisorRecepcion, keeps a close box.
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::accept);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(btnSalir);
    arriba->addStretch(1);
    outer->addLayout(arriba);

    auto *frame2 = new QGroupBox(QStringLiteral("Registros"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto *v = new QVBoxLayout(frame2);
    const auto rotulo = [frame2](const QString &t) {
        auto *l = new QLabel(t, frame2);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    v->addWidget(rotulo(QStringLiteral("Registros completos")));
    dbgSeleccion1 = tabla(frame2, QStringLiteral("dbgSeleccion_1"), completos);
    v->addWidget(dbgSeleccion1, 1);
    v->addWidget(rotulo(QStringLiteral("Campos con diferencias")));
    dbgSeleccion2 = tabla(frame2, QStringLiteral("dbgSeleccion_2"), diferencias);
    v->addWidget(dbgSeleccion2, 1);
    outer->addWidget(frame2, 1);
    resize(900, 420);
    btnSalir->setFocus();
}

// ------------------------------------------------------------------ the reviewer

namespace {

class RevisorVentana : public RevisorRecepcion {
public:
    DecisionRevision revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) override {
        // The parent is the topmost modal window at call time, and it may be null.
        frmVisorRecepcion w(std::move(cn), ctx, QApplication::activeModalWidget());
        // The reception runs under the hourglass; the review is the reviewer's
        // own time, with the ordinary pointer until the window closes.
        const bool ocupado = QApplication::overrideCursor() != nullptr;
        if (ocupado) QApplication::setOverrideCursor(Qt::ArrowCursor);
        w.exec();
        if (ocupado) QApplication::restoreOverrideCursor();
        const VisorRecepcion &v = w.visor();
        // The caller's flag is written only when it passed a pointer and the controller holds a
        // value. Otherwise the flag is left unchanged.
        if (mantenerCie && v.mantenerCieIniciar()) *mantenerCie = *v.mantenerCieIniciar();
        // A window closed without a decision counts as Cancelada.
        return v.decision().value_or(DecisionRevision::Cancelada);
    }
};

}  // namespace

void installReceptionReviewWindows() {
    // A function-local static lives until the program ends, so the pointer handed to the slot
    // stays valid.
    static RevisorVentana revisor;
    revisorRecepcionSlot().setDefault(&revisor);
}

}  // namespace duvo::exchange
