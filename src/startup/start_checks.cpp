/*
 * Holds the start-up checks that run before the main window. They read dates and the stored start
 * parameters into the session, judge a database file by its structure version and whether it can
 * be written, tell whether a working database exists, and check the database owner's profile
 * against the user's. Most failures come back through StartupError, whose number and description
 * text() joins; the owner check answers with OwnerCheck and a message. The last two helpers read
 * the state label's text and a configuration year from an open database.
 */
#include "startup/start_checks.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/working_db.h"
#include "startup/param_store.h"

namespace duvo::startup {

namespace {

QString cr() {
    return QStringLiteral("\r");
}

}  // namespace

QDate leeFecha(const QString &text) {
    const QString t = text.trimmed();
    // The padded day/month/year form is tried first, then the unpadded one, then ISO; an invalid
    // QDate means none matched.
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

bool leeVersionEstructura(const QString &path, int *version, StartupError *err) {
    const QString conn = QStringLiteral("duvo_startup_check");
    QString e;
    if (!db::openFile(path, conn, &e)) {
        // A file that cannot be opened gets number 0 when it still looks like SQLite, so text()
        // shows only the open's message; any other file is marked as no database of the system.
        err->number = db::sniff(path) == db::FileKind::SQLite ? 0 : kErrNoEsBD;
        err->description = e;
        return false;
    }
    {
        // The handle lives only in this block, so none remains when the connection is closed.
        QSqlDatabase d = QSqlDatabase::database(conn, false);
        *version = db::userVersion(d);
        // Every database of this system, whatever its structure version, has
        // its configuration row's table and the certificates' table.
        if (*version >= 0 && (!db::tableExists(d, QStringLiteral("DUVOCfgIni")) ||
                              !db::tableExists(d, QStringLiteral("DEFUNCIONES")))) {
            db::closeConnection(conn);
            err->number = kErrNoEsBD;
            err->description = QStringLiteral("El archivo ") + QFileInfo(path).fileName() +
                               QStringLiteral(" no es una base de datos del DUVO (está vacío o "
                                              "es de otro programa); no se abre ni se modifica.");
            return false;
        }
    }
    db::closeConnection(conn);
    // A negative version means it could not be read; the tables were then not checked.
    if (*version < 0) {
        err->number = kErrNoEsBD;
        err->description = QStringLiteral("No se pudo leer la estructura de la base de datos ") +
                           QFileInfo(path).fileName();
        return false;
    }
    return true;
}

bool revisaEstructura(const QString &path, int *version, StartupError *err) {
    if (!leeVersionEstructura(path, version, err)) return false;
    // Only a newer structure is refused; an equal or older version passes here.
    if (*version > db::schemaVersion()) {
        err->number = kErrNoEsBD;
        err->description = QStringLiteral("La base de datos ") + QFileInfo(path).fileName() +
                           QStringLiteral(" tiene una estructura más reciente (versión ") +
                           QString::number(*version) +
                           QStringLiteral(") que la de esta versión del DUVO (versión ") +
                           QString::number(db::schemaVersion()) +
                           QStringLiteral("); ábrala con la versión del DUVO que la actualizó.");
        return false;
    }
    return true;
}

bool revisaEscritura(QSqlDatabase db, StartupError *err) {
    QSqlQuery q(db);
    QSqlError e;
    // BEGIN IMMEDIATE asks for the write lock without writing anything.
    if (!db::execQuery(q, QStringLiteral("BEGIN IMMEDIATE"), {}, &e)) {
        // Busy or locked: another program writes it at this moment, which
        // proves the file writable rather than not.
        const int primario = db::errorNumber(e) & 0xff;
        if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) return true;
    } else {
        // A table is really created inside the transaction and ROLLBACK undoes it; only a
        // successful create proves the file writable.
        const bool escrito = db::execQuery(
            q, QStringLiteral("CREATE TABLE main.duvo_prueba_escritura (x INTEGER)"), {}, &e);
        QSqlQuery r(db);
        r.exec(QStringLiteral("ROLLBACK"));
        if (escrito) return true;
    }
    const QFileInfo archivo(db.databaseName());
    const QFileInfo carpeta(archivo.absolutePath());
    QString porque;
    // The reason comes from the file's and the folder's permissions first, falling back to the
    // database's own error text.
    if (!archivo.isWritable())
        porque = QStringLiteral("el archivo es de sólo lectura; revise sus permisos.");
    else if (!carpeta.isWritable())
        porque = QStringLiteral("la carpeta ") + carpeta.absoluteFilePath() +
                 QStringLiteral(" no permite crear archivos, y el DUVO los necesita junto a la base "
                                "de datos para guardar; revise sus permisos.");
    else
        porque = db::errorDescription(e) + QLatin1Char('.');
    err->number = db::errorNumber(e);
    err->description = QStringLiteral("No se puede escribir en la base de datos ") +
                       archivo.fileName() + QStringLiteral(": ") + porque;
    return false;
}

QString StartupError::text() const {
    // With number 0 only the description shows; number 5 gives "5 - " followed by the description.
    return number != 0 ? QString::number(number) + QStringLiteral(" - ") + description
                       : description;
}

bool leeParametrosInicio(StartupError *err) {
    QString perfil;
    StartParameters p = leeParamInicioArranque(&perfil);
    Session &s = session();
    // perfil is the text read with defaults, so a blank key reads "0" and counts as a number.
    const bool numero = perfilDeTexto(perfil).has_value();
    // A profile that is no number leaves the session's as it was.
    if (!numero) p.iPerfilAcceso = s.iPerfilAcceso;
    // An invalid year returns before the session is touched. A bad profile is reported only after
    // the parameters are stored, with the session's old profile kept.
    if (!anoValido(p.sAnoActual)) {
        if (err) {
            err->number = kErrTipos;
            err->description =
                QStringLiteral("El año de los parámetros de inicio (AnoActual = \"") + p.sAnoActual +
                QStringLiteral("\") debe tener exactamente cuatro dígitos; corríjalo en ") +
                QDir::toNativeSeparators(QSettings().fileName());
        }
        return false;
    }
    // The year is trimmed after the check, so " 2013 " passes anoValido and is stored as "2013".
    p.sAnoActual = p.sAnoActual.trimmed();
    s.setStartParameters(p);
    s.sRutaDatos = paths::datosDir();
    if (!numero) {
        if (err) {
            err->number = kErrTipos;
            err->description = QStringLiteral("No coinciden los tipos: el perfil de acceso \"") +
                               perfil + QStringLiteral("\" no es un número");
        }
        return false;
    }
    return true;
}

bool anoValido(const QString &ano) {
    const QString t = ano.trimmed();
    if (t.size() != 4) return false;
    // The characters are compared against ASCII '0' to '9', so digits of other scripts are
    // refused, as is "20a3".
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

bool hayBaseDeTrabajo() {
    const QString plantilla = QFileInfo(paths::plantillaPath()).fileName();
    const QStringList bases = QDir(paths::datosDir())
                                  .entryList({QStringLiteral("DUVO*.mdb")}, QDir::Files);
    // The template matches the same DUVO*.mdb pattern, so it is skipped by name, ignoring case;
    // any other match is a working database.
    for (const QString &b : bases)
        if (b.compare(plantilla, Qt::CaseInsensitive) != 0) return true;
    return false;
}

bool parametrosSinConfigurar() {
    const Session &s = session();
    return s.sAnoActual.trimmed().isEmpty() || s.sEstadoActual.trimmed().isEmpty();
}

OwnerCheck checkDatabaseOwner(StartupError *err) {
    const QString texto = fnObtieneDatoCfg(QStringLiteral("Propietario"));
    bool ok = false;
    // The owner must read as a whole number; empty or non-numeric text fails with err set and no
    // message shown.
    const int propietario = texto.trimmed().toInt(&ok);
    if (!ok) {
        if (err) {
            err->number = kErrTipos;
            err->description =
                QStringLiteral("No se pudo leer el propietario de la base de datos actual");
        }
        return OwnerCheck::Failed;
    }
    const int perfil = session().UsuarioActual.PerfilId;
    // A database owned by the user's own profile is allowed at once; otherwise fnPermisoPerfil
    // decides from the owner and the profile.
    if (propietario == perfil || fnPermisoPerfil(propietario, perfil)) return OwnerCheck::Allowed;
    ui::ui().message(QStringLiteral("No tiene permisos para abrir la base de datos actual"),
                     ui::Icon::Critical, QStringLiteral("DUVO - Principal"));
    return OwnerCheck::Refused;
}

QString textoAvisoActualizacion() {
    return QStringLiteral("Ha sido detectado que al menos la base de datos actual requiere ser ") +
           cr() +
           QStringLiteral("actualizada al formato de la nueva versión del DUVO , el tiempo ") +
           cr() +
           QStringLiteral("de los ajustes dependerá del número de archivos a ser actualizados.") +
           cr() + cr() +
           QStringLiteral(
               "IMPORTANTE: El proceso deberá ser completado para utilizar el sistema,") +
           cr() + QStringLiteral("cualquier interrupción podría causar daños a la información.") +
           cr() + cr() +
           QStringLiteral(
               "CIERRE TODAS LAS BASES ABIERTAS Y TODAS LAS SESIONES DEL DUVO ACTIVAS.") +
           cr() + cr() + QStringLiteral("OPRIMA ACEPTAR PARA CONTINUAR CON EL PROCESO.");
}

// ---------------------------------------------------------------- the sequence

bool textoEntidadBarra(QSqlDatabase db, const QString &estado, const QString &ano,
                       QString *texto, QSqlError *err) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT Descrip FROM CATESTADOS WHERE Edo = ?"));
    q.addBindValue(estado);
    if (!q.exec()) {
        if (err) *err = q.lastError();
        return false;
    }
    *texto = q.next() ? q.value(0).toString().trimmed() + QStringLiteral(" - ") + ano : ano;
    return true;
}

QString anioBaseINEGI(QSqlDatabase db) {
    QSqlQuery q(db);
    // The result is empty when the query fails or no row has TipoBase 1; with several rows only
    // the first is read.
    if (!q.exec(QStringLiteral("SELECT Anio FROM DUVOCfgIni WHERE TipoBase = 1")) || !q.next())
        return QString();
    return q.value(0).toString();
}

}  // namespace duvo::startup
