#pragma once
// Refuses a second running copy of the program for the same data folder.
//
// Two lock files mark the running copy: one in the user's runtime folder
// (XDG_RUNTIME_DIR, else the temporary folder), named after the data folder's
// canonical path, so a symbolic link to the folder is the same folder; and one
// inside the data folder itself, which also stops a second system user whose
// settings point at the same folder. Each lock records its process id; a lock
// left by a process that no longer runs is stale and is taken over, so a crash
// never blocks the next start.

#include <QString>
#include <memory>

class QLockFile;

namespace duvo::startup {

class SingleInstance {
public:
    // lockPath empty: defaultLockPath(); sharedLockPath empty:
    // dataFolderLockPath().
    explicit SingleInstance(QString lockPath = {}, QString sharedLockPath = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes both locks. False only when another running process holds one of
    // them (then neither is kept). A lock that cannot be written at all does not
    // stop the start: true, and error() says why.
    bool acquire();
    bool held() const;
    void release();

    QString lockPath() const { return path_; }
    QString sharedLockPath() const { return sharedPath_; }
    QString error() const { return error_; }
    // After a refusal: true when only the lock in the data folder was taken, by
    // another session (another system user, or the same folder under another
    // name).
    bool heldByOtherSession() const { return otherSession_; }

    // The runtime-folder lock of the current data folder: one per data folder,
    // so that separate installations (DUVO_HOME) may run side by side while the
    // same one runs once.
    static QString defaultLockPath();
    // The lock inside the current data folder.
    static QString dataFolderLockPath();
    // The data folder's canonical path (symbolic links resolved), also while it
    // does not exist yet.
    static QString canonicalDataDir();

private:
    QString path_;
    QString sharedPath_;
    QString error_;
    bool otherSession_ = false;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> shared_;
};

}  // namespace duvo::startup
