#pragma once
// The settings store of the start parameters: group ParamInicio of the settings
// "DUVO", eight text keys. It reads and writes one StartParameters value.

#include <QString>
#include <QStringList>
#include <optional>

#include "common/start_parameters.h"

namespace duvo::startup {

// The settings keys, in the order they are written: AnoActual, FechaCierre,
// Perfil_Acceso, Lugar_Captura, EstadoActual, JurActual, Mpo_Captura,
// Clues_Captura.
const QStringList &clavesParamInicio();

// A profile as the store and the window keep it, a text: its number (blanks
// around ignored, -32768 to 32767), nothing when it is not one.
std::optional<int> perfilDeTexto(const QString &text);

// The stored values as they are, without defaults: a missing key reads empty,
// the profile -1 when it is empty or no number (what the start-parameter window
// shows when opened from the menu).
StartParameters leeParamInicioGuardados();

// The stored values with the start-up's defaults: a blank year, closing date,
// profile or institution reads "2012", "31/03/2012", 0 and "00"; the
// jurisdiction reads "00" when the key is missing and "01" when it is blank; a
// blank state, CLUES or municipality reads empty. perfilLeido receives the
// profile's text as read (default included); the value holds -1 for a profile
// that is no number.
StartParameters leeParamInicioArranque(QString *perfilLeido = nullptr);

// Writes the eight keys in the order of clavesParamInicio() (the profile as its
// number). False when the settings store could not be written.
bool guardaParamInicio(const StartParameters &p);

}  // namespace duvo::startup
