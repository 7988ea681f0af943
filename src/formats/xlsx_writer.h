#pragma once
// Excel workbooks (.xlsx) written through libxlsxwriter. The workbook is built
// under a hidden temporary name beside the target and renamed onto it only by
// close(), so the target is either left as it was or replaced by a whole file.
// An XlsxWriter destroyed (or discarded) before close() removes its temporary
// file.
//
// Rows are streamed to disk as they are written (constant memory), so a sheet
// must be filled from top to bottom: a cell in a row above the last one written
// is refused. Sheets are filled one after the other.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace duvo::formats {

// One cell: empty, a text or a number.
struct XlsxCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;

    static XlsxCell empty() { return {}; }
    static XlsxCell ofText(const QString &t) { return {Kind::Text, t, 0}; }
    static XlsxCell ofNumber(double n) { return {Kind::Number, {}, n}; }
    // Null -> empty; integers and floating types -> number; anything else ->
    // its text (dates as dd/MM/yyyy, as the system shows them).
    static XlsxCell fromVariant(const QVariant &v);
};

// Limits of the file format.
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;
inline constexpr int kXlsxMaxSheetName = 31;
inline constexpr int kXlsxMaxText = 32767;

class XlsxWriter {
public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Starts a workbook that close() will put at targetPath. The folder must
    // exist; an existing file there is left alone until close().
    bool open(const QString &targetPath, QString *error);

    // Adds a sheet and makes it the one written to. Names have 1 to 31
    // characters, none of []:*?/\ , no apostrophe at either end, and differ
    // from the other sheets' names regardless of case.
    bool addSheet(const QString &name, QString *error);

    // Writes the headings in bold on the next row (normally row 0).
    bool writeHeader(const QStringList &headings, QString *error);
    // Writes one row of cells below the last row written.
    bool appendRow(const QList<XlsxCell> &cells, QString *error);
    // Writes one cell at a 0-based position; rows above the last one written
    // are refused.
    bool writeCell(int row, int column, const XlsxCell &cell, QString *error);
    // Width of a column in characters.
    bool setColumnWidth(int column, double width, QString *error);

    // The next row appendRow()/writeHeader() will write on the current sheet.
    int nextRow() const;

    // Finishes the file and renames it onto the target. False with error filled
    // when the workbook could not be written; nothing is left behind then.
    bool close(QString *error);
    // Drops the workbook and its temporary file (a cancelled export).
    void discard();

    // Whether a name is acceptable for a new sheet; empty text when it is.
    QString sheetNameProblem(const QString &name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace duvo::formats
