/*
 * Builds the SQL for the fetal certificate search and runs it into a query model that the window's
 * grid shows. sentenciaBusquedaFetal looks the column and the operator up in the fixed lists and
 * puts only the list entries into the text, while the typed value is always bound.
 * MuestraResultado runs one statement into modelo_. Ejecuta runs the condition and, when it
 * matches nothing, runs the all-certificates statement instead. Elige copies a grid row's folio
 * into sFolioSeleccionado. After enlazaBusquedaFetal, the controller's eligeFolio opens the search
 * through whatever opener the slot holds at the time of the call.
 */
#include "fetal_capture/fetal_search.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/ui/ui.h"
#include "fetal_capture/fetal_controller.h"

namespace duvo::fetal_capture {

namespace {

// The shared prefix and suffix: each statement puts its WHERE between them, so the order by folio
// always comes last.
const QString kSelect = QStringLiteral("SELECT * FROM DEFFETAL");
const QString kOrden = QStringLiteral(" ORDER BY FETFOLIO");

// A value for LIKE that matches itself only: the escape character, % and _
// are escaped with '\'.
QString literalLike(const QString &valor) {
    // The extra 2 covers the two wrapping percent signs; escaped characters may still make the
    // text grow past this.
    QString r;
    r.reserve(valor.size() + 2);
    // Each character is looked at once, so a backslash added here is never escaped again. For
    // example, "a_b" becomes "%a\_b%": the underscore matches only itself, and the outer percent
    // signs make it a contains-anywhere match under the statement's ESCAPE '\'.
    for (const QChar c : valor) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return QLatin1Char('%') + r + QLatin1Char('%');
}

}  // namespace

const QStringList &camposBusquedaFetal() {
    // The same list as the table's own column set, so cboField offers exactly DEFFETAL's columns.
    return db::columnsets::deffetal();
}

const QStringList &operadoresBusquedaFetal() {
    // Built once on first use. The entry text found here, not the caller's text, is what is later
    // concatenated into the SQL.
    static const QStringList l = {QStringLiteral("="),   QStringLiteral("<>"), QStringLiteral(">"),
                                  QStringLiteral(">="),  QStringLiteral("<"),  QStringLiteral("<="),
                                  QStringLiteral("Like")};
    return l;
}

SentenciaFetal sentenciaTodosFetal() {
    return {kSelect + kOrden, {}};
}

SentenciaFetal sentenciaBusquedaFetal(const QString &campo, const QString &operador,
                                      const QString &valor) {
    // The names come from the fixed lists only, never from the operator's text.
    const int c = camposBusquedaFetal().indexOf(campo);
    const int o = operadoresBusquedaFetal().indexOf(operador);
    // An unknown column or operator gives an empty SentenciaFetal, whose valida() is false, so
    // nothing is run.
    if (c < 0 || o < 0) return {};
    const QString columna = db::ident(camposBusquedaFetal().at(c));
    // A null QString is replaced by an empty one, so the bound value is an empty text rather than
    // a null string.
    const QString v = valor.isNull() ? QLatin1String("") : valor;
    // For example, column MADEDAD, ">=" and "30" give "SELECT * FROM DEFFETAL WHERE <column>
    // COLLATE NOCASE >= ? ORDER BY FETFOLIO" with "30" bound, while "Like" uses the escaped
    // pattern instead.
    if (operadoresBusquedaFetal().at(o) == QLatin1String("Like"))
        return {kSelect + QStringLiteral(" WHERE ") + columna +
                    QStringLiteral(" LIKE ? ESCAPE '\\'") + kOrden,
                {literalLike(v)}};
    // Texts compare without regard to case, as "Like" does.
    return {kSelect + QStringLiteral(" WHERE ") + columna + QStringLiteral(" COLLATE NOCASE ") +
                operadoresBusquedaFetal().at(o) + QStringLiteral(" ?") + kOrden,
            {v}};
}

SentenciaFetal sentenciaValoresFetal(const QString &campo) {
    const int c = camposBusquedaFetal().indexOf(campo);
    // No bound values and no ORDER BY: valoresPosibles sorts the result itself.
    if (c < 0) return {};
    return {QStringLiteral("SELECT DISTINCT ") + db::ident(camposBusquedaFetal().at(c)) +
                QStringLiteral(" FROM DEFFETAL"),
            {}};
}

QString tituloBusquedaFetal() {
    return QStringLiteral("Búsqueda de Registros de Certificados de Muerte Fetal");
}
QString tituloConsultas() {
    return QStringLiteral("Consultas");
}
QString textoSinCampo() {
    return QStringLiteral("No ha seleccionado ningún campo para la consulta");
}
QString textoSinDatos() {
    return QStringLiteral("No se encontraron datos con la informacion se leccionada ");
}

// ---------------------------------------------------------------- BusquedaFetal

BusquedaFetal::BusquedaFetal(QSqlDatabase db) : db_(std::move(db)) {}

void BusquedaFetal::Carga() {
    // Only the selection is reset; the grid's model is left as it was.
    sFolioSeleccionado.clear();
}

QStringList BusquedaFetal::valoresPosibles(const QString &campo, QSqlError *err) const {
    QStringList r;
    const SentenciaFetal s = sentenciaValoresFetal(campo);
    // An unknown column returns the empty list without touching the database or err.
    if (!s.valida()) return r;
    // The hourglass object lives until the function returns, so it stays up through the query and
    // the sort.
    ui::Hourglass reloj;
    QSqlQuery q(db_);
    if (!db::execQuery(q, s.sql, s.valores, err)) return r;
    while (q.next()) {
        const QVariant v = q.value(0);
        // Null and whitespace-only values are skipped; any other value is kept untrimmed.
        if (v.isNull() || v.toString().trimmed().isEmpty()) continue;
        r << v.toString();
    }
    // Case-insensitive first, with a case-sensitive tie-break, so DISTINCT values that differ only
    // in case keep a fixed order: {"b","abc","Abc"} sorts to "Abc", "abc", "b".
    std::stable_sort(r.begin(), r.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return r;
}

BusquedaFetal::Muestra BusquedaFetal::MuestraResultado(const SentenciaFetal &s, QSqlError *err) {
    modelo_.clear();  // the grid shows nothing until the new rows are in
    // An invalid statement fails without setting err, and the grid stays cleared.
    if (!s.valida()) return Muestra::Falla;
    QSqlQuery q(db_);
    if (!db::execQuery(q, s.sql, s.valores, err)) return Muestra::Falla;
    // The executed query is handed over to the model, which fetches its rows lazily.
    modelo_.setQuery(std::move(q));
    // An error the model reports is copied out and the grid is emptied again, so a failure never
    // leaves partial rows.
    if (modelo_.lastError().isValid()) {
        if (err) *err = modelo_.lastError();
        modelo_.clear();
        return Muestra::Falla;
    }
    // A lazily fetched model still counts its first fetched batch, which is enough to tell rows
    // from none.
    return modelo_.rowCount() > 0 ? Muestra::Filas : Muestra::SinFilas;
}

void BusquedaFetal::Ejecuta(const QString &campo, const QString &operador, const QString &valor) {
    // Cleared even on the early return, so a previous double click never survives a new query.
    sFolioSeleccionado.clear();
    if (campo.isEmpty()) {
        ui::ui().beep();
        ui::ui().msgBox(textoSinCampo(), ui::Icon::Information, ui::Buttons::OK, tituloConsultas());
        return;
    }
    // One error object shared by both runs through the lambda's capture. The lambda holds the
    // hourglass only while a statement runs, not while a message box is up.
    QSqlError e;
    auto muestra = [&](const SentenciaFetal &s) {
        ui::Hourglass reloj;
        return MuestraResultado(s, &e);
    };
    Muestra m = muestra(sentenciaBusquedaFetal(campo, operador, valor));
    // Only SinFilas triggers the fallback. An unknown column or operator gives Falla with e
    // invalid, so the grid is left empty and no message is shown.
    if (m == Muestra::SinFilas) {
        ui::ui().msgBox(textoSinDatos(), ui::Icon::None, ui::Buttons::OK);
        // Nothing met the condition: every certificate is listed instead.
        m = muestra(sentenciaTodosFetal());
        if (m == Muestra::SinFilas)
            ui::ui().msgBox(textoSinDatos(), ui::Icon::None, ui::Buttons::OK);
    }
    // Reports whichever run failed last, the condition's or the fallback's.
    if (m == Muestra::Falla && e.isValid())
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, tituloConsultas());
}

int BusquedaFetal::filas() {
    while (modelo_.canFetchMore()) modelo_.fetchMore();
    return modelo_.rowCount();
}

QString BusquedaFetal::folioDeFila(int fila) const {
    // Counts only rows already fetched into the model.
    if (fila < 0 || fila >= modelo_.rowCount()) return {};
    // Read by column name, so it does not depend on FETFOLIO's position in the select.
    const QVariant v = modelo_.record(fila).value(QStringLiteral("FETFOLIO"));
    return v.isNull() ? QString() : v.toString();
}

bool BusquedaFetal::Elige(int fila) {
    const QString folio = folioDeFila(fila);
    // A folio of spaces is refused, but an accepted folio is stored untrimmed; on false
    // sFolioSeleccionado keeps its previous value.
    if (folio.trimmed().isEmpty()) return false;  // no row, or a row without folio
    sFolioSeleccionado = folio;
    return true;
}

// ---------------------------------------------------------------- opening

ServiceSlot<BuscaFetalOpener> &buscaFetalOpenerSlot() {
    // Created on first use and shared by every caller; the window library or a test fills it.
    static ServiceSlot<BuscaFetalOpener> slot("fetal certificate search window");
    return slot;
}

void enlazaBusquedaFetal() {
    // The slot is read inside the lambda, at each call, so an opener installed or overridden after
    // this call is the one used; the dialog is parented on the controller's window.
    FetalController::eligeFolio() = [](FetalController &c) {
        return buscaFetalOpenerSlot().get().abre(c.forma().dialogParent());
    };
}

}  // namespace duvo::fetal_capture
