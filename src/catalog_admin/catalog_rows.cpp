/*
 * Backs a catalogue list with a table model that holds only the listed rows' ids and reads the
 * shown values lazily. load runs idQuery once, with the fixed condition, the filter and the
 * descriptor's order, and hands the ids to setRows, which resets the model and drops every cached
 * value. When a view asks for a cell, rowValues finds that row's block of kBlock rows; if the
 * block is absent, fetchBlock reads all its rows with one IN query from fetchQuery and caches them
 * in blocks_. The descriptor is kept by reference, so it must outlive the model.
 */
#include "catalog_admin/catalog_rows.h"

#include "common/db/database.h"

#include <QSqlQuery>

namespace duvo::catalog_admin {

namespace {
// Fetched blocks kept before the cache starts again (a few thousand rows).
constexpr int kMaxBlocks = 64;
}  // namespace

CatalogRows::CatalogRows(const CatalogDescriptor &d, QObject *parent)
    : QAbstractTableModel(parent), d_(d) {}

QSqlDatabase CatalogRows::db() const {
    // An empty connection name falls back to the shared kCnBD connection; the false argument looks
    // the connection up without opening it.
    return QSqlDatabase::database(connection_.isEmpty() ? QLatin1String(db::kCnBD) : connection_,
                                  false);
}

QString CatalogRows::idQuery(const QString &filter) const {
    QString sql = QStringLiteral("SELECT ") + d_.idColumns.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + d_.from;
    QStringList where;
    // Each condition is wrapped in parentheses so an OR inside one cannot spill across the AND.
    // Example: fixed "A = ? OR B = ?" and filter "C LIKE ?" give WHERE (A = ? OR B = ?) AND (C
    // LIKE ?).
    if (!d_.fixedWhere.isEmpty()) where << QLatin1Char('(') + d_.fixedWhere + QLatin1Char(')');
    if (!filter.isEmpty()) where << QLatin1Char('(') + filter + QLatin1Char(')');
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY ") + d_.orderBy;
}

QString CatalogRows::fetchQuery(int ids) const {
    QStringList cols = d_.idColumns;
    // The column order is what fetchBlock relies on: the id columns at 0..nids-1, then the data
    // boxes, the extra expressions and the checks from nids on.
    for (const BoxDef &b : d_.dataBoxes) cols << b.expr;
    cols << d_.extraExprs;
    for (const CheckDef &c : d_.checks) cols << c.expr;
    QStringList marks;
    // Only the first id column is matched by IN, with one placeholder per distinct first id; for a
    // two-id list, rows whose second id is not listed come back too and fetchBlock skips them.
    for (int i = 0; i < ids; ++i) marks << QStringLiteral("?");
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           d_.from + QStringLiteral(" WHERE ") + d_.idColumns.first() + QStringLiteral(" IN (") +
           marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool CatalogRows::readIds(const QString &filter, const QVariantList &values,
                          std::vector<RowId> *out, QSqlError *err) const {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    QVariantList binds;
    // The fixed condition's values are bound before the filter's because its placeholders come
    // first in the WHERE text.
    if (!d_.fixedWhere.isEmpty()) binds << fixedValues_;
    binds << values;
    if (!db::execQuery(q, idQuery(filter), binds, err)) return false;
    // out is cleared only after the query has run, so a failed read leaves the caller's vector as
    // it was.
    out->clear();
    const bool two = d_.idColumns.size() > 1;
    while (q.next()) {
        RowId id;
        id.a = q.value(0).toLongLong();
        // For a single-id list b stays 0 on both sides, so RowId comparisons still match.
        if (two) id.b = q.value(1).toLongLong();
        out->push_back(id);
    }
    return true;
}

void CatalogRows::setRows(std::vector<RowId> ids) {
    beginResetModel();
    ids_ = std::move(ids);
    // Cached blocks belong to the old ids, so they are dropped inside the reset and refetched
    // against the new list.
    blocks_.clear();
    endResetModel();
}

bool CatalogRows::load(const QString &filter, const QVariantList &values, QSqlError *err) {
    std::vector<RowId> ids;
    if (!readIds(filter, values, &ids, err)) return false;
    setRows(std::move(ids));
    return true;
}

void CatalogRows::clear() {
    setRows({});
}

int CatalogRows::find(const RowId &id) const {
    // A linear scan: a list of N rows costs up to N comparisons.
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return int(i);
    return -1;
}

void CatalogRows::fetchBlock(int block) const {
    // At kMaxBlocks the cache is emptied whole, which keeps it to 64 blocks of 64 rows at most.
    if (blocks_.size() >= kMaxBlocks) blocks_.clear();
    const int first = block * kBlock;
    // The last block may be short: with 130 rows, block 2 starts at 128 and holds 2 rows.
    const int n = std::min(kBlock, count() - first);
    QVector<QVector<QVariant>> rows(n);
    if (n > 0) {
        QVariantList binds;
        QHash<qint64, QVector<int>> at;  // first id -> positions in the block
        for (int i = 0; i < n; ++i) {
            const RowId &id = ids_[size_t(first + i)];
            // A first id shared by several listed rows is bound once; at keeps every position it
            // takes in the block.
            if (!at.contains(id.a)) binds << id.a;
            at[id.a].append(i);
        }
        QSqlQuery q(db());
        q.setForwardOnly(true);
        const int nids = d_.idColumns.size();
        const int ncols = int(d_.dataBoxes.size() + d_.extraExprs.size() + d_.checks.size());
        // A row that is gone since the ids were read shows blank.
        if (db::execQuery(q, fetchQuery(int(binds.size())), binds)) {
            while (q.next()) {
                RowId id;
                id.a = q.value(0).toLongLong();
                if (nids > 1) id.b = q.value(1).toLongLong();
                for (int pos : at.value(id.a)) {
                    // A fetched row is placed only where both parts of the id match the listed
                    // one.
                    if (ids_[size_t(first + pos)] != id) continue;
                    QVector<QVariant> v(ncols);
                    for (int c = 0; c < ncols; ++c) v[c] = q.value(nids + c);
                    rows[pos] = v;
                }
            }
        }
    }
    // The block is cached even when the query failed or returned nothing, so its rows stay blank
    // until the next reset or cache clearing instead of being read again on each paint.
    blocks_.insert(block, rows);
}

const QVector<QVariant> *CatalogRows::rowValues(int row) const {
    if (row < 0 || row >= count()) return nullptr;
    const int block = row / kBlock;
    if (!blocks_.contains(block)) fetchBlock(block);
    const auto it = blocks_.constFind(block);
    if (it == blocks_.constEnd()) return nullptr;
    // Row 130 is block 2, slot 130 % 64 = 2.
    const QVector<QVariant> &v = it.value().at(row % kBlock);
    // An empty vector is a row the fetch did not return; it reads as absent.
    return v.isEmpty() ? nullptr : &v;
}

QString CatalogRows::text(int row, int column) const {
    const QVector<QVariant> *v = rowValues(row);
    if (!v || column < 0 || column >= v->size()) return QString();
    const QVariant &x = v->at(column);
    return x.isNull() ? QString() : x.toString();
}

QStringList CatalogRows::rowTexts(int row) const {
    QStringList out;
    // Only the data boxes' columns, not the extra expressions or checks stored after them in the
    // row.
    for (int c = 0; c < d_.dataBoxes.size(); ++c) out << text(row, c);
    return out;
}

int CatalogRows::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

int CatalogRows::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(d_.dataBoxes.size());
}

QVariant CatalogRows::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    return text(index.row(), index.column());
}

QVariant CatalogRows::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical headers number the rows from 1.
    if (o == Qt::Vertical) return section + 1;
    if (section < 0 || section >= d_.grid.size()) return {};
    // columnCount comes from dataBoxes but the captions come from grid, so the two lists must line
    // up.
    return d_.grid.at(section).caption;
}

}  // namespace duvo::catalog_admin
