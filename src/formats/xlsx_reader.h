#pragma once
// Reads back the cells of a sheet of an .xlsx workbook: shared strings, inline
// strings and numbers. Enough to check what this system writes and to take in
// plain tables; formulas are read as their cached values, styles are ignored.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace duvo::formats {

struct XlsxSheetData {
    QString name;
    // rows[r][c]: QString for text, double for a number, invalid QVariant for an
    // empty cell. Short rows are not padded.
    QList<QList<QVariant>> rows;
};

// The sheet names in workbook order.
bool listXlsxSheets(const QString &path, QStringList *names, QString *error);
// The cells of the named sheet.
bool readXlsxSheet(const QString &path, const QString &sheetName, XlsxSheetData *out,
                   QString *error);

}  // namespace duvo::formats
