// The catalogue update without its window: which databases change, how their
// tables are made again, and what a bad package touches (nothing).
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <chrono>
#include <csignal>
#include <thread>

#include "formats/package_db.h"
#include "common/working_db.h"
#include "maintenance/catalog_list.h"
#include "package_fixture.h"

using namespace duvo;
using namespace duvo::maintenance;
using duvo::test::kLista;
using duvo::test::kPackageSql;

namespace {

// Adds nothing to test::PackageHome, so each test below starts from the home it sets up: a Datos
// folder with DUVO0000.mdb, DUVO1201_01.mdb, DUVO1214.mdb and a non-working file otro.mdb, plus
// the helpers called unqualified (datos, rows, zip, packageDb, datosFingerprint, leftovers).
class CatalogUpdate : public test::PackageHome {};

// Turns the outcomes into one string per database in walk order, adding " X" to each one not
// updated. One EXPECT_EQ can then check both the order and which databases failed: an outcome for
// DUVO1201_01.mdb with updated false becomes "DUVO1201_01.mdb X".
QStringList bases(const UpdateResult &r) {
    QStringList out;
    for (const DatabaseOutcome &o : r.databases)
        out << o.base + (o.updated ? QString() : QStringLiteral(" X"));
    return out;
}

// The walk as the tests expect it: DUVO0000.mdb first, then the working databases by name.
// DUVO0000.mdb stands for the template: limiting the walk to it changes the file at
// paths::plantillaPath().
const QStringList kWalk{QStringLiteral("DUVO0000.mdb"), QStringLiteral("DUVO1201_01.mdb"),
                        QStringLiteral("DUVO1214.mdb")};

}  // namespace

// The standard package (kLista with kPackageSql) has two entries, CatSexo and MPOS_2024 into
// CATMPO. Both must land in all three databases, and the progress callback must report each
// database once, in walk order.
TEST_F(CatalogUpdate, TwoEntriesReplaceTheirTablesInEveryWorkingDatabaseAndTheTemplate) {
    const QString pkg = zip(kLista, packageDb(QString::fromUtf8(kPackageSql)));
    QStringList seen;
    // Only DatabaseFinished events are kept. p.index is zero-based, so index + 1 over total gives
    // "1/3", "2/3", "3/3". A database reported twice or out of order would break the list compared
    // below.
    const UpdateResult r = actualizaCatalogos(pkg, {}, [&](const UpdateProgress &p) {
        if (p.stage == UpdateProgress::Stage::DatabaseFinished)
            seen << QStringLiteral("%1 %2/%3").arg(p.base).arg(p.index + 1).arg(p.total);
    });
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    EXPECT_EQ(bases(r), kWalk);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("DUVO0000.mdb 1/3"),
                                 QStringLiteral("DUVO1201_01.mdb 2/3"),
                                 QStringLiteral("DUVO1214.mdb 3/3")}));
    // baseDatos and actualiza come from the control file's BASEDATOS and ACTUALIZA values.
    // detalle() is empty when no step failed.
    EXPECT_EQ(r.baseDatos, QStringLiteral("catalogos.mdb"));
    EXPECT_EQ(r.actualiza, QStringLiteral("VERSION 2024.1"));
    EXPECT_EQ(r.detalle(), QString());

    for (const QString &b : kWalk) {
        const QString path = datos(b);
        // CatSexo holds exactly the package's three rows. The old HOMBRE, MUJER and NO
        // ESPECIFICADO rows, seen in other tests, are gone, so the table is replaced and not
        // merged.
        EXPECT_EQ(rows(path, QStringLiteral("SELECT IdSexo, Descrip FROM CatSexo ORDER BY 1")),
                  (QStringList{QStringLiteral("1|HOMBRE NUEVO"), QStringLiteral("2|MUJER NUEVA"),
                               QStringLiteral("9|NO ESPECIFICADO NUEVO")}))
            << b.toStdString();
        // Filled by column name; the package's extra column is not taken.
        EXPECT_EQ(rows(path, QStringLiteral("SELECT * FROM CATMPO ORDER BY EDO, MPO")),
                  (QStringList{QStringLiteral("01|001|01|NUEVO UNO"),
                               QStringLiteral("01|003|02|NUEVO TRES"),
                               QStringLiteral("14|039|01|NUEVO GDL")}));
        // Made from the schema: codes still compare without regard to case, the
        // key still holds and the other catalogues are as they were.
        EXPECT_EQ(rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'CATMPO'"))
                      .value(0)
                      .count(QStringLiteral("COLLATE NOCASE")),
                  3);
        // The table made again from the schema carries exactly one index. A table built only from
        // the package's columns would carry none.
        EXPECT_EQ(rows(path, QStringLiteral("PRAGMA index_list(CATMPO)")).size(), 1);
        // CatSitios is named in no entry, so its single old row must survive in every database.
        EXPECT_EQ(rows(path, QStringLiteral("SELECT Descrip FROM CatSitios")),
                  QStringList{QStringLiteral("VIEJA SSA")});
    }
    // The file that is no working database is left alone; nothing of the
    // package stays anywhere.
    EXPECT_EQ(QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("DUVO0000.mdb"), QStringLiteral("DUVO1201_01.mdb"),
                           QStringLiteral("DUVO1214.mdb"), QStringLiteral("otro.mdb")}));
    // No copy of the package or working folder may remain after a successful run.
    EXPECT_TRUE(leftovers().isEmpty());
}

// A duplicate key is caught while the package is checked. This can only happen if the rows are
// tried against the schema's key before any real database is opened.
TEST_F(CatalogUpdate, KeysOfTheSchemaHoldAfterTheUpdate) {
    // A package whose rows break the target's key cannot be applied anywhere.
    const QString pkg = zip(kLista, packageDb(QString::fromUtf8(kPackageSql) +
                                              QStringLiteral("INSERT INTO MPOS_2024 VALUES ('01', "
                                                             "'001', '01', 'REPETIDO', '');")));
    // Datos is fingerprinted before the call. An equal fingerprint afterwards shows that no
    // database file changed.
    const auto before = datosFingerprint();
    const UpdateResult r = actualizaCatalogos(pkg);
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->stage, UpdateStage::Package);
    // The message carries the SQLite constraint text under number 1555 and ends with the entry
    // name and its raw list value, "CAT2: MPOS_2024;CATMPO", so the user can tell which entry
    // broke the key.
    EXPECT_TRUE(r.detalle().startsWith(QStringLiteral("prActualizaCatalogo - 1555: UNIQUE constraint failed")))
        << r.detalle().toStdString();
    EXPECT_TRUE(r.detalle().endsWith(QStringLiteral("(CAT2: MPOS_2024;CATMPO)")));
    // An empty databases list means the walk never began; the refusal happened wholly in the
    // Package stage.
    EXPECT_TRUE(r.databases.isEmpty());
    EXPECT_EQ(datosFingerprint(), before);
}

// A missing target is no reason to skip a database: the table is created there from the schema,
// and the entry for CATMPO still runs in that same database.
TEST_F(CatalogUpdate, ATargetMissingFromADatabaseIsCreatedThereAndTheOtherEntriesStillRun) {
    {
        // A scratch connection drops CatSexo from DUVO1214.mdb and is closed again before the
        // update opens the file itself.
        const QString conn = QStringLiteral("drop");
        test::openScratch(datos(QStringLiteral("DUVO1214.mdb")), conn,
                          QStringLiteral("DROP TABLE CatSexo"));
        db::closeConnection(conn);
    }
    const UpdateResult r = actualizaCatalogos(zip(kLista, packageDb(QString::fromUtf8(kPackageSql))));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    EXPECT_EQ(bases(r), kWalk);
    const QString b = datos(QStringLiteral("DUVO1214.mdb"));
    // CatSexo was rebuilt with the package's three rows. CATMPO has three as well, against its two
    // old rows, so the second entry still ran.
    EXPECT_EQ(rows(b, QStringLiteral("SELECT count(*) FROM CatSexo")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(b, QStringLiteral("SELECT count(*) FROM CATMPO")), QStringList{QStringLiteral("3")});
}

// Keys are matched exactly, so "catcount" is not CATCOUNT. The list then yields no entries, no
// table changes, and yet every database is walked and reported updated (no " X").
TEST_F(CatalogUpdate, ACountKeyInLowerCaseLeavesEveryTableButStillWalksEveryDatabase) {
    const QByteArray lista = QByteArray(kLista).replace("CATCOUNT", "catcount");
    const UpdateResult r = actualizaCatalogos(zip(lista, packageDb(QString::fromUtf8(kPackageSql))));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    EXPECT_EQ(bases(r), kWalk);
    // Each database keeps the two old CATMPO rows, showing that no entry was applied.
    for (const QString &b : kWalk)
        EXPECT_EQ(rows(datos(b), QStringLiteral("SELECT Descrip FROM CATMPO ORDER BY MPO")),
                  (QStringList{QStringLiteral("VIEJO UNO"), QStringLiteral("VIEJO DOS")}));
}

// Each case is a control file or entry that must be refused before the walk. The failure's stage
// (ControlFile while reading the lines, Package while checking them) and its full message are
// compared.
TEST_F(CatalogUpdate, BadControlFilesAndEntriesStopBeforeAnyDatabaseIsTouched) {
    // The good package adds SinClave, a table without the IdSexo key column, for the last case.
    const QString good = packageDb(QString::fromUtf8(kPackageSql) +
                                   QStringLiteral("CREATE TABLE SinClave (Descrip TEXT);"));
    // A text file named like a database. It stands in for the package database in the "not a
    // database" case, where opening it must fail with number 26.
    const QString text = home.file(QStringLiteral("texto.mdb"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no soy una base de datos");
    }
    // BASEDATOS and ACTUALIZA with no CATCOUNT, so each case sets its own count.
    const QByteArray head = "BASEDATOS|catalogos.mdb\r\nACTUALIZA|V\r\n";
    // detalle is the full expected message. When it is empty, the case must be accepted instead.
    struct Case {
        const char *name;
        QByteArray lista;
        QString db;
        UpdateStage stage;
        QString detalle;
    };
    const Case cases[] = {
        {"entry missing", head + "CATCOUNT|3\r\nCAT1|CatSexo;CatSexo\r\nCAT2|MPOS_2024;CATMPO\r\n", good,
         UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 9: El subíndice está fuera del intervalo (falta la "
                        "entrada CAT3 en ListaCatalogos.txt)")},
        {"entry without ;", head + "CATCOUNT|1\r\nCAT1|CatSexo\r\n", good, UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 9: El subíndice está fuera del intervalo (la "
                        "entrada CAT1 no tiene \";\")")},
        {"count not a number", head + "CATCOUNT|dos\r\n", good, UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 13: No coinciden los tipos (CATCOUNT = \"dos\" no es "
                        "un número)")},
        {"count too large", head + "CATCOUNT|40000\r\n", good, UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 6: Desbordamiento (CATCOUNT = 40000)")},
        {"line without |", head + "CATCOUNT 1\r\n", good, UpdateStage::ControlFile,
         QStringLiteral("prObtieneListaCatalogos - 9: El subíndice está fuera del intervalo (la "
                        "línea 3 de ListaCatalogos.txt no tiene \"|\")")},
        {"key twice", head + "CATCOUNT|0\r\nCATCOUNT|1\r\n", good, UpdateStage::ControlFile,
         QStringLiteral("prObtieneListaCatalogos - 457: Esta clave ya está asociada con un "
                        "elemento de esta colección (CATCOUNT, línea 4 de ListaCatalogos.txt)")},
        {"no package database named", "ACTUALIZA|V\r\nCATCOUNT|0\r\n", good, UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 53: ListaCatalogos.txt no indica la base de datos "
                        "del paquete (BASEDATOS)")},
        {"package database with a folder", "BASEDATOS|../Datos/DUVO1214.mdb\r\nCATCOUNT|0\r\n", good,
         UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 75: El nombre de la base de datos del paquete no es "
                        "válido: ../Datos/DUVO1214.mdb")},
        {"package database not in the archive", "BASEDATOS|otra.mdb\r\nCATCOUNT|0\r\n", good,
         UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 53: No se encontró el archivo otra.mdb en el "
                        "paquete")},
        {"package database not a database", head + "CATCOUNT|0\r\n", text, UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 26: El archivo catalogos.mdb no es una base de "
                        "datos válida o está dañado.")},
        {"source missing", head + "CATCOUNT|1\r\nCAT1|CatO'Brien;CatSexo\r\n", good,
         UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 53: No se encontró la tabla CatO'Brien en la base "
                        "de datos del paquete (CAT1)")},
        {"records as target", head + "CATCOUNT|1\r\nCAT1|CatSexo;Defunciones\r\n", good,
         UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 5: La tabla Defunciones de la entrada CAT1 no es un "
                        "catálogo y no se reemplaza")},
        {"target not a name", head + "CATCOUNT|1\r\nCAT1|CatSexo;CatSexo; DROP\r\n", good,
         UpdateStage::Package, QString()},  // ";" ends the target: "CatSexo" is fine
        {"target with blanks", head + "CATCOUNT|1\r\nCAT1|CatSexo;Cat Sexo\r\n", good,
         UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 5: La tabla destino \"Cat Sexo\" de la entrada CAT1 "
                        "no es un nombre de tabla válido")},
        {"target twice", head + "CATCOUNT|2\r\nCAT1|CatSexo;CATMPO\r\nCAT2|MPOS_2024;CatMpo\r\n",
         good, UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 457: La tabla destino CatMpo aparece en más de una "
                        "entrada (CAT2)")},
        {"key column missing", head + "CATCOUNT|1\r\nCAT1|SinClave;CatSexo\r\n", good,
         UpdateStage::Package,
         QStringLiteral("prActualizaCatalogo - 53: La tabla SinClave del paquete no tiene la "
                        "columna IdSexo que requiere CatSexo (CAT1)")},
    };
    // Each case takes its own fingerprint, because the accepted case changes Datos and later cases
    // must be compared with the state they start from.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = datosFingerprint();
        const UpdateResult r = actualizaCatalogos(zip(c.lista, c.db));
        // Only the "target not a name" case is accepted: the second ";" ends the target, so
        // "CatSexo" is applied and the rest is dropped. continue skips the refusal checks, which
        // would not hold for it.
        if (c.detalle.isEmpty()) {
            EXPECT_FALSE(r.failure) << r.detalle().toStdString();
            continue;
        }
        ASSERT_TRUE(r.failure);
        EXPECT_EQ(r.failure->stage, c.stage);
        EXPECT_EQ(r.detalle(), c.detalle);
        // Every refusal here must come before any database is walked, and must leave neither Datos
        // changed nor any leftover of the package.
        EXPECT_TRUE(r.databases.isEmpty());
        EXPECT_EQ(datosFingerprint(), before);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// Archives are built member by member with writeRawZip, so names, links and duplicates that a
// normal zip step would never produce can be put in. Each one must stop the whole update at the
// Archive stage.
TEST_F(CatalogUpdate, HostileArchivesAreRefusedWholeAndDatosIsNotTouched) {
    // The bytes of a good package database, reused as the content of several members.
    QFile dbFile(packageDb(QString::fromUtf8(kPackageSql)));
    ASSERT_TRUE(dbFile.open(QIODevice::ReadOnly));
    const QByteArray dbBytes = dbFile.readAll();
    const QString done = QStringLiteral("; no se actualizó ningún catálogo");
    struct Case {
        const char *name;
        // Members appended to the good pair. In the link case the third field names what the
        // member links to.
        QList<test::RawMember> extra;  // added to a good package
        // Passed as UpdateOptions::memberLimit. The oversize case sets 1000, which catalogos.mdb
        // exceeds.
        qint64 limit;
        QString detalle;
    };
    // qint64(2) << 30 is 2147483648 bytes, a limit no member of the good package comes near, so
    // only the oversize case is refused for size.
    const qint64 big = qint64(2) << 30;
    const Case cases[] = {
        {"zip slip", {{"../../Datos/DUVO1214.mdb", "x", {}}}, big,
         QStringLiteral("El paquete contiene el archivo \"../../Datos/DUVO1214.mdb\", que su nombre "
                        "sale de la carpeta (\"..\")")},
        {"absolute path", {{"/tmp/catalogos.mdb", dbBytes, {}}}, big,
         QStringLiteral("El paquete contiene el archivo \"/tmp/catalogos.mdb\", que es una ruta "
                        "absoluta")},
        {"link", {{"enlace.mdb", {}, "../Datos/DUVO1214.mdb"}}, big,
         QStringLiteral("El paquete contiene el archivo \"enlace.mdb\", que es un enlace")},
        {"member in a folder", {{"Datos/x.txt", "x", {}}}, big,
         QStringLiteral("El paquete contiene el archivo \"Datos/x.txt\", que está dentro de una "
                        "carpeta")},
        {"named like a working database", {{"duvo1214.MDB", dbBytes, {}}}, big,
         QStringLiteral("El paquete contiene el archivo \"duvo1214.MDB\", que tiene el nombre de "
                        "una base de datos de trabajo")},
        {"oversize", {}, 1000,
         QStringLiteral("El paquete contiene el archivo \"catalogos.mdb\", que excede el tamaño "
                        "permitido (1000 bytes)")},
        {"two control files", {{"listacatalogos.TXT", kLista, {}}}, big,
         QStringLiteral("El paquete contiene más de un archivo ListaCatalogos.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is reused each round. It is removed first so writeRawZip starts from
        // nothing and no member of an earlier case is carried over.
        const QString path = home.file(QStringLiteral("hostil.zip"));
        QFile::remove(path);
        // Each archive holds a valid control file and package database, so the refusal can only
        // come from the extra member, or from the lowered limit.
        QList<test::RawMember> m{{"ListaCatalogos.txt", kLista, {}}, {"catalogos.mdb", dbBytes, {}}};
        m << c.extra;
        test::writeRawZip(path, m);
        const auto before = datosFingerprint();
        UpdateOptions o;
        o.memberLimit = c.limit;
        const UpdateResult r = actualizaCatalogos(path, o);
        ASSERT_TRUE(r.failure);
        EXPECT_EQ(r.failure->stage, UpdateStage::Archive);
        // unsafeMember marks a refusal caused by a member of the archive itself, not by its
        // contents.
        EXPECT_TRUE(r.failure->unsafeMember);
        // The message is "Actualiza Catalogos - 75: ", then the member's reason, then the note
        // that no catalogue changed.
        EXPECT_EQ(r.detalle(), QStringLiteral("Actualiza Catalogos - 75: ") + c.detalle + done);
        EXPECT_EQ(datosFingerprint(), before);
        EXPECT_TRUE(leftovers().isEmpty());
        // The absolute-path member must not have been written outside the working folder, even
        // though its name points there.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/catalogos.mdb")));
    }
}

// A database whose transaction fails keeps all its tables as they were, and the walk goes on.
// Failures inside the walk are reported per database, not as r.failure.
TEST_F(CatalogUpdate, ADatabaseThatFailsKeepsAllItsOldTablesAndTheOthersAreUpdated) {
    // In DUVO1201_01.mdb the second target is a view: its drop fails after the
    // first table was already replaced in the same transaction.
    {
        // Renaming CATMPO and putting a view under its name makes the second entry's DROP TABLE
        // fail in DUVO1201_01.mdb only.
        const QString conn = QStringLiteral("view");
        test::openScratch(datos(QStringLiteral("DUVO1201_01.mdb")), conn,
                          QStringLiteral("ALTER TABLE CATMPO RENAME TO CATMPO_T; "
                                         "CREATE VIEW CATMPO AS SELECT * FROM CATMPO_T;"));
        db::closeConnection(conn);
    }
    // And one file named like a working database is no database at all.
    {
        // A file named like a working database but holding plain text. The walk takes it by name
        // and must fail on it.
        QFile f(datos(QStringLiteral("DUVO1299.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("texto");
    }
    const UpdateResult r = actualizaCatalogos(zip(kLista, packageDb(QString::fromUtf8(kPackageSql))));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    // DUVO1299.mdb comes after DUVO1214.mdb in the walk. Both bad files are marked " X", and the
    // good ones are updated.
    EXPECT_EQ(bases(r), (QStringList{QStringLiteral("DUVO0000.mdb"), QStringLiteral("DUVO1201_01.mdb X"),
                                     QStringLiteral("DUVO1214.mdb"), QStringLiteral("DUVO1299.mdb X")}));
    // detalle() reports the view's SQLite error with its entry. The text file's error is read from
    // its own outcome instead.
    EXPECT_EQ(r.detalle(), QStringLiteral("prActualizaCatalogo - 1: use DROP VIEW to delete view "
                                          "CATMPO (CAT2: MPOS_2024;CATMPO)"));
    // Index 3 is DUVO1299.mdb in the walk order checked above.
    EXPECT_EQ(r.databases[3].error.number, err::kNoEsBase);
    const QString failed = datos(QStringLiteral("DUVO1201_01.mdb"));
    // CatSexo was replaced first, inside the same transaction as the failed CATMPO. Its old rows
    // are back, so the database's two replacements succeed or fail together.
    EXPECT_EQ(rows(failed, QStringLiteral("SELECT Descrip FROM CatSexo ORDER BY IdSexo")),
              (QStringList{QStringLiteral("HOMBRE"), QStringLiteral("MUJER"),
                           QStringLiteral("NO ESPECIFICADO")}));
    // DUVO1214.mdb, after the failed database, still got the new CATMPO.
    EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")),
                   QStringLiteral("SELECT count(*) FROM CATMPO")),
              QStringList{QStringLiteral("3")});
}

// The child process is killed with SIGKILL partway through. Each database must then show either
// all the old tables or all the new ones.
TEST_F(CatalogUpdate, AnUpdateKilledInTheMiddleLeavesEveryDatabaseWithOldOrNewTables) {
    // The "fast" style forks the death test without re-running the test binary, so the child runs
    // from the state set up by this test.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString pkg = zip(kLista, packageDb(QString::fromUtf8(kPackageSql)));
    // Killed inside the second database's transaction, after its first table.
    EXPECT_EXIT(
        {
            actualizaCatalogos(pkg, {}, [](const UpdateProgress &p) {
                // index 1 is the second database in the walk, DUVO1201_01.mdb. Raising SIGKILL
                // inside its transaction leaves that transaction open when the process dies.
                if (p.stage == UpdateProgress::Stage::TableReplaced && p.index == 1 && p.table == 1)
                    std::raise(SIGKILL);
            });
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // The expected state: only DUVO0000.mdb finished. DUVO1201_01.mdb is rolled back to old rows
    // when next opened, and DUVO1214.mdb was never reached.
    const QStringList oldSexo{QStringLiteral("HOMBRE"), QStringLiteral("MUJER"),
                              QStringLiteral("NO ESPECIFICADO")};
    const QStringList newSexo{QStringLiteral("HOMBRE NUEVO"), QStringLiteral("MUJER NUEVA"),
                              QStringLiteral("NO ESPECIFICADO NUEVO")};
    const QStringList expectNew{QStringLiteral("DUVO0000.mdb")};
    for (const QString &b : kWalk) {
        SCOPED_TRACE(b.toStdString());
        const bool isNew = expectNew.contains(b);
        EXPECT_EQ(rows(datos(b), QStringLiteral("SELECT Descrip FROM CatSexo ORDER BY IdSexo")),
                  isNew ? newSexo : oldSexo);
        EXPECT_EQ(rows(datos(b), QStringLiteral("SELECT count(*) FROM CATMPO")),
                  QStringList{isNew ? QStringLiteral("3") : QStringLiteral("2")});
    }
    // A later run completes the update everywhere.
    const UpdateResult r = actualizaCatalogos(pkg);
    EXPECT_TRUE(r.allUpdated()) << r.detalle().toStdString();
}

// An update killed at random moments, many times: the next start, or the next
// update, leaves nothing of the package behind and no other file of Datos
// goes.
TEST_F(CatalogUpdate, AKilledUpdateLeavesNothingAfterTheNextStartOrUpdate) {
    // Twelve kills at random moments. After each one, either the clean-up that runs at start or a
    // full update must leave Datos as it was before the first run.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString pkg = zip(kLista, packageDb(QString::fromUtf8(kPackageSql)));
    // A killed transaction's journal is SQLite's own, rolled back when its
    // database is next opened: not a leftover, and never to be swept.
    const auto entradas = [] {
        return QDir(paths::datosDir())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .filter(QRegularExpression(QStringLiteral("^(?!.*-journal$)")));
    };
    // Taken before any update. Updates change contents, not the set of file names, so the list
    // must match after every round.
    const QStringList antes = entradas();
    QElapsedTimer t;
    t.start();
    // One uninterrupted run sets the window in which kills are drawn.
    ASSERT_TRUE(actualizaCatalogos(pkg).allUpdated());
    // Nanoseconds divided by 1000 give microseconds, with a floor of 2000. A run of 500 µs still
    // draws kill times from 0 to 2000 µs, and a run of 9000 µs from 0 to 9000 µs.
    const qint64 duracion = std::max<qint64>(t.nsecsElapsed() / 1000, 2000);  // microseconds
    // A fixed seed repeats the same twelve kill times on every run of the test, so a failure can
    // be reproduced.
    QRandomGenerator azar(20261214);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // A kill time in [0, duracion) microseconds.
        const auto espera = azar.bounded(qint64(0), duracion);
        EXPECT_EXIT(
            {
                std::thread([espera] {
                    std::this_thread::sleep_for(std::chrono::microseconds(espera));
                    std::raise(SIGKILL);
                }).detach();
                actualizaCatalogos(pkg);
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // Even rounds act like a restart and call only limpiaTemporales; odd rounds run the update
        // again, which must succeed in full.
        if (i % 2 == 0) {
            limpiaTemporales();  // the next start
        } else {
            const UpdateResult r = actualizaCatalogos(pkg);
            EXPECT_TRUE(r.allUpdated()) << r.detalle().toStdString();
        }
        // After either path, the working folder under CarpetaTrabajo::raiz() must be gone.
        EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz()));
        EXPECT_EQ(entradas(), antes);
    }
}

// Values the target column cannot hold stop the update before any database
// is touched, naming the table, the row and the column.
TEST_F(CatalogUpdate, DamagedValuesStopTheUpdateNamingRowAndColumn) {
    // One entry per case. Each case changes only the package table and its target.
    const QByteArray head = "BASEDATOS|catalogos.mdb\r\nACTUALIZA|V\r\nCATCOUNT|1\r\n";
    // esperado is a part of the failure description, or all of it in the last two cases. Rows are
    // counted from 1 in the package table's order.
    const struct {
        const char *caso;
        QByteArray entrada;
        QString sql;
        const char *esperado;
    } casos[] = {
        {"a name of five million characters", "CAT1|CIE;CatCIE10\r\n",
         QStringLiteral("CREATE TABLE CIE (Clave TEXT, Nombre TEXT); INSERT INTO CIE VALUES "
                        "('A000', 'COLERA'), ('A001', printf('%.*c', 5000000, 'X'));"),
         "fila 2, columna Nombre: tiene más de 250 caracteres"},
        {"a key wider than its column", "CAT1|MPOS;CATMPO\r\n",
         QStringLiteral("CREATE TABLE MPOS (edo TEXT, mpo TEXT, descrip TEXT); INSERT INTO MPOS "
                        "VALUES ('01', '001', 'UNO'), ('01', '002', 'DOS'), ('01', '0003', 'X');"),
         "fila 3, columna MPO: tiene más de 3 caracteres"},
        {"a word in a number column", "CAT1|LD;LISTADET\r\n",
         QStringLiteral("CREATE TABLE LD (CAUSA TEXT, EDAD_I TEXT); INSERT INTO LD VALUES "
                        "('A00', ' 12 '), ('A01', ''), ('A02', 'doce');"),
         "fila 3, columna EDAD_I: no es un número"},
        {"no plain decimal number in a number column", "CAT1|LD;LISTADET\r\n",
         QStringLiteral("CREATE TABLE LD (CAUSA TEXT, EDAD_I TEXT); INSERT INTO LD VALUES "
                        "('A00', '-1.5'), ('A01', '1e2'), ('A02', 'nan');"),
         "fila 2, columna EDAD_I: no es un número"},
        {"nan in a number column", "CAT1|LD;LISTADET\r\n",
         QStringLiteral("CREATE TABLE LD (CAUSA TEXT, EDAD_I TEXT); INSERT INTO LD VALUES "
                        "('A00', '12'), ('A01', 'nan');"),
         "fila 2, columna EDAD_I: no es un número"},
        {"a text whose value is no finite number", "CAT1|LD;LISTADET\r\n",
         QStringLiteral("CREATE TABLE LD (CAUSA TEXT, EDAD_I TEXT); INSERT INTO LD VALUES "
                        "('A00', '12'), ('A01', '1' || printf('%.400c', '0'));"),
         "fila 2, columna EDAD_I: no es un número"},
        {"a NUL inside a number", "CAT1|LD;LISTADET\r\n",
         QStringLiteral("CREATE TABLE LD (CAUSA TEXT, EDAD_I TEXT); INSERT INTO LD VALUES "
                        "('A00', '12' || char(0) || 'x');"),
         "fila 1, columna EDAD_I: no es un número"},
        {"an infinite stored number", "CAT1|LD;LISTADET\r\n",
         QStringLiteral("CREATE TABLE LD (CAUSA TEXT, EDAD_I REAL); INSERT INTO LD VALUES "
                        "('A00', 12.5), ('A01', -9e999);"),
         "fila 2, columna EDAD_I: no es un número"},
        {"binary bytes in a text column", "CAT1|CatSexo;CatSexo\r\n",
         QStringLiteral("CREATE TABLE CatSexo (IdSexo TEXT, Descrip); INSERT INTO CatSexo VALUES "
                        "('1', x'00ff00');"),
         "fila 1, columna Descrip: es un valor binario"},
        {"a word in a number column of a table outside the schema", "CAT1|X;CatNueva\r\n",
         QStringLiteral("CREATE TABLE X (Clave TEXT, N INTEGER); INSERT INTO X VALUES ('1', 12), ('2', 'doce');"),
         "La tabla X del paquete tiene un valor dañado en la fila 2, columna N: no es un número (CAT1); no se "
         "actualizó ningún catálogo"},
        {"no value in a column the catalogue requires", "CAT1|MPOS;CATMPO\r\n",
         QStringLiteral("CREATE TABLE MPOS (edo TEXT, mpo TEXT, descrip TEXT); INSERT INTO MPOS VALUES "
                        "('01', '001', 'UNO'), ('01', NULL, 'DOS');"),
         "La tabla MPOS del paquete no tiene valor en la fila 2, columna MPO, que requiere CATMPO (CAT1); no se "
         "actualizó ningún catálogo"},
    };
    // Each case must be refused in the Package stage. CATMPO in DUVO1214.mdb keeping its two rows
    // is checked after every case, whatever its target.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const UpdateResult r = actualizaCatalogos(zip(head + c.entrada, packageDb(c.sql)));
        ASSERT_TRUE(r.failure.has_value());
        EXPECT_EQ(r.failure->stage, UpdateStage::Package);
        EXPECT_TRUE(r.failure->error.description.contains(QString::fromUtf8(c.esperado)))
            << r.failure->error.description.toStdString();
        EXPECT_TRUE(r.databases.isEmpty());
        EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")),
                       QStringLiteral("SELECT count(*) FROM CATMPO")),
                  QStringList{QStringLiteral("2")});
        EXPECT_TRUE(leftovers().isEmpty());
    }

    // A number with Unicode blanks around it passes the check, and goes in as
    // the number it names; a blank one as Null.
    const UpdateResult r = actualizaCatalogos(
        zip(head + "CAT1|LD;LISTADET\r\n",
            packageDb(QStringLiteral("CREATE TABLE LD (CAUSA TEXT, EDAD_I TEXT); INSERT INTO LD VALUES "
                                     "('A00', char(160) || '12' || char(12288)), ('A01', char(160)), ('A02', ' 7 ');"))));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    // quote() shows 12 and 7 without quotes, so they are stored as numbers, not texts.
    EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")),
                   QStringLiteral("SELECT CAUSA, quote(EDAD_I) FROM LISTADET ORDER BY CAUSA")),
              (QStringList{QStringLiteral("A00|12"), QStringLiteral("A01|NULL"), QStringLiteral("A02|7")}));
}

// The control file's text is taken in the Windows code page. A Jet 3 table goes into a target
// outside the schema, which takes the source's columns and values.
TEST_F(CatalogUpdate, AnAccessPackageIsReadThroughLibmdb) {
    // DUVO_FIXTURES_DIR is a build-time macro. The fixture is used as-is, with no change to its
    // bytes.
    const QString jet3 = QStringLiteral(DUVO_FIXTURES_DIR "/access/jet3-four-tables.mdb");
    // The control file in the Windows code page: "ACTUALIZACIÓN" with Ó as 0xD3.
    const QByteArray lista = "BASEDATOS|Catalogos97.mdb\r\nACTUALIZA|ACTUALIZACI\xD3N 97\r\n"
                             "CATCOUNT|1\r\nCAT1|table1;CatAccess\r\n";
    // The third argument names the member inside the archive, so it matches BASEDATOS.
    const UpdateResult r = actualizaCatalogos(zip(lista, jet3, QStringLiteral("Catalogos97.mdb")));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    // The ACTUALIZA value is decoded from the code page, so 0xD3 reads as Ó in the result.
    EXPECT_EQ(r.actualiza, QStringLiteral("ACTUALIZACIÓN 97"));
    EXPECT_TRUE(r.allUpdated());
    // A target outside the schema takes the source's columns and values.
    EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")),
                   QStringLiteral("SELECT A, B, C, E, F, G, H, I, typeof(E), typeof(F) FROM CatAccess ORDER BY A")),
              (QStringList{QStringLiteral("a|b|0|0|0|12/12/1981|0|0|integer|real"),
                           QStringLiteral("abcdefg|hijklmnop|2|333333333|444.555|21/09/1974|3.5|1|"
                                          "integer|real")}));
}

// An Access package the reader cannot finish (its parser loops on a changed
// byte) stops the update with the damaged-file message before any database is
// touched, and leaves nothing behind.
TEST_F(CatalogUpdate, ADamagedAccessPackageStopsBeforeAnyDatabaseIsTouched) {
    // A copy of the global read limits, restored after the call.
    const formats::AccessReadLimits limits = formats::accessReadLimits();
    // A one-second stall limit keeps the test short. The reader stops when it has not advanced for
    // that long.
    formats::accessReadLimits().stallSeconds = 1;
    QByteArray bytes = test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    bytes[0x18DE6] = char(0xA1);
    const QString damaged = home.file(QStringLiteral("Catalogos97.mdb"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const auto before = datosFingerprint();
    const UpdateResult r = actualizaCatalogos(
        zip("BASEDATOS|Catalogos97.mdb\r\nCATCOUNT|1\r\nCAT1|table1;CatAccess\r\n", damaged,
            QStringLiteral("Catalogos97.mdb")));
    // The limits are restored before any ASSERT. An ASSERT that fails returns from the test, and
    // returning first would leave the short stall in place for later tests.
    formats::accessReadLimits() = limits;
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.detalle(), QStringLiteral("prActualizaCatalogo - 26: El archivo de base de datos del paquete está "
                                          "dañado: no se pudo leer Catalogos97.mdb (la lectura dejó de avanzar)."));
    EXPECT_TRUE(r.databases.isEmpty());
    EXPECT_EQ(datosFingerprint(), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

// An Access package whose table lost its rows to damage (both rows of Table1
// flagged as deleted in its page's row list) is refused as damaged: it never
// replaces a catalogue with an empty table.
TEST_F(CatalogUpdate, AnAccessTableThatLostItsRowsStopsTheUpdate) {
    QByteArray bytes = test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    ASSERT_FALSE(bytes.isEmpty());
    // The page index times the 2048-byte page size, plus the offset the comment names.
    const qsizetype rowList = 31 * 2048 + 10;  // Table1's data page, its row offsets
    // ORs 0x40 into the second byte of each of the first two 2-byte entries, the two rows of
    // Table1.
    bytes[rowList + 1] = char(bytes[rowList + 1] | 0x40);
    bytes[rowList + 3] = char(bytes[rowList + 3] | 0x40);
    const QString damaged = home.file(QStringLiteral("Catalogos97.mdb"));
    {
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const auto before = datosFingerprint();
    const UpdateResult r = actualizaCatalogos(
        zip("BASEDATOS|Catalogos97.mdb\r\nCATCOUNT|1\r\nCAT1|table1;CatAccess\r\n", damaged,
            QStringLiteral("Catalogos97.mdb")));
    ASSERT_TRUE(r.failure);
    // The count declared in the table's definition (2) is compared with the rows actually read
    // (0). The mismatch is reported as damage, not taken as an empty table.
    EXPECT_EQ(r.detalle(), QStringLiteral("prActualizaCatalogo - 26: El archivo de base de datos del paquete está "
                                          "dañado: no se pudo leer Catalogos97.mdb (la tabla Table1 declara 2 "
                                          "registros y se leyeron 0)."));
    EXPECT_TRUE(r.databases.isEmpty());
    EXPECT_EQ(datosFingerprint(), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

// A package table without rows never empties a catalogue that has rows in a
// database of the walk; one whose target is empty or absent everywhere goes in.
TEST_F(CatalogUpdate, AnEmptyPackageTableNeverEmptiesACatalogue) {
    // The package holds an empty MPOS, an empty CatNueva and a CatSexo with one row.
    const QString pkg = packageDb(QStringLiteral(
        "CREATE TABLE MPOS (edo TEXT, mpo TEXT, jur TEXT, descrip TEXT);"
        "CREATE TABLE CatNueva (Clave TEXT, Descrip TEXT);"
        "CREATE TABLE CatSexo (IdSexo TEXT, Descrip TEXT); INSERT INTO CatSexo VALUES ('1', 'H');"));
    const QByteArray head = "BASEDATOS|catalogos.mdb\r\nACTUALIZA|V\r\n";
    const auto before = datosFingerprint();
    // CAT1 alone would pass, but CAT2 would empty CATMPO, which has rows in DUVO0000.mdb. The
    // whole package is refused, CAT1 included, naming the first database found with rows.
    UpdateResult r = actualizaCatalogos(zip(head + "CATCOUNT|2\r\nCAT1|CatSexo;CatSexo\r\nCAT2|MPOS;CATMPO\r\n", pkg));
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->stage, UpdateStage::Package);
    EXPECT_EQ(r.detalle(), QStringLiteral("prActualizaCatalogo - 53: No se actualizó ningún catálogo: el catálogo "
                                          "MPOS del paquete no tiene registros y dejaría vacía la tabla CATMPO de "
                                          "DUVO0000.mdb (CAT2)"));
    EXPECT_TRUE(r.databases.isEmpty());
    EXPECT_EQ(datosFingerprint(), before);
    EXPECT_TRUE(leftovers().isEmpty());

    // Only the template has rows: the working databases' walk alone takes it.
    UpdateOptions o;
    // With the walk limited to DUVO1214.mdb, the template's rows do not count.
    o.onlyBases = {QStringLiteral("DUVO1214.mdb")};
    {
        const QString conn = QStringLiteral("vacia");
        // CATMPO in DUVO1214.mdb is emptied, so the empty MPOS empties nothing in the databases
        // walked.
        test::openScratch(datos(QStringLiteral("DUVO1214.mdb")), conn, QStringLiteral("DELETE FROM CATMPO"));
        db::closeConnection(conn);
    }
    // CatNueva exists in no database, so its empty package table is accepted and creates an empty
    // table.
    r = actualizaCatalogos(zip(head + "CATCOUNT|2\r\nCAT1|CatNueva;CatNueva\r\nCAT2|MPOS;CATMPO\r\n", pkg), o);
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    EXPECT_TRUE(r.allUpdated());
    EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")), QStringLiteral("SELECT count(*) FROM CatNueva")),
              QStringList{QStringLiteral("0")});
    // The template was not walked and keeps its two CATMPO rows.
    EXPECT_EQ(rows(paths::plantillaPath(), QStringLiteral("SELECT count(*) FROM CATMPO")),
              QStringList{QStringLiteral("2")});
}

// A package table that lacks a column (renamed, or read with another table's
// columns) never empties that column of a catalogue that holds values in it,
// whether the schema declares the catalogue or a package made it; one lacking
// a column that is empty everywhere, or bringing extra columns, goes in.
TEST_F(CatalogUpdate, APackageTableLackingAColumnWithValuesStopsTheUpdate) {
    const QByteArray head = "BASEDATOS|catalogos.mdb\r\nACTUALIZA|V\r\nCATCOUNT|1\r\n";
    const QByteArray lista = head + "CAT1|MPOS;CATMPO\r\n";
    // A catalogue outside the schema, as an earlier package made it.
    for (const QString &b : basesDeDatos(paths::datosDir())) {
        const QString conn = QStringLiteral("propia");
        test::openScratch(datos(b), conn,
                          QStringLiteral("CREATE TABLE CatNueva (Clave TEXT, Descrip TEXT); "
                                         "INSERT INTO CatNueva VALUES ('1', 'UNO')"));
        db::closeConnection(conn);
    }
    // fuente and destino are the names expected in the message. destino is spelled as the database
    // has it (CatNueva), even when the entry writes CATNUEVA.
    const struct {
        const char *caso;
        QByteArray lista;
        const char *sql;
        const char *fuente, *destino;
    } refusals[] = {
        {"a renamed column", lista,
         "CREATE TABLE MPOS (edo TEXT, mpo TEXT, jur TEXT, descrix TEXT);"
         "INSERT INTO MPOS VALUES ('01', '001', '01', 'NUEVO UNO');",
         "MPOS", "CATMPO"},
        {"another table's columns", lista,
         "CREATE TABLE MPOS (edo TEXT, mpo TEXT, IdSexo TEXT, Descripcion TEXT);"
         "INSERT INTO MPOS VALUES ('01', '001', '1', 'HOMBRE');",
         "MPOS", "CATMPO"},
        {"a renamed column of a catalogue outside the schema", head + "CAT1|X;CatNueva\r\n",
         "CREATE TABLE X (Clave TEXT, Descrix TEXT); INSERT INTO X VALUES ('1', 'UNO');", "X", "CatNueva"},
        // The entry and the package write the names in other letter cases:
        // still the same table and columns, named as the database has them.
        {"a renamed column of a catalogue outside the schema, in another letter case", head + "CAT1|x;CATNUEVA\r\n",
         "CREATE TABLE X (CLAVE TEXT, DESCRIX TEXT); INSERT INTO X VALUES ('1', 'UNO');", "X", "CatNueva"},
        {"a renamed column, the others in another letter case", lista,
         "CREATE TABLE MPOS (EDO TEXT, Mpo TEXT, jUR TEXT, descrix TEXT);"
         "INSERT INTO MPOS VALUES ('01', '001', '01', 'NUEVO UNO');",
         "MPOS", "CATMPO"},
    };
    // Every case is refused, so one fingerprint serves them all.
    const auto before = datosFingerprint();
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.caso);
        const UpdateResult r = actualizaCatalogos(zip(c.lista, packageDb(QString::fromUtf8(c.sql))));
        ASSERT_TRUE(r.failure);
        EXPECT_EQ(r.failure->stage, UpdateStage::Package);
        // The missing column is named between these two parts. Its spelling is checked exactly
        // only in the next assertion.
        EXPECT_TRUE(r.detalle().startsWith(QStringLiteral("prActualizaCatalogo - 53: No se actualizó ningún catálogo: la tabla ") +
                                           QLatin1String(c.fuente) + QStringLiteral(" del paquete no tiene la columna ")))
            << r.detalle().toStdString();
        EXPECT_TRUE(r.detalle().endsWith(QStringLiteral(" y dejaría sin valores esa columna del catálogo ") +
                                         QLatin1String(c.destino) + QStringLiteral(" de DUVO0000.mdb (CAT1)")))
            << r.detalle().toStdString();
        EXPECT_TRUE(r.databases.isEmpty());
        EXPECT_EQ(datosFingerprint(), before);
        EXPECT_TRUE(leftovers().isEmpty());
    }
    // The missing column is named as the target spells it, DESCRIP, not as the package's descrix.
    EXPECT_EQ(actualizaCatalogos(zip(lista, packageDb(QString::fromUtf8(refusals[0].sql)))).detalle(),
              QStringLiteral("prActualizaCatalogo - 53: No se actualizó ningún catálogo: la tabla MPOS del paquete no "
                             "tiene la columna DESCRIP y dejaría sin valores esa columna del catálogo CATMPO de "
                             "DUVO0000.mdb (CAT1)"));

    // JUR empty in every database: a package without it, with a column of its
    // own besides, goes in.
    for (const QString &b : basesDeDatos(paths::datosDir())) {
        const QString conn = QStringLiteral("sinjur");
        test::openScratch(datos(b), conn, QStringLiteral("UPDATE CATMPO SET JUR = NULL"));
        db::closeConnection(conn);
    }
    // The package lacks jur and brings otra, which CATMPO does not have. Both are allowed, since
    // no values are lost and extra columns are not taken.
    const UpdateResult r = actualizaCatalogos(
        zip(lista, packageDb(QStringLiteral("CREATE TABLE MPOS (edo TEXT, mpo TEXT, descrip TEXT, otra TEXT);"
                                            "INSERT INTO MPOS VALUES ('01', '001', 'NUEVO UNO', 'x');"))));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    EXPECT_TRUE(r.allUpdated());
    // JUR comes out NULL for the new row.
    EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")), QStringLiteral("SELECT EDO, MPO, quote(JUR), DESCRIP FROM CATMPO")),
              QStringList{QStringLiteral("01|001|NULL|NUEVO UNO")});
}

// PRINCAU takes four columns from three. The package's descrip fills both description columns: the
// row reads "01|DIABETES|E10-E14|DIABETES".
TEST_F(CatalogUpdate, PrincipalCausesGetBothDescriptionColumns) {
    const QByteArray lista = "BASEDATOS|c.mdb\r\nCATCOUNT|1\r\nCAT1|PRINCIPALES;PRINCAU\r\n";
    const QString pkgDb = packageDb(QStringLiteral(
        "CREATE TABLE PRINCIPALES (principal TEXT, descrip TEXT, cie10 TEXT);"
        "INSERT INTO PRINCIPALES VALUES ('01', 'DIABETES', 'E10-E14');"));
    // BASEDATOS names c.mdb, and the third argument gives the package database that name in the
    // archive.
    const UpdateResult r = actualizaCatalogos(zip(lista, pkgDb, QStringLiteral("c.mdb")));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    EXPECT_EQ(rows(paths::plantillaPath(), QStringLiteral("SELECT * FROM PRINCAU")),
              QStringList{QStringLiteral("01|DIABETES|E10-E14|DIABETES")});
}

TEST_F(CatalogUpdate, OnlyTheNamedDatabasesAreWalkedWhenAsked) {
    // DUVO1214.mdb's CATMPO before the update, compared whole afterwards.
    const auto other = rows(datos(QStringLiteral("DUVO1214.mdb")), QStringLiteral("SELECT * FROM CATMPO"));
    UpdateOptions o;
    o.onlyBases = {QStringLiteral("DUVO0000.mdb")};
    const UpdateResult r = actualizaCatalogos(zip(kLista, packageDb(QString::fromUtf8(kPackageSql))), o);
    EXPECT_EQ(bases(r), QStringList{QStringLiteral("DUVO0000.mdb")});
    // The template now has the package's three CATMPO rows, so walking "DUVO0000.mdb" updates the
    // template.
    EXPECT_EQ(rows(paths::plantillaPath(), QStringLiteral("SELECT count(*) FROM CATMPO")),
              QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")), QStringLiteral("SELECT * FROM CATMPO")), other);
}

// The bundled sample package must fill, on its own, every catalogue that a fresh template lacks.
TEST_F(CatalogUpdate, TheSamplePackageFillsAFreshTemplate) {
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(DUVO_SAMPLE_PACKAGE)));
    // With the template removed, ensureTemplate builds a fresh one. faltanCatalogosBase must be
    // true for it before the update and false after.
    QFile::remove(paths::plantillaPath());
    QString e;
    ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
    EXPECT_TRUE(faltanCatalogosBase(paths::plantillaPath()));
    UpdateOptions o;
    o.onlyBases = {QStringLiteral("DUVO0000.mdb")};
    const UpdateResult r = actualizaCatalogos(QStringLiteral(DUVO_SAMPLE_PACKAGE), o);
    ASSERT_TRUE(r.allUpdated()) << r.detalle().toStdString();
    EXPECT_FALSE(faltanCatalogosBase(paths::plantillaPath()));
    const QString t = paths::plantillaPath();
    // Every row is plainly a sample.
    const struct {
        const char *table;
        const char *column;
    } marked[] = {{"CatSitios", "Descrip"}, {"CATCLUES", "NOM_UNI"}, {"CATJURISD", "DESCRIP"},
                  {"CATMPO", "DESCRIP"},    {"CATLOCAL", "DESCRIP"}, {"CatCIE10", "Nombre"},
                  {"LISTADET", "DESCRIP"},  {"CatSiNo", "Descrip"},  {"CATMESES", "MES"}};
    for (const auto &m : marked) {
        SCOPED_TRACE(m.table);
        // sum() of the LIKE counts the rows whose column ends in "(MUESTRA)". It equals count(*)
        // only when every row is marked.
        const QString sql = QStringLiteral("SELECT count(*), sum(%2 LIKE '%(MUESTRA)') FROM %1")
                                .arg(QString::fromLatin1(m.table), QString::fromLatin1(m.column));
        // rows() joins a row's columns with "|", so splitting "n|m" gives the count and the marked
        // count.
        const QStringList counts = rows(t, sql).value(0).split(QLatin1Char('|'));
        // A table with no rows would pass the equality, so each must have at least one row.
        EXPECT_GT(counts.value(0).toInt(), 0);
        EXPECT_EQ(counts.value(0), counts.value(1));
    }
    // Enough for a start: an institution with health units in a state, and the
    // look-ups of the capture window.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT count(*) FROM CATCLUES c JOIN CatSitios s ON c.INST = "
                                     "s.Inst WHERE s.IdSitio = '01' AND c.CVE_ENT = '01'")),
              QStringList{QStringLiteral("3")});
    // The lower-case key 'j189' still finds the row, so Clave compares without regard to case in
    // the filled CatCIE10.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT Nombre FROM CatCIE10 WHERE Clave = 'j189'")),
              QStringList{QStringLiteral("NEUMONÍA, NO ESPECIFICADA (MUESTRA)")});
}

// A plain TEST, with no package home, since only the control file's bytes are parsed.
TEST(CatalogList, ControlFileReading) {
    ListaCatalogos l;
    UpdateError e;
    // Any line end; a third field ignored; nothing trimmed; keys exact.
    ASSERT_TRUE(l.lee("BASEDATOS|a.mdb|ignorado\nACTUALIZA| v 1 \rCATCOUNT|2\r\n\r\nCat1|x;y\r\n"
                      "CAT1|s;t;u\r\nCAT2|s2;t2",
                      &e));
    EXPECT_EQ(l.valor(QStringLiteral("BASEDATOS")), QStringLiteral("a.mdb"));
    // Values keep their blanks: " v 1 " is read unchanged.
    EXPECT_EQ(l.valor(QStringLiteral("ACTUALIZA")), QStringLiteral(" v 1 "));
    // An absent key gives an empty string, not a failure.
    EXPECT_EQ(l.valor(QStringLiteral("NADA")), QString());
    QList<CatalogEntry> entries;
    ASSERT_TRUE(entradasCatalogo(l, &entries, &e));
    // CATCOUNT 2 takes CAT1 and CAT2. The third part of CAT1's value does not add an entry.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].source, QStringLiteral("s"));
    EXPECT_EQ(entries[0].target, QStringLiteral("t"));
    EXPECT_EQ(entries[1].target, QStringLiteral("t2"));

    // CATCOUNT as a 16-bit whole number.
    const struct {
        const char *count;
        int entries;  // -1: error
        int number;
    } counts[] = {{" 2 ", 2, 0}, {"1.5", 2, 0}, {"2.5", 2, 0}, {"-3", 0, 0}, {"0", 0, 0},
                  {"", -1, 13},  {"x", -1, 13}, {"32768", -1, 6}};
    for (const auto &c : counts) {
        ListaCatalogos k;
        // CATCOUNT is the last line and CAT1 and CAT2 come before it, so a count of 2 finds both
        // whatever the order. Reading itself always succeeds; only entradasCatalogo judges the
        // count.
        ASSERT_TRUE(k.lee(QByteArray("CAT1|a;b\nCAT2|c;d\nCATCOUNT|") + c.count, &e));
        UpdateError ce;
        QList<CatalogEntry> out;
        const bool ok = entradasCatalogo(k, &out, &ce);
        EXPECT_EQ(ok, c.entries >= 0) << c.count;
        if (ok) {
            EXPECT_EQ(out.size(), c.entries) << c.count;
        } else {
            EXPECT_EQ(ce.number, c.number) << c.count;
        }
    }
}
