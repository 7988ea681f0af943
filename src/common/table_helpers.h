#pragma once
// Emptying and dropping the work tables of the working database. The send,
// reception, report and export procedures empty or drop their work tables before
// and after use and do not care whether a table existed: both helpers run on the
// shared connection and swallow every failure (a missing table, a closed
// connection). The table name comes from the caller's own code, never from input.

#include <QString>

namespace duvo {

// Deletes every row of the table; its columns and indexes stay.
void prVaciaTabla(const QString &table);
// Drops the table.
void prEliminaTabla(const QString &table);

}  // namespace duvo
