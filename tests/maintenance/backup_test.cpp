// The safe copy under every failure it guards against, the compaction and the
// backups with their texts, and the kills: whatever happens, the old file is
// either intact or replaced by a checked copy, and the shared connection is
// open (or the program ends).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

#include "backup_fixture.h"
#include "common/db/database.h"
#include "common/paths.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/work_folder.h"
#include "common/working_db.h"
#include "common/ui/tool_choosers.h"
#include "maintenance/backups.h"
#include "maintenance/catalog_update_form.h"
#include "maintenance/compaction.h"
#include "maintenance/safe_copy.h"
#include "test_support.h"
#include "upgrade_fixture.h"

using namespace duvo;
using namespace duvo::maintenance;
using namespace duvo::maintenance::fixtures;

namespace {

// Spoils a page in the middle of a database file.
void estropea(const QString &ruta) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The offset is the middle of the file rounded down to a multiple of 4096: a 1,000,000-byte
    // file gives 499712. The next 4096 bytes are overwritten with 0x5a.
    const qint64 mitad = (f.size() / 2) / 4096 * 4096;
    f.seek(mitad);
    f.write(QByteArray(4096, '\x5a'));
}

// A failure injected at one step of the copy (or the spoiling of the copy
// before its check).
struct Falla {
    // Used in SCOPED_TRACE, so a failing assertion names the case.
    const char *nombre;
    PasoCopia paso;
    bool estropea = false;  // spoil the copy instead of failing the step
    bool sinEspacio = false;
};

// One entry for each step of the copy. "no space" fails no step but makes the free-space query
// report 1024 bytes. "corrupted copy" spoils the temporary copy just before its check and lets the
// copy go on, so the check itself must catch it.
const Falla kFallas[] = {
    {"read-only folder", PasoCopia::Carpeta},
    {"no space", PasoCopia::Espacio, false, true},
    {"copy fails", PasoCopia::Copia},
    {"corrupted copy", PasoCopia::Revision, true},
    {"flush fails", PasoCopia::Sincroniza},
    {"rename refused", PasoCopia::Renombra},
};

// Installs one failure for its lifetime.
class Inyeccion {
public:
    // Only one of the two hooks is set: either the free-space query or the per-step failure hook.
    explicit Inyeccion(const Falla &f) {
        if (f.sinEspacio) {
            espacioLibre() = [](const QString &) { return qint64(1024); };
            return;
        }
        // The hook receives each step and the temporary copy's path. Returning nullopt lets the
        // step go ahead; returning a FalloCopia makes it fail with EIO.
        inyectaFallaCopia() = [f](PasoCopia paso, const QString &tmp) -> std::optional<FalloCopia> {
            if (paso != f.paso) return std::nullopt;
            if (f.estropea) {
                estropea(tmp);
                return std::nullopt;
            }
            return FalloCopia{EIO, QStringLiteral("falla inyectada")};
        };
    }
    // Both hooks are restored whichever one was set, so a failure lasts exactly as long as the
    // object's scope.
    ~Inyeccion() {
        inyectaFallaCopia() = nullptr;
        espacioLibre() = &espacioLibreReal;
    }
};

class Respaldos : public ::testing::Test {
protected:
    // Every test starts from a fresh working database with 300 death and 20 fetal certificates,
    // with the shared connection open on it.
    void SetUp() override {
        ASSERT_FALSE(creaBaseTrabajo(300, 20).isEmpty());
        QString err;
        ASSERT_TRUE(db::openCnBD(session().sRutaBD, &err)) << err.toStdString();
    }
    void TearDown() override { db::closeCnBD(); }

    QString datos(const QString &nombre) const { return paths::datosDir() + QLatin1Char('/') + nombre; }
    // Matches hidden ".*.tmp" copies and RDO* compaction copies, the two kinds of file a copy may
    // leave behind.
    QStringList temporales(const QString &carpeta) const {
        return QDir(carpeta).entryList({QStringLiteral(".*.tmp"), QStringLiteral("RDO*")},
                                       QDir::Files | QDir::Hidden);
    }

    duvo::test::TempHome home;
    ui::ScriptedUi u;
    EntornoPrueba entorno;
    // For the fixture's lifetime the compaction talks to the recording `entorno` instead of real
    // windows.
    ScopedOverride<EntornoCompacta> conEntorno{entornoCompactaSlot(), &entorno};
};

// The dialog, as the backup reads it.
struct Forma : RespaldoForm {
    // The defaults, a state-level backup of all tables, are what the default backup test relies
    // on. cierra only records that the dialog was closed.
    NivelRespaldo n = NivelRespaldo::Estado;
    TablasRespaldo t = TablasRespaldo::Todas;
    QString c;
    bool cerrada = false;
    NivelRespaldo nivel() const override { return n; }
    TablasRespaldo tablas() const override { return t; }
    QString carpeta() const override { return c; }
    void setCarpeta(const QString &x) override { c = x; }
    void cierra() override { cerrada = true; }
};

// ------------------------------------------------------------------ safe copy

TEST_F(Respaldos, SafeCopyReplacesTheTargetOnlyWithACheckedCopy) {
    const QString destino = datos(QStringLiteral("copia.mdb"));
    QFile viejo(destino);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("respaldo anterior");
    viejo.close();

    // For each step's failure, respaldaTodo must report a described failure, keep the earlier
    // target byte for byte, and leave no temporary file in Datos.
    for (const Falla &f : kFallas) {
        SCOPED_TRACE(f.nombre);
        Inyeccion inyeccion(f);
        const auto fallo = respaldaTodo(db::cnBD(), destino);
        ASSERT_TRUE(fallo.has_value());
        EXPECT_FALSE(fallo->descripcion.isEmpty());
        EXPECT_EQ(bytes(destino), QByteArray("respaldo anterior"));
        EXPECT_TRUE(temporales(paths::datosDir()).isEmpty()) << temporales(paths::datosDir()).join(' ').toStdString();
    }

    // A copy left by a killed run goes with the next copy to the same target.
    const QString dejada = datos(QStringLiteral(".copia.mdb.0badf00d.tmp"));
    // This file is named like a temporary copy of the same target. In Datos the next copy removes
    // it even though nothing recorded it.
    QFile(dejada).open(QIODevice::WriteOnly);
    ASSERT_FALSE(respaldaTodo(db::cnBD(), destino).has_value());
    EXPECT_FALSE(QFile::exists(dejada));
    Vista c(destino, QStringLiteral("vista"));
    // The copy holds the same table fingerprints as the live database.
    EXPECT_EQ(huellas(c.db), huellas(db::cnBD()));
}

// The copies of the same target that a copy sweeps before it starts: in Datos
// every one; in a folder outside it only those this installation recorded (a
// killed run's), for a copy to the same name by another account sharing the
// folder may be being written right then.
TEST_F(Respaldos, ACopySweepsOnlyTheLeftoversThisInstallationRecordedOutsideDatos) {
    const QString fuera = home.file(QStringLiteral("compartida"));
    ASSERT_TRUE(QDir().mkpath(fuera));
    // These are the records a copy writes for its temporary files under the work folder.
    const QString registros = QDir(CarpetaTrabajo::raiz()).filePath(QStringLiteral("temporales"));
    const struct {
        const char *caso;
        QString carpeta;
        bool registrado, quitado;
    } casos[] = {
        {"in Datos, unrecorded", paths::datosDir(), false, true},
        {"shared folder, another account's copy being written", fuera, false, false},
        {"shared folder, left by a killed run of ours", fuera, true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QString destino = QDir(c.carpeta).filePath(QStringLiteral("J1209.mdb"));
        const QString otro = QDir(c.carpeta).filePath(QStringLiteral(".J1209.mdb.0badf00d.tmp"));
        {
            QFile f(otro);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("copia a medias");
        }
        if (c.registrado) {
            // A run killed while its copy was recorded: the record outlives it.
            QMap<QString, QByteArray> guardados;
            {
                // While r lives, its record files exist. They are saved now and written back after
                // r is destroyed, which is what a run killed during its copy leaves behind.
                const RegistroTemporal r(otro);
                ASSERT_TRUE(r.valido()) << r.error().toStdString();
                for (const QString &n : QDir(registros).entryList(QDir::Files))
                    guardados[n] = test::fileBytes(QDir(registros).filePath(n));
            }
            ASSERT_FALSE(guardados.isEmpty());
            ASSERT_TRUE(QDir().mkpath(registros));
            for (auto it = guardados.cbegin(); it != guardados.cend(); ++it) {
                QFile f(QDir(registros).filePath(it.key()));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(it.value());
            }
        }
        ASSERT_FALSE(respaldaTodo(db::cnBD(), destino).has_value());
        // Outside Datos only a recorded leftover is removed; an unrecorded file of the same name
        // is kept.
        EXPECT_EQ(QFile::exists(otro), !c.quitado);
        // The target must start with the SQLite header, so the copy really was written.
        EXPECT_EQ(test::fileBytes(destino).left(16), QByteArray("SQLite format 3\0", 16));
        QFile::remove(otro);
        QFile::remove(destino);
    }
}

TEST_F(Respaldos, TheCheckRefusesACopyThatLostRowsOrTables) {
    const QString copiaRuta = datos(QStringLiteral("revisada.mdb"));
    ASSERT_FALSE(respaldaTodo(db::cnBD(), copiaRuta).has_value());
    Vista c(copiaRuta, QStringLiteral("revisada"));
    // With the third argument true the check compares whole copies; a fresh copy passes.
    EXPECT_FALSE(revisaCopia(db::cnBD(), c.db, true).has_value());

    db::exec(c.db, QStringLiteral("DELETE FROM DEFFETAL WHERE rowid = 1"));
    // Losing a single fetal row is enough to fail, and the description names the table.
    auto f = revisaCopia(db::cnBD(), c.db, true);
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->descripcion.contains(QLatin1String("DEFFETAL"))) << f->texto().toStdString();

    db::exec(c.db, QStringLiteral("DROP TABLE DEFFETAL"));
    EXPECT_TRUE(revisaCopia(db::cnBD(), c.db, true).has_value());
    // Without DEFFETAL, the copy fails as a whole copy but passes as a copy of some tables.
    EXPECT_FALSE(revisaCopia(db::cnBD(), c.db, false).has_value());  // a copy of some tables

    db::exec(c.db, QStringLiteral("PRAGMA user_version = 99"));
    // A changed user_version fails even a partial copy.
    EXPECT_TRUE(revisaCopia(db::cnBD(), c.db, false).has_value());
}

// ------------------------------------------------------------------ compaction

TEST_F(Respaldos, CompactionShrinksTheFileKeepsTheDataAndReopens) {
    // Deleting every even rowid leaves 150 of the 300 deaths and frees pages, so the compacted
    // file must be smaller.
    db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEFUNCIONES WHERE rowid % 2 = 0"));
    const auto antes = huellas(db::cnBD());
    const qint64 tamano = QFileInfo(session().sRutaBD).size();
    // A copy left by a compaction that did not end.
    const QString rdo = datos(QStringLiteral("RDO1209_01.mdb"));
    QFile(rdo).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(rdo));

    EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Compactada);

    EXPECT_FALSE(QFile::exists(rdo));
    EXPECT_LT(QFileInfo(session().sRutaBD).size(), tamano);
    ASSERT_TRUE(db::cnBDOpen());
    EXPECT_EQ(db::cnBD().databaseName(), session().sRutaBD);
    EXPECT_EQ(huellas(db::cnBD()), antes);
    EXPECT_EQ(cuenta(db::cnBD(), QStringLiteral("DEFUNCIONES")), 150);
    // The child windows were asked to close once, and the main window was disabled and then
    // enabled again.
    EXPECT_EQ(entorno.cierres, 1);
    EXPECT_EQ(entorno.habilitaciones, (QList<bool>{false, true}));
    EXPECT_TRUE(u.messages().isEmpty()) << u.messages().join('|').toStdString();
    // The status text is checked exactly as the compaction writes it.
    EXPECT_EQ(u.statusHistory.first(), QStringLiteral("Compactanto Base de Datos"));
    EXPECT_EQ(u.status(), QString());
    EXPECT_EQ(u.busy_, 0);
    EXPECT_EQ(u.beeps, 1);
}

// A compaction started with the connection closed must still leave it open.
TEST_F(Respaldos, CompactionWithTheConnectionClosedOpensItAfterwards) {
    db::closeCnBD();
    EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Compactada);
    EXPECT_TRUE(db::cnBDOpen());
}

TEST_F(Respaldos, CompactionFailingAtAnyStepLeavesTheDatabaseAsItWas) {
    for (const Falla &f : kFallas) {
        SCOPED_TRACE(f.nombre);
        u.clear();
        // The connection is closed to read the file's exact bytes, then reopened for the
        // compaction under test.
        db::closeCnBD();
        const QByteArray antes = bytes(session().sRutaBD);
        ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));
        {
            Inyeccion inyeccion(f);
            EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Fallida);
        }
        ASSERT_TRUE(u.lastBox());
        EXPECT_EQ(u.lastBox()->title, QStringLiteral("Herramientas DUVO"));
        EXPECT_EQ(u.lastBox()->icon, ui::Icon::Critical);
        // After any failure the main window is enabled, the connection is open, the status is
        // cleared and the file is byte for byte as before.
        EXPECT_TRUE(entorno.habilitada);
        EXPECT_TRUE(db::cnBDOpen());
        EXPECT_EQ(u.status(), QString());
        db::closeCnBD();
        EXPECT_EQ(bytes(session().sRutaBD), antes);
        EXPECT_FALSE(QFile::exists(datos(QStringLiteral("RDO1209_01.mdb"))));
        // Reopened so the next failure starts from the same state.
        ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));
    }
}

TEST_F(Respaldos, AWindowThatStaysOpenStopsTheCompactionWithNothingDone) {
    db::closeCnBD();
    const QByteArray antes = bytes(session().sRutaBD);
    ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));
    // A child window that will not close stops the compaction before the main window is disabled,
    // the file is touched or any message is shown.
    entorno.rechaza = true;
    EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Rechazada);
    EXPECT_TRUE(entorno.habilitaciones.isEmpty());
    EXPECT_TRUE(db::cnBDOpen());
    EXPECT_TRUE(u.messages().isEmpty());
    EXPECT_EQ(u.status(), QString());
    EXPECT_EQ(u.busy_, 0);
    db::closeCnBD();
    EXPECT_EQ(bytes(session().sRutaBD), antes);
}

// From the menu the operator is told when the compaction has finished; a
// failure or a refusal says only what it says.
TEST_F(Respaldos, FromTheMenuTheCompactionSaysWhenItHasFinished) {
    // Only the menu entry adds the closing message; prCompactaBD on its own shows none on success.
    EXPECT_EQ(compactaDesdeMenu(), ResultadoCompacta::Compactada);
    EXPECT_EQ(u.messages(), QStringList{QStringLiteral(
                                "La compactación de la base de datos terminó correctamente.")});
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Herramientas DUVO"));
    EXPECT_EQ(u.statusHistory.first(), QStringLiteral("Compactanto Base de Datos"));

    u.clear();
    {
        // kFallas[2] makes the copy step fail, which gives exactly one critical message.
        Inyeccion inyeccion(kFallas[2]);
        EXPECT_EQ(compactaDesdeMenu(), ResultadoCompacta::Fallida);
    }
    ASSERT_EQ(u.messages().size(), 1);
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Critical);

    u.clear();
    entorno.rechaza = true;
    EXPECT_EQ(compactaDesdeMenu(), ResultadoCompacta::Rechazada);
    EXPECT_TRUE(u.messages().isEmpty());
}

TEST_F(Respaldos, AReopenThatFailsOnceIsRetriedAndTwiceEndsTheProgram) {
    auto &abre = abreConexionCompacta();
    const auto real = abre;
    int intentos = 0;
    // While the counter is 1 the && short-circuits, so the first reopen fails without touching the
    // file and the second uses the real function.
    abre = [&](const QString &ruta, QString *e) { return ++intentos > 1 && real(ruta, e); };
    EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Compactada);
    EXPECT_EQ(intentos, 2);
    EXPECT_TRUE(db::cnBDOpen());
    EXPECT_FALSE(entorno.terminado);

    // When every reopen fails the program is told to end, and the message carries the reason.
    abre = [](const QString &, QString *e) {
        *e = QStringLiteral("disco retirado");
        return false;
    };
    EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Terminada);
    // The real reopen is restored before the checks, so the fixture's TearDown and later tests do
    // not use the failing one.
    abre = real;
    EXPECT_TRUE(entorno.terminado);
    EXPECT_FALSE(db::cnBDOpen());
    ASSERT_TRUE(u.lastBox());
    EXPECT_TRUE(u.lastBox()->text.contains(QLatin1String("disco retirado")));
    EXPECT_TRUE(u.lastBox()->text.contains(QStringLiteral("El programa se cerrará.")));
    // The data is all there for the next run.
    ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));
    // A failed reopen loses nothing: all 300 deaths are still in the file.
    EXPECT_EQ(cuenta(db::cnBD(), QStringLiteral("DEFUNCIONES")), 300);
}

// ------------------------------------------------------------------ backups

TEST_F(Respaldos, BackupNamesFollowLevelTablesYearAndState) {
    // Level E or J, a DEF prefix for the certificate tables only, then the last two digits of the
    // year and the state: 2012 and 09 give "1209".
    const struct {
        NivelRespaldo n;
        TablasRespaldo t;
        const char *nombre;
    } casos[] = {
        {NivelRespaldo::Estado, TablasRespaldo::Todas, "E1209.mdb"},
        {NivelRespaldo::Jurisdiccion, TablasRespaldo::Todas, "J1209.mdb"},
        {NivelRespaldo::Estado, TablasRespaldo::DefuncionesFetales, "DEFE1209.mdb"},
        {NivelRespaldo::Jurisdiccion, TablasRespaldo::DefuncionesFetales, "DEFJ1209.mdb"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(nombreRespaldo(c.n, c.t, QStringLiteral("2012"), QStringLiteral("09")),
                  QString::fromLatin1(c.nombre));
}

TEST_F(Respaldos, TheDefaultBackupCompactsClosesTheDialogAndWritesEInDatos) {
    Forma forma;
    // The spaces around the folder must be trimmed, since the backup ends up as E1209.mdb in
    // Datos.
    forma.c = QStringLiteral("  ") + carpetaInicialRespaldo() + QStringLiteral(" ");
    const QString rdo = datos(QStringLiteral("RDO1209_01.mdb"));
    QFile(rdo).open(QIODevice::WriteOnly);

    // Runs when a message is shown and checks that the dialog was already closed by then.
    u.onShow = [&](const ui::UiCall &) { EXPECT_TRUE(forma.cerrada); };
    EXPECT_TRUE(prRespaldaBD(forma));
    u.onShow = nullptr;

    // A state backup compacts first: the child windows were asked to close once, and the RDO
    // leftover is gone.
    EXPECT_EQ(entorno.cierres, 1);
    EXPECT_FALSE(QFile::exists(rdo));
    EXPECT_EQ(u.lastMessage(),
              QStringLiteral("Respaldo realizado exitosamente. Con el nombre: E1209.mdb"));
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Respaldos DUVO"));
    EXPECT_EQ(u.status(), QStringLiteral("Listo.........."));
    EXPECT_TRUE(u.statusHistory.contains(QStringLiteral("Respaldando Base de Datos")));
    EXPECT_TRUE(db::cnBDOpen());
    Vista c(datos(QStringLiteral("E1209.mdb")), QStringLiteral("e"));
    EXPECT_EQ(huellas(c.db), huellas(db::cnBD()));
}

TEST_F(Respaldos, ASecondBackupReplacesTheFirstAndJurisdictionDoesNotCompact) {
    const QString otra = home.file(QStringLiteral("otra"));
    QDir().mkpath(otra);
    Forma forma;
    forma.n = NivelRespaldo::Jurisdiccion;
    forma.c = otra;
    ASSERT_TRUE(prRespaldaBD(forma));
    // Five more deaths from folio 1000 make the second backup differ, so 305 rows show it replaced
    // the first.
    agregaCertificados(db::cnBD(), 5, 0, 1000);
    ASSERT_TRUE(prRespaldaBD(forma));

    // A jurisdiction backup neither compacts nor closes the dialog.
    EXPECT_EQ(entorno.cierres, 0);
    EXPECT_FALSE(forma.cerrada);
    Vista c(otra + QStringLiteral("/J1209.mdb"), QStringLiteral("j"));
    EXPECT_EQ(cuenta(c.db, QStringLiteral("DEFUNCIONES")), 305);
    // Only the backup file is in the folder, so the replacement left no temporary copy.
    EXPECT_EQ(QDir(otra).entryList(QDir::Files | QDir::Hidden), QStringList{"J1209.mdb"});
}

TEST_F(Respaldos, ACertificateBackupHoldsExactlyTheTwoTablesWithTheirKeysAndRows) {
    const QString otra = home.file(QStringLiteral("otra"));
    QDir().mkpath(otra);
    Forma forma;
    forma.n = NivelRespaldo::Jurisdiccion;
    forma.t = TablasRespaldo::DefuncionesFetales;
    forma.c = otra;
    ASSERT_TRUE(prRespaldaBD(forma));
    EXPECT_EQ(u.lastMessage(),
              QStringLiteral("Respaldo realizado exitosamente. Con el nombre: DEFJ1209.mdb"));

    Vista c(otra + QStringLiteral("/DEFJ1209.mdb"), QStringLiteral("defj"));
    const auto h = huellas(c.db);
    // The certificate backup holds exactly these two tables.
    EXPECT_EQ(h.keys(), (QStringList{"DEFFETAL", "DEFUNCIONES"}));
    const auto original = huellas(db::cnBD());
    EXPECT_EQ(h.value("DEFUNCIONES"), original.value("DEFUNCIONES"));
    EXPECT_EQ(h.value("DEFFETAL"), original.value("DEFFETAL"));
    // The same definitions as the working database: keys, collations, indexes.
    auto deCertificados = [](const QStringList &lineas) {
        QStringList out;
        for (const QString &l : lineas)
            for (const char *t : {" DEFUNCIONES.", " DEFFETAL.", "on DEFUNCIONES:", "on DEFFETAL:"})
                if (l.contains(QLatin1String(t))) out << l;
        return out;
    };
    EXPECT_EQ(deCertificados(estructura(c.db)), deCertificados(estructura(db::cnBD())));
    // The key came along: a folio already there is refused.
    QSqlError e;
    // printf('12%07d', 1) gave the first fetal folio "120000001"; inserting it again fails, so the
    // key came along with the table.
    EXPECT_FALSE(db::exec(c.db, QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO) VALUES ('120000001')"),
                          {}, &e));
}

TEST_F(Respaldos, AFolderThatCannotTakeTheBackupIsRefusedWithNothingTouched) {
    const QString archivo = home.file(QStringLiteral("archivo.txt"));
    QFile(archivo).open(QIODevice::WriteOnly);
    const struct {
        QString carpeta;
        bool soloLectura;
        const char *texto;
    } casos[] = {
        {QStringLiteral("   "), false, "Escriba o elija la carpeta"},
        {home.file(QStringLiteral("no-existe")), false, "no existe"},
        {archivo, false, "no es una carpeta"},
        {paths::datosDir(), true, "No se puede escribir en la carpeta"},
    };
    // The connection is closed only to read the file's exact bytes, and reopened for the cases.
    db::closeCnBD();
    const QByteArray antes = bytes(session().sRutaBD);
    ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        u.clear();
        // A folder that cannot be written is simulated by failing the Carpeta step. The hook is
        // reset after each call.
        if (c.soloLectura)
            inyectaFallaCopia() = [](PasoCopia p, const QString &) -> std::optional<FalloCopia> {
                if (p == PasoCopia::Carpeta) return FalloCopia{EACCES, QStringLiteral("solo lectura")};
                return std::nullopt;
            };
        Forma forma;
        forma.c = c.carpeta;
        EXPECT_FALSE(prRespaldaBD(forma));
        inyectaFallaCopia() = nullptr;
        EXPECT_TRUE(u.lastMessage().contains(QLatin1String(c.texto))) << u.lastMessage().toStdString();
        EXPECT_EQ(u.lastBox()->title, QStringLiteral("Respaldos DUVO"));
        // A refused folder is rejected before anything else: no compaction, the dialog stays open
        // and the connection stays open.
        EXPECT_EQ(entorno.cierres, 0);  // not compacted either
        EXPECT_FALSE(forma.cerrada);
        EXPECT_TRUE(db::cnBDOpen());
    }
    db::closeCnBD();
    EXPECT_EQ(bytes(session().sRutaBD), antes);
}

TEST_F(Respaldos, ABackupFailingAtAnyStepKeepsTheEarlierBackupAndTheConnection) {
    const QString otra = home.file(QStringLiteral("otra"));
    QDir().mkpath(otra);
    for (TablasRespaldo t : {TablasRespaldo::Todas, TablasRespaldo::DefuncionesFetales}) {
        Forma forma;
        forma.n = NivelRespaldo::Jurisdiccion;
        forma.t = t;
        forma.c = otra;
        ASSERT_TRUE(prRespaldaBD(forma));
        const QString archivo = otra + QLatin1Char('/') +
                                nombreRespaldo(forma.n, t, QStringLiteral("2012"), QStringLiteral("09"));
        const QByteArray anterior = bytes(archivo);
        // Three deaths and three fetal deaths, from folio 5000 or 5100 depending on the tables,
        // make any new backup differ from the earlier one.
        agregaCertificados(db::cnBD(), 3, 3, 5000 + int(t) * 100);
        for (const Falla &f : kFallas) {
            if (f.paso == PasoCopia::Carpeta) continue;  // refused before the copy (above)
            SCOPED_TRACE(f.nombre);
            u.clear();
            Inyeccion inyeccion(f);
            EXPECT_FALSE(prRespaldaBD(forma));
            EXPECT_TRUE(u.lastMessage().startsWith(QStringLiteral("Error al respaldar información.....\n")))
                << u.lastMessage().toStdString();
            EXPECT_EQ(u.status(), QString());
            EXPECT_TRUE(db::cnBDOpen());
            // After a failure the earlier backup is byte for byte as it was, and no temporary copy
            // is left beside it.
            EXPECT_EQ(bytes(archivo), anterior);
            EXPECT_TRUE(temporales(otra).isEmpty());
        }
    }
}

// A read-only user may copy the database to a new backup file, but nothing
// that replaces a file: the compaction, the state backup (it compacts first),
// a backup over an earlier one; nor the catalogue update.
TEST_F(Respaldos, AReadOnlyUserIsRefusedWhatReplacesAFile) {
    const QString jur = datos(nombreRespaldo(NivelRespaldo::Jurisdiccion, TablasRespaldo::Todas,
                                             QStringLiteral("2012"), QStringLiteral("09")));
    // The file is read before the read-only scope, so every case can be checked against it.
    const QByteArray base = bytes(session().sRutaBD);
    duvo::test::SoloConsulta soloConsulta;
    const auto respaldo = [&](NivelRespaldo n) {
        Forma f;
        f.n = n;
        f.c = paths::datosDir();
        return prRespaldaBD(f);
    };
    const struct {
        const char *caso;
        std::function<bool()> corre;  // true when the operation went ahead
        const char *accion;
    } casos[] = {
        {"compaction", [] { return prCompactaBD() != ResultadoCompacta::Rechazada; },
         "compactar la base de datos"},
        {"state backup", [&] { return respaldo(NivelRespaldo::Estado); },
         "respaldar la base de datos completa del estado, que se compacta antes"},
        {"backup over an earlier one",
         [&] {
             // An empty file of the backup's name makes the jurisdiction backup one that replaces
             // a file.
             QFile(jur).open(QIODevice::WriteOnly);
             return respaldo(NivelRespaldo::Jurisdiccion);
         },
         "reemplazar el respaldo J1209.mdb"},
        {"catalogue update",
         [] { return ActualizaCatalogosForm().cmdAceptar_Click(QStringLiteral("paquete.zip")); },
         "actualizar los catálogos"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        u.clear();
        EXPECT_FALSE(c.corre());
        // Each refusal shows only the read-only text built from its action.
        EXPECT_EQ(u.messages(), QStringList{textoSoloConsulta(QString::fromUtf8(c.accion))});
        EXPECT_EQ(entorno.cierres, 0);
        EXPECT_EQ(bytes(session().sRutaBD), base);
        EXPECT_TRUE(db::cnBDOpen());
    }
    // The refused backup did not write into the empty file.
    EXPECT_EQ(bytes(jur), QByteArray());
    // A new backup file replaces nothing.
    QFile::remove(jur);
    u.clear();
    // Once the file is gone, the same backup replaces nothing and is allowed.
    EXPECT_TRUE(respaldo(NivelRespaldo::Jurisdiccion));
    EXPECT_TRUE(QFileInfo::exists(jur));
}

TEST_F(Respaldos, AStateBackupStoppedByAWindowThatStaysOpenDoesNothing) {
    // The state backup compacts first, so a window that stays open stops it before any file is
    // written or any message is shown.
    entorno.rechaza = true;
    Forma forma;
    forma.c = carpetaInicialRespaldo();
    EXPECT_FALSE(prRespaldaBD(forma));
    EXPECT_FALSE(forma.cerrada);
    EXPECT_FALSE(QFile::exists(datos(QStringLiteral("E1209.mdb"))));
    EXPECT_TRUE(u.messages().isEmpty());
    EXPECT_TRUE(db::cnBDOpen());
}

TEST_F(Respaldos, CambiarUbicacionPutsTheChosenFolderInTheBox) {
    Forma forma;
    // The trailing slash of the chosen path is dropped in the box.
    u.files.enqueue(home.file(QStringLiteral("otra/")));
    cmdUbicacion(forma);
    EXPECT_EQ(forma.c, home.file(QStringLiteral("otra")));
    u.files.enqueue(QString());  // cancelled: the box is emptied (the chooser reports it)
    cmdUbicacion(forma);
    EXPECT_EQ(forma.c, QString());
}

// ------------------------------------------------------------------ kills

#ifdef BACKUP_KILL_CHILD_EXE
// A compaction or a backup killed at a random moment, many times: the working
// database always opens with all its certificates, the earlier backup is whole.
TEST_F(Respaldos, AKilledCompactionOrBackupAlwaysLeavesAWorkingDatabase) {
    // Only built when BACKUP_KILL_CHILD_EXE gives the helper program. Adding 20000 deaths and 2000
    // fetal deaths from folio 10000 gives totals of 20300 and 2020, which makes a run long enough
    // to kill. The temporary Vista closes its connection at the end of the statement.
    db::closeCnBD();
    agregaCertificados(Vista(session().sRutaBD, QStringLiteral("llena")).db, 20000, 2000, 10000);
    const QString respaldo = home.file(QStringLiteral("J1209.mdb"));
    // This copy of the full database stands in for the earlier backup a killed backup must not
    // spoil.
    QFile::copy(session().sRutaBD, respaldo);
    const QByteArray respaldoAntes = bytes(respaldo);
    auto arranca = [&](QProcess &p, bool compacta) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(BACKUP_KILL_CHILD_EXE),
                compacta ? QStringList{QStringLiteral("compacta"), session().sRutaBD}
                         : QStringList{QStringLiteral("respalda"), session().sRutaBD, respaldo});
        // Timing starts once the child has printed something, so the random sleeps fall within its
        // actual work.
        return p.waitForStarted() && p.waitForReadyRead(10000);
    };
    // How long one whole run takes on this machine: the kills fall inside it.
    qint64 duracion = 0;
    {
        QProcess p;
        ASSERT_TRUE(arranca(p, true));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(p.waitForFinished(60000));
        // nsecsElapsed / 1000 converts to microseconds, with a floor of 2000: a 1.5 s run gives
        // 1500000.
        duracion = std::max<qint64>(t.nsecsElapsed() / 1000, 2000);  // microseconds
        // The child prints "fin ok" after a complete run.
        ASSERT_TRUE(p.readAll().contains("fin ok"));
    }
    QRandomGenerator azar(20261214);
    int interrumpidas = 0;
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        // Even iterations compact and odd ones back up.
        const bool compacta = i % 2 == 0;
        QProcess p;
        ASSERT_TRUE(arranca(p, compacta));
        QThread::usleep(azar.bounded(qint64(0), duracion));
        p.kill();
        p.waitForFinished();
        // A run that printed no "fin" before the kill counts as cut short.
        if (!p.readAll().contains("fin")) ++interrumpidas;

        {
            Vista c(session().sRutaBD, QStringLiteral("vista"));
            // Whatever the moment of the kill, the working database opens whole, with all 20300
            // deaths and 2020 fetal deaths.
            EXPECT_EQ(cuenta(c.db, QStringLiteral("DEFUNCIONES")), 20300);
            EXPECT_EQ(cuenta(c.db, QStringLiteral("DEFFETAL")), 2020);
            EXPECT_EQ(db::scalar(c.db, QStringLiteral("PRAGMA integrity_check")).toString(),
                      QStringLiteral("ok"));
        }
        // The earlier backup is either unchanged or replaced by a complete copy.
        if (!compacta && bytes(respaldo) != respaldoAntes) {
            // Replaced: then by a whole backup.
            Vista r(respaldo, QStringLiteral("respaldo"));
            EXPECT_EQ(cuenta(r.db, QStringLiteral("DEFUNCIONES")), 20300);
        }
    }
    // Most runs are cut short, or the test proves nothing.
    EXPECT_GT(interrumpidas, 8);
    // The next compaction and backup clear what the kills left.
    ASSERT_FALSE(compactaArchivo(session().sRutaBD).has_value());
    EXPECT_FALSE(QFile::exists(datos(QStringLiteral("RDO1209_01.mdb"))));
    ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));
    ASSERT_FALSE(respaldaTodo(db::cnBD(), respaldo).has_value());
    EXPECT_TRUE(temporales(home.path()).isEmpty()) << temporales(home.path()).join(' ').toStdString();
}

// A compaction or a backup killed while its copy lies under its temporary
// name, in Datos or in a folder outside it: the next start removes that copy
// and nothing else.
TEST_F(Respaldos, TheNextStartRemovesTheCopyOfAKilledCompactionOrBackup) {
    db::closeCnBD();
    const QString rutaBD = session().sRutaBD;
    const QString fuera = home.file(QStringLiteral("memoria"));
    ASSERT_TRUE(QDir().mkpath(fuera));
    // Named like our temporary copies but never recorded, so the cleanup must keep it.
    const QString ajeno = QDir(fuera).filePath(QStringLiteral(".notas.0123abcd.tmp"));
    {
        QFile f(ajeno);  // the user's, though named like ours: not recorded, so kept
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const struct {
        const char *caso;
        QStringList args;
        QString carpeta;
    } casos[] = {
        {"compaction", {QStringLiteral("compacta"), rutaBD}, paths::datosDir()},
        {"whole backup outside Datos", {QStringLiteral("respalda"), rutaBD, fuera + QStringLiteral("/E1209.mdb")}, fuera},
        {"certificate backup outside Datos",
         {QStringLiteral("tablas"), rutaBD, fuera + QStringLiteral("/DEFE1209.mdb")},
         fuera},
        {"whole backup in Datos", {QStringLiteral("respalda"), rutaBD, datos(QStringLiteral("J1209.mdb"))},
         paths::datosDir()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The extra "pausa" argument makes the child stop once its copy lies under its temporary
        // name, and print "copia".
        p.start(QStringLiteral(BACKUP_KILL_CHILD_EXE), c.args + QStringList{QStringLiteral("pausa")});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray salida;
        while (!salida.contains("copia") && p.waitForReadyRead(30000)) salida += p.readAll();
        ASSERT_TRUE(salida.contains("copia")) << salida.toStdString();
        const QStringList hechos = temporales(c.carpeta);
        // Outside Datos the folder holds the child's copy plus the unrecorded file; in Datos only
        // the child's copy.
        EXPECT_EQ(hechos.size(), c.carpeta == fuera ? 2 : 1) << hechos.join(' ').toStdString();
        p.kill();
        p.waitForFinished();

        // Stands for the cleanup at the next program start.
        limpiaTemporales();  // the next start
        EXPECT_EQ(temporales(c.carpeta),
                  c.carpeta == fuera ? QStringList{QFileInfo(ajeno).fileName()} : QStringList())
            << temporales(c.carpeta).join(' ').toStdString();
        // The cleanup also removes the work folder that held the records.
        EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz()));
        Vista v(rutaBD, QStringLiteral("vista"));
        EXPECT_EQ(cuenta(v.db, QStringLiteral("DEFUNCIONES")), 300);
    }
    // After every case, the unrecorded file is the only one left outside Datos.
    EXPECT_EQ(QDir(fuera).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(ajeno).fileName()});
}
#endif

}  // namespace
