#include "common/db/recordset.h"

#include "common/db/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace duvo::db {

bool Recordset::open(QSqlDatabase db, const QString &sql, const QVariantList &values) {
    close();
    QSqlQuery q(db);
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
    pos_ = 0;
    open_ = true;
    return true;
}

void Recordset::close() {
    names_.clear();
    rows_.clear();
    pos_ = 0;
    open_ = false;
    err_ = QSqlError();
}

int Recordset::fieldIndex(const QString &name) const {
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Recordset::value(int column) const {
    if (isEOF() || isBOF() || column < 0 || column >= names_.size()) return {};
    return rows_.at(pos_).at(column);
}

QVariant Recordset::value(const QString &name) const { return value(fieldIndex(name)); }

bool Recordset::Find(const QString &column, const QVariant &value, bool fromStart) {
    const int c = fieldIndex(column);
    if (fromStart || pos_ < 0) pos_ = 0;
    if (c < 0) {
        pos_ = rows_.size();
        return false;
    }
    const QString want = value.toString();
    for (; pos_ < rows_.size(); ++pos_) {
        if (rows_.at(pos_).at(c).toString().compare(want, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace duvo::db
