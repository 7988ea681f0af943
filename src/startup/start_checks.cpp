#include "startup/start_checks.h"

#include <QDate>
#include <QFileInfo>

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
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

bool leeVersionEstructura(const QString &path, int *version, StartupError *err) {
    const QString conn = QStringLiteral("duvo_startup_check");
    QString e;
    if (!db::openFile(path, conn, &e)) {
        err->number = db::sniff(path) == db::FileKind::SQLite ? 0 : kErrNoEsBD;
        err->description = e;
        return false;
    }
    *version = db::userVersion(QSqlDatabase::database(conn, false));
    db::closeConnection(conn);
    if (*version < 0) {
        err->number = kErrNoEsBD;
        err->description = QStringLiteral("No se pudo leer la estructura de la base de datos ") +
                           QFileInfo(path).fileName();
        return false;
    }
    return true;
}

QString StartupError::text() const {
    return number != 0 ? QString::number(number) + QStringLiteral(" - ") + description
                       : description;
}

bool leeParametrosInicio(StartupError *err) {
    QString perfil;
    StartParameters p = leeParamInicioArranque(&perfil);
    Session &s = session();
    const bool numero = perfilDeTexto(perfil).has_value();
    // A profile that is no number leaves the session's as it was.
    if (!numero) p.iPerfilAcceso = s.iPerfilAcceso;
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

bool parametrosSinConfigurar() {
    const Session &s = session();
    return s.sAnoActual.trimmed().isEmpty() || s.sEstadoActual.trimmed().isEmpty();
}

OwnerCheck checkDatabaseOwner(StartupError *err) {
    const QString texto = fnObtieneDatoCfg(QStringLiteral("Propietario"));
    bool ok = false;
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

}  // namespace duvo::startup
