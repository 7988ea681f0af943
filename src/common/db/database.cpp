#include "common/db/database.h"

#include <sqlite3.h>

#include <QDate>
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

sqlite3 *handleOf(QSqlDatabase &db) {
    QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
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

void closeConnection(const QString &connectionName) {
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

bool execQuery(QSqlQuery &q, const QString &sql, const QVariantList &values, QSqlError *err) {
    if (!q.prepare(sql)) {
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

bool tableExists(QSqlDatabase db, const QString &table) {
    return scalar(db,
                  QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE"),
                  {table})
               .toInt() > 0;
}

QStringList columns(QSqlDatabase db, const QString &table) {
    QStringList out;
    const QSqlRecord r = db.record(table);
    for (int i = 0; i < r.count(); ++i) out << r.fieldName(i);
    return out;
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

}  // namespace duvo::db
