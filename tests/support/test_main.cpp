// Runs every GoogleTest test inside the program's application object, offscreen,
// with the settings store in a private folder so no test touches the user's own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/windows/application.h"

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    duvo::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
