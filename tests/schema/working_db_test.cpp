#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/work_folder.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/working_db.h"
#include "test_support.h"

using namespace duvo;

namespace {

struct NombreCase {
    const char *ano, *estado;
    int perfil;
    const char *lugar, *jur, *clues, *mpo;
    const char *expected;
};

void setParams(const QString &ano, const QString &cierre) {
    session().sAnoActual = ano;
    session().sFechaCierre = cierre;
}

}  // namespace

TEST(WorkingDb, FileNameFromStartParameters) {
    const NombreCase cases[] = {
        {"2012", "09", 0, "01", "03", "", "014", "/DUVO1209_01.mdb"},
        {"2012", "09", 1, "01", "03", "", "014", "/DUVO1209_01.mdb"},
        {"2012", "09", 2, "01", "03", "", "014", "/DUVO1209_0103.mdb"},
        {"2012", "09", 3, "01", "03", "DFSSA001234", "014", "/DUVO1209_DFSSA001234.mdb"},
        {"2012", "09", 3, "01", "03", "", "014", "/DUVO1209_.mdb"},
        {"2012", "09", 4, "01", "03", "", "014", "/DUVO1209_SEMEFO014.mdb"},
        {"2012", "09", 9, "01", "03", "", "014", ""},
    };
    for (const auto &c : cases) {
        test::TempHome home;
        Session &s = session();
        s.sAnoActual = c.ano;
        s.sEstadoActual = c.estado;
        s.iPerfilAcceso = c.perfil;
        s.sLugarCaptura = c.lugar;
        s.sJurActual = c.jur;
        s.sCluesCaptura = c.clues;
        s.sMpoCaptura = c.mpo;
        s.sNombreBD = "/stale.mdb";
        prArmaNombreBD();
        EXPECT_EQ(s.sNombreBD.toStdString(), c.expected) << "profile " << c.perfil;
    }
}

TEST(WorkingDb, NamePartsThatCouldLeaveTheDataFolderAreRefused) {
    const NombreCase cases[] = {
        {"2012", "09", 3, "01", "03", "../../etc", "014", ""},
        {"2012", "09", 3, "01", "03", "a/b", "014", ""},
        {"2012", "..", 1, "01", "03", "", "014", ""},
        {"20/1", "09", 1, "01", "03", "", "014", ""},
        {"2012", "09", 1, "./", "03", "", "014", ""},
        {"2012", "09", 2, "01", "/.", "", "014", ""},
        {"2012", "09", 4, "01", "03", "", "../", ""},
        {"2012", "09", 3, "01", "03", "DFSSA0012345", "014", ""},  // 12 characters
        // The year has exactly four digits: "12" and "2012" must not name one file,
        // nor "20123" and "2012".
        {"12", "09", 0, "01", "03", "", "014", ""},
        {"20123", "09", 0, "01", "03", "", "014", ""},
        {"", "09", 0, "01", "03", "", "014", ""},
    };
    for (const auto &c : cases) {
        StartParameters p;
        p.sAnoActual = c.ano;
        p.sEstadoActual = c.estado;
        p.iPerfilAcceso = c.perfil;
        p.sLugarCaptura = c.lugar;
        p.sJurActual = c.jur;
        p.sCluesCaptura = c.clues;
        p.sMpoCaptura = c.mpo;
        QString why;
        EXPECT_EQ(armaNombreBD(p, &why), QString()) << c.clues << c.estado << c.ano;
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_FALSE(nombreBDValido("/../DUVO1209_01.mdb"));
    EXPECT_FALSE(nombreBDValido("/DUVO12/../x.mdb"));
    EXPECT_TRUE(nombreBDValido("/DUVO1209_01.mdb"));
}

TEST(WorkingDb, PermissionOfEveryProfileOnEveryOwner) {
    // rows: user profile 0..4 and 9; columns: owner 0..4
    const bool expected[6][5] = {
        {true, true, true, true, true},     {false, true, true, true, true},
        {false, false, true, true, true},   {false, false, false, true, false},
        {false, false, false, false, true}, {false, false, false, false, false},
    };
    const int perfiles[6] = {0, 1, 2, 3, 4, 9};
    for (int r = 0; r < 6; ++r)
        for (int owner = 0; owner < 5; ++owner)
            EXPECT_EQ(fnPermisoPerfil(owner, perfiles[r]), expected[r][owner])
                << "owner " << owner << " profile " << perfiles[r];
}

TEST(WorkingDb, CopyCreatesAndStampsTheWorkingDatabase) {
    test::TempHome home;
    ui::ScriptedUi sui;
    setParams("2012", "05/03/2012");
    ASSERT_TRUE(prCopiaBaseDatos("/DUVO1209_01.mdb", 1)) << sui.lastMessage().toStdString();
    EXPECT_TRUE(sui.messages().isEmpty());
    EXPECT_EQ(sui.busy_, 0);

    const QString path = paths::datosDir() + "/DUVO1209_01.mdb";
    QString err;
    ASSERT_TRUE(db::openCnBD(path, &err)) << err.toStdString();
    EXPECT_EQ(fnObtieneDatoCfg("NombreBD"), "DUVO1209_01.mdb");
    EXPECT_EQ(fnObtieneDatoCfg("Propietario"), "1");
    EXPECT_EQ(fnObtieneDatoCfg("TipoBase"), "0");
    EXPECT_EQ(fnObtieneDatoCfg("Anio"), "2012");
    EXPECT_EQ(fnObtieneDatoCfg("FechaCierre"), "05/03/2012");
    EXPECT_EQ(db::scalar(db::cnBD(), "SELECT FechaCierre FROM DUVOCfgIni").toString(),
              "2012-03-05");
    EXPECT_TRUE(db::tableExists(db::cnBD(), "DEFUNCIONES"));
    EXPECT_EQ(db::userVersion(db::cnBD()), db::schemaVersion());
    db::closeCnBD();

    // The template's own row is untouched.
    ASSERT_TRUE(db::openCnBD(paths::plantillaPath(), &err));
    EXPECT_EQ(fnObtieneDatoCfg("NombreBD"), "DUVO0000.mdb");
    db::closeCnBD();

    // Nothing but the template and the new database in Datos.
    QStringList files = QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, (QStringList{"DUVO0000.mdb", "DUVO1209_01.mdb"}));
}

TEST(WorkingDb, ExistingWorkingDatabaseIsNeverOverwritten) {
    struct Case {
        const char *what;
        QByteArray content;  // empty: a valid database made by an earlier copy
    };
    const Case cases[] = {
        {"damaged", QByteArray("garbage that is not a database").repeated(40)},
        {"access", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20).leftJustified(512, '\0')},
        {"valid", QByteArray()},
    };
    for (const Case &c : cases) {
        test::TempHome home;
        ui::ScriptedUi sui;
        setParams("2012", "05/03/2012");
        ASSERT_TRUE(paths::ensureDataDirs());
        const QString path = paths::datosDir() + "/DUVO1209_01.mdb";
        if (c.content.isEmpty()) {
            ASSERT_TRUE(prCopiaBaseDatos("/DUVO1209_01.mdb", 1));
            sui.clear();
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const QByteArray before = test::fileBytes(path);
        EXPECT_FALSE(prCopiaBaseDatos("/DUVO1209_01.mdb", 2)) << c.what;
        EXPECT_EQ(test::fileBytes(path), before) << c.what;
        ASSERT_EQ(sui.messages().size(), 1) << c.what;
        EXPECT_EQ(sui.lastBox()->title, "DUVO - prCopiaBaseDatos");
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
        EXPECT_TRUE(sui.lastMessage().contains("DUVO1209_01.mdb"));
        EXPECT_EQ(sui.busy_, 0);
    }
}

TEST(WorkingDb, FailedCopyLeavesNothingBehind) {
    test::TempHome home;
    ui::ScriptedUi sui;
    setParams("2012", "05/03/2012");
    ASSERT_TRUE(paths::ensureDataDirs());
    {  // a template that is no database: the copy cannot be stamped
        QFile f(paths::plantillaPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("SQLite format 3").append('\0').append(QByteArray(200, 'x')));
    }
    EXPECT_FALSE(prCopiaBaseDatos("/DUVO1209_01.mdb", 1));
    EXPECT_EQ(sui.messages().size(), 1);
    QStringList files = QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{"DUVO0000.mdb"});

    sui.clear();
    EXPECT_FALSE(prCopiaBaseDatos("/../DUVO1209_01.mdb", 1));
    EXPECT_EQ(sui.messages().size(), 1);
}

TEST(WorkingDb, ConfigurationReadsAndClosingDate) {
    test::TempHome home;
    ui::ScriptedUi sui;
    setParams("2012", "");  // no closing date yet
    ASSERT_TRUE(prCopiaBaseDatos("/DUVO1209_01.mdb", 1));
    QString err;
    ASSERT_TRUE(db::openCnBD(paths::datosDir() + "/DUVO1209_01.mdb", &err));

    // A Null value is reported and reads as "".
    EXPECT_EQ(fnObtieneDatoCfg("FechaCierre"), "");
    ASSERT_EQ(sui.messages().size(), 1);
    EXPECT_EQ(sui.lastBox()->title, "DUVO - fnObtieneDatoCfg");

    sui.clear();
    EXPECT_TRUE(prActualizaFechaCierre("31/12/2012"));
    EXPECT_EQ(fnObtieneDatoCfg("fechacierre"), "31/12/2012");
    EXPECT_EQ(db::scalar(db::cnBD(), "SELECT FechaCierre FROM DUVOCfgIni").toString(),
              "2012-12-31");
    EXPECT_TRUE(sui.messages().isEmpty());

    // An invalid date is refused with the procedure's title; the stored one stays.
    for (const char *bad : {"__/__/____", "31/02/2012", "2012-12-31", "05/03/2012' --"}) {
        sui.clear();
        EXPECT_FALSE(prActualizaFechaCierre(bad)) << bad;
        ASSERT_EQ(sui.messages().size(), 1);
        EXPECT_EQ(sui.lastBox()->title, "DUVO - prActualizaFechaCierre");
    }
    EXPECT_EQ(fnObtieneDatoCfg("FechaCierre"), "31/12/2012");

    // A column outside the table's list is never put into SQL.
    sui.clear();
    EXPECT_EQ(fnObtieneDatoCfg("NombreBD FROM Usuarios --"), "");
    EXPECT_EQ(sui.messages().size(), 1);

    // Without the row IdSistema = 1: "" and no message.
    sui.clear();
    ASSERT_TRUE(db::exec(db::cnBD(), "DELETE FROM DUVOCfgIni"));
    EXPECT_EQ(fnObtieneDatoCfg("Propietario"), "");
    EXPECT_TRUE(sui.messages().isEmpty());
    db::closeCnBD();

    // Connection closed: reported.
    EXPECT_EQ(fnObtieneDatoCfg("Propietario"), "");
    EXPECT_EQ(sui.messages().size(), 1);
}

// A creation killed between its copy and its rename leaves a hidden temporary
// copy (and maybe its journal) in Datos, a killed writer its part file, a
// killed package operation its work folder; the next start removes exactly
// those.
TEST(WorkingDb, StaleTemporaryCopiesAreRemoved) {
    test::TempHome home;
    ui::ScriptedUi sui;
    setParams("2012", "05/03/2012");
    ASSERT_TRUE(prCopiaBaseDatos("/DUVO1209_01.mdb", 1));
    // The compaction's copy goes only beside the database it copies.
    const QStringList stale = {".DUVO1209_02.mdb.3f9a0c1e.tmp", ".DUVO1209_02.mdb.3f9a0c1e.tmp-journal",
                               ".DUVO0000.mdb.0123abcd.tmp", ".ENVIOCD1209_01_1.ZIP.0badf00d.part",
                               "RDO1209_01.mdb", "RDO1209_01.mdb-journal"};
    const QStringList kept = {"DUVO0000.mdb", "DUVO1209_01.mdb", "notas.tmp", ".DUVO1209_03.mdb.tmp",
                              ".DUVO1209_03.mdb.XYZ01234.tmp", "DUVO1209_01.mdb.3f9a0c1e.tmp",
                              "ENVIOCD1209_01_1.ZIP", ".ENVIOCD1209_01_1.ZIP.part",
                              "ENVIOCD1209_01_1.ZIP.0badf00d.part", "RDO1209_07.mdb", "RDO1209_01.mdb.bak",
                              "RDO1209 01.mdb", "rdo1209_01.mdb"};
    QString err;
    const QString trabajo = CarpetaTrabajo::prepara("envio", {}, &err);
    ASSERT_FALSE(trabajo.isEmpty()) << err.toStdString();
    QFile(trabajo + "/ENVIOCD1209_01_1.mdb").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkpath(paths::datosDir() + "/.mio"));
    for (const QString &f : stale + kept) {
        if (f.startsWith("DUVO") && f.endsWith(".mdb")) continue;  // made above
        QFile file(paths::datosDir() + "/" + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    EXPECT_EQ(limpiaTemporales(), stale.size() + 1);
    EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz()));
    EXPECT_TRUE(QFileInfo::exists(paths::datosDir() + "/.mio"));
    QStringList left = QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(limpiaTemporales(), 0);
}

// A temporary file outside Datos is recorded while it exists; the next start
// removes a recorded file a killed run left, and only a file of the writers'
// temporary form, never what a record names otherwise; a file on media that
// is not there waits for a later start.
TEST(WorkingDb, RecordedTemporaryFilesOutsideDatosGoAtTheNextStart) {
    test::TempHome home;
    ASSERT_TRUE(paths::ensureDataDirs());
    const QString fuera = home.file("memoria");
    ASSERT_TRUE(QDir().mkpath(fuera));
    const QString registros = CarpetaTrabajo::raiz() + "/temporales";
    const auto escribe = [](const QString &ruta, const QByteArray &texto) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
        f.write(texto);
    };
    const auto registrados = [&] { return QDir(registros).entryList(QDir::Files); };

    // Recorded only outside Datos and its work folder, for the object's lifetime.
    {
        const RegistroTemporal enDatos(paths::datosDir() + "/.E1209.mdb.0123abcd.tmp");
        const RegistroTemporal enTrabajo(CarpetaTrabajo::raiz() + "/envio/.X.ZIP.0123abcd.part");
        EXPECT_TRUE(enDatos.valido() && enTrabajo.valido());
        EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz()));
        const RegistroTemporal fueraDeDatos(fuera + "/.E1209.mdb.0123abcd.tmp");
        EXPECT_TRUE(fueraDeDatos.valido()) << fueraDeDatos.error().toStdString();
        ASSERT_EQ(registrados().size(), 1);
        EXPECT_EQ(QFileInfo(registros).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                  QFileDevice::Permissions());
        // A name of no temporary form is refused.
        const RegistroTemporal otro(fuera + "/E1209.mdb");
        EXPECT_FALSE(otro.valido());
    }
    EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz()));

    // What killed runs left: their files and records.
    ASSERT_TRUE(QDir().mkpath(registros));
    const QString copia = fuera + "/.E1209.mdb.0123abcd.tmp";
    const QString parte = fuera + "/.ENVIOCD1209_01_1.ZIP.0badf00d.part";
    const QString usuario = fuera + "/notas.txt";
    const QString ausente = home.file("usb/sin montar/.E1209.mdb.89abcdef.tmp");
    for (const QString &f : {copia, copia + "-journal", parte, usuario}) escribe(f, "x");
    escribe(registros + "/1.txt", QFile::encodeName(copia));
    escribe(registros + "/2.txt", QFile::encodeName(parte));
    escribe(registros + "/3.txt", QFile::encodeName(usuario));
    escribe(registros + "/4.txt", "memoria/.E1209.mdb.0123abcd.tmp");  // not absolute
    escribe(registros + "/5.txt", QFile::encodeName(ausente));
    EXPECT_EQ(limpiaTemporales(), 3);
    EXPECT_EQ(QDir(fuera).entryList(QDir::Files | QDir::Hidden), QStringList{"notas.txt"});
    // The record of the missing folder stays, alone in the work folder.
    EXPECT_EQ(registrados(), QStringList{"5.txt"});
    EXPECT_EQ(QDir(CarpetaTrabajo::raiz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"temporales"});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ausente).absolutePath()));
    escribe(ausente, "x");
    EXPECT_EQ(limpiaTemporales(), 1);
    EXPECT_FALSE(QFileInfo::exists(ausente));
    EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz()));
}

// What the program makes in the data folder is its user's alone: the folders
// it makes, and a working database copied from a template that another
// version left open to others.
TEST(WorkingDb, TheDataFolderAndTheWorkingDatabaseAreTheUsersAlone) {
    test::TempHome home;
    ui::ScriptedUi sui;
    const auto abiertos = [](const QString &ruta) {
        return QFileInfo(ruta).permissions() &
               (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                QFile::WriteOther | QFile::ExeOther);
    };
    const QString dataDir = home.file("nueva");
    test::ScopedEnv env("DUVO_HOME", dataDir.toLocal8Bit());
    const mode_t antes = ::umask(022);  // a mask that lets others read
    ASSERT_TRUE(paths::ensureDataDirs());
    for (const QString &d : {dataDir, paths::datosDir(), paths::mmdsDir()})
        EXPECT_EQ(abiertos(d), QFileDevice::Permissions()) << d.toStdString();
    // An older installation's open Datos is closed again.
    QFile::setPermissions(paths::datosDir(), QFile::permissions(paths::datosDir()) | QFile::ReadOther |
                                                 QFile::ExeOther);
    ASSERT_TRUE(paths::ensureDataDirs());
    EXPECT_EQ(abiertos(paths::datosDir()), QFileDevice::Permissions());

    setParams("2012", "05/03/2012");
    QString err;
    ASSERT_TRUE(db::ensureTemplate(&err)) << err.toStdString();
    QFile::setPermissions(paths::plantillaPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther);
    ASSERT_TRUE(prCopiaBaseDatos("/DUVO1209_01.mdb", 1)) << sui.messages().join(' ').toStdString();
    EXPECT_EQ(abiertos(paths::datosDir() + "/DUVO1209_01.mdb"), QFileDevice::Permissions());
    ::umask(antes);

    // From the start on, every new file and folder is.
    paths::restrictNewFilesToUser();
    const mode_t puesta = ::umask(077);
    EXPECT_EQ(puesta, mode_t(077));

    // A writer's file outside Datos (a package, a backup, an export) takes the
    // mode the user's own mask gives; in Datos it stays the user's alone.
    const auto modo = [](const QString &ruta) {
        struct stat st {};
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
    };
    for (const QString &destino : {home.file("ENVIOCD1209.ZIP"), paths::datosDir() + "/ENVIOCD1209.mdb"}) {
        SCOPED_TRACE(destino.toStdString());
        const QString t = temporal::junto(destino, temporal::Clase::Part);
        EXPECT_TRUE(temporal::esNombre(QFileInfo(t).fileName()));
        {
            QFile f(t);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QString razon;
        ASSERT_TRUE(temporal::renombra(t, destino, &razon)) << razon.toStdString();
        EXPECT_EQ(modo(destino), destino.contains("/Datos/") ? 0600u : unsigned(0666 & ~antes));
    }
    ::umask(antes);
}

// The work folder and the record of a temporary file that cannot be made say
// the system's reason (a full disk is not a refused permission).
TEST(WorkingDb, AWorkFolderThatCannotBeMadeSaysWhy) {
    test::TempHome home;
    ASSERT_TRUE(paths::ensureDataDirs());
    {
        QFile f(CarpetaTrabajo::raiz());  // a file where the folder goes
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const CarpetaTrabajo c(QStringLiteral("envio"));
    EXPECT_FALSE(c.valida());
    EXPECT_TRUE(c.error().startsWith(QStringLiteral("No se pudo crear la carpeta de trabajo ") +
                                     CarpetaTrabajo::ruta(QStringLiteral("envio")) + QStringLiteral(": ")))
        << c.error().toStdString();
    const RegistroTemporal r(home.file(".ENVIOCD1209.ZIP.0123abcd.part"));
    EXPECT_FALSE(r.valido());
    EXPECT_TRUE(r.error().contains(QStringLiteral("/temporales: "))) << r.error().toStdString();
    QFile::remove(CarpetaTrabajo::raiz());
}
