/*
 * Reads the declared types of a table's columns and decides, under one rule, whether a value from
 * outside is a number and which number it is. numeroDeTexto scans a text by hand. numeroDe sorts a
 * QVariant by its stored type and hands texts and bytes to numeroDeTexto. esNumeroDecimal and
 * esNumero reduce both to yes or no. registraEsNumero exposes the same parsers to SQL as es_numero
 * and numero_de, so a statement that checks a column and a copy that stores it agree on every
 * value.
 */
#include "common/db/value_checks.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <cmath>
#include <QSqlDriver>
#include <QSqlQuery>

#include "common/db/database.h"

namespace duvo::db {

QHash<QString, TipoColumna> tiposColumnas(QSqlDatabase db, const QString &tabla) {
    QHash<QString, TipoColumna> r;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA main.table_info(") + ident(tabla) + ')')) return r;
    static const QRegularExpression ancho(QStringLiteral("\\((\\d+)\\)"));
    while (q.next()) {
        const QString tipo = q.value(2).toString().toUpper();
        TipoColumna x;
        const auto m = ancho.match(tipo);
        // The width is taken only for VARCHAR types, from the first parenthesised number:
        // "VARCHAR(11)" gives 11. "INT" also covers INTEGER.
        if (tipo.startsWith(QLatin1String("VARCHAR")) && m.hasMatch()) x.ancho = m.captured(1).toInt();
        x.numerico = tipo.startsWith(QLatin1String("NUMERIC")) || tipo.startsWith(QLatin1String("INT")) ||
                     tipo.startsWith(QLatin1String("REAL"));
        // Keys are upper-cased, so callers must look columns up by their upper-case name.
        r.insert(q.value(1).toString().toUpper(), x);
    }
    return r;
}

std::optional<QVariant> numeroDeTexto(QStringView texto) {
    const QStringView t = texto.trimmed();
    // A blank text is Null (an invalid QVariant), which is kept apart from nullopt (not a number).
    if (t.isEmpty()) return QVariant();
    qsizetype i = 0;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) ++i;
    // Only ASCII 0 to 9 count as digits, so digits of other scripts stop the scan and the text is
    // refused.
    const auto digito = [&](qsizetype k) { return t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    qsizetype digitos = 0;
    while (i < t.size() && digito(i)) ++i, ++digitos;
    bool punto = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        punto = true;
        ++i;
        while (i < t.size() && digito(i)) ++i, ++digitos;
    }
    // Digits are counted on both sides of the point, so "-", "+" or "." alone is refused. A
    // leftover character refuses the text: "1e5" stops at 'e'.
    if (digitos == 0 || i != t.size()) return std::nullopt;
    bool ok = false;
    // The integer path is tried only without a point: "12" gives qlonglong 12, while "12.0" or
    // "7." give a double. A 20-digit whole number fails toLongLong and falls through to a double.
    if (!punto) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok) return QVariant(n);
    }
    // Out of range reads as an infinity; a value too small for a double, as 0.
    const double d = t.toDouble(&ok);
    if (!std::isfinite(d)) return std::nullopt;
    return QVariant(d);
}

bool esNumeroDecimal(QStringView texto) {
    const std::optional<QVariant> n = numeroDeTexto(texto);
    return n && !n->isNull();
}

std::optional<QVariant> numeroDe(const QVariant &v) {
    if (v.isNull()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v;
    case QMetaType::Double:
    case QMetaType::Float:
        if (!std::isfinite(v.toDouble())) return std::nullopt;
        return v;
    case QMetaType::QByteArray:
        return numeroDeTexto(QString::fromUtf8(v.toByteArray()));
    default:
        return numeroDeTexto(v.toString());
    }
}

bool esNumero(const QVariant &v) {
    const std::optional<QVariant> n = numeroDe(v);
    return n && !n->isNull();
}

namespace {

void fnEsNumero(sqlite3_context *c, int, sqlite3_value **v) {
    // SQLite storage classes: an integer is always a number, a float only when finite, NULL never.
    // Text and blobs fall through to the text parser.
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_INTEGER:
        sqlite3_result_int(c, 1);
        return;
    case SQLITE_FLOAT:
        sqlite3_result_int(c, std::isfinite(sqlite3_value_double(v[0])) ? 1 : 0);
        return;
    case SQLITE_NULL:
        sqlite3_result_int(c, 0);
        return;
    default:
        break;
    }
    // The text is fetched before its length, so sqlite3_value_bytes counts the UTF-8 bytes of that
    // text. An inner NUL is then kept and refused by the scan. A null pointer gives 0.
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
    const int n = sqlite3_value_bytes(v[0]);
    sqlite3_result_int(c, t && esNumeroDecimal(QString::fromUtf8(t, n)) ? 1 : 0);
}

void fnNumeroDe(sqlite3_context *c, int, sqlite3_value **v) {
    const int tipo = sqlite3_value_type(v[0]);
    // Integers, floats and NULL come back exactly as stored.
    if (tipo != SQLITE_TEXT && tipo != SQLITE_BLOB) {
        sqlite3_result_value(c, v[0]);
        return;
    }
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
    const int n = sqlite3_value_bytes(v[0]);
    const std::optional<QVariant> x = numeroDeTexto(t ? QString::fromUtf8(t, n) : QString());
    // ' 42 ' gives integer 42, '3.5' gives 3.5, '' gives NULL, and 'abc' comes back as 'abc' for
    // the caller's check to refuse.
    if (!x)
        sqlite3_result_value(c, v[0]);
    else if (x->isNull())
        sqlite3_result_null(c);
    else if (x->typeId() == QMetaType::LongLong)
        sqlite3_result_int64(c, x->toLongLong());
    else
        sqlite3_result_double(c, x->toDouble());
}

}  // namespace

bool registraEsNumero(QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    // Only a Qt SQLite connection exposes its handle as "sqlite3*". Any other driver, or a closed
    // connection, gives false.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h) return false;
    // DETERMINISTIC lets SQLite treat equal arguments as equal results. Both functions must
    // register for the call to return true.
    int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_DIRECTONLY
    banderas |= SQLITE_DIRECTONLY;  // never from anything a schema names
#endif
    return sqlite3_create_function_v2(h, "es_numero", 1, banderas, nullptr, fnEsNumero, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(h, "numero_de", 1, banderas, nullptr, fnNumeroDe, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace duvo::db
