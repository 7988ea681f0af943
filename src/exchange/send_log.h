#pragma once
// The log tables BITENVIO (sends) and BITRECEP (receptions) as their browsers
// frmBitaEnvio and frmBitaRecep show them: one description per log (table,
// columns with their headings and formats, captions and texts) read by one
// browser, the statement that reads the rows, and the captions with the
// current row.

#include <QList>
#include <QString>
#include <QVariant>

namespace duvo::exchange {

enum class FormatoBitacora {
    Texto,       // as stored
    FechaCorta,  // "dd/MM/yy"
    HoraCorta,   // "H:mm"
};

struct ColumnaBitacora {
    QString titulo;   // the grid's heading
    QString columna;  // the column of the log table
    FormatoBitacora formato;
};

// One log browser: what differs between the send and the reception log.
struct Bitacora {
    QString ventana;          // the window's object name
    QString titulo;           // caption until a row is current
    QString tituloMensaje;    // title of its boxes
    QString pestana;          // caption of its one tab, before " - " and the state
    QString tabla;            // the log table
    QString prefijoRegistro;  // caption with a current row: prefix + "n de N"
    QList<ColumnaBitacora> columnas;
};
const Bitacora &bitacoraEnvio();      // BITENVIO, frmBitaEnvio
const Bitacora &bitacoraRecepcion();  // BITRECEP, frmBitaRecep

// Every row of the log, the columns in the grid's order.
QString sqlBitacora(const Bitacora &b);
// A value as its column shows it in the grid (NULL: empty).
QString valorBitacora(const ColumnaBitacora &c, const QVariant &valor);
// prefix + "n de N".
QString tituloRegistro(const Bitacora &b, int posicion, int total);

// The send log's columns and statement.
const QList<ColumnaBitacora> &columnasBitEnvio();
QString sqlBitEnvio();

// A date as "dd/MM/yy"; a value that is no date as it is.
QString fechaCorta(const QVariant &valor);
// A time as "H:mm"; a value that is no time as it is.
QString horaCorta(const QVariant &valor);

// "Envios.  Registro: n de N".
QString tituloRegistro(int posicion, int total);

}  // namespace duvo::exchange
