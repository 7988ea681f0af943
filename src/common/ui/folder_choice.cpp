#include "common/ui/folder_choice.h"

#include <QDir>

#include "common/paths.h"
#include "common/ui/ui.h"

namespace duvo::ui {

QString fnSeleccionaCarpeta() {
    const QString elegida = ui().chooseFolder(QStringLiteral("Envío"), paths::datosDir()).trimmed();
    if (elegida.isEmpty()) {
        ui().message(QString::number(kCancelaSeleccion) +
                         QStringLiteral(" - Se canceló la selección de la carpeta."),
                     Icon::Information, QStringLiteral("Herramientas DUVO"));
        return QString();
    }
    QString carpeta = QDir::cleanPath(elegida);
    // The root keeps its one separator; any other folder loses its final one.
    if (carpeta.size() > 1 && carpeta.endsWith(QLatin1Char('/'))) carpeta.chop(1);
    return QDir::toNativeSeparators(carpeta);
}

}  // namespace duvo::ui
