#include "startup/start_checks.h"

#include <QDate>
#include <QFileInfo>
#include <QSettings>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/working_db.h"

namespace duvo::startup {

namespace {

QString cr() { return QStringLiteral("\r"); }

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
    QSettings settings;
    settings.beginGroup(QStringLiteral("ParamInicio"));
    // The value kept: the start default when the stored one is blank, else the
    // stored text as it stands.
    auto lee = [&](const char *key, const char *readDefault, const char *startDefault) {
        const QString v =
            settings.value(QLatin1String(key), QLatin1String(readDefault)).toString();
        return v.trimmed().isEmpty() ? QString::fromLatin1(startDefault) : v;
    };
    Session &s = session();
    s.sAnoActual = lee("AnoActual", "", "2012");
    s.sFechaCierre = lee("FechaCierre", "", "31/03/2012");
    s.sEstadoActual = lee("EstadoActual", "", "");
    s.sJurActual = lee("JurActual", "00", "01");
    const QString perfil = lee("Perfil_Acceso", "", "0");
    s.sLugarCaptura = lee("Lugar_Captura", "00", "00");
    s.sCluesCaptura = lee("Clues_Captura", "", "");
    s.sMpoCaptura = lee("Mpo_Captura", "", "");
    s.sRutaDatos = paths::datosDir();

    bool ok = false;
    const int p = perfil.trimmed().toInt(&ok);
    if (!ok || p < -32768 || p > 32767) {
        if (err) {
            err->number = kErrTipos;
            err->description = QStringLiteral("No coinciden los tipos: el perfil de acceso \"") +
                               perfil + QStringLiteral("\" no es un número");
        }
        return false;
    }
    s.iPerfilAcceso = p;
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
           cr() + QStringLiteral("actualizada al formato de la nueva versión del DUVO , el tiempo ") +
           cr() +
           QStringLiteral("de los ajustes dependerá del número de archivos a ser actualizados.") +
           cr() + cr() +
           QStringLiteral("IMPORTANTE: El proceso deberá ser completado para utilizar el sistema,") +
           cr() + QStringLiteral("cualquier interrupción podría causar daños a la información.") +
           cr() + cr() +
           QStringLiteral("CIERRE TODAS LAS BASES ABIERTAS Y TODAS LAS SESIONES DEL DUVO ACTIVAS.") +
           cr() + cr() + QStringLiteral("OPRIMA ACEPTAR PARA CONTINUAR CON EL PROCESO.");
}

// ---------------------------------------------------------------- the sequence

}  // namespace duvo::startup
