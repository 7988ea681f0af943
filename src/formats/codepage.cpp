/*
 * Converts between text and bytes for two single-byte code pages, Windows-1252 and IBM850. The
 * Windows-1252 decoder maps each byte to the code point of the same value, except bytes 0x80..0x9F
 * that have a nonzero entry in its 32-entry table, and the encoder reverses that with '?' for
 * anything missing. encodeStrict builds on encodeWindows1252 for the Windows-1252 page and on the
 * 128-entry IBM850 table otherwise, failing where those give no byte, while decodeCodePage reads
 * IBM850 bytes from 0x80 through that same table.
 */
#include "formats/codepage.h"

namespace duvo::formats {

QString decodeWindows1252(const QByteArray &bytes) {
    // 0x80..0x9F; 0 marks the unassigned positions.
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Byte 0x80 has index 0 and a nonzero entry, so it takes high[0]; byte 0x81 has index 1,
        // whose entry is 0, so it falls through to U+0081.
        if (b >= 0x80 && b <= 0x9F && high[b - 0x80] != 0)
            out.append(QChar(high[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

QString decodeAnsiText(const QByteArray &bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return decodeWindows1252(bytes);
}

}  // namespace duvo::formats

namespace duvo::formats {

QByteArray encodeWindows1252(const QString &text) {
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Below 0x80 and from 0xA0 to 0xFF the page agrees with Latin-1, so the byte is the code
        // point itself.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        // Anything else gets a byte only if the table lists it, found by a linear scan; U+0100,
        // for instance, is absent and becomes '?'.
        for (int i = 0; i < 32; ++i)
            if (high[i] == u && u != 0) b = char(0x80 + i);
        out.append(b);
    }
    return out;
}

}  // namespace duvo::formats

namespace duvo::formats {

namespace {

// IBM850 (DOS Latin-1), bytes 0x80..0xFF.
const char16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

std::optional<CodePage> codePageFromName(const QString &name) {
    // Trimmed and upper-cased first, so " cp850 " and "Cp850" both match.
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("1252") || n == QLatin1String("WINDOWS-1252") ||
        n == QLatin1String("CP1252"))
        return CodePage::Windows1252;
    if (n == QLatin1String("850") || n == QLatin1String("IBM850") || n == QLatin1String("CP850"))
        return CodePage::Dos850;
    return std::nullopt;
}

QString codePageName(CodePage page) {
    // Any page that is not Dos850 is named Windows-1252.
    return page == CodePage::Dos850 ? QStringLiteral("IBM850") : QStringLiteral("Windows-1252");
}

bool encodeStrict(CodePage page, const QString &text, QByteArray *out, int *badIndex) {
    out->clear();
    out->reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // ASCII is the same byte on both pages.
        if (u < 0x80) {
            out->append(char(u));
            continue;
        }
        int byte = -1;
        if (page == CodePage::Windows1252) {
            // A one-character string goes through the lenient encoder; its '?' is read as "no
            // byte", which is sound because a literal '?' is ASCII and never reaches this branch.
            const QByteArray b = encodeWindows1252(QString(QChar(u)));
            // '?' stands for a character the page lacks.
            if (b != "?") byte = quint8(b.at(0));
        } else {
            // Scans all 128 entries for the character.
            for (int k = 0; k < 128; ++k)
                if (kCp850High[k] == u) byte = 0x80 + k;
        }
        // Stops at the first character without a byte; out keeps the bytes encoded up to that
        // point.
        if (byte < 0) {
            if (badIndex) *badIndex = i;
            return false;
        }
        out->append(char(byte));
    }
    return true;
}

QString decodeCodePage(CodePage page, const QByteArray &bytes) {
    if (page == CodePage::Windows1252) return decodeWindows1252(bytes);
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Every IBM850 byte from 0x80 has a table entry, so no fallback is needed.
        out.append(QChar(b < 0x80 ? char16_t(b) : kCp850High[b - 0x80]));
    }
    return out;
}

}  // namespace duvo::formats
