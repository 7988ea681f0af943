#pragma once
// The principal-causes and cause-list reports of the statistical report run.
// Both start from the TEMP table PASOREPORTE of one combination (one row per
// selected death, Clave holding its basic cause), count the deaths by the code
// of the chosen tabulation list and build their own TEMP tables: REPPRINCAU
// (ranked groups, sub-causes, fixed rows and the remainder) or REPLISTACORTA
// (one row per list group with deaths). Rows are stored in printed order and
// the report definitions read them by rowid. The deaths are counted once per
// distinct cause and the rest works on those counts, so a national year costs
// one pass over PASOREPORTE.

#include "reports/report_run.h"

#include <QSqlDatabase>
#include <QString>

namespace duvo::reportes {

enum class ListaCausas { Mexicana, GBD, OPS };

// "Lista Mexicana", "Lista GBD" or "Lista OPS/OMS"; false for any other text.
bool listaCausas(const QString &subReporte, ListaCausas *lista);
// The identifier suffix of a list: "MX", "GBD" or "OPS".
QString sufijoLista(ListaCausas lista);

// Fills temp.REPPRINCAU with the n principal causes of the deaths in
// temp.PASOREPORTE. total receives the number of selected deaths. False with
// the database's reason when a statement failed (the tables may be half made:
// the caller drops them).
bool llenaPrincipales(QSqlDatabase db, ListaCausas lista, int n, qint64 *total, QString *error);

// Fills temp.REPLISTACORTA with the list's groups that have deaths.
bool llenaLista(QSqlDatabase db, ListaCausas lista, qint64 *total, QString *error);

// Drops every work table of the two reports.
void borraTablasCausas(QSqlDatabase db);

// The run's generators: fill, print through the report service, drop the work
// tables. False when a statement or the printing failed (the reason shown).
bool generaPrincipalesCausas(QSqlDatabase db, const Selecciones &s, const Combinacion &c, int n);
bool generaLista(QSqlDatabase db, const Selecciones &s, const Combinacion &c);

// Plugs the three kinds ("20 Principales Causas de Defunción", "10 Principales
// Causas de Defunción", "Lista") into the report run.
void registraReportesCausas();

}  // namespace duvo::reportes
