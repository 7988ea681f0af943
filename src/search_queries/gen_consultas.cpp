/*
 * Implements the query window's logic. GeneradorConsultas keeps the operator's ordered list of
 * chosen DEFUNCIONES columns, and ejecuta turns that list, the condition and an order into a
 * SELECT, which it stores with its binds and columns in the process-wide consultaExportada().
 * Later calls read only what ejecuta stored there, so it must run first. The grid path then calls
 * preparaVistaConsulta and the printed path calls preparaReporte; both turn the stored statement
 * into the temporary table GenConsul through creaGenConsul. The generator's destructor drops that
 * table.
 */
#include "search_queries/gen_consultas.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/declared_columns.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "search_queries/condition_guard.h"
#include "search_queries/query_helpers.h"

namespace duvo::search {

ConsultaExportada &consultaExportada() {
    // A function-local static, so the process has one instance, made on the first call and shared
    // by the window, the result grid and the printed list.
    static ConsultaExportada c;
    return c;
}

QString tablaGenConsul() { return QStringLiteral("GenConsul"); }
QString tituloGeneraConsultas() { return QStringLiteral("Genera Consultas"); }

void eliminaGenConsul(QSqlDatabase db) {
    if (!db.isOpen()) return;
    QSqlQuery q(db);
    // The temp qualifier limits the drop to the connection's temporary schema, so a table of the
    // same name in the main database is never touched.
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.GenConsul"));
}

bool creaGenConsul(QSqlDatabase db, const QString &sqlSelect, const QVariantList &binds,
                   const QStringList &columnas, QSqlError *err) {
    // Dropped first so that CREATE does not fail on a table left by an earlier run.
    eliminaGenConsul(db);
    // The declared types of the chosen columns, so the work table keeps the
    // certificate's widths (the dBASE export sizes its fields from them).
    QHash<QString, QString> tipos;
    // Keys are upper-cased so that the lookup below ignores case; a chosen column with no declared
    // type is written as a bare name, which SQLite accepts.
    for (const db::DeclaredColumn &c : db::declaredColumns(db, QStringLiteral("DEFUNCIONES")))
        tipos.insert(c.name.toUpper(), c.type);
    QStringList defs;
    for (const QString &c : columnas) {
        const QString t = tipos.value(c.toUpper());
        defs << db::ident(c) + (t.isEmpty() ? QString() : QLatin1Char(' ') + t);
    }
    {
        // CREATE and INSERT run inside one transaction, and only a successful commit returns true.
        // Because || short-circuits, the lambda's INSERT runs only after CREATE succeeded.
        db::Transaction tx(db);
        QSqlError e;
        if (!db::exec(db, QStringLiteral("CREATE TEMP TABLE GenConsul (") + defs.join(QStringLiteral(", ")) +
                              QLatin1Char(')'),
                      {}, &e) ||
            ![&] {
                // The lambda's scope keeps the cancellable-run guard alive only for the INSERT,
                // the step that reads DEFUNCIONES.
                CorridaCancelable corrida(db);
                return db::exec(db, QStringLiteral("INSERT INTO temp.GenConsul ") + sqlSelect, binds, &e);
            }()) {
            // e holds the error of whichever statement failed, CREATE or INSERT.
            if (err) *err = e;
        } else if (tx.commit()) {
            return true;
        } else if (err) {
            *err = db.lastError();
        }
    }
    // Reached on every failure, after the transaction object has left its scope, so that no
    // GenConsul is left behind.
    eliminaGenConsul(db);
    return false;
}

GeneradorConsultas::GeneradorConsultas(QSqlDatabase db)
    : db_(db), cols_(ColumnasConsulta::deTabla(db)) {}

GeneradorConsultas::~GeneradorConsultas() { eliminaGenConsul(db_); }

bool GeneradorConsultas::agrega(const QString &columna) {
    // cols_.nombre gives the table's own spelling of the column; an empty result means the name is
    // not a column, and it is refused without a message.
    const QString c = cols_.nombre(columna);
    if (c.isEmpty()) return false;
    // The whole name counts: DEFFOLIO is not DEFFOLIOCO.
    for (const QString &s : seleccion_)
        if (s.compare(c, Qt::CaseInsensitive) == 0) {
            ui::ui().msgBox(QStringLiteral("Ya agrego este campo: ") + c, ui::Icon::Information,
                            ui::Buttons::OK, tituloGeneraConsultas());
            return false;
        }
    seleccion_ << c;
    return true;
}

// This replaces any earlier choice, so the list can hold no duplicates.
void GeneradorConsultas::agregaTodas() { seleccion_ = cols_.nombres(); }

bool GeneradorConsultas::quita(int indice) {
    // The range check also covers -1, which the window passes when no entry is selected.
    if (indice < 0 || indice >= seleccion_.size()) {
        ui::ui().msgBox(QStringLiteral("No ha seleccionado ningún campo"), ui::Icon::Information,
                        ui::Buttons::OK, tituloGeneraConsultas());
        return false;
    }
    seleccion_.removeAt(indice);
    return true;
}

GeneradorConsultas::Resultado GeneradorConsultas::ejecuta(const QString &columna,
                                                          const QString &operador,
                                                          const QString &valor,
                                                          const QString &criterio,
                                                          const QString &orden, bool descendente,
                                                          FormatoSalida formato) {
    // The condition column must be one of the table's own columns, not just non-empty text.
    if (columna.trimmed().isEmpty() || !cols_.contiene(columna)) {
        ui::ui().msgBox(QStringLiteral("Debe primero seleccionar al menos un campo de condición..."),
                        ui::Icon::Information, ui::Buttons::OK, tituloGeneraConsultas());
        return Resultado::Detenido;
    }
    if (seleccion_.isEmpty()) {
        ui::ui().msgBox(QStringLiteral("Debe primero seleccionar al menos un campo para la tabla..."),
                        ui::Icon::Critical, ui::Buttons::OK, tituloGeneraConsultas());
        return Resultado::Detenido;
    }
    QStringList lista;
    for (const QString &c : seleccion_) lista << db::ident(c);
    const QString columnasSql = lista.join(QStringLiteral(", "));

    // Here the criteria box counts as empty only when it holds no character.
    const Condicion cond =
        condicionDeEjecucion(criterio, false, comparacion(cols_, columna, operador, valor));
    QString donde;
    if (cond.aMano) {
        const VerificacionCondicion v = verificaCriterio(db_, criterio, cond.sql);
        if (!v.ok) {
            ui::ui().beep();
            ui::ui().msgBox(v.mensaje, ui::Icon::Critical, ui::Buttons::OK, tituloGeneraConsultas());
            return Resultado::Detenido;
        }
        // On lines of its own, as the check compiled it: a comment in the
        // condition cannot reach past its end.
        if (!cond.sql.isEmpty()) donde = QStringLiteral(" WHERE (\n") + cond.sql + QStringLiteral("\n)");
    } else if (!cond.sql.isEmpty()) {
        donde = QStringLiteral(" WHERE ") + cond.sql;
    }
    QString ordenSql;
    // An order name that is not a column gives no ORDER BY at all.
    const QString o = cols_.nombre(orden);
    if (!o.isEmpty()) {
        ordenSql = QStringLiteral(" ORDER BY ") + db::ident(o);
        if (descendente) ordenSql += QStringLiteral(" DESC");
    }
    // For example, with columns A and B chosen and order B descending, the text is SELECT A, B
    // FROM DEFUNCIONES, then the WHERE part, then ORDER BY B DESC, each name passed through
    // db::ident.
    const QString sql =
        QStringLiteral("SELECT ") + columnasSql + QStringLiteral(" FROM DEFUNCIONES") + donde + ordenSql;
    ConsultaExportada &ce = consultaExportada();
    // The make-table fields are written before the probe, so they hold this run's statement even
    // when the run stops for lack of rows.
    ce.sSQLConsultaInto = sql;
    ce.bindsInto = cond.binds;
    ce.columnas = seleccion_;
    ultima_ = sql;
    ConRegistros hay;
    QSqlError err;
    {
        CorridaCancelable corrida(db_);
        // The probe runs under the cancellable guard; it tells whether the query finds any
        // certificate, finds none, or failed.
        hay = pruebaConRegistros(db_, sql, cond.binds, &err);
    }
    // Told once the watch is over, so that its box takes the keyboard.
    if (hay != ConRegistros::Si) {
        avisaConRegistros(hay, err);
        return Resultado::Detenido;
    }
    ce.formato = formato;
    // The print path returns before sSQLConsulta is set, so the grid fields keep the previous
    // run's statement.
    if (formato == FormatoSalida::Imprimir) return Resultado::Imprimir;
    ce.sSQLConsulta = sql;
    ce.binds = cond.binds;
    ce.columnasGrid = seleccion_;
    return Resultado::Grid;
}

bool preparaVistaConsulta(QSqlDatabase db) {
    const ConsultaExportada &ce = consultaExportada();
    QSqlError err;
    bool ok = false;
    {
        // The hourglass is scoped so that it ends before any error box is shown.
        ui::Hourglass reloj;
        ok = creaGenConsul(db, ce.sSQLConsulta, ce.binds, ce.columnasGrid, &err);
    }
    if (!ok) prMuestraError(err);
    return ok;
}

bool preparaReporte(QSqlDatabase db, QString *titulo, QStringList *columnas) {
    const std::optional<QString> r = ui::ui().inputBox(
        QStringLiteral("Proporcione el Titulo del Reporte"), QStringLiteral("Reportes DUVO"), QString());
    *titulo = r.value_or(QString());
    const ConsultaExportada &ce = consultaExportada();
    QSqlError err;
    // Held in an optional so that it can be ended early, before the failure box.
    std::optional<ui::Hourglass> reloj(std::in_place);
    if (!creaGenConsul(db, ce.sSQLConsultaInto, ce.bindsInto, ce.columnas, &err)) {
        // The box that tells of the failure comes with the arrow.
        reloj.reset();
        // When muestraErrorDeCorrida reports that it showed nothing, the database error text is
        // shown here.
        if (!muestraErrorDeCorrida(err))
            ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK,
                            QStringLiteral("Exportar"));
        return false;
    }
    *columnas = ce.columnas;
    return true;
}

QString consultaListado() {
    // GenConsul is filled by one INSERT … SELECT, so rowid order is the order in which the query
    // wrote its rows.
    return QStringLiteral("SELECT * FROM ") + tablaGenConsul() + QStringLiteral(" ORDER BY rowid");
}

}  // namespace duvo::search
