#include "startup/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include "common/paths.h"

namespace duvo::startup {

SingleInstance::SingleInstance(QString lockPath)
    : path_(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)) {}

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::defaultLockPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    const QByteArray key =
        QCryptographicHash::hash(QDir::cleanPath(paths::dataDir()).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return dir + QStringLiteral("/duvo-") + QString::fromLatin1(key) + QStringLiteral(".lock");
}

bool SingleInstance::acquire() {
    if (held()) return true;
    error_.clear();
    QDir().mkpath(QFileInfo(path_).absolutePath());
    lock_ = std::make_unique<QLockFile>(path_);
    // Only a dead owner makes a lock stale: a running copy keeps it however long it runs.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return true;
    const bool otherRuns = lock_->error() == QLockFile::LockFailedError;
    lock_.reset();
    if (otherRuns) return false;
    // The lock cannot be written at all (a runtime folder without rights): that
    // says nothing about another copy, so the start goes on without the guard.
    error_ = QStringLiteral("No se pudo crear el archivo de bloqueo ") + path_;
    return true;
}

bool SingleInstance::held() const { return lock_ && lock_->isLocked(); }

void SingleInstance::release() {
    if (lock_) lock_->unlock();
    lock_.reset();
}

}  // namespace duvo::startup
