#include "common/work_folder.h"

#include <QDir>
#include <QFile>

#include "common/paths.h"

namespace duvo {

QString CarpetaTrabajo::raiz(const QString &rutaDatos) {
    return QDir(rutaDatos.isEmpty() ? paths::datosDir() : rutaDatos)
        .filePath(QStringLiteral(".trabajo"));
}

QString CarpetaTrabajo::ruta(const QString &operacion, const QString &rutaDatos) {
    return QDir(raiz(rutaDatos)).filePath(operacion);
}

QString CarpetaTrabajo::prepara(const QString &operacion, const QString &rutaDatos,
                                QString *error) {
    const QString r = raiz(rutaDatos), c = ruta(operacion, rutaDatos);
    QDir(c).removeRecursively();
    const auto privada = [](const QString &d) {
        return QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    if (!QDir().mkpath(c) || !privada(r) || !privada(c)) {
        if (error) *error = QStringLiteral("No se pudo crear la carpeta de trabajo ") + c;
        return {};
    }
    return c;
}

void CarpetaTrabajo::barre(const QString &operacion, const QString &rutaDatos) {
    QDir(ruta(operacion, rutaDatos)).removeRecursively();
    QDir().rmdir(raiz(rutaDatos));  // only when no other operation's folder is in it
}

CarpetaTrabajo::CarpetaTrabajo(const QString &operacion, const QString &rutaDatos)
    : operacion_(operacion), rutaDatos_(rutaDatos) {
    ruta_ = prepara(operacion_, rutaDatos_, &error_);
}

CarpetaTrabajo::~CarpetaTrabajo() { barre(operacion_, rutaDatos_); }

QString CarpetaTrabajo::filePath(const QString &nombre) const {
    return QDir(ruta_).filePath(nombre);
}

}  // namespace duvo
