#pragma once
// dBASE III and IV tables without memo fields (.dbf): a 32-byte header (version 0x03, date of the last
// update, record count, header and record sizes, the code page byte), one
// 32-byte descriptor per field, the 0x0D terminator, fixed-size records each
// led by a deletion flag, and the 0x1A end marker. Texts are Windows-1252
// (code page byte 0x03) unless DbfOptions choose IBM850.
//
// Field types: C character (1..254, left-aligned, blank-padded), N numeric
// (1..19 characters with 0..15 decimals, right-aligned), D date (YYYYMMDD)
// and L logical (T, F, or ? for unknown). Field names are at most 10 ASCII
// characters; longer names are cut, and two names that become the same are
// refused.
//
// The writer builds the table under a hidden temporary name beside the target
// and renames it onto the target only in close(); dropping it before removes
// the temporary file.
//
// DbfOptions choose the code page (its language-driver byte goes into the
// header: 0x03 Windows-1252, 0x02 IBM850), whether a character the code page
// lacks is refused instead of written as '?', and whether close() may replace
// an existing file. The header is the one dBASE III and IV share for tables
// without memo fields (version byte 0x03).

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include "formats/codepage.h"

#include <memory>

namespace duvo::formats {

struct DbfField {
    QString name;
    char type = 'C';  // 'C', 'N', 'D' or 'L'
    int length = 10;
    int decimals = 0;
};

inline constexpr int kDbfMaxNameLength = 10;
inline constexpr int kDbfMaxCharLength = 254;
inline constexpr int kDbfMaxNumericLength = 19;
inline constexpr quint8 kDbfCodePage1252 = 0x03;
inline constexpr quint8 kDbfCodePage850 = 0x02;

// The header's language-driver byte of a code page, and back (nothing for a
// byte of another code page).
quint8 dbfLanguageDriver(CodePage page);
std::optional<CodePage> dbfCodePageOf(quint8 languageDriver);

struct DbfOptions {
    CodePage codePage = CodePage::Windows1252;
    // A character the code page lacks fails appendRecord (else it becomes '?').
    bool strictText = false;
    // close() may put the table over an existing file of the target's name.
    bool replace = true;
};

// The fields with names cut to 10 characters and lengths checked; false with a
// clear message when a name is empty, not plain ASCII, or collides (ignoring
// case) with another after cutting, or a type, length or decimals is invalid.
bool prepareDbfFields(const QList<DbfField> &fields, QList<DbfField> *out, QString *error);

class DbfWriter {
public:
    DbfWriter();
    ~DbfWriter();
    DbfWriter(const DbfWriter &) = delete;
    DbfWriter &operator=(const DbfWriter &) = delete;

    // Starts a table that close() puts at targetPath; `today` is the date of
    // last update written in the header.
    bool open(const QString &targetPath, const QList<DbfField> &fields, const QDate &today,
              QString *error);
    bool open(const QString &targetPath, const QList<DbfField> &fields, const QDate &today,
              const DbfOptions &options, QString *error);
    // The fields as written (names cut).
    const QList<DbfField> &fields() const;
    // One record, one value per field: null/invalid -> blank; C takes text
    // (refused when longer than the field), N a number that fits the field,
    // D a QDate, L a bool.
    bool appendRecord(const QList<QVariant> &values, QString *error);
    quint32 recordCount() const;
    bool close(QString *error);
    void discard();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A whole table read back.
struct DbfTable {
    QList<DbfField> fields;
    quint8 codePage = 0;
    QDate lastUpdate;
    // Values by field: QString (C, trailing blanks removed), qlonglong (N
    // without decimals) or double (N with decimals), QDate (D), bool (L); a
    // blank N, D or L field, or L '?', is a null QVariant.
    QList<QList<QVariant>> records;
    QList<bool> deleted;  // the deletion flag of each record
};

// Reads a dBASE III or IV table (version 0x03 or 0x83, memo fields left out);
// texts are decoded by the header's language-driver byte (IBM850 for 0x02,
// Windows-1252 otherwise). False with a message when the file is missing,
// truncated or not such a table.
bool readDbf(const QString &path, DbfTable *out, QString *error);

}  // namespace duvo::formats
