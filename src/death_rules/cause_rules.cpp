// The rules of the cause grid (not built yet: these fields pass in both modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraCausas(TablaReglas &) {}

}  // namespace duvo::death_rules
