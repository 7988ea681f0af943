/*
 * Runs the program's start-up in order: one running copy, the hidden main window, the start
 * parameters, then one of two roads, and finally the common tail that shows the window. The
 * unconfigured road runs on the template database and the configured road on the working database
 * the parameters name; each ends with a login and the owner check. run() drives attempt() in a
 * loop that allows one retry after the user agrees to create an empty working database for a
 * missing file. The steps share the session object and the shared connection cnBD, which each road
 * closes and reopens. busy() keeps a counter, so end(), the destructor and the failure paths can
 * undo every pending busy(true).
 */
#include "startup/startup_sequence.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/working_db.h"
#include "startup/login_window.h"
#include "startup/main_window.h"
#include "startup/single_instance.h"

namespace duvo::startup {

namespace {

// Error numbers of the failures that carry no database error of their own.
constexpr int kErrTipos = 13;       // a setting that should be a number is not one
constexpr int kErrNoAbre = 14;      // the database file cannot be opened (SQLITE_CANTOPEN)
constexpr int kErrNoEsBD = 26;      // the file is no database of ours (SQLITE_NOTADB)

// The title of the sequence's error and question boxes.
const QString kPrincipal = QStringLiteral("Principal");

// The line break used inside message texts is a lone carriage return.
QString cr() { return QStringLiteral("\r"); }

// The formats are tried in turn: two-digit day and month first, then unpadded ones, then ISO. The
// first valid result wins, and blank or unreadable text gives an invalid QDate.
QDate leeFecha(const QString &text) {
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

// Opens a working database file for a moment and reads its structure version.
bool leeVersionEstructura(const QString &path, int *version, StartupError *err) {
    // The check uses a connection name of its own so it never disturbs cnBD, and it closes that
    // connection again before returning.
    const QString conn = QStringLiteral("duvo_startup_check");
    QString e;
    if (!db::openFile(path, conn, &e)) {
        // A file that looks like SQLite but fails to open keeps number 0, so only the driver's
        // message is shown. Any other kind of file is reported as kErrNoEsBD.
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

}  // namespace

// Number 0 stands for no number, so the description is shown alone. Number 14 with description "x"
// gives "14 - x".
QString StartupError::text() const {
    return number != 0 ? QString::number(number) + QStringLiteral(" - ") + description
                       : description;
}

// Every session field is assigned before the profile is checked, so the read values stay in the
// session even when false comes back. Only iPerfilAcceso is left unchanged on failure.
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
    // A missing JurActual reads as "00", which is not blank and is kept. Only a stored blank value
    // becomes "01".
    s.sJurActual = lee("JurActual", "00", "01");
    const QString perfil = lee("Perfil_Acceso", "", "0");
    s.sLugarCaptura = lee("Lugar_Captura", "00", "00");
    s.sCluesCaptura = lee("Clues_Captura", "", "");
    s.sMpoCaptura = lee("Mpo_Captura", "", "");
    // The data folder is not a setting; configuredRoad appends the database name to it.
    s.sRutaDatos = paths::datosDir();

    bool ok = false;
    // The profile must be an integer in the 16-bit signed range, with blanks around it allowed. "
    // 7 " gives 7, while "7a" or 40000 fail with kErrTipos.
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

// Only the year and the state are looked at. lee always gives the year a default, so in practice
// an empty state is what makes this true.
bool parametrosSinConfigurar() {
    const Session &s = session();
    return s.sAnoActual.trimmed().isEmpty() || s.sEstadoActual.trimmed().isEmpty();
}

// The owner is the configuration value Propietario read as an integer. A blank or non-numeric
// value is Failed, not Refused, and is left to the caller to report through err; only a refusal
// shows its message here.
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
    // Equality admits at once; otherwise fnPermisoPerfil decides, with the owner first and the
    // user's profile second.
    if (propietario == perfil || fnPermisoPerfil(propietario, perfil)) return OwnerCheck::Allowed;
    ui::ui().message(QStringLiteral("No tiene permisos para abrir la base de datos actual"),
                     ui::Icon::Critical, QStringLiteral("DUVO - Principal"));
    return OwnerCheck::Refused;
}

// The lines are joined with lone carriage returns, and a doubled one leaves a blank line between
// paragraphs.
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

StartupSequence::StartupSequence(StartupHooks hooks, QString lockPath)
    : hooks_(std::move(hooks)), instance_(std::make_unique<SingleInstance>(std::move(lockPath))) {
    // A hook left empty gets a default: login runs the login window on cnBD and counts only
    // Admitted as success.
    if (!hooks_.login)
        hooks_.login = [] { return runLogin(db::cnBD()) == LoginResult::Admitted; };
    // Without a primary screen the size is an empty QSize. tail treats that as not 800 by 600 and
    // picks the large picture.
    if (!hooks_.screenSize)
        hooks_.screenSize = [] {
            const QScreen *s = QGuiApplication::primaryScreen();
            return s ? s->size() : QSize();
        };
}

// Undoes every busy(true) still pending, so the UI's busy state ends balanced however the sequence
// stopped.
StartupSequence::~StartupSequence() {
    while (busy_ > 0) busy(false);
}

// Counts nesting: each on raises the count and the UI busy state. An off at zero does nothing, so
// extra calls cannot unbalance ui().setBusy.
void StartupSequence::busy(bool on) {
    if (on) {
        ++busy_;
        ui::ui().setBusy(true);
    } else if (busy_ > 0) {
        --busy_;
        ui::ui().setBusy(false);
    }
}

// Clears busy, closes the shared connection and keeps the exit code for the caller. The caller
// still returns Ended itself.
void StartupSequence::end(int code) {
    while (busy_ > 0) busy(false);
    db::closeCnBD();
    exitCode_ = code;
}

StartupSequence::Outcome StartupSequence::run() {
    // 1. One running copy.
    if (!instance_->acquire()) {
        ui::ui().message(QStringLiteral("La aplicacion DUVO ya se encuentra activa"),
                         ui::Icon::Critical, QStringLiteral("DUVO"));
        // A second copy ends with code 1 before any window or database is touched.
        exitCode_ = 1;
        return Outcome::Ended;
    }

    // 2. The main window, not yet shown.
    busy(true);
    // The window is made before any database opens so that tail can fill it, and prepareWindow may
    // adjust it first.
    window_ = std::make_unique<mdiPrincipal>();
    if (hooks_.prepareWindow) hooks_.prepareWindow(*window_);

    // 3 to 6, with one retry after an empty working database was created.
    bool retried = false;
    // Done leads to the tail, and Ended means end() has already run on that road. Failed and
    // Missing fall through to the error box below.
    for (;;) {
        StartupError err;
        const Step step = attempt(&err);
        if (step == Step::Done) break;
        if (step == Step::Ended) return Outcome::Ended;
        while (busy_ > 0) busy(false);
        // Only a missing file is offered creation, and only once. After a database was created, a
        // second Missing is reported like any other failure.
        if (step == Step::Missing && !retried) {
            const bool crear = ui::ui().msgBox(
                                   QStringLiteral("No se pudo abrir la Base de Datos") + cr() +
                                       cr() + QStringLiteral("¿Desea crear la Base de Datos vacía?"),
                                   ui::Icon::Critical, ui::Buttons::YesNo, kPrincipal) ==
                               ui::Answer::Yes;
            if (crear) {
                // prCopiaBaseDatos shows its own failure.
                if (!prCopiaBaseDatos(session().sNombreBD, session().iPerfilAcceso)) {
                    end(1);
                    return Outcome::Ended;
                }
                retried = true;
                busy(true);
                // The retry runs attempt() from the start, so the parameters are read again.
                continue;
            }
        }
        ui::ui().message(err.text(), ui::Icon::Critical, kPrincipal);
        end(1);
        return Outcome::Ended;
    }

    // 7. The common tail.
    StartupError err;
    if (!tail(&err)) {
        while (busy_ > 0) busy(false);
        ui::ui().message(err.text(), ui::Icon::Critical, kPrincipal);
        end(1);
        return Outcome::Ended;
    }
    return Outcome::Running;
}

StartupSequence::Step StartupSequence::attempt(StartupError *err) {
    // 3. Start parameters.
    if (!leeParametrosInicio(err)) return Step::Failed;
    // 4. The road.
    return parametrosSinConfigurar() ? unconfiguredRoad(err) : configuredRoad(err);
}

bool StartupSequence::login() {
    // Every login passes through here, so logins_ counts each login window shown.
    ++logins_;
    return hooks_.login();
}

// Runs on the template. The template is built if needed and opened as cnBD, the user logs in, and
// the parameters window must be accepted and leave cnBD open before the owner check.
StartupSequence::Step StartupSequence::unconfiguredRoad(StartupError *err) {
    Session &s = session();
    // The template: built when missing, never replaced.
    QString e;
    if (!db::ensureTemplate(&e)) {
        err->number = kErrNoAbre;
        err->description = e;
        return Step::Failed;
    }
    const QString plantilla = paths::plantillaPath();
    // cnBD is closed first so it ends up on the template whatever it held before.
    db::closeCnBD();
    if (!db::openCnBD(plantilla, &e)) {
        err->number = kErrNoAbre;
        err->description = e;
        return Step::Failed;
    }
    s.sRutaBD = plantilla;

    // Busy is lifted so the login window can be used.
    busy(false);
    // A cancelled login ends quietly with code 0.
    if (!login()) {
        end(0);
        return Step::Ended;
    }
    ui::ui().message(QStringLiteral("Los Parámetros de inicio no están configurados"),
                     ui::Icon::Critical, QStringLiteral("Parámetros del DUVO"));
    // A missing hook ends with code 1, and a hook that returns false ends with code 0.
    if (!hooks_.abreParametrosInicio || !hooks_.abreParametrosInicio(-1)) {
        // Without accepted parameters there is no working database to run on.
        end(hooks_.abreParametrosInicio ? 0 : 1);
        return Step::Ended;
    }
    // The owner check reads cnBD, so a closed connection after the parameters window is a failure.
    if (!db::cnBDOpen()) {
        err->number = kErrNoAbre;
        err->description = QStringLiteral("No quedó abierta la base de datos de trabajo");
        return Step::Failed;
    }
    // The first working database is checked against its owner like any other.
    switch (checkDatabaseOwner(err)) {
    case OwnerCheck::Allowed: return Step::Done;
    case OwnerCheck::Refused: end(1); return Step::Ended;
    case OwnerCheck::Failed: return Step::Failed;
    }
    // Reached only for a value outside the three enumerators.
    return Step::Failed;
}

StartupSequence::Step StartupSequence::configuredRoad(StartupError *err) {
    Session &s = session();
    // prArmaNombreBD fills sNombreBD from the session, and an empty name means the parts formed
    // none.
    prArmaNombreBD();
    if (s.sNombreBD.isEmpty()) {
        QString why;
        NombreBDPartes p{s.sAnoActual, s.sEstadoActual, s.iPerfilAcceso, s.sLugarCaptura,
                         s.sJurActual,  s.sCluesCaptura, s.sMpoCaptura};
        // armaNombreBD is called again with the same parts only to get the reason text for the
        // message.
        armaNombreBD(p, &why);
        err->number = kErrNoAbre;
        err->description =
            QStringLiteral("Los parámetros de inicio no forman un nombre de base de datos válido") +
            (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return Step::Failed;
    }
    const QString path = s.sRutaDatos + s.sNombreBD;
    // sRutaBD is set before any check, so it holds the path even when the road fails.
    s.sRutaBD = path;

    // The structure check opens the file itself: a missing file is the one
    // failure the user may repair by creating the database empty.
    if (db::sniff(path) == db::FileKind::Missing) {
        err->number = kErrNoAbre;
        err->description = QStringLiteral("No existe el archivo de base de datos: ") + path;
        return Step::Missing;
    }
    int version = -1;
    if (!leeVersionEstructura(path, &version, err)) return Step::Failed;
    // Only a structure older than schemaVersion shows the warning and goes to the upgrade hook.
    if (version < db::schemaVersion()) {
        ui::ui().message(textoAvisoActualizacion(), ui::Icon::Critical, QStringLiteral("DUVO"));
        if (!hooks_.actualizaEstructura) {
            err->number = kErrNoEsBD;
            // mid(1) drops the first character of the name in the message.
            err->description = QStringLiteral("La base de datos ") + s.sNombreBD.mid(1) +
                               QStringLiteral(" tiene una estructura anterior (versión ") +
                               QString::number(version) +
                               QStringLiteral(") que esta versión del DUVO no puede actualizar");
            return Step::Failed;
        }
        // A failed upgrade ends with code 1 and shows no further message from here.
        if (!hooks_.actualizaEstructura(version)) {
            end(1);
            return Step::Ended;
        }
    }

    // The shared connection.
    db::closeCnBD();
    QString e;
    if (!db::openCnBD(path, &e)) {
        // Number 0: the message is the driver's text alone.
        err->number = 0;
        err->description = e;
        return Step::Failed;
    }

    busy(false);
    if (!login()) {
        end(0);
        return Step::Ended;
    }
    // The same owner check as on the unconfigured road, after the same login.
    switch (checkDatabaseOwner(err)) {
    case OwnerCheck::Allowed: return Step::Done;
    case OwnerCheck::Refused: end(1); return Step::Ended;
    case OwnerCheck::Failed: return Step::Failed;
    }
    return Step::Failed;
}

bool StartupSequence::tail(StartupError *err) {
    Session &s = session();

    // 1. The closing date of the database wins when it is another day; the
    //    settings store keeps its own value. A database without a usable date
    //    keeps the settings' date, so the parameters window can still mend it.
    const QString cfg = fnObtieneDatoCfg(QStringLiteral("FechaCierre"));
    // Both dates are compared after being read, so the same day written with or without leading
    // zeros is no change. A different day replaces the session's text in dd/MM/yyyy form.
    const QDate fechaCfg = leeFecha(cfg);
    if (fechaCfg.isValid()) {
        if (leeFecha(s.sFechaCierre) != fechaCfg)
            s.sFechaCierre = fechaCfg.toString(QStringLiteral("dd/MM/yyyy"));
    } else if (!cfg.trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("La fecha de cierre de la base de datos no es válida (") +
                             cfg + QStringLiteral("); se usa la de los parámetros de inicio: ") +
                             s.sFechaCierre,
                         ui::Icon::Exclamation, kPrincipal);
    }

    // 2. The profile in force is the user's.
    s.iPerfilAcceso = s.UsuarioActual.PerfilId;

    // 3. and 4. The background picture by screen size: an 800 by 600 screen takes
    //    only the small picture.
    busy(true);
    // Only a size of exactly 800 by 600 takes the small picture; any other size, an empty one
    // included, takes the large. A missing picture file gives an empty pixmap rather than a
    // failure.
    const QSize screen = hooks_.screenSize();
    const QString pic = paths::recursosDir() + (screen == QSize(800, 600)
                                                    ? QStringLiteral("/DUVO800.jpg")
                                                    : QStringLiteral("/DUVO1024.jpg"));
    window_->setBackgroundPicture(QFileInfo::exists(pic) ? QPixmap(pic) : QPixmap());

    // 5. Status bar.
    window_->tmrMDI()->setInterval(20000);
    ui::ui().setStatus(QStringLiteral("Bienvenidos al DUVO"));
    QSqlError qe;
    // The entity text reads the catalogue, and a failure here stops the start with the database
    // error's number and text.
    if (!window_->prMuestraEntidadBarra(&qe)) {
        err->number = db::errorNumber(qe);
        err->description = db::errorDescription(qe);
        return false;
    }

    // 6. The month names are fixed (Session::meses()).
    // 7. Reports read the working database.
    window_->setReportDataFile(s.sRutaDatos + s.sNombreBD);

    // 8. Show the main window.
    busy(false);
    // The window is first shown here, maximized, after busy is lifted.
    window_->showMaximized();
    return true;
}

}  // namespace duvo::startup
