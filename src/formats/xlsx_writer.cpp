/*
 * Writes a workbook through libxlsxwriter into a temporary file beside the target and renames it
 * over the target only when close succeeds. open prepares the temporary and its record, and then
 * addSheet, writeHeader, appendRow, writeCell and setColumnWidth fill the current sheet. Impl's
 * nextRow tracks where appendRow and writeHeader write next, and writeCell refuses rows before the
 * last one written. A failed close, discard and the destructor all go through Impl::drop, which
 * closes the workbook and deletes the temporary.
 */
#include "formats/xlsx_writer.h"

#include "common/work_folder.h"
#include "formats/fail.h"
#include "formats/temp_target.h"

#include <cerrno>
#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

namespace duvo::formats {

namespace {

// Turns a libxlsxwriter error code into its message text.
QString lxwText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

}  // namespace

// Every numeric type becomes a double, and a bool becomes 1 or 0. Dates and date-times become
// day/month/year text, and anything else becomes its string, with an empty string giving an empty
// cell.
XlsxCell XlsxCell::fromVariant(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return empty();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return ofNumber(v.toDouble());
    case QMetaType::Bool:
        return ofNumber(v.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return ofText(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    case QMetaType::QDateTime:
        return ofText(v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    default: {
        const QString t = v.toString();
        return t.isEmpty() ? empty() : ofText(t);
    }
    }
}

// Holds the open workbook and its current sheet; ws always belongs to wb and is cleared along with
// it.
struct XlsxWriter::Impl {
    lxw_workbook *wb = nullptr;
    lxw_worksheet *ws = nullptr;
    lxw_format *bold = nullptr;
    QString target;
    QString temp;
    // The temporary file's record while it exists (outside Datos).
    std::unique_ptr<RegistroTemporal> registro;
    QStringList sheetNames;
    // The row that appendRow and writeHeader use next on the current sheet; writeCell moves it
    // past any row it writes.
    int nextRow = 0;
    // Holds the encoded folder name; the pointer passed to the library as its temporary folder
    // points into it.
    QByteArray tmpdir;

    // Works in any state: with no workbook it only removes the named temporary, if there is one,
    // and releases its record.
    void drop() {
        if (wb) {
            // Closing is the only way libxlsxwriter frees a workbook; the file
            // it writes is removed right after.
            workbook_close(wb);
            wb = nullptr;
        }
        ws = nullptr;
        if (!temp.isEmpty()) QFile::remove(temp);
        temp.clear();
        registro.reset();
    }
};

XlsxWriter::XlsxWriter() : d(std::make_unique<Impl>()) {}

XlsxWriter::~XlsxWriter() { d->drop(); }

void XlsxWriter::discard() { d->drop(); }

int XlsxWriter::nextRow() const { return d->nextRow; }

bool XlsxWriter::open(const QString &targetPath, QString *error) {
    // Reopening discards any workbook still in progress, together with its temporary.
    d->drop();
    d->sheetNames.clear();
    d->nextRow = 0;
    if (!preparaTemporal(targetPath, &d->target, &d->temp, &d->registro, error)) return false;
    // The library's own working files go into the target's folder.
    d->tmpdir = QFile::encodeName(QFileInfo(d->target).absolutePath());
    lxw_workbook_options opts{};
    // In constant-memory mode the library writes each row out as it goes, so rows cannot be
    // revisited.
    opts.constant_memory = LXW_TRUE;
    opts.tmpdir = d->tmpdir.data();
    opts.use_zip64 = LXW_TRUE;
    // errno is cleared so that a nonzero value afterwards comes from this call and can be
    // reported.
    errno = 0;
    d->wb = workbook_new_opt(QFile::encodeName(d->temp).constData(), &opts);
    if (!d->wb) {
        const int e = errno;
        // Only the name and the record are released here; drop is not called.
        d->temp.clear();
        d->registro.reset();
        return fail(error, QStringLiteral("No se pudo crear el libro de Excel ") + targetPath +
                               (e ? QStringLiteral(": ") + qt_error_string(e) : QString()));
    }
    d->bold = workbook_add_format(d->wb);
    format_set_bold(d->bold);
    return true;
}

// Returns an empty string when the name is acceptable, and the reason otherwise. The duplicate
// check ignores case, so with "Datos" present, "DATOS" is refused.
QString XlsxWriter::sheetNameProblem(const QString &name) const {
    if (name.isEmpty()) return QStringLiteral("El nombre de la hoja está vacío");
    if (name.size() > kXlsxMaxSheetName)
        return QStringLiteral("El nombre de la hoja \"%1\" tiene más de %2 caracteres")
            .arg(name)
            .arg(kXlsxMaxSheetName);
    for (QChar c : QStringLiteral("[]:*?/\\"))
        if (name.contains(c))
            return QStringLiteral("El nombre de la hoja \"%1\" contiene el carácter %2")
                .arg(name, QString(c));
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("El nombre de la hoja \"%1\" empieza o termina con apóstrofo").arg(name);
    for (const QString &n : d->sheetNames)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Ya hay una hoja llamada \"%1\"").arg(n);
    return {};
}

bool XlsxWriter::addSheet(const QString &name, QString *error) {
    if (!d->wb) return fail(error, QStringLiteral("El libro de Excel no está abierto"));
    const QString problem = sheetNameProblem(name);
    if (!problem.isEmpty()) return fail(error, problem);
    // A new sheet becomes the current one and restarts nextRow at 0; earlier sheets can no longer
    // be written through this writer.
    lxw_worksheet *ws = workbook_add_worksheet(d->wb, name.toUtf8().constData());
    if (!ws) return fail(error, QStringLiteral("No se pudo agregar la hoja \"%1\"").arg(name));
    d->ws = ws;
    d->sheetNames << name;
    d->nextRow = 0;
    return true;
}

bool XlsxWriter::writeCell(int row, int column, const XlsxCell &cell, QString *error) {
    if (!d->ws) return fail(error, QStringLiteral("No hay una hoja abierta en el libro de Excel"));
    if (row < 0 || row >= kXlsxMaxRows)
        return fail(error, QStringLiteral("Excel admite como máximo %1 renglones por hoja")
                               .arg(kXlsxMaxRows));
    if (column < 0 || column >= kXlsxMaxColumns)
        return fail(error, QStringLiteral("Excel admite como máximo %1 columnas por hoja")
                               .arg(kXlsxMaxColumns));
    // Only the last row written or a later one may take cells: with nextRow at 5, row 4 is
    // accepted and row 3 is refused.
    if (row < d->nextRow - 1)
        return fail(error, QStringLiteral("Los renglones de la hoja se escriben en orden"));
    lxw_error e = LXW_NO_ERROR;
    switch (cell.kind) {
    case XlsxCell::Kind::Empty:
        break;
    case XlsxCell::Kind::Text:
        // The length is counted in UTF-16 units of the QString.
        if (cell.text.size() > kXlsxMaxText)
            return fail(error, QStringLiteral("Un texto del renglón %1 excede los %2 caracteres "
                                              "que admite una celda de Excel")
                                   .arg(row + 1)
                                   .arg(kXlsxMaxText));
        // An empty text writes nothing, just like an Empty cell, yet both still advance nextRow.
        if (!cell.text.isEmpty())
            e = worksheet_write_string(d->ws, lxw_row_t(row), lxw_col_t(column),
                                       cell.text.toUtf8().constData(), nullptr);
        break;
    case XlsxCell::Kind::Number:
        // Infinities and NaN are refused before they reach the library.
        if (!std::isfinite(cell.number))
            return fail(error, QStringLiteral("Un número del renglón %1 no es válido").arg(row + 1));
        e = worksheet_write_number(d->ws, lxw_row_t(row), lxw_col_t(column), cell.number,
                                   nullptr);
        break;
    }
    if (e != LXW_NO_ERROR)
        return fail(error, QStringLiteral("No se pudo escribir la celda: ") + lxwText(e));
    // nextRow never moves back, so writing into the last row again leaves it unchanged.
    d->nextRow = std::max(d->nextRow, row + 1);
    return true;
}

bool XlsxWriter::appendRow(const QList<XlsxCell> &cells, QString *error) {
    const int row = d->nextRow;
    // Each cell goes to column c of the same row. The first failure stops the row, and the cells
    // before it stay written.
    for (int c = 0; c < cells.size(); ++c)
        if (!writeCell(row, c, cells.at(c), error)) return false;
    // An empty list still uses up a row, which leaves a blank row.
    d->nextRow = row + 1;
    return true;
}

bool XlsxWriter::writeHeader(const QStringList &headings, QString *error) {
    if (!d->ws) return fail(error, QStringLiteral("No hay una hoja abierta en el libro de Excel"));
    const int row = d->nextRow;
    if (row >= kXlsxMaxRows)
        return fail(error, QStringLiteral("Excel admite como máximo %1 renglones por hoja")
                               .arg(kXlsxMaxRows));
    // Headings are bold. An empty heading leaves its cell blank but keeps the column positions.
    for (int c = 0; c < headings.size(); ++c) {
        if (headings.at(c).isEmpty()) continue;
        const lxw_error e = worksheet_write_string(d->ws, lxw_row_t(row), lxw_col_t(c),
                                                   headings.at(c).toUtf8().constData(), d->bold);
        if (e != LXW_NO_ERROR)
            return fail(error, QStringLiteral("No se pudo escribir el encabezado: ") + lxwText(e));
    }
    d->nextRow = row + 1;
    return true;
}

bool XlsxWriter::setColumnWidth(int column, double width, QString *error) {
    if (!d->ws) return fail(error, QStringLiteral("No hay una hoja abierta en el libro de Excel"));
    // Sets the width of this one column of the current sheet, with no format.
    const lxw_error e =
        worksheet_set_column(d->ws, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    if (e != LXW_NO_ERROR)
        return fail(error, QStringLiteral("No se pudo fijar el ancho de columna: ") + lxwText(e));
    return true;
}

bool XlsxWriter::close(QString *error) {
    if (!d->wb) return fail(error, QStringLiteral("El libro de Excel no está abierto"));
    // A workbook needs at least one sheet, so Hoja1 is added when none was; if that fails, the
    // temporary is dropped.
    if (d->sheetNames.isEmpty() && !addSheet(QStringLiteral("Hoja1"), error)) {
        d->drop();
        return false;
    }
    const lxw_error e = workbook_close(d->wb);
    // wb is cleared right after closing, whatever the result, so a later drop does not close it
    // again.
    d->wb = nullptr;
    d->ws = nullptr;
    if (e != LXW_NO_ERROR) {
        d->drop();
        return fail(error, QStringLiteral("No se pudo escribir el libro de Excel ") + d->target +
                               QStringLiteral(": ") + lxwText(e));
    }
    QString razon;
    // The temporary is renamed over the target only once the workbook is fully written, so an
    // earlier failure leaves any existing target untouched.
    if (!temporal::renombra(d->temp, d->target, &razon)) {
        d->drop();
        return fail(error, QStringLiteral("No se pudo reemplazar el archivo ") + d->target + QStringLiteral(": ") + razon);
    }
    // Clearing temp and the record keeps the destructor's drop from removing the file now at the
    // target path.
    d->temp.clear();
    d->registro.reset();
    return true;
}

}  // namespace duvo::formats
