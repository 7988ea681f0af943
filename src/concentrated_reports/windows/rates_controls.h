#pragma once
// The programme window's own control: the grid dbgDatos ("Causa(s)") listing
// the detailed-list causes of the chosen programme.

namespace duvo::concentrated_reports {

// Registers the hooks of the rate reports' windows, once, at start-up.
void installVentanasTasas();

}  // namespace duvo::concentrated_reports
