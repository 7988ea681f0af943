#pragma once
// Helpers of the rules of coded fields: the two-digit form of a keyed code and
// a catalogue look-up that tells a known key, an unknown one and a database
// failure apart.

#include <QString>

#include "catalog_lookup/lookups.h"

namespace duvo::death_rules {

// A keyed number in the form "0#": at least two digits ("5" -> "05", "007" ->
// "07"), blanks around it dropped. A text that is not a number is returned as it
// came, so its look-up finds nothing.
QString formato0N(const QString &text);

// A keyed number left-padded with zeros to `width` digits ("123" -> "0000123"
// for 7), blanks dropped; a text that is not a number is returned as it came.
QString formatoCeros(const QString &text, int width);

enum class Clave { Existe, Inexistente, Error };

// Looks the request up on the shared connection. A database failure is shown
// to the operator ("number - description") and answers Error, so a rule never
// takes a failed look-up for a known key.
Clave buscaClave(const catalog::CatalogLookup &q);

}  // namespace duvo::death_rules
