/*
 * Manages the private per-operation folders under Datos/.trabajo and the hidden temporary files
 * that writers fill beside their targets. CarpetaTrabajo::prepara empties an operation's folder,
 * makes it again and leaves it owner-only; barre removes it and then the work folder once that is
 * empty; the constructor and destructor pair these two calls. RegistroTemporal keeps, for a
 * temporary file outside Datos, a record file in .trabajo/temporales that holds the file's
 * absolute path, and removes the record when it is destroyed. At start-up, barreAlArrancar first
 * removes the recorded files through barreRegistrados, then everything else in the work folder;
 * barreCarpeta sweeps one target folder.
 */
#include "common/work_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Removing the folder first drops whatever a killed run of the same operation left; mkpath
    // then makes both the work folder and the operation's folder.
    const QString r = raiz(rutaDatos), c = ruta(operacion, rutaDatos);
    QDir(c).removeRecursively();
    const auto privada = [](const QString &d) {
        return QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // Cleared so that a failure which sets no system error shows no stale reason; the message then
    // adds nothing after the path.
    errno = 0;
    // The work folder is made private on every call, so one that already existed with wider modes
    // is narrowed too.
    if (!QDir().mkpath(c) || !privada(r) || !privada(c)) {
        // The system's reason (a full disk is not a refused permission).
        const int e = errno;
        if (error)
            *error = QStringLiteral("No se pudo crear la carpeta de trabajo ") + c +
                     (e ? QStringLiteral(": ") + qt_error_string(e) : QString());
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
    // On failure ruta_ stays empty (valida() is false) and error_ holds the reason; the destructor
    // still calls barre.
    ruta_ = prepara(operacion_, rutaDatos_, &error_);
}

CarpetaTrabajo::~CarpetaTrabajo() { barre(operacion_, rutaDatos_); }

QString CarpetaTrabajo::filePath(const QString &nombre) const {
    return QDir(ruta_).filePath(nombre);
}

namespace {

// The records subfolder; barreAlArrancar skips it so records whose files could not be reached
// survive to a later start.
const QString kRegistros = QStringLiteral("temporales");

QString datosDe(const QString &rutaDatos) {
    // Cleaned and absolute, so that the constructor's comparisons match folder paths that were
    // cleaned the same way.
    return QDir::cleanPath(QDir(rutaDatos.isEmpty() ? paths::datosDir() : rutaDatos).absolutePath());
}

// Writes the record whole and flushes it, so that it is on disk before the
// file it names.
bool escribeRegistro(const QString &ruta, const QByteArray &texto) {
    // O_EXCL refuses a name that already exists, and mode 0600 keeps the record the owner's alone.
    const int fd = ::open(QFile::encodeName(ruta).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size();
    // fsync runs even after a short write, and ok needs both calls to succeed.
    ok = ::fsync(fd) == 0 && ok;
    // Saved before close, which may change errno.
    const int e = errno;
    ::close(fd);
    if (!ok) {
        QFile::remove(ruta);
        errno = e ? e : EIO;  // a short write of a full disk sets none
    }
    return ok;
}

// Removes the records folder and then the work folder, each only when empty.
void quitaVacias(const QString &rutaDatos) {
    const QString raiz = CarpetaTrabajo::raiz(rutaDatos);
    QDir().rmdir(QDir(raiz).filePath(kRegistros));
    QDir().rmdir(raiz);
}

}  // namespace

int CarpetaTrabajo::barreAlArrancar(const QString &rutaDatos) {
    int n = RegistroTemporal::barreRegistrados(rutaDatos);
    const QString r = raiz(rutaDatos);
    const QFileInfo fr(r);
    // A dangling symbolic link does not exist but is a link, so it still reaches the removal
    // below.
    if (!fr.exists() && !fr.isSymLink()) return n;
    bool quitado = false;
    // A symbolic link, even to a folder, takes the else branch and is removed with QFile::remove
    // instead of being walked.
    if (fr.isDir() && !fr.isSymLink()) {
        const QFileInfoList dentro =
            QDir(r).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &e : dentro) {
            if (e.fileName() == kRegistros) continue;  // records kept for a later start
            // Inside, too, only real folders are removed recursively; links and files go by
            // QFile::remove.
            quitado |= e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively()
                                                   : QFile::remove(e.filePath());
        }
        // Fails while the records folder remains, which leaves the work folder in place.
        quitado |= QDir().rmdir(r);
    } else {
        quitado = QFile::remove(r);
    }
    // For example, 2 recorded files removed and a leftover folder swept gives 3.
    return quitado ? n + 1 : n;
}

namespace temporal {

namespace {

QString sufijo(Clase clase) { return clase == Clase::Tmp ? QStringLiteral("tmp") : QStringLiteral("part"); }

}  // namespace

// For example, "/d/DUVO24.mdb" with Tmp gives "/d/.DUVO24.mdb.<8 lowercase hex digits>.tmp",
// taking the first 8 characters of a fresh UUID.
QString junto(const QString &destino, Clase clase) {
    const QFileInfo fi(destino);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) + QLatin1Char('.') + sufijo(clase);
}

bool esNombre(const QString &nombre, bool diarios) {
    // The ".+" needs at least one character of name. Journal suffixes are accepted only after
    // "tmp", never after "part".
    static const QRegularExpression forma(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.(tmp|part)$"));
    static const QRegularExpression conDiarios(
        QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.(tmp(-journal|-wal|-shm)?|part)$"));
    return (diarios ? conDiarios : forma).match(nombre).hasMatch();
}

QRegularExpression formaDe(const QString &patronDestino, Clase clase) {
    // patronDestino is inserted without escaping, so a caller passing literal text must escape it
    // first.
    return QRegularExpression(QStringLiteral("^\\.(?:") + patronDestino + QStringLiteral(")\\.[0-9a-f]{8}\\.") +
                              sufijo(clase) + QLatin1Char('$'));
}

bool renombra(const QString &temporal, const QString &destino, QString *razon, bool reemplaza, bool *existe) {
    const QByteArray t = QFile::encodeName(temporal);
    // Best effort: a file system without modes (a FAT stick) refuses it and
    // gives its files the mode of its mount.
    if (!paths::dentroDeDatos(destino)) (void)::chmod(t.constData(), mode_t(0666 & ~paths::umaskDelUsuario()));
    const QByteArray d = QFile::encodeName(destino);
    if (!reemplaza) {
        // link(2) refuses an existing target; the temporary name then goes.
        if (::link(t.constData(), d.constData()) != 0) {
            const int e = errno;
            // existe is written only on this failure path; on success it is left untouched.
            if (existe) *existe = e == EEXIST;
            if (razon) *razon = qt_error_string(e);
            return false;
        }
        ::unlink(t.constData());
        return true;
    }
    // rename(2) replaces an existing target in one step.
    if (::rename(t.constData(), d.constData()) != 0) {
        if (razon) *razon = qt_error_string(errno);
        return false;
    }
    return true;
}

}  // namespace temporal

RegistroTemporal::RegistroTemporal(const QString &temporal, const QString &rutaDatos)
    : rutaDatos_(rutaDatos) {
    const QString datos = datosDe(rutaDatos);
    const QFileInfo fi(temporal);
    const QString carpeta = QDir::cleanPath(fi.absolutePath());
    const QString raiz = QDir::cleanPath(CarpetaTrabajo::raiz(datos));
    // Datos is swept by names, its work folder whole; without Datos there is
    // no start-up to sweep anything.
    if (carpeta == datos || carpeta == raiz || carpeta.startsWith(raiz + QLatin1Char('/')) ||
        !QFileInfo(datos).isDir())
        return;
    // Only the temporary form may be recorded, because the sweeps remove nothing else.
    if (!temporal::esNombre(fi.fileName())) {
        error_ = QStringLiteral("El nombre del archivo temporal no es válido: ") + temporal;
        return;
    }
    const QString carpetaRegistros = QDir(raiz).filePath(kRegistros);
    // Each record has a fresh UUID name; the record's only content is the path below.
    const QString ruta = QDir(carpetaRegistros).filePath(
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".txt"));
    const QByteArray texto = QFile::encodeName(QDir::cleanPath(fi.absoluteFilePath()));
    const auto privada = [](const QString &d) {
        return QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // A second try covers the folder removed meanwhile by an operation that
    // just ended.
    int razon = 0;
    // Each try makes the folders again and reapplies owner-only modes before writing.
    for (int intento = 0; intento < 2; ++intento) {
        // Reset so that razon stays 0 when no system call reported a reason.
        errno = 0;
        if (QDir().mkpath(carpetaRegistros) && privada(raiz) && privada(carpetaRegistros) &&
            escribeRegistro(ruta, texto)) {
            registro_ = ruta;
            return;
        }
        razon = errno;
    }
    error_ = QStringLiteral("No se pudo registrar el archivo temporal en la carpeta de trabajo ") +
             carpetaRegistros + (razon ? QStringLiteral(": ") + qt_error_string(razon) : QString());
}

RegistroTemporal::~RegistroTemporal() {
    // Empty when nothing was recorded: inside Datos, no Datos, or a failed write.
    if (registro_.isEmpty()) return;
    QFile::remove(registro_);
    quitaVacias(rutaDatos_);
}

void RegistroTemporal::barreCarpeta(const QString &carpeta, const QRegularExpression &forma,
                                    const QString &rutaDatos, bool soloRegistrados) {
    const auto quita = [](const QString &temporal) {
        // Removes the file and the three journal names that a database beside it may leave.
        for (const char *sufijo : {"", "-journal", "-wal", "-shm"})
            QFile::remove(temporal + QLatin1String(sufijo));
    };
    const QDir dir(carpeta);
    // Without soloRegistrados, unrecorded files are matched by their names alone.
    if (!soloRegistrados)
        for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (temporal::esNombre(f) && forma.match(f).hasMatch()) quita(dir.filePath(f));
    QDir registros(QDir(CarpetaTrabajo::raiz(rutaDatos)).filePath(kRegistros));
    if (!registros.exists()) return;
    const QString aqui = QDir::cleanPath(dir.absolutePath());
    for (const QString &r : registros.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(registros.filePath(r));
        if (!f.open(QIODevice::ReadOnly)) continue;
        // At most 4096 bytes of the path are read.
        const QFileInfo fi(QFile::decodeName(f.read(4096)));
        f.close();
        // The record must name a file in this very folder that matches both forms; the file may
        // already be gone, and the record is removed either way.
        if (QDir::cleanPath(fi.absolutePath()) == aqui && temporal::esNombre(fi.fileName()) &&
            forma.match(fi.fileName()).hasMatch()) {
            quita(fi.filePath());
            registros.remove(r);
        }
    }
    // Removes the records folder and then the work folder when they are empty.
    quitaVacias(rutaDatos);
}

int RegistroTemporal::barreRegistrados(const QString &rutaDatos) {
    QDir carpeta(QDir(CarpetaTrabajo::raiz(rutaDatos)).filePath(kRegistros));
    if (!carpeta.exists()) return 0;
    int n = 0;
    for (const QString &r : carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(carpeta.filePath(r));
        const QString temporal =
            f.open(QIODevice::ReadOnly) ? QFile::decodeName(f.read(4096)) : QString();
        f.close();
        const QFileInfo fi(temporal);
        if (fi.isAbsolute() && temporal::esNombre(fi.fileName())) {
            // Removable media that is not there now: its file waits for a
            // later start.
            if (!QFileInfo(fi.absolutePath()).isDir()) continue;
            for (const char *sufijo : {"", "-journal", "-wal", "-shm"})
                if (QFile::remove(temporal + QLatin1String(sufijo))) ++n;
        }
        // Also reached when the content is not an absolute path of the temporary form.
        carpeta.remove(r);
    }
    quitaVacias(rutaDatos);
    return n;
}

}  // namespace duvo
