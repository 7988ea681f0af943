#include "exchange/review.h"

namespace duvo::exchange {

// Placeholders until the review build and the completion land.
bool construyeRevision(QSqlDatabase, const ContextoRevision &, CuentasRevision *, QSqlError *error) {
    if (error) *error = QSqlError(QStringLiteral("review not built"), {}, QSqlError::UnknownError);
    return false;
}

bool completaRevision(QSqlDatabase, const ContextoRevision &, bool, CuentasRevision *, QSqlError *error,
                      QString *) {
    if (error) *error = QSqlError(QStringLiteral("review not built"), {}, QSqlError::UnknownError);
    return false;
}

}  // namespace duvo::exchange
