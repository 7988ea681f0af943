/*
 * Shows how a query window's run ended and tests whether a query yields rows. prMuestraError falls
 * back to a generic English box with the error's description and number only when
 * muestraErrorDeCorrida declines the error. It declines when the error is not an interruption and
 * textoErrorDeCorrida finds no condition-caused text. pruebaConRegistros runs the query silently
 * so it can sit inside a CorridaCancelable, and avisaConRegistros shows its outcome afterwards.
 * consultaConRegistros and fnConsultaConRegistros join the two.
 */
#include "search_queries/query_helpers.h"

#include <QSqlQuery>

#include "common/db/database.h"
#include "common/ui/ui.h"
#include "search_queries/condition_guard.h"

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

// aviso_ is declared before vigilancia_, so it is built first and the watch's callback, which
// polls aviso_->cancelled(), finds the cancel window already made.
CorridaCancelable::CorridaCancelable(QSqlDatabase db)
    : aviso_(ui::ui().startCancelable(QStringLiteral("Ejecutando la consulta..."))),
      vigilancia_(db, [this] { return aviso_->cancelled(); }, limitesDeCondicion()) {}

// An interruption is taken as the user's cancel and gets an information box. Any other error is
// shown, with a beep and a critical box, only when textoErrorDeCorrida gives it a text. Both paths
// reset the busy pointer before their box.
bool muestraErrorDeCorrida(const QSqlError &err) {
    if (db::esInterrupcion(err)) {
        ui::ui().setBusy(false);
        ui::ui().msgBox(kConsultaCancelada, ui::Icon::Information, ui::Buttons::OK,
                        tituloConsultas());
        return true;
    }
    const QString texto = textoErrorDeCorrida(err);
    if (texto.isEmpty()) return false;
    ui::ui().setBusy(false);
    ui::ui().beep();
    ui::ui().msgBox(texto, ui::Icon::Critical, ui::Buttons::OK, tituloConsultas());
    return true;
}

QString textoErrorDeCorrida(const QSqlError &err) {
    // The limits of a condition typed by hand, which only such a run meets.
    const QString motor = err.databaseText().trimmed();
    // The engine's message is matched by its text within the trimmed databaseText,
    // case-insensitively; the box quotes kPatronLike as the limit.
    if (motor.contains(QLatin1String("LIKE or GLOB pattern too complex"), Qt::CaseInsensitive))
        return QStringLiteral("La condición usa un patrón de Like o Glob demasiado largo: "
                              "ninguno puede pasar de %1 caracteres.")
            .arg(LimitesCondicion::kPatronLike);
    if (db::esDemasiadoGrande(err))
        return QStringLiteral("La condición produce un texto demasiado largo: ningún "
                              "texto de una condición puede pasar de %1 caracteres.")
            .arg(LimitesCondicion::kTexto);
    // What only the computing of a condition meets: the engine's own
    // statements of these windows read and copy rows and compute nothing.
    const QString causa = causaDeErrorEnCondicion(motor, true);
    // An empty cause means a condition did not cause the error, and the empty answer sends callers
    // to their generic box.
    if (causa.isEmpty()) return {};
    return QStringLiteral("La condición no se pudo ejecutar: ") + causa + QLatin1Char('.');
}

// The busy pointer is reset here and again inside muestraErrorDeCorrida. This generic box has no
// icon and no title argument, unlike the condition boxes.
void prMuestraError(const QSqlError &err) {
    ui::ui().setBusy(false);
    if (muestraErrorDeCorrida(err)) return;
    const QString text = QStringLiteral("The following Error occurred:\r\n\r\n") +
                         db::errorDescription(err) + QStringLiteral("\r\nNumber: ") +
                         QString::number(db::errorNumber(err));
    ui::ui().beep();
    ui::ui().msgBox(text, ui::Icon::None, ui::Buttons::OK);
}

ConRegistros pruebaConRegistros(QSqlDatabase db, const QString &sSQL, const QVariantList &binds,
                                QSqlError *err) {
    QSqlQuery q(db);
    // Only the first row is read, so a forward-only query is enough.
    q.setForwardOnly(true);
    if (!db::execQuery(q, sSQL, binds, err)) return ConRegistros::Error;
    if (q.next()) return ConRegistros::Si;
    // A false next() is either the end of the rows or a failed step, and lastError tells them
    // apart. An error raised while producing the first row is therefore Error, not No.
    if (q.lastError().isValid()) {
        if (err) *err = q.lastError();
        return ConRegistros::Error;
    }
    return ConRegistros::No;
}

void avisaConRegistros(ConRegistros hay, const QSqlError &err) {
    switch (hay) {
    case ConRegistros::Si: return;
    // A cancelled run also lands here, and prMuestraError turns it into the cancel box.
    case ConRegistros::Error: prMuestraError(err); return;
    case ConRegistros::No:
        ui::ui().setBusy(false);
        ui::ui().beep();
        ui::ui().msgBox(QStringLiteral("La consulta creada no encontro registros\r"
                                       "que cumplan las condiciones señaladas"),
                        ui::Icon::Information, ui::Buttons::OK, tituloConsultas());
        return;
    }
}

ConRegistros consultaConRegistros(QSqlDatabase db, const QString &sSQL,
                                  const QVariantList &binds) {
    QSqlError err;
    const ConRegistros hay = pruebaConRegistros(db, sSQL, binds, &err);
    avisaConRegistros(hay, err);
    return hay;
}

bool fnConsultaConRegistros(QSqlDatabase db, const QString &sSQL, const QVariantList &binds,
                            bool bEjecutar) {
    // Returns before running the query, so nothing is shown either.
    if (!bEjecutar) return false;
    return consultaConRegistros(db, sSQL, binds) == ConRegistros::Si;
}

}  // namespace duvo::search
