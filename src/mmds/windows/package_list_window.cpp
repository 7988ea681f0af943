/*
 * Builds the package list dialog and forwards its actions to a VisorMMDS made over it. Four
 * buttons map by index to nuevo, recibe, resetea and closing; three options map by index onto
 * FiltroPaquetes; the table shows one row per package, read-only and single-row. The visor is
 * created last and starts on the first show; it fills the table through muestraPaquetes and the
 * title follows the current row. prAbreCodificacionMMDS prepares the data and folder, then opens
 * the list modally; installMmdsWindows registers the builder opener and the reception windows.
 */
#include "mmds/windows/package_list_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/ui/ui.h"
#include "mmds/windows/package_builder_window.h"
#include "mmds/windows/review_window.h"

namespace duvo::mmds {

namespace {

// A fixed dialog without a close box: its own buttons are the way out.
void sinCaja(QDialog *d) {
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setModal(true);
}

QPushButton *boton(QWidget *parent, const QString &nombre, const QString &texto) {
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nombre);
    // Auto-default off, so Enter inside the dialog does not click this button.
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
    for (int i = 0; i < textos.size(); ++i) {
        auto *b = boton(this, QStringLiteral("btnAccion_%1").arg(i), textos.at(i));
        btnAccion.insert(i, b);
        fila->addWidget(b);
        // The captured index picks the case in btnAccion_Click.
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
        // The index becomes a FiltroPaquetes directly, so the options must stay in the enum's
        // order.
        connect(o, &QRadioButton::clicked, this,
                [this, i] { visor_->filtra(static_cast<FiltroPaquetes>(i)); });
    }
    lf->addStretch(1);
    lp->addWidget(filtros);
    // Column count and headers both come from columnasPaquetes; muestraPaquetes fills each row in
    // that order.
    dbgSeleccion = new QTableWidget(0, int(columnasPaquetes().size()), paquetes);
    dbgSeleccion->setObjectName(QStringLiteral("dbgSeleccion"));
    dbgSeleccion->setHorizontalHeaderLabels(columnasPaquetes());
    dbgSeleccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeleccion->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeleccion->verticalHeader()->setDefaultSectionSize(20);
    dbgSeleccion->setMinimumSize(720, 300);
    lp->addWidget(dbgSeleccion);
    outer->addWidget(paquetes);
    connect(dbgSeleccion, &QTableWidget::currentCellChanged, this, [this] { filaActual(); });

    // Made after the widgets, because the VisorMMDS receives this dialog as its form.
    visor_ = std::make_unique<VisorMMDS>(*this, std::move(db), carpeta);
    // Nuevo and Resetear lista follow puedeCambiar, Recibe follows puedeRecibir; Salir is always
    // enabled.
    btnAccion.value(0)->setEnabled(visor_->puedeCambiar());
    btnAccion.value(1)->setEnabled(visor_->puedeRecibir());
    btnAccion.value(2)->setEnabled(visor_->puedeCambiar());
}

frmVisorMMDS::~frmVisorMMDS() = default;

void frmVisorMMDS::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Runs activa only on the first show, once the window is on screen; later show events skip it.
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
        accept();
        break;
    }
}

void frmVisorMMDS::setFiltro(FiltroPaquetes filtro) {
    // An index with no option gives nullptr and checks nothing; setChecked emits no clicked, so no
    // filtering runs.
    if (QRadioButton *o = optFiltro.value(int(filtro))) o->setChecked(true);
}

void frmVisorMMDS::muestraPaquetes(const QList<PaqueteMMDS> &filas) {
    // Blocks row-change signals during the refill so the caption is set once, by the filaActual
    // call at the end.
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
    // A non-empty list starts on row 0; an empty one leaves currentRow at -1.
    if (!filas.isEmpty()) dbgSeleccion->setCurrentCell(0, 0);
    filaActual();
}

void frmVisorMMDS::setCaption(const QString &caption) { setWindowTitle(caption); }

void frmVisorMMDS::filaActual() {
    // captionLista receives the raw 0-based row, -1 when none is current, together with the row
    // count.
    setCaption(captionLista(dbgSeleccion->currentRow(), dbgSeleccion->rowCount()));
}

// ------------------------------------------------------------ openers

void prAbreCodificacionMMDS(QWidget *parent) {
    // Prepared before the window, since the constructor already builds the VisorMMDS over the
    // database and folder.
    preparaVisorMMDS(db::cnBD(), paths::mmdsDir());
    frmVisorMMDS w(db::cnBD(), paths::mmdsDir(), parent);
    // Blocks until Salir accepts; the dialog is destroyed on return.
    w.exec();
}

void installMmdsWindows() {
    abreGeneradorMMDS() = [](const QString &consecutivo) {
        // Parented to the topmost modal window at call time, so the builder opens above the list.
        frmVisorMMDSNuevo w(consecutivo, db::cnBD(), paths::mmdsDir(),
                            QApplication::activeModalWidget());
        w.exec();
    };
    // The reception windows are registered together with the builder.
    installMmdsReception();
}

}  // namespace duvo::mmds
