#pragma once
// Text files from Windows offices: the system's ANSI code page there is
// Windows-1252 (Latin-1 plus typographic characters in 0x80-0x9F).

#include <QByteArray>
#include <QString>
#include <optional>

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

namespace duvo::formats {

// Code pages a dBASE table can be written in.
enum class CodePage { Windows1252, Dos850 };

// "1252" or "Windows-1252", "850" or "IBM850" (any case); nothing for others.
std::optional<CodePage> codePageFromName(const QString &name);
QString codePageName(CodePage page);  // "Windows-1252", "IBM850"

// Encodes text in the code page. False when a character has no byte there;
// badIndex (when given) receives its position in text.
bool encodeStrict(CodePage page, const QString &text, QByteArray *out, int *badIndex = nullptr);
QString decodeCodePage(CodePage page, const QByteArray &bytes);

}  // namespace duvo::formats
