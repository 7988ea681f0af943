#pragma once
// The temporary file a writer fills beside its target before renaming it into
// place: "<folder>/.<name>.<8 hex>.part", recorded before it exists so that the
// next start removes what a killed run left outside Datos.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <memory>

#include "common/work_folder.h"
#include "formats/fail.h"

namespace duvo::formats {

inline bool preparaTemporal(const QString &targetPath, QString *target, QString *temp,
                            std::unique_ptr<RegistroTemporal> *registro, QString *error) {
    const QFileInfo fi(targetPath);
    if (!fi.absoluteDir().exists())
        return fail(error, QStringLiteral("No existe la carpeta ") + fi.absolutePath());
    const QString nombre = temporal::junto(targetPath, temporal::Clase::Part);
    auto nuevo = std::make_unique<RegistroTemporal>(nombre);
    if (!nuevo->valido()) return fail(error, nuevo->error());
    *target = fi.absoluteFilePath();
    *temp = nombre;
    *registro = std::move(nuevo);
    return true;
}

}  // namespace duvo::formats
