#pragma once
// The whole-record pass run by Grabar after the check before saving: the silent
// rule of each checked field in a fixed order, stopping at the first that fails
// (the focus is left there). True when every checked field passes; the status
// text is emptied then.

#include <functional>

#include "death_capture/capture_controller.h"

namespace duvo::death_rules {

bool ValidaDatosCertDef(capture::CaptureController &c);

// The fields the pass checks, in its order, handed one at a time to `visita`
// until it answers false. Each condition (the violent-death box, the presumed
// kind, a field being enabled, a cause line holding a description) is looked
// at when the pass reaches the field, after the earlier rules have run. False
// when `visita` stopped the walk.
bool recorrePaso(const capture::CaptureController &c,
                 const std::function<bool(death_record::FieldId)> &visita);

}  // namespace duvo::death_rules
