/*
 * Opens the two hidden reception windows. The log browser is made without a parent and handed to
 * muestraBitacora for the main window's area. The result view runs modally only when the query
 * builder has exported a query.
 */
#include "exchange/windows/reception_log_window.h"

#include "common/ui/ui.h"
#include "search_queries/gen_consultas.h"
#include "search_queries/windows/gen_consultas_window.h"

namespace duvo::exchange {

frmBitaRecep *prAbreBitaRecep(QMdiArea *area, const QString &textoEntidad) {
    auto *w = new frmBitaRecep(textoEntidad);
    muestraBitacora(area, w);
    return w;
}

void prAbreMuestraRecepcion(QWidget *parent, QSqlDatabase db) {
    const QString titulo = QStringLiteral("Vista - Generador de Consultas");
    // An empty exported SQL text means nothing was built yet, so only the notice is shown and no
    // view is made.
    if (search::consultaExportada().sSQLConsulta.isEmpty()) {
        ui::ui().message(QStringLiteral("No se ha generado ninguna consulta en el Generador de Consultas."),
                         ui::Icon::Information, titulo);
        return;
    }
    search::frmMuestraGenCons w(db, parent);
    w.setObjectName(QStringLiteral("frmMuestraRecepcion"));
    w.exec();
}

}  // namespace duvo::exchange
