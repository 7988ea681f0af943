#include "startup/apply_params.h"

#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/working_db.h"
#include "startup/start_checks.h"
#include "startup/users.h"

namespace duvo::startup {

namespace {

const QString kTitulo = QStringLiteral("Parámetros de Inicio");

// What the session held before the parameters were applied, so that a declined
// or failed application can put everything back.
struct Anterior {
    StartParameters parametros;
    QString nombreBD, rutaDatos, rutaBD;
    QString baseAbierta;  // file cnBD was open on ("" when it was closed)

    static Anterior toma() {
        const Session &s = session();
        Anterior a;
        a.parametros = s.startParameters();
        a.nombreBD = s.sNombreBD;
        a.rutaDatos = s.sRutaDatos;
        a.rutaBD = s.sRutaBD;
        if (db::cnBDOpen()) a.baseAbierta = db::cnBD().databaseName();
        return a;
    }

    // Puts the session back and reopens the previous database. False (after
    // showing why) when that database cannot be opened again.
    bool restaura() const {
        Session &s = session();
        s.setStartParameters(parametros);
        s.sNombreBD = nombreBD;
        s.sRutaDatos = rutaDatos;
        s.sRutaBD = rutaBD;
        if (baseAbierta.isEmpty()) return true;
        if (db::cnBDOpen() && db::cnBD().databaseName() == baseAbierta) return true;
        db::closeCnBD();
        QString e;
        if (db::openCnBD(baseAbierta, &e)) return true;
        ui::ui().message(
            QStringLiteral("No se pudo abrir de nuevo la base de datos anterior: ") + e,
            ui::Icon::Critical, kTitulo);
        return false;
    }
};

}  // namespace

std::function<bool(int)> &actualizaEstructuraAlCambiar() {
    static std::function<bool(int)> hook;
    return hook;
}

QString formatoCeros(const QString &text, int width) {
    if (text.isEmpty()) return text;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return text;
    // As a number: leading zeros beyond the width go ("007" with width 2 is "07").
    QString digits = text;
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits.rightJustified(width, QLatin1Char('0'));
}

bool rehusaCambioParametros() {
    return rehusaSoloConsulta(QStringLiteral("cambiar los parámetros de inicio"), kTitulo);
}

ResultadoAplica prAplicaParametrosInicio(const StartParameters &entrada, const AplicaHooks &hooks) {
    if (rehusaCambioParametros()) return ResultadoAplica::Fallido;
    const Anterior anterior = Anterior::toma();
    Session &s = session();

    // 1. and 2. The state as two digits, then the eight values.
    StartParameters p = entrada;
    p.sEstadoActual = formatoCeros(p.sEstadoActual, 2);
    s.setStartParameters(p);

    // 3. The working database's name. Parameters that name no file (an unknown
    //    profile, a part out of its alphabet) stop here, before anything closes.
    prArmaNombreBD();
    if (s.sNombreBD.isEmpty()) {
        QString why;
        armaNombreBD(p, &why);
        anterior.restaura();
        ui::ui().message(
            QStringLiteral("Los parámetros de inicio no forman un nombre de base de datos válido") +
                (why.isEmpty() ? QString() : QStringLiteral(": ") + why),
            ui::Icon::Critical, kTitulo);
        return ResultadoAplica::Fallido;
    }

    // A new installation takes the profile of its first configuration: its first
    // supervisor, written into the template at the login, moves to that profile
    // before the working database is copied from the template.
    if (s.bInstalacionNueva && s.UsuarioActual.PerfilId != p.iPerfilAcceso) {
        QString e;
        const users::Result r = users::cambiaPerfilUsuario(
            db::cnBD(), s.UsuarioActual.Nom_Usu, s.UsuarioActual.PerfilId, p.iPerfilAcceso, &e);
        if (r != users::Result::Ok) {
            anterior.restaura();
            ui::ui().message(QStringLiteral("No se pudo asignar el perfil ") +
                                 QString::number(p.iPerfilAcceso) +
                                 QStringLiteral(" al primer usuario: ") +
                                 (e.isEmpty() ? users::resultText(r) : e),
                             ui::Icon::Critical, kTitulo);
            return ResultadoAplica::Fallido;
        }
        s.UsuarioActual.PerfilId = p.iPerfilAcceso;
    }

    // 4. The shared connection on the working database.
    s.sRutaDatos = paths::datosDir();
    s.sRutaBD = s.sRutaDatos + s.sNombreBD;
    const QString ruta = s.sRutaBD;
    bool preguntado = false;
    for (;;) {
        db::closeCnBD();
        // A database of an older structure is brought up to date first, as at
        // start-up, so this version's code never runs on an older structure.
        int version = -1;
        StartupError leida;
        if (db::sniff(ruta) == db::FileKind::SQLite &&
            leeVersionEstructura(ruta, &version, &leida) && version < db::schemaVersion()) {
            ui::ui().message(textoAvisoActualizacion(), ui::Icon::Critical, QStringLiteral("DUVO"));
            const auto &actualiza = actualizaEstructuraAlCambiar();
            if (!actualiza) {
                const QString texto =
                    QStringLiteral("La base de datos ") + s.sNombreBD.mid(1) +
                    QStringLiteral(" tiene una estructura anterior (versión ") +
                    QString::number(version) +
                    QStringLiteral(") que esta versión del DUVO no puede actualizar");
                anterior.restaura();
                ui::ui().message(texto, ui::Icon::Critical, kTitulo);
                return ResultadoAplica::Fallido;
            }
            if (!actualiza(version)) {  // the pass has said why
                anterior.restaura();
                return ResultadoAplica::Fallido;
            }
        }
        QString e;
        if (db::openCnBD(ruta, &e)) break;
        if (db::sniff(ruta) != db::FileKind::Missing) {
            // The file is there but cannot be used: it is never replaced.
            anterior.restaura();
            ui::ui().message(e, ui::Icon::Critical, kTitulo);
            return ResultadoAplica::Fallido;
        }
        if (preguntado) {
            anterior.restaura();
            ui::ui().message(e, ui::Icon::Critical, kTitulo);
            return ResultadoAplica::Fallido;
        }
        preguntado = true;
        const bool crear =
            ui::ui().msgBox(QStringLiteral("No se pudo abrir la Base de Datos, por favor verifique "
                                           "sus datos\r\r¿Desea crear la Base de Datos vacía?"),
                            ui::Icon::Critical, ui::Buttons::YesNo, kTitulo) == ui::Answer::Yes;
        if (!crear) {
            anterior.restaura();
            return ResultadoAplica::SinCrear;
        }
        // prCopiaBaseDatos shows its own failure.
        if (!prCopiaBaseDatos(s.sNombreBD, s.iPerfilAcceso)) {
            anterior.restaura();
            return ResultadoAplica::Fallido;
        }
        s.bParamSinConfigurar = -1;
        if (hooks.alCrearBase) hooks.alCrearBase();
    }

    // A database that cannot be written is told now, in Spanish, as at start-up,
    // rather than by SQLite at the first save.
    if (StartupError escritura; !revisaEscritura(db::cnBD(), &escritura)) {
        anterior.restaura();
        ui::ui().message(escritura.text(), ui::Icon::Critical, kTitulo);
        return ResultadoAplica::Fallido;
    }

    // The owner of the database must admit the logged-in user's profile, as at
    // start-up; otherwise nothing is stored and the previous database comes back.
    StartupError dueno;
    switch (checkDatabaseOwner(&dueno)) {
    case OwnerCheck::Allowed: break;
    case OwnerCheck::Refused:  // its message is shown
        anterior.restaura();
        return ResultadoAplica::Fallido;
    case OwnerCheck::Failed:
        anterior.restaura();
        ui::ui().message(dueno.text(), ui::Icon::Critical, kTitulo);
        return ResultadoAplica::Fallido;
    }

    // 5. The settings store. The parameters are in force for this run either way;
    //    the operator is told that the next start will not find them.
    if (!guardaParamInicio(p))
        ui::ui().message(QStringLiteral("No se pudieron guardar los parámetros de inicio en la "
                                        "configuración del usuario: ") +
                             QSettings().fileName(),
                         ui::Icon::Critical, kTitulo);
    s.bInstalacionNueva = false;
    // 6. The closing date of the working database (reports its own failure).
    prActualizaFechaCierre(s.sFechaCierre);
    // 7. and 8. The main window, when there is one, shows and prints from the
    //    new database.
    if (const auto &refresh = mainWindowRefresh()) {
        QSqlError qe;
        if (!refresh(s.sRutaDatos + s.sNombreBD, &qe))
            ui::ui().message(db::errorText(qe), ui::Icon::Critical, kTitulo);
    }
    return ResultadoAplica::Aplicado;
}

std::function<bool(const QString &, QSqlError *)> &mainWindowRefresh() {
    static std::function<bool(const QString &, QSqlError *)> f;
    return f;
}

}  // namespace duvo::startup
