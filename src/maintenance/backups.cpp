/*
 * Writes backups of the working database for the Respaldos dialog. prRespaldaBD checks the folder
 * and the session's right to change data, compacts first for a whole state backup, then hands the
 * file to copiaSegura through respaldaTodo or respaldaTablas. For the certificate tables alone,
 * escribeTablas builds a new SQLite file from the definitions that definiciones reads back and
 * copies the rows into it. The shared connection db::cnBD is reopened after the copy if it was
 * left closed.
 */
#include "maintenance/backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <unistd.h>

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/ui/tool_choosers.h"
#include "common/ui/ui.h"
#include "maintenance/compaction.h"

namespace duvo::maintenance {

namespace {

const QString kTitulo = QStringLiteral("Respaldos DUVO");

// The tables a backup of the certificates holds.
const QStringList &tablasCertificados() {
    // The order matters: definiciones stores the i-th table's column list in columnas[i], and
    // escribeTablas copies rows by that same index.
    static const QStringList t = {QStringLiteral("DEFUNCIONES"), QStringLiteral("DEFFETAL")};
    return t;
}

// The definitions of the certificate tables and their indexes as schema.sql
// gives them, read back from a scratch database in memory.
std::optional<FalloCopia> definiciones(QStringList *sentencias, QStringList *columnas[2]) {
    FalloCopia fallo;
    const bool ok = db::leeEsquemaEnMemoria(
        [&](QSqlDatabase mem) {
            for (int i = 0; i < tablasCertificados().size(); ++i) {
                const QString &t = tablasCertificados().at(i);
                QSqlQuery q(mem);
                QSqlError e;
                // ORDER BY type DESC puts CREATE TABLE before the CREATE INDEX statements, since
                // "table" sorts after "index", so each table exists before its indexes are made.
                // Entries with NULL sql, such as automatic indexes, are left out.
                if (!db::execQuery(q,
                                   QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? "
                                                  "AND sql IS NOT NULL ORDER BY type DESC, name"),
                                   {t}, &e))
                    return e;
                while (q.next()) *sentencias << q.value(0).toString();  // table, then indexes
                *columnas[i] = db::columns(mem, t);
            }
            // An invalid error tells leeEsquemaEnMemoria that every table was read; a valid one,
            // returned above, stops at the failing table.
            return QSqlError();
        },
        &fallo.numero, &fallo.descripcion);
    // On failure the helper has filled fallo's number and description.
    if (ok) return std::nullopt;
    return fallo;
}

// Writes the certificate tables of the source into a new file.
std::optional<FalloCopia> escribeTablas(QSqlDatabase origen, const QString &temporal) {
    QStringList sentencias, colsDef, colsFet;
    QStringList *columnas[2] = {&colsDef, &colsFet};
    // A failure reading the definitions ends here, before any file is opened.
    if (auto f = definiciones(&sentencias, columnas)) return f;

    QSqlError e;
    // The source's user_version is written into the new file inside the transaction below.
    const int version = db::scalar(origen, QStringLiteral("PRAGMA user_version"), {}, &e).toInt();
    if (e.isValid()) return deSql(e);

    // A connection of its own under this name, removed at the end of the function.
    const QString conn = QStringLiteral("duvo_respaldo_tablas");
    std::optional<FalloCopia> fallo;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        d.setDatabaseName(temporal);
        if (!d.open()) {
            fallo = deSql(d.lastError());
        } else {
            QSqlQuery q(d);
            // Attaching the source as origen lets SQLite copy the rows itself with INSERT ...
            // SELECT.
            if (!db::execQuery(q, QStringLiteral("ATTACH DATABASE ? AS origen"),
                               {origen.databaseName()})) {
                fallo = deSql(q.lastError());
            } else {
                {
                    // Tables, indexes, rows and user_version go in one transaction. ok turns false
                    // at the first failure and err keeps its cause, so every later step is skipped
                    // and only that error is reported.
                    db::Transaction tx(d);
                    QSqlError err;
                    bool ok = tx.ok();
                    if (!ok) err = tx.error();
                    for (const QString &s : sentencias) {
                        if (!ok) break;
                        ok = db::exec(d, s, {}, &err);
                    }
                    for (int i = 0; ok && i < tablasCertificados().size(); ++i) {
                        const QString t = db::ident(tablasCertificados().at(i));
                        QStringList quoted;
                        // The schema's column names are used on both sides, so rows are copied by
                        // name even if the source orders its columns differently. A schema column
                        // the source lacks makes the INSERT fail.
                        for (const QString &c : *columnas[i]) quoted << db::ident(c);
                        const QString lista = quoted.join(QStringLiteral(", "));
                        ok = db::exec(d,
                                      QStringLiteral("INSERT INTO main.") + t + QStringLiteral(" (") +
                                          lista + QStringLiteral(") SELECT ") + lista +
                                          QStringLiteral(" FROM origen.") + t,
                                      {}, &err);
                    }
                    if (ok)
                        ok = db::exec(d, QStringLiteral("PRAGMA user_version = %1").arg(version), {},
                                      &err);
                    if (ok) ok = tx.commit(&err);
                    if (!ok) fallo = deSql(err);
                }
                // Runs after the transaction's block has ended.
                q.exec(QStringLiteral("DETACH DATABASE origen"));
            }
            // The query and the handle are released, and the enclosing braces end d, before
            // removeDatabase, which Qt expects for a connection no longer in use.
            q = QSqlQuery();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return fallo;
}

}  // namespace

QString nombreRespaldo(NivelRespaldo nivel, TablasRespaldo tablas, const QString &anio,
                       const QString &estado) {
    QString prefijo;
    if (tablas == TablasRespaldo::Todas)
        prefijo = nivel == NivelRespaldo::Estado ? QStringLiteral("E") : QStringLiteral("J");
    else
        prefijo = nivel == NivelRespaldo::Estado ? QStringLiteral("DEFE") : QStringLiteral("DEFJ");
    // The year's third and fourth characters follow the prefix: Jurisdiccion with
    // DefuncionesFetales, year "2023" and state "15" give DEFJ2315.mdb.
    return prefijo + anio.mid(2, 2) + estado + QStringLiteral(".mdb");
}

QString carpetaInicialRespaldo() { return QDir::toNativeSeparators(paths::datosDir()); }

void cmdUbicacion(RespaldoForm &form) { form.setCarpeta(ui::fnSeleccionaCarpeta()); }

std::optional<QString> problemaCarpeta(const QString &carpeta) {
    if (carpeta.isEmpty())
        return QStringLiteral("Escriba o elija la carpeta donde se guardará el respaldo.");
    const QFileInfo fi(carpeta);
    if (!fi.exists())
        return QStringLiteral("La carpeta ") + carpeta + QStringLiteral(" no existe.");
    if (!fi.isDir())
        return QStringLiteral("La ubicación ") + carpeta + QStringLiteral(" no es una carpeta.");
    // A new file can be created in a folder only with write and search permission on it; access
    // checks both for the real user.
    if (::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("No se puede escribir en la carpeta ") + carpeta +
               QStringLiteral(".");
    // Tests put a read-only folder here through the copy's fault injection.
    if (const auto &f = inyectaFallaCopia()) {
        // Any failure the hook returns for the folder step is reported as a folder that cannot be
        // written.
        if (auto fallo = f(PasoCopia::Carpeta, QString()))
            return QStringLiteral("No se puede escribir en la carpeta ") + carpeta +
                   QStringLiteral(".");
    }
    return std::nullopt;
}

std::optional<FalloCopia> respaldaTablas(QSqlDatabase origen, const QString &destino) {
    OrdenCopia orden;
    orden.conexion = origen;
    orden.origen = origen.databaseName();
    orden.destino = destino;
    // The copy produces the file by running escribeTablas rather than copying the whole database,
    // with completa false.
    orden.escribe = &escribeTablas;
    orden.completa = false;
    return copiaSegura(orden);
}

std::optional<FalloCopia> respaldaTodo(QSqlDatabase origen, const QString &destino) {
    OrdenCopia orden;
    orden.conexion = origen;
    orden.origen = origen.databaseName();
    orden.destino = destino;
    // escribe and completa keep OrdenCopia's defaults.
    return copiaSegura(orden);
}

bool prRespaldaBD(RespaldoForm &form) {
    ui::Ui &u = ui::ui();
    const NivelRespaldo nivel = form.nivel();
    const TablasRespaldo tablas = form.tablas();
    const QString carpeta = form.carpeta().trimmed();

    // A folder that cannot take the file is refused before anything is touched.
    if (auto problema = problemaCarpeta(carpeta)) {
        u.message(*problema, ui::Icon::Information, kTitulo);
        return false;
    }

    // A backup that replaces a file (the working database, compacted first at
    // state level, or an earlier backup of the same name) changes data.
    const QString destino =
        QDir(carpeta).filePath(nombreRespaldo(nivel, tablas, session().sAnoActual,
                                              session().sEstadoActual));
    // Only Estado with Todas compacts, so that backup changes data even when it replaces no file.
    const bool compacta = nivel == NivelRespaldo::Estado && tablas == TablasRespaldo::Todas;
    // A read-only session is refused here with the reason in the message; a backup that neither
    // compacts nor replaces a file goes ahead.
    if ((compacta || QFileInfo::exists(destino)) &&
        rehusaSoloConsulta(compacta ? QStringLiteral("respaldar la base de datos completa del "
                                                     "estado, que se compacta antes")
                                    : QStringLiteral("reemplazar el respaldo ") +
                                          QFileInfo(destino).fileName(),
                           kTitulo))
        return false;

    u.setBusy(true);
    // Taken before the compaction, so the connection can be reopened on this path afterwards.
    const QString rutaBD = session().sRutaBD;
    borraCopiaCompacta(rutaBD);
    u.beep();
    u.setStatus(QStringLiteral("Respaldando Base de Datos"));

    if (compacta) {
        // Busy is off while prCompactaBD runs and comes back only if the backup goes on.
        u.setBusy(false);
        const ResultadoCompacta r = prCompactaBD();
        if (r == ResultadoCompacta::Rechazada || r == ResultadoCompacta::Terminada) {
            // A window kept open (or the program ending) stops the backup too.
            u.setStatus(QString());
            return false;
        }
        form.cierra();
        u.setBusy(true);
        u.setStatus(QStringLiteral("Respaldando Base de Datos"));
    }

    std::optional<FalloCopia> fallo;
    // A failed reopen becomes a failure numbered -1, and no copy is tried.
    if (!db::cnBDOpen()) {
        QString error;
        if (!db::openCnBD(rutaBD, &error)) fallo = FalloCopia{-1, error};
    }
    if (!fallo) {
        fallo = tablas == TablasRespaldo::Todas ? respaldaTodo(db::cnBD(), destino)
                                                : respaldaTablas(db::cnBD(), destino);
    }
    // The connection stays open on every road.
    if (!db::cnBDOpen()) db::openCnBD(rutaBD, nullptr);

    u.setBusy(false);
    // On failure the status is cleared and false returned; on success the file's name without its
    // folder is shown.
    if (fallo) {
        u.message(QStringLiteral("Error al respaldar información.....\n") + fallo->texto(),
                  ui::Icon::Information, kTitulo);
        u.setStatus(QString());
        return false;
    }
    u.beep();
    u.message(QStringLiteral("Respaldo realizado exitosamente. Con el nombre: ") +
                  QFileInfo(destino).fileName(),
              ui::Icon::Information, kTitulo);
    u.setStatus(QStringLiteral("Listo.........."));
    return true;
}

}  // namespace duvo::maintenance
