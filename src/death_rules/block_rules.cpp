// The rules of the maternal and violent-death blocks (not built yet: these fields pass in both
// modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraBloques(TablaReglas &) {}

}  // namespace duvo::death_rules
