/*
 * Backs a picker's grid with a lazily fetched SQL model. run composes the setup's source with an
 * optional search condition, executes it on the picker's connection, and remembers the condition,
 * its values and the result column names. search builds LIKE conditions from the box texts and
 * probes for a match before replacing the rows; load and clearSearch go back to the bare
 * statement. totalCount caches one database count per run, and the find helpers fetch further
 * batches on demand until they match or the rows run out.
 */
#include "catalog_lookup/picker_model.h"

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace duvo::catalog {

// Puts a backslash before each backslash, percent and underscore, matching the ESCAPE '\' clause
// of buildSearch; for example 10%_A becomes 10\%\_A and is then matched literally.
QString escapeLike(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

PickerModel::PickerModel(const PickerSetup &setup, QObject *parent)
    : QSqlQueryModel(parent), setup_(setup) {}

QSqlDatabase PickerModel::db() const {
    return QSqlDatabase::database(setup_.source.connection.isEmpty()
                                      ? QLatin1String(db::kCnBD)
                                      : setup_.source.connection,
                                  false);
}

bool PickerModel::run(const QString &where, const QVariantList &values, QSqlError *err) {
    const SqlQuery q = composeQuery(setup_.source, where, values);
    QSqlQuery query(db());
    // A failed execution returns before setQuery, so the rows on show and the remembered search
    // stay as they were.
    if (!db::execQuery(query, q.sql, q.values, err)) return false;
    // The model takes over the executed query and fetches its rows in batches rather than running
    // the statement again.
    setQuery(std::move(query));
    if (lastError().isValid()) {
        if (err) *err = lastError();
        return false;
    }
    // Names are read once, from the first successful run; composeQuery only adds a WHERE, so later
    // searches return the same columns.
    if (names_.isEmpty()) {
        const QSqlRecord rec = record();
        for (int i = 0; i < rec.count(); ++i) names_ << rec.fieldName(i);
    }
    where_ = where;
    whereValues_ = values;
    // The cached count is invalidated here because the condition may have changed the rows.
    count_ = -1;
    return true;
}

bool PickerModel::load(QSqlError *err) { return run(QString(), {}, err); }

bool PickerModel::clearSearch(QSqlError *err) { return run(QString(), {}, err); }

QString PickerModel::columnOf(const SearchBox &box) const {
    // Only the generic picker wraps a caller's statement, so only its column names must be taken
    // from the result.
    if (setup_.source.wrap) {
        // A key box without a column reads the first result column.
        if (box.column.isEmpty()) return names_.value(0);
        if (!names_.contains(box.column, Qt::CaseInsensitive)) {
            // A statement without `Descrip`: a description column of another
            // spelling (Descripcion), else the second column.
            for (const QString &n : names_)
                if (n.startsWith(box.column, Qt::CaseInsensitive)) return n;
            // With names Clave, Texto and box column Descrip, no name equals or starts with
            // Descrip, so Texto, the second column, is searched.
            return names_.value(1);
        }
    }
    return box.column;
}

bool PickerModel::buildSearch(const QMap<int, QString> &texts, QString *where,
                              QVariantList *values) const {
    QStringList parts;
    for (const SearchBox &box : setup_.boxes) {
        // Hidden boxes, such as the municipality picker's index 1, never add a condition.
        if (box.hidden) continue;
        QString t = texts.value(box.index).trimmed();
        if (t.isEmpty()) continue;
        const QString column = columnOf(box);
        // An unresolved column is skipped; for example, a wrapped one-column result has no second
        // name.
        if (column.isEmpty()) continue;
        if (box.upperForSearch) t = t.toUpper();
        // Column names come from the picker's own description or from the
        // statement's result columns, never from typed text.
        parts << db::ident(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        const QString e = escapeLike(t);
        *values << (box.match == SearchMatch::Prefix ? e + QLatin1Char('%')
                                                     : QLatin1Char('%') + e + QLatin1Char('%'));
    }
    *where = parts.join(QStringLiteral(" AND "));
    // False when every visible box is blank or unresolved, which search treats as nothing to do.
    return !parts.isEmpty();
}

bool PickerModel::search(const QMap<int, QString> &texts, QSqlError *err) {
    QString where;
    QVariantList values;
    // Nothing to search returns true and leaves the current rows and the remembered search
    // untouched.
    if (!buildSearch(texts, &where, &values)) return true;
    // Ask first whether anything matches, so that a failed search leaves the
    // rows on show untouched.
    const SqlQuery probe = composeQuery(setup_.source, where, values);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!db::execQuery(q, QStringLiteral("SELECT 1 FROM (") + probe.sql + QStringLiteral(") LIMIT 1"),
                       probe.values, err))
        return false;
    // No match returns false with err untouched, leaving the model exactly as it was.
    if (!q.next()) return false;
    q.finish();
    return run(where, values, err);
}

int PickerModel::totalCount() {
    // A count of -1 means not yet counted since the last run.
    if (count_ >= 0) return count_;
    // The count is of the rows, not of their order: a source made of parts is
    // counted without its ORDER BY, so SQLite counts the table (or its index)
    // instead of sorting every row first.
    PickerSource counted = setup_.source;
    // composeQuery ignores orderBy for a wrapped source anyway, so only a composed source needs it
    // cleared.
    if (!counted.wrap) counted.orderBy.clear();
    const SqlQuery sq = composeQuery(counted, where_, whereValues_);
    QSqlQuery q(db());
    q.setForwardOnly(true);
    // A failed count is cached as 0 and is not retried until the next run.
    count_ = 0;
    if (db::execQuery(q, QStringLiteral("SELECT COUNT(*) FROM (") + sq.sql + QLatin1Char(')'), sq.values) &&
        q.next())
        count_ = q.value(0).toInt();
    return count_;
}

QVariantList PickerModel::rowValues(int r) const {
    QVariantList out;
    const QSqlRecord rec = record(r);
    for (int i = 0; i < rec.count(); ++i) out << rec.value(i);
    return out;
}

PickedRow PickerModel::pickedRow(int r) const {
    PickedRow p;
    p.names = names_;
    p.values = rowValues(r);
    // p.text reads column keyColumn of the row just filled, so names and values must be set before
    // it.
    p.key = p.text(setup_.keyColumn);
    return p;
}

int PickerModel::findRow(const QVariantList &values) {
    for (int r = 0;; ++r) {
        while (r >= rowCount() && canFetchMore()) fetchMore();
        if (r >= rowCount()) return -1;
        // The whole row must match, column by column in order.
        if (rowValues(r) == values) return r;
    }
}

int PickerModel::findPrefix(int column, const QString &prefix) {
    for (int r = 0;; ++r) {
        while (r >= rowCount() && canFetchMore()) fetchMore();
        if (r >= rowCount()) return -1;
        // Case-insensitive, so a prefix ab finds a row whose column starts with AB.
        if (record(r).value(column).toString().startsWith(prefix, Qt::CaseInsensitive)) return r;
    }
}

// Reads every remaining batch, which for a large catalogue means the whole result.
void PickerModel::fetchAll() {
    while (canFetchMore()) fetchMore();
}

}  // namespace duvo::catalog
