// The rules of the residence, place of death, place of injury and civil registry (not built yet:
// these fields pass in both modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraLugares(TablaReglas &) {}

}  // namespace duvo::death_rules
