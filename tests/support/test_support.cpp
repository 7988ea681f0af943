/*
 * Implements the test helpers, mostly as guards that change shared process state in the
 * constructor and put it back in the destructor: an environment variable, the session's clock, the
 * current user's right. TempHome declares its QTemporaryDir before its ScopedEnv. Members are
 * built in declaration order, so DUVO_HOME only ever names a folder that exists, and they are
 * destroyed in reverse, so DUVO_HOME is restored before the folder is deleted. The file and
 * fixture readers report problems through non-fatal GoogleTest failures, so the test goes on with
 * an empty result.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>

#include "common/db/database.h"
#include "common/session.h"

namespace duvo::test {

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : name_(name), old_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    // Only a null array unsets; an empty but non-null one sets the variable to the empty string.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (wasSet_)
        qputenv(name_.constData(), old_);
    else
        qunsetenv(name_.constData());
}

TempHome::TempHome() : home_("DUVO_HOME", dir_.path().toLocal8Bit()) {
    // The reset runs in the body, after home_ has already pointed DUVO_HOME at the new folder.
    session().reset();
}

// DUVO_HOME comes back when home_ goes, after the body.
TempHome::~TempHome() {
    // The connection is closed before the session reset and before the members remove the folder
    // holding its file.
    db::closeCnBD();
    session().reset();
}

QSqlDatabase openScratch(const QString &path, const QString &connectionName,
                         const QString &script) {
    QFile f(path);
    // An existing file is opened as it is; a missing one is first created empty.
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        f.close();
    }
    QString err;
    const bool ok = db::openFile(path, connectionName, &err);
    EXPECT_TRUE(ok) << err.toStdString();
    // The connection is fetched without being opened again; when openFile failed, the script is
    // skipped.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (ok && !script.isEmpty()) {
        QSqlError e;
        EXPECT_TRUE(db::execScript(db, script, &e)) << db::errorText(e).toStdString();
    }
    return db;
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    // A missing file and an empty one give the same empty result.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QByteArray fixtureBytes(const QString &relative) {
    QFile f(QStringLiteral(DUVO_FIXTURES_DIR) + QLatin1Char('/') + relative);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << relative.toStdString();
        return {};
    }
    return f.readAll();
}

QString fixtureText(const QString &relative) { return QString::fromUtf8(fixtureBytes(relative)); }

FixedClock::FixedClock(const QDateTime &at) {
    // The moment is captured by value, so the clock stays valid after the constructor returns.
    session().setClock([at]() { return at; });
}

FixedClock::~FixedClock() { session().resetClock(); }

// The current right is saved in the initializer, before the body overwrites it.
SoloConsulta::SoloConsulta() : antes_(session().UsuarioActual.Der_usu) {
    session().UsuarioActual.Der_usu = QStringLiteral("2");
}

SoloConsulta::~SoloConsulta() { session().UsuarioActual.Der_usu = antes_; }

}  // namespace duvo::test
