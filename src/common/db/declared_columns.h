#pragma once
// The columns of a table as a reader of it sees them.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace duvo::db {

// Every column of a table in table order, the generated columns included (the
// driver's record and PRAGMA table_info leave them out), each with its
// declared type as written ("VARCHAR(2)", "INTEGER"). Only for table names that
// come from the code's own lists, never from input.
struct DeclaredColumn {
    QString name;
    QString type;
};
QList<DeclaredColumn> declaredColumns(QSqlDatabase db, const QString &table);

}  // namespace duvo::db
