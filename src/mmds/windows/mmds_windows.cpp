/*
 * Builds the two MMDS package dialogs and forwards their clicks. frmVisorMMDS lays out four action
 * buttons, three filter options and a read-only package table, then hands itself as the form to a
 * VisorMMDS, which draws on it through setFiltro, muestraPaquetes and setCaption. The VisorMMDS is
 * made last, once every widget it may touch exists, and its activa runs only on the first show.
 * frmVisorMMDSNuevo collects a quantity, a starting folio and the flag choice, normalises both
 * boxes through Text1_Validate and passes itself to prGeneraPaquete; its getters read the label
 * and boxes back. prAbreCodificacionMMDS opens the list modally, and installMmdsWindows makes the
 * builder what abreGeneradorMMDS opens.
 */
#include "mmds/windows/mmds_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/ui/key_entry.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/leave_guard.h"

namespace duvo::mmds {

namespace {

// A fixed dialog without a close box: its own buttons are the way out.
void sinCaja(QDialog *d) {
    // CustomizeWindowHint drops the default decorations and WindowTitleHint brings back only the
    // title bar, so no close, minimise or maximise button is drawn.
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setModal(true);
}

QPushButton *boton(QWidget *parent, const QString &nombre, const QString &texto) {
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    // With auto-default off, Enter pressed in a box of the dialog does not click this button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ------------------------------------------------------------ package list

frmVisorMMDS::frmVisorMMDS(QSqlDatabase db, const QString &carpeta, QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmVisorMMDS"));
    sinCaja(this);
    setWindowTitle(tituloVisorMMDS());

    auto *outer = new QVBoxLayout(this);
    auto *fila = new QHBoxLayout;
    const QStringList textos{QStringLiteral("&Nuevo"), QStringLiteral("&Recibe"),
                             QStringLiteral("Resetear &lista . . ."), QStringLiteral("&Salir")};
    // Each button's index is captured and matches a case of btnAccion_Click: 0 Nuevo, 1 Recibe, 2
    // Resetear lista, 3 Salir.
    for (int i = 0; i < textos.size(); ++i) {
        auto *b = boton(this, QStringLiteral("btnAccion_%1").arg(i), textos.at(i));
        btnAccion.insert(i, b);
        fila->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { btnAccion_Click(i); });
    }
    fila->addStretch(1);
    outer->addLayout(fila);

    auto *paquetes = new QGroupBox(QStringLiteral("Paquetes"), this);
    paquetes->setObjectName(QStringLiteral("fraPaquetes"));
    auto *lp = new QVBoxLayout(paquetes);
    auto *filtros = new QGroupBox(QStringLiteral("Diferencias - Filtros"), paquetes);
    filtros->setObjectName(QStringLiteral("fraFiltros"));
    auto *lf = new QHBoxLayout(filtros);
    const QStringList opciones{QStringLiteral("Todos"), QStringLiteral("Recibidos"),
                               QStringLiteral("Sin recibir")};
    for (int i = 0; i < opciones.size(); ++i) {
        auto *o = new QRadioButton(opciones.at(i), filtros);
        o->setObjectName(QStringLiteral("optFiltro_%1").arg(i));
        optFiltro.insert(i, o);
        lf->addWidget(o);
        connect(o, &QRadioButton::clicked, this,
                [this, i] { visor_->filtra(static_cast<FiltroPaquetes>(i)); });
    }
    lf->addStretch(1);
    lp->addWidget(filtros);
    // The column count and headers both come from columnasPaquetes; muestraPaquetes fills each row
    // in this header order.
    dbgSeleccion = new QTableWidget(0, int(columnasPaquetes().size()), paquetes);
    dbgSeleccion->setObjectName(QStringLiteral("dbgSeleccion"));
    dbgSeleccion->setHorizontalHeaderLabels(columnasPaquetes());
    // Read-only, whole-row, single selection: the table only picks a package and never edits one.
    dbgSeleccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeleccion->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeleccion->verticalHeader()->setDefaultSectionSize(20);
    dbgSeleccion->setMinimumSize(720, 300);
    lp->addWidget(dbgSeleccion);
    outer->addWidget(paquetes);
    // Every change of current row retitles the window with the row's position.
    connect(dbgSeleccion, &QTableWidget::currentCellChanged, this, [this] { filaActual(); });

    // Built after all widgets because the VisorMMDS gets this dialog as its form; the database
    // handle is moved into it.
    visor_ = std::make_unique<VisorMMDS>(*this, std::move(db), carpeta);
    // Recibe is enabled only when the visor allows receiving; the other buttons stay enabled.
    btnAccion.value(1)->setEnabled(visor_->puedeRecibir());
}

frmVisorMMDS::~frmVisorMMDS() = default;

void frmVisorMMDS::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // showEvent can fire more than once, for example after a restore; the flag keeps activa to the
    // first show, when the window is already on screen.
    if (!mostrando_) {
        mostrando_ = true;
        visor_->activa();
    }
}

void frmVisorMMDS::btnAccion_Click(int index) {
    switch (index) {
    case 0:
        visor_->nuevo();
        break;
    case 1:
        visor_->recibe();
        break;
    case 2:
        visor_->resetea();
        break;
    case 3:
        // Salir accepts the dialog, which ends the exec in prAbreCodificacionMMDS.
        accept();
        break;
    }
}

void frmVisorMMDS::setFiltro(FiltroPaquetes filtro) {
    // QMap::value gives nullptr for an unknown index, so an out-of-range filter checks nothing;
    // setChecked does not emit clicked, so this does not filter again.
    if (QRadioButton *o = optFiltro.value(int(filtro))) o->setChecked(true);
}

void frmVisorMMDS::muestraPaquetes(const QList<PaqueteMMDS> &filas) {
    // Blocks currentCellChanged while the rows are rebuilt, so filaActual runs once, explicitly at
    // the end, instead of once per change.
    QSignalBlocker bloqueo(dbgSeleccion);
    dbgSeleccion->clearContents();
    dbgSeleccion->setRowCount(int(filas.size()));
    for (int r = 0; r < filas.size(); ++r) {
        const PaqueteMMDS &p = filas.at(r);
        const QStringList v{p.CONSECUTIVO, p.FECHA_GENERA, p.RECIBIDO, p.FOLIO_INICIAL,
                            p.FOLIO_FINAL,  p.CANTIDAD,     p.ARCHIVO};
        for (int c = 0; c < v.size(); ++c) dbgSeleccion->setItem(r, c, new QTableWidgetItem(v.at(c)));
    }
    dbgSeleccion->resizeColumnsToContents();
    // A non-empty list starts on its first row; with three packages the caption then reads as
    // position 1 of 3. An empty list has no current row.
    if (!filas.isEmpty()) dbgSeleccion->setCurrentCell(0, 0);
    filaActual();
}

void frmVisorMMDS::setCaption(const QString &caption) { setWindowTitle(caption); }

void frmVisorMMDS::filaActual() {
    const int r = dbgSeleccion->currentRow();
    // currentRow is 0-based and -1 with no row, so the caption is set only for a real row and
    // shows it 1-based: row 4 of 10 gives tituloRegistro(5, 10).
    if (r >= 0 && dbgSeleccion->rowCount() > 0)
        setCaption(tituloRegistro(r + 1, dbgSeleccion->rowCount()));
}

// ------------------------------------------------------------ package builder

frmVisorMMDSNuevo::frmVisorMMDSNuevo(const QString &consecutivo, QSqlDatabase db,
                                     const QString &carpeta, QWidget *parent)
    : QDialog(parent), db_(std::move(db)), carpeta_(carpeta) {
    setObjectName(QStringLiteral("frmVisorMMDSNuevo"));
    sinCaja(this);
    setWindowTitle(QStringLiteral("Generar paquete de codificación DUVO - MMDS"));

    // Registers each label in Label1 under its index; 5 holds the consecutive number read by
    // consecutivo and 6 the path set by setArchivoGenerado.
    auto etiqueta = [&](int i, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1.insert(i, l);
        return l;
    };
    auto *grid = new QGridLayout(this);
    grid->addWidget(etiqueta(4, QStringLiteral("Consecutivo a asignar:")), 0, 0);
    grid->addWidget(etiqueta(5, consecutivo), 0, 1);

    const QStringList casillas{
        QStringLiteral("Seleccionar registros sin codificar"),
        QStringLiteral("Seleccionar registros con bandera de vigilancia epidemiológica o materna")};
    for (int i = 0; i < 2; ++i) {
        auto *c = new QCheckBox(casillas.at(i), this);
        c->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check1.insert(i, c);
        grid->addWidget(c, 1 + i, 0, 1, 3);
    }
    // The uncoded-records choice is fixed on and greyed out; only the second box is read, by
    // conBanderas.
    Check1.value(0)->setChecked(true);
    Check1.value(0)->setEnabled(false);

    // One row per box: the label index, its text, the box's maximum length (4 for the quantity, 9
    // for the folio) and the tooltip.
    const struct {
        int etiqueta;
        const char *texto;
        int largo;
        const char *ayuda;
    } cajas[] = {
        {0, "Intervalo:", 4,
         "Cuantos folios serán introducidos en el paquete, si este sobrepasara la cantidad de "
         "registros que cumplen las condiciones solo se tomará hasta donde haya sido posible."},
        {1, "Folio Inicial:", 9,
         "Primer folio del paquete asegúrese que cumpla con los filtros y que no sea de externas"},
    };
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(etiqueta(cajas[i].etiqueta, QString::fromUtf8(cajas[i].texto)), 3 + i, 0);
        auto *t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("Text1_%1").arg(i));
        t->setMaxLength(cajas[i].largo);
        t->setToolTip(QString::fromUtf8(cajas[i].ayuda));
        Text1.insert(i, t);
        grid->addWidget(t, 3 + i, 1);
        // Both boxes take digits only, and Enter moves the focus to the next control.
        ui::KeyEntryOptions o;
        o.chars = ui::CharClass::digits();
        o.onEnter = [this] { focusNextChild(); };
        ui::KeyEntry::install(t, o);
        // On leaving a box its Text1_Validate runs; a false result keeps the focus in the box.
        ui::LeaveGuard::setRule(t, [this, i] { return Text1_Validate(i); });
    }
    Text1.value(0)->setText(QStringLiteral("100"));

    grid->addWidget(etiqueta(7, QStringLiteral("Archivo generado:")), 5, 0);
    grid->addWidget(etiqueta(6, QString()), 5, 1, 1, 2);

    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    auto *genera = boton(this, QStringLiteral("btnAccion_4"), QStringLiteral("&Genera"));
    genera->setToolTip(QStringLiteral("Generar paquete de codificación"));
    auto *cancela = boton(this, QStringLiteral("btnAccion_5"), QStringLiteral("Cance&lar"));
    cancela->setToolTip(QStringLiteral("Cancela la operación"));
    // Exempt from the leave check, so Cancelar can be clicked while the quantity box holds a
    // refused value.
    ui::LeaveGuard::setExempt(cancela);
    btnAccion.insert(4, genera);
    btnAccion.insert(5, cancela);
    fila->addWidget(genera);
    fila->addWidget(cancela);
    grid->addLayout(fila, 6, 0, 1, 3);
    connect(genera, &QPushButton::clicked, this, [this] { btnAccion_Click(4); });
    connect(cancela, &QPushButton::clicked, this, [this] { btnAccion_Click(5); });
    // The dialog takes the layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

bool frmVisorMMDSNuevo::Text1_Validate(int index) {
    QLineEdit *t = Text1.value(index);
    if (index == 0) {
        bool excede = false;
        // The quantity is rewritten in place with its normalised form; excede reports a value over
        // the allowed amount.
        t->setText(normalizaCantidad(t->text(), &excede));
        if (excede) {
            ui::ui().message(mensajeCantidadExcedida(), ui::Icon::Information);
            return false;
        }
        return true;
    }
    // The folio box is only normalised and never refuses.
    t->setText(normalizaFolio(t->text()));
    return true;
}

void frmVisorMMDSNuevo::btnAccion_Click(int index) {
    if (index == 5) {
        reject();
        return;
    }
    // The boxes as leaving them leaves them, whichever way the button was reached.
    if (!Text1_Validate(0)) {
        // A refused quantity leaves the focus on its box and no package is built.
        Text1.value(0)->setFocus();
        return;
    }
    // The result is ignored: the folio check always returns true.
    Text1_Validate(1);
    // The dialog itself is the GeneradorMMDSForm, so the build reads the boxes as normalised
    // above.
    prGeneraPaquete(*this, db_, carpeta_);
}

QString frmVisorMMDSNuevo::consecutivo() const { return Label1.value(5)->text(); }
QString frmVisorMMDSNuevo::cantidad() const { return Text1.value(0)->text(); }
QString frmVisorMMDSNuevo::folioInicial() const { return Text1.value(1)->text(); }
bool frmVisorMMDSNuevo::conBanderas() const { return Check1.value(1)->isChecked(); }
void frmVisorMMDSNuevo::setArchivoGenerado(const QString &ruta) { Label1.value(6)->setText(ruta); }
void frmVisorMMDSNuevo::cierra() { accept(); }

// ------------------------------------------------------------ openers

void prAbreCodificacionMMDS(QWidget *parent) {
    // The table and folder are prepared before the window because its constructor already builds
    // the VisorMMDS over them.
    prCreaTablaPaquetesMMDS(db::cnBD());
    prCreaCarpetaMMDS(paths::mmdsDir());
    frmVisorMMDS w(db::cnBD(), paths::mmdsDir(), parent);
    // Modal and blocking; the dialog lives on the stack and is destroyed when exec returns.
    w.exec();
}

void installMmdsWindows() {
    // abreGeneradorMMDS yields a slot that is assigned here; each call builds a fresh builder
    // dialog.
    abreGeneradorMMDS() = [](const QString &consecutivo) {
        // The parent is whatever modal window is on top when the builder is asked for, so it
        // stacks over it.
        frmVisorMMDSNuevo w(consecutivo, db::cnBD(), paths::mmdsDir(),
                            QApplication::activeModalWidget());
        w.exec();
    };
}

}  // namespace duvo::mmds
