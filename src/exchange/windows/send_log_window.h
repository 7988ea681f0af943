#pragma once
// The send log browser frmBitaEnvio: the rows of BITENVIO in a read-only grid
// with a strip of first, previous, next and last row and close. A child of the
// main window; no menu offers it unless the hidden menus are shown.

#include <QWidget>

class QMdiArea;
class QTableWidget;
class QTabWidget;
class QToolBar;

namespace duvo::exchange {

class frmBitaEnvio : public QWidget {
public:
    frmBitaEnvio(const QString &textoEntidad, QWidget *parent = nullptr);

    QToolBar *tbrDatos = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QTableWidget *dbgDatos = nullptr;

    // The strip's buttons by position: 1 first, 2 previous, 3 next, 4 last, 6 close.
    void tbrDatos_ButtonClick(int boton);
    int filas() const;
    int filaActual() const;

private:
    void muestraPosicion();
};

// Opens the browser in the main window's area.
frmBitaEnvio *prAbreBitaEnvio(QMdiArea *area, const QString &textoEntidad);

}  // namespace duvo::exchange
