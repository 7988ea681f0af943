/*
 * Walks the files "DUVO*.mdb" of a folder, upgrades each one with actualizaArchivo, and gathers
 * each file's result into a ResultadoPase that the text builders and messages read.
 * recorreArchivos does the file work with no message. ejecutaPase runs it over the session's Datos
 * folder and working database, with the hourglass and the status panel. informaPase then shows the
 * stop message, or the closing message followed by the message about the working database, and its
 * answer decides whether that database may be opened. Only a Detenido result for the working
 * database ends the walk early; a stop in any other file is recorded and the walk goes on.
 */
#include "maintenance/structure_upgrade.h"

#include <QDir>
#include <QFileInfo>

#include "common/db/schema.h"
#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo::maintenance {

namespace {

// The line break that every message text in this file puts between its lines.
QString cr() {
    return QStringLiteral("\r");
}

QString horaDe(const QDateTime &t) {
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString nombre(const QString &ruta) {
    return QFileInfo(ruta).fileName();
}

// Compares cleaned absolute paths as text: "/x/Datos/./DUVO1.mdb" matches "/x/Datos/DUVO1.mdb".
// Links are not resolved, case counts, and an empty path never matches, so an empty working path
// never sets pase.trabajo.
bool mismoArchivo(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace

QStringList archivosDelPase(const QString &carpeta) {
    const QDir dir(carpeta);
    // The pattern is matched with case, as the program names its files.
    QStringList out;
    // System and Hidden also list links, special files and hidden entries that match the name.
    // actualizaArchivo then gives each one a reason for being left out, so they show up in the
    // closing message instead of being dropped without a word.
    const QStringList nombres = dir.entryList(
        {QStringLiteral("DUVO*.mdb")},
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot | QDir::CaseSensitive,
        QDir::Name);
    for (const QString &n : nombres) out << dir.filePath(n);
    return out;
}

ResultadoPase recorreArchivos(const QString &carpeta, const QString &trabajo, const Avance &avance,
                              const std::vector<PasoEstructura> &pasos, int destino) {
    ResultadoPase pase;
    pase.inicio = session().now();
    const QStringList archivos = archivosDelPase(carpeta);
    for (int i = 0; i < archivos.size(); ++i) {
        const QString &ruta = archivos.at(i);
        // n counts from 1: the third of five files gives "3 de 5".
        if (avance) avance(textoAvance(i + 1, int(archivos.size()), nombre(ruta)));
        // The heartbeat keeps the windows painted during long statements. actualizaArchivo calls
        // it at most once every 100 ms.
        ResultadoArchivo r =
            actualizaArchivo(ruta, pasos, destino, [] { ui::ui().processEvents(); });
        pase.archivos.push_back(r);
        // The files after the working database in name order are not handled and do not appear in
        // archivos. pase.fin is still set after the break.
        if (mismoArchivo(ruta, trabajo)) {
            pase.trabajo = r;
            if (r.estado == EstadoArchivo::Detenido) {
                pase.detenido = true;
                break;
            }
        }
    }
    pase.fin = session().now();
    return pase;
}

QString textoAvance(int n, int total, const QString &archivo) {
    return QStringLiteral("Actualizando la estructura de las bases de datos: %1 de %2, %3")
        .arg(n)
        .arg(total)
        .arg(archivo);
}

QString textoCierre(const ResultadoPase &pase) {
    QString t = QStringLiteral(
                    "Las bases de datos han sido actualizadas a la nueva estructura. "
                    "Gracias por esperar") +
                cr() + QStringLiteral("Hora de inicio: ") + horaDe(pase.inicio) +
                QStringLiteral(", Hora de término: ") + horaDe(pase.fin);
    QStringList lineas;
    for (const ResultadoArchivo &r : pase.archivos) {
        // Files that were upgraded or already current get no line. When every file is one of
        // these, the message is only the fixed text and the times.
        if (r.estado == EstadoArchivo::Actualizado || r.estado == EstadoArchivo::AlDia) continue;
        QString l = nombre(r.ruta) + QStringLiteral(": ") + r.motivo;
        if (!r.folios.isEmpty())
            l += QStringLiteral(" (folios ") + r.folios.join(QStringLiteral(", ")) +
                 QLatin1Char(')');
        lineas << l;
    }
    // A blank line, a heading, then one line per file.
    if (!lineas.isEmpty())
        t += cr() + cr() + QStringLiteral("No se actualizaron:") + cr() + lineas.join(cr());
    return t;
}

QString textoDetencion(const QString &archivo, const QStringList &folios) {
    QString t =
        QStringLiteral(" P R E C A U C I Ó N: ") + cr() + cr() +
        QStringLiteral("La actualización de la base de datos ") + archivo +
        QStringLiteral(" no puede ser realizada") + cr() +
        QStringLiteral("debido a que se se han detectado registros ingresados de manera manual") +
        cr() + QStringLiteral("que infringen las reglas de seguridad de la base de datos ") + cr() +
        QStringLiteral(
            "contacte a su coordinador de sistema para indicaciones de como "
            "resolver el problema") +
        cr() + QStringLiteral("para evitar daños a la información la operación serà suspendida");
    if (!folios.isEmpty())
        t += cr() + cr() + QStringLiteral("Folios de los certificados involucrados: ") +
             folios.join(QStringLiteral(", "));
    return t;
}

QString textoTrabajoSinActualizar(const ResultadoArchivo &trabajo) {
    return QStringLiteral("La base de datos de trabajo ") + nombre(trabajo.ruta) +
           QStringLiteral(" no quedó con la estructura de esta versión del DUVO: ") +
           (trabajo.motivo.isEmpty() ? QStringLiteral("no se encontró en la carpeta Datos")
                                     : trabajo.motivo) +
           QStringLiteral(". No puede usarse hasta que se actualice.");
}

ResultadoPase ejecutaPase(const Avance &avance) {
    const Session &s = session();
    ui::Hourglass reloj;
    ResultadoPase pase = recorreArchivos(s.sRutaDatos, s.sRutaBD, [&](const QString &t) {
        ui::ui().setStatus(t);
        if (avance) avance(t);
        ui::ui().processEvents();
    });
    ui::ui().setStatus(QString());
    // An empty path means the working database was not among the files walked. It is marked
    // Fallido with no reason, which textoTrabajoSinActualizar reports as not found in Datos.
    if (pase.trabajo.ruta.isEmpty()) {
        pase.trabajo.ruta = s.sRutaBD;
        pase.trabajo.estado = EstadoArchivo::Fallido;
    }
    return pase;
}

bool informaPase(const ResultadoPase &pase) {
    // A stop shows only its own message: no closing message, and the working database must not be
    // opened.
    if (pase.detenido) {
        ui::ui().message(textoDetencion(nombre(pase.trabajo.ruta), pase.trabajo.folios),
                         ui::Icon::Critical);
        return false;
    }
    // The closing message is shown even when the working database did not reach the current
    // structure. A second message then explains why.
    ui::ui().message(textoCierre(pase), ui::Icon::Information, QStringLiteral("DUVO"));
    if (pase.trabajo.vigente(db::schemaVersion())) return true;
    ui::ui().message(textoTrabajoSinActualizar(pase.trabajo), ui::Icon::Critical,
                     QStringLiteral("DUVO"));
    return false;
}

bool prActualizaEstructura(const Avance &avance) {
    return informaPase(ejecutaPase(avance));
}

}  // namespace duvo::maintenance
