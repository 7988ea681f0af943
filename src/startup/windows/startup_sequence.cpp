#include "startup/windows/startup_sequence.h"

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
#include "startup/windows/login_window.h"
#include "startup/windows/main_window.h"
#include "startup/single_instance.h"
#include "startup/users.h"

namespace duvo::startup {

namespace {
const QString kPrincipal = QStringLiteral("Principal");
QString cr() {
    return QStringLiteral("\r");
}
}  // namespace

StartupSequence::StartupSequence(StartupHooks hooks, QString lockPath)
    : hooks_(std::move(hooks)), instance_(std::make_unique<SingleInstance>(std::move(lockPath))) {
    if (!hooks_.login) hooks_.login = [] { return runLogin(db::cnBD()) == LoginResult::Admitted; };
    if (!hooks_.screenSize)
        hooks_.screenSize = [] {
            const QScreen *s = QGuiApplication::primaryScreen();
            return s ? s->size() : QSize();
        };
}

StartupSequence::~StartupSequence() {
    while (busy_ > 0) busy(false);
}

void StartupSequence::busy(bool on) {
    if (on) {
        ++busy_;
        ui::ui().setBusy(true);
    } else if (busy_ > 0) {
        --busy_;
        ui::ui().setBusy(false);
    }
}

void StartupSequence::end(int code) {
    while (busy_ > 0) busy(false);
    db::closeCnBD();
    exitCode_ = code;
}

StartupSequence::Outcome StartupSequence::run() {
    // Everything the program makes from here on (the data folder, its
    // databases, packages and backups, the locks) is the user's alone.
    paths::restrictNewFilesToUser();

    // 1. One running copy.
    if (!instance_->acquire()) {
        QString texto = QStringLiteral("La aplicacion DUVO ya se encuentra activa");
        // Another system user, or a copy started on another name of the folder:
        // the operator sees no copy of their own, so the folder is named.
        if (instance_->heldByOtherSession())
            texto += cr() + cr() + QStringLiteral("Otra sesión usa la carpeta de datos ") +
                     SingleInstance::canonicalDataDir();
        ui::ui().message(texto, ui::Icon::Critical, QStringLiteral("DUVO"));
        exitCode_ = 1;
        return Outcome::Ended;
    }

    // What a creation killed half-way left behind; no other copy runs on this
    // data folder now.
    limpiaTemporales();

    // 2. The main window, not yet shown.
    busy(true);
    window_ = std::make_unique<mdiPrincipal>();
    if (hooks_.prepareWindow) hooks_.prepareWindow(*window_);

    // 3 to 6, with one retry after an empty working database was created.
    bool retried = false;
    for (;;) {
        StartupError err;
        const Step step = attempt(&err);
        if (step == Step::Done) break;
        if (step == Step::Ended) return Outcome::Ended;
        while (busy_ > 0) busy(false);
        if (step == Step::Missing && !retried) {
            const bool crear =
                ui::ui().msgBox(QStringLiteral("No se pudo abrir la Base de Datos") + cr() + cr() +
                                    QStringLiteral("¿Desea crear la Base de Datos vacía?"),
                                ui::Icon::Critical, ui::Buttons::YesNo,
                                kPrincipal) == ui::Answer::Yes;
            if (crear) {
                // prCopiaBaseDatos shows its own failure.
                if (!prCopiaBaseDatos(session().sNombreBD, session().iPerfilAcceso)) {
                    end(1);
                    return Outcome::Ended;
                }
                retried = true;
                busy(true);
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
    ++logins_;
    return hooks_.login();
}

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
    db::closeCnBD();
    if (!db::openCnBD(plantilla, &e)) {
        err->number = kErrNoAbre;
        err->description = e;
        return Step::Failed;
    }
    s.sRutaBD = plantilla;
    // The first user is written into the template, and the working database is
    // made beside it.
    if (!revisaEscritura(db::cnBD(), err)) return Step::Failed;

    busy(false);
    if (!login()) {
        end(0);
        return Step::Ended;
    }
    // Until a first configuration is accepted there is no working database, and
    // the first supervisor still chooses the installation's profile, on this
    // start as on the very first one (a cancelled first configuration decides
    // nothing).
    if (users::esSupervisor(s.UsuarioActual) && !hayBaseDeTrabajo()) s.bInstalacionNueva = true;
    ui::ui().message(QStringLiteral("Los Parámetros de inicio no están configurados"),
                     ui::Icon::Critical, QStringLiteral("Parámetros del DUVO"));
    if (!hooks_.abreParametrosInicio || !hooks_.abreParametrosInicio(-1)) {
        // Without accepted parameters there is no working database to run on.
        end(hooks_.abreParametrosInicio ? 0 : 1);
        return Step::Ended;
    }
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
    return Step::Failed;
}

StartupSequence::Step StartupSequence::configuredRoad(StartupError *err) {
    Session &s = session();
    prArmaNombreBD();
    if (s.sNombreBD.isEmpty()) {
        QString why;
        armaNombreBD(s.startParameters(), &why);
        err->number = kErrNoAbre;
        err->description =
            QStringLiteral("Los parámetros de inicio no forman un nombre de base de datos válido") +
            (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return Step::Failed;
    }
    const QString path = s.sRutaDatos + s.sNombreBD;
    s.sRutaBD = path;

    // The structure check opens the file itself: a missing file is the one
    // failure the user may repair by creating the database empty.
    if (db::sniff(path) == db::FileKind::Missing) {
        err->number = kErrNoAbre;
        err->description = QStringLiteral("No existe el archivo de base de datos: ") + path;
        return Step::Missing;
    }
    int version = -1;
    if (!revisaEstructura(path, &version, err)) return Step::Failed;
    if (version < db::schemaVersion()) {
        // The notice and the upgrade's own windows come with the arrow.
        while (busy_ > 0) busy(false);
        ui::ui().message(textoAvisoActualizacion(), ui::Icon::Critical, QStringLiteral("DUVO"));
        if (!hooks_.actualizaEstructura) {
            err->number = kErrNoEsBD;
            err->description = QStringLiteral("La base de datos ") + s.sNombreBD.mid(1) +
                               QStringLiteral(" tiene una estructura anterior (versión ") +
                               QString::number(version) +
                               QStringLiteral(") que esta versión del DUVO no puede actualizar");
            return Step::Failed;
        }
        if (!hooks_.actualizaEstructura(version)) {
            end(1);
            return Step::Ended;
        }
        busy(true);
    }

    // The shared connection.
    db::closeCnBD();
    QString e;
    if (!db::openCnBD(path, &e)) {
        err->number = 0;
        err->description = e;
        return Step::Failed;
    }
    // Told now, in Spanish, rather than by SQLite at the first save.
    if (!revisaEscritura(db::cnBD(), err)) return Step::Failed;

    busy(false);
    if (!login()) {
        end(0);
        return Step::Ended;
    }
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
    window_->prMuestraUsuarios(users::esSupervisor(s.UsuarioActual));
    window_->prAplicaSoloConsulta(s.UsuarioActual.soloConsulta());

    // 3. and 4. The background picture by screen size: an 800 by 600 screen takes
    //    only the small picture.
    busy(true);
    const QSize screen = hooks_.screenSize();
    const QString pic =
        paths::recursosDir() + (screen == QSize(800, 600) ? QStringLiteral("/DUVO800.jpg")
                                                          : QStringLiteral("/DUVO1024.jpg"));
    window_->setBackgroundPicture(QFileInfo::exists(pic) ? QPixmap(pic) : QPixmap());

    // 5. Status bar.
    window_->tmrMDI()->setInterval(20000);
    ui::ui().setStatus(QStringLiteral("Bienvenidos al DUVO"));
    QSqlError qe;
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
    window_->showMaximized();
    return true;
}

}  // namespace duvo::startup
