#pragma once
// Read-only access to the database inside a package from another office: a
// SQLite file (our own packages), or an Access file in the Jet 3 (Access 97) or
// Jet 4 (Access 2000-2003) format, read through libmdb. The kind is told from
// the file's first bytes, never from its name.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace duvo::formats {

enum class PackageDbFormat {
    Missing,      // no such file
    Unreadable,   // exists but cannot be read
    SQLite,
    Jet3,
    Jet4,
    OtherAccess,  // an Access file of a later engine (ACE, .accdb)
    Unknown,      // anything else (empty files included)
};

PackageDbFormat sniffPackageDb(const QString &path);

// A readable name for a format ("SQLite", "Access 97 (Jet 3)", ...).
QString formatName(PackageDbFormat f);

struct PackageColumn {
    QString name;
    // The column's SQLite type: INTEGER, REAL, TEXT or BLOB for an Access column;
    // the declared type for a SQLite one (may be empty).
    QString sqlType;
};

class PackageDb {
public:
    virtual ~PackageDb() = default;

    // Opens the file read-only as what its header says. nullptr with error filled
    // when the file is missing, is no database of a known kind, is an Access file
    // of an engine other than Jet 3/4, or cannot be read.
    static std::unique_ptr<PackageDb> open(const QString &path, QString *error);

    PackageDbFormat format() const { return format_; }
    const QString &path() const { return path_; }

    // The user tables, as the file spells them.
    const QStringList &tables() const { return tables_; }
    // The stored spelling of a table named without regard to case (both engines
    // compare table names that way); empty when there is none.
    QString findTable(const QString &name) const;

    // The table's columns in their stored order.
    virtual bool columns(const QString &table, QList<PackageColumn> *out, QString *error) = 0;

    // Calls fn with each row's values in column order (NULL as an invalid
    // QVariant; Access yes/no as 0/1, whole numbers as integers, other numbers as
    // doubles, dates as text "dd/mm/yyyy" or "dd/mm/yyyy hh:mm:ss"). fn returns
    // false to stop early (then readRows answers true). False with error filled
    // when the table cannot be read.
    using RowFn = std::function<bool(const QVariantList &row)>;
    virtual bool readRows(const QString &table, const RowFn &fn, QString *error) = 0;

protected:
    PackageDb(PackageDbFormat f, QString path) : format_(f), path_(std::move(path)) {}
    PackageDbFormat format_;
    QString path_;
    QStringList tables_;
};

}  // namespace duvo::formats
