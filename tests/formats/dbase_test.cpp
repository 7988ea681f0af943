// dBASE III tables: every field type written and read back, the byte layout
// other programs expect, names cut to ten characters with collisions refused,
// values that do not fit refused, and the target only ever replaced whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/dbase.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::formats;

namespace {

}  // namespace

TEST(Dbase, EveryFieldTypeRoundTripsThroughTheReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CONSULTA.DBF"));
    // The D and L fields are declared with length 0; the date field still reads back with length
    // 8.
    const QList<DbfField> fields = {{QStringLiteral("DEFFOLIO"), 'C', 9, 0},
                                    {QStringLiteral("DEFNOMBRE_LARGO"), 'C', 20, 0},
                                    {QStringLiteral("EDAD"), 'N', 5, 0},
                                    {QStringLiteral("PESO"), 'N', 8, 2},
                                    {QStringLiteral("FECHA"), 'D', 0, 0},
                                    {QStringLiteral("VIVO"), 'L', 0, 0}};
    DbfWriter w;
    QString err;
    // The date given here goes into the header as the last update.
    ASSERT_TRUE(w.open(path, fields, QDate(2026, 12, 14), &err)) << err.toStdString();
    // The first row fills every field, the second holds nulls and negatives, and the third fills
    // each field to its width, e.g. 99999 in N 5 and 12345.67 as eight characters in N 8,2, with a
    // date before 1900 and a null logical.
    const QList<QList<QVariant>> rows = {
        {QStringLiteral("240000001"), QStringLiteral("NÚÑEZ PEÑA €"), 67, 70.25,
         QDate(2024, 2, 29), true},
        {QVariant(), QString(), -3, -0.5, QVariant(), false},
        {QStringLiteral("9"), QStringLiteral("12345678901234567890"), 99999, 12345.67,
         QDate(1899, 12, 31), QVariant()},
    };
    for (const auto &r : rows) ASSERT_TRUE(w.appendRecord(r, &err)) << err.toStdString();
    // Appended records are not yet at the target path; close puts the finished table there.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(w.close(&err)) << err.toStdString();
    // After close only the table is left, no temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"CONSULTA.DBF"});

    DbfTable t;
    ASSERT_TRUE(readDbf(path, &t, &err)) << err.toStdString();
    // With no options the code page is Windows-1252, which holds €, Ñ and Ú, so the text
    // round-trips.
    EXPECT_EQ(t.codePage, kDbfCodePage1252);
    EXPECT_EQ(t.lastUpdate, QDate(2026, 12, 14));
    ASSERT_EQ(t.fields.size(), 6);
    EXPECT_EQ(t.fields[1].name, QStringLiteral("DEFNOMBRE_"));
    EXPECT_EQ(t.fields[3].type, 'N');
    EXPECT_EQ(t.fields[3].decimals, 2);
    EXPECT_EQ(t.fields[4].length, 8);
    ASSERT_EQ(t.records.size(), 3);
    // Whole numbers come back as qlonglong and 70.25 as a double; the list comparison depends on
    // those types.
    EXPECT_EQ(t.records[0], (QList<QVariant>{QStringLiteral("240000001"),
                                             QStringLiteral("NÚÑEZ PEÑA €"), qlonglong(67), 70.25,
                                             QDate(2024, 2, 29), true}));
    // A null character value reads back as an empty string, not as an invalid variant.
    EXPECT_EQ(t.records[1][0], QVariant(QString()));
    EXPECT_EQ(t.records[1][2], QVariant(qlonglong(-3)));
    EXPECT_EQ(t.records[1][3], QVariant(-0.5));
    // A null date reads back invalid.
    EXPECT_FALSE(t.records[1][4].isValid());
    EXPECT_EQ(t.records[1][5], QVariant(false));
    EXPECT_EQ(t.records[2][1], QVariant(QStringLiteral("12345678901234567890")));
    EXPECT_EQ(t.records[2][2], QVariant(qlonglong(99999)));
    EXPECT_EQ(t.records[2][4], QVariant(QDate(1899, 12, 31)));
    // A null logical also reads back invalid, while false stays false.
    EXPECT_FALSE(t.records[2][5].isValid());
    EXPECT_EQ(t.deleted, (QList<bool>{false, false, false}));
}

TEST(Dbase, BytesFollowTheLayoutOtherProgramsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.dbf"));
    DbfWriter w;
    QString err;
    ASSERT_TRUE(w.open(path, {{QStringLiteral("NOMBRE"), 'C', 4, 0}, {QStringLiteral("N"), 'N', 3, 0}},
                       QDate(2024, 1, 2), &err));
    // Ñu fills two of NOMBRE's four characters; 7 goes into the three-wide numeric field.
    ASSERT_TRUE(w.appendRecord({QStringLiteral("Ñu"), 7}, &err));
    ASSERT_TRUE(w.close(&err));
    const QByteArray b = test::fileBytes(path);
    // Header 32 + 2 descriptors of 32 + terminator; one record of 1 + 4 + 3; end marker.
    ASSERT_EQ(b.size(), 32 + 64 + 1 + 8 + 1);
    // Byte 0 is the dBASE III version byte.
    EXPECT_EQ(quint8(b[0]), 0x03);
    // The year is stored as years since 1900, 2024 - 1900 = 124, followed by month 1 and day 2.
    EXPECT_EQ(quint8(b[1]), 124);
    EXPECT_EQ(quint8(b[2]), 1);
    EXPECT_EQ(quint8(b[3]), 2);
    // The record count, as a little-endian 32-bit number.
    EXPECT_EQ(b.mid(4, 4), QByteArray("\x01\x00\x00\x00", 4));
    // Header length 0x61 = 97 = 32 + 2 × 32 + 1, little-endian 16-bit.
    EXPECT_EQ(b.mid(8, 2), QByteArray("\x61\x00", 2));
    // Record length 8 = 1 flag byte + 4 + 3.
    EXPECT_EQ(b.mid(10, 2), QByteArray("\x08\x00", 2));
    // Byte 29 marks the code page; the default gives 0x03.
    EXPECT_EQ(quint8(b[29]), 0x03);
    // Field names are NUL-padded to eleven bytes.
    EXPECT_EQ(b.mid(32, 11), QByteArray("NOMBRE\0\0\0\0\0", 11));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(quint8(b[32 + 16]), 4);
    EXPECT_EQ(b[64 + 11], 'N');
    // The descriptor list ends with 0x0D at 32 + 64 = 96.
    EXPECT_EQ(quint8(b[96]), 0x0D);
    // The record starts with a space for "not deleted". The text is left-aligned and space-padded,
    // with Ñ as the single byte 0xD1, and the number is right-aligned as "  7".
    EXPECT_EQ(b.mid(97, 8), QByteArray(" \xD1u    7"));
    // The file ends with 0x1A after the last record.
    EXPECT_EQ(quint8(b.back()), 0x1A);
}

TEST(Dbase, FieldListsAreCheckedBeforeAnythingIsWritten) {
    struct Case {
        const char *what;
        QList<DbfField> fields;
    };
    // The first pair differ only past the tenth character, so both cut to DEFCAUSA_A. Names are
    // compared ignoring case and must be ASCII. A C field of 255, an N field of 20 and 3 decimals
    // in a width of 4 are refused, as are type M and an empty list.
    const QList<Case> bad = {
        {"names equal after cutting",
         {{QStringLiteral("DEFCAUSA_A1"), 'C', 5, 0}, {QStringLiteral("DEFCAUSA_A2"), 'C', 5, 0}}},
        {"names equal ignoring case", {{QStringLiteral("folio"), 'C', 5, 0}, {QStringLiteral("FOLIO"), 'C', 5, 0}}},
        {"empty name", {{QString(), 'C', 5, 0}}},
        {"accented name", {{QStringLiteral("AÑO"), 'C', 5, 0}}},
        {"character too long", {{QStringLiteral("A"), 'C', 255, 0}}},
        {"numeric too long", {{QStringLiteral("A"), 'N', 20, 0}}},
        {"too many decimals", {{QStringLiteral("A"), 'N', 4, 3}}},
        {"unknown type", {{QStringLiteral("A"), 'M', 10, 0}}},
        {"no fields", {}},
    };
    QTemporaryDir dir;
    for (const Case &c : bad) {
        DbfWriter w;
        QString err;
        EXPECT_FALSE(w.open(dir.filePath(QStringLiteral("x.dbf")), c.fields, QDate(2024, 1, 1), &err))
            << c.what;
        EXPECT_FALSE(err.isEmpty()) << c.what;
    }
    QString err;
    QList<DbfField> out;
    // prepareDbfFields runs the same check on its own, and its error names the shared cut name.
    EXPECT_FALSE(prepareDbfFields({{QStringLiteral("DEFCAUSA_A1"), 'C', 5, 0},
                                   {QStringLiteral("DEFCAUSA_A2"), 'C', 5, 0}},
                                  &out, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("DEFCAUSA_A"))) << err.toStdString();
    // After every failed open the folder is still empty.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Dbase, ValuesThatDoNotFitAreRefusedAndAnAbandonedTableLeavesTheTargetAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.dbf"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An old file stands at the target; the table below is abandoned and must leave it alone.
        f.write("viejo");
    }
    QString err;
    {
        DbfWriter w;
        ASSERT_TRUE(w.open(path,
                           {{QStringLiteral("T"), 'C', 3, 0},
                            {QStringLiteral("N"), 'N', 4, 1},
                            {QStringLiteral("D"), 'D', 8, 0}},
                           QDate(2024, 1, 1), &err));
        // Four characters do not fit a three-wide C field.
        EXPECT_FALSE(w.appendRecord({QStringLiteral("ABCD")}, &err));
        // 123.4 in N 4,1 needs five characters.
        EXPECT_FALSE(w.appendRecord({QVariant(), 123.4}, &err)) << "5 characters in 4";
        // Text that is not a number is refused for an N field.
        EXPECT_FALSE(w.appendRecord({QVariant(), QStringLiteral("doce")}, &err));
        // A date given as text, here 31/02/2024, is refused for D.
        EXPECT_FALSE(w.appendRecord({QVariant(), QVariant(), QStringLiteral("31/02/2024")}, &err));
        // At one decimal, 99.94 is written as 99.9, four characters, which fits.
        EXPECT_TRUE(w.appendRecord({QStringLiteral("ABC"), 99.94, QDate(2024, 1, 1)}, &err));
        // Only the accepted record is counted; refused ones add nothing.
        EXPECT_EQ(w.recordCount(), 1u);
    }
    // The writer went out of scope without close, and the old bytes are untouched.
    EXPECT_EQ(test::fileBytes(path), QByteArray("viejo"));
    // No temporary file is left next to the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.dbf"});
}

TEST(Dbase, ReaderRefusesWhatIsNoTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.dbf"));
    DbfTable t;
    QString err;
    EXPECT_FALSE(readDbf(path, &t, &err)) << "missing";
    for (const QByteArray &bytes : {QByteArray("corto"), QByteArray(40, 'x'),
                                    QByteArray("\x03\x7c\x01\x01\x05\x00\x00\x00\x41\x00\x05\x00", 12) +
                                        QByteArray(20, '\0') + QByteArray("A\0\0\0\0\0\0\0\0\0\0C\0\0\0\0\x04", 17) +
                                        QByteArray(15, '\0') + "\x0d"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // err is cleared so that each case must set its own message.
        err.clear();
        EXPECT_FALSE(readDbf(path, &t, &err));
        EXPECT_FALSE(err.isEmpty());
    }
}

TEST(Dbase, CodePageGoesIntoTheHeaderAndTextsRoundTripInIt) {
    QTemporaryDir dir;
    const QString texto = QStringLiteral("AÑO DÍA ü");
    // Both passes use the same path; the second writes over the first's file under the default
    // options.
    for (const CodePage page : {CodePage::Windows1252, CodePage::Dos850}) {
        const QString path = dir.filePath(QStringLiteral("cp.dbf"));
        QString err;
        DbfWriter w;
        DbfOptions o;
        o.codePage = page;
        ASSERT_TRUE(w.open(path, {{QStringLiteral("T"), 'C', 12, 0}}, QDate(2024, 1, 1), o, &err))
            << err.toStdString();
        ASSERT_TRUE(w.appendRecord({texto}, &err)) << err.toStdString();
        ASSERT_TRUE(w.close(&err)) << err.toStdString();
        const QByteArray bytes = test::fileBytes(path);
        // Byte 29 marks the code page: 0x02 for DOS 850, 0x03 for Windows-1252.
        EXPECT_EQ(quint8(bytes.at(29)), page == CodePage::Dos850 ? 0x02 : 0x03);
        // Ñ is 0xD1 in Windows-1252 and 0xA5 in IBM850.
        EXPECT_EQ(quint8(bytes.at(32 + 32 + 1 + 1 + 1)), page == CodePage::Dos850 ? 0xA5 : 0xD1);
        DbfTable t;
        ASSERT_TRUE(readDbf(path, &t, &err)) << err.toStdString();
        // Reading back gives the same text under either page.
        EXPECT_EQ(t.records.at(0).at(0).toString(), texto);
    }
    // Surrounding spaces are ignored, and a bare 850 is accepted.
    EXPECT_TRUE(codePageFromName(QStringLiteral("windows-1252")) == CodePage::Windows1252);
    EXPECT_TRUE(codePageFromName(QStringLiteral(" 850 ")) == CodePage::Dos850);
    // UTF-8 is not a code page the table can carry, so no value is returned.
    EXPECT_FALSE(codePageFromName(QStringLiteral("UTF-8")).has_value());
}

TEST(Dbase, StrictTextRefusesACharacterTheCodePageLacks) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.dbf"));
    QString err;
    {
        DbfWriter w;
        DbfOptions o;
        // strictText makes a character the code page lacks an error instead of a substitute.
        o.strictText = true;
        ASSERT_TRUE(w.open(path, {{QStringLiteral("T"), 'C', 5, 0}}, QDate(2024, 1, 1), o, &err));
        // The arrow has no byte in the default page, so the record is refused and the message
        // quotes the character.
        EXPECT_FALSE(w.appendRecord({QStringLiteral("A→B")}, &err));
        EXPECT_TRUE(err.contains(QStringLiteral("→"))) << err.toStdString();
    }
    // Without strict text the character becomes '?', as before.
    DbfWriter w;
    ASSERT_TRUE(w.open(path, {{QStringLiteral("T"), 'C', 5, 0}}, QDate(2024, 1, 1), &err));
    ASSERT_TRUE(w.appendRecord({QStringLiteral("A→B")}, &err));
    ASSERT_TRUE(w.close(&err));
    // The text starts after 32 + 32 + 1 header bytes and the one-byte delete flag, at offset 66.
    EXPECT_EQ(test::fileBytes(path).mid(32 + 32 + 1 + 1, 3), QByteArray("A?B"));
}

TEST(Dbase, WithoutReplaceAnExistingFileIsKeptAndNothingIsLeftBehind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.dbf"));
    QString err;
    DbfOptions o;
    // With replace off, close must not put the table over a file already at the path.
    o.replace = false;
    DbfWriter w;
    ASSERT_TRUE(w.open(path, {{QStringLiteral("T"), 'C', 2, 0}}, QDate(2024, 1, 1), o, &err));
    ASSERT_TRUE(w.appendRecord({QStringLiteral("A")}, &err));
    {
        // Another writer got there first.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("otro");
    }
    // The file written after open makes close fail, even though the path was free when open ran.
    EXPECT_FALSE(w.close(&err));
    EXPECT_TRUE(err.contains(QStringLiteral("Ya existe"))) << err.toStdString();
    // The other writer's bytes stay as they were.
    EXPECT_EQ(test::fileBytes(path), QByteArray("otro"));
    // The table's own temporary file is gone too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"n.dbf"});
    QFile::remove(path);
    DbfWriter w2;
    ASSERT_TRUE(w2.open(path, {{QStringLiteral("T"), 'C', 2, 0}}, QDate(2024, 1, 1), o, &err));
    // Once the path is free, a table with no records closes under the same options.
    ASSERT_TRUE(w2.close(&err)) << err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"n.dbf"});
}
