/*
 * Writes and reads dBASE III tables (version byte 0x03) with character, numeric, date and logical
 * fields. prepareDbfFields checks and normalizes the field list, and DbfWriter::open uses it,
 * creates a temporary file through preparaTemporal and writes the header with a record count of
 * zero. appendRecord formats each row into a fixed-width record and buffers records in memory,
 * writing them in blocks of about 1 MiB. close adds the end marker, patches the count at offset 4
 * and renames the temporary file onto the target, so calls must run open, appendRecord, then
 * close. readDbf loads a whole file into memory and decodes its records into QVariants.
 */
#include "formats/dbase.h"
#include "formats/fail.h"
#include "formats/temp_target.h"

#include "formats/codepage.h"

#include "common/work_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace duvo::formats {

namespace {

// dBASE header numbers are little-endian: putU16 of 0x0141 stores 0x41 then 0x01.
void putU16(char *p, quint16 v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
void putU32(char *p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}
quint16 getU16(const char *p) {
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}
// Builds the value from the highest byte down, so bytes 01 00 00 00 give 1.
quint32 getU32(const char *p) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(p[i]);
    return v;
}

// Rejects space, control characters, DEL and anything beyond ASCII, so open can store names with
// toLatin1 byte for byte.
bool isPlainAscii(const QString &s) {
    for (const QChar c : s)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) return false;
    return true;
}

}  // namespace

bool prepareDbfFields(const QList<DbfField> &fields, QList<DbfField> *out, QString *error) {
    out->clear();
    if (fields.isEmpty()) return fail(error, QStringLiteral("La tabla dBASE no tiene campos"));
    if (fields.size() > 128)
        return fail(error, QStringLiteral("Una tabla dBASE III admite como máximo 128 campos"));
    // Names are compared after cutting and upper-casing, so "Total" and "TOTAL" collide, as do two
    // long names sharing their first kDbfMaxNameLength characters.
    QHash<QString, QString> seen;  // cut name (upper case) -> original name
    // Starts at 1 for the deletion-flag byte that leads every record.
    int recordSize = 1;
    for (const DbfField &f : fields) {
        if (f.name.isEmpty()) return fail(error, QStringLiteral("Un campo no tiene nombre"));
        if (!isPlainAscii(f.name))
            return fail(error, QStringLiteral("El nombre de campo \"%1\" no es válido para dBASE: "
                                              "solo admite letras, dígitos y signos sin acento")
                                   .arg(f.name));
        DbfField g = f;
        g.name = f.name.left(kDbfMaxNameLength);
        const QString key = g.name.toUpper();
        if (seen.contains(key))
            return fail(error,
                        QStringLiteral("Los campos \"%1\" y \"%2\" quedan con el mismo nombre \"%3\" "
                                       "al cortarlos a %4 caracteres como exige dBASE")
                            .arg(seen.value(key), f.name, g.name)
                            .arg(kDbfMaxNameLength));
        seen.insert(key, f.name);
        switch (g.type) {
        case 'C':
            if (g.length < 1 || g.length > kDbfMaxCharLength)
                return fail(error, QStringLiteral("El campo \"%1\" tiene un largo no válido (%2)")
                                       .arg(f.name)
                                       .arg(g.length));
            g.decimals = 0;
            break;
        case 'N':
            // With decimals, the length must leave room for the point and at least one digit
            // before it: length 5 allows up to 3 decimals, since 4 > 5 - 2 fails.
            if (g.length < 1 || g.length > kDbfMaxNumericLength || g.decimals < 0 ||
                g.decimals > 15 || (g.decimals > 0 && g.decimals > g.length - 2))
                return fail(error, QStringLiteral("El campo numérico \"%1\" tiene un largo o "
                                                  "decimales no válidos (%2,%3)")
                                       .arg(f.name)
                                       .arg(g.length)
                                       .arg(g.decimals));
            break;
        case 'D':
            // Dates and logicals get fixed widths whatever the caller asked for.
            g.length = 8;
            g.decimals = 0;
            break;
        case 'L':
            g.length = 1;
            g.decimals = 0;
            break;
        default:
            return fail(error, QStringLiteral("El campo \"%1\" tiene un tipo no válido").arg(f.name));
        }
        recordSize += g.length;
        out->append(g);
    }
    // The total includes the flag byte; keeping it at 4000 also keeps the record size within the
    // 16-bit header field.
    if (recordSize > 4000)
        return fail(error, QStringLiteral("Los campos suman más de 4000 caracteres por registro"));
    return true;
}

quint8 dbfLanguageDriver(CodePage page) {
    return page == CodePage::Dos850 ? kDbfCodePage850 : kDbfCodePage1252;
}

// Unknown driver bytes give nothing; readDbf then decodes text as Windows-1252.
std::optional<CodePage> dbfCodePageOf(quint8 languageDriver) {
    if (languageDriver == kDbfCodePage1252) return CodePage::Windows1252;
    if (languageDriver == kDbfCodePage850) return CodePage::Dos850;
    return std::nullopt;
}

// record is a scratch buffer one record wide, reused by every append; buffer collects finished
// records until flush writes them.
struct DbfWriter::Impl {
    DbfOptions options;
    QFile file;
    QString target;
    QString temp;
    // The temporary file's record while it exists (outside Datos).
    std::unique_ptr<RegistroTemporal> registro;
    QList<DbfField> fields;
    quint32 count = 0;
    QByteArray record;
    QByteArray buffer;

    // Used on every failure and by discard and the destructor, so an unfinished temporary file
    // never remains.
    void drop() {
        if (file.isOpen()) file.close();
        if (!temp.isEmpty()) QFile::remove(temp);
        temp.clear();
        registro.reset();
        buffer.clear();
    }
    // The buffer is cleared even after a short write; the caller must then treat the table as
    // failed.
    bool flush() {
        if (buffer.isEmpty()) return true;
        const bool ok = file.write(buffer) == buffer.size();
        buffer.clear();
        return ok;
    }
};

DbfWriter::DbfWriter() : d(std::make_unique<Impl>()) {}
DbfWriter::~DbfWriter() { d->drop(); }
void DbfWriter::discard() { d->drop(); }
const QList<DbfField> &DbfWriter::fields() const { return d->fields; }
quint32 DbfWriter::recordCount() const { return d->count; }

bool DbfWriter::open(const QString &targetPath, const QList<DbfField> &fields, const QDate &today,
                     QString *error) {
    return open(targetPath, fields, today, DbfOptions(), error);
}

bool DbfWriter::open(const QString &targetPath, const QList<DbfField> &fields, const QDate &today,
                     const DbfOptions &options, QString *error) {
    // Any table still open is dropped first, so reopening starts from a clean state.
    d->drop();
    d->options = options;
    d->count = 0;
    if (!prepareDbfFields(fields, &d->fields, error)) return false;
    if (!preparaTemporal(targetPath, &d->target, &d->temp, &d->registro, error)) return false;
    d->file.setFileName(d->temp);
    if (!d->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString why = d->file.errorString();
        d->temp.clear();
        d->registro.reset();
        return fail(error, QStringLiteral("No se pudo crear el archivo ") + targetPath +
                               QStringLiteral(": ") + why);
    }
    const int n = int(d->fields.size());
    int recordSize = 1;
    for (const DbfField &f : d->fields) recordSize += f.length;
    // A 32-byte main header, 32 bytes per field, then one terminator byte: 3 fields give 32 + 96 +
    // 1 = 129.
    QByteArray header(32 + 32 * n + 1, '\0');
    char *h = header.data();
    h[0] = 0x03;
    // The year is stored as an offset from 1900 clamped to 0..255, so years before 1900 store 0
    // and years after 2155 store 255.
    const QDate day = today.isValid() ? today : QDate(1900, 1, 1);
    h[1] = char(std::clamp(day.year() - 1900, 0, 255));
    h[2] = char(day.month());
    h[3] = char(day.day());
    // Record count stays zero until close writes the real one.
    putU32(h + 4, 0);
    putU16(h + 8, quint16(header.size()));
    putU16(h + 10, quint16(recordSize));
    h[29] = char(dbfLanguageDriver(options.codePage));
    for (int i = 0; i < n; ++i) {
        char *f = h + 32 + 32 * i;
        // Names were checked to be plain ASCII; the descriptor bytes after the name stay zero.
        const QByteArray name = d->fields[i].name.toLatin1();
        memcpy(f, name.constData(), size_t(name.size()));
        f[11] = d->fields[i].type;
        f[16] = char(d->fields[i].length);
        f[17] = char(d->fields[i].decimals);
    }
    // 0x0D ends the field descriptors; readDbf stops its field scan there.
    h[header.size() - 1] = 0x0D;
    if (d->file.write(header) != header.size()) {
        const QString why = d->file.errorString();
        d->drop();
        return fail(error, QStringLiteral("No se pudo escribir ") + targetPath + QStringLiteral(": ") + why);
    }
    d->record = QByteArray(recordSize, ' ');
    return true;
}

bool DbfWriter::appendRecord(const QList<QVariant> &values, QString *error) {
    if (!d->file.isOpen()) return fail(error, QStringLiteral("La tabla dBASE no está abierta"));
    // The header count is 32 bits, so the table stops at its largest value.
    if (d->count == 0xFFFFFFFFu)
        return fail(error, QStringLiteral("La tabla dBASE no admite más registros"));
    // Refilled with spaces on each call, so blank cells read as spaces and the leading flag byte
    // marks the record as not deleted.
    d->record.fill(' ');
    char *r = d->record.data() + 1;
    for (int i = 0; i < d->fields.size(); ++i) {
        const DbfField &f = d->fields.at(i);
        const QVariant v = values.value(i);
        const bool blank = !v.isValid() || v.isNull();
        QByteArray cell;
        if (!blank) {
            switch (f.type) {
            case 'C': {
                const QString t = v.toString();
                // Length is counted in characters; each character becomes exactly one byte, so the
                // encoded cell fits too.
                if (t.size() > f.length)
                    return fail(error, QStringLiteral("El texto del campo \"%1\" del registro %2 "
                                                      "excede su largo de %3 caracteres")
                                           .arg(f.name)
                                           .arg(d->count + 1)
                                           .arg(f.length));
                int bad = -1;
                // When strictText is off, the text is encoded again character by character and
                // each one missing from the page becomes '?'.
                if (!encodeStrict(d->options.codePage, t, &cell, &bad)) {
                    if (d->options.strictText)
                        return fail(error, QStringLiteral("El carácter \"%1\" del campo \"%2\" del "
                                                          "registro %3 no existe en la página de "
                                                          "códigos %4")
                                               .arg(t.at(bad), f.name)
                                               .arg(d->count + 1)
                                               .arg(codePageName(d->options.codePage)));
                    cell.clear();
                    for (const QChar c : t) {
                        QByteArray one;
                        cell.append(encodeStrict(d->options.codePage, QString(c), &one) ? one
                                                                                        : "?");
                    }
                }
                break;
            }
            case 'N': {
                // Integer types with no decimals are written exactly through toLongLong; anything
                // else goes through a double, so 12.5 in a field of length 8 with 2 decimals
                // becomes "   12.50".
                const int id = v.metaType().id();
                const bool whole = id == QMetaType::Int || id == QMetaType::LongLong ||
                                   id == QMetaType::UInt || id == QMetaType::ULongLong;
                if (whole && f.decimals == 0) {
                    cell = QByteArray::number(v.toLongLong());
                } else {
                    bool ok = false;
                    const double x = v.toString().trimmed().isEmpty() ? 0 : v.toDouble(&ok);
                    // Blank or all-space text leaves the cell empty, so the field stays spaces.
                    if (v.toString().trimmed().isEmpty()) break;  // blank text: blank number
                    if (!ok || !std::isfinite(x))
                        return fail(error, QStringLiteral("El valor \"%1\" del campo numérico \"%2\" "
                                                          "no es un número")
                                               .arg(v.toString(), f.name));
                    cell = QByteArray::number(x, 'f', f.decimals);
                    // Rounding can leave a negative zero: -0.001 with 2 decimals formats as
                    // "-0.00" and is stored as "0.00".
                    if (cell.startsWith("-0") && cell.toDouble() == 0) cell.remove(0, 1);
                }
                // Numbers too wide fail instead of being cut.
                if (cell.size() > f.length)
                    return fail(error, QStringLiteral("El número %1 no cabe en el campo \"%2\" "
                                                      "(%3 caracteres)")
                                           .arg(QString::fromLatin1(cell), f.name)
                                           .arg(f.length));
                // Numbers are right-aligned by padding spaces on the left.
                cell = QByteArray(f.length - cell.size(), ' ') + cell;
                break;
            }
            case 'D': {
                const QDate day = v.toDate();
                // Years 1..9999 keep yyyyMMdd at exactly the field's 8 characters.
                if (!day.isValid() || day.year() < 1 || day.year() > 9999)
                    return fail(error, QStringLiteral("El valor \"%1\" del campo \"%2\" no es "
                                                      "una fecha")
                                           .arg(v.toString(), f.name));
                cell = day.toString(QStringLiteral("yyyyMMdd")).toLatin1();
                break;
            }
            case 'L':
                cell = v.toBool() ? "T" : "F";
                break;
            }
        } else if (f.type == 'L') {
            // A blank logical is stored as '?', which readDbf reads back as an empty value.
            cell = "?";
        }
        // The cell never exceeds the field width (checked for C and N, fixed for D and L); a
        // shorter text cell stays left-aligned with trailing spaces.
        memcpy(r, cell.constData(), size_t(cell.size()));
        r += f.length;
    }
    d->buffer.append(d->record);
    // The count rises only after the record is accepted, so a failed write leaves it unchanged.
    if (d->buffer.size() >= (1 << 20) && !d->flush()) {
        const QString why = d->file.errorString();
        d->drop();
        return fail(error, QStringLiteral("No se pudo escribir ") + d->target + QStringLiteral(": ") + why);
    }
    ++d->count;
    return true;
}

bool DbfWriter::close(QString *error) {
    if (!d->file.isOpen()) return fail(error, QStringLiteral("La tabla dBASE no está abierta"));
    // 0x1A marks the end of the records.
    d->buffer.append(char(0x1A));
    char count[4];
    putU32(count, d->count);
    // Remaining records are written before seeking back to offset 4 for the count, then Qt's
    // buffer is flushed so write errors show up before the file is closed.
    const bool ok = d->flush() && d->file.seek(4) && d->file.write(count, 4) == 4 && d->file.flush();
    if (!ok) {
        const QString why = d->file.errorString();
        d->drop();
        return fail(error, QStringLiteral("No se pudo escribir ") + d->target + QStringLiteral(": ") + why);
    }
    d->file.close();
    // Without replace, a file that appeared meanwhile is never overwritten.
    QString razon;
    bool existe = false;
    // existe reports that the target was already there while replace was off.
    if (!temporal::renombra(d->temp, d->target, &razon, d->options.replace, &existe)) {
        d->drop();
        if (existe) return fail(error, QStringLiteral("Ya existe el archivo ") + d->target);
        return fail(error, (d->options.replace ? QStringLiteral("No se pudo reemplazar el archivo ")
                                               : QStringLiteral("No se pudo crear el archivo ")) +
                               d->target + QStringLiteral(": ") + razon);
    }
    // Forgetting the temporary path keeps a later drop, such as the destructor's, from deleting
    // the renamed table.
    d->temp.clear();
    d->registro.reset();
    return true;
}

// *out is replaced only after the header checks pass; later failures leave it partly filled.
bool readDbf(const QString &path, DbfTable *out, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("No se pudo abrir el archivo ") + path);
    const QByteArray all = f.readAll();
    const auto bad = [&](const QString &why) {
        return fail(error, QStringLiteral("El archivo %1 no es una tabla dBASE válida: %2")
                               .arg(QFileInfo(path).fileName(), why));
    };
    if (all.size() < 33) return bad(QStringLiteral("está truncado"));
    const char *h = all.constData();
    const quint8 version = quint8(h[0]);
    // Checks only the low three bits, so 0x03 and values like 0x83 are accepted.
    if ((version & 0x07) != 0x03) return bad(QStringLiteral("versión desconocida"));
    const quint32 count = getU32(h + 4);
    const int headerSize = getU16(h + 8);
    const int recordSize = getU16(h + 10);
    // 33 is the smallest header: 32 bytes plus the terminator.
    if (headerSize < 33 || headerSize > all.size() || recordSize < 1)
        return bad(QStringLiteral("encabezado dañado"));
    *out = DbfTable();
    out->codePage = quint8(h[29]);
    const CodePage textPage = dbfCodePageOf(out->codePage).value_or(CodePage::Windows1252);
    // Out-of-range bytes give an invalid QDate rather than a failure.
    out->lastUpdate = QDate(1900 + quint8(h[1]), quint8(h[2]), quint8(h[3]));
    int sum = 1;
    // Descriptors are read until the 0x0D terminator or the end of the header.
    for (int p = 32; p + 32 <= headerSize && h[p] != 0x0D; p += 32) {
        DbfField fd;
        // The name ends at the first zero byte among its 11 bytes.
        fd.name = QString::fromLatin1(QByteArray(h + p, 11).constData());
        fd.type = h[p + 11];
        fd.length = quint8(h[p + 16]);
        fd.decimals = quint8(h[p + 17]);
        sum += fd.length;
        out->fields.append(fd);
    }
    // The field widths plus the flag byte must equal the record size, so every record's fields
    // cover it exactly.
    if (out->fields.isEmpty() || sum != recordSize) return bad(QStringLiteral("campos dañados"));
    // Computed in 64 bits so a large count cannot overflow before the size check.
    if (qint64(headerSize) + qint64(count) * recordSize > all.size())
        return bad(QStringLiteral("faltan registros"));
    for (quint32 i = 0; i < count; ++i) {
        const char *r = h + headerSize + qint64(i) * recordSize;
        // deleted runs parallel to records, one flag per record.
        out->deleted.append(r[0] == '*');
        ++r;
        QList<QVariant> rec;
        for (const DbfField &fd : out->fields) {
            const QByteArray raw(r, fd.length);
            r += fd.length;
            const QByteArray t = raw.trimmed();
            switch (fd.type) {
            case 'N':
            case 'F':
                if (t.isEmpty()) rec.append(QVariant());
                else if (fd.decimals == 0) {
                    bool ok = false;
                    const qlonglong n = t.toLongLong(&ok);
                    rec.append(ok ? QVariant(n) : QVariant(t.toDouble()));
                } else
                    rec.append(t.toDouble());
                break;
            case 'D':
                // A malformed date gives an invalid QDate, not an empty value.
                rec.append(t.isEmpty() ? QVariant()
                                       : QVariant(QDate::fromString(QString::fromLatin1(t),
                                                                    QStringLiteral("yyyyMMdd"))));
                break;
            case 'L':
                if (t == "T" || t == "t" || t == "Y" || t == "y") rec.append(true);
                else if (t == "F" || t == "f" || t == "N" || t == "n") rec.append(false);
                else rec.append(QVariant());
                break;
            // Character and unknown types keep leading spaces; only trailing spaces and zero bytes
            // are removed before decoding with the header's code page.
            default: {
                QByteArray c = raw;
                while (c.endsWith(' ') || c.endsWith('\0')) c.chop(1);
                rec.append(decodeCodePage(textPage, c));
            }
            }
        }
        out->records.append(rec);
    }
    return true;
}

}  // namespace duvo::formats
