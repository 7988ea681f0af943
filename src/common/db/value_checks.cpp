#include "common/db/value_checks.h"

#include <sqlite3.h>

#include <QRegularExpression>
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

bool esNumero(const QVariant &v) {
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
        v.typeId() == QMetaType::Double)
        return true;
    bool ok = false;
    v.toString().trimmed().toDouble(&ok);
    return ok;
}

namespace {

void fnEsNumero(sqlite3_context *c, int, sqlite3_value **v) {
    switch (sqlite3_value_type(v[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_int(c, 1);
        return;
    case SQLITE_NULL:
        sqlite3_result_int(c, 0);
        return;
    default:
        break;
    }
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
    const int n = sqlite3_value_bytes(v[0]);
    bool ok = false;
    if (t) QString::fromUtf8(t, n).trimmed().toDouble(&ok);
    sqlite3_result_int(c, ok ? 1 : 0);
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
