/*
 * Keeps one function-local slot for the fetal field rules; reglasFetal hands out the installed
 * rules, else the default, else nullptr.
 */
#include "fetal_capture/fetal_rules.h"

namespace duvo::fetal_capture {

ServiceSlot<ReglasFetal> &reglasFetalSlot() {
    static ServiceSlot<ReglasFetal> slot("fetal field rules");
    return slot;
}

ReglasFetal *reglasFetal() {
    ServiceSlot<ReglasFetal> &slot = reglasFetalSlot();
    return (slot.installed() || slot.hasDefault()) ? &slot.get() : nullptr;
}

}  // namespace duvo::fetal_capture
