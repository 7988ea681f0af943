// The rules of the age (not built yet: these fields pass in both modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraEdad(TablaReglas &) {}

}  // namespace duvo::death_rules
