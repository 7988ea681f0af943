#pragma once
// The cause checks of the earlier fetal window: a cause code against the sex
// of the product in the detailed list, and two public checks that no rule
// calls (an hour text, a cause repeated on another row).

#include <QSqlError>
#include <QString>
#include <optional>

namespace duvo::earlier_fetal {

class ControladorDefFetales;

// Whether the code in that cause box may be given for the product's sex
// (box 1): sex "0" passes any code; a P code needs only NODEF 0; any other
// needs a detailed-list row of the product's sex ("1" M, "2" F, else A) or of
// both ('A') with NODEF 0. Nothing on a database error (in err).
std::optional<bool> fnCausaValidaSexo(ControladorDefFetales &c, int caja, QSqlError *err);

// True when the text is not a valid hour "HH:mm" (after telling so).
bool ValidaHora(const QString &sHora);
// True when box `caja` holds the same text as one of the other cause rows
// (21, 23, 25, 27, 59; the basic cause 29 is compared with 25, 27 and 59 only).
bool ChecaCausaDobleFet(const ControladorDefFetales &c, int caja);

}  // namespace duvo::earlier_fetal
