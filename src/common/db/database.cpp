#include "common/db/database.h"
#include "common/db/declared_columns.h"

#include <QHash>
#include <QMutex>

#include <sqlite3.h>

#include <ctime>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

namespace duvo::db {

FileKind sniff(const QString &path) {
    QFile f(path);
    if (!f.exists()) return FileKind::Missing;
    if (!f.open(QIODevice::ReadOnly)) return FileKind::Other;
    const QByteArray head = f.read(32);
    if (head.isEmpty()) return FileKind::Empty;
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return FileKind::SQLite;
    // Jet/Access files carry "Standard Jet DB" or "Standard ACE DB" at offset 4.
    if (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") ||
        head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"))
        return FileKind::Jet;
    return FileKind::Other;
}

namespace {

sqlite3 *handleOfDriver(const QSqlDriver *driver) {
    if (!driver) return nullptr;
    const QVariant v = driver->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

sqlite3 *handleOf(QSqlDatabase &db) { return handleOfDriver(db.driver()); }

// The connections under a watch (Vigilancia), with the length limit each had
// before it: a statement is prepared under that one (see prepare).
struct Vigiladas {
    QMutex mutex;
    QHash<sqlite3 *, int> longitudUsual;
};
Vigiladas &vigiladas() {
    static Vigiladas v;
    return v;
}

// dd/mm/yyyy -> yyyy-mm-dd; NULL when coded or not a real date.
void fechaIsoFn(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char *t = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QString s = QString::fromUtf8(t ? t : "").trimmed();
    const QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    if (s.size() != 10 || !d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray iso = d.toString(Qt::ISODate).toUtf8();
    sqlite3_result_text(ctx, iso.constData(), iso.size(), SQLITE_TRANSIENT);
}

}  // namespace

bool registerFunctions(QSqlDatabase db) {
    sqlite3 *h = handleOf(db);
    if (!h) return false;
    sqlite3_extended_result_codes(h, 1);
    return sqlite3_create_function_v2(h, "fecha_iso", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, fechaIsoFn, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

void preparaSqlite() {
    // Refused (and harmless) once SQLite is already in use.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

bool openFile(const QString &path, const QString &connectionName, QString *error) {
    auto fail = [&](const QString &m) {
        if (error) *error = m;
        return false;
    };
    switch (sniff(path)) {
    case FileKind::Missing:
        return fail(QStringLiteral("No existe el archivo de base de datos: ") + path);
    case FileKind::Jet:
        return fail(QStringLiteral("El archivo ") + QFileInfo(path).fileName() +
                    QStringLiteral(" es una base de datos de Access; este programa usa "
                                   "bases de datos SQLite. Conviértala antes de abrirla."));
    case FileKind::Other:
        return fail(QStringLiteral("El archivo ") + QFileInfo(path).fileName() +
                    QStringLiteral(" no es una base de datos válida o está dañado."));
    case FileKind::Empty:   // an empty file is a valid, empty SQLite database
    case FileKind::SQLite:
        break;
    }
    if (QSqlDatabase::contains(connectionName)) closeConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString m = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return fail(m);
    }
    registerFunctions(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Reading the schema proves the file really is a database.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString m = QStringLiteral("El archivo ") + QFileInfo(path).fileName() +
                          QStringLiteral(" no es una base de datos válida o está dañado. (") +
                          errorText(q.lastError()) + QStringLiteral(")");
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        return fail(m);
    }
    return true;
}

namespace {

// What the shared connection keeps between statements: prepared statements by
// their text, and column lists by table with the structure version they were
// read under. Dropped before the connection closes (a prepared statement must
// not outlive its connection) and whenever it is opened again.
struct Kept {
    QHash<QString, QSqlQuery> queries;
    QHash<QString, QStringList> columns;  // by upper-cased table name
    qint64 schemaVersion = -1;
};

Kept &kept() {
    static Kept k;
    return k;
}

bool keeps(const QSqlDatabase &db) {
    return db.connectionName() == QLatin1String(kCnBD) && db.isOpen();
}

void dropKept() {
    Kept &k = kept();
    for (QSqlQuery &q : k.queries) q.finish();
    k.queries.clear();
    k.columns.clear();
    k.schemaVersion = -1;
}

// The kept statement for sql on the shared connection, prepared the first time.
QSqlQuery *keptQuery(QSqlDatabase db, const QString &sql, QSqlError *err) {
    Kept &k = kept();
    auto it = k.queries.find(sql);
    if (it == k.queries.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            if (err) *err = q.lastError();
            return nullptr;
        }
        it = k.queries.insert(sql, q);
    }
    return &it.value();
}

}  // namespace

::sqlite3 *sqliteHandle(QSqlDatabase db) { return handleOf(db); }

void closeConnection(const QString &connectionName) {
    if (connectionName == QLatin1String(kCnBD)) dropKept();
    if (!QSqlDatabase::contains(connectionName)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlDatabase cnBD() {
    return QSqlDatabase::database(QLatin1String(kCnBD), false);
}

bool openCnBD(const QString &path, QString *error) {
    return openFile(path, QLatin1String(kCnBD), error);
}

void closeCnBD() { closeConnection(QLatin1String(kCnBD)); }

bool cnBDOpen() {
    return QSqlDatabase::contains(QLatin1String(kCnBD)) && cnBD().isOpen();
}

int errorNumber(const QSqlError &e) {
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok ? n : (e.type() == QSqlError::NoError ? 0 : -1);
}

QString errorExplanation(const QSqlError &e) {
    const int n = errorNumber(e);
    if (n <= 0) return {};
    if (n == SQLITE_READONLY_DIRECTORY)
        return QStringLiteral("la carpeta de la base de datos no permite crear archivos, y sin "
                              "ellos no se puede guardar: revise los permisos de la carpeta");
    switch (n & 0xff) {  // the primary code of an extended one
    case SQLITE_PERM:
        return QStringLiteral("el sistema negó el acceso al archivo de base de datos");
    case SQLITE_BUSY:
        return QStringLiteral("la base de datos está ocupada por otro programa o sesión; "
                              "espere un momento e intente de nuevo");
    case SQLITE_LOCKED:
        return QStringLiteral("la base de datos está bloqueada por otra operación en curso; "
                              "intente de nuevo");
    case SQLITE_READONLY:
        return QStringLiteral("la base de datos es de sólo lectura: revise los permisos del "
                              "archivo y de su carpeta");
    case SQLITE_IOERR:
        return QStringLiteral("error de lectura o escritura en el disco; revise el disco y que "
                              "tenga espacio libre");
    case SQLITE_CORRUPT:
        return QStringLiteral("el archivo de base de datos está dañado; restáurelo desde un "
                              "respaldo");
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno; libere espacio e intente de nuevo");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se pudo abrir el archivo de base de datos: revise que exista y "
                              "los permisos de su carpeta");
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo no es una base de datos");
    case SQLITE_INTERRUPT:
        return QStringLiteral("la consulta se detuvo a petición del usuario");
    case SQLITE_TOOBIG:
        return QStringLiteral("la consulta produce un valor demasiado largo");
    default:
        return {};
    }
}

QString errorDescription(const QSqlError &e) {
    QString d = e.databaseText();
    if (d.isEmpty()) d = e.driverText();
    const QString why = errorExplanation(e);
    if (!why.isEmpty()) d += QStringLiteral(" (") + why + QLatin1Char(')');
    return d;
}

QString errorText(const QSqlError &e) {
    return QString::number(errorNumber(e)) + QStringLiteral(" - ") + errorDescription(e);
}

bool isConstraintError(const QSqlError &e) {
    return (errorNumber(e) & 0xff) == SQLITE_CONSTRAINT;
}

bool isUniqueViolation(const QSqlError &e) {
    const int n = errorNumber(e);
    return n == SQLITE_CONSTRAINT_UNIQUE || n == SQLITE_CONSTRAINT_PRIMARYKEY;
}

bool prepare(QSqlQuery &q, const QString &sql) {
    sqlite3 *h = handleOfDriver(q.driver());
    int usual = -1;
    if (h) {
        QMutexLocker lock(&vigiladas().mutex);
        usual = vigiladas().longitudUsual.value(h, -1);
    }
    if (usual < 0) return q.prepare(sql);
    // The driver hands the statement's text over as UTF-16, and the engine
    // holds that text to the length limit like any value: under a watch's low
    // limit a long condition could not even be compiled. The watch's limit is
    // back before the statement's first step, so every value it computes is
    // held to it.
    const int enVigor = sqlite3_limit(h, SQLITE_LIMIT_LENGTH, usual);
    const bool ok = q.prepare(sql);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, enVigor);
    return ok;
}

bool execQuery(QSqlQuery &q, const QString &sql, const QVariantList &values, QSqlError *err) {
    if (!prepare(q, sql)) {
        if (err) *err = q.lastError();
        return false;
    }
    for (const QVariant &v : values) q.addBindValue(v);
    if (!q.exec()) {
        if (err) *err = q.lastError();
        return false;
    }
    return true;
}

bool exec(QSqlDatabase db, const QString &sql, const QVariantList &values, QSqlError *err,
          int *rowsAffected) {
    QSqlQuery q(db);
    if (!execQuery(q, sql, values, err)) return false;
    if (rowsAffected) *rowsAffected = q.numRowsAffected();
    return true;
}

QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values,
                QSqlError *err) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execQuery(q, sql, values, err)) return {};
    return q.next() ? q.value(0) : QVariant();
}

bool execScript(QSqlDatabase db, const QString &script, QSqlError *err) {
    QString stmt;
    bool inQuote = false;
    QChar quote;
    int depthBeginEnd = 0;  // CREATE TRIGGER ... BEGIN ... END;
    const int n = script.size();
    auto flush = [&]() -> bool {
        const QString s = stmt.trimmed();
        stmt.clear();
        if (s.isEmpty()) return true;
        QSqlQuery q(db);
        if (!q.exec(s)) {
            if (err) *err = q.lastError();
            return false;
        }
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (!inQuote && c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n')) ++i;
            stmt += QLatin1Char('\n');
            continue;
        }
        if (inQuote) {
            stmt += c;
            if (c == quote) inQuote = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            quote = c;
            stmt += c;
            continue;
        }
        if (c.isLetter()) {
            int j = i;
            while (j < n && (script.at(j).isLetterOrNumber() || script.at(j) == QLatin1Char('_'))) ++j;
            const QString word = script.mid(i, j - i);
            if (word.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 &&
                stmt.contains(QLatin1String("TRIGGER"), Qt::CaseInsensitive))
                ++depthBeginEnd;
            else if (word.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0 && depthBeginEnd > 0)
                --depthBeginEnd;
            stmt += word;
            i = j - 1;
            continue;
        }
        if (c == QLatin1Char(';') && depthBeginEnd == 0) {
            if (!flush()) return false;
            continue;
        }
        stmt += c;
    }
    return flush();
}

namespace {
// Whether the schema table `catalogo` (the main one or the temporary one) lists
// a table or view of that name.
bool listaTabla(QSqlDatabase db, const char *catalogo, const QString &table) {
    return scalar(db,
                  QStringLiteral("SELECT count(*) FROM %1 WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE")
                      .arg(QLatin1String(catalogo)),
                  {table})
               .toInt() > 0;
}
}  // namespace

bool tableExists(QSqlDatabase db, const QString &table) {
    return listaTabla(db, "sqlite_master", table);
}

bool tempTableExists(QSqlDatabase db, const QString &table) {
    return listaTabla(db, "sqlite_temp_master", table);
}

QList<DeclaredColumn> declaredColumns(QSqlDatabase db, const QString &table) {
    QList<DeclaredColumn> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The table name comes from the caller's own constants, never from input.
    if (!q.exec(QStringLiteral("PRAGMA table_xinfo(") + ident(table) + QLatin1Char(')'))) return out;
    // hidden: 0 a stored column, 2 and 3 generated ones, 1 a virtual table's
    // hidden column (no column of the table as a SELECT * shows it).
    while (q.next())
        if (q.value(6).toInt() != 1) out.append({q.value(1).toString(), q.value(2).toString()});
    return out;
}

QStringList columns(QSqlDatabase db, const QString &table) {
    auto read = [&] {
        QStringList out;
        const QSqlRecord r = db.record(table);
        for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
        return out;
    };
    if (!keeps(db)) return read();
    // SQLite's schema version changes with every change of structure (a column
    // added by an upgrade, a catalogue table replaced), and only then.
    qint64 version = -1;
    if (!firstRow(db, QStringLiteral("PRAGMA schema_version"), {},
                  [&](const QSqlQuery &q) { version = q.value(0).toLongLong(); }))
        return read();
    Kept &k = kept();
    if (version != k.schemaVersion) {
        k.columns.clear();
        k.schemaVersion = version;
    }
    const QString key = table.toUpper();
    auto it = k.columns.constFind(key);
    if (it != k.columns.constEnd()) return it.value();
    const QStringList out = read();
    // A missing table is asked again next time: it may be made meanwhile.
    if (!out.isEmpty()) k.columns.insert(key, out);
    return out;
}

bool firstRow(QSqlDatabase db, const QString &sql, const QVariantList &values,
              const std::function<void(const QSqlQuery &)> &row, QSqlError *err) {
    if (err) *err = QSqlError();
    if (!keeps(db)) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!execQuery(q, sql, values, err)) return false;
        if (q.next()) row(q);
        return true;
    }
    QSqlQuery *q = keptQuery(db, sql, err);
    if (!q) return false;
    for (int i = 0; i < values.size(); ++i) q->bindValue(i, values.at(i));
    if (!q->exec()) {
        if (err) *err = q->lastError();
        q->finish();
        return false;
    }
    if (q->next()) row(*q);
    // Reset at once: a statement left on a row would keep the file locked.
    q->finish();
    return true;
}

ReadScope::ReadScope(QSqlDatabase db) : db_(db) {
    // Inside a transaction already (a save's own), BEGIN would fail: the
    // statements then simply run in that one.
    if (!db_.isOpen()) return;
    QSqlQuery q(db_);
    began_ = q.exec(QStringLiteral("BEGIN"));
}

void ReadScope::end() {
    if (!began_) return;
    began_ = false;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("COMMIT"))) q.exec(QStringLiteral("ROLLBACK"));
}

QString ident(const QString &name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

Transaction::Transaction(QSqlDatabase db) : db_(db) {
    began_ = db_.transaction();
    if (!began_) err_ = db_.lastError();
}

Transaction::~Transaction() {
    if (began_ && !done_) db_.rollback();
}

bool Transaction::commit(QSqlError *err) {
    if (!began_ || done_) {
        if (err) *err = err_;
        return false;
    }
    if (!db_.commit()) {
        err_ = db_.lastError();
        if (err) *err = err_;
        db_.rollback();
        done_ = true;
        return false;
    }
    done_ = true;
    return true;
}

void Transaction::rollback() {
    if (began_ && !done_) db_.rollback();
    done_ = true;
}

// ---------------------------------------------------------------- watch

namespace {
// A coarse monotonic clock in milliseconds: cheap enough for the progress
// handler, which runs every few steps of a statement.
qint64 relojGrueso() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
}  // namespace

Vigilancia::Vigilancia(QSqlDatabase db, std::function<bool()> cancela, Limites limites)
    : h_(db.isOpen() ? handleOf(db) : nullptr), cancela_(std::move(cancela)) {
    if (!h_) return;
    longitudAnterior_ = sqlite3_limit(h_, SQLITE_LIMIT_LENGTH, limites.longitud);
    patronAnterior_ = sqlite3_limit(h_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, limites.patronLike);
    {
        // An inner watch keeps the outer one's usual limit.
        QMutexLocker lock(&vigiladas().mutex);
        if (!vigiladas().longitudUsual.contains(h_)) {
            vigiladas().longitudUsual.insert(h_, longitudAnterior_);
            registrada_ = true;
        }
    }
    ultima_ = relojGrueso();
    if (cancela_) sqlite3_progress_handler(h_, kPasos, &Vigilancia::progreso, this);
}

Vigilancia::~Vigilancia() {
    if (!h_) return;
    if (registrada_) {
        QMutexLocker lock(&vigiladas().mutex);
        vigiladas().longitudUsual.remove(h_);
    }
    if (cancela_) sqlite3_progress_handler(h_, 0, nullptr, nullptr);
    sqlite3_limit(h_, SQLITE_LIMIT_LENGTH, longitudAnterior_);
    sqlite3_limit(h_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, patronAnterior_);
}

int Vigilancia::progreso(void *p) {
    auto *self = static_cast<Vigilancia *>(p);
    if (self->cancelada_) return 1;
    const qint64 ahora = relojGrueso();
    if (ahora - self->ultima_ < 50) return 0;
    self->ultima_ = ahora;
    if (self->cancela_()) self->cancelada_ = true;
    return self->cancelada_ ? 1 : 0;
}

bool esDemasiadoGrande(const QSqlError &e) {
    return (errorNumber(e) & 0xff) == SQLITE_TOOBIG;
}

bool esInterrupcion(const QSqlError &e) {
    return (errorNumber(e) & 0xff) == SQLITE_INTERRUPT;
}

}  // namespace duvo::db
