#pragma once
// The shared connection to the working database and the small database helpers
// every subsystem uses: opening a file safely, error texts, a transaction guard
// and one-shot statements with bound values.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <functional>

struct sqlite3;

class QSqlQuery;

namespace duvo::db {

// What a file on disk is, judged by its first bytes.
enum class FileKind { Missing, Empty, SQLite, Jet, Other };
FileKind sniff(const QString &path);

// Opens an existing database file under the given connection name. A missing
// file, an Access/Jet file or a file that is no database is refused with a clear
// message (SQLite would otherwise create a new empty file or fail obscurely).
// Registers the helper SQL functions and turns on foreign keys and extended
// result codes.
bool openFile(const QString &path, const QString &connectionName, QString *error);

// Sets SQLite up for the whole process; called first thing, before any
// connection. SQLite keeps no memory statistics: nothing reads them, and with
// several connections at work on their own threads (the reception's checks)
// every allocation would otherwise wait on the statistics' one lock.
void preparaSqlite();

// Closes and removes a named connection.
void closeConnection(const QString &connectionName);

// SQLite's own handle of an open connection; null for another driver.
::sqlite3 *sqliteHandle(QSqlDatabase db);

// Name of the one shared connection to the working database.
inline constexpr const char *kCnBD = "cnBD";

// The shared connection (open or not).
QSqlDatabase cnBD();
bool openCnBD(const QString &path, QString *error);
void closeCnBD();
bool cnBDOpen();

// Error helpers. The number is SQLite's extended result code when there is one.
int errorNumber(const QSqlError &e);
// What a common failure (disk full, read-only, busy or locked, damaged file,
// file that cannot be opened, not a database) means for the user, in Spanish;
// empty for any other error.
QString errorExplanation(const QSqlError &e);
// SQLite's description, followed by the explanation in brackets when there is one.
QString errorDescription(const QSqlError &e);
QString errorText(const QSqlError &e);  // "number - description"
bool isConstraintError(const QSqlError &e);
bool isUniqueViolation(const QSqlError &e);

// Runs one statement with bound positional values. Returns false and fills err
// on failure. rowsAffected receives the changed-row count when given.
bool exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {},
          QSqlError *err = nullptr, int *rowsAffected = nullptr);

// Prepares sql on q. Under a watch (Vigilancia) on q's connection the text is
// compiled under the length limit the connection had before the watch, which
// is back before the statement runs.
bool prepare(QSqlQuery &q, const QString &sql);

// Prepares sql on q (as prepare), binds the values in order and runs it,
// leaving q on its result. Returns false and fills err (when given) with q's
// error on failure.
bool execQuery(QSqlQuery &q, const QString &sql, const QVariantList &values = {},
               QSqlError *err = nullptr);

// Runs a query and returns the first column of the first row (invalid when none).
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {},
                QSqlError *err = nullptr);

// Executes a script of ';'-separated statements (schema files). Statements are
// split outside quotes; '--' comments are skipped.
bool execScript(QSqlDatabase db, const QString &script, QSqlError *err = nullptr);

// Runs one statement and reads its first row through `row` (not called when
// there is none); false with err filled on failure. On the shared connection the
// prepared statement is kept, by its text, until the connection closes: the
// look-ups of the capture windows run the same few statements again and again.
bool firstRow(QSqlDatabase db, const QString &sql, const QVariantList &values,
              const std::function<void(const QSqlQuery &)> &row, QSqlError *err = nullptr);

// Holds one read transaction on the connection while it lives (when none is open
// already): a run of look-ups takes the file's lock once instead of once each,
// and reads one consistent state. Nothing may be written meanwhile.
class ReadScope {
public:
    explicit ReadScope(QSqlDatabase db);
    ~ReadScope() { end(); }
    ReadScope(const ReadScope &) = delete;
    ReadScope &operator=(const ReadScope &) = delete;
    void end();  // ends the transaction early (before a message waits on the user)

private:
    QSqlDatabase db_;
    bool began_ = false;
};

// True when the table exists in the main schema of the connection.
bool tableExists(QSqlDatabase db, const QString &table);
// True when the connection has a temporary table of that name (a work table
// that lives with the connection and never reaches the database file).
bool tempTableExists(QSqlDatabase db, const QString &table);
// Column names of a table, in their declared order. On the shared connection the
// list is kept while the database's structure stays the same.
QStringList columns(QSqlDatabase db, const QString &table);

// Quotes an identifier for SQL. Only for names that come from the code's own lists
// (tables and columns), never for user input.
QString ident(const QString &name);

// Registers the helper SQL functions on an open SQLite connection:
//   fecha_iso(text)  dd/mm/yyyy -> yyyy-mm-dd; NULL for coded (88/99) or invalid dates.
bool registerFunctions(QSqlDatabase db);

// A watch over the statements run on one connection while the object lives:
// SQLite's progress handler runs between rows (at the statement's jumps, after
// every kPasos steps) and asks `cancela` now and then (about every 50 ms of
// work); a true answer interrupts the running statement, which fails with
// SQLITE_INTERRUPT. Meanwhile no text
// or blob a statement makes may exceed `limites.longitud` bytes
// (SQLITE_LIMIT_LENGTH) and no Like or Glob pattern `limites.patronLike` bytes
// (SQLITE_LIMIT_LIKE_PATTERN_LENGTH), so that one function call, where the
// handler cannot run, ends soon. Handler and limits go back as they were with
// the object, whatever way the run leaves. For statements whose cost the user
// decides (a condition typed by hand). A statement prepared through prepare()
// or execQuery() is compiled under the connection's usual length limit, so that
// a long statement's text is not held to the limit on values.
class Vigilancia {
public:
    struct Limites {
        int longitud = 10 * 1000 * 1000;
        int patronLike = 50000;  // SQLite's own default
    };
    // Virtual machine steps after which the progress handler runs at the next jump.
    static constexpr int kPasos = 100;
    Vigilancia(QSqlDatabase db, std::function<bool()> cancela, Limites limites);
    Vigilancia(QSqlDatabase db, std::function<bool()> cancela)
        : Vigilancia(db, std::move(cancela), Limites{}) {}
    ~Vigilancia();
    Vigilancia(const Vigilancia &) = delete;
    Vigilancia &operator=(const Vigilancia &) = delete;

    // True once `cancela` answered true.
    bool cancelada() const { return cancelada_; }

private:
    static int progreso(void *p);
    ::sqlite3 *h_ = nullptr;
    std::function<bool()> cancela_;
    bool cancelada_ = false;
    int longitudAnterior_ = -1;
    bool registrada_ = false;  // the outermost watch of its connection
    int patronAnterior_ = -1;
    qint64 ultima_ = 0;
};

// Whether a statement failed because a value passed the length limit in force
// (SQLITE_TOOBIG).
bool esDemasiadoGrande(const QSqlError &e);

// Whether a statement failed because a Vigilancia interrupted it.
bool esInterrupcion(const QSqlError &e);

// All or nothing: begins a transaction on construction; rolls back on destruction
// unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return began_; }   // the transaction began
    bool commit(QSqlError *err = nullptr);
    void rollback();
    const QSqlError &error() const { return err_; }

private:
    QSqlDatabase db_;
    bool began_ = false;
    bool done_ = false;
    QSqlError err_;
};

}  // namespace duvo::db
