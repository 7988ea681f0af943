/*
 * Prints QString and QStringList values for GoogleTest failure messages, quoting text and escaping
 * backslashes, quotes and control bytes; lists print as quoted strings inside braces.
 */
#include "qt_printers.h"

#include <cstdio>

void PrintTo(const QString &text, std::ostream *os) {
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            // Control bytes without a short escape, and byte 0x7F, print as two hex digits, such
            // as \x01 for byte 1.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;  // UTF-8 bytes of accented letters stay as they are
            }
        }
    }
    *os << out << '"';
}

void PrintTo(const QStringList &list, std::ostream *os) {
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : " ");
        PrintTo(list.at(i), os);
    }
    *os << (list.isEmpty() ? "}" : " }");
}
