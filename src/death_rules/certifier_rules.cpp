// The rules of the informant's kinship and the certifier (not built yet: these fields pass in both
// modes).

#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void registraCertificante(TablaReglas &) {}

}  // namespace duvo::death_rules
