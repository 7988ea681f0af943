/*
 * Lists the rows of a log table in a read-only grid. The Bitacora description gives the window
 * name, the titles, the columns, the query and the way each value is shown. The constructor reads
 * every row at once, under an hourglass that is dropped before any message box. A toolbar moves
 * the selected row, and the title follows the current row through tituloRegistro. The window keeps
 * a reference to its Bitacora, so that description must outlive it. muestraBitacora hosts a
 * browser in an MDI area, both deleted on close, and prAbreBitaEnvio opens the send log browser
 * that way.
 */
#include "exchange/windows/send_log_window.h"

#include <QAction>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/text_helpers.h"
#include "common/ui/ui.h"

#include <optional>
#include "exchange/send_log.h"

namespace duvo::exchange {

VisorBitacora::VisorBitacora(const Bitacora &bitacora, const QString &textoEntidad, QWidget *parent)
    : QWidget(parent), bitacora_(bitacora) {
    setObjectName(bitacora_.ventana);
    setWindowTitle(bitacora_.titulo);
    // Held in an optional so it can be dropped early, before the message boxes below.
    std::optional<ui::Hourglass> reloj(std::in_place);

    auto *v = new QVBoxLayout(this);
    tbrDatos = new QToolBar(this);
    tbrDatos->setObjectName(QStringLiteral("tbrDatos"));
    const struct {
        int boton;
        const char *texto;
    } botones[] = {{1, "Primero"}, {2, "Anterior"}, {3, "Siguiente"}, {4, "Último"}, {6, "Cerrar"}};
    for (const auto &b : botones) {
        if (b.boton == 6) tbrDatos->addSeparator();
        QAction *a = tbrDatos->addAction(QString::fromUtf8(b.texto));
        const int n = b.boton;
        connect(a, &QAction::triggered, this, [this, n] { tbrDatos_ButtonClick(n); });
    }
    v->addWidget(tbrDatos);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    dbgDatos = new QTableWidget(SSTab1);
    dbgDatos->setObjectName(QStringLiteral("dbgDatos"));
    dbgDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDatos->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tab reads the log's tab caption, " - ", then the entity text after fnQuitaCaracter with
    // "-".
    SSTab1->addTab(dbgDatos, bitacora_.pestana + QStringLiteral(" - ") +
                                 fnQuitaCaracter(textoEntidad, QStringLiteral("-")));
    v->addWidget(SSTab1);

    const auto &cols = bitacora_.columnas;
    QStringList titulos;
    for (const auto &c : cols) titulos << c.titulo;
    dbgDatos->setColumnCount(cols.size());
    dbgDatos->setHorizontalHeaderLabels(titulos);

    QSqlQuery q(db::cnBD());
    QSqlError err;
    // Query column c fills grid column c, so the query must return the columns in the order of
    // bitacora_.columnas.
    const bool leida = db::execQuery(q, sqlBitacora(bitacora_), {}, &err);
    if (leida) {
        while (q.next()) {
            const int r = dbgDatos->rowCount();
            dbgDatos->insertRow(r);
            for (int c = 0; c < cols.size(); ++c) {
                dbgDatos->setItem(r, c, new QTableWidgetItem(valorBitacora(cols.at(c), q.value(c))));
            }
        }
    }
    // The boxes below come with the arrow.
    reloj.reset();
    // A failed read leaves the grid empty, so the "no records" message below follows the error.
    if (!leida) {
        ui::ui().message(db::errorText(err), ui::Icon::Critical, bitacora_.tituloMensaje);
    }
    if (dbgDatos->rowCount() == 0)
        ui::ui().message(QStringLiteral("No existen registros en la Bitacora de Envio"),
                         ui::Icon::Information, bitacora_.tituloMensaje);
    else
        dbgDatos->selectRow(0);
    // Connected after the first selectRow, so the title is set by the explicit call that follows.
    connect(dbgDatos, &QTableWidget::currentCellChanged, this, [this] { muestraPosicion(); });
    muestraPosicion();
    resize(760, 360);
}

int VisorBitacora::filas() const { return dbgDatos->rowCount(); }
int VisorBitacora::filaActual() const { return dbgDatos->currentRow(); }

void VisorBitacora::muestraPosicion() {
    // Row index 0 of 12 gives tituloRegistro(..., 1, 12). An empty grid keeps the title from the
    // constructor.
    if (filas() > 0) setWindowTitle(tituloRegistro(bitacora_, filaActual() + 1, filas()));
}

void VisorBitacora::tbrDatos_ButtonClick(int boton) {
    const int n = filas();
    const int r = filaActual();
    const auto ve = [&](int fila) { dbgDatos->selectRow(fila); };
    switch (boton) {
    case 1:
        if (n == 0) ui::ui().beep(); else ve(0);
        break;
    case 2:
        if (n == 0) break;
        // With no current row (-1) or at the first row it beeps and selects row 0.
        if (r <= 0) {
            ui::ui().beep();
            ve(0);
        } else {
            ve(r - 1);
        }
        break;
    case 3:
        if (n == 0) break;
        // At the last row it beeps and selects that row again.
        if (r >= n - 1) {
            ui::ui().beep();
            ve(n - 1);
        } else {
            ve(r + 1);
        }
        break;
    case 4:
        if (n == 0) ui::ui().beep(); else ve(n - 1);
        break;
    case 6:
        // Inside the MDI area the frame is closed, so the sub-window goes too, not just the
        // widget.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->close();
        else close();
        break;
    default:
        break;
    }
}

void muestraBitacora(QMdiArea *area, VisorBitacora *w) {
    // Both the browser and its frame are deleted when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = area->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A third of the free space from the top left corner.
    sub->adjustSize();
    // For an area 900 wide and a window 600 wide, x is 100. A window larger than the area is put
    // at 0.
    sub->move(qMax(0, (area->width() - sub->width()) / 3),
              qMax(0, (area->height() - sub->height()) / 3));
    sub->show();
}

frmBitaEnvio *prAbreBitaEnvio(QMdiArea *area, const QString &textoEntidad) {
    auto *w = new frmBitaEnvio(textoEntidad);
    muestraBitacora(area, w);
    return w;
}

}  // namespace duvo::exchange
