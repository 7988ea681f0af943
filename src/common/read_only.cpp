/*
 * Builds the refusal text for a read-only user. When the session's user is read-only, it beeps and
 * shows that text, and returns true so the caller stops before changing anything.
 */
#include "common/read_only.h"

#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo {

QString textoSoloConsulta(const QString &accion) {
    return QStringLiteral("El usuario actual sólo tiene permiso de consulta; no puede ") + accion +
           QLatin1Char('.');
}

bool rehusaSoloConsulta(const QString &accion, const QString &titulo) {
    if (!session().UsuarioActual.soloConsulta()) return false;
    ui::ui().beep();
    ui::ui().msgBox(textoSoloConsulta(accion), ui::Icon::Exclamation, ui::Buttons::OK, titulo);
    return true;
}

}  // namespace duvo
