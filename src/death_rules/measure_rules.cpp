// The rules of the weight and height (not built yet: these fields pass in both modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraMedidas(TablaReglas &) {}

}  // namespace duvo::death_rules
