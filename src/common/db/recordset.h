#pragma once
// A query result held in memory with a current position: the static cursor the
// windows browse with (the moves, EOF/BOF, RecordCount and AbsolutePosition of
// db::Cursor), field access by name, Find.

#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "common/db/cursor.h"

namespace duvo::db {

class Recordset : public Cursor {
public:
    Recordset() = default;

    // Runs the query with bound positional values and reads every row.
    bool open(QSqlDatabase db, const QString &sql, const QVariantList &values = {});
    const QSqlError &lastError() const { return err_; }
    bool isOpen() const { return open_; }
    void close();

    // Moves to the first row at or after the current one (or from the first row
    // when fromStart) whose column equals value (text comparison without regard
    // to case). Leaves the position at EOF when none matches.
    bool Find(const QString &column, const QVariant &value, bool fromStart = false);

    const QStringList &fieldNames() const { return names_; }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Current row's value; invalid QVariant off the rows or for an unknown field.
    QVariant value(const QString &name) const;
    QVariant value(int column) const;
    // Text of a value; NULL reads as "".
    QString text(const QString &name) const { return value(name).toString(); }

    // Whole rows, for grids and reports.
    const QVector<QVariantList> &rows() const { return rows_; }

private:
    QStringList names_;
    QVector<QVariantList> rows_;
    bool open_ = false;
    QSqlError err_;
};

}  // namespace duvo::db
