#pragma once
// The report fonts. Reports use DejaVu (Debian package fonts-dejavu-core),
// registered with the application at first use, so pages lay out the same on
// every machine and offscreen.

#include <QString>

namespace duvo::report {

// Registers the DejaVu font files once. True when "DejaVu Sans" is available.
bool ensureFonts();

}  // namespace duvo::report
