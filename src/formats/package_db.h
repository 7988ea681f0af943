#pragma once
// Read-only access to the database inside a package from another office: a
// SQLite file (our own packages), or an Access file in the Jet 3 (Access 97) or
// Jet 4 (Access 2000-2003) format. The kind is told from the file's first bytes,
// never from its name.
//
// An Access file is never parsed inside the program: the reader program
// duvo-access-reader (installed beside the program) copies its tables into a
// private SQLite file, under a time limit, a memory limit and a file-size limit,
// and the package is then read from that copy. A damaged file that crashes the
// parser, loops or eats memory ends the reader only; the caller gets a message.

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

// The limits an Access file is read under.
struct AccessReadLimits {
    int wallSeconds = 30 * 60;   // the whole read, by the clock
    int stallSeconds = 20;       // without any sign of progress from the reader
    int cpuSeconds = 30 * 60;    // processor time of the reader
    qint64 memoryBytes = qint64(1) << 30;  // address space of the reader
};

// The limits every read starts from (tests narrow them).
AccessReadLimits &accessReadLimits();

// Where the reader program is looked for when it is not beside the running
// program: empty in the program itself (it ships beside it); the tests name
// the one the build made.
QString &accessReaderFallback();

struct PackageOpenOptions {
    // Where the private SQLite copy of an Access file is made, in a folder of its
    // own removed with the PackageDb (empty: the package file's own folder).
    QString workDir;
    // Progress texts while an Access file is read, about ten times a second
    // (empty: the status panel, with the windows kept painted).
    std::function<void(const QString &text)> progress;
    // Polled as often; true stops the read (empty: Esc pressed, through
    // common/ui/cancel.h).
    std::function<bool()> cancelled;
    // The reader program (empty: beside the running program, else
    // accessReaderFallback()).
    QString readerProgram;
    AccessReadLimits limits = accessReadLimits();
};

// How a failed open ended.
enum class PackageOpenFailure {
    None,
    NotReadable,   // missing, unreadable or of no kind that is read
    Damaged,       // an Access file the reader could not copy (crash, limit, fault)
    Cancelled,     // the user stopped the read
};

struct PackageColumn {
    QString name;
    // The column's SQLite type: INTEGER, REAL, TEXT, DATETIME or BLOB for an
    // Access column; the declared type for a SQLite one (may be empty).
    QString sqlType;
    // Declared NOT NULL (a SQLite package's own declaration; an Access copy
    // declares none).
    bool notNull = false;
};

class PackageDb {
public:
    virtual ~PackageDb() = default;

    // Opens the file read-only as what its header says; an Access file is copied
    // by the reader program first. nullptr with error filled (and failure, when
    // given) when the file is missing, is no database of a known kind, is an
    // Access file of an engine other than Jet 3/4, is damaged, or its read was
    // cancelled.
    static std::unique_ptr<PackageDb> open(const QString &path, QString *error,
                                           const PackageOpenOptions &options = {},
                                           PackageOpenFailure *failure = nullptr);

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
    // QVariant, an empty text as an empty text; Access yes/no as 0/1, whole numbers as integers, other numbers as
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
