#pragma once
// The folder chooser of the tools that write files into a folder of the
// user's choice (the backups, the sends).

#include <QString>

namespace duvo::ui {

// Asks for a folder with the folder dialog of ui() (title "Envío", starting
// in Datos) and returns it without a final separator. A cancelled dialog is
// reported (information box titled "Herramientas DUVO", the cancel's number
// and description) and gives the empty text.
QString fnSeleccionaCarpeta();

// The number and description a cancelled choice reports.
inline constexpr int kCancelaSeleccion = 32755;

}  // namespace duvo::ui
