// Excel workbooks: what the writer puts in is read back cell by cell, the target
// is only ever replaced by a whole file, and bad sheet names and cells are
// refused with a message.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/xlsx_reader.h"
#include "formats/xlsx_writer.h"

using namespace duvo::formats;

namespace {

// Hidden files are listed too, so a writer's leftover temporary file beside the target would make
// the comparisons fail.
QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(Xlsx, WrittenSheetsReadBackWithHeadingsTextsNumbersAndGaps) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("salida.xlsx"));
    XlsxWriter w;
    QString err;
    ASSERT_TRUE(w.open(path, &err)) << err.toStdString();
    ASSERT_TRUE(w.addSheet(QStringLiteral("Defunciones 2024"), &err)) << err.toStdString();
    ASSERT_TRUE(w.writeHeader({QStringLiteral("Folio"), QStringLiteral("Nombre"),
                               QStringLiteral("Edad")},
                              &err))
        << err.toStdString();
    // The text carries XML-special characters and quotes; reading it back unchanged shows the
    // writer escapes them and the reader undoes it.
    ASSERT_TRUE(w.appendRow({XlsxCell::ofNumber(1001), XlsxCell::ofText(QStringLiteral("NÚÑEZ <&> \"Ñ\"")),
                             XlsxCell::ofNumber(67.5)},
                            &err))
        << err.toStdString();
    ASSERT_TRUE(w.appendRow({XlsxCell::ofNumber(-3), XlsxCell::empty(), XlsxCell::ofNumber(0)}, &err))
        << err.toStdString();
    // fromVariant maps an invalid QVariant to an empty cell, a QDate to the text dd/MM/yyyy
    // ("29/02/2024"), and a qlonglong to a number.
    ASSERT_TRUE(w.appendRow({XlsxCell::fromVariant(QVariant()),
                             XlsxCell::fromVariant(QDate(2024, 2, 29)),
                             XlsxCell::fromVariant(QVariant(qlonglong(123456789012)))},
                            &err))
        << err.toStdString();
    ASSERT_TRUE(w.addSheet(QStringLiteral("Otra"), &err)) << err.toStdString();
    // Row and column are zero-based. The reader returns three rows for this sheet, with the text
    // at index 3 of the third.
    ASSERT_TRUE(w.writeCell(2, 3, XlsxCell::ofText(QStringLiteral("D3")), &err)) << err.toStdString();
    // The target exists only once the workbook is closed.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(w.close(&err)) << err.toStdString();
    // After close only the target is in the folder, so no temporary file is left behind.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("salida.xlsx")});

    QStringList names;
    ASSERT_TRUE(listXlsxSheets(path, &names, &err)) << err.toStdString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Defunciones 2024"), QStringLiteral("Otra")}));

    XlsxSheetData s;
    ASSERT_TRUE(readXlsxSheet(path, QStringLiteral("Defunciones 2024"), &s, &err)) << err.toStdString();
    ASSERT_EQ(s.rows.size(), 4);
    EXPECT_EQ(s.rows[0], (QList<QVariant>{QStringLiteral("Folio"), QStringLiteral("Nombre"),
                                          QStringLiteral("Edad")}));
    // Numbers come back as doubles whatever type they were written from: 1001 reads as 1001.0.
    EXPECT_EQ(s.rows[1], (QList<QVariant>{1001.0, QStringLiteral("NÚÑEZ <&> \"Ñ\""), 67.5}));
    EXPECT_EQ(s.rows[2][0], QVariant(-3.0));
    EXPECT_FALSE(s.rows[2][1].isValid());
    EXPECT_EQ(s.rows[2][2], QVariant(0.0));
    EXPECT_FALSE(s.rows[3][0].isValid());
    EXPECT_EQ(s.rows[3][1], QVariant(QStringLiteral("29/02/2024")));
    EXPECT_EQ(s.rows[3][2], QVariant(123456789012.0));

    ASSERT_TRUE(readXlsxSheet(path, QStringLiteral("Otra"), &s, &err)) << err.toStdString();
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.rows[2].value(3), QVariant(QStringLiteral("D3")));
}

// The target starts as the five bytes "viejo". Neither discard nor destruction without close may
// touch it; only a closed writer replaces it.
TEST(Xlsx, ReplacesAnExistingTargetOnlyWhenClosedAndDiscardLeavesItAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    QString err;
    {
        XlsxWriter w;
        ASSERT_TRUE(w.open(path, &err));
        ASSERT_TRUE(w.addSheet(QStringLiteral("H"), &err));
        ASSERT_TRUE(w.appendRow({XlsxCell::ofText(QStringLiteral("a"))}, &err));
        w.discard();
    }
    {
        XlsxWriter w;  // dropped without close: same as a cancelled export
        ASSERT_TRUE(w.open(path, &err));
        ASSERT_TRUE(w.addSheet(QStringLiteral("H"), &err));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("viejo"));
    f.close();
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("x.xlsx")});

    XlsxWriter w;
    ASSERT_TRUE(w.open(path, &err));
    ASSERT_TRUE(w.addSheet(QStringLiteral("H"), &err));
    ASSERT_TRUE(w.appendRow({XlsxCell::ofText(QStringLiteral("nuevo"))}, &err));
    ASSERT_TRUE(w.close(&err)) << err.toStdString();
    XlsxSheetData s;
    ASSERT_TRUE(readXlsxSheet(path, QStringLiteral("H"), &s, &err)) << err.toStdString();
    EXPECT_EQ(s.rows.value(0).value(0), QVariant(QStringLiteral("nuevo")));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("x.xlsx")});
}

// Sheet names of up to 31 characters are accepted and 32 is refused. Empty names, "/", brackets,
// and a leading or trailing apostrophe are refused. The last name differs from the first sheet
// only in case, and is refused as a duplicate.
TEST(Xlsx, RefusesBadSheetNamesCellsAndMissingFolders) {
    QTemporaryDir dir;
    QString err;
    XlsxWriter w;
    EXPECT_FALSE(w.open(dir.filePath(QStringLiteral("no/existe.xlsx")), &err));
    EXPECT_FALSE(err.isEmpty());
    ASSERT_TRUE(w.open(dir.filePath(QStringLiteral("a.xlsx")), &err));
    // Rows cannot be written before a sheet exists.
    EXPECT_FALSE(w.appendRow({XlsxCell::ofNumber(1)}, &err)) << "no sheet yet";
    ASSERT_TRUE(w.addSheet(QString(31, QLatin1Char('x')), &err)) << err.toStdString();
    for (const QString &bad : {QString(), QString(32, QLatin1Char('y')), QStringLiteral("a/b"),
                               QStringLiteral("a[1]"), QStringLiteral("'x"), QStringLiteral("x'"),
                               QString(31, QLatin1Char('X'))}) {
        err.clear();
        EXPECT_FALSE(w.addSheet(bad, &err)) << bad.toStdString();
        EXPECT_FALSE(err.isEmpty());
    }
    // Text longer than kXlsxMaxText and a NaN number are both refused.
    EXPECT_FALSE(w.appendRow({XlsxCell::ofText(QString(kXlsxMaxText + 1, QLatin1Char('z')))}, &err));
    EXPECT_FALSE(w.appendRow({XlsxCell::ofNumber(std::nan(""))}, &err));
    // Writing row 5 and then row 2 is refused, so rows may only move downwards. kXlsxMaxRows
    // itself is out of range.
    ASSERT_TRUE(w.writeCell(5, 0, XlsxCell::ofNumber(1), &err)) << err.toStdString();
    EXPECT_FALSE(w.writeCell(2, 0, XlsxCell::ofNumber(1), &err)) << "rows go top to bottom";
    EXPECT_FALSE(w.writeCell(kXlsxMaxRows, 0, XlsxCell::ofNumber(1), &err));
    // Close still succeeds after all these refusals, so a refused call leaves the writer usable.
    ASSERT_TRUE(w.close(&err)) << err.toStdString();
}

TEST(Xlsx, ReaderRejectsWhatIsNoWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("falso.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes that are no zip archive must be refused with a message, not read as an empty workbook.
    f.write("no es un zip");
    f.close();
    QStringList names;
    QString err;
    EXPECT_FALSE(listXlsxSheets(path, &names, &err));
    EXPECT_FALSE(err.isEmpty());
}
