#pragma once
// The log browsers: the rows of a log table (BITENVIO, BITRECEP) in a
// read-only grid with a strip of first, previous, next and last row and close.
// One window class reads the log's description (exchange/send_log.h);
// frmBitaEnvio is the send log's. Children of the main window; no menu offers
// them unless the hidden menus are shown.

#include <QWidget>

#include "exchange/send_log.h"

class QMdiArea;
class QTableWidget;
class QTabWidget;
class QToolBar;

namespace duvo::exchange {

class VisorBitacora : public QWidget {
public:
    VisorBitacora(const Bitacora &bitacora, const QString &textoEntidad, QWidget *parent = nullptr);

    QToolBar *tbrDatos = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QTableWidget *dbgDatos = nullptr;

    // The strip's buttons by position: 1 first, 2 previous, 3 next, 4 last, 6 close.
    void tbrDatos_ButtonClick(int boton);
    int filas() const;
    int filaActual() const;

private:
    void muestraPosicion();
    const Bitacora &bitacora_;
};

// The send log BITENVIO.
class frmBitaEnvio : public VisorBitacora {
public:
    explicit frmBitaEnvio(const QString &textoEntidad, QWidget *parent = nullptr)
        : VisorBitacora(bitacoraEnvio(), textoEntidad, parent) {}
};

// Shows a browser in the main window's area, a third of the free space from
// the top left corner.
void muestraBitacora(QMdiArea *area, VisorBitacora *w);

// Opens the send log browser in the main window's area.
frmBitaEnvio *prAbreBitaEnvio(QMdiArea *area, const QString &textoEntidad);

}  // namespace duvo::exchange
