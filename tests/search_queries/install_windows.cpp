// The dialogs behind the openers, registered as the program does.
#include <gtest/gtest.h>

#include "search_queries/windows/folio_dialog_window.h"
#include "search_queries/windows/sheet_type_dialog_window.h"

namespace {
struct InstallWindows : ::testing::Environment {
    void SetUp() override {
        duvo::search::installFolioDialogWindow();
        duvo::search::installSheetTypeDialogWindow();
    }
};
const auto *const env = ::testing::AddGlobalTestEnvironment(new InstallWindows);
}  // namespace
