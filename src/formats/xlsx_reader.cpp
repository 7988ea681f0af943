/*
 * Reads sheet names and cell values from an .xlsx workbook by opening the zip with libarchive and
 * parsing its XML parts with QXmlStreamReader. sheetRefs resolves each sheet name to its zip
 * member through workbook.xml and the workbook relationships. listXlsxSheets returns just the
 * names, while readXlsxSheet opens the zip a second time for the sheet and the shared strings. The
 * shared strings are collected into a list first, because cells of type "s" refer to them by
 * position.
 */
#include "formats/xlsx_reader.h"
#include "formats/fail.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <memory>

namespace duvo::formats {

namespace {

// Reads the members of the zip whose names are in `wanted` into memory.
bool readMembers(const QString &path, const QStringList &wanted, QHash<QString, QByteArray> *out,
                 QString *error) {
    // The deleter frees the archive on every return path.
    std::unique_ptr<archive, int (*)(archive *)> a(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(a.get());
    if (archive_read_open_filename(a.get(), QFile::encodeName(path).constData(), 1 << 16) !=
        ARCHIVE_OK)
        return fail(error, QStringLiteral("No se pudo abrir el libro de Excel ") + path);
    archive_entry *e = nullptr;
    int r;
    // Every entry is visited, and unwanted ones are skipped without reading their data. A wanted
    // name that is missing from the zip is simply absent from out, so callers check for it.
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(e));
        if (!wanted.contains(name)) continue;
        QByteArray data;
        char buf[1 << 16];
        la_ssize_t n;
        while ((n = archive_read_data(a.get(), buf, sizeof buf)) > 0) data.append(buf, n);
        // A negative read result means the entry's data could not be extracted.
        if (n < 0) return fail(error, QStringLiteral("El libro de Excel está dañado: ") + path);
        out->insert(name, data);
    }
    // The header loop must end at the archive's end; any other result counts as damage.
    if (r != ARCHIVE_EOF) return fail(error, QStringLiteral("El libro de Excel está dañado: ") + path);
    return true;
}

struct SheetRef {
    QString name;
    QString member;
};

bool sheetRefs(const QString &path, QList<SheetRef> *refs, QString *error) {
    QHash<QString, QByteArray> m;
    const QString wb = QStringLiteral("xl/workbook.xml");
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!readMembers(path, {wb, rels}, &m, error)) return false;
    if (!m.contains(wb) || !m.contains(rels))
        return fail(error, QStringLiteral("El archivo no es un libro de Excel: ") + path);
    QHash<QString, QString> targets;
    QXmlStreamReader rx(m.value(rels));
    while (!rx.atEnd()) {
        rx.readNext();
        // Targets are relative to xl/ unless they begin with '/': "worksheets/sheet1.xml" becomes
        // "xl/worksheets/sheet1.xml", and "/xl/a.xml" becomes "xl/a.xml".
        if (rx.isStartElement() && rx.name() == QLatin1String("Relationship")) {
            QString t = rx.attributes().value(QLatin1String("Target")).toString();
            if (t.startsWith(QLatin1Char('/'))) t = t.mid(1);
            else t = QStringLiteral("xl/") + t;
            targets.insert(rx.attributes().value(QLatin1String("Id")).toString(), t);
        }
    }
    QXmlStreamReader x(m.value(wb));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet")) {
            QString rid;
            // The relationship id is matched by its local name, whatever prefix the file uses. An
            // unknown id leaves the member empty, which readXlsxSheet reports as a missing sheet.
            for (const QXmlStreamAttribute &at : x.attributes())
                if (at.name() == QLatin1String("id")) rid = at.value().toString();
            refs->append({x.attributes().value(QLatin1String("name")).toString(), targets.value(rid)});
        }
    }
    if (x.hasError())
        return fail(error, QStringLiteral("El libro de Excel está dañado: ") + x.errorString());
    return true;
}

// Turns the leading letters of a reference into a zero-based column, in base 26 with A as 1:
// "AB12" gives 1*26+2 = 28 and returns 27. A reference without letters returns -1.
int columnOf(QStringView ref) {
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter()) break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

// The text of an <si> or <is> element: all its <t> pieces (rich text runs too).
QString readStringItem(QXmlStreamReader &x) {
    QString text;
    // Remembers the element it was called on and stops at that element's end tag. Phonetic rPh
    // elements are skipped, so their text is not appended.
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (x.isStartElement() && (x.name() == QLatin1String("rPh")))
            x.skipCurrentElement();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

}  // namespace

bool listXlsxSheets(const QString &path, QStringList *names, QString *error) {
    QList<SheetRef> refs;
    if (!sheetRefs(path, &refs, error)) return false;
    names->clear();
    for (const SheetRef &r : refs) names->append(r.name);
    return true;
}

bool readXlsxSheet(const QString &path, const QString &sheetName, XlsxSheetData *out,
                   QString *error) {
    QList<SheetRef> refs;
    if (!sheetRefs(path, &refs, error)) return false;
    QString member;
    // When two sheets share a name, the last one wins.
    for (const SheetRef &r : refs)
        if (r.name == sheetName) member = r.member;
    if (member.isEmpty())
        return fail(error, QStringLiteral("El libro no tiene la hoja \"%1\"").arg(sheetName));
    const QString sst = QStringLiteral("xl/sharedStrings.xml");
    QHash<QString, QByteArray> m;
    // This is a second pass over the zip, for the sheet and the shared strings; the shared strings
    // part may be absent.
    if (!readMembers(path, {member, sst}, &m, error)) return false;
    if (!m.contains(member))
        return fail(error, QStringLiteral("Falta la hoja \"%1\" en el libro").arg(sheetName));

    QStringList shared;
    if (m.contains(sst)) {
        QXmlStreamReader x(m.value(sst));
        while (!x.atEnd()) {
            x.readNext();
            // Each si element becomes one entry, so its index in shared matches the number stored
            // in the cells.
            if (x.isStartElement() && x.name() == QLatin1String("si")) shared << readStringItem(x);
        }
    }

    out->name = sheetName;
    out->rows.clear();
    QXmlStreamReader x(m.value(member));
    int row = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            // The r attribute is one-based, and without it the row follows the previous one. Any
            // rows skipped in between become empty lists.
            row = ok ? r - 1 : row + 1;
            while (out->rows.size() <= row) out->rows.append(QList<QVariant>());
        } else if (x.name() == QLatin1String("c")) {
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            // A cell without an r attribute gets column -1 and is dropped below.
            const int col = columnOf(x.attributes().value(QLatin1String("r")));
            QVariant value;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c")) break;
                if (!x.isStartElement()) continue;
                if (x.name() == QLatin1String("is")) {
                    value = readStringItem(x);
                } else if (x.name() == QLatin1String("v")) {
                    const QString v = x.readElementText();
                    if (type == QLatin1String("s")) value = shared.value(v.toInt());
                    else if (type == QLatin1String("str") || type == QLatin1String("e")) value = v;
                    else value = v.toDouble();
                }
            }
            // Cells that come before any row element, or that have no column, are read but not
            // stored.
            if (row < 0 || col < 0) continue;
            QList<QVariant> &cells = out->rows[row];
            while (cells.size() <= col) cells.append(QVariant());
            cells[col] = value;
        }
    }
    if (x.hasError())
        return fail(error, QStringLiteral("El libro de Excel está dañado: ") + x.errorString());
    return true;
}

}  // namespace duvo::formats
