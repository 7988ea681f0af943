// The rules of the site of death, medical unit, jurisdiction and CLUES (not built yet: these fields
// pass in both modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraSitio(TablaReglas &) {}

}  // namespace duvo::death_rules
