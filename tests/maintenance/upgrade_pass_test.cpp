// The pass over Datos: which files it upgrades and which it leaves byte for
// byte, its progress and closing message, the stop rule for the working
// database and for another file; the start-up and the change of working
// database from the start parameters running it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QTest>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/working_db.h"
#include "maintenance/structure_upgrade.h"
#include "maintenance/windows/upgrade_progress_window.h"
#include "startup/apply_params.h"
#include "startup/start_checks.h"
#include "startup/windows/startup_sequence.h"
#include "test_support.h"
#include "upgrade_fixture.h"

using namespace duvo;
using namespace duvo::maintenance;
using namespace duvo::maintenance::fixtures;

namespace {

// Lines of the message are joined by \r. Both times read 09:30:00 because the fixture's FixedClock
// stands still.
const QString kCierre = QStringLiteral(
    "Las bases de datos han sido actualizadas a la nueva estructura. Gracias por esperar\r"
    "Hora de inicio: 09:30:00, Hora de término: 09:30:00");

// Each test gets its own temporary home with the settings path inside it, the data directories
// created, and Datos as the session's data path. TearDown closes the working database and clears
// the change-of-database hook that UpgradeRoads sets, so neither leaks into the next test.
class UpgradePass : public ::testing::Test {
protected:
    void SetUp() override {
        // QSettings for the user scope resolve inside the temporary home, so the start parameters
        // that UpgradeRoads writes stay there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.file(QStringLiteral("config")));
        ASSERT_TRUE(paths::ensureDataDirs());
        session().sRutaDatos = paths::datosDir();
    }
    void TearDown() override {
        db::closeCnBD();
        startup::actualizaEstructuraAlCambiar() = nullptr;
    }

    QString datos(const QString &nombre) const {
        return paths::datosDir() + QLatin1Char('/') + nombre;
    }

    // A working database of structure version 1, with the null key columns that
    // version allowed.
    QString version1(const QString &nombre, int muertes, quint64 semilla, int propietario = 1) {
        // The order matters: structure first, then generated rows (always 2 fetal certificates),
        // then the nulls, because nulosDeVersion1 only changes rows that already exist.
        const QString ruta = datos(nombre);
        creaBaseVersion(ruta, 1, propietario);
        EXPECT_TRUE(llenaConGenerador(ruta, muertes, 2, semilla));
        nulosDeVersion1(ruta);
        return ruta;
    }
    // The same certificate twice once a null key column reads as ''.
    void conColision(const QString &ruta, QString *folio) {
        // Appends a copy of rowid 2 whose DEFMPOCAPT_CRE is NULL. The temp table lets the column
        // be changed before the row goes back in. folio receives rowid 2's DEFFOLIO, the folio the
        // expected messages name.
        QSqlDatabase d = abre(ruta, QStringLiteral("col"));
        ASSERT_TRUE(db::execScript(
            d, QStringLiteral("CREATE TEMP TABLE t AS SELECT * FROM DEFUNCIONES WHERE rowid = 2;"
                              "UPDATE t SET DEFMPOCAPT_CRE = NULL;"
                              "INSERT INTO DEFUNCIONES SELECT * FROM t;")));
        *folio = db::scalar(d, QStringLiteral("SELECT DEFFOLIO FROM DEFUNCIONES WHERE rowid = 2"))
                     .toString();
        d = QSqlDatabase();
        cierra(QStringLiteral("col"));
    }
    int versionDe(const QString &ruta) {
        // Each of these helpers opens its own named connection, drops the handle and closes it
        // before returning, so no connection stays open on the file while the pass runs.
        QSqlDatabase d = abre(ruta, QStringLiteral("ver"));
        const int v = db::userVersion(d);
        d = QSqlDatabase();
        cierra(QStringLiteral("ver"));
        return v;
    }
    QMap<QString, QString> huellasDe(const QString &ruta,
                                     const QHash<QString, QHash<QString, QString>> &e = {}) {
        QSqlDatabase d = abre(ruta, QStringLiteral("hue"));
        const QMap<QString, QString> h = huellas(d, e);
        d = QSqlDatabase();
        cierra(QStringLiteral("hue"));
        return h;
    }
    // Only sets the session path of the working database; nothing is opened here.
    void trabajo(const QString &nombre) { session().sRutaBD = datos(nombre); }

    duvo::test::TempHome home;
    // Frozen at 09:30, which is where both times in kCierre come from.
    duvo::test::FixedClock reloj{QDateTime(QDate(2012, 6, 1), QTime(9, 30))};
    ui::ScriptedUi ui;
};

}  // namespace

TEST_F(UpgradePass, OlderWorkingDatabasesAreUpgradedAndEveryOtherFileIsLeftAsItWas) {
    // Upgraded: the template and both working databases of version 1.
    const QString plantilla = version1(QStringLiteral("DUVO0000.mdb"), 0, 1, 0);
    const QString actual = version1(QStringLiteral("DUVO1214_01.mdb"), 120, 2);
    const QString segunda = version1(QStringLiteral("DUVO1209_01.mdb"), 80, 3);
    QMap<QString, QMap<QString, QString>> esperadas;
    // Expected fingerprints are taken before the pass with step 1's COALESCE expressions, that is,
    // the rows as the upgrade should carry them.
    for (const QString &r : {plantilla, actual, segunda})
        esperadas[r] = huellasDe(r, expresionesPaso1());

    // Left as they are.
    QStringList intactos;
    // Other names: a compaction copy and a backup, both of version 1.
    intactos << version1(QStringLiteral("RDO1209_01.mdb"), 5, 4)
             << version1(QStringLiteral("E1209.mdb"), 5, 5);
    // A newer file.
    const QString nueva = datos(QStringLiteral("DUVO1301_01.mdb"));
    {
        // This file has the current schema but a user_version one above schemaVersion(). The
        // closing message is expected to name that version and leave the file alone.
        QSqlDatabase d = duvo::test::openScratch(nueva, QStringLiteral("n"));
        ASSERT_TRUE(db::applySchema(d));
        ASSERT_TRUE(
            db::exec(d, QStringLiteral("PRAGMA user_version = %1").arg(db::schemaVersion() + 1)));
        d = QSqlDatabase();
        cierra(QStringLiteral("n"));
    }
    intactos << nueva;
    // An Access file, an empty file, another program's SQLite file, a folder.
    {
        QFile f(datos(QStringLiteral("DUVO1209_ACC.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 20 header bytes followed by 2000 filler bytes; the closing message is expected to call
        // it an Access database.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\x07'));
        intactos << f.fileName();
    }
    {
        // Opening for writing creates a zero-byte file, which is expected to be listed as empty.
        QFile f(datos(QStringLiteral("DUVO1209_VACIO.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        intactos << f.fileName();
    }
    {
        QSqlDatabase d = duvo::test::openScratch(
            datos(QStringLiteral("DUVO1209_OTRO.mdb")), QStringLiteral("o"),
            QStringLiteral("CREATE TABLE clientes (id INTEGER, nombre TEXT);"
                           "INSERT INTO clientes VALUES (1, 'A');"));
        d = QSqlDatabase();
        cierra(QStringLiteral("o"));
        intactos << datos(QStringLiteral("DUVO1209_OTRO.mdb"));
    }
    // A directory whose name fits the pattern of the database files; the pass is expected to count
    // it but report it as not a file.
    ASSERT_TRUE(QDir().mkpath(datos(QStringLiteral("DUVO_CARPETA.mdb"))));
    // A link to a version 1 database outside Datos.
    QDir().mkpath(home.file(QStringLiteral("fuera")));
    const QString destino = home.file(QStringLiteral("fuera/DUVO1209_02.mdb"));
    creaBaseVersion(destino, 1);
    // The link lies in Datos and its target lies outside. intactos holds the target, so its
    // unchanged bytes show that the link was not followed.
    ASSERT_TRUE(QFile::link(destino, datos(QStringLiteral("DUVO1209_ENLACE.mdb"))));
    intactos << destino;
    // A database held in a write transaction by another connection.
    const QString enUso = version1(QStringLiteral("DUVO1209_USO.mdb"), 5, 6);
    QSqlDatabase otra = abre(enUso, QStringLiteral("otra"));
    // BEGIN IMMEDIATE followed by a write holds SQLite's write lock on this file until the
    // ROLLBACK after the pass.
    ASSERT_TRUE(db::exec(otra, QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(db::exec(otra, QStringLiteral("UPDATE DUVOCfgIni SET Anio = 2012")));
    intactos << enUso;
    QMap<QString, QByteArray> antes;
    // Byte copies of every file that must stay untouched, compared after the pass.
    for (const QString &r : intactos) antes[r] = bytes(r);

    // DUVO1214_01.mdb is the working database, so the stop rule applies to it. The rest are
    // handled as other files.
    trabajo(QStringLiteral("DUVO1214_01.mdb"));
    QStringList avances;
    EXPECT_TRUE(prActualizaEstructura([&](const QString &t) { avances << t; }));
    // The other connection's transaction ends only after the pass, so the file stays locked for
    // the whole pass.
    ASSERT_TRUE(db::exec(otra, QStringLiteral("ROLLBACK")));
    otra = QSqlDatabase();
    cierra(QStringLiteral("otra"));

    for (const QString &r : {plantilla, actual, segunda}) {
        SCOPED_TRACE(r.toStdString());
        EXPECT_EQ(versionDe(r), db::schemaVersion());
        // Empty tables added by later steps are removed before the comparison, so only the carried
        // rows count.
        EXPECT_EQ(sinTablasNuevasVacias(huellasDe(r), esperadas.value(r)), esperadas.value(r));
    }
    for (const QString &r : intactos) EXPECT_EQ(bytes(r), antes.value(r)) << r.toStdString();

    // One closing message: the times, then each file left out and why, by name.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("DUVO"));
    const QStringList lineas{
        QStringLiteral("DUVO1209_ACC.mdb: es una base de datos de Access"),
        QStringLiteral("DUVO1209_ENLACE.mdb: es un enlace a otro archivo"),
        QStringLiteral("DUVO1209_OTRO.mdb: no es una base de datos del DUVO"),
        QStringLiteral("DUVO1209_USO.mdb: está en uso por otro programa o sesión"),
        QStringLiteral("DUVO1209_VACIO.mdb: está vacío"),
        QStringLiteral("DUVO1301_01.mdb: tiene una estructura más nueva (versión %1) que esta "
                       "versión del DUVO")
            .arg(db::schemaVersion() + 1),
        QStringLiteral("DUVO_CARPETA.mdb: no es un archivo")};
    // The files left out follow the times after a blank line, each as "name: reason", in name
    // order. The link is listed under its own name, not its target's.
    EXPECT_EQ(ui.lastMessage(), kCierre + QStringLiteral("\r\rNo se actualizaron:\r") +
                                    lineas.join(QLatin1Char('\r')));
    // Progress: file n of N with its name, the same text in the status panel,
    // which is emptied at the end.
    ASSERT_EQ(avances.size(), 10);
    EXPECT_EQ(
        avances.first(),
        QStringLiteral("Actualizando la estructura de las bases de datos: 1 de 10, DUVO0000.mdb"));
    EXPECT_EQ(avances.last(),
              QStringLiteral(
                  "Actualizando la estructura de las bases de datos: 10 de 10, DUVO_CARPETA.mdb"));
    // The first ten status texts equal the progress texts. The empty status and busy_ back at 0
    // show that the panel was cleared at the end.
    EXPECT_EQ(ui.statusHistory.mid(0, 10), avances);
    EXPECT_EQ(ui.status(), QString());
    EXPECT_EQ(ui.busy_, 0);
}

TEST_F(UpgradePass, RecordsTheWorkingDatabaseCannotCarryStopThePass) {
    const QString plantilla = version1(QStringLiteral("DUVO0000.mdb"), 0, 1, 0);
    const QString actual = version1(QStringLiteral("DUVO1209_01.mdb"), 30, 2);
    const QString despues = version1(QStringLiteral("DUVO1214_01.mdb"), 10, 3);
    QString folio;
    // The inserted record goes into the working database itself, the second file in name order.
    conColision(actual, &folio);
    const QByteArray antes = bytes(actual), antesDespues = bytes(despues);

    trabajo(QStringLiteral("DUVO1209_01.mdb"));
    // false, because the pass stops at the working database.
    EXPECT_FALSE(prActualizaEstructura());
    // The stop message alone, naming the bare file and the folios; no closing message.
    EXPECT_EQ(ui.messages(),
              QStringList{textoDetencion(QStringLiteral("DUVO1209_01.mdb"), {folio})});
    EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(
        ui.lastMessage(),
        QStringLiteral(
            " P R E C A U C I Ó N: \r\r"
            "La actualización de la base de datos DUVO1209_01.mdb no puede ser realizada\r"
            "debido a que se se han detectado registros ingresados de manera manual\r"
            "que infringen las reglas de seguridad de la base de datos \r"
            "contacte a su coordinador de sistema para indicaciones de como resolver el problema\r"
            "para evitar daños a la información la operación serà suspendida\r\r"
            "Folios de los certificados involucrados: ") +
            folio);
    // The working database is unchanged byte for byte. The template before it already carries the
    // current version, and DUVO1214_01.mdb after it was never touched.
    EXPECT_EQ(bytes(actual), antes);
    // The files before it were handled, none after it.
    EXPECT_EQ(versionDe(plantilla), db::schemaVersion());
    EXPECT_EQ(bytes(despues), antesDespues);
}

TEST_F(UpgradePass, RecordsAnotherFileCannotCarryAreListedAndThePassGoesOn) {
    const QString otro = version1(QStringLiteral("DUVO1209_01.mdb"), 30, 2);
    const QString actual = version1(QStringLiteral("DUVO1214_01.mdb"), 10, 3);
    QString folio;
    conColision(otro, &folio);
    const QByteArray antes = bytes(otro);

    trabajo(QStringLiteral("DUVO1214_01.mdb"));
    // The same kind of record in a file that is not the working database only puts that file on
    // the closing list. The pass still returns true and upgrades the working database after it.
    EXPECT_TRUE(prActualizaEstructura());
    EXPECT_EQ(ui.messages(),
              QStringList{kCierre +
                          QStringLiteral("\r\rNo se actualizaron:\rDUVO1209_01.mdb: tiene "
                                         "registros que infringen las reglas de la nueva "
                                         "estructura (folios ") +
                          folio + QLatin1Char(')')});
    EXPECT_EQ(bytes(otro), antes);
    EXPECT_EQ(versionDe(actual), db::schemaVersion());
}

TEST_F(UpgradePass, AWorkingDatabaseThatCannotBeUpgradedIsNotUsed) {
    // Held by another program: left out, and the program is told it cannot use it.
    const QString actual = version1(QStringLiteral("DUVO1214_01.mdb"), 10, 3);
    QSqlDatabase otra = abre(actual, QStringLiteral("otra"));
    ASSERT_TRUE(db::exec(otra, QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(db::exec(otra, QStringLiteral("UPDATE DUVOCfgIni SET Anio = 2012")));
    trabajo(QStringLiteral("DUVO1214_01.mdb"));
    // false, because the working database stays at version 1 while another connection holds it.
    EXPECT_FALSE(prActualizaEstructura());
    ASSERT_TRUE(db::exec(otra, QStringLiteral("ROLLBACK")));
    otra = QSqlDatabase();
    cierra(QStringLiteral("otra"));
    // The second of the two messages is the notice that the working database cannot be used.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(
        ui.messages().at(1),
        QStringLiteral("La base de datos de trabajo DUVO1214_01.mdb no quedó con la estructura "
                       "de esta versión del DUVO: está en uso por otro programa o sesión. No "
                       "puede usarse hasta que se actualice."));
    EXPECT_EQ(versionDe(actual), 1);
}

namespace {

// The progress window on screen while the pass runs, as each file begins.
UpgradeProgressWindow *ventanaAvance() {
    // Returns the first visible top-level UpgradeProgressWindow, or nullptr when none is shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<UpgradeProgressWindow *>(w); v && v->isVisible()) return v;
    return nullptr;
}

class UiQueMira : public ui::ScriptedUi {
public:
    // For each non-empty status text, records whether a modal progress window was up and the text
    // it showed at that moment.
    void setStatus(const QString &text) override {
        ScriptedUi::setStatus(text);
        // The empty text that clears the panel at the end is not recorded.
        if (text.isEmpty()) return;
        UpgradeProgressWindow *v = ventanaAvance();
        vista << (v && v->isModal() ? QStringLiteral("ventana: ") + v->text()
                                    : QStringLiteral("sin ventana"));
    }
    QStringList vista;
};

}  // namespace

TEST_F(UpgradePass, TheProgramShowsTheProgressInAWindowThatGoesBeforeTheMessages) {
    version1(QStringLiteral("DUVO1209_01.mdb"), 10, 2);
    version1(QStringLiteral("DUVO1214_01.mdb"), 10, 3);
    trabajo(QStringLiteral("DUVO1214_01.mdb"));
    UiQueMira mira;
    bool ventanaAlCierre = true;
    // onShow runs when a message box is shown. It records whether the progress window was still up
    // at that point.
    mira.onShow = [&](const ui::UiCall &) { ventanaAlCierre = ventanaAvance() != nullptr; };
    // Two files give two progress texts. At the first the window shows empty text, and at the
    // second it shows the first file's progress.
    EXPECT_TRUE(prActualizaEstructuraConAvance());
    // The window is up from the first file on and shows the previous file's
    // progress until the new text arrives.
    EXPECT_EQ(
        mira.vista,
        (QStringList{QStringLiteral("ventana: "),
                     QStringLiteral("ventana: Actualizando la estructura de las bases de datos: "
                                    "1 de 2, DUVO1209_01.mdb")}));
    EXPECT_EQ(mira.messages(), QStringList{kCierre});
    EXPECT_FALSE(ventanaAlCierre);
    EXPECT_EQ(ventanaAvance(), nullptr);
}

// ------------------------------------------------------------ the two roads

namespace {

class UpgradeRoads : public UpgradePass {
protected:
    // Writes the start parameters that the startup sequence reads, which the tests expect to lead
    // to DUVO1214_01.mdb. It also replaces login, screen size and the upgrade step with hooks. The
    // login hook counts its calls, which shows whether the sequence got past the upgrade.
    void SetUp() override {
        UpgradePass::SetUp();
        QSettings s;
        s.beginGroup(QStringLiteral("ParamInicio"));
        const QMap<QString, QString> p{{"AnoActual", "2012"},  {"FechaCierre", "31/03/2013"},
                                       {"EstadoActual", "14"}, {"JurActual", "01"},
                                       {"Perfil_Acceso", "1"}, {"Lugar_Captura", "01"},
                                       {"Clues_Captura", ""},  {"Mpo_Captura", ""}};
        for (auto it = p.begin(); it != p.end(); ++it) s.setValue(it.key(), it.value());
        hooks.login = [this] {
            ++logins;
            entra();
            return true;
        };
        hooks.screenSize = [] { return QSize(1280, 800); };
        // The upgrade hook ignores its int argument and runs the plain pass without the progress
        // window.
        hooks.actualizaEstructura = [](int) { return prActualizaEstructura(); };
    }
    static void entra() {
        // Sets the session's current user as a successful login would.
        CurrentUser u;
        u.Nom_Usu = QStringLiteral("ANA");
        u.Der_usu = QStringLiteral("1");
        u.PerfilId = 1;
        session().UsuarioActual = u;
    }
    static StartParameters parametros(const QString &estado) {
        // Between calls only sEstadoActual differs.
        StartParameters p;
        p.sAnoActual = QStringLiteral("2012");
        p.sFechaCierre = QStringLiteral("31/03/2013");
        p.iPerfilAcceso = 1;
        p.sLugarCaptura = QStringLiteral("01");
        p.sEstadoActual = estado;
        p.sJurActual = QStringLiteral("88");
        p.sMpoCaptura = QStringLiteral("888");
        p.sCluesCaptura = QStringLiteral("9997");
        return p;
    }

    startup::StartupHooks hooks;
    int logins = 0;
};

}  // namespace

TEST_F(UpgradeRoads, StartUpWarnsUpgradesAndGoesOnWithTheSameCertificates) {
    const QString actual = version1(QStringLiteral("DUVO1214_01.mdb"), 150, 7);
    const QString certificados =
        huellasDe(actual, expresionesPaso1()).value(QStringLiteral("DEFUNCIONES"));
    {
        startup::StartupSequence seq(hooks, home.file(QStringLiteral("duvo.lock")));
        // Running means the sequence reached login and left the upgraded working database open.
        ASSERT_EQ(seq.run(), startup::StartupSequence::Outcome::Running)
            << ui.messages().join('|').toStdString();
        // The warning comes before the pass and the closing message after it. Login happens once,
        // after both.
        EXPECT_EQ(ui.messages(), (QStringList{startup::textoAvisoActualizacion(), kCierre}));
        EXPECT_EQ(logins, 1);
        ASSERT_TRUE(db::cnBDOpen());
        EXPECT_EQ(db::cnBD().databaseName(), actual);
        EXPECT_EQ(db::userVersion(db::cnBD()), db::schemaVersion());
        // Hashed without expressions, the upgraded table must equal the COALESCE-based fingerprint
        // of the version-1 file.
        EXPECT_EQ(huellas(db::cnBD()).value(QStringLiteral("DEFUNCIONES")), certificados);
    }
}

TEST_F(UpgradeRoads, StartUpEndsAfterTheStopMessageOfTheWorkingDatabase) {
    const QString actual = version1(QStringLiteral("DUVO1214_01.mdb"), 20, 8);
    QString folio;
    conColision(actual, &folio);
    const QByteArray antes = bytes(actual);
    startup::StartupSequence seq(hooks, home.file(QStringLiteral("duvo.lock")));
    // Ended with exit code 1: the stop message ends startup before login, and no working database
    // stays open.
    EXPECT_EQ(seq.run(), startup::StartupSequence::Outcome::Ended);
    EXPECT_EQ(seq.exitCode(), 1);
    EXPECT_EQ(ui.messages(),
              (QStringList{startup::textoAvisoActualizacion(),
                           textoDetencion(QStringLiteral("DUVO1214_01.mdb"), {folio})}));
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(db::cnBDOpen());
    EXPECT_EQ(bytes(actual), antes);
}

TEST_F(UpgradeRoads, ChoosingAnOlderWorkingDatabaseUpgradesItBeforeTheSwitch) {
    // The program runs on a current working database.
    ASSERT_TRUE(startup::leeParametrosInicio());
    prArmaNombreBD();
    ASSERT_TRUE(prCopiaBaseDatos(session().sNombreBD, 1));
    const QString enUso = datos(QStringLiteral("DUVO1214_01.mdb"));
    ASSERT_TRUE(db::openCnBD(enUso, nullptr));
    session().sRutaBD = enUso;
    entra();
    // The hook the change of working database calls. TearDown resets it.
    startup::actualizaEstructuraAlCambiar() = [](int) { return prActualizaEstructura(); };

    // Another working database of version 1: upgraded, then opened.
    const QString otra = version1(QStringLiteral("DUVO1209_01.mdb"), 40, 9);
    const QString certificados =
        huellasDe(otra, expresionesPaso1()).value(QStringLiteral("DEFUNCIONES"));
    // State 09 selects DUVO1209_01.mdb, which is upgraded before the switch opens it.
    EXPECT_EQ(startup::prAplicaParametrosInicio(parametros(QStringLiteral("09"))),
              startup::ResultadoAplica::Aplicado);
    EXPECT_EQ(ui.messages(), (QStringList{startup::textoAvisoActualizacion(), kCierre}));
    ASSERT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), otra);
    EXPECT_EQ(db::userVersion(db::cnBD()), db::schemaVersion());
    EXPECT_EQ(huellas(db::cnBD()).value(QStringLiteral("DEFUNCIONES")), certificados);

    // One that cannot be upgraded: the stop message, and the previous one stays.
    ui.clear();
    const QString mala = version1(QStringLiteral("DUVO1201_01.mdb"), 20, 10);
    QString folio;
    conColision(mala, &folio);
    const QByteArray antes = bytes(mala);
    // Fallido: the upgrade stopped, and the open connection, sNombreBD and sEstadoActual still
    // belong to DUVO1209_01.mdb and state 09.
    EXPECT_EQ(startup::prAplicaParametrosInicio(parametros(QStringLiteral("01"))),
              startup::ResultadoAplica::Fallido);
    EXPECT_EQ(ui.messages(),
              (QStringList{startup::textoAvisoActualizacion(),
                           textoDetencion(QStringLiteral("DUVO1201_01.mdb"), {folio})}));
    EXPECT_EQ(bytes(mala), antes);
    ASSERT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), otra);
    EXPECT_EQ(session().sNombreBD, QStringLiteral("/DUVO1209_01.mdb"));
    EXPECT_EQ(session().sEstadoActual, QStringLiteral("09"));
}

// The progress window of the pass takes no key and no close request: the
// pass cannot be interrupted, and the window goes only when the pass does.
TEST(UpgradeProgressWindowKeys, NoKeyAndNoCloseRequestEndsIt) {
    UpgradeProgressWindow w;
    w.setText(QStringLiteral("Actualizando"));
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Escape, Return, Space and Alt+F4 are each sent to the active window, and the window must
    // still be visible after each one.
    for (auto [k, m] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
             {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_F4, Qt::AltModifier}}) {
        QTest::keyClick(w.windowHandle(), k, m);
        QApplication::processEvents();
        EXPECT_TRUE(w.isVisible()) << QKeySequence(k | m).toString().toStdString();
    }
    // A close event sent straight to the window handle leaves the window up with its text
    // unchanged.
    QCloseEvent cierre;
    QApplication::sendEvent(w.windowHandle(), &cierre);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.text(), QStringLiteral("Actualizando"));
}
