/*
 * Keeps one named slot for the field rules and answers the installed rules, else the default, else
 * nullptr.
 */
#include "earlier_fetal/rules.h"

namespace duvo::earlier_fetal {

ServiceSlot<ReglasDefFetales> &reglasDefFetalesSlot() {
    static ServiceSlot<ReglasDefFetales> slot("ReglasDefFetales");
    return slot;
}

ReglasDefFetales *reglasDefFetales() {
    ServiceSlot<ReglasDefFetales> &s = reglasDefFetalesSlot();
    if (s.installed() || s.hasDefault()) return &s.get();
    return nullptr;
}

}  // namespace duvo::earlier_fetal
