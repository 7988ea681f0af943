/*
 * Resolves the program's folders. The program folder comes from DUVO_PROGRAM_DIR; otherwise the
 * executable's folder or ../share/duvo beside it, whichever first holds schema.sql; else the
 * source tree's data folder. The data folder comes from DUVO_HOME or the platform's application
 * data location. The file also lowers the process's file mode creation mask while remembering the
 * user's original one, and tells whether a path lies inside Datos.
 */
#include "common/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace duvo::paths {

namespace {
// Holding schema.sql is what marks a folder as the program folder.
bool looksLikeProgramDir(const QString &d) {
    return QFileInfo::exists(d + QStringLiteral("/schema.sql"));
}
}  // namespace

QString programDir() {
    const QByteArray env = qgetenv("DUVO_PROGRAM_DIR");
    if (!env.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(env));
    // applicationDirPath needs a QCoreApplication, so without one the search goes straight to the
    // source tree.
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        for (const QString &c : {exeDir, exeDir + QStringLiteral("/../share/duvo")}) {
            if (looksLikeProgramDir(c)) return QDir::cleanPath(c);
        }
    }
    return QStringLiteral(DUVO_SOURCE_DIR) + QStringLiteral("/data");
}

QString reportesDir() { return programDir() + QStringLiteral("/Reportes"); }
QString recursosDir() { return programDir() + QStringLiteral("/RECURSOS"); }
QString seedDir() { return programDir(); }

QString dataDir() {
    const QByteArray env = qgetenv("DUVO_HOME");
    if (!env.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(env));
    QString d = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Nothing is created here; ensureDataDirs makes the folders.
    if (d.isEmpty()) d = QDir::homePath() + QStringLiteral("/.local/share/DUVO");
    return QDir::cleanPath(d);
}

QString datosDir() { return dataDir() + QStringLiteral("/Datos"); }
QString mmdsDir() { return dataDir() + QStringLiteral("/Archivos_para_MMDS"); }
QString plantillaPath() { return datosDir() + QStringLiteral("/DUVO0000.mdb"); }

bool ensureDataDirs(QString *error) {
    // Read before mkpath creates the folder, so only a data folder this call made gets 0700, while
    // an existing one keeps its mode.
    const bool nueva = !QFileInfo::exists(dataDir());
    for (const QString &d : {datosDir(), mmdsDir()}) {
        // mkpath also makes missing parents, the data folder included.
        if (!QDir().mkpath(d)) {
            if (error) *error = QStringLiteral("No se pudo crear la carpeta ") + d;
            return false;
        }
        // Best effort: a folder this user does not own keeps its mode.
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (nueva)
        QFile::setPermissions(dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

namespace {
// The user's own mask, saved when the process restricts its own.
int gUmaskUsuario = -1;
}  // namespace

void restrictNewFilesToUser() {
    const mode_t antes = ::umask(077);
    // umask returns the previous mask. Only the first call saves it, so a second call does not
    // record 077 as the user's.
    if (gUmaskUsuario < 0) gUmaskUsuario = int(antes);
}

unsigned umaskDelUsuario() {
    if (gUmaskUsuario >= 0) return unsigned(gUmaskUsuario);
    // A mask cannot be read without setting one, so it is set and then put back at once.
    const mode_t actual = ::umask(077);
    ::umask(actual);
    return unsigned(actual);
}

bool dentroDeDatos(const QString &path) {
    const auto limpia = [](const QString &p) {
        const QFileInfo fi(p);
        // A canonical path is empty for a missing path, which then falls back to its absolute
        // form. Canonical paths resolve links.
        const QString c = fi.canonicalFilePath();
        return QDir::cleanPath(c.isEmpty() ? fi.absoluteFilePath() : c);
    };
    const QString datos = limpia(datosDir());
    // The file itself may not exist yet: its folder decides.
    const QFileInfo fi(path);
    const QString ruta = limpia(fi.absolutePath()) + QLatin1Char('/') + fi.fileName();
    // The '/' keeps siblings out: with Datos at /h/Datos, /h/Datos/x.mdb is inside but /h/DatosX/a
    // is not.
    return ruta == datos || ruta.startsWith(datos + QLatin1Char('/'));
}

bool makeFilePrivate(const QString &path) {
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace duvo::paths
