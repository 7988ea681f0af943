#pragma once
// The checks a value from outside (a received package, a catalogue package)
// passes before it is stored in one of our tables: what the column's declared
// type allows. Shared by the reception and the catalogue update, so both
// refuse the same values.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace duvo::db {

// A column's declared width (VARCHAR(n); -1 for none) and whether it is
// numeric (INTEGER, NUMERIC, REAL).
struct TipoColumna {
    int ancho = -1;
    bool numerico = false;
};

// The columns of a table of the main schema of `db`, by upper-case name.
QHash<QString, TipoColumna> tiposColumnas(QSqlDatabase db, const QString &tabla);

// Whether a text is a plain decimal number once the blanks around it go: an
// optional sign, then digits with an optional decimal point ("12", "-3",
// "+0.5", "7.", ".25"). Nothing else is: no exponent ("1e5"), no "inf",
// "nan" or "infinity", no hexadecimal, no thousands separator, no digits of
// other scripts, no inner blank.
bool esNumeroDecimal(QStringView texto);

// Whether a value reads as a number: a stored finite number, or a text that
// is a plain decimal number (esNumeroDecimal).
bool esNumero(const QVariant &v);

// Registers es_numero(x) on the connection: 1 when x is a stored finite
// number or a text esNumero takes, 0 otherwise (also for NULL). Only
// statements may call it, never anything a schema names.
bool registraEsNumero(QSqlDatabase &db);

}  // namespace duvo::db
