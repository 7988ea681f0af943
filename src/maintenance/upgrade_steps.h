#pragma once
// The structure upgrades of one database file, step by step.
//
// Every working database carries its structure version in PRAGMA user_version;
// data/schema.sql describes the newest one (db::schemaVersion()). Step k takes a
// file from version k to k+1, and the steps run in order until the file is
// current. Each step runs in one transaction (BEGIN EXCLUSIVE) that also sets
// the new user_version: a step that fails leaves the file, every row included,
// exactly as it was before that step.
//
// A step is a script of data/upgrades/ or a function; a table whose columns
// change in a way SQLite cannot ALTER is rebuilt by reconstruyeTabla (new table
// from the step's frozen definition, rows copied by column name, old table
// dropped, new one renamed, indexes, triggers and views made again). A shipped
// step is never edited: a later change of the structure is a later step.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace duvo::maintenance {

// Called now and then while a long statement runs, so the windows stay painted.
using Latido = std::function<void()>;

// What a step did inside its transaction.
struct ResultadoPaso {
    bool ok = false;
    QSqlError error;   // the database error that stopped it
    QString problema;  // a failure that is no database error (a missing step file)
    // The step met records it cannot carry into the new structure (two
    // certificates that would get the same key, for instance). The file must
    // keep its version; `folios` names up to 20 of the records involved.
    bool registrosInvalidos = false;
    QStringList folios;

    static ResultadoPaso bien() {
        ResultadoPaso r;
        r.ok = true;
        return r;
    }
    static ResultadoPaso falla(const QSqlError &e) {
        ResultadoPaso r;
        r.error = e;
        return r;
    }
    static ResultadoPaso falla(const QString &p) {
        ResultadoPaso r;
        r.problema = p;
        return r;
    }
    // The reason as one line ("number - description" for a database error).
    QString texto() const;
};

struct PasoEstructura {
    int desde = 0;        // the version it takes a file from (to desde + 1)
    QString descripcion;  // what it changes, for the log and the tests
    // Runs inside the step's open transaction on the file's connection; never
    // begins, commits or rolls back itself.
    std::function<ResultadoPaso(QSqlDatabase)> aplica;
};

// The shipped steps, in order: the first takes version 1, the last ends at
// db::schemaVersion().
const std::vector<PasoEstructura> &pasosEstructura();

// The columns a shipped step adds to a table an earlier version already had
// (the tables a step creates are not listed). A file or package of an earlier
// version lacks them; a test holds this list to the frozen structures.
struct ColumnasNuevas {
    int desde = 0;        // the step (version it takes a file from)
    QString tabla;
    QStringList columnas;
};
const std::vector<ColumnasNuevas> &columnasNuevas();

// The columns the steps add to `tabla` (its name in either letter case) after
// the first version, in step order: the columns a file of an earlier version
// may lack. Every other column of the table is in every version.
QStringList columnasAgregadas(const QString &tabla);

// Path of a step file: the program folder's upgrades/ (data/upgrades/ in the tree).
QString rutaPaso(const QString &archivo);

// Reads a step file (UTF-8). False with error set when it cannot be read.
bool leePaso(const QString &archivo, QString *texto, QString *error);

// A step made of one script of data/upgrades/ (';'-separated statements).
ResultadoPaso ejecutaScript(QSqlDatabase db, const QString &archivo);

// ------------------------------------------------------------ table rebuilds

struct Reconstruccion {
    QString tabla;       // the table rebuilt (keeps its name)
    QString definicion;  // "CREATE TABLE <tabla> (...)" of the new structure
    // Expressions over the old row for columns of the new table, by column name
    // (upper case); every other column the old table also has is copied as it is.
    QHash<QString, QString> expresiones;
};

// The statements of a rebuild on the database as it stands, in the order they
// run: work-name table created from the definition, rows copied by column name
// with their rowid, old table dropped, new one renamed, then the old table's
// indexes and triggers and every view made again. False with error set when the
// definition or the database cannot be read.
bool sentenciasReconstruccion(QSqlDatabase db, const Reconstruccion &r, QStringList *sentencias,
                              QString *error);

// Runs a rebuild (inside the caller's transaction). A key that the copy would
// repeat fails with the database's unique-constraint error.
ResultadoPaso reconstruyeTabla(QSqlDatabase db, const Reconstruccion &r);

// ------------------------------------------------------------ step 1

// The ten key columns of DEFUNCIONES, in key order.
const QStringList &columnasLlaveDefunciones();

// Step 1 (version 1 to 2): the rebuild that makes the ten key columns NOT NULL
// with '' for a null (the definition comes from upgrades/01_defunciones_llave.sql);
// the step then adds the two tables an early file of version 1 lacks, the fetal
// deletion log and the catalogue update log (upgrades/01_tablas_faltantes.sql).
bool reconstruccionLlaveDefunciones(Reconstruccion *r, QString *error);

// Folios (up to `limite`, in folio order) of the certificates whose keys become
// one key once null key columns read as '' (what stops step 1).
QStringList foliosLlaveRepetida(QSqlDatabase db, int limite = 20, QSqlError *error = nullptr);

// ------------------------------------------------------------ step 2

// Step 2 (version 2 to 3): the rebuild that makes the derived columns of
// DEFUNCIONES (cause category and rest, birth and death date pieces, the ISO
// date of death) generated columns (upgrades/02_defunciones_derivadas.sql).
bool reconstruccionDerivadasDefunciones(Reconstruccion *r, QString *error);

// ------------------------------------------------------------ step 3

// Step 3 (version 3 to 4) adds the pivot-table source TABDIN_DUVO and its views
// TD_1 and TD_2 (upgrades/03_tabla_dinamica.sql); the step keeps every row.

// ------------------------------------------------------------ one file

enum class EstadoArchivo {
    Actualizado,  // brought to the current version
    AlDia,        // already current: nothing done
    Omitido,      // left unchanged and why (not a working database, newer, in use...)
    Fallido,      // a step failed; the file keeps the last version it reached
    Detenido,     // a step met records it cannot carry; the file keeps its version
};

struct ResultadoArchivo {
    QString ruta;
    EstadoArchivo estado = EstadoArchivo::Omitido;
    int versionInicial = -1;
    int versionFinal = -1;
    QString motivo;      // Omitido, Fallido, Detenido: why, in the user's words
    QStringList folios;  // Detenido: up to 20 folios involved

    bool vigente(int destino) const { return versionFinal == destino; }
};

// Brings one file up to `destino` with `pasos`. The file is opened on a
// connection of its own, never the shared one; a missing file is never created.
// Left unchanged (Omitido): a link, anything but a regular file, an empty file,
// an Access file, a file that is no database, a SQLite file without DEFUNCIONES
// and DUVOCfgIni, a version newer than `destino` or with no step, and a file in
// use (the exclusive begin waits `esperaMs` and gives up).
// Each step statement run is appended to `bitacora` when given.
ResultadoArchivo actualizaArchivo(const QString &ruta,
                                  const std::vector<PasoEstructura> &pasos = pasosEstructura(),
                                  int destino = -1, const Latido &latido = {},
                                  QStringList *bitacora = nullptr, int esperaMs = 2000);

}  // namespace duvo::maintenance
