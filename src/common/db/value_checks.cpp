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
        if (tipo.startsWith(QLatin1String("VARCHAR")) && m.hasMatch()) x.ancho = m.captured(1).toInt();
        x.numerico = tipo.startsWith(QLatin1String("NUMERIC")) || tipo.startsWith(QLatin1String("INT")) ||
                     tipo.startsWith(QLatin1String("REAL"));
        r.insert(q.value(1).toString().toUpper(), x);
    }
    return r;
}

bool esNumeroDecimal(QStringView texto) {
    const QStringView t = texto.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    const auto digito = [&](qsizetype k) { return t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    qsizetype digitos = 0;
    while (i < t.size() && digito(i)) ++i, ++digitos;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && digito(i)) ++i, ++digitos;
    }
    return digitos > 0 && i == t.size();
}

bool esNumero(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(v.toDouble());
    default:
        return esNumeroDecimal(v.toString());
    }
}

namespace {

void fnEsNumero(sqlite3_context *c, int, sqlite3_value **v) {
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
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
    const int n = sqlite3_value_bytes(v[0]);
    sqlite3_result_int(c, t && esNumeroDecimal(QString::fromUtf8(t, n)) ? 1 : 0);
}

}  // namespace

bool registraEsNumero(QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h) return false;
    int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_DIRECTONLY
    banderas |= SQLITE_DIRECTONLY;  // never from anything a schema names
#endif
    return sqlite3_create_function_v2(h, "es_numero", 1, banderas, nullptr, fnEsNumero, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace duvo::db
