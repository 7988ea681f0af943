/*
 * Parses the bytes of a dBASE or FoxPro table into a TextTable of text rows. parseTextTable first
 * walks the header and field descriptors into local Descriptor records and checks each one against
 * the record length and the file size. The first disagreement refuses the whole file through one
 * message-building lambda. Only after every check passes does it build the table and decode each
 * live record field by field. readTextTable only reads the file and hands its bytes to
 * parseTextTable, and the little-endian readers and formatters in the anonymous namespace serve
 * the record decoding.
 */
#include "formats/table_reader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <cstring>

#include "formats/dbase.h"

namespace duvo::formats {

namespace {

// The descriptors start at this offset, and each descriptor takes this many bytes.
constexpr int kDescriptorSize = 32;
// The size of the FoxPro backlink area after the descriptor terminator; it only raises the
// smallest header length accepted.
constexpr int kBacklinkSize = 263;

// Reads little-endian: the bytes 0x34 0x12 give 0x1234. Each byte goes through quint8 first so
// that a signed char cannot sign-extend.
quint16 u16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 u32(const char *p) {
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}
// Builds the value from the last byte down, so it is little-endian too; the 64 bits are then taken
// as signed.
qint64 i64(const char *p) {
    quint64 v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | quint8(p[i]);
    return qint64(v);
}

// These version bytes turn on the displacement check, null flags, the hidden type '0', the
// backlink area and the length check on B.
bool isFox(quint8 v) { return v == 0x30 || v == 0x31 || v == 0x32; }

// Holds what the parser learns from one descriptor: field is what callers see, and the other
// members only drive record decoding and stay local.
struct Descriptor {
    TextTableField field;
    int offset = 0;     // in the record, after the deletion flag
    int decimals = 0;
    int nullBit = -1;   // bit of _NullFlags telling a null value
    bool hidden = false;
};

// Formats an integer count of ten-thousandths: -12345 gives "-1.2345" and 50 gives "0.0050". The
// magnitude is taken as unsigned, so the most negative value does not overflow.
QString fixed4(qint64 v) {
    const bool neg = v < 0;
    const quint64 a = neg ? quint64(0) - quint64(v) : quint64(v);
    return QStringLiteral("%1%2.%3")
        .arg(neg ? QStringLiteral("-") : QString())
        .arg(a / 10000)
        .arg(a % 10000, 4, 10, QLatin1Char('0'));
}

// The stored value is a 32-bit Julian day followed by milliseconds since midnight. All zeros reads
// as empty, and so does an invalid day or a time outside one day. Day 2451545 with 3723000 ms
// gives "2000-01-01 01:02:03".
QString dateTimeText(const char *p) {
    const qint32 day = qint32(u32(p));
    const qint32 ms = qint32(u32(p + 4));
    if (day == 0 && ms == 0) return {};
    const QDate d = QDate::fromJulianDay(day);
    if (!d.isValid() || ms < 0 || ms >= 86400000) return {};
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

// A linear search in which the first match wins when two names differ only in case.
int TextTable::indexOf(const QString &name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool parseTextTable(const QByteArray &bytes, const QString &name, CodePage fallback,
                    TextTable *out, QString *error) {
    // Every refusal goes through here, so the message always names the file; it returns false so
    // that callers can write return bad(...).
    const auto bad = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("El archivo %1 no es una tabla dBASE o FoxPro válida: %2.")
                         .arg(name, why);
        return false;
    };
    const qint64 size = bytes.size();
    // The file needs at least 33 bytes, one descriptor's worth plus a terminator byte, before any
    // header field is read.
    if (size < kDescriptorSize + 1) return bad(QStringLiteral("está vacío o truncado"));
    const char *h = bytes.constData();
    const quint8 version = quint8(h[0]);
    if (version != 0x03 && version != 0x83 && version != 0x8B && !isFox(version))
        return bad(QStringLiteral("tipo de tabla desconocido (0x%1)")
                       .arg(version, 2, 16, QLatin1Char('0')));
    const bool fox = isFox(version);
    // The record count is at byte 4, the header length at byte 8 and the record length at byte 10,
    // all little-endian.
    const qint64 count = u32(h + 4);
    const int headerSize = u16(h + 8);
    const int recordSize = u16(h + 10);
    // This bounds the header by the file, and every descriptor read below is checked against
    // headerSize, so parsing stays inside the bytes.
    if (headerSize > size) return bad(QStringLiteral("el encabezado excede el archivo"));
    if (recordSize < 1) return bad(QStringLiteral("longitud de registro inválida"));

    QList<Descriptor> ds;
    qint64 p = kDescriptorSize;
    // Byte 0 of each record is its deletion flag, so the first field starts at 1.
    int nextOffset = 1;
    int nullBits = 0;
    int nullFlagsIndex = -1;
    // Walks the descriptors until the 0x0D terminator, and p must stay inside the header on every
    // step. A header with no terminator is refused rather than read beyond.
    for (;;) {
        if (p >= headerSize) return bad(QStringLiteral("la lista de campos no termina"));
        if (h[p] == 0x0D) break;
        if (p + kDescriptorSize > headerSize)
            return bad(QStringLiteral("la lista de campos excede el encabezado"));
        const char *d = h + p;
        const void *end = std::memchr(d, 0, 11);
        if (!end) return bad(QStringLiteral("un nombre de campo no termina en sus 11 bytes"));
        // Bytes after the NUL within the 11-byte slot are ignored, and the name is decoded as
        // Latin-1.
        const int nameLen = int(static_cast<const char *>(end) - d);
        if (nameLen == 0) return bad(QStringLiteral("un campo no tiene nombre"));
        Descriptor x;
        x.field.name = QString::fromLatin1(d, nameLen);
        x.field.type = d[11];
        x.field.length = quint8(d[16]);
        x.decimals = quint8(d[17]);
        const quint8 flags = quint8(d[18]);
        const char t = x.field.type;
        const QString campo = QStringLiteral("el campo %1").arg(x.field.name);
        if (x.field.length < 1) return bad(campo + QStringLiteral(" tiene longitud cero"));
        auto needs = [&](int n) { return x.field.length == n; };
        // Binary types must have their exact length, while C, N and F take any nonzero length. M
        // and G, and B outside FoxPro, are kept as columns without values.
        switch (t) {
        case 'C': case 'N': case 'F': break;
        case 'D': case 'T': case 'Y':
            if (!needs(8)) return bad(campo + QStringLiteral(" tiene una longitud inválida"));
            break;
        case 'L':
            if (!needs(1)) return bad(campo + QStringLiteral(" tiene una longitud inválida"));
            break;
        case 'I':
            if (!needs(4)) return bad(campo + QStringLiteral(" tiene una longitud inválida"));
            break;
        case 'B':
            if (fox && !needs(8)) return bad(campo + QStringLiteral(" tiene una longitud inválida"));
            if (!fox) x.field.unsupported = true;
            break;
        case 'M': case 'G':
            x.field.unsupported = true;
            break;
        // Type '0' is accepted only in FoxPro. It marks the hidden null-flags field, which is left
        // out of the result's fields.
        case '0':
            if (!fox) return bad(campo + QStringLiteral(" es de un tipo desconocido"));
            x.hidden = true;
            break;
        default:
            return bad(campo + QStringLiteral(" es de un tipo desconocido (%1)")
                                   .arg(QString::fromLatin1(&x.field.type, 1)));
        }
        // Fields lie one after another; a Visual FoxPro displacement that says
        // otherwise is a damaged header.
        if (fox) {
            // The displacement at byte 12 may be zero; when it is set, it must equal the offset
            // computed by summing the lengths.
            const quint32 disp = u32(d + 12);
            if (disp != 0 && disp != quint32(nextOffset))
                return bad(campo + QStringLiteral(" no está donde el encabezado lo sitúa"));
        }
        x.offset = nextOffset;
        nextOffset += x.field.length;
        // This is checked for each field, so a descriptor past the record stops the loop early;
        // after the loop the total must still match exactly.
        if (nextOffset > recordSize) return bad(campo + QStringLiteral(" excede el registro"));
        // Visible fields with flag bit 0x02 get consecutive bit numbers, in the order they appear.
        if (fox && !x.hidden && (flags & 0x02)) x.nullBit = nullBits++;
        // When several hidden fields appear, the last one holds the null flags.
        if (x.hidden) nullFlagsIndex = int(ds.size());
        ds.append(x);
        p += kDescriptorSize;
    }
    if (ds.isEmpty()) return bad(QStringLiteral("no tiene campos"));
    if (nextOffset != recordSize)
        return bad(QStringLiteral("la longitud de registro no coincide con los campos"));
    // p now points at the terminator. The header must hold the descriptors, the terminator byte
    // and, in FoxPro, the backlink area. With 3 fields p is 128, so a FoxPro header needs at least
    // 392 bytes.
    const qint64 minHeader = p + 1 + (fox ? kBacklinkSize : 0);
    if (headerSize < minHeader)
        return bad(QStringLiteral("la longitud del encabezado no coincide con los campos"));
    // Each nullable field needs one bit of the hidden field, so 9 nullable fields need a flags
    // field of at least 2 bytes.
    if (nullBits > 0 && (nullFlagsIndex < 0 || ds.at(nullFlagsIndex).field.length * 8 < nullBits))
        return bad(QStringLiteral("faltan las marcas de valores nulos"));
    // The records fill the file after the header exactly, followed by the end
    // mark 0x1A or by nothing (writers that leave it out). Anything else, fewer
    // records than the file holds as much as more, is a damaged header or a
    // truncated or padded file: what the count leaves out would be lost unseen.
    const qint64 datos = size - headerSize;
    // The comparison divides, so count * recordSize is computed only once count is known to fit.
    if (count > datos / recordSize)
        return bad(QStringLiteral("el número de registros excede el archivo"));
    // Example: a 100-byte header, 10-byte records, count 3 and a 131-byte file leave sobra 1,
    // accepted only when that last byte is 0x1A. A 130-byte file leaves 0 and is accepted too.
    const qint64 sobra = datos - count * recordSize;
    if (sobra > 1 || (sobra == 1 && h[size - 1] != 0x1A))
        return bad(QStringLiteral("el encabezado dice %1 registros y el archivo tiene %2 bytes "
                                  "de más después de ellos")
                       .arg(count)
                       .arg(sobra));

    TextTable t;
    t.version = version;
    t.languageDriver = quint8(h[29]);
    const quint8 ld = t.languageDriver;
    // Language driver 0x57 is read directly as Windows-1252. Any other byte goes through
    // dbfCodePageOf, and a byte it does not know takes the caller's fallback.
    t.codePage = ld == 0x57 ? CodePage::Windows1252 : dbfCodePageOf(ld).value_or(fallback);
    for (const Descriptor &x : ds)
        if (!x.hidden) t.fields.append(x.field);

    // The size checks above guarantee that each of the count records lies inside bytes.
    for (qint64 i = 0; i < count; ++i) {
        const char *r = h + headerSize + i * recordSize;
        // A '*' in the deletion flag drops the record; any other flag byte is a live row.
        if (r[0] == '*') continue;
        const char *nf = nullFlagsIndex >= 0 ? r + ds.at(nullFlagsIndex).offset : nullptr;
        QStringList row;
        row.reserve(t.fields.size());
        for (const Descriptor &x : ds) {
            if (x.hidden) continue;
            const char *v = r + x.offset;
            const int n = x.field.length;
            // The null bit is counted from the least significant bit of each byte, so bit 9 is bit
            // 1 of byte 1.
            if (x.field.unsupported || (x.nullBit >= 0 && nf &&
                                        (quint8(nf[x.nullBit / 8]) >> (x.nullBit % 8)) & 1)) {
                row.append(QString());
                continue;
            }
            switch (x.field.type) {
            case 'C': {
                QByteArray c(v, n);
                while (c.endsWith(' ') || c.endsWith('\0')) c.chop(1);
                row.append(decodeCodePage(t.codePage, c));
                break;
            }
            case 'I': row.append(QString::number(qint32(u32(v)))); break;
            case 'Y': row.append(fixed4(i64(v))); break;
            case 'T': row.append(dateTimeText(v)); break;
            case 'B': {
                double dv;
                // The 8 bytes are copied byte for byte into a double.
                std::memcpy(&dv, v, 8);
                // When decimals is set, the value is printed with exactly that many digits;
                // otherwise it uses the shortest text that reads back as the same double.
                row.append(x.decimals > 0 ? QString::number(dv, 'f', x.decimals)
                                          : QString::number(dv, 'g', QLocale::FloatingPointShortest));
                break;
            }
            default:  // N, F, D, L: plain ASCII as stored
                // Both leading and trailing whitespace is trimmed, so a right-aligned N keeps only
                // its digits.
                row.append(QString::fromLatin1(QByteArray(v, n).trimmed()));
            }
        }
        t.rows.append(row);
    }
    *out = std::move(t);
    return true;
}

bool readTextTable(const QString &path, CodePage fallback, TextTable *out, QString *error) {
    QFile f(path);
    // Messages carry only the file name, not the full path.
    const QString name = QFileInfo(path).fileName();
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(name, f.errorString());
        return false;
    }
    // The whole file is read into memory before any check is made.
    return parseTextTable(f.readAll(), name, fallback, out, error);
}

}  // namespace duvo::formats
