// Runs every GoogleTest test inside the program's application object, offscreen.
#include <gtest/gtest.h>

#include "common/ui/application.h"

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    duvo::ui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
