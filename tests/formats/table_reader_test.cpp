/*
 * Checks that parseTextTable and readTextTable turn dBase and FoxPro table bytes into a TextTable
 * of field descriptions and rows of strings. The input bytes come either from DbfWriter output
 * with its version byte overwritten, or from the foxTable helper, which builds FoxPro tables with
 * null flags, deletion marks and a header code-page byte. Each test goes through the local parse
 * wrapper, which passes a fixed file name so every refusal can be checked to name the file. The
 * cases cover accepted version bytes, a missing end mark, binary field types, code-page choice, a
 * list of malformed headers, random mutations and a missing file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "fox_table.h"
#include "formats/dbase.h"
#include "formats/table_reader.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::formats;
using duvo::test::FoxField;
using duvo::test::foxTable;

namespace {

// The name "MMDS0001.lot" is only used in messages, so tests can check that each error names the
// file. The fallback code page applies only when the header carries none, as the code-page test
// shows.
bool parse(const QByteArray &b, TextTable *t, QString *e, CodePage fb = CodePage::Windows1252) {
    return parseTextTable(b, QStringLiteral("MMDS0001.lot"), fb, t, e);
}

// Writes a four-field table with two records, reads the file back, then returns its bytes. The
// second record passes null number and date values, which must read back as empty strings.
QByteArray dbaseBytes(const test::TempHome &home, quint8 version = 0x03) {
    const QString path = home.file(QStringLiteral("t.dbf"));
    DbfWriter w;
    QString e;
    EXPECT_TRUE(w.open(path,
                       {{QStringLiteral("FOLCERT"), 'C', 10, 0},
                        {QStringLiteral("EDAD"), 'N', 3, 0},
                        {QStringLiteral("FECHA"), 'D', 8, 0},
                        {QStringLiteral("VIVO"), 'L', 1, 0}},
                       QDate(2012, 6, 15), &e));
    EXPECT_TRUE(w.appendRecord({QStringLiteral("120000001"), 40, QDate(2012, 3, 1), true}, &e));
    EXPECT_TRUE(w.appendRecord({QStringLiteral("CORAZÓN"), QVariant(), QVariant(), false}, &e));
    EXPECT_TRUE(w.close(&e)) << e.toStdString();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray b = f.readAll();
    // Byte 0 is the dBase version byte; overwriting it lets one body be presented under several
    // version bytes.
    b[0] = char(version);
    return b;
}

}  // namespace

TEST(TableReader, ReadsDbaseTablesOfEveryVersionByteAsText) {
    test::TempHome home;
    // All three version bytes must give the same text. Dates come out as yyyyMMdd and logicals as
    // T or F.
    for (quint8 v : {0x03, 0x83, 0x8B}) {
        TextTable t;
        QString e;
        ASSERT_TRUE(parse(dbaseBytes(home, v), &t, &e)) << e.toStdString();
        ASSERT_EQ(t.fields.size(), 4);
        // The lookup matches "folcert" to the field FOLCERT, so indexOf ignores case.
        EXPECT_EQ(t.indexOf(QStringLiteral("folcert")), 0);
        ASSERT_EQ(t.rows.size(), 2);
        EXPECT_EQ(t.rows[0], (QStringList{"120000001", "40", "20120301", "T"}));
        EXPECT_EQ(t.rows[1], (QStringList{QStringLiteral("CORAZÓN"), "", "", "F"}));
    }
    // Writers that leave out the end mark are read alike.
    const QByteArray b = dbaseBytes(home);
    // The writer ends the file with 0x1A; the same bytes without it must still give both rows.
    ASSERT_EQ(b.back(), '\x1A');
    TextTable t;
    QString e;
    ASSERT_TRUE(parse(b.left(b.size() - 1), &t, &e)) << e.toStdString();
    EXPECT_EQ(t.rows.size(), 2);
}

TEST(TableReader, ReadsFoxProTablesWithNullsDeletedRowsAndBinaryTypes) {
    // The binary fields are filled with memcpy in the host's byte order. Y is a 64-bit integer in
    // ten-thousandths (123456 gives "12.3456"). T is a 4-byte Julian day followed by 4-byte
    // milliseconds since midnight: 3661000 ms is 01:01:01. B is a double.
    QByteArray i4(4, '\0'), y8(8, '\0'), t8(8, '\0'), b8(8, '\0');
    const qint32 iv = -7;
    memcpy(i4.data(), &iv, 4);
    const qint64 yv = 123456;  // 12.3456
    memcpy(y8.data(), &yv, 8);
    const qint32 jd = qint32(QDate(2012, 3, 1).toJulianDay()), ms = 3600000 + 61000;
    memcpy(t8.data(), &jd, 4), memcpy(t8.data() + 4, &ms, 4);
    const double dv = 2.5;
    memcpy(b8.data(), &dv, 8);
    // The third argument marks the second row, "BORRADO", as deleted, so it is absent from the
    // result and rows[1] is the third row. CAUSA53 is the only nullable field, and its null value
    // reads back as an empty string.
    const QByteArray b = foxTable(
        {{"FOLCERT", 'C', 10, false}, {"CAUSA53", 'C', 5, true}, {"N", 'I', 4, false},
         {"Y", 'Y', 8, false}, {"T", 'T', 8, false}, {"B", 'B', 8, false}, {"NOTA", 'M', 4, false}},
        {{"120000001", QString(), QString::fromLatin1(i4), QString::fromLatin1(y8),
          QString::fromLatin1(t8), QString::fromLatin1(b8), "0000"},
         {"BORRADO", "X", "", "", "", "", ""},
         {"120000002", "ABC", "", "", "", "", ""}},
        {false, true, false});
    TextTable t;
    QString e;
    ASSERT_TRUE(parse(b, &t, &e)) << e.toStdString();
    ASSERT_EQ(t.fields.size(), 7);  // _NullFlags is not listed
    // The memo field is kept in the field list but flagged unsupported, rather than failing the
    // whole parse.
    EXPECT_TRUE(t.fields[6].unsupported);
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0].mid(0, 6),
              (QStringList{"120000001", "", "-7", "12.3456", "2012-03-01 01:01:01", "2.5"}));
    EXPECT_EQ(t.rows[1][0], "120000002");
    EXPECT_EQ(t.rows[1][1], "ABC");
}

TEST(TableReader, CodePageFromTheHeaderElseTheFallback) {
    QList<FoxField> f{{"CAUSA", 'C', 4, false}};
    const QByteArray text("\xA2", 1);  // IBM850 'ó', Windows-1252 '¢'
    TextTable t;
    QString e;
    // With header byte 0x02 the table's own code page decodes 0xA2 as "ó" even under the
    // Windows-1252 fallback. With 0x00 the fallback decides: Dos850 gives "ó" and the default
    // gives "¢".
    ASSERT_TRUE(parse(foxTable(f, {{QString::fromLatin1(text)}}, {}, 0x02), &t, &e));
    EXPECT_EQ(t.rows[0][0], QStringLiteral("ó"));
    ASSERT_TRUE(parse(foxTable(f, {{QString::fromLatin1(text)}}, {}, 0x00), &t, &e,
                      CodePage::Dos850));
    EXPECT_EQ(t.rows[0][0], QStringLiteral("ó"));
    ASSERT_TRUE(parse(foxTable(f, {{QString::fromLatin1(text)}}, {}, 0x00), &t, &e));
    EXPECT_EQ(t.rows[0][0], QStringLiteral("¢"));
}

TEST(TableReader, RefusesHostileHeadersWithOneMessage) {
    test::TempHome home;
    const QByteArray good = dbaseBytes(home);
    const QByteArray fox = foxTable({{"FOLCERT", 'C', 10, false}}, {{"1"}, {"2"}});
    // Takes the bytes by value and overwrites them at an offset, so `good` and `fox` stay intact
    // for every case. The offsets follow the dBase layout: count at 4, header length at 8, record
    // length at 10, and 32-byte field descriptors from 32, with the type at +11 and the length at
    // +16.
    auto with = [](QByteArray b, int at, QByteArray bytes) {
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const struct {
        const char *caso;
        QByteArray bytes;
    } casos[] = {
        {"empty", QByteArray()},
        {"truncated header", good.left(20)},
        {"truncated records", good.left(good.size() - 8)},
        {"unknown version", with(good, 0, "\x05")},
        {"header longer than file", with(good, 8, "\xFF\x7F")},
        {"record length disagrees", with(good, 10, "\x05\x00")},
        {"record length zero", with(good, 10, QByteArray(2, '\0'))},
        {"count beyond the file", with(good, 4, "\xFF\xFF\xFF\x0F")},
        {"count short of the records", with(good, 4, QByteArray(4, '\0'))},
        {"count one short", with(good, 4, "\x01")},
        {"bytes after the end mark", good + "xx"},
        {"no end mark but a stray byte", good.left(good.size() - 1) + "x"},
        {"name without terminator", with(good, 32, "ABCDEFGHIJK")},
        {"unknown type", with(good, 32 + 11, "Q")},
        {"field beyond the record", with(good, 32 + 16, "\xF0")},
        {"date of wrong length", with(good, 32 + 64 + 16, "\x09")},
        {"no terminator", with(good, 32 + 128, "\x20")},
        {"fox header short of the backlink", with(fox, 8, "\x60\x00")},
        {"fox displacement disagrees", with(fox, 32 + 12, "\x07")},
    };
    for (const auto &c : casos) {
        TextTable t;
        QString e;
        EXPECT_FALSE(parse(c.bytes, &t, &e)) << c.caso;
        // Every refusal must carry a message that names the file.
        EXPECT_TRUE(e.contains(QStringLiteral("MMDS0001.lot"))) << c.caso << e.toStdString();
    }
}

TEST(TableReader, RandomBytesAndMutationsNeverCrash) {
    test::TempHome home;
    const QByteArray seeds[] = {dbaseBytes(home),
                                foxTable({{"FOLCERT", 'C', 10, true}, {"X", 'I', 4, false}},
                                         {{"1", "abcd"}, {QString(), "efgh"}})};
    // A fixed seed makes any crash reproducible from the iteration number.
    QRandomGenerator rng(20121214);
    for (int i = 0; i < 4000; ++i) {
        QByteArray b = seeds[i % 2];
        // One iteration in five parses 0 to 599 random bytes. The others overwrite 1 to 6 bytes of
        // a valid seed and truncate a quarter of those.
        if (i % 5 == 0) {
            b = QByteArray(int(rng.bounded(600)), '\0');
            for (char &c : b) c = char(rng.bounded(256));
        } else {
            const int flips = 1 + int(rng.bounded(6));
            // Positions are capped at 400 so that most changes land in the header and the field
            // descriptors.
            for (int k = 0; k < flips; ++k) b[int(rng.bounded(qMin<qsizetype>(b.size(), 400)))] = char(rng.bounded(256));
            if (rng.bounded(4) == 0) b.truncate(int(rng.bounded(b.size())));
        }
        TextTable t;
        QString e;
        if (parse(b, &t, &e)) {
            // A parse that succeeds must give every row exactly one cell per field, and one that
            // fails must give a message.
            for (const QStringList &r : t.rows) ASSERT_EQ(r.size(), t.fields.size());
        } else {
            ASSERT_FALSE(e.isEmpty());
        }
    }
}

TEST(TableReader, MissingFileIsAClearMessage) {
    TextTable t;
    QString e;
    // A path that cannot be opened must be refused with a message that still names the file.
    EXPECT_FALSE(readTextTable(QStringLiteral("/nonexistent/MMDS0001.lot"), CodePage::Windows1252, &t, &e));
    EXPECT_TRUE(e.contains(QStringLiteral("MMDS0001.lot")));
}
