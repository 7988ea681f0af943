// The rules of the sex, the birth-certificate folio and the age unit (not built yet: these fields
// pass in both modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraSexo(TablaReglas &) {}

}  // namespace duvo::death_rules
