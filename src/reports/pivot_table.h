#pragma once
// The pivot-table source: the table TABDIN_DUVO of the working database, one row
// per death certificate with every coded item as its code, one blank and its
// description, the month of death by name and group labels for age, weight and
// height. Spreadsheets build their pivot tables over it. A run fills a fresh
// table like it with one INSERT ... SELECT over DEFUNCIONES and its catalogues
// and puts it in its place (or, when the table has triggers, empties and
// refills it), all in one transaction, so the table holds either its old rows
// or all the new ones.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>

namespace duvo::reportes {

// One group rule: the label a row takes when the condition holds. The rules of
// a group are in the order of one UPDATE per rule run one after the other: the
// last rule whose condition holds gives the label.
// Rows that no rule fits get 'N.E.'.
struct ReglaGrupo {
    QString etiqueta;
    QString condicion;  // over DEFCLV_EDA, DEFEDAD, DEFPESOKG, DEFPESOM, DEFTALLA_MT, DEFTALLA_CM
};
const QList<ReglaGrupo> &reglasGrupoEdad();
const QList<ReglaGrupo> &reglasGrupoPeso();
const QList<ReglaGrupo> &reglasGrupoTalla();

// The CASE expression of one group: the rules in reverse order (the last rule
// that holds wins), 'N.E.' when none does.
QString casoGrupo(const QList<ReglaGrupo> &reglas);

// The month of death by name: the derived month DEFMES_DEF, 1 to 12, gives
// CATMESES.MES of the row whose IDMES reads as that number ('01' and '1' alike);
// anything else, or no catalogue row, gives 'N.E.'.
QString expresionMes();

// The whole fill: INSERT INTO `tabla` (TABDIN_DUVO's 51 columns) SELECT ...
// FROM DEFUNCIONES and its catalogues. Fixed text, no values.
QString sentenciaLlenado(const QString &tabla = QStringLiteral("TABDIN_DUVO"));

// The status texts of a run, in the order they are shown.
const QStringList &avisosTablaDinamica();

// Rebuilds TABDIN_DUVO on `db`: each status text goes to `aviso` in order;
// `latido` (may be empty) is called about every 100 ms from inside the long
// statement and must not use the connection. On failure returns false with
// the database's error in `error`, and the table keeps the rows it had.
bool generaTablaDinamica(QSqlDatabase db, const std::function<void(const QString &)> &aviso,
                         const std::function<void()> &latido, QSqlError *error);

// The same rebuild with the event loop running: the refill runs in a worker
// thread on a connection of its own to `db`'s file, and this thread keeps
// processing events (user input excluded, so no second run starts and nothing
// else writes meanwhile) until it ends. `aviso` is called on this thread, in
// order. When the file cannot take a second connection (an in-memory database)
// or `db` is in the middle of a transaction or a read, the rebuild runs on `db`
// itself with the heartbeat `latido`. Same outcome and errors as above.
bool generaTablaDinamicaAparte(QSqlDatabase db, const std::function<void(const QString &)> &aviso,
                               const std::function<void()> &latido, QSqlError *error);

// The menu item Reportes, "Genera Tabla Dinámica", on the working database:
// hourglass, the status texts, then the closing box; a failure shows the error
// box and "Error....." in the status panel. The window stays painted meanwhile.
// A second call while a run is going on does nothing.
void prGeneraTablaDinamica();

}  // namespace duvo::reportes
