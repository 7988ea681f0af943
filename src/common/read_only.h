#pragma once
// The read-only right ("Consultar"): every operation that changes data asks
// here first, in its own core, so that a menu item or a button left enabled
// cannot get round it.

#include <QString>

namespace duvo {

// "El usuario actual sólo tiene permiso de consulta; no puede " + accion + "."
QString textoSoloConsulta(const QString &accion);

// True, after a beep and the refusal (`accion` says what cannot be done, e.g.
// "recibir paquetes") under `titulo`, when the logged-in user has only the
// read-only right. False, showing nothing, otherwise.
bool rehusaSoloConsulta(const QString &accion, const QString &titulo);

}  // namespace duvo
