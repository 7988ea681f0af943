/*
 * Holds the field rules service in one static slot and returns the installed rules, else the
 * default, else nullptr.
 */
#include "death_capture/field_rules.h"

namespace duvo::capture {

ServiceSlot<FieldRules> &fieldRulesSlot() {
    static ServiceSlot<FieldRules> slot("capture field rules");
    return slot;
}

FieldRules *fieldRules() {
    ServiceSlot<FieldRules> &slot = fieldRulesSlot();
    return (slot.installed() || slot.hasDefault()) ? &slot.get() : nullptr;
}

}  // namespace duvo::capture
