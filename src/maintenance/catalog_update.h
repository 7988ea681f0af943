#pragma once
// The catalogue update itself, without a window: a package (a zip or rar archive
// holding ListaCatalogos.txt and the package database it names) replaces the
// listed tables in every working database of Datos and in the template.
//
// What it guarantees:
// - Only the control file and the package database are taken from the archive,
//   into a private temporary folder; an archive holding anything unsafe (a
//   folder, "..", an absolute path, a link, an oversized member, a member named
//   like a working database) is refused whole. Nothing in Datos is written by
//   the archive, and nothing of the package is left behind.
// - Before the first database is touched, the control file, every entry, the
//   package database and every listed source table are checked, and the whole
//   package is applied once to a scratch database: a package that would fail
//   there touches nothing. A package table without rows is refused when its
//   catalogue has rows today in a database of the walk, and one lacking a
//   column (of the schema's table, or of the table a database of the walk has
//   today) when that column holds values there.
// - The values are checked against every target's definition: a value of a
//   package column of a kind the target's column does not take (a date in a
//   number column, a number in a text column); only numbers (or blanks,
//   stored as Null) in a numeric column, numbers stored as the numbers they
//   name; the VARCHAR widths, no binary value in a text or date column and a
//   value in every NOT NULL column. The first value refused is named by
//   table, row and column.
// - Each database is updated in one transaction (each listed table dropped and
//   made again), so it ends with all its new tables or all its old ones. A
//   target keeps its definition: a table of schema.sql is made again from the
//   schema's own (key, NOCASE columns and indexes), any other from the one it
//   has in that database, and filled from the source's columns of the same
//   names (letter case aside). A target no database has yet is made from the
//   source's columns, their kinds and their NOT NULL.
// - The record, user, configuration and log tables are never a target.

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "maintenance/catalog_list.h"

namespace duvo::maintenance {

// The texts of the update's boxes and log (the window's and the first
// configuration's).
inline const QString &kTituloActualizacion() {
    static const QString t = QStringLiteral("Actualización de catálogos DUVO");
    return t;
}

// Where the failure that stopped an update before its walk was met; it decides
// the message the user sees and the prefix of the logged error.
enum class UpdateStage {
    Archive,       // the archive cannot be read, or holds an unsafe member
    ControlFile,   // ListaCatalogos.txt is missing or cannot be read
    Package,       // an entry, the package database or a source table fails its check
};

struct UpdateFailure {
    UpdateStage stage = UpdateStage::Archive;
    bool unsafeMember = false;  // Archive: a member the package may not carry
    UpdateError error;
    // "prObtieneListaCatalogos", "prActualizaCatalogo" or "Actualiza Catalogos".
    QString where() const;
};

// How one database of the walk ended.
struct DatabaseOutcome {
    QString base;   // file name within Datos
    bool updated = false;
    UpdateError error;  // when not updated
};

struct UpdateResult {
    QString baseDatos;   // the BASEDATOS value (empty until the control file is read)
    QString actualiza;   // the ACTUALIZA value
    std::optional<UpdateFailure> failure;  // the update stopped before its walk
    QList<DatabaseOutcome> databases;      // the walk, in order
    QDateTime inicio, termino;

    bool allUpdated() const;
    // The first error of the run as the log row's Detalle keeps it; empty when none.
    QString detalle() const;
};

struct UpdateProgress {
    enum class Stage {
        Checking,         // extracting and checking the package
        DatabaseStarted,  // a database of the walk is about to be updated
        TableReplaced,    // one entry done inside the database's transaction
        DatabaseFinished, // the database is committed (or rolled back)
    };
    Stage stage = Stage::Checking;
    QString base;
    int index = 0;        // 0-based position of the database in the walk
    int total = 0;        // databases in the walk
    int table = 0;        // entries done in this database
    int tables = 0;       // entries of the package
    const DatabaseOutcome *outcome = nullptr;  // DatabaseFinished only
};
using ProgressFn = std::function<void(const UpdateProgress &)>;

struct UpdateOptions {
    // The folder walked for DUVO*.mdb (empty: the data folder's Datos).
    QString datosDir;
    // Only these file names of that folder (the first configuration gives the
    // template's); empty: every DUVO*.mdb.
    QStringList onlyBases;
    // Largest package database accepted, in bytes.
    qint64 memberLimit = qint64(2) << 30;
    // The Datos folder whose work folder takes the package's files (empty:
    // the data folder's; see common/work_folder.h).
    QString workDir;
};

// ActualizaCatalogos: extraction, checks and the walk. Never shows a box.
UpdateResult actualizaCatalogos(const QString &archivePath, const UpdateOptions &options = {},
                                const ProgressFn &progress = {});

// The working databases the walk would take, in order: DUVO*.mdb of the folder
// (the name compared without regard to case), sorted by name.
QStringList basesDeDatos(const QString &datosDir);

// Tables that hold records, users, settings or logs: never replaced by a
// package (names compared without regard to case).
bool tablaProtegida(const QString &table);

// The log row of a run on the given connection, with bound values. False with
// err filled when it cannot be written (a database without ActualizaCatalogos).
bool escribeBitacora(QSqlDatabase db, const UpdateResult &r, QSqlError *err);

// True when the database at path has no institutions (CatSitios) or no health
// units (CATCLUES): the start parameters cannot be accepted against it. A file
// that cannot be read counts as lacking them.
bool faltanCatalogosBase(const QString &path);

}  // namespace duvo::maintenance
