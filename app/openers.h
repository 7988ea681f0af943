#pragma once
// What the program plugs into the start-up and the main window: the windows
// behind the core's services, the opener of every menu item whose window is
// built, and the start-up's hooks. A menu item without an opener here stays
// disabled. A library of its own (duvo_openers), so that the tests open each
// window through the same opener the menu runs.

#include "startup/windows/startup_sequence.h"

namespace duvo::startup {
class mdiPrincipal;
}

namespace duvo::app {

// Registers the windows behind the core's services (pickers, the folio and
// sheet-type dialogs, the report preview, the certificate search, the review of
// a reception) and the field rules of the capture windows.
void installServices();

// Registers the openers of the main window's menu items.
void registerOpeners(startup::mdiPrincipal &w);

// The start-up's hooks for the program.
startup::StartupHooks programHooks();

}  // namespace duvo::app
