#pragma once
// The send package: the file pair a send writes for the next administrative
// level, and the steps that write it.
//
//   package database  ENVIOCD<stem>.mdb, written in the send's work folder,
//                     kept in Datos only when its archive fails; a new SQLite file holding
//                     DEFUNCIONES (the selected death certificates),
//                     DEFFETAL (every fetal certificate; full send only),
//                     DEFFETALBorradosCancelados (the whole fetal deletion
//                     log; full send only),
//                     DEFUNCIONESBorradosCancelados (the whole deletion log)
//                     and GENERADEFUNCIONES (one row: the sender's settings)
//   package archive   <destination>/ENVIOCD<stem>.ZIP, a zip holding the
//                     package database under its own file name
//
// The stem is the working database's name between "DUVO" and ".mdb", "_", the
// date "ddMMyyyy", "_" and the time "HHmmss" of the send: 1209_01_25032012_143005.
// The receiving installation finds the database from the archive's name by a
// change of extension.
//
// The certificate tables take the definitions of schema.sql (their columns in
// order, the ten-column key of DEFUNCIONES), without secondary indexes. The
// database is written by a connection of its own with the working database
// attached read-only by its bound path, in one transaction: a failure leaves the
// file with nothing half-copied. The archive is written under a temporary name
// and renamed, re-opened and compared with the database before the database is
// removed; a failed or unchecked archive keeps the database.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "common/start_parameters.h"

namespace duvo::exchange {

// ---- naming ----

// The working database's name without the leading separator and "DUVO" and
// without ".mdb": "/DUVO1209_01.mdb" -> "1209_01".
QString medioNombreBD(const QString &sNombreBD);

struct ArchivosEnvio {
    QString raiz;       // the stem
    QString rutaBase;   // Datos/ENVIOCD<stem>.mdb (where a failed send keeps it)
    QString nombreBase; // ENVIOCD<stem>.mdb (the member of the archive)
    QString nombreZip;  // ENVIOCD<stem>.ZIP
    QString rutaZip;    // <destination>/ENVIOCD<stem>.ZIP
};
// Names the files of a send started at `cuando` into `carpetaDestino`.
ArchivosEnvio nombraEnvio(const QString &sNombreBD, const QDateTime &cuando,
                          const QString &carpetaDestino);

// ---- what a send selects ----

// The send window's place fields, as their texts (untrimmed).
struct SeleccionLugar {
    QString estado;        // the working database's state (box 90)
    QString perfil;        // box 4
    QString sitio;         // box 3, institution
    QString entidad;       // box 0
    QString jurisdiccion;  // box 1
    QString municipio;     // box 6
    QString clues;         // box 5
};

// A condition over the death certificates (alias d) with its bound values.
struct Condicion {
    QString sql;
    QVariantList valores;
};

// The conditions of the full send, in the order they add rows: the record's own
// place, its capture stamps, the stamps of its reception history. A blank
// profile gives only the first. Rows already taken (same ten-column key) are not
// taken again.
QList<Condicion> condicionesCompletas(const SeleccionLugar &s);

// The conditions of the external-causes send: the dates of death within the
// period, then the coded dates of the period's year and months; both with a
// basic cause V, W, X or Y. The period texts are dd/mm/yyyy; nothing (with the
// reason in error) when one does not read as a date.
std::optional<QList<Condicion>> condicionesCausasExternas(const QString &estado,
                                                          const QString &desde,
                                                          const QString &hasta,
                                                          QString *error);

// ---- writing ----

// A failure: number and description, shown as "n - description".
struct FalloEnvio {
    int numero = 0;
    QString descripcion;
    QString texto() const { return QString::number(numero) + QStringLiteral(" - ") + descripcion; }
};

struct OrdenPaquete {
    QString rutaBD;    // the working database (read only)
    QString rutaBase;  // the package database to write (an existing file is replaced)
    QList<Condicion> condiciones;
    bool conFetales = true;        // DEFFETAL goes in (the full send)
    StartParameters parametros;    // GENERADEFUNCIONES
    // Called now and then with the share done (0-100); it may process events.
    std::function<void(int)> avance;
};

// Creates the package database and fills it. Nothing on success.
std::optional<FalloEnvio> escribePaquete(const OrdenPaquete &orden);

// How a package's death certificates were copied.
enum class CopiaDefunciones {
    Transferida,  // the whole table, its records as they are
    EnPartes,     // row by row into the stored columns, the derived ones added after
    Completa,     // row by row into the full definition
};
// Tests only: told, on the package's connection, how its certificates were
// copied, before the package is committed.
std::function<void(CopiaDefunciones, QSqlDatabase)> &observaCopia();

// Writes the archive of the package database and checks it: one member, the
// database's file name, the same bytes. Nothing on success; the database is
// never touched.
std::optional<FalloEnvio> empacaEnvio(const QString &rutaBase, const QString &rutaZip);

struct CuentasEnvio {
    qint64 defunciones = 0;
    qint64 fetales = 0;
};
// Counts the package's DEFUNCIONES and DEFFETAL (0 when it has none).
std::optional<FalloEnvio> cuentaPaquete(const QString &rutaBase, CuentasEnvio *cuentas);

// Removes the package database if it exists.
void borraPaquete(const QString &rutaBase);

// ---- the whole send ----

struct ResultadoEnvio {
    std::optional<FalloEnvio> fallo;
    // The failure came from the archive: the package database was kept as
    // ArchivosEnvio::rutaBase.
    bool baseConservada = false;
    CuentasEnvio cuentas;
};

// The file work of a send. The package database is written in the send's
// private work folder (Datos/.trabajo/envio of `rutaDatos`, emptied first; see
// common/work_folder.h), the archive into its destination, where the hidden
// part files a killed send left go first (never a finished archive); the
// archive is checked and the rows counted. The work folder goes on every road,
// so a killed send leaves nothing the next start or the next send does not
// remove; only when the archive fails is the whole database kept, moved to
// a.rutaBase for the user. `orden.rutaBase` is set here.
ResultadoEnvio generaEnvio(OrdenPaquete orden, const ArchivosEnvio &a, const QString &rutaDatos = {});

// Tests only: runs before the archive is written; a failure it returns stops
// the packing as a real one would.
std::function<std::optional<FalloEnvio>(const QString &rutaZip)> &inyectaFallaEmpaque();

}  // namespace duvo::exchange
