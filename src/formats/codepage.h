#pragma once
// Text files from Windows offices: the system's ANSI code page there is
// Windows-1252 (Latin-1 plus typographic characters in 0x80-0x9F).

#include <QByteArray>
#include <QString>

namespace duvo::formats {

// Decodes Windows-1252 bytes. The five bytes that code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) come through as the C1 controls of the same value.
QString decodeWindows1252(const QByteArray &bytes);

// Decodes a text file of the ANSI code page, or UTF-8 when it starts with the
// UTF-8 byte-order mark (which is dropped).
QString decodeAnsiText(const QByteArray &bytes);

}  // namespace duvo::formats

namespace duvo::formats {

// Encodes text in Windows-1252; a character the code page lacks becomes '?'.
QByteArray encodeWindows1252(const QString &text);

}  // namespace duvo::formats
