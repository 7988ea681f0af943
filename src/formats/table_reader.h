#pragma once
// Reads a table file of the dBASE family as text, trusting nothing in it:
// dBASE III and IV (version bytes 0x03, 0x83, 0x8B) and FoxPro / Visual FoxPro
// (0x30, 0x31, 0x32, with the 263-byte backlink area after the field
// descriptors and the hidden _NullFlags field).
//
// Every field comes back by name as text, rows in file order, deleted rows
// left out. Types read: C, N, F, D (yyyyMMdd as stored), L (T/F/?), I, Y (four
// decimals), T (yyyy-MM-dd hh:mm:ss), B (a double in Visual FoxPro). Memo and
// general fields (M, G, and B of dBASE IV) are listed but marked unsupported,
// their values empty. A null value (Visual FoxPro) reads as the empty text.
//
// The header must agree with itself and with the file: the header length with
// the descriptors (and the backlink area), the record length with the field
// lengths, the records with the file size (exactly: the records fill it,
// followed by the end mark 0x1A or by nothing); every name must end within its 11
// bytes; an unknown type or a field beyond the record refuses the file. Any
// refusal is one message naming the file and the fault.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "formats/codepage.h"

namespace duvo::formats {

struct TextTableField {
    QString name;
    char type = 'C';
    int length = 0;
    bool unsupported = false;  // memo / general: no value is read
};

struct TextTable {
    quint8 version = 0;
    quint8 languageDriver = 0;
    CodePage codePage = CodePage::Windows1252;  // the one the texts were decoded with
    QList<TextTableField> fields;
    QList<QStringList> rows;  // one text per field, in field order

    // The index of a field by name, letter case aside; -1 when absent.
    int indexOf(const QString &name) const;
};

// Reads the file read-only. Texts are decoded by the language-driver byte of
// the header when it names a known code page, else with `fallback`.
bool readTextTable(const QString &path, CodePage fallback, TextTable *out, QString *error);
// The same over bytes already read; `name` names the file in messages.
bool parseTextTable(const QByteArray &bytes, const QString &name, CodePage fallback,
                    TextTable *out, QString *error);

}  // namespace duvo::formats
