#pragma once
// The one way a database file is written over another: the compaction of the
// working database and both kinds of backup go through it.
//
//   0. The target's folder must exist and be writable, and hold free space for
//      a copy as large as the source; otherwise nothing is touched.
//   1. The copy is written under a temporary name in the target's folder (by
//      default `VACUUM INTO` the bound temporary path; a backup of two tables
//      writes its own file).
//   2. The copy is checked: `PRAGMA integrity_check` is "ok", its user_version
//      and the row count of each of its tables equal the source's.
//   3. The copy is flushed to disk, renamed over the target, and the folder is
//      flushed so the rename itself survives a power cut.
//
// Until the rename the target (the working database or an earlier backup) is
// not touched: a failure, a kill or a crash at any step leaves it byte for byte
// as it was. A failed copy is deleted; one left by a killed program goes at the
// next start (a copy outside Datos is recorded in the work folder before it is
// written, work_folder.h) or with the next copy to the same target (outside
// Datos only one this installation recorded: another account's copy to the same
// name in a shared folder is left alone).

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>

namespace duvo::maintenance {

// A failure: the number and description the messages show ("n - description").
// SQLite's result code for database errors, errno for file-system ones.
struct FalloCopia {
    int numero = 0;
    QString descripcion;
    QString texto() const { return QString::number(numero) + QStringLiteral(" - ") + descripcion; }
};

// A database error as a failure.
FalloCopia deSql(const QSqlError &e);

// The steps, as the fault injection of the tests names them.
enum class PasoCopia { Carpeta, Espacio, Copia, Revision, Sincroniza, Renombra };

struct OrdenCopia {
    // The database copied: the open connection to copy from, or, when not
    // valid, the file at `origen` opened read-only on a private connection.
    QSqlDatabase conexion;
    QString origen;
    // The file replaced (or created) once the copy is checked.
    QString destino;
    // The temporary name, in the target's folder; empty: a hidden name of its own.
    QString temporal;
    // Writes the copy at the temporary path from the source connection. Empty:
    // `VACUUM INTO` the temporary path (the whole database, compacted).
    std::function<std::optional<FalloCopia>(QSqlDatabase origen, const QString &temporal)>
        escribe;
    // The whole database is copied: the copy must hold every table of the
    // source. False when `escribe` copies only some tables: each table of the
    // copy must then hold as many rows as the source's table of that name.
    bool completa = true;
};

// Runs the steps above. Nothing on failure (the target untouched, the
// temporary copy deleted); the failure otherwise.
std::optional<FalloCopia> copiaSegura(const OrdenCopia &orden);

// The checks of step 2 on their own: `copia` against `origen` (both open).
std::optional<FalloCopia> revisaCopia(QSqlDatabase origen, QSqlDatabase copia, bool completa);

// Free bytes for a new file in that folder (the filesystem's available space).
// Tests replace it through espacioLibre().
qint64 espacioLibreReal(const QString &carpeta);
std::function<qint64(const QString &carpeta)> &espacioLibre();

// Tests only: runs before each step with the temporary path; a failure it
// returns stops the copy at that step as a real one would. It may also spoil
// the temporary file (before Revision) to prove the check catches it.
using InyectaFallaCopia =
    std::function<std::optional<FalloCopia>(PasoCopia paso, const QString &temporal)>;
InyectaFallaCopia &inyectaFallaCopia();

// Flushes a file or a folder to disk. False with errno's failure.
std::optional<FalloCopia> sincroniza(const QString &ruta);

}  // namespace duvo::maintenance
