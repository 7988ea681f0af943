// Runs every GoogleTest test inside the program's application object, offscreen,
// with the settings store in a private folder so no test touches the user's own.
// A misuse of the scripted Ui's record fails the running test at the caller's line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/db/database.h"
#include "common/windows/application.h"
#include "common/testing/scripted_ui.h"
#include "formats/package_db.h"

int main(int argc, char **argv) {
    duvo::db::preparaSqlite();
    // The Access reader the build made: the tests do not run beside it.
    duvo::formats::accessReaderFallback() = QStringLiteral(DUVO_ACCESS_READER_BUILD);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    duvo::ui::ScriptedUi::setMisuseReporter([](const char *file, int line, const QString &what) {
        ADD_FAILURE_AT(file, line) << what.toStdString();
    });
    duvo::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
