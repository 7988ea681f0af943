#pragma once
// The field rules of the death certificate window, as the capture controller
// calls them. Every text and date box has one rule that runs in two modes:
// interactively when the operator leaves the box in add or edit mode (it may
// open a picker, ask, fill or lock dependent fields; false keeps the focus in
// the box), and silently for the whole-record pass before a save (no picker,
// no question; false stops the save there).
//
// The rules are a replaceable service: the module that holds them installs
// itself as the default (or a test for its lifetime, with ScopedOverride).
// With none installed every field passes and so does the whole-record pass.

#include "common/service_slot.h"
#include "death_record/field_model.h"

namespace duvo::capture {

class CaptureController;

class FieldRules {
public:
    virtual ~FieldRules() = default;
    // The rule of txtdatos(i) or mskDatos(i); true when the value passes.
    virtual bool onLeave(CaptureController &c, death_record::FieldId field, bool silent) = 0;
    // The whole-record pass ValidaDatosCertDef, run by Grabar after the check
    // before saving; false stops the save (the pass has told why and placed
    // the focus).
    virtual bool wholeRecord(CaptureController &c) = 0;
};

ServiceSlot<FieldRules> &fieldRulesSlot();
// The installed rules, else the default; nullptr when there are none.
FieldRules *fieldRules();

}  // namespace duvo::capture
