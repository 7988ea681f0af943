#pragma once
// The search tools of the death certificate capture window without their
// widgets: the search menu frmSelBuscar and its predefined searches for
// certificates without a coded basic cause, the record search frmBuscar (moves
// to the first certificate that meets one condition) and the filter frmQuery
// (narrows the browse set to the certificates a condition finds).
//
// They act on the capture window's browse set through BrowseTarget, and a
// search that replaces the set leaves its statement in session().sSQLCertDef
// (with sSQLCertDefBinds), so that the capture window reopens the same set
// after a save. The windows are opened through the replaceable SearchWindows
// service; the program registers the real ones (installCertSearchWindows).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "common/service_slot.h"
#include "search_queries/criteria.h"
#include "search_queries/query_helpers.h"

namespace duvo::search {

// ---- the predefined searches ----
// The statement of a search for certificates without a basic cause: 0 all of
// them, 1 without external causes (DEFPRESUNT '8'), 2 with external causes.
// Empty for any other kind.
QString sentenciaSinCodificar(int iTipo);
// Replaces the browse set by the certificates of that kind; true when it did.
// Finding none says so twice (the query test's box, then ours) and keeps the set.
bool prBuscaSinCodificar(BrowseTarget &target, int iTipo);
// "&Quitar Filtro": the browse set back on every certificate, the first shown.
void quitaFiltro(BrowseTarget &target);

// ---- the windows, replaceable ----
class SearchWindows {
public:
    virtual ~SearchWindows() = default;
    // The search menu frmSelBuscar, modal.
    virtual void menu(BrowseTarget &target) = 0;
    // The record search frmBuscar, modal.
    virtual void buscaRegistro(BrowseTarget &target) = 0;
    // The filter frmQuery, modal (prMuestraConsulta).
    virtual void filtro(BrowseTarget &target) = 0;
    // The export query window.
    virtual void exporta(BrowseTarget &target) = 0;
    // The certificate table frmTablaCertDef, modal.
    virtual void tabla(BrowseTarget &target) = 0;
};
ServiceSlot<SearchWindows> &searchWindowsSlot();

// ---- the search menu ----
// Captions of cmdSeleccion(0..8) by index.
const QStringList &captionsMenuBusqueda();
// The order the buttons stand in, top to bottom.
const QList<int> &ordenMenuBusqueda();
// Whether button `index` acts on a browse set of `registros` certificates
// (Buscar, Filtrar and the three predefined searches need at least one).
bool menuActua(int index, int registros);
// A click on cmdSeleccion(index): its action, when it acts. The menu closes
// afterwards whatever happened.
void clickMenuBusqueda(BrowseTarget &target, int index);

// ---- the record search (frmBuscar) ----
class BuscaRegistro {
public:
    explicit BuscaRegistro(QSqlDatabase db);
    const ColumnasConsulta &columnas() const { return cols_; }
    QStringList valoresPosibles(const QString &columna) const;
    // "&Ejecutar": moves the browse set to its first certificate (in folio
    // order) that meets the condition and shows it; true then (the dialog
    // closes). No column chosen, nothing found or a failed query say so and
    // leave the position as it was; false (the dialog stays).
    bool ejecuta(BrowseTarget &target, const QString &columna, const QString &operador,
                 const QString &valor);

private:
    QSqlDatabase db_;
    ColumnasConsulta cols_;
};

// ---- the filter (frmQuery) ----
class FiltroConsulta {
public:
    explicit FiltroConsulta(QSqlDatabase db);
    const ColumnasConsulta &columnas() const { return cols_; }
    // "&Ejecutar": the condition (the criteria box, or the one comparison when
    // the box holds only spaces) replaces the browse set when it finds
    // certificates; true then (the window closes). A hand-written condition that
    // is not a plain reading of DEFUNCIONES is refused first and nothing changes.
    bool ejecuta(BrowseTarget &target, const QString &columna, const QString &operador,
                 const QString &valor, const QString &criterio);
    // The statement and values of the last run that reached the database.
    QString ultimaSentencia;
    QVariantList ultimosValores;

private:
    QSqlDatabase db_;
    ColumnasConsulta cols_;
};

}  // namespace duvo::search
