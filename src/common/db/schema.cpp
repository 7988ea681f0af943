/*
 * Builds and checks the template database from SQL files: schema.sql and each *.sql of the seed
 * folder are read as UTF-8 and run as scripts inside one transaction per step. After the schema
 * script, user_version is stamped with kSchemaVersion in that same transaction. buildTemplate
 * writes into a temporary file beside the target and renames it into place only after both steps
 * succeed. ensureTemplate builds the template only when no file exists and never replaces an
 * existing one. leeEsquemaEnMemoria loads the schema into a private in-memory database for a
 * reading callback.
 */
#include "common/db/schema.h"

#include <QRegularExpression>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace duvo::db {

namespace {

constexpr int kSchemaVersion = 6;

bool readText(const QString &path, QString *text, QSqlError *err) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (err)
            *err = QSqlError(QStringLiteral("No se pudo leer ") + path, f.errorString(),
                             QSqlError::UnknownError);
        return false;
    }
    *text = QString::fromUtf8(f.readAll());
    return true;
}

// Every early return leaves t uncommitted, so its destructor rolls back whatever scripts had
// already run.
bool runInTransaction(QSqlDatabase db, const QStringList &scripts, bool setVersion,
                      QSqlError *err) {
    Transaction t(db);
    if (!t.ok()) {
        if (err) *err = t.error();
        return false;
    }
    for (const QString &s : scripts) {
        if (!execScript(db, s, err)) return false;
    }
    if (setVersion) {
        QSqlQuery q(db);
        // The version is set inside the same transaction as the scripts, so a failed script never
        // leaves a stamped but incomplete schema.
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion))) {
            if (err) *err = q.lastError();
            return false;
        }
    }
    return t.commit(err);
}

}  // namespace

int schemaVersion() { return kSchemaVersion; }

int userVersion(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return -1;
    return q.value(0).toInt();
}

QString schemaPath() { return paths::seedDir() + QStringLiteral("/schema.sql"); }
QString seedFolder() { return paths::seedDir() + QStringLiteral("/seed"); }

bool applySchema(QSqlDatabase db, QSqlError *err) {
    QString script;
    if (!readText(schemaPath(), &script, err)) return false;
    return runInTransaction(db, {script}, true, err);
}

bool applySeeds(QSqlDatabase db, QSqlError *err) {
    const QDir dir(seedFolder());
    QStringList scripts;
    // Sorted by file name, so the names fix the order in which the seeds run; they all share one
    // transaction, so one failing seed undoes every seed.
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        QString text;
        if (!readText(dir.filePath(f), &text, err)) return false;
        scripts << text;
    }
    return runInTransaction(db, scripts, false, err);
}

bool buildTemplate(const QString &path, QString *error) {
    auto fail = [&](const QString &m) {
        if (error) *error = m;
        return false;
    };
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("No se pudo crear la carpeta ") + target.absolutePath());

    // A new file under a name of our own in the same folder, so the final rename
    // stays on one file system and is atomic.
    const QString tmp = temporal::junto(path, temporal::Clase::Tmp);
    // Deriving the connection name from the temporary file's name gives each build its own
    // connection.
    const QString conn = QStringLiteral("duvo_template_build_") + QFileInfo(tmp).fileName();
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(tmp);
        if (!db.open()) {
            message = errorText(db.lastError());
        } else {
            QSqlError err;
            // The seeds run only after the schema succeeded; err then holds the failing step's
            // error.
            if (!applySchema(db, &err) || !applySeeds(db, &err)) message = errorText(err);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (message.isEmpty()) {
        QString razon;
        if (!temporal::renombra(tmp, path, &razon)) message = QStringLiteral("No se pudo escribir ") + path + QStringLiteral(": ") + razon;
    }
    if (!message.isEmpty()) {
        QFile::remove(tmp);
        // Removes any rollback journal SQLite may have left beside the temporary file.
        QFile::remove(tmp + QStringLiteral("-journal"));
        return fail(QStringLiteral("No se pudo crear la base de datos plantilla ") +
                    target.fileName() + QStringLiteral(": ") + message);
    }
    return true;
}

bool ensureTemplate(QString *error) {
    if (!paths::ensureDataDirs(error)) return false;
    const QString path = paths::plantillaPath();
    // Only a missing file is built; an existing SQLite file is accepted as it is.
    switch (sniff(path)) {
    case FileKind::Missing:
        return buildTemplate(path, error);
    case FileKind::SQLite:
        return true;
    case FileKind::Empty:
    case FileKind::Jet:
    case FileKind::Other:
        break;
    }
    // Empty, Jet and other files reach here: they are reported and left untouched.
    if (error)
        *error = QStringLiteral("La base de datos plantilla ") + path +
                 QStringLiteral(" no es una base de datos válida o está dañada. "
                                "No se reemplaza: retírela o restáurela desde un respaldo.");
    return false;
}

bool leeEsquemaEnMemoria(const std::function<QSqlError(QSqlDatabase)> &lee, int *numero,
                         QString *texto) {
    QFile f(schemaPath());
    if (!f.open(QIODevice::ReadOnly)) {
        *numero = ENOENT;
        *texto = QStringLiteral("No se pudo leer ") + schemaPath();
        return false;
    }
    const QString script = QString::fromUtf8(f.readAll());
    // A connection of its own for each call: a reading may run on another
    // thread beside one here.
    const QString conn = QStringLiteral("duvo_esquema_memoria_") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlError e;
    {
        QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        mem.setDatabaseName(QStringLiteral(":memory:"));
        if (!mem.open())
            e = mem.lastError();
        else if (execScript(mem, script, &e))
            e = lee(mem);
        mem.close();
    }
    QSqlDatabase::removeDatabase(conn);
    // On failure numero takes SQLite's extended code and texto its description.
    if (!e.isValid()) return true;
    *numero = errorNumber(e);
    *texto = errorDescription(e);
    return false;
}


QString definicionSinLlave(QString definicion) {
    // Removes a named primary key clause from a table definition: "CREATE TABLE t (a INT, b INT,
    // CONSTRAINT pk PRIMARY KEY (a,b))" loses ", CONSTRAINT pk PRIMARY KEY (a,b)" and becomes
    // "CREATE TABLE t (a INT, b INT)". The bracket match stops at the first ')'.
    static const QRegularExpression llave(QStringLiteral(",\\s*CONSTRAINT\\s+\\S+\\s+PRIMARY\\s+KEY\\s*\\([^)]*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return definicion.remove(llave);
}

}  // namespace duvo::db
