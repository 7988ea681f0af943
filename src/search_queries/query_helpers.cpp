#include "search_queries/query_helpers.h"

#include <QSqlQuery>

#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::search {

QString tituloConsultas() {
    return QStringLiteral("Consultas");
}
QString textoSinCampo() {
    return QStringLiteral("No ha seleccionado ningún campo para la consulta");
}
QString textoSinRegistros() {
    return QStringLiteral("No hay registros que cumplan la condición establecida, verifique.");
}

CorridaCancelable::CorridaCancelable(QSqlDatabase db)
    : aviso_(ui::ui().startCancelable(QStringLiteral("Ejecutando la consulta..."))),
      vigilancia_(db, [this] { return aviso_->cancelled(); }) {}

void prMuestraError(const QSqlError &err) {
    ui::ui().setBusy(false);
    if (db::esInterrupcion(err)) {
        ui::ui().msgBox(kConsultaCancelada, ui::Icon::Information, ui::Buttons::OK,
                        tituloConsultas());
        return;
    }
    const QString text = QStringLiteral("The following Error occurred:\r\n\r\n") +
                         db::errorDescription(err) + QStringLiteral("\r\nNumber: ") +
                         QString::number(db::errorNumber(err));
    ui::ui().beep();
    ui::ui().msgBox(text, ui::Icon::None, ui::Buttons::OK);
}

bool fnConsultaConRegistros(QSqlDatabase db, const QString &sSQL, const QVariantList &binds,
                            bool bEjecutar) {
    if (!bEjecutar) return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError err;
    if (!db::execQuery(q, sSQL, binds, &err)) {
        prMuestraError(err);
        return false;
    }
    if (q.next()) return true;
    if (q.lastError().isValid()) {
        prMuestraError(q.lastError());
        return false;
    }
    ui::ui().beep();
    ui::ui().msgBox(QStringLiteral("La consulta creada no encontro registros\r"
                                   "que cumplan las condiciones señaladas"),
                    ui::Icon::Information, ui::Buttons::OK, tituloConsultas());
    return false;
}

}  // namespace duvo::search
