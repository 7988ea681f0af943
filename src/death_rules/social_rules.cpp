// The rules of the coded social fields and affiliations (not built yet: these fields pass in both
// modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraSociales(TablaReglas &) {}

}  // namespace duvo::death_rules
