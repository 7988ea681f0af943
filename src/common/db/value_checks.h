#pragma once
// The checks a value from outside (a received package, a catalogue package)
// passes before it is stored in one of our tables: what the column's declared
// type allows. Shared by the reception and the catalogue update, so both
// refuse the same values.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace duvo::db {

// A column's declared width (VARCHAR(n); -1 for none) and whether it is
// numeric (INTEGER, NUMERIC, REAL).
struct TipoColumna {
    int ancho = -1;
    bool numerico = false;
};

// The columns of a table of the main schema of `db`, by upper-case name.
QHash<QString, TipoColumna> tiposColumnas(QSqlDatabase db, const QString &tabla);

// The one rule by which a value from outside is a number, shared by every
// check and every copy that stores it, so that what passes a check is stored
// as the number it names.
//
// The blanks around a text are those QString::trimmed() removes (Unicode
// blanks too: the no-break space, the ideographic space). A text is a plain
// decimal number once they go: an optional sign, then digits with an optional
// decimal point ("12", "-3", "+0.5", "7.", ".25"), whose value is finite.
// Nothing else is: no exponent ("1e5"), no "inf", "nan" or "infinity", no
// hexadecimal, no thousands separator, no digits of other scripts, no inner
// blank or NUL, no 400-digit text (its value is no finite number).
bool esNumeroDecimal(QStringView texto);

// The number a text stands for: Null (a null QVariant) when the text is
// blank, a qlonglong when it is whole and fits, else a double; nullopt when it
// is neither blank nor a plain decimal number.
std::optional<QVariant> numeroDeTexto(QStringView texto);

// The same for a value as read: a stored integer as it is, a stored finite
// real as it is (an infinity or NaN: nullopt), Null as Null, a text or bytes
// (read as UTF-8) by numeroDeTexto.
std::optional<QVariant> numeroDe(const QVariant &v);

// Whether a value reads as a number: a stored finite number, or a text that
// is a plain decimal number (esNumeroDecimal).
bool esNumero(const QVariant &v);

// Registers on the connection es_numero(x) (1 when x is a stored finite
// number or a text esNumero takes, 0 otherwise, also for NULL) and
// numero_de(x) (what numeroDe gives: a stored number as it is, a text or blob
// as its number, or NULL when blank; a value that is no number comes back
// unchanged, for the check to refuse). Only statements may call them, never
// anything a schema names.
bool registraEsNumero(QSqlDatabase &db);

}  // namespace duvo::db
