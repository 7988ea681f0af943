// The start-up driven through its roads with the scripted Ui: not configured,
// configured, missing working database (yes / no), damaged database, owner
// refused, older structure, second instance.
#include <gtest/gtest.h>


#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/working_db.h"
#include "startup/windows/login_window.h"
#include "startup/windows/main_window.h"
#include "startup/single_instance.h"
#include "startup/windows/startup_sequence.h"
#include "startup/users.h"
#include "file_permissions_hold.h"
#include "modal_driver.h"
#include "test_support.h"

using duvo::session;
using duvo::startup::StartupHooks;
using duvo::startup::StartupSequence;
using duvo::ui::Answer;
using duvo::ui::Icon;
using duvo::ui::ScriptedUi;
using Outcome = duvo::startup::StartupSequence::Outcome;

namespace {

// Expected texts are compared whole against what the ScriptedUi recorded, so every character
// counts, accents included.
const QString kNoConfigurados = QStringLiteral("Los Parámetros de inicio no están configurados");
const QString kSinPermiso = QStringLiteral("No tiene permisos para abrir la base de datos actual");
// The two "\r" breaks belong to the text, so a match needs exactly those breaks between the two
// sentences.
const QString kCrear =
    QStringLiteral("No se pudo abrir la Base de Datos\r\r¿Desea crear la Base de Datos vacía?");

// Each test gets a fresh temporary home, a ScriptedUi that records every message and answers from
// its queue, and hooks that stand in for the login and the screen size. start() builds a new
// sequence each time, so it uses the hooks and settings as they are at that moment.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings go to a file inside the temporary home before any QSettings is built, so every
        // default-built QSettings here and in the sequence reads and writes there and not in the
        // real user configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.file(QStringLiteral("config")));
        duvo::users::setHashCost(duvo::users::HashCost::Minimum);
        // The default login stands in for the login window. It reads userProfile and loginAnswer
        // when it is called, not when SetUp runs, so a test may change them before start().
        // Returning false acts as a cancelled login.
        hooks.login = [this] {
            duvo::CurrentUser u;
            u.Nom_Usu = QStringLiteral("ANA");
            u.Der_usu = duvo::users::kDerechoActualizar;
            u.PerfilId = userProfile;
            session().UsuarioActual = u;
            return loginAnswer;
        };
        // Captures this, so a test can change screen between two starts and the next run sees the
        // new size.
        hooks.screenSize = [this] { return screen; };
    }
    // The modal driver is stopped before the sequence and its window are destroyed. The shared
    // cnBD connection is closed last, so the next test starts with none open.
    void TearDown() override {
        modal.stop();
        seq.reset();
        duvo::db::closeCnBD();
    }

    // Writes into the ParamInicio group and leaves keys that are not named as they were, so a test
    // can lay one change over what configure() stored.
    void setParams(const QMap<QString, QString> &values) {
        QSettings s;
        s.beginGroup(QStringLiteral("ParamInicio"));
        for (auto it = values.begin(); it != values.end(); ++it) s.setValue(it.key(), it.value());
    }
    // Stores a full parameter set with a non-blank state, which is what parametrosSinConfigurar()
    // needs to return false. perfil becomes the stored Perfil_Acceso.
    void configure(int perfil = 1) {
        setParams({{"AnoActual", "2012"},
                   {"FechaCierre", "31/03/2012"},
                   {"EstadoActual", "14"},
                   {"JurActual", "01"},
                   {"Perfil_Acceso", QString::number(perfil)},
                   {"Lugar_Captura", "01"},
                   {"Clues_Captura", ""},
                   {"Mpo_Captura", ""}});
    }
    // Creates the working database the configured parameters name, owned by
    // owner, with the given closing date.
    QString makeWorkingDb(int owner, const QString &fechaCierre = QStringLiteral("31/03/2012")) {
        // Reading the parameters fills session() so prArmaNombreBD can build sNombreBD. The
        // closing date is then replaced, so the copy is made with fechaCierre and not with the
        // settings' value.
        EXPECT_TRUE(duvo::startup::leeParametrosInicio());
        duvo::prArmaNombreBD();
        session().sFechaCierre = fechaCierre;
        EXPECT_TRUE(duvo::prCopiaBaseDatos(session().sNombreBD, owner));
        const QString path = duvo::paths::datosDir() + session().sNombreBD;
        // The session is emptied after the copy, so the start under test does not begin from
        // values this helper left behind.
        session().reset();
        return path;
    }

    // Builds a fresh sequence from the hooks as they stand now, with its lock in the temporary
    // home, and runs it. Running means the main window was left up; Ended means the start stopped.
    Outcome start() {
        seq = std::make_unique<StartupSequence>(hooks, home.file(QStringLiteral("duvo.lock")));
        return seq->run();
    }
    // Null when the start ended before a main window was made, as with a second instance;
    // elsewhere the window exists even when it is hidden.
    duvo::startup::mdiPrincipal *win() { return seq->mainWindow(); }
    QString settingsValue(const QString &key) {
        QSettings s;
        return s.value(QStringLiteral("ParamInicio/") + key).toString();
    }
    // Looks for a whole recorded message, not for a part of one.
    bool shown(const QString &text) { return ui.messages().contains(text); }

    // Fills the real login window's boxes the next time it is shown, and
    // presses Aceptar.
    void typeIntoLoginWindow(const QString &name, const QString &password) {
        // Queued for the next frmInicio the modal driver sees. When no user exists yet the window
        // also asks for a confirmation, which gets the same password so the first user can be
        // created before Aceptar is pressed.
        modal.next<duvo::startup::frmInicio>([=](duvo::startup::frmInicio &w) {
            w.txtUserName->setText(name);
            w.txtPassword->setText(password);
            if (w.primerUsuario()) w.txtConfirma->setText(password);
            w.cmdAccion[0]->click();
        });
    }

    duvo::test::TempHome home;
    ScriptedUi ui;
    StartupHooks hooks;
    std::unique_ptr<StartupSequence> seq;
    // Profile given to the user by the default login hook; tests lower or raise it to act as users
    // of other profiles.
    int userProfile = 1;
    bool loginAnswer = true;
    // Screen size the hook reports at start. BackgroundPictureBySceenSize changes it to test which
    // picture is chosen.
    QSize screen{1280, 800};
    duvo::test::ModalDriver modal;
};

}  // namespace

TEST_F(StartupTest, StartParametersTakeTheirDefaults) {
    // Nothing stored.
    ASSERT_TRUE(duvo::startup::leeParametrosInicio());
    EXPECT_EQ(session().sAnoActual, QStringLiteral("2012"));
    EXPECT_EQ(session().sFechaCierre, QStringLiteral("31/03/2012"));
    EXPECT_EQ(session().sEstadoActual, QString());
    EXPECT_EQ(session().sJurActual, QStringLiteral("00"));  // missing key
    EXPECT_EQ(session().iPerfilAcceso, 0);
    EXPECT_EQ(session().sLugarCaptura, QStringLiteral("00"));
    EXPECT_EQ(session().sRutaDatos, duvo::paths::datosDir());
    EXPECT_TRUE(duvo::startup::parametrosSinConfigurar());

    // Blanks take the start defaults; other values are kept as stored.
    setParams({{"AnoActual", "   "},
               {"FechaCierre", " "},
               {"JurActual", ""},
               {"EstadoActual", "09"},
               {"Perfil_Acceso", "3"},
               {"Clues_Captura", "JCSSA001 "}});
    ASSERT_TRUE(duvo::startup::leeParametrosInicio());
    // A blank JurActual reads as "01" while a missing one reads as "00", so blank and missing keys
    // are not handled alike.
    EXPECT_EQ(session().sAnoActual, QStringLiteral("2012"));
    EXPECT_EQ(session().sFechaCierre, QStringLiteral("31/03/2012"));
    EXPECT_EQ(session().sJurActual, QStringLiteral("01"));  // blank key
    EXPECT_EQ(session().iPerfilAcceso, 3);
    // The trailing space stays: only blank values are replaced, and non-blank ones are not
    // trimmed.
    EXPECT_EQ(session().sCluesCaptura, QStringLiteral("JCSSA001 "));
    EXPECT_FALSE(duvo::startup::parametrosSinConfigurar());

    // An empty state is "not configured" whatever else is stored.
    setParams({{"EstadoActual", " "}});
    // setParams merged, so the other values from above are still stored; the blank state alone is
    // enough to count as not configured.
    ASSERT_TRUE(duvo::startup::leeParametrosInicio());
    EXPECT_TRUE(duvo::startup::parametrosSinConfigurar());

    // A profile that is not a number makes reading fail. The failure comes back through err with
    // number 13.
    setParams({{"Perfil_Acceso", "x"}});
    duvo::startup::StartupError err;
    EXPECT_FALSE(duvo::startup::leeParametrosInicio(&err));
    EXPECT_EQ(err.number, 13);
}

TEST_F(StartupTest, NewUserOnAnEmptyDataFolder) {
    // The real login window: with no user yet it creates the first one.
    hooks.login = nullptr;
    int flag = 0;
    // Records the flag the sequence passes to the start-parameter window; on this road it must be
    // -1.
    hooks.abreParametrosInicio = [&](int f) {
        flag = f;
        // Stands in for the start-parameter window: accept parameters, create and
        // open the working database.
        EXPECT_EQ(session().sRutaBD, duvo::paths::plantillaPath());
        // While this window is open the session still points at the template, which is where the
        // real login stored the first user.
        configure(1);
        EXPECT_TRUE(duvo::startup::leeParametrosInicio());
        duvo::prArmaNombreBD();
        EXPECT_TRUE(duvo::prCopiaBaseDatos(session().sNombreBD, session().iPerfilAcceso));
        QString err;
        EXPECT_TRUE(duvo::db::openCnBD(duvo::paths::datosDir() + session().sNombreBD, &err));
        // The session must name the working database that was opened, since the sequence goes on
        // from sRutaBD once this returns true.
        session().sRutaBD = duvo::paths::datosDir() + session().sNombreBD;
        return true;
    };
    typeIntoLoginWindow(QStringLiteral("ANA"), QStringLiteral("SECRETO1"));

    // The template exists on disk, so the start made it before the login window and the parameter
    // window used it.
    ASSERT_EQ(start(), Outcome::Running);
    EXPECT_TRUE(QFile::exists(duvo::paths::plantillaPath()));
    EXPECT_EQ(flag, -1);
    // Only one login: it came before the parameter window, and accepting that window did not ask
    // again.
    EXPECT_EQ(seq->logins(), 1);
    EXPECT_EQ(session().UsuarioActual.Nom_Usu, QStringLiteral("ANA"));
    // The first user was made in the template, so every working database has it.
    {
        QString err;
        ASSERT_TRUE(duvo::db::openFile(duvo::paths::plantillaPath(), "tpl", &err));
        EXPECT_EQ(duvo::users::countUsers(QSqlDatabase::database("tpl", false)), 1);
        duvo::db::closeConnection("tpl");
    }
    ASSERT_TRUE(shown(kNoConfigurados));
    // Title and icon are checked on every recorded call that carries the not-configured text, not
    // only on the first one.
    for (const auto &c : ui.calls) {
        if (c.text == kNoConfigurados) {
            EXPECT_EQ(c.title, QStringLiteral("Parámetros del DUVO"));
            EXPECT_EQ(c.icon, Icon::Critical);
        }
    }
    EXPECT_EQ(ui.status(), QStringLiteral("Bienvenidos al DUVO"));
    EXPECT_EQ(win()->textoEntidad(), QStringLiteral("JALISCO - 2012"));
    EXPECT_EQ(win()->textoBaseDatos(), QStringLiteral("DUVO1214_01.mdb"));
    EXPECT_TRUE(win()->isVisible());
    // The busy count is back to zero, so every busy indication raised during the start was lowered
    // again.
    EXPECT_EQ(ui.busy_, 0);
}

TEST_F(StartupTest, NotConfiguredWithoutAStartParameterWindowEnds) {
    // With no start-parameter hook, unconfigured parameters end the start after the login. Only
    // the one message is shown, the window stays hidden and no connection is left open.
    EXPECT_EQ(start(), Outcome::Ended);
    EXPECT_EQ(seq->logins(), 1);
    EXPECT_EQ(ui.messages(), QStringList{kNoConfigurados});
    EXPECT_FALSE(win()->isVisible());
    EXPECT_FALSE(duvo::db::cnBDOpen());

    // A cancelled start-parameter window ends it as well.
    ui.clear();
    hooks.abreParametrosInicio = [](int) { return false; };
    EXPECT_EQ(start(), Outcome::Ended);
    EXPECT_EQ(seq->exitCode(), 0);
}

TEST_F(StartupTest, UntilAWorkingDatabaseExistsTheFirstSupervisorChoosesTheProfileOnEveryStart) {
    // A first configuration cancelled on an earlier start: the parameters are
    // still not configured. Who logs in and what Datos holds decide whether the
    // start-parameter window lets the profile be chosen.
    struct Caso {
        const char *nombre;
        QString tipo;
        bool baseDeTrabajo;
        bool eligePerfil;
    } casos[] = {
        {"supervisor, no working database", duvo::users::kTipoSupervisor, false, true},
        {"supervisor, a working database", duvo::users::kTipoSupervisor, true, false},
        {"not a supervisor", duvo::users::kTipoModular, false, false},
    };
    // Each case starts from an empty session and an existing template. It removes any working
    // database and builds one only when the case asks for it.
    for (const Caso &c : casos) {
        session().reset();
        QString e;
        ASSERT_TRUE(duvo::db::ensureTemplate(&e)) << e.toStdString();
        const QString base = duvo::paths::datosDir() + QStringLiteral("/DUVO1214_01.mdb");
        QFile::remove(base);
        if (c.baseDeTrabajo) {
            ASSERT_TRUE(duvo::db::buildTemplate(base, &e)) << e.toStdString();
        }
        // Captures c by reference; this is safe because start() runs inside the same loop pass.
        hooks.login = [&] {
            duvo::CurrentUser u;
            u.Nom_Usu = QStringLiteral("ANA");
            u.Tip_Usu = c.tipo;
            u.PerfilId = 0;
            session().UsuarioActual = u;
            return true;
        };
        // Starts at the opposite of the expected value, so the check fails if the parameter window
        // is never opened.
        bool nueva = !c.eligePerfil;
        hooks.abreParametrosInicio = [&](int) {
            // bInstalacionNueva, as seen while the parameter window is open, is what lets the
            // profile be chosen.
            nueva = session().bInstalacionNueva;
            return false;  // cancelled again
        };
        EXPECT_EQ(start(), Outcome::Ended) << c.nombre;
        EXPECT_EQ(nueva, c.eligePerfil) << c.nombre;
    }
}

TEST_F(StartupTest, ConfiguredRoadLogsInAndDressesTheMainWindow) {
    configure(3 /* stored profile */);
    // The settings now say profile 1, the database is owned by 1 and the user has profile 0. At
    // the end, the profile in force must be the user's 0.
    setParams({{"Perfil_Acceso", "1"}});
    const QString working = makeWorkingDb(1, QStringLiteral("15/04/2012"));
    userProfile = 0;  // a national user may open the state's database

    ASSERT_EQ(start(), Outcome::Running);
    EXPECT_EQ(seq->logins(), 1);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_EQ(ui.status(), QStringLiteral("Bienvenidos al DUVO"));
    EXPECT_EQ(win()->textoEntidad(), QStringLiteral("JALISCO - 2012"));
    EXPECT_EQ(win()->textoBaseDatos(), QStringLiteral("DUVO1214_01.mdb"));
    EXPECT_EQ(win()->reportDataFile(), working);
    // The main window's timer is set to 20000 ms when the window is dressed.
    EXPECT_EQ(win()->tmrMDI()->interval(), 20000);
    EXPECT_TRUE(win()->isVisible());
    EXPECT_TRUE(duvo::db::cnBDOpen());
    EXPECT_EQ(duvo::db::cnBD().databaseName(), working);
    EXPECT_EQ(session().sRutaBD, working);
    EXPECT_EQ(session().sNombreBD, QStringLiteral("/DUVO1214_01.mdb"));
    // The database's closing date wins in memory; the settings keep theirs.
    EXPECT_EQ(session().sFechaCierre, QStringLiteral("15/04/2012"));
    EXPECT_EQ(settingsValue(QStringLiteral("FechaCierre")), QStringLiteral("31/03/2012"));
    // The profile in force is the user's; the settings keep theirs.
    EXPECT_EQ(session().iPerfilAcceso, 0);
    EXPECT_EQ(settingsValue(QStringLiteral("Perfil_Acceso")), QStringLiteral("1"));
    EXPECT_EQ(ui.busy_, 0);
}

// Per user type, only a supervisor sees mnuHerra(7) and mnuHerra(8). The sequence and connection
// are dropped at the end of each pass, because TearDown runs only once, after the loop.
TEST_F(StartupTest, OnlyASupervisorSeesTheUserMenu) {
    configure(1);
    makeWorkingDb(1);
    for (const auto &[tipo, visible] : {std::pair{duvo::users::kTipoSupervisor, true},
                                       std::pair{duvo::users::kTipoModular, false},
                                       std::pair{duvo::users::kTipoProcedural, false}}) {
        SCOPED_TRACE(tipo.toStdString());
        hooks.login = [tipo] {
            duvo::CurrentUser u;
            u.Nom_Usu = QStringLiteral("ANA");
            u.Tip_Usu = tipo;
            u.PerfilId = 1;
            session().UsuarioActual = u;
            return true;
        };
        ASSERT_EQ(start(), Outcome::Running);
        EXPECT_EQ(win()->action(QStringLiteral("mnuHerra(7)"))->isVisible(), visible);
        EXPECT_EQ(win()->action(QStringLiteral("mnuHerra(8)"))->isVisible(), visible);
        seq.reset();
        duvo::db::closeCnBD();
    }
}

TEST_F(StartupTest, AReadOnlyUserFindsTheItemsThatChangeDataDisabled) {
    configure(1);
    makeWorkingDb(1);
    const QStringList cambian = duvo::users::itemsQueCambianDatos();
    // The list of items that change data is fixed at these four, in this order.
    EXPECT_EQ(cambian, (QStringList{"mnuHerra(1)", "mnuHerra(2)", "mnuHerra(5)", "mnuRpt(14)"}));
    // Der_usu "1" keeps the items enabled and "2" disables them.
    for (const auto &[derecho, soloConsulta] : {std::pair{QStringLiteral("1"), false},
                                               std::pair{QStringLiteral("2"), true}}) {
        SCOPED_TRACE(derecho.toStdString());
        // Handlers are registered on every checked item and on mnuHerra(4) before the window is
        // dressed, so a disabled item is due to the user's right and not to a missing handler.
        hooks.prepareWindow = [&](duvo::startup::mdiPrincipal &w) {
            for (const QString &item : cambian + QStringList{QStringLiteral("mnuHerra(4)")})
                w.setHandler(item, [] {});
        };
        hooks.login = [derecho] {
            duvo::CurrentUser u;
            u.Nom_Usu = QStringLiteral("ANA");
            u.Der_usu = derecho;
            u.PerfilId = 1;
            session().UsuarioActual = u;
            return true;
        };
        ASSERT_EQ(start(), Outcome::Running);
        for (const QString &item : cambian)
            EXPECT_EQ(win()->action(item)->isEnabled(), !soloConsulta) << item.toStdString();
        // The send reads and marks nothing: it stays.
        EXPECT_TRUE(win()->action(QStringLiteral("mnuHerra(4)"))->isEnabled());
        // An opener registered later does not enable a blocked item.
        win()->setHandler(QStringLiteral("mnuHerra(1)"), [] {});
        EXPECT_EQ(win()->action(QStringLiteral("mnuHerra(1)"))->isEnabled(), !soloConsulta);
        seq.reset();
        duvo::db::closeCnBD();
    }
    // The hook captures cambian by reference and is cleared before that list goes out of scope.
    hooks.prepareWindow = nullptr;
}

TEST_F(StartupTest, SameClosingDayWrittenOtherwiseKeepsTheSettingsText) {
    configure(1);
    // The settings write the day without leading zeros and the database with them. Since both name
    // the same day, the settings' text is kept instead of the database's.
    setParams({{"FechaCierre", "1/4/2012"}});
    makeWorkingDb(1, QStringLiteral("01/04/2012"));
    ASSERT_EQ(start(), Outcome::Running);
    EXPECT_EQ(session().sFechaCierre, QStringLiteral("1/4/2012"));
}

TEST_F(StartupTest, MissingWorkingDatabaseCreatedOnYes) {
    configure(1);
    const QString working = duvo::paths::datosDir() + QStringLiteral("/DUVO1214_01.mdb");
    // The scripted answer to the create offer is Yes. The start then copies a working database and
    // retries, and the login is shown only after that retry.
    ui.answers.enqueue(Answer::Yes);

    ASSERT_EQ(start(), Outcome::Running);
    ASSERT_NE(ui.lastBox(), nullptr);
    ASSERT_EQ(ui.calls.first().text, kCrear);
    EXPECT_EQ(ui.calls.first().title, QStringLiteral("Principal"));
    EXPECT_EQ(ui.calls.first().icon, Icon::Critical);
    EXPECT_EQ(ui.calls.first().buttons, duvo::ui::Buttons::YesNo);
    EXPECT_TRUE(QFile::exists(working));
    EXPECT_EQ(seq->logins(), 1);  // shown once, after the retry
    // The new database records its own name and the owner profile, which is 1 from configure(1).
    EXPECT_EQ(duvo::fnObtieneDatoCfg(QStringLiteral("NombreBD")),
              QStringLiteral("DUVO1214_01.mdb"));
    EXPECT_EQ(duvo::fnObtieneDatoCfg(QStringLiteral("Propietario")), QStringLiteral("1"));
    EXPECT_EQ(win()->textoBaseDatos(), QStringLiteral("DUVO1214_01.mdb"));
}

TEST_F(StartupTest, MissingWorkingDatabaseOnNoEnds) {
    configure(1);
    const QString working = duvo::paths::datosDir() + QStringLiteral("/DUVO1214_01.mdb");
    // A No to the create offer leaves two messages: the offer, then an error numbered 14 that
    // names the missing path. Nothing is created and nobody logs in.
    ui.answers.enqueue(Answer::No);

    EXPECT_EQ(start(), Outcome::Ended);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(0), kCrear);
    EXPECT_TRUE(ui.messages().at(1).startsWith(QStringLiteral("14 - ")));
    EXPECT_TRUE(ui.messages().at(1).contains(working));
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Principal"));
    EXPECT_FALSE(QFile::exists(working));
    EXPECT_EQ(seq->logins(), 0);
    EXPECT_FALSE(win()->isVisible());
    EXPECT_FALSE(duvo::db::cnBDOpen());
    EXPECT_EQ(ui.busy_, 0);
}

TEST_F(StartupTest, DamagedWorkingDatabaseIsReportedAndNeverReplaced) {
    configure(1);
    ASSERT_TRUE(duvo::paths::ensureDataDirs());
    const QString working = duvo::paths::datosDir() + QStringLiteral("/DUVO1214_01.mdb");
    // Three kinds of bytes: plain text, a SQLite header followed by filler, and a different header
    // padded with zeros. Each is checked against a file the start must leave as it was.
    const QList<QByteArray> contents = {
        QByteArray("Not a database, only some text that fills more than a header."),
        QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(4096, 'x'),
        QByteArray(4, '\0') + QByteArray("Standard Jet DB") + QByteArray(200, '\0')};
    for (const QByteArray &bytes : contents) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        ui.clear();
        QFile f(working);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        EXPECT_EQ(start(), Outcome::Ended);
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
        // A damaged file gets a single message naming it, and never the offer to create a new one.
        EXPECT_NE(ui.messages().first(), kCrear);  // no offer to create it anew
        EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("DUVO1214_01.mdb")));
        EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Principal"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is read back byte for byte, so the start neither replaced nor rewrote it.
        EXPECT_EQ(f.readAll(), bytes);
        f.close();
        EXPECT_EQ(seq->logins(), 0);
    }
}

TEST_F(StartupTest, OwnerProfileDecidesWhoMayOpenTheDatabase) {
    struct Case {
        int owner, user;
        bool allowed;
    };
    // In this table a user is let in exactly when its profile number is not above the owner's. For
    // example, owner 4 with user 2 runs, and owner 1 with user 2 ends.
    const Case cases[] = {{2, 3, false}, {1, 2, false}, {0, 1, false}, {4, 2, true},
                          {3, 0, true},  {1, 1, true},  {4, 4, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner << " user " << c.user);
        // Each case gets its own home and settings file, so the database and parameters of one
        // case do not carry into the next.
        duvo::test::TempHome caseHome;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           caseHome.file(QStringLiteral("config")));
        ui.clear();
        configure(c.owner);
        setParams({{"Clues_Captura", "JCSSA000001"}, {"Mpo_Captura", "039"}});
        makeWorkingDb(c.owner);
        userProfile = c.user;

        // A refusal ends the start with only the permission message, titled "DUVO - Principal".
        // The window stays hidden and the connection is closed.
        const Outcome o = start();
        if (c.allowed) {
            EXPECT_EQ(o, Outcome::Running);
            EXPECT_FALSE(shown(kSinPermiso));
        } else {
            EXPECT_EQ(o, Outcome::Ended);
            EXPECT_EQ(ui.messages(), QStringList{kSinPermiso});
            EXPECT_EQ(ui.lastBox()->title, QStringLiteral("DUVO - Principal"));
            EXPECT_EQ(ui.lastBox()->icon, Icon::Critical);
            EXPECT_FALSE(win()->isVisible());
            EXPECT_FALSE(duvo::db::cnBDOpen());
        }
        seq.reset();
        duvo::db::closeCnBD();
    }
}

TEST_F(StartupTest, FirstConfigurationIsCheckedAgainstItsOwnerToo) {
    // The user has profile 3 and the database made in the parameter window is owned by profile 1.
    // The owner check must still refuse it after a first configuration, right after the
    // not-configured message.
    userProfile = 3;
    hooks.abreParametrosInicio = [&](int) {
        configure(1);
        EXPECT_TRUE(duvo::startup::leeParametrosInicio());
        duvo::prArmaNombreBD();
        EXPECT_TRUE(duvo::prCopiaBaseDatos(session().sNombreBD, 1));
        return duvo::db::openCnBD(duvo::paths::datosDir() + session().sNombreBD, nullptr);
    };
    EXPECT_EQ(start(), Outcome::Ended);
    EXPECT_EQ(ui.messages(), (QStringList{kNoConfigurados, kSinPermiso}));
}

TEST_F(StartupTest, LoginCancelledEndsTheProgram) {
    configure(1);
    makeWorkingDb(1);
    // A cancelled login ends the start quietly, with exit code 0, no message and nothing left
    // open.
    loginAnswer = false;
    EXPECT_EQ(start(), Outcome::Ended);
    EXPECT_EQ(seq->exitCode(), 0);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(duvo::db::cnBDOpen());
    EXPECT_FALSE(win()->isVisible());
}

TEST_F(StartupTest, OlderStructureWarnsAndRunsTheUpgrade) {
    configure(1);
    const QString working = makeWorkingDb(1);
    {
        QString err;
        // SQLite's user_version is set to 0 through a separate named connection. That connection
        // is closed before the start, so the sequence opens the file on its own.
        ASSERT_TRUE(duvo::db::openFile(working, "old", &err));
        duvo::db::exec(QSqlDatabase::database("old", false), "PRAGMA user_version = 0");
        duvo::db::closeConnection("old");
    }
    // No upgrade available: warned, reported, ended.
    EXPECT_EQ(start(), Outcome::Ended);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().first(), duvo::startup::textoAvisoActualizacion());
    EXPECT_TRUE(ui.messages().first().startsWith(
        QStringLiteral("Ha sido detectado que al menos la base de datos actual requiere ser \r")));
    EXPECT_TRUE(ui.messages().first().endsWith(
        QStringLiteral("ACTIVAS.\r\rOPRIMA ACEPTAR PARA CONTINUAR CON EL PROCESO.")));
    EXPECT_EQ(seq->logins(), 0);

    // With the upgrade: it runs on the old version and the start goes on.
    ui.clear();
    int from = -1;
    // The hook receives the version found, which is 0 here. It raises user_version to
    // schemaVersion() so the start can go on, and only the warning is then recorded.
    hooks.actualizaEstructura = [&](int v) {
        from = v;
        QString err;
        EXPECT_TRUE(duvo::db::openFile(working, "up", &err));
        duvo::db::exec(QSqlDatabase::database("up", false),
                       QStringLiteral("PRAGMA user_version = %1").arg(duvo::db::schemaVersion()));
        duvo::db::closeConnection("up");
        return true;
    };
    EXPECT_EQ(start(), Outcome::Running);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(ui.messages(), QStringList{duvo::startup::textoAvisoActualizacion()});
}

TEST_F(StartupTest, BackgroundPictureBySceenSize) {
    // A program folder of our own, with only the larger picture.
    const QString prog = home.file(QStringLiteral("programa"));
    // A program folder of our own is set through DUVO_PROGRAM_DIR, holding the schema and seed
    // scripts and only the 1024-sized picture.
    QDir().mkpath(prog + QStringLiteral("/RECURSOS"));
    QDir().mkpath(prog + QStringLiteral("/seed"));
    const QString src = QStringLiteral(DUVO_SOURCE_DIR "/data");
    ASSERT_TRUE(
        QFile::copy(src + QStringLiteral("/schema.sql"), prog + QStringLiteral("/schema.sql")));
    for (const QString &f : QDir(src + QStringLiteral("/seed")).entryList({"*.sql"}))
        ASSERT_TRUE(
            QFile::copy(src + QStringLiteral("/seed/") + f, prog + QStringLiteral("/seed/") + f));
    QPixmap pm(64, 48);
    pm.fill(Qt::darkBlue);
    ASSERT_TRUE(pm.save(prog + QStringLiteral("/RECURSOS/DUVO1024.jpg"), "JPG"));
    duvo::test::ScopedEnv programDir("DUVO_PROGRAM_DIR", prog.toLocal8Bit());

    configure(1);
    makeWorkingDb(1);

    screen = QSize(800, 600);
    ASSERT_EQ(start(), Outcome::Running);
    // At 800x600 no picture is loaded. At 1024x768 the saved 64x48 picture is used, so the choice
    // follows the screen size.
    EXPECT_TRUE(win()->backgroundPicture().isNull());
    seq.reset();

    screen = QSize(1024, 768);
    ASSERT_EQ(start(), Outcome::Running);
    EXPECT_EQ(win()->backgroundPicture().size(), QSize(64, 48));
    seq.reset();
}

TEST_F(StartupTest, SecondInstanceIsRefused) {
    configure(1);
    makeWorkingDb(1);
    // Another holder takes the same lock path first, so the sequence must refuse before it makes a
    // window or asks anyone to log in.
    duvo::startup::SingleInstance first(home.file(QStringLiteral("duvo.lock")));
    ASSERT_TRUE(first.acquire());

    EXPECT_EQ(start(), Outcome::Ended);
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral("La aplicacion DUVO ya se encuentra activa")});
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("DUVO"));
    EXPECT_EQ(ui.lastBox()->icon, Icon::Critical);
    EXPECT_EQ(win(), nullptr);
    EXPECT_EQ(seq->logins(), 0);

    // Once the lock is let go, the same start runs.
    first.release();
    ui.clear();
    EXPECT_EQ(start(), Outcome::Running);
}

TEST_F(StartupTest, LockThatCannotBeWrittenDoesNotStopTheStart) {
    configure(1);
    makeWorkingDb(1);
    // The lock's folder is taken by a plain file, so no lock can be written
    // there whoever runs the test (a permission bit would not stop root).
    QFile taken(home.file(QStringLiteral("runtime")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const QString lock = home.file(QStringLiteral("runtime/duvo.lock"));

    {
        // Only the lock inside the data folder is held; the error names the other.
        duvo::startup::SingleInstance guard(lock);
        EXPECT_TRUE(guard.acquire());
        EXPECT_EQ(guard.error(), QStringLiteral("No se pudo crear el archivo de bloqueo ") + lock);
    }

    // The sequence uses the same lock path that cannot be written. It still starts and does not
    // show the second-instance message.
    seq = std::make_unique<StartupSequence>(hooks, lock);
    EXPECT_EQ(seq->run(), Outcome::Running);
    EXPECT_FALSE(shown(QStringLiteral("La aplicacion DUVO ya se encuentra activa")));
    EXPECT_NE(win(), nullptr);
}

TEST(SingleInstance, StaleLockOfADeadProcessDoesNotBlock) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duvo.lock"));

    // A process that has ended leaves its id behind.
    QProcess p;
    // A short process gives a real process id that has finished by the time the lock file is
    // written.
    p.start(QStringLiteral("sleep"), {QStringLiteral("0.05")});
    ASSERT_TRUE(p.waitForStarted());
    const qint64 deadPid = p.processId();
    ASSERT_TRUE(p.waitForFinished());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written in the three-line layout QLockFile uses (process id, application name, host
        // name), so it looks like a lock left behind by that ended process.
        f.write(QByteArray::number(deadPid) + "\n" + QCoreApplication::applicationName().toUtf8() +
                "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    duvo::startup::SingleInstance s(path);
    EXPECT_TRUE(s.acquire());
    EXPECT_TRUE(s.held());

    // While held, a second one is refused; released, it may take it.
    duvo::startup::SingleInstance other(path);
    // A second guard on the same path is refused while the first holds it, and succeeds once it is
    // released.
    EXPECT_FALSE(other.acquire());
    s.release();
    EXPECT_TRUE(other.acquire());
}

TEST(SingleInstance, OneLockPerDataFolder) {
    duvo::test::TempHome a;
    // The default lock path follows the current TempHome, so two homes give two different paths.
    const QString first = duvo::startup::SingleInstance::defaultLockPath();
    duvo::test::TempHome b;
    EXPECT_NE(duvo::startup::SingleInstance::defaultLockPath(), first);
}

// A working database that cannot be written (a read-only file, a folder where
// nothing can be created) is told at start-up, in Spanish, before anyone logs
// in; the file is left as it was.
TEST_F(StartupTest, WorkingDatabaseThatCannotBeWrittenIsReportedAtStart) {
    configure(1);
    const QString working = makeWorkingDb(1);
    const QString datos = duvo::paths::datosDir();
    struct Case {
        const char *name;
        QString path;
        QFile::Permissions perms;
        const char *reason;  // a word the explanation must hold
    } cases[] = {
        {"read-only file", working, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, "sólo lectura"},
        {"read-only folder", datos,
         QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup, "carpeta"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        const QFile::Permissions before = QFile::permissions(c.path);
        ASSERT_TRUE(QFile::setPermissions(c.path, c.perms));
        Outcome o;
        {
            duvo::test::FilePermissionsHold hold;
            o = start();
        }
        // Permissions are put back before any assertion, so an ASSERT that returns early still
        // leaves the path writable for cleanup.
        QFile::setPermissions(c.path, before);
        EXPECT_EQ(o, Outcome::Ended);
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
        const QString m = ui.messages().first();
        // The message must name the file and add a reason; each case checks that its own word
        // appears in the reason.
        EXPECT_TRUE(m.contains(QStringLiteral(" - No se puede escribir en la base de datos DUVO1214_01.mdb: ")))
            << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.reason))) << m.toStdString();
        EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Principal"));
        EXPECT_EQ(seq->logins(), 0);
        EXPECT_FALSE(duvo::db::cnBDOpen());
        seq.reset();
    }
    // Writable again, it starts, and the probe left nothing in it.
    ui.clear();
    ASSERT_EQ(start(), Outcome::Running) << ui.messages().join('|').toStdString();
    EXPECT_FALSE(duvo::db::tableExists(duvo::db::cnBD(), QStringLiteral("duvo_prueba_escritura")));
}

// An empty file or another program's SQLite file is no DUVO database, and a
// database of a newer structure than this program's is not opened: each is
// refused with its reason, no upgrade is offered and nothing is written.
TEST_F(StartupTest, ForeignEmptyAndNewerDatabasesAreRefused) {
    configure(1);
    const QString working = makeWorkingDb(1);
    // Replaces the working database with an empty file. When a script is given, it runs through
    // its own connection, which is closed before the start.
    auto rewrite = [&](const QString &script) {
        QFile::remove(working);
        QFile f(working);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        if (script.isEmpty()) return;
        QString err;
        ASSERT_TRUE(duvo::db::openFile(working, "x", &err)) << err.toStdString();
        ASSERT_TRUE(duvo::db::execScript(QSqlDatabase::database("x", false), script));
        duvo::db::closeConnection("x");
    };
    struct Case {
        const char *name;
        QString script;
        const char *message;
    } cases[] = {
        {"empty file", QString(), "26 - El archivo DUVO1214_01.mdb no es una base de datos del DUVO"},
        {"another program's", QStringLiteral("CREATE TABLE fotos (id INTEGER, nombre TEXT);"),
         "26 - El archivo DUVO1214_01.mdb no es una base de datos del DUVO"},
        {"newer structure", QString(), "26 - La base de datos DUVO1214_01.mdb tiene una estructura más reciente"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // The newer case rebuilds a real database, because the earlier cases left the file empty
        // or foreign. It then sets user_version one above schemaVersion().
        if (QString::fromUtf8(c.name) == QLatin1String("newer structure")) {
            QFile::remove(working);
            makeWorkingDb(1);
            QString err;
            ASSERT_TRUE(duvo::db::openFile(working, "x", &err));
            duvo::db::exec(QSqlDatabase::database("x", false),
                           QStringLiteral("PRAGMA user_version = %1").arg(duvo::db::schemaVersion() + 1));
            duvo::db::closeConnection("x");
        } else {
            rewrite(c.script);
        }
        QFile f(working);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are kept so the file can be compared after the start, proving nothing was
        // written.
        const QByteArray bytes = f.readAll();
        f.close();
        int upgrades = 0;
        // Counts calls and returns true by the comma operator. Any call would show an upgrade was
        // offered, and none is expected.
        hooks.actualizaEstructura = [&](int) { return ++upgrades, true; };

        EXPECT_EQ(start(), Outcome::Ended);
        ASSERT_EQ(ui.messages().size(), 1) << ui.messages().join('|').toStdString();
        EXPECT_TRUE(ui.messages().first().startsWith(QString::fromUtf8(c.message))) << ui.messages().first().toStdString();
        EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Principal"));
        EXPECT_EQ(upgrades, 0);
        EXPECT_EQ(seq->logins(), 0);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        f.close();
        seq.reset();
    }
}

// The year start parameter has exactly four digits, or the start stops and says
// where to mend it.
TEST_F(StartupTest, YearMustHaveFourDigits) {
    configure(1);
    // Four bad years: too short, too long, a letter in place of a digit, and a leading minus. Each
    // fails with number 13, and the description names the settings file where it can be mended.
    for (const char *ano : {"12", "20123", "2O12", "-201"}) {
        SCOPED_TRACE(ano);
        setParams({{"AnoActual", QString::fromLatin1(ano)}});
        duvo::startup::StartupError err;
        EXPECT_FALSE(duvo::startup::leeParametrosInicio(&err));
        EXPECT_EQ(err.number, 13);
        EXPECT_TRUE(err.description.contains(QStringLiteral("exactamente cuatro dígitos")));
        EXPECT_TRUE(err.description.contains(QSettings().fileName())) << err.description.toStdString();
        ui.clear();
        // The same failure at start is shown as one message starting with "13 - " and ends the
        // start before login.
        EXPECT_EQ(start(), Outcome::Ended);
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_TRUE(ui.messages().first().startsWith(QStringLiteral("13 - El año de los parámetros de inicio")));
        EXPECT_EQ(seq->logins(), 0);
        seq.reset();
    }
    // Spaces around a four-digit year are trimmed, unlike the trailing space kept in
    // Clues_Captura.
    setParams({{"AnoActual", " 2012 "}});
    ASSERT_TRUE(duvo::startup::leeParametrosInicio());
    EXPECT_EQ(session().sAnoActual, QStringLiteral("2012"));
}

// A creation killed half-way leaves hidden temporary copies in Datos; the next
// start removes them and keeps everything else.
TEST_F(StartupTest, StaleTemporaryFilesAreRemovedAtStart) {
    configure(1);
    const QString working = makeWorkingDb(1);
    const QString datos = duvo::paths::datosDir();
    // Three hidden temporary files, including a journal and one that names another database. All
    // of them must be removed while the visible databases stay.
    for (const char *f : {"/.DUVO1214_01.mdb.1a2b3c4d.tmp", "/.DUVO1214_01.mdb.1a2b3c4d.tmp-journal",
                          "/.DUVO0000.mdb.99aa00ff.tmp"}) {
        QFile file(datos + QString::fromLatin1(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SQLite format 3");
    }
    ASSERT_EQ(start(), Outcome::Running);
    QStringList left = QDir(datos).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("DUVO0000.mdb"), QStringLiteral("DUVO1214_01.mdb")}));
}

// The guard knows the data folder by its real path, and a second session on the
// same folder (another system user, whose runtime folder differs) is refused by
// the lock inside the folder.
TEST(SingleInstance, OneDataFolderWhateverItsNameOrUser) {
    duvo::test::TempHome home;
    // A symbolic link in the system temp folder points at the real home, so the paths can be
    // compared when reached through either name.
    const QString real = home.path();
    const QString runtimeA = home.file(QStringLiteral("a.lock"));
    const QString runtimeB = home.file(QStringLiteral("b.lock"));
    const QString link = QDir(QDir::tempPath()).filePath(
        QStringLiteral("duvo-enlace-") + QString::number(QCoreApplication::applicationPid()));
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(real, link));
    // Paths computed before DUVO_HOME points at the link serve as the reference; through the link
    // they must come out the same.
    const QString lockReal = duvo::startup::SingleInstance::defaultLockPath();
    const QString sharedReal = duvo::startup::SingleInstance::dataFolderLockPath();
    qputenv("DUVO_HOME", link.toLocal8Bit());
    EXPECT_EQ(duvo::startup::SingleInstance::defaultLockPath(), lockReal);
    EXPECT_EQ(duvo::startup::SingleInstance::dataFolderLockPath(), sharedReal);
    EXPECT_TRUE(sharedReal.startsWith(QFileInfo(real).canonicalFilePath() + QLatin1Char('/')));
    // A folder not made yet is named as it will be.
    qputenv("DUVO_HOME", (link + QStringLiteral("/todavia/no")).toLocal8Bit());
    EXPECT_EQ(duvo::startup::SingleInstance::canonicalDataDir(),
              QFileInfo(real).canonicalFilePath() + QStringLiteral("/todavia/no"));
    qputenv("DUVO_HOME", link.toLocal8Bit());

    // Two guards with different runtime locks share one data-folder lock, so the second is
    // refused. It reports the other session and lets go of its own runtime lock.
    duvo::startup::SingleInstance first(runtimeA);
    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(QFile::exists(sharedReal));
    duvo::startup::SingleInstance other(runtimeB);  // same folder, through the link
    EXPECT_FALSE(other.acquire());
    EXPECT_TRUE(other.heldByOtherSession());
    EXPECT_FALSE(other.held());  // its own runtime lock was let go
    first.release();
    EXPECT_TRUE(other.acquire());
    other.release();
    QFile::remove(link);
}

TEST_F(StartupTest, SecondSessionOnTheSameDataFolderIsRefused) {
    configure(1);
    makeWorkingDb(1);
    // A guard with its own runtime lock file holds the shared data-folder lock, as another system
    // user's session would. The start is refused with a message naming the data folder, and runs
    // once that guard releases.
    duvo::startup::SingleInstance otherUser(home.file(QStringLiteral("otro-usuario.lock")));
    ASSERT_TRUE(otherUser.acquire());
    EXPECT_EQ(start(), Outcome::Ended);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().startsWith(QStringLiteral("La aplicacion DUVO ya se encuentra activa\r\r"
                                                                "Otra sesión usa la carpeta de datos ")))
        << ui.messages().first().toStdString();
    EXPECT_EQ(seq->logins(), 0);
    otherUser.release();
    ui.clear();
    EXPECT_EQ(start(), Outcome::Running);
}
