#include "startup/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "common/paths.h"

namespace duvo::startup {

namespace {

// Takes one lock: Taken, HeldElsewhere (another running process has it) or
// Unwritable (the lock file cannot be made at all).
enum class Toma { Taken, HeldElsewhere, Unwritable };

Toma toma(const QString &path, std::unique_ptr<QLockFile> *out) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead owner makes a lock stale: a running copy keeps it however long it runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        *out = std::move(lock);
        return Toma::Taken;
    }
    return lock->error() == QLockFile::LockFailedError ? Toma::HeldElsewhere : Toma::Unwritable;
}

}  // namespace

SingleInstance::SingleInstance(QString lockPath, QString sharedLockPath)
    : path_(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)),
      sharedPath_(sharedLockPath.isEmpty() ? dataFolderLockPath() : std::move(sharedLockPath)) {}

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::canonicalDataDir() {
    // The deepest folder that exists is resolved; what does not exist yet is
    // appended as it stands.
    QString rest;
    QString dir = QDir::cleanPath(QDir(paths::dataDir()).absolutePath());
    for (;;) {
        const QFileInfo fi(dir);
        if (fi.exists()) {
            const QString canon = fi.canonicalFilePath();
            return QDir::cleanPath((canon.isEmpty() ? dir : canon) + rest);
        }
        const int cut = dir.lastIndexOf(QLatin1Char('/'));
        if (cut <= 0) return QDir::cleanPath(dir + rest);
        rest = dir.mid(cut) + rest;
        dir = dir.left(cut);
    }
}

QString SingleInstance::defaultLockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    const QByteArray key =
        QCryptographicHash::hash(canonicalDataDir().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return dir + QStringLiteral("/duvo-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}

QString SingleInstance::dataFolderLockPath() {
    return canonicalDataDir() + QStringLiteral("/.DUVO-en-uso.lock");
}

bool SingleInstance::acquire() {
    if (held()) return true;
    error_.clear();
    otherSession_ = false;
    QStringList unwritable;
    switch (toma(path_, &lock_)) {
    case Toma::Taken: break;
    case Toma::HeldElsewhere: return false;
    // A lock that cannot be written at all (a folder without rights) says
    // nothing about another copy, so the start goes on without it.
    case Toma::Unwritable: unwritable << path_; break;
    }
    switch (toma(sharedPath_, &shared_)) {
    case Toma::Taken: break;
    case Toma::HeldElsewhere:
        release();
        otherSession_ = true;
        return false;
    case Toma::Unwritable: unwritable << sharedPath_; break;
    }
    if (!unwritable.isEmpty())
        error_ = QStringLiteral("No se pudo crear el archivo de bloqueo ") +
                 unwritable.join(QStringLiteral(", "));
    return true;
}

bool SingleInstance::held() const {
    return (lock_ && lock_->isLocked()) || (shared_ && shared_->isLocked());
}

void SingleInstance::release() {
    if (shared_) shared_->unlock();
    shared_.reset();
    if (lock_) lock_->unlock();
    lock_.reset();
}

}  // namespace duvo::startup
