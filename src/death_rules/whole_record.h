#pragma once
// The whole-record pass run by Grabar after the check before saving: the silent
// rule of each checked field in a fixed order, stopping at the first that fails
// (the focus is left there). True when every checked field passes; the status
// text is emptied then.

#include "death_capture/capture_controller.h"

namespace duvo::death_rules {

bool ValidaDatosCertDef(capture::CaptureController &c);

}  // namespace duvo::death_rules
