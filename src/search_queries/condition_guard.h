#pragma once
// The check of a condition typed or edited by hand in a query window's criteria
// box. The condition is compiled as the WHERE part of one SELECT over
// DEFUNCIONES on a connection of its own to the working database, opened
// read-only and with an authorizer that lets the statement read DEFUNCIONES
// and call only plain functions. A second statement, a write, another table, a
// pragma or any other function is refused before anything runs, with a text
// that says why.

#include <QSqlDatabase>
#include <QString>

namespace duvo::search {

struct VerificacionCondicion {
    bool ok = false;
    QString mensaje;  // why it was refused (empty when ok)
};

// Checks `condicion` (empty: no condition, always ok) against the database
// file of `db`.
VerificacionCondicion verificaCondicion(QSqlDatabase db, const QString &condicion);

// The statement of a checked condition: "SELECT * FROM DEFUNCIONES", and, for a
// condition, " WHERE (" + the condition on lines of its own + ")", so that a
// comment in it cannot reach past its end.
QString sentenciaConCondicion(const QString &condicion);

}  // namespace duvo::search
