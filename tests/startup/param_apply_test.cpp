// Applying the start parameters without the window: naming and opening the
// working database, creating it on Yes, going back on No, the settings store and
// the configuration row.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "common/working_db.h"
#include "file_permissions_hold.h"
#include "param_fixture.h"
#include "startup/apply_params.h"
#include "startup/start_checks.h"
#include "startup/users.h"

using namespace duvo;
using startup::ResultadoAplica;
using ui::Answer;

namespace {

const QString kCrearVacia = QStringLiteral(
    "No se pudo abrir la Base de Datos, por favor verifique sus datos\r\r"
    "¿Desea crear la Base de Datos vacía?");

StartParameters estatal(const QString &estado = QStringLiteral("14")) {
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

class ParamApply : public test::ParamHome {
protected:
    QString cfg(const QString &col) { return fnObtieneDatoCfg(col); }
    QString working(const QString &name) { return paths::datosDir() + name; }
};

}  // namespace

TEST_F(ParamApply, FirstConfigurationCreatesOpensAndStores) {
    session().bParamSinConfigurar = -1;
    ui.answers.enqueue(Answer::Yes);
    int creations = 0;
    startup::AplicaHooks hooks;
    hooks.alCrearBase = [&] { ++creations; };
    // A state keyed as one digit is stored with two.
    ASSERT_EQ(startup::prAplicaParametrosInicio(estatal(QStringLiteral("9")), hooks),
              ResultadoAplica::Aplicado);

    EXPECT_EQ(ui.messages(), QStringList{kCrearVacia});
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Parámetros de Inicio"));
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(session().sEstadoActual, QStringLiteral("09"));
    EXPECT_EQ(session().sNombreBD, QStringLiteral("/DUVO1209_01.mdb"));
    EXPECT_EQ(session().iPerfilAcceso, 1);
    EXPECT_EQ(session().bParamSinConfigurar, -1);
    EXPECT_EQ(session().sRutaBD, working(QStringLiteral("/DUVO1209_01.mdb")));
    ASSERT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), working(QStringLiteral("/DUVO1209_01.mdb")));
    // The new database's configuration row: owner, year and closing date.
    EXPECT_EQ(cfg(QStringLiteral("Propietario")), QStringLiteral("1"));
    EXPECT_EQ(cfg(QStringLiteral("Anio")), QStringLiteral("2012"));
    EXPECT_EQ(cfg(QStringLiteral("FechaCierre")), QStringLiteral("31/03/2013"));
    // The eight keys, as texts.
    const QMap<QString, QString> expected{{"AnoActual", "2012"},  {"FechaCierre", "31/03/2013"},
                                          {"Perfil_Acceso", "1"}, {"Lugar_Captura", "01"},
                                          {"EstadoActual", "09"}, {"JurActual", "88"},
                                          {"Mpo_Captura", "888"}, {"Clues_Captura", "9997"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(stored(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(startup::clavesParamInicio().size(), 8);
}

TEST_F(ParamApply, NoReopensThePreviousDatabaseWithThePreviousParameters) {
    // A working database in use, with its parameters stored.
    ui.answers.enqueue(Answer::Yes);
    ASSERT_EQ(startup::prAplicaParametrosInicio(estatal()), ResultadoAplica::Aplicado);
    const QString previous = db::cnBD().databaseName();
    ui.clear();

    ui.answers.enqueue(Answer::No);
    StartParameters other = estatal(QStringLiteral("01"));
    other.sAnoActual = QStringLiteral("2013");
    EXPECT_EQ(startup::prAplicaParametrosInicio(other), ResultadoAplica::SinCrear);
    EXPECT_EQ(ui.messages(), QStringList{kCrearVacia});
    // Nothing created, the connection back on the previous database, the
    // session's parameters as they were, the settings store untouched.
    EXPECT_FALSE(QFile::exists(working(QStringLiteral("/DUVO1301_01.mdb"))));
    ASSERT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), previous);
    EXPECT_EQ(session().sAnoActual, QStringLiteral("2012"));
    EXPECT_EQ(session().sEstadoActual, QStringLiteral("14"));
    EXPECT_EQ(session().sNombreBD, QStringLiteral("/DUVO1214_01.mdb"));
    EXPECT_EQ(stored(QStringLiteral("AnoActual")), QStringLiteral("2012"));
    EXPECT_EQ(stored(QStringLiteral("EstadoActual")), QStringLiteral("14"));
}

TEST_F(ParamApply, ReapplyingAsksNothingAndRewritesTheClosingDate) {
    ui.answers.enqueue(Answer::Yes);
    ASSERT_EQ(startup::prAplicaParametrosInicio(estatal()), ResultadoAplica::Aplicado);
    ui.clear();

    // Same database, another closing date and another profile.
    StartParameters p = estatal();
    p.sFechaCierre = QStringLiteral("15/04/2013");
    EXPECT_EQ(startup::prAplicaParametrosInicio(p), ResultadoAplica::Aplicado);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(cfg(QStringLiteral("FechaCierre")), QStringLiteral("15/04/2013"));
    EXPECT_EQ(stored(QStringLiteral("FechaCierre")), QStringLiteral("15/04/2013"));

    // Profiles 0 and 1 name the same file: accepting profile 0 reopens the
    // existing database and leaves its owner as it was.
    p.iPerfilAcceso = 0;
    EXPECT_EQ(startup::prAplicaParametrosInicio(p), ResultadoAplica::Aplicado);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(session().iPerfilAcceso, 0);
    EXPECT_EQ(cfg(QStringLiteral("Propietario")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("Perfil_Acceso")), QStringLiteral("0"));
}

TEST_F(ParamApply, TheOwnerOfTheDatabaseMustAdmitTheUser) {
    // A forensic database made by a national user: its owner is profile 4.
    StartParameters semefo = estatal();
    semefo.iPerfilAcceso = 4;
    semefo.sLugarCaptura = QStringLiteral("08");
    semefo.sMpoCaptura = QStringLiteral("039");
    ui.answers.enqueue(Answer::Yes);
    ASSERT_EQ(startup::prAplicaParametrosInicio(semefo), ResultadoAplica::Aplicado);
    ASSERT_EQ(cfg(QStringLiteral("Propietario")), QStringLiteral("4"));
    const QString semefoDb = db::cnBD().databaseName();

    // Back on a state database, stored as the parameters in force.
    ui.answers.enqueue(Answer::Yes);
    ASSERT_EQ(startup::prAplicaParametrosInicio(estatal()), ResultadoAplica::Aplicado);
    const QString previous = db::cnBD().databaseName();
    ui.clear();

    // A health-unit user may not open it: nothing is stored and the state
    // database stays in use.
    loginAs(3);
    semefo.sFechaCierre = QStringLiteral("30/04/2013");
    EXPECT_EQ(startup::prAplicaParametrosInicio(semefo), ResultadoAplica::Fallido);
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral("No tiene permisos para abrir la base de datos actual")});
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("DUVO - Principal"));
    ASSERT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), previous);
    EXPECT_EQ(session().sNombreBD, QStringLiteral("/DUVO1214_01.mdb"));
    EXPECT_EQ(session().iPerfilAcceso, 1);
    EXPECT_EQ(stored(QStringLiteral("Perfil_Acceso")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("FechaCierre")), QStringLiteral("31/03/2013"));

    // A jurisdiction user may, and the parameters are applied.
    ui.clear();
    loginAs(2);
    EXPECT_EQ(startup::prAplicaParametrosInicio(semefo), ResultadoAplica::Aplicado);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(db::cnBD().databaseName(), semefoDb);
    EXPECT_EQ(cfg(QStringLiteral("FechaCierre")), QStringLiteral("30/04/2013"));
    EXPECT_EQ(stored(QStringLiteral("Perfil_Acceso")), QStringLiteral("4"));
}

TEST_F(ParamApply, ASettingsStoreThatCannotBeWrittenIsReported) {
    // The settings folder is taken by a file: nothing can be written there.
    QFile blocker(home.file(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());
    ui.answers.enqueue(Answer::Yes);
    EXPECT_EQ(startup::prAplicaParametrosInicio(estatal()), ResultadoAplica::Aplicado);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages().at(1).startsWith(
        QStringLiteral("No se pudieron guardar los parámetros de inicio")));
    // The parameters are in force for this run.
    EXPECT_EQ(session().sNombreBD, QStringLiteral("/DUVO1214_01.mdb"));
    EXPECT_TRUE(db::cnBDOpen());
}

TEST_F(ParamApply, AnUnusableFileIsNeverReplaced) {
    // A file of the working database's name that is no database.
    QFile f(working(QStringLiteral("/DUVO1214_01.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some text that is long enough to sniff");
    f.close();
    const QString before = db::cnBD().databaseName();

    EXPECT_EQ(startup::prAplicaParametrosInicio(estatal()), ResultadoAplica::Fallido);
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_FALSE(ui.messages().contains(kCrearVacia));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("not a database"));
    ASSERT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), before);
    EXPECT_TRUE(stored(QStringLiteral("AnoActual")).isEmpty());
}

TEST_F(ParamApply, ParametersThatNameNoFileChangeNothing) {
    StartParameters p = estatal();
    p.iPerfilAcceso = 7;
    const QString before = db::cnBD().databaseName();
    EXPECT_EQ(startup::prAplicaParametrosInicio(p), ResultadoAplica::Fallido);
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), before);
    EXPECT_TRUE(session().sNombreBD.isEmpty());
}

TEST(ParamFormat, LeadingZeros) {
    EXPECT_EQ(startup::formatoCeros(QStringLiteral("9"), 2), QStringLiteral("09"));
    EXPECT_EQ(startup::formatoCeros(QStringLiteral("14"), 2), QStringLiteral("14"));
    EXPECT_EQ(startup::formatoCeros(QStringLiteral("7"), 3), QStringLiteral("007"));
    EXPECT_EQ(startup::formatoCeros(QStringLiteral("007"), 2), QStringLiteral("07"));
    EXPECT_EQ(startup::formatoCeros(QString(), 2), QString());
    EXPECT_EQ(startup::formatoCeros(QStringLiteral("A1"), 2), QStringLiteral("A1"));
}

// A new installation runs in the profile its first configuration chooses: the
// first supervisor, made in the template at the login with the default profile,
// moves to the chosen one, the working database is owned by it, and the
// supervisor's next login (in the working database) carries it.
TEST_F(ParamApply, ANewInstallationTakesTheProfileOfItsFirstConfiguration) {
    users::setHashCost(users::HashCost::Minimum);
    struct Case {
        int perfil;
        const char *lugar, *jur, *mpo, *clues, *archivo;
    };
    const Case cases[] = {
        {0, "01", "88", "888", "9997", "/DUVO1214_01.mdb"},
        {1, "01", "88", "888", "9997", "/DUVO1214_01.mdb"},
        {2, "01", "01", "888", "9997", "/DUVO1214_0101.mdb"},
        {3, "01", "01", "039", "JCSSA000011", "/DUVO1214_JCSSA000011.mdb"},
        {4, "01", "01", "039", "9997", "/DUVO1214_SEMEFO039.mdb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perfil);
        // A fresh data folder: a template without users on the shared connection.
        db::closeCnBD();
        for (const QString &f : QDir(paths::datosDir()).entryList({"DUVO*.mdb"}))
            QFile::remove(paths::datosDir() + QLatin1Char('/') + f);
        session().reset();
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        ASSERT_TRUE(db::openCnBD(paths::plantillaPath(), &e)) << e.toStdString();
        ASSERT_NO_FATAL_FAILURE(test::primerSupervisor());

        StartParameters p = estatal();
        p.iPerfilAcceso = c.perfil;
        p.sLugarCaptura = QString::fromLatin1(c.lugar);
        p.sJurActual = QString::fromLatin1(c.jur);
        p.sMpoCaptura = QString::fromLatin1(c.mpo);
        p.sCluesCaptura = QString::fromLatin1(c.clues);
        ui.clear();
        ui.answers.enqueue(Answer::Yes);  // create the working database
        ASSERT_EQ(startup::prAplicaParametrosInicio(p), ResultadoAplica::Aplicado)
            << ui.messages().join('|').toStdString();
        EXPECT_EQ(ui.messages(), QStringList{kCrearVacia});
        EXPECT_EQ(db::cnBD().databaseName(), working(QString::fromLatin1(c.archivo)));
        EXPECT_EQ(cfg(QStringLiteral("Propietario")), QString::number(c.perfil));
        EXPECT_EQ(session().UsuarioActual.PerfilId, c.perfil);
        EXPECT_FALSE(session().bInstalacionNueva);
        const users::LoginCheck again =
            users::fnValidaUsuario(db::cnBD(), QStringLiteral("ANA"), QStringLiteral("SECRETO1"));
        ASSERT_EQ(again.status, users::LoginStatus::Admitted);
        EXPECT_EQ(again.user.PerfilId, c.perfil);
        EXPECT_EQ(startup::checkDatabaseOwner(nullptr), startup::OwnerCheck::Allowed);
    }
}

// A working database that cannot be written is refused when the parameters are
// applied from the menu, as at start-up; the previous database comes back.
TEST_F(ParamApply, AWorkingDatabaseThatCannotBeWrittenIsRefused) {
    ui.answers.enqueue(Answer::Yes);
    ASSERT_EQ(startup::prAplicaParametrosInicio(estatal()), ResultadoAplica::Aplicado);
    const QString escrita = db::cnBD().databaseName();
    ui.answers.enqueue(Answer::Yes);
    ASSERT_EQ(startup::prAplicaParametrosInicio(estatal(QStringLiteral("01"))),
              ResultadoAplica::Aplicado);
    const QString soloLectura = working(QStringLiteral("/DUVO1201_01.mdb"));
    ASSERT_EQ(db::cnBD().databaseName(), soloLectura);
    ui.answers.enqueue(Answer::Yes);
    ASSERT_EQ(startup::prAplicaParametrosInicio(estatal()), ResultadoAplica::Aplicado);
    ASSERT_EQ(db::cnBD().databaseName(), escrita);

    const QFile::Permissions before = QFile::permissions(soloLectura);
    ASSERT_TRUE(QFile::setPermissions(soloLectura, QFile::ReadOwner | QFile::ReadGroup));
    ResultadoAplica r;
    {
        test::FilePermissionsHold hold;
        ui.clear();
        r = startup::prAplicaParametrosInicio(estatal(QStringLiteral("01")));
    }
    QFile::setPermissions(soloLectura, before);
    EXPECT_EQ(r, ResultadoAplica::Fallido);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages().first().contains(
        QStringLiteral("No se puede escribir en la base de datos DUVO1201_01.mdb: ")))
        << ui.messages().first().toStdString();
    EXPECT_EQ(session().sEstadoActual, QStringLiteral("14"));
    EXPECT_EQ(db::cnBD().databaseName(), escrita);
}
