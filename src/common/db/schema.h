#pragma once
// The one schema of every working database: data/schema.sql in the program
// folder, and the template DUVO0000.mdb built from it and the seed rows of
// seed/*.sql.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

namespace duvo::db {

// Version of the structure that schema.sql creates, kept in PRAGMA user_version.
// A database with a lower number needs the structure upgrades.
int schemaVersion();

// PRAGMA user_version of an open database (-1 when it cannot be read).
int userVersion(QSqlDatabase db);

// Path of schema.sql and of the seed folder in the program folder.
QString schemaPath();

// Opens a scratch database in memory holding schema.sql and hands it to `lee`,
// which returns the first error it meets (an invalid one when none): the
// definitions exactly as the schema file gives them, whatever the working
// database holds. False on a failure, its number in *numero (ENOENT when
// schema.sql cannot be read, else SQLite's) and its text in *texto.
bool leeEsquemaEnMemoria(const std::function<QSqlError(QSqlDatabase)> &lee, int *numero,
                         QString *texto);
QString seedFolder();

// A table's definition (CREATE TABLE) without its key constraint
// ("CONSTRAINT <name> PRIMARY KEY (...)"): the same columns, with their types,
// collations and defaults, and no index.
QString definicionSinLlave(QString definicion);

// Runs schema.sql on an open database, in one transaction, and sets its
// user_version. Tables and indexes that already exist are kept (every statement
// is CREATE ... IF NOT EXISTS). False with err filled when anything fails; then
// nothing of the script stays.
bool applySchema(QSqlDatabase db, QSqlError *err = nullptr);

// Runs the seed scripts (seed/*.sql, in name order) on an open database, in one
// transaction.
bool applySeeds(QSqlDatabase db, QSqlError *err = nullptr);

// Builds a template database at path: schema and seed rows written into a new
// file under a temporary name in the same folder, renamed to path once complete.
// An existing file at path is replaced only by a complete new one; on failure
// nothing is left behind and error says why.
bool buildTemplate(const QString &path, QString *error = nullptr);

// Makes sure the data folders exist and the template DUVO0000.mdb is in Datos:
// builds it when it is missing. An existing template is never replaced, even
// when it cannot be opened; error then says why.
bool ensureTemplate(QString *error = nullptr);

}  // namespace duvo::db
