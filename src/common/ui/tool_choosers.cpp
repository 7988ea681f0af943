/*
 * Wraps the folder and open-file dialogs of ui() for the tools, starting them in Datos.
 * fnSeleccionaCarpeta and fnSeleccionaBaseINEGI report a cancelled dialog with one information box
 * and return empty text. fnSeleccionaArchivo reports nothing and returns kSeleccionCancelada
 * instead, after turning a pipe-separated filter into the dialog's form.
 */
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
    // Surrounding blanks are trimmed, so an answer of only blanks counts as a cancel.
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

QString fnSeleccionaArchivo(const QString &titulo, const QString &carpeta, const QString &filtro) {
    // "Description|pattern" pairs become the dialog's "Description (pattern)"
    // lines; a filter without '|' is already in the dialog's form.
    QString dialogo = filtro;
    if (filtro.contains(QLatin1Char('|'))) {
        const QStringList partes = filtro.split(QLatin1Char('|'));
        QStringList lineas;
        // Parts are read two at a time; a last description without a pattern is dropped. "Archivo
        // MMDS(*.lot)|*.lot" gives "Archivo MMDS (*.lot)".
        for (int i = 0; i + 1 < partes.size(); i += 2) {
            QString desc = partes.at(i);
            const int par = desc.indexOf(QLatin1Char('('));
            // A pattern already written in the description is cut off, so it is not shown twice.
            if (par >= 0) desc = desc.left(par).trimmed();
            lineas << desc + QStringLiteral(" (") + partes.at(i + 1) + QLatin1Char(')');
        }
        dialogo = lineas.join(QStringLiteral(";;"));
    }
    const QString elegido = ui().openFile(
        titulo.isEmpty() ? QStringLiteral("Recepción") : titulo,
        carpeta.isEmpty() ? paths::datosDir() : carpeta,
        dialogo.isEmpty() ? QStringLiteral("Archivos Comprimidos (*.zip);;All Files (*.*)") : dialogo);
    // The cancel is not reported here; the caller tells it from the returned kSeleccionCancelada.
    return elegido.isEmpty() ? kSeleccionCancelada : elegido;
}

}  // namespace duvo::ui
