#pragma once
// The rows a catalogue window lists: a table model that reads only the rows'
// ids, in key order, when the list is read or filtered, and fetches what the
// grid and the boxes show a block of rows at a time. A state of tens of
// thousands of localities opens and filters in one pass over an index.

#include "catalog_admin/descriptor.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>
#include <vector>

namespace duvo::catalog_admin {

// Identifies one listed row: its row id, and a second one for a joined list.
struct RowId {
    qint64 a = 0;
    qint64 b = 0;
    bool operator==(const RowId &o) const { return a == o.a && b == o.b; }
    bool operator!=(const RowId &o) const { return !(*this == o); }
};

class CatalogRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CatalogRows(const CatalogDescriptor &d, QObject *parent = nullptr);

    // The connection read (empty: the shared connection) and the values of the
    // descriptor's fixed condition.
    void setConnection(const QString &name) { connection_ = name; }
    void setFixedValues(const QVariantList &v) { fixedValues_ = v; }
    QSqlDatabase db() const;

    // The ids of the rows under a filter (a condition with '?' placeholders and
    // its values; empty for every row), in key order. Nothing changes on failure.
    bool readIds(const QString &filter, const QVariantList &values, std::vector<RowId> *out,
                 QSqlError *err) const;
    // Shows these rows (the model resets).
    void setRows(std::vector<RowId> ids);
    // readIds then setRows.
    bool load(const QString &filter, const QVariantList &values, QSqlError *err);
    // Lists nothing (a table that cannot be read).
    void clear();

    int count() const { return int(ids_.size()); }
    RowId idAt(int row) const { return ids_.at(size_t(row)); }
    // Position of a row id in the list; -1 when it is not listed.
    int find(const RowId &id) const;
    // The data boxes' values of a row (as text; NULL reads as "").
    QStringList rowTexts(int row) const;
    QString text(int row, int column) const;

    // The query texts (for tests and the benchmark).
    QString idQuery(const QString &filter) const;
    QString fetchQuery(int ids) const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    static constexpr int kBlock = 64;

private:
    const QVector<QVariant> *rowValues(int row) const;
    void fetchBlock(int block) const;

    const CatalogDescriptor &d_;
    QString connection_;
    QVariantList fixedValues_;
    std::vector<RowId> ids_;
    mutable QHash<int, QVector<QVector<QVariant>>> blocks_;
};

}  // namespace duvo::catalog_admin
