#pragma once
// Code-to-description look-ups over the catalogue tables.
//
// Every look-up runs one short query and answers the description of the code,
// "CVE INEXISTENTE" when the catalogue holds no such code under the requested
// filter, or the empty text for an empty request. Codes are always bound
// values; table and column names come from the fixed list of catalogue tables
// below and must be real columns of that table.
//
// Database errors are not swallowed: the caller gets them through `err`. A call
// without `err` that meets a database error shows it ("number - description")
// and answers the empty text.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace duvo::catalog {

// The answer of a look-up that finds no row.
inline const QString &cveInexistente() {
    static const QString t = QStringLiteral("CVE INEXISTENTE");
    return t;
}

// One catalogue look-up: the description column of the row whose key columns
// equal the values. `excluded` lists values of the last key column that do not
// count (the catalogue's not-applicable key, for example); `allowed`, when not
// empty, lists the only values of the last key column that count.
struct CatalogLookup {
    QString table;
    QStringList keyColumns;
    QStringList values;
    QStringList excluded;
    QStringList allowed;
    QString column = QStringLiteral("Descrip");

    bool isEmpty() const { return table.trimmed().isEmpty(); }
};

// Shorthand for the usual one-key look-up.
inline CatalogLookup lookup(const QString &table, const QString &keyColumn,
                            const QString &value, const QStringList &excluded = {}) {
    CatalogLookup l;
    l.table = table;
    l.keyColumns = {keyColumn};
    l.values = {value};
    l.excluded = excluded;
    return l;
}

// The catalogue tables a look-up or a catalogue list may name. Comparison
// ignores case, as table names do in SQLite.
const QStringList &catalogTables();
bool isCatalogTable(const QString &table);

// Description of a code. sTipo "CB" (exactly, upper case) reads the column
// `Nombre` (the name of an ICD-10 code) in place of the request's column.
// An empty request answers the empty text without touching the database.
QString fnDescripcionCatalogo(const CatalogLookup &q, const QString &sTipo = {},
                              QSqlError *err = nullptr);
// The same over a given connection.
QString describeIn(QSqlDatabase db, const CatalogLookup &q, const QString &sTipo = {},
                   QSqlError *err = nullptr);

// The same over the template database DUVO0000.mdb of the data folder, whatever
// working database is open (the start-parameter and send windows read the
// template's catalogues).
QString fnDescripcionCatalogoBase(const CatalogLookup &q, QSqlError *err = nullptr);

// State modes: 1 all but 36 and 88; 2 only 00 to 32; 3 all but 33 to 36 and 88;
// 4 all; any other (callers pass 0) all but 88.
QString fnDescripcionEstado(const QString &sEdo, int iModo, QSqlError *err = nullptr);
// Municipality modes: 2 all but 777, 888, 999; 4 all but 777; any other all but
// 777 and 888.
QString fnDescripcionMunicipio(const QString &sEdo, const QString &sMpo, int iModo,
                               QSqlError *err = nullptr);
// Locality modes: 2 all but 8888 and 9999; any other all.
QString fnDescripcionLocalidad(const QString &sEdo, const QString &sMpo, const QString &sLoc,
                               int iModo, QSqlError *err = nullptr);
// Jurisdiction sJur of state sEdo, found only when municipality sMpo belongs to
// it. Jurisdictions 00 and 99 count only for the municipalities 999 and 000;
// 88 never.
QString fnDescripcionJurisdiccion(const QString &sEdo, const QString &sJur, const QString &sMpo,
                                  QSqlError *err = nullptr);

// ---- template connection ----
inline constexpr const char *kCnPlantilla = "cnPlantilla";
// (Re)opens the template connection on the data folder's DUVO0000.mdb.
bool reopenPlantilla(QString *error = nullptr);
QSqlDatabase cnPlantilla();

// ---- helpers shared with the pickers ----
// Runs a statement with bound values and reads the named column of its first
// row: "CVE INEXISTENTE" without rows, the empty text for a Null value.
QString firstValue(QSqlDatabase db, const QString &sql, const QVariantList &values,
                   const QString &column, QSqlError *err);
// Reports a database error to the user when the caller did not ask for it.
void reportUnasked(const QSqlError &e, QSqlError *err);

}  // namespace duvo::catalog
