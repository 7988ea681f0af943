/*
 * Handles the certificate search menu: the searches for uncoded records, removing the filter, the
 * record search by one column, and the filter. clickMenuBusqueda checks the item against the
 * browse set's record count with menuActua. It then either calls the windows held in
 * searchWindowsSlot or runs a query here. Each reopen that succeeds goes through reabreSinAvisar,
 * which stores the statement and its binds in session().sSQLCertDef and sSQLCertDefBinds.
 * quitaFiltro stores the unfiltered statement before it reopens.
 */
#include "search_queries/cert_search.h"

#include <QSqlQuery>

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "search_queries/condition_guard.h"

namespace duvo::search {

namespace {

// Busy is turned off before the box, so the box is not shown under the busy state.
void sinRegistros() {
    ui::ui().setBusy(false);
    ui::ui().msgBox(textoSinRegistros(), ui::Icon::Critical, ui::Buttons::OK, tituloConsultas());
}

// Reopens the browse set on a statement and remembers it for the capture
// window; false with err when it cannot be opened. Shows nothing.
bool reabreSinAvisar(BrowseTarget &target, const QString &sql, const QVariantList &binds,
                     QSqlError *err) {
    // The position is updated whether the reopen worked or not. Only a successful reopen replaces
    // the statement stored in the session, so a failed statement is never remembered.
    if (!target.reopen(sql, binds, err)) {
        target.updatePosition();
        return false;
    }
    target.updatePosition();
    session().sSQLCertDef = sql;
    session().sSQLCertDefBinds = binds;
    return true;
}

// The same, a failed open shown.
}  // namespace

// ---------------------------------------------------------------- predefined

QString sentenciaSinCodificar(int iTipo) {
    // Type 0 finds every certificate whose DEFCAUSABAS is empty or NULL. Type 1 keeps those with
    // DEFPRESUNT '8', and type 2 keeps those with any other DEFPRESUNT. Menu items 6, 7 and 8 map
    // onto these types.
    switch (iTipo) {
    case 0:
        return QStringLiteral(
            "SELECT * FROM DEFUNCIONES WHERE DEFCAUSABAS = '' OR DEFCAUSABAS IS NULL");
    case 1:
        return QStringLiteral(
            "SELECT * FROM DEFUNCIONES WHERE (DEFCAUSABAS = '' OR DEFCAUSABAS "
            "IS NULL) AND DEFPRESUNT = '8'");
    case 2:
        return QStringLiteral(
            "SELECT * FROM DEFUNCIONES WHERE (DEFCAUSABAS = '' OR DEFCAUSABAS "
            "IS NULL) AND DEFPRESUNT <> '8' ");
    // Any other type gives an empty statement, which prBuscaSinCodificar turns into false without
    // a query or a box.
    default: return {};
    }
}

bool prBuscaSinCodificar(BrowseTarget &target, int iTipo) {
    const QString sql = sentenciaSinCodificar(iTipo);
    if (sql.isEmpty()) return false;
    // Rows are tested for before the reopen. When there are none, the current browse set stays as
    // it is.
    const ConRegistros hay = consultaConRegistros(db::cnBD(), sql, {});
    if (hay != ConRegistros::Si) {
        // A failure has said why already.
        if (hay == ConRegistros::No) sinRegistros();
        return false;
    }
    QSqlError err;
    bool abierto = false;
    {
        // The hourglass covers the reopen only and ends before any error box.
        ui::Hourglass reloj;
        abierto = reabreSinAvisar(target, sql, {}, &err);
    }
    if (!abierto) prMuestraError(err);
    return abierto;
}

void quitaFiltro(BrowseTarget &target) {
    // The statement is stored before the reopen, so the session holds the unfiltered statement
    // even if the reopen fails. The binds are cleared because this statement has none.
    const QString sql = QStringLiteral("Select * From DEFUNCIONES");
    session().sSQLCertDef = sql;
    session().sSQLCertDefBinds.clear();
    QSqlError err;
    if (!target.reopen(sql, {}, &err)) prMuestraError(err);
    target.updatePosition();
}

// ---------------------------------------------------------------- windows

ServiceSlot<SearchWindows> &searchWindowsSlot() {
    static ServiceSlot<SearchWindows> slot("certificate search windows");
    return slot;
}

// ---------------------------------------------------------------- menu

const QStringList &captionsMenuBusqueda() {
    // The list position is the index that menuActua and clickMenuBusqueda switch on. Index 5
    // (Cancelar) runs nothing.
    static const QStringList l = {QStringLiteral("&Buscar"),
                                  QStringLiteral("&Filtrar"),
                                  QStringLiteral("&Exportar"),
                                  QStringLiteral("&Tabla"),
                                  QStringLiteral("&Quitar Filtro"),
                                  QStringLiteral("&Cancelar"),
                                  QStringLiteral("&Registros sin codificar"),
                                  QStringLiteral("&Registros sin codificar SIN causas externas"),
                                  QStringLiteral("&Registros sin codificar CON causas externas")};
    return l;
}

const QList<int> &ordenMenuBusqueda() {
    // Gives the display order of the items. For example, the third item shown is index 6, the
    // first search for uncoded records.
    static const QList<int> l = {0, 1, 6, 7, 8, 2, 3, 4, 5};
    return l;
}

// Search, filter and the uncoded searches need at least one record. Export, table and removing the
// filter always act. Cancelar and unknown indices never act, so clickMenuBusqueda returns at once
// for them.
bool menuActua(int index, int registros) {
    switch (index) {
    case 0:
    case 1:
    case 6:
    case 7:
    case 8: return registros > 0;
    case 2:
    case 3:
    case 4: return true;
    default: return false;
    }
}

void clickMenuBusqueda(BrowseTarget &target, int index) {
    if (!menuActua(index, target.recordCount())) return;
    SearchWindows &w = searchWindowsSlot().get();
    switch (index) {
    case 0: w.buscaRegistro(target); return;
    case 1: w.filtro(target); return;
    case 2: w.exporta(target); return;
    case 3: w.tabla(target); return;
    case 4: quitaFiltro(target); return;
    case 6:
    case 7:
    // The subtraction maps items 6, 7 and 8 to types 0, 1 and 2.
    case 8: prBuscaSinCodificar(target, index - 6); return;
    default: return;
    }
}

// ---------------------------------------------------------------- record search

BuscaRegistro::BuscaRegistro(QSqlDatabase db) : db_(db), cols_(ColumnasConsulta::deTabla(db)) {}

QStringList BuscaRegistro::valoresPosibles(const QString &columna) const {
    ui::Hourglass reloj;
    return search::valoresPosibles(db_, cols_, columna);
}

bool BuscaRegistro::ejecuta(BrowseTarget &target, const QString &columna, const QString &operador,
                            const QString &valor) {
    // When the column is empty or not in the table, the user hears a beep and sees an information
    // box, and no query runs.
    if (columna.trimmed().isEmpty() || !cols_.contiene(columna)) {
        ui::ui().beep();
        ui::ui().msgBox(textoSinCampo(), ui::Icon::Information, ui::Buttons::OK, tituloConsultas());
        return false;
    }
    // The record search compares every text column as text, dates included.
    const QString c = cols_.nombre(columna);
    // The operator is pasted into the SQL text, so only an entry of operadoresConsulta is
    // accepted. Any other operator returns false without a message.
    const int o = operadoresConsulta().indexOf(operador);
    if (o < 0) return false;
    // A null value is bound as an empty string, not as NULL.
    QVariant v = valor.isNull() ? QString(QLatin1String("")) : valor;
    // A number column compares with a number (a whole one when it is whole);
    // Like compares the text as typed.
    if (cols_.tipo(c) == ColumnKind::Other && operadoresConsulta().at(o) != QLatin1String("Like")) {
        bool entero = false, ok = false;
        // For example, "12" is bound as the whole number 12 and "12.5" as the double 12.5. "abc"
        // fails both conversions and stays text.
        const qlonglong e = valor.trimmed().toLongLong(&entero);
        const double n = valor.trimmed().toDouble(&ok);
        if (entero)
            v = e;
        else if (ok)
            v = n;
    }
    // Only rowids are read. The browse set is not reopened; findFirstOf moves to the first
    // matching record, so the current filter stays.
    const QString sql = QStringLiteral("SELECT rowid FROM DEFUNCIONES WHERE ") + db::ident(c) +
                        QLatin1Char(' ') + operadoresConsulta().at(o) + QStringLiteral(" ?");
    QSet<qint64> filas;
    QSqlError err;
    bool leido = false;
    {
        ui::Hourglass reloj;
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        leido = db::execQuery(q, sql, {v}, &err);
        while (leido && q.next()) filas.insert(q.value(0).toLongLong());
    }
    if (!leido) {
        prMuestraError(err);
        return false;
    }
    // Nothing found keeps the certificate on display.
    if (filas.isEmpty() || !target.findFirstOf(filas)) {
        sinRegistros();
        return false;
    }
    target.updatePosition();
    target.showCurrent();
    return true;
}

// ---------------------------------------------------------------- filter

FiltroConsulta::FiltroConsulta(QSqlDatabase db) : db_(db), cols_(ColumnasConsulta::deTabla(db)) {}

bool FiltroConsulta::ejecuta(BrowseTarget &target, const QString &columna, const QString &operador,
                             const QString &valor, const QString &criterio) {
    if (columna.trimmed().isEmpty() || !cols_.contiene(columna)) {
        ui::ui().beep();
        ui::ui().msgBox(textoSinCampo(), ui::Icon::Information, ui::Buttons::OK, tituloConsultas());
        return false;
    }
    // A hand-written criterion is checked against the database first and then wrapped by
    // sentenciaConCondicion. Otherwise the condition comes from the column, operator and value,
    // and an empty condition selects the whole table.
    const Condicion cond =
        condicionDeEjecucion(criterio, true, comparacion(cols_, columna, operador, valor));
    QString sql;
    if (cond.aMano) {
        const VerificacionCondicion v = verificaCriterio(db_, criterio, cond.sql);
        if (!v.ok) {
            ui::ui().beep();
            ui::ui().msgBox(v.mensaje, ui::Icon::Critical, ui::Buttons::OK, tituloConsultas());
            return false;
        }
        sql = sentenciaConCondicion(cond.sql);
    } else {
        sql = QStringLiteral("SELECT * FROM DEFUNCIONES ");
        if (!cond.sql.isEmpty()) sql += QStringLiteral(" Where ") + cond.sql;
    }
    // The statement and binds are kept on the object before the test, even when the test later
    // finds nothing.
    ultimaSentencia = sql;
    ultimosValores = cond.binds;
    ConRegistros hay;
    QSqlError err;
    bool abierto = false;
    {
        // The browse set is read under the same watch: it computes the
        // condition for every row, where the test stopped at the first.
        CorridaCancelable corrida(db_);
        // The reopen runs only when the test found rows, so an empty or failed filter leaves the
        // browse set unchanged.
        hay = pruebaConRegistros(db_, sql, cond.binds, &err);
        if (hay == ConRegistros::Si) {
            ui::Hourglass reloj;
            abierto = reabreSinAvisar(target, sql, cond.binds, &err);
        }
    }
    // The watch is over: its boxes take the keyboard.
    if (hay != ConRegistros::Si) {
        // avisaConRegistros reports the test's outcome. When there are no rows, the no-records box
        // follows.
        avisaConRegistros(hay, err);
        if (hay == ConRegistros::No) sinRegistros();
        return false;
    }
    // A failed reopen is shown only here, after the watch has ended.
    if (!abierto) prMuestraError(err);
    return abierto;
}

}  // namespace duvo::search
