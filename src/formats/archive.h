#pragma once
// Zip and rar archives in process (libarchive): list the members, extract one
// named member into a folder of the caller's, write a zip. Packages come from
// other installations and offices, so nothing here ever extracts by the
// archive's own paths: the caller names the member and the folder, and
// memberProblem() tells which members are unsafe to take at all.

#include <QByteArray>
#include <QList>
#include <QString>

namespace duvo::formats {

struct ArchiveEntry {
    enum class Type { File, Directory, Symlink, Hardlink, Other };
    QString name;        // the member's path as stored (UTF-8 when the archive says so)
    Type type = Type::File;
    qint64 size = -1;    // declared size; -1 when the archive does not say
};

// Largest member a package may hold unless the caller sets another limit.
inline constexpr qint64 kDefaultMemberLimit = qint64(1) << 30;  // 1 GiB

// Lists the members of a zip or rar archive. False with error filled when the
// file is missing, is no archive of those kinds or is damaged.
bool listArchive(const QString &archivePath, QList<ArchiveEntry> *entries, QString *error);

// Why a member must not be taken from a package, or an empty text when it is a
// plain file with a plain name: a member inside a folder, a folder, a name with
// "..", an absolute path, a link, another special file, a member without a name
// or one larger than maxSize bytes.
QString memberProblem(const ArchiveEntry &entry, qint64 maxSize = kDefaultMemberLimit);

// Extracts the one member whose name is exactly memberName into destDir under
// the file name destName (which must be a plain file name). The member must be a
// regular file; extraction stops with an error once more than maxSize bytes
// come out, whatever the archive declared, and a partial file is removed. The
// destination is written new (an existing file of that name is replaced only by
// a complete copy). False with error filled on any failure.
bool extractMember(const QString &archivePath, const QString &memberName, const QString &destDir,
                   const QString &destName, qint64 maxSize, QString *error);

// Whether the member named exactly memberName holds the same bytes as the file
// at filePath, the two read side by side in blocks, nothing written (the
// member's own checksum is checked as it is read). True with *same set when
// both were read whole or until they first differ; false with error filled
// when the archive is missing or damaged, lacks that member or has it as
// something other than a plain file, or the file cannot be read.
bool memberMatchesFile(const QString &archivePath, const QString &memberName, const QString &filePath,
                       bool *same, QString *error);

// One file to put into a zip: its name in the archive and its content, either
// from a file on disk (sourcePath) or given (data, when sourcePath is empty).
struct ZipMember {
    QString name;
    QString sourcePath;
    QByteArray data;
};

// Writes a zip (deflated) holding the members in the given order. Names must be
// relative, without "..", and may use "/" for folders. The archive is written
// under a temporary name in the same folder and renamed when complete, so an
// existing file at zipPath is only ever replaced by a whole archive.
bool writeZip(const QString &zipPath, const QList<ZipMember> &members, QString *error);

}  // namespace duvo::formats
