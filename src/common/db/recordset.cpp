/*
 * Runs a query once, copies its field names and every row into memory, and then answers from that
 * copy through the Cursor position (row(), setRow(), resetCursor(), isBOF(), isEOF()), so the
 * connection is not needed while the rows are browsed. open() always starts with close(), so a
 * failed open leaves an empty, closed recordset holding only the error.
 */
#include "common/db/recordset.h"

#include "common/db/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace duvo::db {

bool Recordset::open(QSqlDatabase db, const QString &sql, const QVariantList &values) {
    close();
    QSqlQuery q(db);
    // The rows are read once, in order, into rows_, so the query never needs to step backwards.
    q.setForwardOnly(true);
    if (!execQuery(q, sql, values, &err_)) return false;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) names_ << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(names_.size());
        for (int i = 0; i < names_.size(); ++i) row << q.value(i);
        rows_ << row;
    }
    resetCursor(rows_.size());
    open_ = true;
    return true;
}

void Recordset::close() {
    names_.clear();
    rows_.clear();
    resetCursor(0);
    open_ = false;
    err_ = QSqlError();
}

int Recordset::fieldIndex(const QString &name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Recordset::value(int column) const {
    // An unknown field gives -1 from fieldIndex(), which lands here and yields an invalid
    // QVariant, as a position off the rows does.
    if (isEOF() || isBOF() || column < 0 || column >= names_.size()) return {};
    return rows_.at(row()).at(column);
}

QVariant Recordset::value(const QString &name) const {
    return value(fieldIndex(name));
}

bool Recordset::Find(const QString &column, const QVariant &value, bool fromStart) {
    const int c = fieldIndex(column);
    // Scanning starts at the current row itself, so a repeated Find without fromStart finds the
    // same row again.
    int r = (fromStart || isBOF()) ? 0 : row();
    if (c >= 0) {
        const QString want = value.toString();
        for (; r < rows_.size(); ++r) {
            if (rows_.at(r).at(c).toString().compare(want, Qt::CaseInsensitive) == 0) {
                setRow(r);
                return true;
            }
        }
    }
    // With no match, or an unknown column, the position is set to one past the last row.
    setRow(rows_.size());
    return false;
}

}  // namespace duvo::db
