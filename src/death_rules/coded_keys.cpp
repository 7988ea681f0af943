/*
 * Turns keyed numbers into zero-padded codes, and sorts a catalogue description look-up into three
 * answers: a database error is shown to the operator and gives Error, the not-found description
 * gives Inexistente, and any other description gives Existe.
 */
#include "death_rules/coded_keys.h"

#include "common/db/database.h"
#include "death_rules/rule_frame.h"

namespace duvo::death_rules {

namespace {

bool soloDigitos(const QString &t) {
    if (t.isEmpty()) return false;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QString formatoCeros(const QString &text, int width) {
    const QString t = text.trimmed();
    if (!soloDigitos(t)) return text;
    // Leading zeros beyond the width go, as a number's format drops them.
    int first = 0;
    // Only leading zeros past the width are skipped, and never the last digit. For "007" with
    // width 2, first stops at 1 because "07" already fits. "123" with width 7 becomes "0000123".
    while (first < t.size() - 1 && t.at(first) == QLatin1Char('0') && t.size() - first > width)
        ++first;
    return t.mid(first).rightJustified(width, QLatin1Char('0'));
}

QString formato0N(const QString &text) {
    return formatoCeros(text, 2);
}

Clave buscaClave(const catalog::CatalogLookup &q) {
    QSqlError err;
    const QString d = catalog::fnDescripcionCatalogo(q, {}, &err);
    if (err.isValid()) {
        mensaje(db::errorText(err), ui::Icon::Critical);
        return Clave::Error;
    }
    return d == catalog::cveInexistente() ? Clave::Inexistente : Clave::Existe;
}

}  // namespace duvo::death_rules
