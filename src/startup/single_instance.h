#pragma once
// Refuses a second running copy of the program for the same data folder.
//
// A lock file in the user's runtime folder (XDG_RUNTIME_DIR, else the temporary
// folder) marks the running copy. The lock records its process id; a lock left by a
// process that no longer runs is stale and is taken over, so a crash never blocks
// the next start.

#include <QString>
#include <memory>

class QLockFile;

namespace duvo::startup {

class SingleInstance {
public:
    // lockPath empty: defaultLockPath().
    explicit SingleInstance(QString lockPath = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Takes the lock. False only when another running process holds it. A lock
    // that cannot be written at all does not stop the start: true, and error()
    // says why.
    bool acquire();
    bool held() const;
    void release();

    QString lockPath() const { return path_; }
    QString error() const { return error_; }

    // The lock of the current data folder: one per data folder, so that separate
    // installations (DUVO_HOME) may run side by side while the same one runs once.
    static QString defaultLockPath();

private:
    QString path_;
    QString error_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace duvo::startup
