// The picker window behind the openers, registered as the program does.
#include <gtest/gtest.h>

#include "catalog_lookup/windows/picker_dialog.h"

namespace {
struct InstallWindows : ::testing::Environment {
    void SetUp() override { duvo::catalog::installPickerWindows(); }
};
const auto *const env = ::testing::AddGlobalTestEnvironment(new InstallWindows);
}  // namespace
