#pragma once
// The check of a condition typed or edited by hand in a query window's criteria
// box. The condition is compiled as the WHERE part of one SELECT over
// DEFUNCIONES on a connection of its own to the working database, opened
// read-only, under the limits it will run with and with an authorizer that lets
// the statement read DEFUNCIONES and call only the text, number, date and null
// functions a condition needs; the compiled statement's program then tells
// which tables and virtual tables it opens, for the authorizer is not asked
// about the columns a JOIN ... USING or a NATURAL JOIN compares. A second statement, a write,
// another table, a table function, a pragma, any other function or a text past
// the limits is refused before anything runs, with a text that says why.

#include <QSqlDatabase>
#include <QString>

#include "common/db/database.h"

namespace duvo::search {

// The limits a condition typed by hand is checked and run under. Every function
// it may call does work bounded by the length of its arguments, at most the
// product of two of them (instr, replace, Like, Glob), and of those it may make
// only so many calls: the engine lets the cancel in between rows, never inside
// the computing of one, and with these limits no row of any condition takes
// more than a small part of a second. The statement's own text is compiled
// under the connection's usual limit (db::prepare), so the length of the
// condition has a cap of its own: room for a pasted list of a few thousand
// quoted folios.
struct LimitesCondicion {
    static constexpr int kTexto = 16 * 1024;    // bytes of any text or blob read or made
    static constexpr int kPatronLike = 200;     // bytes of a Like or Glob pattern
    static constexpr int kCondicion = 60000;    // characters of the condition itself
    static constexpr int kComparaTextos = 40;   // calls of instr, replace, Like, Glob
};
// The same, as the run's watch takes them.
db::Vigilancia::Limites limitesDeCondicion();

struct VerificacionCondicion {
    bool ok = false;
    QString mensaje;  // why it was refused (empty when ok)
};

// Checks `condicion` (empty: no condition, always ok) against the database
// file of `db`.
VerificacionCondicion verificaCondicion(QSqlDatabase db, const QString &condicion);

// The first comment ("--" to the end of its line, or "/*" to "*/") outside a
// quoted text or name in `texto`, as written; empty when there is none. The
// lines of the criteria box are joined into one before they run, so a "--"
// would silently end the condition at its own line.
QString comentarioEnCondicion(const QString &texto);

// The criteria box's condition checked as it will run: a box holding a comment
// is refused, naming it; otherwise verificaCondicion of the condition.
VerificacionCondicion verificaCriterio(QSqlDatabase db, const QString &caja,
                                       const QString &condicion);

// What an error of the engine met by a condition means, in Spanish, naming
// what the engine's text names: "integer overflow" gives "un número entero
// pasa del límite ...", "no such column: X" "no existe la columna X". Only the
// errors met while rows are computed when `soloAlCorrer`; empty for any other
// text.
QString causaDeErrorEnCondicion(const QString &mensaje, bool soloAlCorrer = false);

// The statement of a checked condition: "SELECT * FROM DEFUNCIONES", and, for a
// condition, " WHERE (" + the condition on lines of its own + ")", so that a
// comment in it cannot reach past its end.
QString sentenciaConCondicion(const QString &condicion);

}  // namespace duvo::search
