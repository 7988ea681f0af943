/*
 * Reads zip and rar archives and writes zip archives through libarchive, turning each failure into
 * a Spanish message with the library's or system's reason on a line of its own. Every read starts
 * at openReader, which opens the file descriptor itself and hands it to a Reader whose deleter
 * frees the archive and then closes the descriptor. findMember then walks the headers in order to
 * the named member, whose data extractMember copies out and memberMatchesFile compares.
 * extractMember and writeZip write to a registered part file and rename it onto the target only
 * when everything succeeded; on any problem the part file is removed. listArchive and
 * memberProblem let a caller screen members before extracting them.
 */
#include "formats/archive.h"
#include "formats/fail.h"

#include "common/work_folder.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace duvo::formats {

namespace {

// The reader and the file it reads: the file is opened here, so that what the
// system refused (another account's file, a folder that cannot be entered) is
// told as the system says it, and closed with the reader.
struct ReadCloser {
    // -1 means there is no descriptor to close; openReader sets it, so the descriptor lives
    // exactly as long as the reader.
    int fd = -1;
    // The archive is freed before the descriptor is closed, so the library never reads a
    // descriptor that is already closed.
    void operator()(archive *a) const {
        archive_read_free(a);
        if (fd >= 0) ::close(fd);
    }
};
struct WriteCloser {
    void operator()(archive *a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReadCloser>;
using Writer = std::unique_ptr<archive, WriteCloser>;

// A message in the program's words, with what a library or the system said
// (in its own language) on a line of its own after it.
QString withDetail(const QString &text, const QString &detail) {
    // For example, text "No se pudo abrir X." with detail "Permission denied" gives two lines, the
    // second starting "Detalle: "; an empty detail gives the text alone.
    return detail.isEmpty() ? text : text + QStringLiteral("\nDetalle: ") + detail;
}

QString libraryText(archive *a) {
    // archive_error_string can return null when no error was recorded; the fallback keeps the
    // message from being empty.
    const char *s = archive_error_string(a);
    return s ? QString::fromLocal8Bit(s) : QStringLiteral("error desconocido");
}

QString withDetail(const QString &text, archive *a) {
    return withDetail(text, libraryText(a));
}

QString cannotWrite(const QString &zipPath) {
    return QStringLiteral("No se pudo crear el archivo comprimido ") +
           QFileInfo(zipPath).fileName() + QLatin1Char('.');
}

QString damagedArchive(const QString &path, archive *a) {
    return withDetail(QStringLiteral("El archivo comprimido ") + QFileInfo(path).fileName() +
                          QStringLiteral(" está dañado; no se pudo leer su contenido."),
                      a);
}

// Opens a zip or rar archive for reading; nullptr with error filled when it
// cannot be read as one. A file the system does not let this account open is
// told with the system's reason, not as a damaged archive.
Reader openReader(const QString &path, QString *error) {
    const QString nombre = QFileInfo(path).fileName();
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer (fstat then refuses it), and
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        // A missing file, or a path part that is not a folder, is told as not found; any other
        // errno, such as a refused permission, carries the system's own text.
        if (e == ENOENT || e == ENOTDIR)
            fail(error, QStringLiteral("No se encontró el archivo ") + path);
        else
            fail(error, withDetail(QStringLiteral("No se pudo abrir el archivo comprimido ") + nombre +
                                       QLatin1Char('.'),
                                   qt_error_string(e)));
        return nullptr;
    }
    struct stat st {};
    // Folders, FIFOs and devices are told as not found; the descriptor is closed by hand because
    // no Reader owns it yet.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(error, QStringLiteral("No se encontró el archivo ") + path);
        return nullptr;
    }
    // From here on the Reader owns fd, so each nullptr return both frees the archive and closes
    // the file.
    Reader a(archive_read_new(), ReadCloser{fd});
    archive_read_support_format_zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    if (archive_read_open_fd(a.get(), fd, 64 * 1024) != ARCHIVE_OK) {
        fail(error, withDetail(QStringLiteral("No se pudo leer el archivo comprimido ") + nombre +
                                   QStringLiteral(": no es un archivo ZIP o RAR, o está dañado."),
                               a.get()));
        return nullptr;
    }
    return a;
}

ArchiveEntry describe(archive_entry *e) {
    ArchiveEntry out;
    // The UTF-8 name is preferred; otherwise the raw name is read as Latin-1 so every byte maps to
    // one character. With neither, the name stays empty.
    if (const char *u = archive_entry_pathname_utf8(e))
        out.name = QString::fromUtf8(u);
    else if (const char *p = archive_entry_pathname(e))
        out.name = QString::fromLatin1(p);
    // A hard link is classed as Hardlink whatever file type its header carries.
    if (archive_entry_hardlink(e)) {
        out.type = ArchiveEntry::Type::Hardlink;
    } else {
        switch (archive_entry_filetype(e)) {
        case AE_IFREG: out.type = ArchiveEntry::Type::File; break;
        case AE_IFDIR: out.type = ArchiveEntry::Type::Directory; break;
        case AE_IFLNK: out.type = ArchiveEntry::Type::Symlink; break;
        default: out.type = ArchiveEntry::Type::Other; break;
        }
    }
    // -1 when the archive records no size; -1 is below any maxSize, so for such members only
    // extractMember's running total limits the bytes.
    out.size = archive_entry_size_is_set(e) ? archive_entry_size(e) : -1;
    return out;
}

// Accepts only names like "a/b.txt": it refuses empty names, a leading slash, any backslash, a
// drive letter such as "C:x", and any empty, "." or ".." part, so "a//b" and "a/" fail too.
bool plainRelativeName(const QString &name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':')) return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String("..") || p == QLatin1String(".")) return false;
    return true;
}

// Moves the reader to the member named exactly memberName, which must be a
// plain file; *entry describes it. False with error filled when the archive is
// damaged, lacks that member or holds it as something else.
bool findMember(archive *a, const QString &archivePath, const QString &memberName, ArchiveEntry *entry,
                QString *error) {
    archive_entry *e = nullptr;
    int r;
    while ((r = archive_read_next_header(a, &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        *entry = describe(e);
        // Other members' data is skipped so that the next header can be read.
        if (entry->name != memberName) {
            if (archive_read_data_skip(a) != ARCHIVE_OK) break;
            continue;
        }
        // Only the first member with that name counts; if it is not a plain file, the search ends
        // there without looking at later entries.
        if (entry->type != ArchiveEntry::Type::File)
            return fail(error, QStringLiteral("El miembro ") + memberName +
                                   QStringLiteral(" del archivo comprimido no es un archivo común"));
        return true;
    }
    // A header error other than the end of the archive is told as damage; reaching the end is told
    // as the member being absent.
    if (r != ARCHIVE_EOF && r != ARCHIVE_OK && r != ARCHIVE_WARN) return fail(error, damagedArchive(archivePath, a));
    return fail(error, QStringLiteral("El archivo comprimido no contiene ") + memberName);
}

}  // namespace

bool listArchive(const QString &archivePath, QList<ArchiveEntry> *entries, QString *error) {
    Reader a = openReader(archivePath, error);
    if (!a) return false;
    QList<ArchiveEntry> out;
    archive_entry *e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        out << describe(e);
        if (archive_read_data_skip(a.get()) != ARCHIVE_OK)
            return fail(error, damagedArchive(archivePath, a.get()));
    }
    // Anything but a clean end of the archive is damage, and *entries is then left as it was.
    if (r != ARCHIVE_EOF) return fail(error, damagedArchive(archivePath, a.get()));
    // entries may be null when the caller only wants to know whether the archive can be read.
    if (entries) *entries = out;
    return true;
}

// Empty when the entry is acceptable, otherwise a phrase to follow the member's name. Backslashes
// count as separators here: "dir\\..\\x" splits into dir, .., x and gets the ".." reason.
QString memberProblem(const ArchiveEntry &entry, qint64 maxSize) {
    const QString &n = entry.name;
    if (n.isEmpty()) return QStringLiteral("no tiene nombre");
    if (n.startsWith(QLatin1Char('/')) || n.startsWith(QLatin1Char('\\')) ||
        (n.size() >= 2 && n.at(1) == QLatin1Char(':')))
        return QStringLiteral("es una ruta absoluta");
    const QStringList parts = QString(n).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("su nombre sale de la carpeta (\"..\")");
    switch (entry.type) {
    case ArchiveEntry::Type::Directory: return QStringLiteral("es una carpeta");
    case ArchiveEntry::Type::Symlink:
    case ArchiveEntry::Type::Hardlink: return QStringLiteral("es un enlace");
    case ArchiveEntry::Type::Other: return QStringLiteral("no es un archivo común");
    case ArchiveEntry::Type::File: break;
    }
    // An acceptable file sits at the top of the archive, so "a/b.mdb" is refused.
    if (parts.size() > 1) return QStringLiteral("está dentro de una carpeta");
    if (n == QLatin1String(".")) return QStringLiteral("no tiene nombre");
    if (entry.size > maxSize)
        return QStringLiteral("excede el tamaño permitido (%1 bytes)").arg(maxSize);
    return {};
}

bool extractMember(const QString &archivePath, const QString &memberName, const QString &destDir,
                   const QString &destName, qint64 maxSize, QString *error) {
    // destName must be a single name, so the target always lies directly inside destDir.
    if (destName.isEmpty() || destName.contains(QLatin1Char('/')) ||
        destName.contains(QLatin1Char('\\')) || destName == QLatin1String("..") ||
        destName == QLatin1String("."))
        return fail(error, QStringLiteral("Nombre de destino no válido: ") + destName);
    Reader a = openReader(archivePath, error);
    if (!a) return false;
    ArchiveEntry d;
    if (!findMember(a.get(), archivePath, memberName, &d, error)) return false;
    // The declared size is checked before anything is written; the loop below counts the real
    // bytes, since a header's size may be missing (-1) or differ from the data.
    if (d.size > maxSize)
        return fail(error, QStringLiteral("El miembro ") + memberName +
                               QStringLiteral(" excede el tamaño permitido (%1 bytes)")
                                   .arg(maxSize));
    const QString target = QDir(destDir).filePath(destName);
    // Data goes to the part file; the target only ever receives it through the rename once the
    // copy is complete.
    const QString part = temporal::junto(target, temporal::Clase::Part);
    // Recorded before it exists when outside Datos: the next start removes
    // it if this run is killed.
    const RegistroTemporal registro(part);
    if (!registro.valido()) return fail(error, registro.error());
    QFile out(part);
    // NewOnly makes the open fail when the part file already exists, instead of writing over it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(error, withDetail(QStringLiteral("No se pudo escribir ") + part +
                                          QLatin1Char('.'),
                                      out.errorString()));
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    QString problem;
    for (;;) {
        const la_ssize_t n = archive_read_data(a.get(), buf.data(), size_t(buf.size()));
        // 0 is the end of the member's data; a negative value is a read error.
        if (n == 0) break;
        if (n < 0) {
            problem = damagedArchive(archivePath, a.get());
            break;
        }
        total += n;
        // With maxSize 100000, the first 65536 bytes are written, and the second block raises
        // total to 131072, so it stops before writing bytes past the limit.
        if (total > maxSize) {
            problem = QStringLiteral("El miembro ") + memberName +
                      QStringLiteral(" excede el tamaño permitido (%1 bytes)").arg(maxSize);
            break;
        }
        if (out.write(buf.constData(), n) != n) {
            problem = withDetail(QStringLiteral("No se pudo escribir ") + part +
                                     QLatin1Char('.'),
                                 out.errorString());
            break;
        }
    }
    // The flush is checked only when nothing went wrong before, so the first reason is the one
    // reported.
    if (problem.isEmpty() && !out.flush())
        problem = QStringLiteral("No se pudo escribir ") + part;
    out.close();
    QString razon;
    if (problem.isEmpty() && !temporal::renombra(part, target, &razon))
        problem = withDetail(QStringLiteral("No se pudo escribir ") + target + QLatin1Char('.'), razon);
    if (!problem.isEmpty()) {
        // Every failure after the part file was created removes it; the earlier returns happen
        // before it exists.
        QFile::remove(part);
        return fail(error, problem);
    }
    return true;
}

bool memberMatchesFile(const QString &archivePath, const QString &memberName, const QString &filePath,
                       bool *same, QString *error) {
    Reader a = openReader(archivePath, error);
    if (!a) return false;
    ArchiveEntry d;
    if (!findMember(a.get(), archivePath, memberName, &d, error)) return false;
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("No se pudo leer ") + filePath + QStringLiteral(": ") + f.errorString());
    // Both sides are read in blocks of 1 MiB.
    constexpr qsizetype kBlock = qsizetype(1) << 20;
    QByteArray x(kBlock, Qt::Uninitialized), y(kBlock, Qt::Uninitialized);
    *same = true;
    for (;;) {
        const la_ssize_t n = archive_read_data(a.get(), x.data(), size_t(x.size()));
        if (n < 0) return fail(error, damagedArchive(archivePath, a.get()));
        // The file's bytes for this block (a read may return fewer than
        // asked before the end).
        qint64 m = 0;
        // Reads the file until it holds the member's n bytes, reaches its end (0) or fails (-1),
        // since one read may return fewer bytes.
        for (qint64 k; m < n && (k = f.read(y.data() + m, n - m)) > 0;) m += k;
        // At the member's end the file matches only if it has no further byte: a 10-byte member
        // against a 12-byte file matches the first block, then the extra byte gives *same false.
        if (n == 0) {
            char extra;
            const qint64 k = f.read(&extra, 1);
            if (k < 0) break;
            *same = k == 0;
            return true;
        }
        // A shorter file or a differing byte means not the same, unless the file read failed,
        // which is reported as an error instead.
        if (m != n || std::memcmp(x.constData(), y.constData(), size_t(n)) != 0) {
            if (f.error() != QFileDevice::NoError) break;
            *same = false;
            return true;
        }
    }
    return fail(error, QStringLiteral("No se pudo leer ") + filePath + QStringLiteral(": ") + f.errorString());
}

bool writeZip(const QString &zipPath, const QList<ZipMember> &members, QString *error) {
    // Every name is checked before anything is created, so a bad name leaves no file behind.
    for (const ZipMember &m : members)
        if (!plainRelativeName(m.name))
            return fail(error, QStringLiteral("Nombre no válido para un archivo comprimido: ") +
                                   m.name);
    const QString part = temporal::junto(zipPath, temporal::Clase::Part);
    const RegistroTemporal registro(part);
    if (!registro.valido()) return fail(error, withDetail(cannotWrite(zipPath), registro.error()));
    QString problem;
    {
        Writer a(archive_write_new());
        archive_write_set_format_zip(a.get());
        archive_write_zip_set_compression_deflate(a.get());
        if (archive_write_open_filename(a.get(), QFile::encodeName(part).constData()) !=
            ARCHIVE_OK)
            return fail(error, withDetail(cannotWrite(zipPath), a.get()));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (const ZipMember &m : members) {
            QFile src;
            // A member comes from data unless it has a sourcePath, which then streams from that
            // file and ignores data.
            qint64 size = m.data.size();
            if (!m.sourcePath.isEmpty()) {
                src.setFileName(m.sourcePath);
                if (!src.open(QIODevice::ReadOnly)) {
                    problem = QStringLiteral("No se pudo leer ") + m.sourcePath +
                              QStringLiteral(": ") + src.errorString();
                    break;
                }
                // The header's size is the file's size when opened.
                size = src.size();
            }
            archive_entry *e = archive_entry_new();
            archive_entry_set_pathname_utf8(e, m.name.toUtf8().constData());
            archive_entry_set_filetype(e, AE_IFREG);
            // The user's alone, also when the package is unzipped by hand:
            // a package database holds certificates.
            archive_entry_set_perm(e, 0600);
            archive_entry_set_size(e, size);
            archive_entry_set_mtime(e, now, 0);
            const bool headerOk = archive_write_header(a.get(), e) == ARCHIVE_OK;
            // The entry is freed whether or not the header was written.
            archive_entry_free(e);
            if (!headerOk) {
                problem = libraryText(a.get());
                break;
            }
            if (m.sourcePath.isEmpty()) {
                // Empty data writes only the header, giving an empty member.
                if (!m.data.isEmpty() &&
                    archive_write_data(a.get(), m.data.constData(), size_t(m.data.size())) < 0)
                    problem = libraryText(a.get());
            } else {
                QByteArray buf(64 * 1024, Qt::Uninitialized);
                qint64 n;
                while (problem.isEmpty() && (n = src.read(buf.data(), buf.size())) > 0)
                    if (archive_write_data(a.get(), buf.constData(), size_t(n)) < 0)
                        problem = libraryText(a.get());
            }
            if (!problem.isEmpty()) break;
        }
        // Closing writes what remains of the zip; a failure there is a problem like any other.
        if (problem.isEmpty() && archive_write_close(a.get()) != ARCHIVE_OK)
            problem = libraryText(a.get());
    }
    QString razon;
    if (problem.isEmpty() && !temporal::renombra(part, zipPath, &razon))
        problem = withDetail(QStringLiteral("No se pudo escribir ") + zipPath + QLatin1Char('.'), razon);
    if (!problem.isEmpty()) {
        QFile::remove(part);
        // Every failure is told as the zip not being created, with the reason as its detail.
        return fail(error, withDetail(cannotWrite(zipPath), problem));
    }
    return true;
}

}  // namespace duvo::formats
