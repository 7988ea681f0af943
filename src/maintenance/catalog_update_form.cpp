/*
 * Holds the catalogue-update window's state in ActualizaCatalogosForm: Obten_BaseCatalogos picks
 * the archive and extends the caption, and cmdAceptar_Click runs actualizaCatalogos with a
 * progress callback that fills enCurso_ and lineas_. It then shows a message chosen by the result
 * and writes the log row through the shared working connection. Each state change goes through
 * cambio, so the window repaints. ofrecePaqueteCatalogos reuses the same form, narrowed to the
 * template's folder and file, and paqueteMuestra gives its starting folder.
 */
#include "maintenance/catalog_update_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/paths.h"
#include "common/ui/ui.h"

namespace duvo::maintenance {

namespace {

const QString kFiltro = QStringLiteral(
    "Archivos Comprimidos (*.zip);;Archivos Comprimidos (*.rar);;All Files (*)");

QString hora(const QDateTime &t) { return t.time().toString(QStringLiteral("HH:mm:ss")); }

// For base "DUVO1214.mdb" with error 3 "x" this gives "DUVO1214.mdb: No actualizado (3 - x)".
QString lineaFallo(const DatabaseOutcome &o) {
    return o.base + QStringLiteral(": No actualizado (") + QString::number(o.error.number) +
           QStringLiteral(" - ") + o.error.description + QStringLiteral(")");
}

}  // namespace

void ActualizaCatalogosForm::cambio() {
    // alCambiar may be unset, as in the first configuration's form, so it is checked before the
    // call.
    if (alCambiar) alCambiar();
}

QString ActualizaCatalogosForm::Obten_BaseCatalogos(const QString &startDir) {
    const QString f = ui::ui().openFile(QStringLiteral("Catálogos"),
                                        startDir.isEmpty() ? paths::datosDir() : startDir, kFiltro);
    if (f.isEmpty()) return {};
    // The caption only grows: choosing a.zip and then b.zip gives "Catálogos - a.zip - b.zip".
    caption_ += QStringLiteral(" - ") + QFileInfo(f).fileName();
    cambio();
    return f;
}

bool ActualizaCatalogosForm::cmdAceptar_Click(const QString &texto) {
    // The progress callback pumps events, so the window's button can reach this again mid-run;
    // ocupado_ refuses that second call.
    if (ocupado_) return false;
    const QString &titulo = kTituloActualizacion();
    if (rehusaSoloConsulta(QStringLiteral("actualizar los catálogos"), titulo)) return false;
    if (texto.trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("No ha seleccionado el archivo a recibir, verifique."),
                         ui::Icon::Critical, titulo);
        return false;
    }
    ocupado_ = true;
    cambio();
    UpdateResult r;
    {
        // Scoped so the hourglass ends before any message box appears.
        ui::Hourglass busy;
        r = actualizaCatalogos(texto, opciones, [this](const UpdateProgress &p) {
            switch (p.stage) {
            case UpdateProgress::Stage::DatabaseStarted:
                // index is 0-based, so the second of five databases reads "2 de 5".
                enCurso_ = p.base + QStringLiteral(": Actualizando %1 de %2").arg(p.index + 1).arg(p.total);
                break;
            case UpdateProgress::Stage::DatabaseFinished:
                enCurso_.clear();
                // outcome is filled only at this stage; lines pile up across every run of the
                // form.
                lineas_ << (p.outcome->updated ? p.base + QStringLiteral(": Actualizado")
                                               : lineaFallo(*p.outcome));
                break;
            default: break;
            }
            cambio();
            // Keeps the windows painted between databases and tables.
            ui::ui().processEvents();
        });
    }
    ultimo_ = r;

    if (r.failure) {
        const UpdateFailure &f = *r.failure;
        // An unreadable archive gets a generic message, an unsafe member its own description, and
        // control-file or package failures the error's message as information.
        if (f.stage == UpdateStage::Archive && !f.unsafeMember)
            ui::ui().message(QStringLiteral("Error al recuperar la Base de Datos de Catalogos, "
                                            "verifique por favor"),
                             ui::Icon::Critical, titulo);
        else if (f.unsafeMember)
            ui::ui().message(f.error.description, ui::Icon::Critical, titulo);
        else
            ui::ui().message(f.error.message(), ui::Icon::Information, titulo);
    } else {
        QString m = QStringLiteral("Se terminó la actualización de catálogos. \r\rHora de inicio: ") +
                    hora(r.inicio) + QStringLiteral("\rHora de término: ") + hora(r.termino);
        QStringList fallos;
        // Failed databases do not stop the report; they are listed as keeping their old
        // catalogues.
        for (const DatabaseOutcome &o : r.databases)
            if (!o.updated) fallos << lineaFallo(o);
        if (!fallos.isEmpty())
            m += QStringLiteral("\r\rNo se actualizaron estas bases de datos; conservan sus "
                                "catálogos anteriores:\r") +
                 fallos.join(QLatin1Char('\r'));
        ui::ui().message(m, ui::Icon::Information, titulo);
    }

    // The log row of the run, in the working database that is open.
    QSqlError e;
    // The log row is written even when the update stopped before its walk; without an open
    // connection the run goes unrecorded.
    if (!db::cnBDOpen()) {
        ui::ui().message(QStringLiteral("No hay una base de datos de trabajo abierta; la "
                                        "actualización no quedó registrada."),
                         ui::Icon::Critical, titulo);
    } else if (!escribeBitacora(db::cnBD(), r, &e)) {
        ui::ui().message(QStringLiteral("La actualización no quedó registrada en la tabla "
                                        "ActualizaCatalogos:\r") +
                             db::errorText(e),
                         ui::Icon::Critical, titulo);
    }
    ocupado_ = false;
    cambio();
    // True whenever the update ran, whatever its outcome.
    return true;
}

QString paqueteMuestra() {
    const QString name = QStringLiteral("Paquetes/CatalogosMuestra.zip");
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    candidates << paths::programDir() + QLatin1Char('/') + name;
#ifdef DUVO_SAMPLE_PACKAGE
    candidates << QStringLiteral(DUVO_SAMPLE_PACKAGE);
#endif
    // The first candidate that exists as a file wins: beside the executable, then the program
    // folder, then the build-time path.
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile()) return QDir::cleanPath(c);
    return {};
}

bool ofrecePaqueteCatalogos(const QString &plantilla) {
    // A template that already has institutions and health units is left alone, with no question
    // asked.
    if (!faltanCatalogosBase(plantilla)) return false;
    const QFileInfo fi(plantilla);
    const bool si = ui::ui().ask(
        QStringLiteral("La base de datos plantilla ") + fi.fileName() +
            QStringLiteral(" no tiene instituciones o unidades médicas en sus catálogos, por lo "
                           "que los parámetros de inicio no se podrán aceptar.\r\r¿Desea cargar "
                           "ahora un paquete de actualización de catálogos en la plantilla?"),
        kTituloActualizacion());
    if (!si) return false;
    ActualizaCatalogosForm form;
    const QString muestra = paqueteMuestra();
    const QString archivo =
        form.Obten_BaseCatalogos(muestra.isEmpty() ? QString() : QFileInfo(muestra).absolutePath());
    if (archivo.isEmpty()) return false;
    // The walk is narrowed to the template's own folder and file, so no working database is
    // touched.
    form.opciones.datosDir = fi.absolutePath();
    form.opciones.onlyBases = {fi.fileName()};
    return form.cmdAceptar_Click(archivo);
}

}  // namespace duvo::maintenance
