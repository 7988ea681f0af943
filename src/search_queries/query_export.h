#pragma once
// The exports of the result window frmMuestraGenCons: the rows of GenConsul
// written to a database file (SQLite, as every database of the system), an
// Excel workbook (.xlsx, one sheet "ExcelTabla") or a dBASE III table. Every
// file is written under a temporary name beside the target and renamed when
// complete, so a failed or cancelled export leaves no partial file and an
// existing target is replaced only by a whole one. The working database, the
// template and any database the program has open are refused as a target.

#include <QSqlDatabase>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "search_queries/gen_consultas.h"

namespace duvo::search {

// Progress of an export: rows written and rows in all; false cancels.
using AvanceExportacion = std::function<bool(qint64 hechas, qint64 total)>;

// The save dialog's filter and the extension a name without one receives.
QString filtroExportacion(FormatoSalida f);
QString extensionExportacion(FormatoSalida f);  // "mdb", "xlsx", "dbf"
// The output with its letters spaced, as the result window shows it ("E x c e l").
QString textoFormato(FormatoSalida f);

// Why a file may not be a target (empty text when it may): the working
// database, the template, a database the program has open, a folder.
QString problemaDestino(const QString &path);

// The table name of a database target: the file name up to its first full
// stop, whatever characters it holds (it is always written quoted). Empty when
// that is empty or a name SQLite keeps for itself ("sqlite_...").
QString nombreTablaExportacion(const QString &path);

struct ResultadoExportacion {
    bool ok = false;
    bool cancelado = false;
    qint64 filas = 0;
    QString error;  // user-facing, when not ok and not cancelled
};

// Writes GenConsul (in its row order) to `destino` in format f.
ResultadoExportacion exportaGenConsul(QSqlDatabase db, FormatoSalida f, const QString &destino,
                                      const AvanceExportacion &avance = {});

// The result window's rows and position (frmMuestraGenCons without widgets).
class NavegacionResultado {
public:
    explicit NavegacionResultado(qint64 filas = 0) : filas_(filas), pos_(filas > 0 ? 0 : -1) {}
    qint64 filas() const { return filas_; }
    qint64 posicion() const { return pos_; }  // 0-based; -1 when there are no rows
    void ponPosicion(qint64 p) { if (p >= 0 && p < filas_) pos_ = p; }
    // The toolbar's moves 1..4; true when the move beeps (no rows, or it would
    // leave the rows at the front or the end).
    bool mueve(int boton);
    // "Muestra Consulta. Registro: n de N".
    QString titulo() const;

private:
    qint64 filas_;
    qint64 pos_;
};

// "Guardar": asks for the target (title "Exportar Datos", offered as DB1 in
// the Datos folder) and writes the rows of GenConsul to it: the table the
// result window made, or one made here from sSQLConsultaInto and dropped
// afterwards. Cancelado when
// the dialog was cancelled; Fallo (reported) when the target is refused or
// writing failed; the window then stays open.
enum class ResultadoGuardar { Cancelado, Exportado, Fallo };
ResultadoGuardar asignaDatos(QSqlDatabase db, const AvanceExportacion &avance = {});

// The rows of GenConsul for the result grid, read by blocks of 500 by row id
// so that no statement stays open on the connection between two reads (an
// open one would keep SQLite from dropping or remaking the work table).
class FilasGenConsul {
public:
    explicit FilasGenConsul(QSqlDatabase db);
    qint64 filas() const { return filas_; }
    int columnas() const { return int(nombres_.size()); }
    const QStringList &nombres() const { return nombres_; }
    QVariant valor(qint64 fila, int columna);

private:
    QSqlDatabase db_;
    qint64 filas_ = 0;
    QStringList nombres_;
    QHash<qint64, QList<QVariantList>> bloques_;
    QList<qint64> orden_;
};

}  // namespace duvo::search
