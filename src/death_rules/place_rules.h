#pragma once
// The place fields of the death certificate: the four chains of state,
// municipality and locality (residence, place of death, place of injury, civil
// registry), their colonia and street fields and the registry numbers.

#include <QSqlError>
#include <QString>

namespace duvo::death_rules {

struct Contexto;

// A code zero-padded on the left to `width` digits, as the numeric formats
// "0#", "00#", "000#" and "0000#" write it: "7" gives "07" (width 2). The text
// is read without the blanks around it; an empty text stays empty, a longer
// number keeps its digits, and a text that is not a whole number is left as it
// came (its look-up then finds nothing).
QString rellenaCeros(const QString &text, int width);

// What a rule makes of a catalogue look-up's answer.
enum class Busqueda { Encontrada, Inexistente, Fallo };
// A database error is shown ("number - description") and gives Fallo: the
// code was neither found nor refused, so the field must not pass.
Busqueda busqueda(const QString &respuesta, const QSqlError &err);
// The field after a failed read: held (interactive) or failed (silent).
bool fallaLectura(Contexto &ctx);

}  // namespace duvo::death_rules
