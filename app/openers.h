#pragma once
// What the program plugs into the start-up and the main window: the opener of
// every menu item whose window is built, and the start-up's hooks. A menu item
// without an opener here stays disabled.

#include "startup/windows/startup_sequence.h"

namespace duvo::startup {
class mdiPrincipal;
}

namespace duvo::app {

// Registers the openers of the main window's menu items.
void registerOpeners(startup::mdiPrincipal &w);

// The start-up's hooks for the program.
startup::StartupHooks programHooks();

}  // namespace duvo::app
