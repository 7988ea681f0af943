#pragma once
// The control file of a catalogue update package, ListaCatalogos.txt: one entry
// per line, "key|value" (a third field and beyond are ignored, nothing is
// trimmed, keys are compared exactly). BASEDATOS names the package database,
// ACTUALIZA the update's version text, CATCOUNT the number of catalogue entries
// and CAT1 .. CATn each "source table;target table".

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace duvo::maintenance {

// An error of the update: a number and a description, shown as
// "number - " CR "description" and logged as "<where> - number: description".
struct UpdateError {
    int number = 0;
    QString description;

    bool isSet() const { return number != 0 || !description.isEmpty(); }
    QString message() const {
        return QString::number(number) + QStringLiteral(" - \r") + description;
    }
    QString logged(const QString &where) const {
        return where + QStringLiteral(" - ") + QString::number(number) + QStringLiteral(": ") +
               description;
    }
};

// Error numbers of the update's own checks (fixed: its messages show them);
// SQLite errors keep their extended result codes.
namespace err {
inline constexpr int kArgumento = 5;         // a target the update may not replace
inline constexpr int kDesbordamiento = 6;    // CATCOUNT beyond a 16-bit number
inline constexpr int kSubindice = 9;         // an entry or a field that is not there
inline constexpr int kTipos = 13;            // CATCOUNT not a number
inline constexpr int kNoEsBase = 26;         // the package database cannot be read
inline constexpr int kArchivo = 53;          // a file or table that is not there
inline constexpr int kRuta = 75;             // a member the package may not carry
inline constexpr int kClaveRepetida = 457;   // a key given twice
}  // namespace err

// dicListaCatalogos: the entries of one control file.
class ListaCatalogos {
public:
    // prObtieneListaCatalogos: reads the file's bytes (Windows ANSI code page,
    // or UTF-8 after a byte-order mark), line by line. At a line without "|" or
    // a key given twice it stops with err filled; the entries read so far stay.
    // An empty line is passed over.
    bool lee(const QByteArray &bytes, UpdateError *err);

    // The value of a key; empty when the key is not there.
    QString valor(const QString &key) const { return entries_.value(key); }
    bool contiene(const QString &key) const { return entries_.contains(key); }
    int size() const { return int(entries_.size()); }
    void clear() { entries_.clear(); }

private:
    QHash<QString, QString> entries_;
};

// One catalogue entry: the package's source table and the working databases'
// target table.
struct CatalogEntry {
    int number = 0;
    QString source;
    QString target;
};

// The entries CAT1 .. CATn for n = CATCOUNT read as a 16-bit whole number
// (absent: none). False with err filled at CATCOUNT not a number (13) or out of
// range (6), or at the first entry missing or without ";" (9).
bool entradasCatalogo(const ListaCatalogos &lista, QList<CatalogEntry> *out, UpdateError *err);

}  // namespace duvo::maintenance
