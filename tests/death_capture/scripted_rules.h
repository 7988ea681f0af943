/*
 * Stands in for the field rules while an instance lives. Each onLeave or wholeRecord call is
 * recorded, then answered through leave or whole, which accept by default.
 */
#pragma once
// Field rules answering from functions and recording what they were asked,
// installed for their lifetime.

#include <QList>
#include <functional>

#include "common/service_slot.h"
#include "death_capture/field_rules.h"
#include "death_record/field_model.h"

namespace duvo::capture::test {

class ScriptedRules : public FieldRules {
public:
    bool onLeave(CaptureController &, death_record::FieldId field, bool silent) override {
        asked << field;
        silents << silent;
        return leave(field);
    }
    bool wholeRecord(CaptureController &) override {
        ++wholePasses;
        // whole gets the pass count including this call, so "pass > 1" refuses only the first
        // pass.
        return whole(wholePasses);
    }
    std::function<bool(death_record::FieldId)> leave = [](death_record::FieldId) { return true; };
    std::function<bool(int)> whole = [](int) { return true; };
    QList<death_record::FieldId> asked;
    QList<bool> silents;
    int wholePasses = 0;

private:
    ScopedOverride<FieldRules> override_{fieldRulesSlot(), this};
};

}  // namespace duvo::capture::test
