#include "exchange/review_workbook.h"

#include "common/ui/ui.h"

namespace duvo::exchange {

// Placeholder until the workbook lands.
void prExportaDiferenciasExcel(QSqlDatabase, const ContextoRevision &) {
    ui::ui().message(QStringLiteral("Exportación no disponible."), ui::Icon::Information, QStringLiteral("Reportes"));
}

}  // namespace duvo::exchange
