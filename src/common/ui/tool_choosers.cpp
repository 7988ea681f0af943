#include "common/ui/tool_choosers.h"

#include <QDir>

#include "common/paths.h"
#include "common/ui/ui.h"

namespace duvo::ui {

namespace {
void informaCancelacion(const QString &que) {
    ui().message(QString::number(kCancelaSeleccion) + QStringLiteral(" - Se canceló la selección ") +
                     que + QLatin1Char('.'),
                 Icon::Information, QStringLiteral("Herramientas DUVO"));
}
}  // namespace

QString fnSeleccionaCarpeta() {
    const QString elegida = ui().chooseFolder(QStringLiteral("Envío"), paths::datosDir()).trimmed();
    if (elegida.isEmpty()) {
        informaCancelacion(QStringLiteral("de la carpeta"));
        return QString();
    }
    QString carpeta = QDir::cleanPath(elegida);
    // The root keeps its one separator; any other folder loses its final one.
    if (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/'))) carpeta.chop(1);
    return QDir::toNativeSeparators(carpeta);
}

QString fnSeleccionaBaseINEGI() {
    const QString elegido =
        ui().openFile(QStringLiteral("Base de datos de INEGI"), paths::datosDir(),
                      QStringLiteral("Microsoft Access MDBs (*.mdb)"));
    if (elegido.isEmpty()) informaCancelacion(QStringLiteral("del archivo"));
    return elegido;
}

}  // namespace duvo::ui
