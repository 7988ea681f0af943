#pragma once
// The site of death, the medical unit's name, its CLUES and the jurisdiction of
// the place of death.

#include "catalog_lookup/picker_setup.h"
#include "death_capture/capture_controller.h"

namespace duvo::death_rules {

// The jurisdictions offered when the one keyed for the place of death is not
// found: those that serve the municipality of death (txtdatos 26) in the state
// of death (25). The coded 00 and 99 are offered only for the municipalities
// 999 and 000; 88 never. Only step 2 exists; any other step gives no list.
catalog::SqlQuery ValidaJuris(const capture::CaptureController &c, int iPaso);

}  // namespace duvo::death_rules
