// The catalogue update judges every package column by the column it fills:
// its kind, its values and its NOT NULL, for targets of the schema and
// outside it, for SQLite and Access packages; a refusal changes nothing.
#include "package_fixture.h"

using namespace duvo;
using namespace duvo::maintenance;

namespace {

class CatalogKinds : public test::PackageHome {
protected:
    // A catalogue outside the schema, as an earlier package made it, in every
    // database of the walk: one column of each declared type, one row.
    void makeTarget(const QString &sql) {
        for (const QString &b : basesDeDatos(paths::datosDir())) {
            const QString conn = QStringLiteral("destino");
            test::openScratch(datos(b), conn, sql);
            db::closeConnection(conn);
        }
    }
    static QString definition(const QString &table) {
        return rows(datos(QStringLiteral("DUVO1214.mdb")),
                    QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1'").arg(table))
            .value(0);
    }
};

const QByteArray kHead = "BASEDATOS|catalogos.mdb\r\nACTUALIZA|V\r\nCATCOUNT|1\r\n";

const char *kTipos =
    "CREATE TABLE CatTipos (Clave TEXT NOT NULL, N INTEGER, R REAL, D NUMERIC, T TEXT, F DATETIME, "
    "B BLOB, L); INSERT INTO CatTipos (Clave) VALUES ('VIEJA');";

}  // namespace

// Each row: a package column of a declared type holding a value in its second
// row (the first is NULL), written in lower case, filling a column of the
// target. Accepted rows give the value as stored, with the target's
// definition kept; refused ones the reason after "fila 2, columna X".
TEST_F(CatalogKinds, EachPackageColumnKindAgainstEachTargetColumnType) {
    makeTarget(QString::fromUtf8(kTipos));
    const QString before = definition(QStringLiteral("CatTipos"));
    ASSERT_FALSE(before.isEmpty());
    const QString otroTipo = QStringLiteral("un valor de tipo %1, y esa columna de %2 es de tipo %3 (CAT1)");
    const struct {
        const char *caso;
        const char *target;     // entry's target
        const char *key;        // target's key column
        const char *column;     // target's column (the package writes it in lower case)
        const char *declared;   // the package column's declared type
        const char *value;      // SQL of the value in row 2
        QString stored;         // accepted: typeof|value as stored; empty: refused
        QString why;            // refused: what follows "columna X"
    } cases[] = {
        // Into a number column: numbers, and texts that are numbers, judged one by one.
        {"untyped word into INTEGER", "CatTipos", "Clave", "N", "", "'doce'", {}, QStringLiteral(": no es un número")},
        {"untyped number into INTEGER", "CatTipos", "Clave", "N", "", "'12'", QStringLiteral("integer|12"), {}},
        {"text number into REAL", "CatTipos", "Clave", "R", "TEXT", "' 7.5 '", QStringLiteral("real|7.5"), {}},
        {"real into INTEGER", "CatTipos", "Clave", "N", "REAL", "1.5", QStringLiteral("real|1.5"), {}},
        {"integer into NUMERIC", "CatTipos", "Clave", "D", "INTEGER", "3", QStringLiteral("integer|3"), {}},
        {"date into INTEGER", "CatTipos", "Clave", "N", "DATETIME", "'12/12/1981'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("DATETIME"), QStringLiteral("CatTipos"), QStringLiteral("INTEGER"))},
        {"date into REAL", "CatTipos", "Clave", "R", "DATE", "'12/12/1981'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("DATE"), QStringLiteral("CatTipos"), QStringLiteral("REAL"))},
        {"date into NUMERIC", "CatTipos", "Clave", "D", "DATETIME", "'12/12/1981'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("DATETIME"), QStringLiteral("CatTipos"), QStringLiteral("NUMERIC"))},
        {"blob into INTEGER", "CatTipos", "Clave", "N", "BLOB", "x'01'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("BLOB"), QStringLiteral("CatTipos"), QStringLiteral("INTEGER"))},
        // Into a text column: texts and dates; no numbers, no bytes.
        {"date into TEXT", "CatTipos", "Clave", "T", "DATETIME", "'12/12/1981'", QStringLiteral("text|'12/12/1981'"), {}},
        {"integer into TEXT", "CatTipos", "Clave", "T", "INTEGER", "5", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("INTEGER"), QStringLiteral("CatTipos"), QStringLiteral("TEXT"))},
        {"blob into TEXT", "CatTipos", "Clave", "T", "BLOB", "x'01'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("BLOB"), QStringLiteral("CatTipos"), QStringLiteral("TEXT"))},
        {"untyped bytes into TEXT", "CatTipos", "Clave", "T", "", "x'00ff'", {}, QStringLiteral(": es un valor binario")},
        // Into a date column: dates only.
        {"date into DATETIME", "CatTipos", "Clave", "F", "DATETIME", "'21/09/1974'", QStringLiteral("text|'21/09/1974'"), {}},
        {"text into DATETIME", "CatTipos", "Clave", "F", "TEXT", "'21/09/1974'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("TEXT"), QStringLiteral("CatTipos"), QStringLiteral("DATETIME"))},
        {"integer into DATETIME", "CatTipos", "Clave", "F", "INTEGER", "5", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("INTEGER"), QStringLiteral("CatTipos"), QStringLiteral("DATETIME"))},
        {"untyped number into DATETIME", "CatTipos", "Clave", "F", "", "5", {}, QStringLiteral(": no es una fecha")},
        // Into a BLOB column: bytes only; into an untyped one, anything.
        {"blob into BLOB", "CatTipos", "Clave", "B", "BLOB", "x'00ff'", QStringLiteral("blob|X'00FF'"), {}},
        {"text into BLOB", "CatTipos", "Clave", "B", "TEXT", "'a'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("TEXT"), QStringLiteral("CatTipos"), QStringLiteral("BLOB"))},
        {"integer into untyped", "CatTipos", "Clave", "L", "INTEGER", "5", QStringLiteral("integer|5"), {}},
        {"date into untyped", "CatTipos", "Clave", "L", "DATETIME", "'12/12/1981'", QStringLiteral("text|'12/12/1981'"), {}},
        // NULL has no kind: a column of another kind holding none goes in.
        {"only NULL dates into INTEGER", "CatTipos", "Clave", "N", "DATETIME", "NULL", QStringLiteral("null|NULL"), {}},
        // Tables of the schema are judged the same way.
        {"date into a number column of the schema", "LISTADET", "CAUSA", "EDAD_I", "DATETIME", "'12/12/1981'", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("DATETIME"), QStringLiteral("LISTADET"), QStringLiteral("INTEGER"))},
        {"integer into a text column of the schema", "CatSexo", "IdSexo", "Descrip", "INTEGER", "5", {},
         QStringLiteral(", ") + otroTipo.arg(QStringLiteral("INTEGER"), QStringLiteral("CatSexo"), QStringLiteral("VARCHAR(60)"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        const QString key = QString::fromLatin1(c.key).toLower(), col = QString::fromLatin1(c.column).toLower();
        const QString decl = QString::fromLatin1(c.declared);
        const QString sql = QStringLiteral("CREATE TABLE P (%1 TEXT, %2 %3); INSERT INTO P VALUES ('1', NULL), "
                                           "('2', %4);")
                                .arg(key, col, decl, QString::fromLatin1(c.value));
        if (QLatin1String(c.target) == QLatin1String("CatTipos"))
            makeTarget(QStringLiteral("DROP TABLE CatTipos; ") + QString::fromUtf8(kTipos));
        const auto fingerprint = datosFingerprint();
        const UpdateResult r = actualizaCatalogos(
            zip(kHead + "CAT1|P;" + QByteArray(c.target) + "\r\n", packageDb(sql)));
        if (c.stored.isEmpty()) {
            ASSERT_TRUE(r.failure);
            EXPECT_EQ(r.failure->stage, UpdateStage::Package);
            EXPECT_TRUE(r.databases.isEmpty());
            const QString lead = QStringLiteral("La tabla P del paquete tiene ");
            EXPECT_TRUE(r.failure->error.description.contains(QStringLiteral("fila 2, columna ") +
                                                              QLatin1String(c.column) + c.why))
                << r.failure->error.description.toStdString();
            EXPECT_TRUE(r.failure->error.description.startsWith(lead)) << r.failure->error.description.toStdString();
            EXPECT_TRUE(r.failure->error.description.endsWith(QStringLiteral("; no se actualizó ningún catálogo")));
            EXPECT_EQ(datosFingerprint(), fingerprint);
        } else {
            ASSERT_FALSE(r.failure) << r.detalle().toStdString();
            EXPECT_TRUE(r.allUpdated());
            for (const QString &b : basesDeDatos(paths::datosDir()))
                EXPECT_EQ(rows(datos(b), QStringLiteral("SELECT typeof(%1), quote(%1) FROM %2 WHERE %3 = '2'")
                                             .arg(QLatin1String(c.column), QLatin1String(c.target),
                                                  QLatin1String(c.key))),
                          QStringList{c.stored})
                    << b.toStdString();
            if (QLatin1String(c.target) == QLatin1String("CatTipos")) {
                EXPECT_EQ(definition(QStringLiteral("CatTipos")), before);
            }
        }
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

// A package column declared NOT NULL keeps it in the table the update makes,
// so that a later package's NULL in it, or a package without it, is refused;
// the column names of the later packages are written in another letter case.
TEST_F(CatalogKinds, NotNullOfAMadeTableHoldsForLaterPackages) {
    const QByteArray lista = kHead + "CAT1|P;CatNueva\r\n";
    const UpdateResult first = actualizaCatalogos(zip(
        lista, packageDb(QStringLiteral("CREATE TABLE P (Clave TEXT NOT NULL, Descrip TEXT, Valor);"
                                        "INSERT INTO P VALUES ('1', 'UNO', 1);"))));
    ASSERT_FALSE(first.failure) << first.detalle().toStdString();
    EXPECT_EQ(definition(QStringLiteral("CatNueva")),
              QStringLiteral("CREATE TABLE \"CatNueva\" (\"Clave\" TEXT NOT NULL, \"Descrip\" TEXT, \"Valor\")"));

    const auto before = datosFingerprint();
    const struct {
        const char *caso;
        const char *sql;
        const char *detalle;
    } refusals[] = {
        {"a NULL key", "CREATE TABLE P (CLAVE TEXT, DESCRIP TEXT); INSERT INTO P VALUES ('1', 'UNO'), (NULL, 'DOS');",
         "prActualizaCatalogo - 13: La tabla P del paquete no tiene valor en la fila 2, columna Clave, que requiere "
         "CatNueva (CAT1); no se actualizó ningún catálogo"},
        {"no key column", "CREATE TABLE P (descrip TEXT); INSERT INTO P VALUES ('UNO');",
         "prActualizaCatalogo - 53: La tabla P del paquete no tiene la columna Clave que requiere CatNueva (CAT1) en "
         "DUVO0000.mdb"},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.caso);
        const UpdateResult r = actualizaCatalogos(zip(lista, packageDb(QString::fromUtf8(c.sql))));
        ASSERT_TRUE(r.failure);
        EXPECT_EQ(r.detalle(), QString::fromUtf8(c.detalle));
        EXPECT_TRUE(r.databases.isEmpty());
        EXPECT_EQ(datosFingerprint(), before);
    }
    // The same package with its key goes in, under the table's own definition.
    const UpdateResult r = actualizaCatalogos(
        zip(lista, packageDb(QStringLiteral("CREATE TABLE P (CLAVE, DESCRIP, VALOR); INSERT INTO P VALUES "
                                            "('2', 'DOS', '2');"))));
    ASSERT_FALSE(r.failure) << r.detalle().toStdString();
    EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")), QStringLiteral("SELECT Clave, Descrip, Valor FROM CatNueva")),
              QStringList{QStringLiteral("2|DOS|2")});
    EXPECT_TRUE(definition(QStringLiteral("CatNueva")).contains(QStringLiteral("\"Clave\" TEXT NOT NULL")));
}

// An Access package is judged by the same rule: its dates are dates, not
// texts nor numbers. Table1 of the Jet 3 fixture (F a Double, G a Date) into
// a catalogue outside the schema made by hand, its columns in lower case.
TEST_F(CatalogKinds, AccessColumnsAgainstTheTargetsTypes) {
    const QByteArray jet3 = test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    ASSERT_FALSE(jet3.isEmpty());
    QByteArray fAsDate = jet3;
    fAsDate[0xe895] = 0x08;  // F's type byte in Table1's definition: Double -> Date
    const QString cols = QStringLiteral("a TEXT, b TEXT, c INTEGER, d INTEGER, e INTEGER, f %1, g %2, h REAL, i INTEGER");
    const struct {
        const char *caso;
        QByteArray bytes;
        QString f, g;   // declared types of the target's f and g
        QString fg;     // accepted: f|g of the second row; empty: refused
        QString why;    // refused: the end of the message
    } cases[] = {
        {"the package as made", jet3, QStringLiteral("REAL"), QStringLiteral("DATETIME"),
         QStringLiteral("444.555|21/09/1974"), {}},
        {"dates into a text column", jet3, QStringLiteral("REAL"), QStringLiteral("TEXT"),
         QStringLiteral("444.555|21/09/1974"), {}},
        {"a Double turned Date into a number column", fAsDate, QStringLiteral("REAL"), QStringLiteral("DATETIME"), {},
         QStringLiteral("La tabla Table1 del paquete tiene en la fila 1, columna f, un valor de tipo DATETIME, y esa "
                        "columna de CatAccess es de tipo REAL (CAT1); no se actualizó ningún catálogo")},
        {"a Double turned Date into a text column", fAsDate, QStringLiteral("TEXT"), QStringLiteral("DATETIME"),
         QStringLiteral("19/03/1901 13:19:12|21/09/1974"), {}},
        {"dates into a number column", jet3, QStringLiteral("REAL"), QStringLiteral("INTEGER"), {},
         QStringLiteral("La tabla Table1 del paquete tiene en la fila 1, columna g, un valor de tipo DATETIME, y esa "
                        "columna de CatAccess es de tipo INTEGER (CAT1); no se actualizó ningún catálogo")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        makeTarget(QStringLiteral("DROP TABLE IF EXISTS CatAccess; CREATE TABLE CatAccess (") + cols.arg(c.f, c.g) +
                   QStringLiteral(");"));
        const QString made = definition(QStringLiteral("CatAccess"));
        const QString mdb = home.file(QStringLiteral("Catalogos97.mdb"));
        {
            QFile out(mdb);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        const auto before = datosFingerprint();
        const UpdateResult r = actualizaCatalogos(
            zip("BASEDATOS|Catalogos97.mdb\r\nCATCOUNT|1\r\nCAT1|table1;CatAccess\r\n", mdb,
                QStringLiteral("Catalogos97.mdb")));
        if (c.fg.isEmpty()) {
            ASSERT_TRUE(r.failure);
            EXPECT_EQ(r.failure->error.description, c.why);
            EXPECT_EQ(datosFingerprint(), before);
        } else {
            ASSERT_FALSE(r.failure) << r.detalle().toStdString();
            EXPECT_EQ(rows(datos(QStringLiteral("DUVO1214.mdb")), QStringLiteral("SELECT f, g FROM CatAccess WHERE a = 'abcdefg'")),
                      QStringList{c.fg});
            EXPECT_EQ(definition(QStringLiteral("CatAccess")), made);
        }
        EXPECT_TRUE(leftovers().isEmpty());
    }
}
