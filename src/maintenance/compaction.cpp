#include "maintenance/compaction.h"

#include <QFile>
#include <QFileInfo>

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo::maintenance {

namespace {
const QString kTituloHerramientas = QStringLiteral("Herramientas DUVO");
}

ServiceSlot<EntornoCompacta> &entornoCompactaSlot() {
    static ServiceSlot<EntornoCompacta> slot("compaction environment");
    return slot;
}

std::function<bool(const QString &, QString *)> &abreConexionCompacta() {
    static std::function<bool(const QString &, QString *)> f = &db::openCnBD;
    return f;
}

QString rutaCopiaCompacta(const QString &rutaBD) {
    const QFileInfo fi(rutaBD);
    QString nombre = fi.fileName();
    if (nombre.startsWith(QLatin1String("DUVO"), Qt::CaseInsensitive)) nombre = nombre.mid(4);
    return fi.absolutePath() + QStringLiteral("/RDO") + nombre;
}

void borraCopiaCompacta(const QString &rutaBD) {
    const QString copia = rutaCopiaCompacta(rutaBD);
    QFile::remove(copia);
    QFile::remove(copia + QStringLiteral("-journal"));
}

std::optional<FalloCopia> compactaArchivo(const QString &rutaBD) {
    borraCopiaCompacta(rutaBD);
    OrdenCopia orden;
    orden.origen = rutaBD;
    orden.destino = rutaBD;
    orden.temporal = rutaCopiaCompacta(rutaBD);
    return copiaSegura(orden);
}

ResultadoCompacta prCompactaBD() {
    ui::Ui &u = ui::ui();
    if (rehusaSoloConsulta(QStringLiteral("compactar la base de datos"), kTituloHerramientas))
        return ResultadoCompacta::Rechazada;
    EntornoCompacta &entorno = entornoCompactaSlot().get();
    u.beep();
    u.setStatus(QStringLiteral("Compactanto Base de Datos"));

    // Every window goes first, each asking what it asks (with the arrow); a
    // refusal leaves the database and the connection as they were.
    if (!entorno.cierraHijas()) {
        u.setStatus(QString());
        return ResultadoCompacta::Rechazada;
    }
    u.setBusy(true);
    entorno.habilitaPrincipal(false);
    // The closed windows and the status text show on screen before the work,
    // which keeps the event loop waiting (the main window takes no input now).
    u.processEvents();

    const QString rutaBD = session().sRutaBD;
    QString conexion = rutaBD;
    if (QSqlDatabase::contains(QLatin1String(db::kCnBD))) {
        const QString tenida = db::cnBD().databaseName();
        if (!tenida.isEmpty()) conexion = tenida;
    }
    db::closeCnBD();

    const std::optional<FalloCopia> fallo = compactaArchivo(rutaBD);

    entorno.habilitaPrincipal(true);
    // The connection comes back on every road; a second try covers a file
    // briefly held by another program.
    QString error;
    bool abierta = db::cnBDOpen() || abreConexionCompacta()(conexion, &error) ||
                   abreConexionCompacta()(conexion, &error);
    u.setStatus(QString());
    u.setBusy(false);
    if (fallo) u.message(fallo->texto(), ui::Icon::Critical, kTituloHerramientas);
    if (!abierta) {
        u.message(QStringLiteral("No se pudo abrir de nuevo la base de datos ") +
                      QFileInfo(conexion).fileName() + QStringLiteral(": ") + error +
                      QStringLiteral("\nEl programa se cerrará."),
                  ui::Icon::Critical, kTituloHerramientas);
        entorno.terminaPrograma();
        return ResultadoCompacta::Terminada;
    }
    return fallo ? ResultadoCompacta::Fallida : ResultadoCompacta::Compactada;
}

ResultadoCompacta compactaDesdeMenu() {
    const ResultadoCompacta r = prCompactaBD();
    if (r == ResultadoCompacta::Compactada)
        ui::ui().message(QStringLiteral("La compactación de la base de datos terminó correctamente."),
                         ui::Icon::Information, kTituloHerramientas);
    return r;
}

}  // namespace duvo::maintenance
