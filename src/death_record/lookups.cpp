/*
 * Turns catalogue codes into their texts through catalog::firstValue on the shared connection
 * db::cnBD(). Each public look-up passes a fixed SELECT with one bound code to clave, which
 * funnels into primerTexto. primerTexto maps a null answer to "" and swaps the catalog module's
 * not-found marker for the not-found text its caller chose.
 */
#include "death_record/lookups.h"

#include "common/db/database.h"
#include "catalog_lookup/lookups.h"

namespace duvo::death_record {

namespace {

// Text of `column` in the first row of the query on the shared connection;
// notFound without rows, the empty text for a null value.
QString primerTexto(const QString &sql, const QVariantList &values, const QString &column,
                    const QString &notFound, QSqlError *err) {
    const QString t = catalog::firstValue(db::cnBD(), sql, values, column, err);
    // A null answer becomes the empty text; when firstValue answers catalog::cveInexistente(),
    // notFound takes its place.
    if (t.isNull()) return QLatin1String("");
    return t == catalog::cveInexistente() ? notFound : t;
}

QString clave(const char *sql, const QString &key, const char *column, QSqlError *err) {
    // A null key is bound as "" so the query gets an empty string; notFound is the catalog's own
    // marker, so a missing code passes through unchanged.
    return primerTexto(QString::fromLatin1(sql), {key.isNull() ? QLatin1String("") : key},
                       QString::fromLatin1(column), catalog::cveInexistente(), err);
}

}  // namespace

QString fnDescripcionCIE10(const QString &sClave, QSqlError *err) {
    // Only this look-up and the age-type one skip the query for a blank code; the others bind it
    // as given.
    if (sClave.trimmed().isEmpty()) return QLatin1String("");
    return clave("SELECT Nombre FROM CatCIE10 WHERE Clave = ?", sClave, "Nombre", err);
}

QString fnDescripcionTipoEdad(const QString &sClave, QSqlError *err) {
    if (sClave.trimmed().isEmpty()) return QLatin1String("");
    return clave("SELECT Descrip FROM CatTipoEdad WHERE IdTipoEdad = ?", sClave, "Descrip", err);
}

QString fnDescripcionSexo(const QString &sClave, QSqlError *err) {
    return clave("SELECT Descrip FROM CatSexo WHERE IdSexo = ?", sClave, "Descrip", err);
}

QString fnDescripcionSiNo(const QString &sClave, QSqlError *err) {
    // Excluding '8' in the query makes that key find no row and answer not-found.
    return clave("SELECT Descrip FROM CatSiNo WHERE IdSiNo = ? AND IdSiNo <> '8'", sClave,
                 "Descrip", err);
}

QString fnDescripcionSitio(const QString &sClave, QSqlError *err) {
    return clave("SELECT Descrip FROM CatSitios WHERE IdSitio = ?", sClave, "Descrip", err);
}

QString fnDescripcionOcupacion(const QString &sClave, QSqlError *err) {
    return clave("SELECT Descrip FROM CATOCUHA WHERE LlaveOcu = ?", sClave, "Descrip", err);
}

QString fnObtenDescripcion(const QString &sSQL, const QVariantList &values, QSqlError *err) {
    if (sSQL.trimmed().isEmpty()) return QLatin1String("");
    // A blank statement answers "" without a query; a missing row answers claveInexistente()
    // rather than the catalog marker that clave uses.
    return primerTexto(sSQL, values, QStringLiteral("Descrip"), claveInexistente(), err);
}

}  // namespace duvo::death_record
