// The package-database reader: the kind told from the header, the rows of
// SQLite and Access (Jet 3, Jet 4) files read the same way, and the reader
// process that Access files go through: damaged files refused with their
// reason, progress in the status panel, Esc to cancel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "common/testing/scripted_ui.h"
#include "common/ui/cancel.h"
#include "formats/package_db.h"
#include "test_support.h"

using namespace duvo::formats;

namespace {

QString accessFixture(const char *name) {
    return QStringLiteral(DUVO_FIXTURES_DIR "/access/") + QString::fromLatin1(name);
}

QList<QVariantList> allRows(PackageDb &db, const QString &table) {
    QList<QVariantList> rows;
    QString err;
    EXPECT_TRUE(db.readRows(table, [&](const QVariantList &r) {
        rows << r;
        return true;
    }, &err)) << err.toStdString();
    return rows;
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The copy of an Access file is made in `work`, never beside the fixture.
PackageOpenOptions in(const QTemporaryDir &work) {
    PackageOpenOptions o;
    o.workDir = work.path();
    return o;
}

bool isEmptyDir(const QString &path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
}

}  // namespace

TEST(PackageDb, KindIsToldFromTheHeader) {
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("a.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("k"));
        db.setDatabaseName(sqlite);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("k"));
    QByteArray ace(64, '\0');
    ace.replace(4, 15, "Standard ACE DB");
    QByteArray jet5(64, '\0');
    jet5.replace(4, 15, "Standard Jet DB");
    jet5[0x14] = 2;
    writeFile(dir.filePath(QStringLiteral("ace.accdb")), ace);
    writeFile(dir.filePath(QStringLiteral("jet5.mdb")), jet5);
    writeFile(dir.filePath(QStringLiteral("texto.mdb")), "BASEDATOS|x\r\n");
    writeFile(dir.filePath(QStringLiteral("vacio.mdb")), {});

    const struct {
        QString path;
        PackageDbFormat kind;
    } cases[] = {
        {sqlite, PackageDbFormat::SQLite},
        {accessFixture("jet3-four-tables.mdb"), PackageDbFormat::Jet3},
        {accessFixture("jet4-numeric.mdb"), PackageDbFormat::Jet4},
        {dir.filePath(QStringLiteral("ace.accdb")), PackageDbFormat::OtherAccess},
        {dir.filePath(QStringLiteral("jet5.mdb")), PackageDbFormat::OtherAccess},
        {dir.filePath(QStringLiteral("texto.mdb")), PackageDbFormat::Unknown},
        {dir.filePath(QStringLiteral("vacio.mdb")), PackageDbFormat::Unknown},
        {dir.filePath(QStringLiteral("no.mdb")), PackageDbFormat::Missing},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sniffPackageDb(c.path), c.kind) << c.path.toStdString();
        QString err;
        const auto db = PackageDb::open(c.path, &err, in(dir));
        const bool readable = c.kind == PackageDbFormat::SQLite || c.kind == PackageDbFormat::Jet3 ||
                              c.kind == PackageDbFormat::Jet4;
        EXPECT_EQ(db != nullptr, readable) << c.path.toStdString() << ": " << err.toStdString();
        if (!readable) {
            EXPECT_FALSE(err.isEmpty());
        }
    }
    QString err;
    PackageDb::open(dir.filePath(QStringLiteral("ace.accdb")), &err);
    EXPECT_EQ(err, QStringLiteral("El archivo ace.accdb es una base de datos de Access 2007 o "
                                  "posterior; sólo se leen bases de datos de Access 97 y Access 2000."));
}

TEST(PackageDb, Jet3TablesColumnsAndRows) {
    QTemporaryDir work;
    QString err;
    const auto db = PackageDb::open(accessFixture("jet3-four-tables.mdb"), &err, in(work));
    ASSERT_TRUE(db) << err.toStdString();
    EXPECT_EQ(db->format(), PackageDbFormat::Jet3);
    EXPECT_EQ(db->tables(), (QStringList{QStringLiteral("Table1"), QStringLiteral("Table2"),
                                         QStringLiteral("Table3"), QStringLiteral("Table4")}));
    EXPECT_EQ(db->findTable(QStringLiteral("TABLE1")), QStringLiteral("Table1"));
    EXPECT_EQ(db->findTable(QStringLiteral("MSysObjects")), QString());

    QList<PackageColumn> cols;
    ASSERT_TRUE(db->columns(QStringLiteral("table1"), &cols, &err)) << err.toStdString();
    QStringList desc;
    for (const PackageColumn &c : cols) desc << c.name + QLatin1Char(' ') + c.sqlType;
    EXPECT_EQ(desc.join(QStringLiteral(", ")),
              QStringLiteral("A TEXT, B TEXT, C INTEGER, D INTEGER, E INTEGER, F REAL, G DATETIME, "
                             "H REAL, I INTEGER"));

    const QList<QVariantList> rows = allRows(*db, QStringLiteral("Table1"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("a"), QStringLiteral("b"), 0LL, 0LL, 0LL, 0.0,
                                     QStringLiteral("12/12/1981"), 0.0, 0}));
    EXPECT_EQ(rows[1], (QVariantList{QStringLiteral("abcdefg"), QStringLiteral("hijklmnop"), 2LL,
                                     222LL, 333333333LL, 444.555, QStringLiteral("21/09/1974"),
                                     3.5, 1}));
    ASSERT_TRUE(db->columns(QStringLiteral("Table2"), &cols, &err));
    EXPECT_EQ(cols.size(), 89);
    EXPECT_TRUE(allRows(*db, QStringLiteral("Table2")).isEmpty());
    EXPECT_FALSE(db->readRows(QStringLiteral("NoExiste"), [](const QVariantList &) { return true; }, &err));
    EXPECT_EQ(err, QStringLiteral("No existe la tabla NoExiste"));
}

TEST(PackageDb, Jet4NumericColumns) {
    QTemporaryDir work;
    QString err;
    const auto db = PackageDb::open(accessFixture("jet4-numeric.mdb"), &err, in(work));
    ASSERT_TRUE(db) << err.toStdString();
    EXPECT_EQ(db->tables(), QStringList{QStringLiteral("test")});
    const QList<QVariantList> rows = allRows(*db, QStringLiteral("test"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("some data"), 1LL, 0LL, 0LL, 4LL, -1LL, 1LL}));
}

TEST(PackageDb, SqlitePackageShowsPlainTablesOnlyAndReadsNulls) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("s"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char *s : {"CREATE TABLE CatMuestra (Clave TEXT, Descrip TEXT, N INTEGER)",
                              "INSERT INTO CatMuestra VALUES ('01', 'UNO', 1), ('02', NULL, NULL)",
                              "CREATE VIEW Vista AS SELECT * FROM CatMuestra",
                              "CREATE TABLE \"Con \"\"comillas\"\"\" (x)"})
            ASSERT_TRUE(q.exec(QString::fromLatin1(s))) << s;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("s"));
    QString err;
    const auto db = PackageDb::open(path, &err);
    ASSERT_TRUE(db) << err.toStdString();
    EXPECT_EQ(db->tables(), (QStringList{QStringLiteral("CatMuestra"), QStringLiteral("Con \"comillas\"")}));
    QList<PackageColumn> cols;
    ASSERT_TRUE(db->columns(QStringLiteral("catmuestra"), &cols, &err));
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols[2].sqlType, QStringLiteral("INTEGER"));
    const QList<QVariantList> rows = allRows(*db, QStringLiteral("CATMUESTRA"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("01"), QStringLiteral("UNO"), 1}));
    EXPECT_FALSE(rows[1][1].isValid());
    // Stopping early is no error.
    int seen = 0;
    EXPECT_TRUE(db->readRows(QStringLiteral("CatMuestra"), [&](const QVariantList &) { return ++seen < 1; }, &err));
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(allRows(*db, QStringLiteral("Con \"comillas\"")).isEmpty());
}

// An empty text of an Access file stays an empty text, apart from NULL: the
// fixture's first row has A = '' and B = NULL.
TEST(PackageDb, AccessEmptyTextIsNotNull) {
    QTemporaryDir work;
    QString err;
    const auto db = PackageDb::open(accessFixture("jet3-empty-text.mdb"), &err, in(work));
    ASSERT_TRUE(db) << err.toStdString();
    const QList<QVariantList> rows = allRows(*db, QStringLiteral("Table1"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0][0].isNull());
    EXPECT_EQ(rows[0][0].typeId(), QMetaType::QString);
    EXPECT_EQ(rows[0][0].toString(), QString());
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_EQ(rows[1][0], QVariant(QStringLiteral("abcdefg")));
}

// A damaged Access file is refused with its reason, whatever the reader does
// with it: the program itself never parses it. Nothing is left in the work
// folder.
TEST(PackageDb, DamagedAccessFilesAreRefusedWithTheirReason) {
    const QByteArray jet3 = duvo::test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    QByteArray loop = jet3;
    loop[0x18DE6] = char(0xA1);  // makes the parser loop for ever on its catalogue
    const QString lead = QStringLiteral("El archivo de base de datos del paquete está dañado: no se pudo leer ");
    struct Case {
        const char *name;
        QString file;
        QByteArray bytes;
        QString reader;  // empty: the real one
        int wallSeconds, stallSeconds;
        PackageOpenFailure failure;
        QString message;
    };
    const QString fake = QStringLiteral(FAKE_ACCESS_READER);
    const Case cases[] = {
        {"catalogue cut off", QStringLiteral("corto.mdb"), jet3.left(4096), {}, 60, 60,
         PackageOpenFailure::Damaged, lead + QStringLiteral("corto.mdb (no se pudo leer su catálogo de tablas).")},
        {"table cut off", QStringLiteral("corto.mdb"), jet3.left(40000), {}, 60, 60, PackageOpenFailure::Damaged,
         lead + QStringLiteral("corto.mdb (no se pudo leer la tabla Table1).")},
        {"parser loop, stalled", QStringLiteral("lazo.mdb"), loop, {}, 60, 1, PackageOpenFailure::Damaged,
         lead + QStringLiteral("lazo.mdb (la lectura dejó de avanzar).")},
        {"parser loop, out of time", QStringLiteral("lazo.mdb"), loop, {}, 1, 60, PackageOpenFailure::Damaged,
         lead + QStringLiteral("lazo.mdb (la lectura pasó del tiempo permitido).")},
        {"reader crashes", QStringLiteral("crash.mdb"), jet3, fake, 60, 60, PackageOpenFailure::Damaged,
         lead + QStringLiteral("crash.mdb (su lectura terminó de forma anormal).")},
        {"reader floods its output", QStringLiteral("flood.mdb"), jet3, fake, 60, 1, PackageOpenFailure::Damaged,
         lead + QStringLiteral("flood.mdb (la lectura dejó de avanzar).")},
        {"reader ends without finishing", QStringLiteral("nofin.mdb"), jet3, fake, 60, 60,
         PackageOpenFailure::Damaged, lead + QStringLiteral("nofin.mdb (su lectura terminó de forma anormal).")},
        {"no reader", QStringLiteral("p.mdb"), jet3, QStringLiteral("/no/existe/duvo-access-reader"), 60, 60,
         PackageOpenFailure::NotReadable,
         QStringLiteral("No se encontró el programa duvo-access-reader, que lee las bases de datos de "
                        "Access; debe estar junto al programa. No se pudo leer p.mdb.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, work;
        const QString path = dir.filePath(c.file);
        writeFile(path, c.bytes);
        PackageOpenOptions o = in(work);
        o.readerProgram = c.reader;
        o.limits.wallSeconds = c.wallSeconds;
        o.limits.stallSeconds = c.stallSeconds;
        QString err;
        PackageOpenFailure failure = PackageOpenFailure::None;
        EXPECT_FALSE(PackageDb::open(path, &err, o, &failure));
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(err, c.message);
        EXPECT_TRUE(isEmptyDir(work.path()));
    }
}

// One byte of an Access fixture set to a value.
struct Patch {
    qsizetype at;
    char value;
};
QByteArray patched(const QByteArray &bytes, std::initializer_list<Patch> patches) {
    QByteArray b = bytes;
    for (const Patch &p : patches) b[p.at] = p.value;
    return b;
}

// jet4-numeric.mdb with its memo (test.col1, "some data" kept after its
// header, at 0x1cfe2) moved into a chain of one long-value row: a page added
// at the end of the file (page 32) holds that row, the link to no next row
// followed by "hi" as Jet 4 compresses it; the header declares `declared`
// bytes kept in the chain that starts at page 32, row 0.
QByteArray jet4MemoInAChain(char declared) {
    const QByteArray jet4 = duvo::test::fixtureBytes(QStringLiteral("access/jet4-numeric.mdb"));
    constexpr int kPage = 4096;
    const QByteArray row("\x00\x00\x00\x00\xff\xfehi", 8);
    QByteArray page(kPage, '\0');
    page[0] = 0x01;  // a data page
    page[12] = 1;    // one row, at the end of the page
    page[14] = char((kPage - row.size()) & 0xff);
    page[15] = char((kPage - row.size()) >> 8);
    page.replace(kPage - row.size(), row.size(), row);
    return patched(jet4 + page, {{0x1cfe2, declared}, {0x1cfe5, 0x00}, {0x1cfe6, 0x00}, {0x1cfe7, 0x20}});
}

// jet3-four-tables.mdb with the Date G of Table1's first row (at 0xffe8)
// holding the eight bytes of another double.
QByteArray jet3Date(const QByteArray &day) {
    QByteArray b = duvo::test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    b.replace(0xffe8, 8, day);
    return b;
}

// jet4-numeric.mdb with the NUMERIC col2 of test's row (at 0x1cf7c) holding
// other 17 bytes.
QByteArray jet4Numeric(const QByteArray &value) {
    QByteArray b = duvo::test::fixtureBytes(QStringLiteral("access/jet4-numeric.mdb"));
    b.replace(0x1cf7c, 17, value);
    return b;
}

// Damage the parser reads through without a fault is caught by what the file
// says of itself: the reader refuses a file whose tables it cannot read whole.
// Offsets in jet3-four-tables.mdb (2048-byte pages): the catalogue's definition
// on page 2 (a column's type at 0x1071), its rows on page 18 (Table4's row at
// 0x92b1, its first byte the row's column count; Table1's row at 0x937a, Table2's at 0x9337, MSysACEs' at 0x9699;
// a row's fixed columns start one byte in: Id at +0, Type at +8, Flags at +26;
// Table1's name at 0x9399), its row list at 0x900a; Table1's rows on page 31
// (row list at 0xf80a, its first row at 0xffd8, its second at 0xffa2);
// Table1's definition on page 29 (its text column A's type at 0xe83b). In
// jet4-numeric.mdb (4096-byte pages): test's one row at the end of page 28,
// the header of its memo col1 at 0x1cfe2.
TEST(PackageDb, AccessFilesWhoseTablesCannotBeReadWholeAreRefused) {
    const QByteArray jet3 = duvo::test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    const QByteArray jet4 = duvo::test::fixtureBytes(QStringLiteral("access/jet4-numeric.mdb"));
    ASSERT_FALSE(jet3.isEmpty());
    ASSERT_FALSE(jet4.isEmpty());
    const QString lead = QStringLiteral("El archivo de base de datos del paquete está dañado: no se pudo leer c.mdb (");
    const struct {
        const char *name;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"a catalogue row flagged as deleted", patched(jet3, {{0x902f, char(jet3[0x902f] | 0x40)}}),
         "su catálogo de tablas declara 22 objetos y se leyeron 21"},
        {"a catalogue row giving more columns than the catalogue has", patched(jet3, {{0x92b1, char(0xdd)}}),
         "su catálogo de tablas tiene un registro dañado"},
        {"a catalogue column of another type", patched(jet3, {{0x1071, 0x5f}}),
         "la definición de su catálogo de tablas está dañada"},
        {"a user table flagged as a system table", patched(jet3, {{0x9395, 0x02}}),
         "su catálogo marca la tabla Table1 como tabla del sistema"},
        {"an object of no known kind", patched(jet3, {{0x9383, 0x63}}),
         "su catálogo tiene un objeto de un tipo desconocido (99)"},
        {"a table name with a control character", patched(jet3, {{0x939c, 0x01}}),
         "su catálogo tiene una tabla con un nombre ilegible"},
        {"a table name with a character Access forbids", patched(jet3, {{0x939c, '!'}}),
         "su catálogo tiene una tabla con un nombre ilegible"},
        {"two tables on one definition", patched(jet3, {{0x9338, 29}}),
         "su catálogo da a la tabla Table2 la definición de otra tabla"},
        {"a row flagged as deleted", patched(jet3, {{0xf80b, char(jet3[0xf80b] | 0x40)}}),
         "la tabla Table1 declara 2 registros y se leyeron 1"},
        {"a row that cannot be taken apart", patched(jet3, {{0xffa2, char(0x89)}}),
         "la tabla Table1 declara 2 registros y se leyeron 1"},
        // A one-byte text read as an OLE object: no object can be read from
        // it, and no value is guessed for it.
        {"a value that cannot be read as its column's type", patched(jet3, {{0xe83b, 0x0b}}),
         "el valor de la columna A de la tabla Table1 en el registro 1 no se pudo leer (objeto OLE dañado)"},
        // The same with A of row 1 NULL (its bit of the null mask at 0xfffe
        // cleared) and A of row 2 (seven bytes at 0xffc2) made to start like
        // an OLE header that declares nothing kept after it: shorter than a
        // header all the same.
        {"an OLE value shorter than its header",
         patched(jet3, {{0xe83b, 0x0b}, {0xfffe, char(0xfe)}, {0xffc2, 0}, {0xffc3, 0}, {0xffc4, 0},
                        {0xffc5, char(0x80)}}),
         "el valor de la columna A de la tabla Table1 en el registro 2 no se pudo leer (objeto OLE dañado)"},
        // A of row 2 taking B's bytes too (B's offset at 0xffd3 set to the
        // end of the data): a whole header, whose link points past the file,
        // so that the object reads empty while the header declares a length.
        {"an OLE value that reads empty while its header declares a length",
         patched(jet3, {{0xe83b, 0x0b}, {0xfffe, char(0xfe)}, {0xffd3, 0x30}}),
         "el valor de la columna A de la tabla Table1 en el registro 2 no se pudo leer (objeto OLE dañado)"},
        // A one-byte text read as a memo: shorter than a memo's header.
        {"a text whose type reads as memo", patched(jet3, {{0xe83b, 0x0c}}),
         "el valor de la columna A de la tabla Table1 en el registro 1 no se pudo leer (texto largo dañado)"},
        {"a memo kept after its header with fewer bytes than it declares",
         patched(jet4, {{0x1cfe2, 0x0c}}),
         "el valor de la columna col1 de la tabla test en el registro 1 no se pudo leer entero (texto largo "
         "dañado)"},
        {"a memo whose long-value chain ends before its declared length", jet4MemoInAChain(0x08),
         "el valor de la columna col1 de la tabla test en el registro 1 no se pudo leer entero (texto largo "
         "dañado)"},
        // The Double F of row 1 (at 0xffe0) set to NaN, then to infinity.
        {"a Double holding NaN", patched(jet3, {{0xffe6, char(0xf8)}, {0xffe7, 0x7f}}),
         "el valor de la columna F de la tabla Table1 en el registro 1 no es un número"},
        {"a Double holding infinity", patched(jet3, {{0xffe6, char(0xf0)}, {0xffe7, 0x7f}}),
         "el valor de la columna F de la tabla Table1 en el registro 1 no es un número"},
        // The Date G of row 1 (eight bytes at 0xffe8) set to what no day of
        // the years 100 to 9999 is.
        {"a Date holding NaN", patched(jet3, {{0xffee, char(0xf8)}, {0xffef, 0x7f}}),
         "el valor de la columna G de la tabla Table1 en el registro 1 no es una fecha"},
        {"a Date holding infinity", patched(jet3, {{0xffee, char(0xf0)}, {0xffef, 0x7f}}),
         "el valor de la columna G de la tabla Table1 en el registro 1 no es una fecha"},
        {"a Date holding minus infinity", patched(jet3, {{0xffee, char(0xf0)}, {0xffef, char(0xff)}}),
         "el valor de la columna G de la tabla Table1 en el registro 1 no es una fecha"},
        {"a Date ten thousand million days on", jet3Date(QByteArray::fromHex("000000205fa00242")),
         "el valor de la columna G de la tabla Table1 en el registro 1 no es una fecha"},
        {"a Date ten million days back", jet3Date(QByteArray::fromHex("00000000d01263c1")),
         "el valor de la columna G de la tabla Table1 en el registro 1 no es una fecha"},
        {"a Date on 01/01/10000", jet3Date(QByteArray::fromHex("0000000041924641")),
         "el valor de la columna G de la tabla Table1 en el registro 1 no es una fecha"},
        {"a Date on 31/12/0099", jet3Date(QByteArray::fromHex("00000000361024c1")),
         "el valor de la columna G de la tabla Table1 en el registro 1 no es una fecha"},
        // The NUMERIC col2 of test's row (17 bytes at 0x1cf7c: a sign byte,
        // then four little-endian words, the most significant first) given 29
        // digits (10^28), then 39.
        {"a NUMERIC of 29 digits", jet4Numeric(QByteArray::fromHex("00" "00000000" "5ece4f20" "6102253e" "00000010")),
         "el valor de la columna col2 de la tabla test en el registro 1 no es un número (más de 28 dígitos)"},
        {"a NUMERIC of 39 digits", patched(jet4, {{0x1cf80, 0x7f}}),
         "el valor de la columna col2 de la tabla test en el registro 1 no es un número (más de 28 dígitos)"},
        // test's one row lies at the end of page 28; the file ends inside it.
        {"a file cut inside its last data page", jet4.left(28 * 4096 + 4000),
         "el registro 1 de la tabla test está cortado (el archivo termina dentro de su página)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, work;
        const QString path = dir.filePath(QStringLiteral("c.mdb"));
        writeFile(path, c.bytes);
        QString err;
        PackageOpenFailure failure = PackageOpenFailure::None;
        EXPECT_FALSE(PackageDb::open(path, &err, in(work), &failure));
        EXPECT_EQ(failure, PackageOpenFailure::Damaged);
        EXPECT_EQ(err, lead + QString::fromUtf8(c.why) + QStringLiteral(")."));
        EXPECT_TRUE(isEmptyDir(work.path()));
    }
}

// Dates and NUMERICs are read from the bytes the file keeps: a date of any
// year Access keeps (before 1900 too, with its time of day), a NUMERIC of
// 28 digits.
TEST(PackageDb, AccessDatesAndNumericsAtTheirLimitsReadWhole) {
    const struct {
        const char *name;
        QByteArray bytes;
        const char *table;
        int column;
        QVariant value;
    } cases[] = {
        {"the first day Access keeps", jet3Date(QByteArray::fromHex("00000000341024c1")), "Table1", 6,
         QStringLiteral("01/01/0100")},
        {"the last day Access keeps", jet3Date(QByteArray::fromHex("0000008040924641")), "Table1", 6,
         QStringLiteral("31/12/9999")},
        {"a day before 1900 with its time", jet3Date(QByteArray::fromHex("000000000000f4bf")), "Table1", 6,
         QStringLiteral("29/12/1899 06:00:00")},
        {"a NUMERIC of 28 digits", jet4Numeric(QByteArray::fromHex("80" "00000000" "5ece4f20" "6102253e" "ffffff0f")),
         "test", 1, -1e28},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, work;
        const QString path = dir.filePath(QStringLiteral("c.mdb"));
        writeFile(path, c.bytes);
        QString err;
        const auto db = PackageDb::open(path, &err, in(work));
        ASSERT_TRUE(db) << err.toStdString();
        const QList<QVariantList> rows = allRows(*db, QString::fromLatin1(c.table));
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows[0].value(c.column), c.value);
    }
}

// A memo kept in a chain of long-value rows reads whole when the chain holds
// every byte its header declares.
TEST(PackageDb, AccessMemoKeptInAChainIsReadWhole) {
    QTemporaryDir dir, work;
    const QString path = dir.filePath(QStringLiteral("c.mdb"));
    writeFile(path, jet4MemoInAChain(0x04));
    QString err;
    const auto db = PackageDb::open(path, &err, in(work));
    ASSERT_TRUE(db) << err.toStdString();
    const QList<QVariantList> rows = allRows(*db, QStringLiteral("test"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0), QVariant(QStringLiteral("hi")));
}

// A system table whose flags were lost is still no user table.
TEST(PackageDb, SystemTablesAreNeverListedAsUserTables) {
    const QByteArray jet3 = duvo::test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    QTemporaryDir dir, work;
    const QString path = dir.filePath(QStringLiteral("c.mdb"));
    writeFile(path, patched(jet3, {{0x96b7, 0x00}}));  // MSysACEs' flags 0x80000000 -> 0
    QString err;
    const auto db = PackageDb::open(path, &err, in(work));
    ASSERT_TRUE(db) << err.toStdString();
    EXPECT_EQ(db->tables(), (QStringList{QStringLiteral("Table1"), QStringLiteral("Table2"),
                                         QStringLiteral("Table3"), QStringLiteral("Table4")}));
}

// The reader program itself: its refusal is an "error" line and exit code 2,
// and it makes its copy itself, refusing a path that exists, a file or a link.
TEST(AccessReader, RefusesWithAnErrorLineAndMakesItsOwnCopy) {
    const QString reader = accessReaderFallback();
    ASSERT_TRUE(QFileInfo(reader).isExecutable()) << reader.toStdString();
    QTemporaryDir dir;
    const auto run = [&](const QString &in, const QString &out) {
        QProcess p;
        p.start(reader, {in, out});
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };
    const QString damaged = dir.filePath(QStringLiteral("d.mdb"));
    writeFile(damaged, patched(duvo::test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb")),
                               {{0xffa2, char(0x89)}}));
    auto [code, out] = run(damaged, dir.filePath(QStringLiteral("d.sqlite")));
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(out.endsWith(QStringLiteral("error la tabla Table1 declara 2 registros y se leyeron 1\n")))
        << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("d.sqlite"))));  // no half copy left

    const QString existing = dir.filePath(QStringLiteral("existe.sqlite"));
    writeFile(existing, "mio");
    const QString link = dir.filePath(QStringLiteral("enlace.sqlite"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nada")), link));
    for (const QString &target : {existing, link}) {
        SCOPED_TRACE(target.toStdString());
        std::tie(code, out) = run(accessFixture("jet3-four-tables.mdb"), target);
        EXPECT_EQ(code, 2);
        EXPECT_EQ(out, QStringLiteral("error la copia de trabajo ya existe\n"));
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mio"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nada"))));

    std::tie(code, out) = run(accessFixture("jet3-four-tables.mdb"), dir.filePath(QStringLiteral("nueva.sqlite")));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out.endsWith(QStringLiteral("fin\n")));
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("nueva.sqlite"))).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

// A read shows its progress in the status panel and gives the panel back; Esc
// (the scripted cancel) stops it and leaves nothing behind.
TEST(PackageDb, AccessReadShowsProgressAndEscCancelsIt) {
    duvo::ui::ScriptedUi u;
    u.setStatus(QStringLiteral("Listo"));
    QTemporaryDir work;
    QString err;
    {
        const auto db = PackageDb::open(accessFixture("jet3-four-tables.mdb"), &err, in(work));
        ASSERT_TRUE(db) << err.toStdString();
        EXPECT_TRUE(u.statusHistory.filter(QStringLiteral("Leyendo la base de datos del paquete")).size() > 0)
            << u.statusHistory.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(u.status(), QStringLiteral("Listo"));
        EXPECT_FALSE(isEmptyDir(work.path()));  // the copy lives as long as the package is open
    }
    EXPECT_TRUE(isEmptyDir(work.path()));

    // Esc, as the window library's hooks would report it.
    const duvo::ui::CancelHooks before = duvo::ui::cancelHooks();
    int watches = 0;
    duvo::ui::cancelHooks() = {[&](bool on) { watches += on ? 1 : -1; }, [&] { return watches > 0; }};
    PackageOpenFailure failure = PackageOpenFailure::None;
    EXPECT_FALSE(PackageDb::open(accessFixture("jet3-four-tables.mdb"), &err, in(work), &failure));
    duvo::ui::cancelHooks() = before;
    EXPECT_EQ(failure, PackageOpenFailure::Cancelled);
    EXPECT_EQ(err, QStringLiteral("Se canceló la lectura del archivo de base de datos del paquete "
                                  "jet3-four-tables.mdb."));
    EXPECT_EQ(watches, 0);
    EXPECT_EQ(u.status(), QStringLiteral("Listo"));
    EXPECT_TRUE(isEmptyDir(work.path()));
}
