#pragma once
// Helpers shared by the tests: a private data folder, an in-memory or file
// database, a fixed clock and scoped environment variables.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace duvo::test {

// Sets an environment variable (a null value unsets it) for the guard's
// lifetime. The previous value, or its absence, comes back when the guard goes,
// also when a failed assertion ends the test early.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray name_;
    QByteArray old_;
    bool wasSet_;
};

// A fresh data folder for the test's lifetime; DUVO_HOME points at it, and the
// session is reset.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    ScopedEnv home_;
};

// Opens (creating) a SQLite file at path as the named connection; runs the
// optional SQL script. Fails the test on error.
QSqlDatabase openScratch(const QString &path, const QString &connectionName,
                         const QString &script = {});

// Reads a fixture file from tests/fixtures; a missing fixture fails the test.
QString fixtureText(const QString &relative);
QByteArray fixtureBytes(const QString &relative);

// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);

// Fixes the session's clock at the given moment for the test's lifetime.
class FixedClock {
public:
    explicit FixedClock(const QDateTime &at);
    ~FixedClock();
};

// The logged-in user holds only the read-only right ("Consultar") for the
// object's lifetime.
class SoloConsulta {
public:
    SoloConsulta();
    ~SoloConsulta();
    SoloConsulta(const SoloConsulta &) = delete;
    SoloConsulta &operator=(const SoloConsulta &) = delete;

private:
    QString antes_;
};

}  // namespace duvo::test
