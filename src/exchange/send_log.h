#pragma once
// The send log BITENVIO as its browser frmBitaEnvio shows it: the columns with
// their headings, the statement that reads the rows, the dates as "dd/MM/yy"
// and the caption with the current row.

#include <QList>
#include <QString>
#include <QVariant>

namespace duvo::exchange {

struct ColumnaBitacora {
    QString titulo;   // the grid's heading
    QString columna;  // the column of BITENVIO
};
const QList<ColumnaBitacora> &columnasBitEnvio();

// Every row of BITENVIO, the columns in the grid's order.
QString sqlBitEnvio();

// FECHA_CREA as the grid shows it ("dd/MM/yy"); a value that is no date as it is.
QString fechaCorta(const QVariant &valor);

// "Envios.  Registro: n de N".
QString tituloRegistro(int posicion, int total);

}  // namespace duvo::exchange
