#pragma once
// The eight start parameters as one value, under the names the session has
// always given them. The session holds one (Session derives from it, so
// session().sAnoActual and the like read as before); the start-parameter window
// fills one, applying takes one, the settings store (group ParamInicio) reads and
// writes one, and the working database is named after one.

#include <QString>

namespace duvo {

struct StartParameters {
    QString sAnoActual;     // AnoActual, four-digit year
    QString sFechaCierre;   // FechaCierre, dd/mm/yyyy
    QString sEstadoActual;  // EstadoActual, two digits
    QString sJurActual;     // JurActual, two digits
    int iPerfilAcceso = 0;  // Perfil_Acceso; -1 for none (an empty or non-numeric
                            // profile); after login the user's PerfilId
    QString sLugarCaptura = QStringLiteral("00");  // Lugar_Captura, two characters
    QString sCluesCaptura;                         // Clues_Captura, up to 11 characters
    QString sMpoCaptura;                           // Mpo_Captura, three digits

    bool operator==(const StartParameters &) const = default;
};

}  // namespace duvo
