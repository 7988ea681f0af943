// The rules of the names of the deceased and the informant and the CURP (not built yet: these
// fields pass in both modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraIdentidad(TablaReglas &) {}

}  // namespace duvo::death_rules
