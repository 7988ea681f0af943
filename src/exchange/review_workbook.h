#pragma once
// "Ver en &Excel" of the review window: one workbook with the review table as
// it stands ("Tabla_principal") and, for each compared folio, the columns in
// which the stored and the received record differ ("Diferencias_Registros").

#include <QSqlDatabase>

#include "exchange/review.h"

namespace duvo::exchange {

// Asks for the file with a save dialog (the package's name offered), writes
// the workbook and reports the outcome through ui().
void prExportaDiferenciasExcel(QSqlDatabase cn, const ContextoRevision &ctx);

}  // namespace duvo::exchange
