#pragma once
// The catalogue picker of the start-parameter and send windows, over the
// template database DUVO0000.mdb (connection cnPlantilla) rather than the
// working database: both windows choose the place data a working database is
// named after, so their lists must not depend on which working database is
// open.
//
// The caller passes its target code (iCatParamIni: the box number of the
// start-parameter window, 0 to 6, or 30 plus the box number of the send window)
// and its statement; the picker hands back the chosen row, or nothing on cancel
// or on an empty list. targetSelCatParamIni() says which box receives the key.

#include "catalog_lookup/picker_setup.h"
#include "catalog_lookup/targets.h"

#include <QSqlError>
#include <optional>

namespace duvo::catalog {

// The picker frmSelCatParamIni over the caller's statement (key first, the
// description column named Descrip), laid out by the target code: code 3 three
// narrow columns, code 5 a wide window for the health units, any other a key and
// a description column.
PickerSetup setupSelCatParamIni(int iCatParamIni, const SqlQuery &query);

// Reopens the template connection on the data folder's DUVO0000.mdb and shows the
// picker over the statement. An empty list shows "No hay datos en el Catálogo,
// verifique por favor....." (title "Catálogos") and opens nothing. A database
// error (a missing template among them) goes to err, or is shown when err is
// null. The template connection stays open afterwards.
std::optional<PickedRow> prSeleccionaCatalogoBase(int iCatParamIni, const SqlQuery &query,
                                                  QSqlError *err = nullptr);

// The box that receives the key chosen under a target code: codes 30 to 36 the
// send window's box (code - 30), any other code the start-parameter window's box
// of that number. Always column 0.
PickTarget targetSelCatParamIni(int iCatParamIni);

// ---- look-ups over the template with a caller's statement ----
// Opens the template connection when it is not open.
bool abrePlantilla(QString *error = nullptr);
// Closes the template connection (the start-parameter window does so before the
// working database is switched).
void cierraPlantilla();

// Runs the statement (values bound) over the template and answers the column
// `column` of its first row: "CVE INEXISTENTE" without rows, the empty text for a
// Null value. A database error goes to err, or is shown when err is null, and
// answers the empty text.
QString descripcionBase(const SqlQuery &q, const QString &column = QStringLiteral("Descrip"),
                        QSqlError *err = nullptr);

}  // namespace duvo::catalog
