#pragma once
// Two windows of the reception that nothing in the program opens; they are
// offered only with the hidden menus: the reception log browser frmBitaRecep
// (BITRECEP, through the log browser) and frmMuestraRecepcion, the query
// builder's result view under its own name.

#include <QSqlDatabase>

#include "exchange/windows/send_log_window.h"

class QMdiArea;
class QWidget;

namespace duvo::exchange {

// The reception log BITRECEP.
class frmBitaRecep : public VisorBitacora {
public:
    explicit frmBitaRecep(const QString &textoEntidad, QWidget *parent = nullptr)
        : VisorBitacora(bitacoraRecepcion(), textoEntidad, parent) {}
};

// Opens the reception log browser in the main window's area.
frmBitaRecep *prAbreBitaRecep(QMdiArea *area, const QString &textoEntidad);

// Shows the rows of the query the query builder last built, modally, in its
// result view (grid, moves, export); says so and shows nothing when no query
// was built yet.
void prAbreMuestraRecepcion(QWidget *parent, QSqlDatabase db);

}  // namespace duvo::exchange
