/*
 * Turns a column, an operator and a value into a comparison, and picks the condition a query
 * window runs. ColumnasConsulta reads the declared columns once and sorts each column into one of
 * three kinds by its declared type and name. comparacion uses that kind to write the same
 * comparison two ways: as editable box text and as SQL with its value bound. agregaComparacion
 * chains those texts into the box. condicionDeEjecucion then runs either the cleaned box
 * (limpiaCriterio) or the last built comparison. valoresPosibles and descripcionVariable read a
 * column's values and its catalogue row.
 */
#include "search_queries/criteria.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "common/db/database.h"
#include "common/db/declared_columns.h"

namespace duvo::search {

namespace {

// A literal SQL text: quotes doubled.
QString literal(const QString &v) {
    // Each quote is doubled, so O'Brien becomes 'O''Brien' and the value cannot close its own
    // literal.
    QString r = v;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

bool esNumero(const QString &v) {
    // The value is trimmed before matching. "12", "-3.", ".5" and "+1.25" pass, while "1e3", ""
    // and "1,5" fail and are quoted as text instead.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(v.trimmed()).hasMatch();
}

QVariant valorNumerico(const QString &v) {
    const QString t = v.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok) return n;
    return t.toDouble();
}

// The date a text column holds, comparable as text: "99/99/9999" (not given)
// comes before every real date.
QString fechaComparable(const QString &col) {
    // The column text appears twice in the IIF, so it must be a complete column reference on its
    // own.
    return QStringLiteral("IIF(") + col + QStringLiteral("='99/99/9999','0000-00-00',fecha_iso(") +
           col + QStringLiteral("))");
}

}  // namespace

ColumnasConsulta ColumnasConsulta::deTabla(QSqlDatabase db, const QString &tabla) {
    ColumnasConsulta c;
    c.tabla_ = tabla;
    // Every column in table order, the generated ones (the parts of the dates,
    // the cause's category) included. The table name is the caller's constant.
    for (const db::DeclaredColumn &col : db::declaredColumns(db, tabla)) {
        c.nombres_ << col.name;
        // Types are uppercased so the CHAR, TEXT, CLOB and DATE checks in tipo match whatever case
        // the table declared.
        c.tipos_ << col.type.toUpper();
    }
    return c;
}

int ColumnasConsulta::indice(const QString &columna) const {
    for (int i = 0; i < nombres_.size(); ++i)
        if (nombres_.at(i).compare(columna.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString ColumnasConsulta::nombre(const QString &columna) const {
    const int i = indice(columna);
    return i < 0 ? QString() : nombres_.at(i);
}

ColumnKind ColumnasConsulta::tipo(const QString &columna) const {
    const int i = indice(columna);
    if (i < 0) return ColumnKind::Other;
    const QString &t = tipos_.at(i);
    // "VARCHAR(10)" and "DATETIME" count as text, "INTEGER" does not. A text column whose name
    // lacks FECH stays Text even when its type says DATE.
    const bool texto = t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
                       t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("DATE"));
    if (!texto) return ColumnKind::Other;
    return nombres_.at(i).toUpper().contains(QLatin1String("FECH")) ? ColumnKind::DateText
                                                                    : ColumnKind::Text;
}

const QStringList &operadoresConsulta() {
    static const QStringList l = {QStringLiteral("="),   QStringLiteral("<>"), QStringLiteral(">"),
                                  QStringLiteral(">="),  QStringLiteral("<"),  QStringLiteral("<="),
                                  QStringLiteral("Like")};
    return l;
}

Comparacion comparacion(const ColumnasConsulta &cols, const QString &columna,
                        const QString &operador, const QString &valor) {
    const QString c = cols.nombre(columna);
    // Operators are matched exactly, so "like" in lower case is not found and gives an invalid
    // comparison.
    const int o = operadoresConsulta().indexOf(operador);
    if (c.isEmpty() || o < 0) return {};
    const QString op = operadoresConsulta().at(o);
    // A null value is bound as empty text, not as SQL NULL.
    const QString v = valor.isNull() ? QLatin1String("") : valor;
    Comparacion r;
    switch (cols.tipo(c)) {
    case ColumnKind::DateText: {
        // The box text names the column in brackets, while the bound SQL uses db::ident.
        const QString b = QLatin1Char('[') + c + QLatin1Char(']');
        // FECHA_DEF, ">=" and "01/02/2020" give "
        // IIF([FECHA_DEF]='99/99/9999','0000-00-00',fecha_iso([FECHA_DEF])) >=
        // fecha_iso('01/02/2020')". This box text starts with a blank, which later cleaning
        // removes.
        r.texto = QLatin1Char(' ') + fechaComparable(b) + QLatin1Char(' ') + op +
                  QStringLiteral(" fecha_iso(") + literal(v) + QLatin1Char(')');
        r.sql =
            fechaComparable(db::ident(c)) + QLatin1Char(' ') + op + QStringLiteral(" fecha_iso(?)");
        r.binds = {v};
        break;
    }
    case ColumnKind::Text:
        r.texto = c + QLatin1Char(' ') + op + QLatin1Char(' ') + literal(v);
        r.sql = db::ident(c) + QLatin1Char(' ') + op + QStringLiteral(" ?");
        r.binds = {v};
        break;
    case ColumnKind::Other:
        // A number goes bare; anything else is a quoted text, never SQL.
        r.texto =
            c + QLatin1Char(' ') + op + QLatin1Char(' ') + (esNumero(v) ? v.trimmed() : literal(v));
        r.sql = db::ident(c) + QLatin1Char(' ') + op + QStringLiteral(" ?");
        // A number is bound as qlonglong or double so it compares as a number. Any other value is
        // bound as text.
        r.binds = {esNumero(v) ? valorNumerico(v) : QVariant(v)};
        break;
    }
    return r;
}

QString agregaComparacion(const QString &caja, Union u, const Comparacion &c) {
    if (!c.valida()) return caja;
    QString r = caja;
    // A box holding only spaces is not empty, so it still receives a joiner.
    if (!r.isEmpty())
        r += u == Union::And ? QStringLiteral("\r\nAnd ") : QStringLiteral("\r\n Or ");
    return r + c.texto;
}

QString limpiaCriterio(const QString &caja) {
    QString t = caja;
    int i = 0;
    while (i < t.size() && t.at(i) == QLatin1Char(' ')) ++i;
    t = t.mid(i);
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.remove(QLatin1Char('\n'));
    while (!t.isEmpty() && t.back() == QLatin1Char(' ')) t.chop(1);
    return t;
}

Condicion condicionDeEjecucion(const QString &caja, bool soloEspaciosCuentaVacio,
                               const Comparacion &actual) {
    bool vacia = caja.isEmpty();
    if (soloEspaciosCuentaVacio)
        vacia =
            std::all_of(caja.begin(), caja.end(), [](QChar ch) { return ch == QLatin1Char(' '); });
    // When blanks do not count as empty, a box of "   " gives an empty condition still marked as
    // hand-made.
    if (vacia) return {actual.sql, actual.binds, false};
    return {limpiaCriterio(caja), {}, true};
}

QStringList valoresPosibles(QSqlDatabase db, const ColumnasConsulta &cols, const QString &columna,
                            QSqlError *err) {
    QStringList r;
    const QString c = cols.nombre(columna);
    if (c.isEmpty()) return r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT DISTINCT ") + db::ident(c) +
                           QStringLiteral(" FROM ") + db::ident(cols.tabla()),
                       {}, err))
        return r;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull() || v.toString().trimmed().isEmpty()) continue;
        r << v.toString();
    }
    // Values are sorted without regard to case, with ties broken case-sensitively. Values
    // differing only in case end up adjacent and in a fixed order.
    std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) {
        const int k = a.compare(b, Qt::CaseInsensitive);
        return k != 0 ? k < 0 : a < b;
    });
    // DISTINCT works on stored values, but 1 and '1' both read as "1". unique drops such exact
    // repeats once they are adjacent.
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

QStringList descripcionVariable(QSqlDatabase db, const QString &columna) {
    // Four empty strings are made first, so every early return still has four entries.
    QStringList r(4);
    QSqlQuery q(db);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT Tipo, LONGITUD, Descrip, CATALOGO FROM CATVARIABLES "
                                      "WHERE TRIM(VARIABLE) = ?"),
                       {columna}) ||
        !q.next())
        return r;
    // A NULL field becomes an empty string.
    for (int i = 0; i < 4; ++i) r[i] = q.value(i).isNull() ? QString() : q.value(i).toString();
    return r;
}

}  // namespace duvo::search
