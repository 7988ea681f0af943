// The upgrade of one file: every frozen earlier version becomes the current
// structure with every row; steps run in order, one transaction each; records
// the new key cannot carry stop the step and leave the file as it was; a
// rebuild carries indexes, triggers and views; a kill at any moment leaves the
// old file or the new one, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "maintenance/upgrade_steps.h"
#include "test_support.h"
#include "upgrade_fixture.h"

using namespace duvo;
using namespace duvo::maintenance;
using namespace duvo::maintenance::fixtures;

namespace {

// The structure of a database made fresh from schema.sql.
QStringList estructuraFresca(const QString &ruta) {
    QSqlDatabase d = duvo::test::openScratch(ruta, QStringLiteral("fresca"));
    QSqlError e;
    EXPECT_TRUE(db::applySchema(d, &e)) << db::errorText(e).toStdString();
    const QStringList s = estructura(d);
    d = QSqlDatabase();
    cierra(QStringLiteral("fresca"));
    return s;
}

QStringList estructuraDe(const QString &ruta) {
    QSqlDatabase d = abre(ruta, QStringLiteral("mira"));
    const QStringList s = estructura(d);
    d = QSqlDatabase();
    cierra(QStringLiteral("mira"));
    return s;
}

QMap<QString, QString> huellasDe(const QString &ruta,
                                 const QHash<QString, QHash<QString, QString>> &expr = {}) {
    QSqlDatabase d = abre(ruta, QStringLiteral("mira"));
    const QMap<QString, QString> h = huellas(d, expr);
    d = QSqlDatabase();
    cierra(QStringLiteral("mira"));
    return h;
}

// What the shipped steps from version v onwards are expected to do to the rows.
QHash<QString, QHash<QString, QString>> expresionesDesde(int v) {
    return v <= 1 ? expresionesPaso1() : QHash<QString, QHash<QString, QString>>{};
}

// Adds, for each of the first n certificates, a copy whose municipality key
// column is null where the original has '' (or the other way round): the same
// certificate once null reads as ''.
void duplicaConNulo(const QString &ruta, int n) {
    QSqlDatabase d = abre(ruta, QStringLiteral("dup"));
    QSqlError e;
    ASSERT_TRUE(db::execScript(
        d,
        QStringLiteral("CREATE TEMP TABLE t AS SELECT * FROM DEFUNCIONES WHERE rowid <= %1;"
                       "UPDATE t SET DEFMPOCAPT_CRE = CASE WHEN DEFMPOCAPT_CRE IS NULL THEN '' "
                       "ELSE NULL END;"
                       "INSERT INTO DEFUNCIONES SELECT * FROM t;")
            .arg(n),
        &e))
        << db::errorText(e).toStdString();
    d = QSqlDatabase();
    cierra(QStringLiteral("dup"));
}

}  // namespace

TEST(UpgradeSteps, EveryFrozenVersionBecomesTheCurrentStructureWithEveryRow) {
    duvo::test::TempHome home;
    const QStringList fresca = estructuraFresca(home.file(QStringLiteral("fresca.mdb")));
    {
        // schema.sql names the version it describes, the one the program expects.
        QFile f(db::schemaPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QSqlDatabase d = duvo::test::openScratch(
            home.file(QStringLiteral("script.mdb")), QStringLiteral("script"),
            QStringLiteral("BEGIN;\n") + QString::fromUtf8(f.readAll()) +
                QStringLiteral("\nCOMMIT;"));
        EXPECT_EQ(db::userVersion(d), db::schemaVersion());
        d = QSqlDatabase();
        cierra(QStringLiteral("script"));
    }
    const QList<int> versiones = versionesCongeladas();
    // Every shipped version before the current one keeps its frozen structure.
    ASSERT_FALSE(versiones.isEmpty());
    for (int v = 1; v < db::schemaVersion(); ++v) EXPECT_TRUE(versiones.contains(v)) << v;
    EXPECT_FALSE(versiones.contains(db::schemaVersion()));

    // Each frozen version; version 1 also as its first files had it, before the
    // fetal deletion log and the catalogue update log joined it.
    const QStringList tardias{QStringLiteral("DEFFETALBorradosCancelados"),
                              QStringLiteral("ActualizaCatalogos")};
    struct Caso {
        int version;
        bool temprana;
    };
    QList<Caso> casos;
    for (int v : versiones) casos << Caso{v, false};
    casos << Caso{1, true};
    for (const Caso &c : casos) {
        const int v = c.version;
        SCOPED_TRACE(QStringLiteral("versión %1%2")
                         .arg(v)
                         .arg(c.temprana ? QStringLiteral(" temprana") : QString())
                         .toStdString());
        const QString ruta = home.file(QStringLiteral("v%1_%2.mdb").arg(v).arg(c.temprana));
        creaBaseVersion(ruta, v);
        ASSERT_TRUE(llenaConGenerador(ruta, 400, 40, quint64(v)));
        if (v == 1) nulosDeVersion1(ruta);
        QMap<QString, QString> esperadas = huellasDe(ruta, expresionesDesde(v));
        if (c.temprana) {
            QSqlDatabase d = abre(ruta, QStringLiteral("sin"));
            for (const QString &t : tardias) {
                ASSERT_TRUE(db::exec(d, QStringLiteral("DROP TABLE ") + t));
                // It comes back empty.
                esperadas.insert(
                    t.toUpper(),
                    QStringLiteral("0:") +
                        QString::fromLatin1(
                            QCryptographicHash::hash({}, QCryptographicHash::Sha1).toHex()));
            }
            d = QSqlDatabase();
            cierra(QStringLiteral("sin"));
        }

        const ResultadoArchivo r = actualizaArchivo(ruta);
        EXPECT_EQ(r.estado, EstadoArchivo::Actualizado) << r.motivo.toStdString();
        EXPECT_EQ(r.versionInicial, v);
        EXPECT_EQ(r.versionFinal, db::schemaVersion());
        EXPECT_EQ(estructuraDe(ruta), fresca);
        EXPECT_EQ(sinTablasNuevasVacias(huellasDe(ruta), esperadas), esperadas);

        // Once current, a second run changes nothing.
        const QByteArray antes = bytes(ruta);
        EXPECT_EQ(actualizaArchivo(ruta).estado, EstadoArchivo::AlDia);
        EXPECT_EQ(bytes(ruta), antes);
    }
}

// The columns each step declares it adds to tables an earlier version had are
// the ones its next version's structure has and its own lacks, table by table
// (names in either letter case): readers of earlier files (the reception of
// packages) go by this history.
TEST(UpgradeSteps, EachStepDeclaresTheColumnsItAddsToTheTablesItFinds) {
    duvo::test::TempHome home;
    // Table -> its columns (upper case), of a structure made from a script.
    const auto columnasDe = [&](int version, const QString &script) {
        const QString conn = QStringLiteral("historia_%1").arg(version);
        QMap<QString, QSet<QString>> r;
        {
            QSqlDatabase d = duvo::test::openScratch(home.file(conn + QStringLiteral(".mdb")), conn,
                                                     QStringLiteral("BEGIN;\n") + script + QStringLiteral("\nCOMMIT;"));
            QSqlQuery q(d);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT upper(m.name), upper(c.name) FROM sqlite_master m, "
                                              "pragma_table_xinfo(m.name) c WHERE m.type = 'table'")));
            while (q.next()) r[q.value(0).toString()].insert(q.value(1).toString());
        }
        cierra(conn);
        return r;
    };
    QFile f(db::schemaPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QMap<int, QMap<QString, QSet<QString>>> versiones;
    for (int v : versionesCongeladas())
        versiones[v] = columnasDe(v, duvo::test::fixtureText(QStringLiteral("schema-v%1.sql").arg(v)));
    versiones[db::schemaVersion()] = columnasDe(db::schemaVersion(), QString::fromUtf8(f.readAll()));

    for (const ColumnasNuevas &n : columnasNuevas())
        EXPECT_TRUE(std::any_of(pasosEstructura().cbegin(), pasosEstructura().cend(),
                                [&](const PasoEstructura &p) { return p.desde == n.desde; }))
            << n.desde;
    for (const PasoEstructura &p : pasosEstructura()) {
        SCOPED_TRACE(QStringLiteral("paso %1").arg(p.desde).toStdString());
        ASSERT_TRUE(versiones.contains(p.desde) && versiones.contains(p.desde + 1));
        const auto &antes = versiones[p.desde];
        const auto &despues = versiones[p.desde + 1];
        QMap<QString, QSet<QString>> halladas, declaradas;
        for (auto it = despues.cbegin(); it != despues.cend(); ++it)
            if (antes.contains(it.key()) && !(it.value() - antes[it.key()]).isEmpty())
                halladas[it.key()] = it.value() - antes[it.key()];
        for (const ColumnasNuevas &n : columnasNuevas())
            if (n.desde == p.desde)
                for (const QString &c : n.columnas) declaradas[n.tabla.toUpper()].insert(c.toUpper());
        EXPECT_EQ(declaradas, halladas);
    }
    // Read back by table, in either letter case.
    EXPECT_EQ(columnasAgregadas(QStringLiteral("defunciones")), QStringList{QStringLiteral("DEFFECH_DEF_ISO")});
    EXPECT_TRUE(columnasAgregadas(QStringLiteral("DEFFETAL")).isEmpty());
}

TEST(UpgradeSteps, KeysThatWouldRepeatStopTheStepAndLeaveTheFileAsItWas) {
    duvo::test::TempHome home;
    const QString ruta = home.file(QStringLiteral("DUVO1209_01.mdb"));
    creaBaseVersion(ruta, 1);
    ASSERT_TRUE(llenaConGenerador(ruta, 60, 0, 3));
    nulosDeVersion1(ruta);
    duplicaConNulo(ruta, 25);
    QStringList esperados;
    {
        QSqlDatabase d = abre(ruta, QStringLiteral("f"));
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT DEFFOLIO FROM DEFUNCIONES WHERE rowid <= 20 ORDER BY DEFFOLIO")));
        while (q.next()) esperados << q.value(0).toString();
        q = QSqlQuery();
        d = QSqlDatabase();
        cierra(QStringLiteral("f"));
    }
    const QByteArray antes = bytes(ruta);

    const ResultadoArchivo r = actualizaArchivo(ruta);
    EXPECT_EQ(r.estado, EstadoArchivo::Detenido);
    EXPECT_EQ(r.versionFinal, 1);
    // Up to 20 folios, in folio order.
    EXPECT_EQ(r.folios, esperados);
    EXPECT_EQ(bytes(ruta), antes);
    EXPECT_FALSE(QFile::exists(ruta + QStringLiteral("-journal")));
}

TEST(UpgradeSteps, StepsRunInOrderEachInItsOwnTransaction) {
    duvo::test::TempHome home;
    const QString ruta = home.file(QStringLiteral("DUVO1209_01.mdb"));
    creaBaseVersion(ruta, 1);
    ASSERT_TRUE(llenaConGenerador(ruta, 30, 0, 5));
    nulosDeVersion1(ruta);
    const QMap<QString, QString> tras1 = huellasDe(ruta, expresionesPaso1());

    // A second step that writes and then fails: its writes go, the first
    // step's work stays and the file keeps version 2.
    std::vector<PasoEstructura> pasos = pasosEstructura();
    bool falla = true;
    pasos.push_back({2, QStringLiteral("prueba"), [&falla](QSqlDatabase d) {
                         QSqlError e;
                         if (!db::execScript(d,
                                             QStringLiteral("CREATE TABLE NUEVA (a TEXT);"
                                                            "DELETE FROM DEFUNCIONES;"),
                                             &e))
                             return ResultadoPaso::falla(e);
                         return falla ? ResultadoPaso::falla(QStringLiteral("falla a propósito"))
                                      : ResultadoPaso::bien();
                     }});
    ResultadoArchivo r = actualizaArchivo(ruta, pasos, 3);
    EXPECT_EQ(r.estado, EstadoArchivo::Fallido);
    EXPECT_EQ(r.versionFinal, 2);
    EXPECT_EQ(r.motivo,
              QStringLiteral("no se pudo actualizar de la versión 2 (falla a propósito)"));
    EXPECT_EQ(huellasDe(ruta), tras1);

    // Run again: it goes on from version 2.
    falla = false;
    r = actualizaArchivo(ruta, pasos, 3);
    EXPECT_EQ(r.estado, EstadoArchivo::Actualizado);
    EXPECT_EQ(r.versionInicial, 2);
    EXPECT_EQ(r.versionFinal, 3);
    const QMap<QString, QString> h = huellasDe(ruta);
    EXPECT_TRUE(h.contains(QStringLiteral("NUEVA")));
    EXPECT_TRUE(h.value(QStringLiteral("DEFUNCIONES")).startsWith(QStringLiteral("0:")));

    // A version no step starts from is left alone.
    {
        QSqlDatabase d = abre(ruta, QStringLiteral("v"));
        ASSERT_TRUE(db::exec(d, QStringLiteral("PRAGMA user_version = 0")));
        d = QSqlDatabase();
        cierra(QStringLiteral("v"));
    }
    const QByteArray antes = bytes(ruta);
    r = actualizaArchivo(ruta, pasos, 3);
    EXPECT_EQ(r.estado, EstadoArchivo::Omitido);
    EXPECT_EQ(r.motivo, QStringLiteral("tiene una estructura desconocida (versión 0)"));
    EXPECT_EQ(bytes(ruta), antes);
}

// A step that leaves rows without the row their foreign key names fails as
// any failed step does: its writes go, the file keeps its version.
TEST(UpgradeSteps, AStepThatLeavesAForeignKeyFaultFails) {
    duvo::test::TempHome home;
    const QString ruta = home.file(QStringLiteral("DUVO1209_01.mdb"));
    creaBaseVersion(ruta, 1);
    ASSERT_TRUE(llenaConGenerador(ruta, 10, 0, 7));
    nulosDeVersion1(ruta);
    std::vector<PasoEstructura> pasos = pasosEstructura();
    pasos.push_back({2, QStringLiteral("prueba"), [](QSqlDatabase d) {
                         QSqlError e;
                         if (!db::execScript(d,
                                             QStringLiteral("CREATE TABLE Padre (id INTEGER PRIMARY KEY);"
                                                            "CREATE TABLE Hijo (padre INTEGER REFERENCES Padre (id));"
                                                            "INSERT INTO Padre VALUES (1);"
                                                            "INSERT INTO Hijo VALUES (1), (2);"),
                                             &e))
                             return ResultadoPaso::falla(e);
                         return ResultadoPaso::bien();
                     }});
    ResultadoArchivo r = actualizaArchivo(ruta, pasos, 2);
    ASSERT_EQ(r.estado, EstadoArchivo::Actualizado) << r.motivo.toStdString();
    const QMap<QString, QString> antes = huellasDe(ruta);

    r = actualizaArchivo(ruta, pasos, 3);
    EXPECT_EQ(r.estado, EstadoArchivo::Fallido);
    EXPECT_EQ(r.versionFinal, 2);
    EXPECT_EQ(r.motivo, QStringLiteral("no se pudo actualizar de la versión 2 (quedarían registros sin su "
                                       "referencia en Padre)"));
    EXPECT_EQ(huellasDe(ruta), antes);
}

TEST(UpgradeSteps, RebuildKeepsRowidsIndexesTriggersAndViews) {
    duvo::test::TempHome home;
    QSqlDatabase d = duvo::test::openScratch(home.file(QStringLiteral("t.db")), QStringLiteral("t"),
                                             QStringLiteral(R"(
        CREATE TABLE T (a TEXT, b TEXT COLLATE NOCASE, viejo TEXT);
        CREATE INDEX IX_T_B ON T (b);
        CREATE TABLE LOG (a TEXT);
        CREATE TRIGGER TR_T AFTER INSERT ON T BEGIN INSERT INTO LOG VALUES (new.a); END;
        CREATE VIEW V1 AS SELECT a, b FROM T;
        CREATE VIEW V2 AS SELECT count(*) AS n FROM V1;
        INSERT INTO T VALUES ('x', 'Uno', 'v'), (NULL, 'dos', 'w');
        DELETE FROM T WHERE rowid = 1;
        INSERT INTO T VALUES ('z', 'tres', 'y');
    )"));
    Reconstruccion r;
    r.tabla = QStringLiteral("T");
    r.definicion = QStringLiteral(
        "CREATE TABLE T (a TEXT NOT NULL DEFAULT '', b TEXT COLLATE NOCASE, "
        "c INTEGER DEFAULT 7)");
    r.expresiones.insert(QStringLiteral("A"), QStringLiteral("COALESCE(a, '')"));
    ASSERT_TRUE(db::exec(d, QStringLiteral("BEGIN EXCLUSIVE")));
    const ResultadoPaso res = reconstruyeTabla(d, r);
    ASSERT_TRUE(res.ok) << res.texto().toStdString();
    ASSERT_TRUE(db::exec(d, QStringLiteral("COMMIT")));

    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT rowid, a, b, c FROM T ORDER BY rowid")));
    QStringList filas;
    while (q.next())
        filas << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString());
    EXPECT_EQ(filas, (QStringList{"2  dos 7", "3 z tres 7"}));
    EXPECT_FALSE(db::columns(d, QStringLiteral("T")).contains(QStringLiteral("viejo")));
    const QStringList s = estructura(d);
    EXPECT_TRUE(s.filter(QStringLiteral("index IX_T_B on T")).size() == 1)
        << s.join('\n').toStdString();
    EXPECT_EQ(s.filter(QStringLiteral("view|V")).size(), 2);
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT n FROM V2")).toInt(), 2);
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT count(*) FROM T WHERE b = 'DOS'")).toInt(), 1);
    ASSERT_TRUE(db::exec(d, QStringLiteral("INSERT INTO T (b) VALUES ('cuatro')")));
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT count(*) FROM LOG WHERE a = ''")).toInt(), 1);
    EXPECT_FALSE(db::tableExists(d, QStringLiteral("T__nueva")));
    q = QSqlQuery();
    d = QSqlDatabase();
    cierra(QStringLiteral("t"));
}

// The upgrade of a version 1 file in a child process, killed at moments spread
// over the whole upgrade (stratified at random): the file is always whole, the
// old one with every row as it was, or one at a later version with every row
// carried (each step is whole on its own).
TEST(UpgradeKills, AKillAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
    duvo::test::TempHome home;
    const QString base = home.file(QStringLiteral("base.mdb"));
    creaBaseVersion(base, 1);
    ASSERT_TRUE(llenaConGenerador(base, 3000, 0, 11));
    nulosDeVersion1(base);
    const QStringList estructuraVieja = estructuraDe(base);
    const QMap<QString, QString> huellasViejas = huellasDe(base);
    const QMap<QString, QString> huellasNuevas = huellasDe(base, expresionesPaso1());
    const QStringList estructuraNueva = estructuraFresca(home.file(QStringLiteral("fresca.mdb")));
    QMap<int, QStringList> estructuraIntermedia;
    for (int v : versionesCongeladas()) {
        if (v <= 1) continue;
        const QString r = home.file(QStringLiteral("v%1.mdb").arg(v));
        creaBaseVersion(r, v);
        estructuraIntermedia[v] = estructuraDe(r);
    }
    const QString ruta = home.file(QStringLiteral("DUVO1209_01.mdb"));

    auto copia = [&] {
        QFile::remove(ruta);
        QFile::remove(ruta + QStringLiteral("-journal"));
        return QFile::copy(base, ruta);
    };
    auto arranca = [&](QProcess &p) {
        p.start(QStringLiteral(KILL_CHILD_EXE), {ruta});
        if (!p.waitForStarted(10000)) return false;
        while (!p.canReadLine())
            if (!p.waitForReadyRead(10000)) return false;
        return p.readLine().trimmed() == "inicio";
    };

    // How long an upgrade takes here, from the child's "inicio" to its end.
    ASSERT_TRUE(copia());
    qint64 duracion = 0;
    {
        QProcess p;
        ASSERT_TRUE(arranca(p));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(p.waitForFinished(60000));
        duracion = t.nsecsElapsed() / 1000;  // microseconds
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }

    const unsigned semilla = std::random_device{}();
    std::mt19937 rng(semilla);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    constexpr int kCorridas = 32;
    int viejas = 0, nuevas = 0;
    for (int i = 0; i < kCorridas; ++i) {
        SCOPED_TRACE(QStringLiteral("corrida %1, semilla %2").arg(i).arg(semilla).toStdString());
        ASSERT_TRUE(copia());
        // Moments spread over 120% of the upgrade's time: most fall inside it.
        const auto espera = qint64((i + u(rng)) / kCorridas * 1.2 * double(duracion));
        QProcess p;
        ASSERT_TRUE(arranca(p));
        QThread::usleep(quint64(espera));
        ::kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(10000));

        QSqlDatabase d = abre(ruta, QStringLiteral("tras"));
        EXPECT_EQ(db::scalar(d, QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        const int version = db::userVersion(d);
        const QStringList s = estructura(d);
        const QMap<QString, QString> h = huellas(d);
        d = QSqlDatabase();
        cierra(QStringLiteral("tras"));
        if (version == 1) {
            ++viejas;
            EXPECT_EQ(s, estructuraVieja);
            EXPECT_EQ(h, huellasViejas);
        } else {
            ++nuevas;
            EXPECT_GE(version, 2);
            EXPECT_LE(version, db::schemaVersion());
            EXPECT_EQ(s, version == db::schemaVersion() ? estructuraNueva : estructuraIntermedia.value(version));
            EXPECT_EQ(sinTablasNuevasVacias(h, huellasNuevas), huellasNuevas);
        }
    }
    EXPECT_GT(viejas, 0);
    RecordProperty("viejas", viejas);
    RecordProperty("nuevas", nuevas);
}
