/*
 * Runs DELETE or DROP on a named work table through the shared connection, discarding every error.
 */
#include "common/table_helpers.h"

#include "common/db/database.h"

namespace duvo {

namespace {
void runIgnoringErrors(const QString &sql) {
    // A closed connection is skipped silently. Any failure of the statement is caught in a local
    // error that is thrown away.
    if (!db::cnBDOpen()) return;
    QSqlError ignored;
    db::exec(db::cnBD(), sql, {}, &ignored);
}
}  // namespace

void prVaciaTabla(const QString &table) {
    runIgnoringErrors(QStringLiteral("DELETE FROM ") + db::ident(table));
}

void prEliminaTabla(const QString &table) {
    runIgnoringErrors(QStringLiteral("DROP TABLE ") + db::ident(table));
}

}  // namespace duvo
