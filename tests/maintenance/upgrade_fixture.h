#pragma once
// Databases of earlier structure versions for the upgrade tests, and the means
// to compare two databases: their structure as SQLite reports it and their
// rows (count and a hash of every value, in rowid order).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable texts in the test failures.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace duvo::maintenance::fixtures {

// The versions that have a frozen fixture tests/fixtures/schema-vN.sql.
QList<int> versionesCongeladas();

// Creates a database file of structure version `version` from its frozen
// fixture, with the configuration row (owner `propietario`). Fails the test
// when the fixture is missing.
void creaBaseVersion(const QString &ruta, int version, int propietario = 1);

// Adds `muertes` death and `fetales` fetal certificates with the data generator.
// False (after a failed expectation) when the generator is not there or fails.
bool llenaConGenerador(const QString &ruta, int muertes, int fetales, quint64 semilla);

// As the writers of version 1 left them: null municipality and CLUES key
// columns on some certificates (every third and every fifth row).
void nulosDeVersion1(const QString &ruta);

// The structure of an open database, one line per fact, in a fixed order:
// user_version; every table with its columns (order, type, NOT NULL, default,
// key position, collation); every index with its columns, collation and
// uniqueness; views and triggers.
QStringList estructura(QSqlDatabase db);

// Per table: "rows:hash" over every row in rowid order. `expresiones` replaces
// the value of a column (table -> upper-case column -> SQL expression) by an
// expression over the row, for the rows as a step is expected to carry them.
QMap<QString, QString> huellas(QSqlDatabase db,
                               const QHash<QString, QHash<QString, QString>> &expresiones = {});

// The fingerprints `despues` without the tables a later step added, when they are
// empty (and absent from `antes`): a step that adds a table brings it empty.
QMap<QString, QString> sinTablasNuevasVacias(const QMap<QString, QString> &despues,
                                             const QMap<QString, QString> &antes);

// What step 1 does to the rows: a null key column of DEFUNCIONES becomes ''.
QHash<QString, QHash<QString, QString>> expresionesPaso1();

// Opens a file on its own connection for a look (closed by cierra()).
QSqlDatabase abre(const QString &ruta, const QString &conexion);
void cierra(const QString &conexion);

// The file's bytes.
QByteArray bytes(const QString &ruta);

}  // namespace duvo::maintenance::fixtures
