// The test helpers themselves: a misread scripted Ui fails only the test that
// misread it, Qt strings print as text, environment variables come back, and a
// modal-window driver never outlives its test nor lets a window hang it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QTimer>

#include "common/testing/scripted_ui.h"
#include "modal_driver.h"
#include "test_support.h"

namespace {

using duvo::test::ModalDriver;
using duvo::test::ScopedEnv;

TEST(ScriptedUi, LastBoxWhenNoneWasShownFailsTheTestInsteadOfCrashing) {
    duvo::ui::ScriptedUi sui;
    sui.beep();
    sui.setStatus(QStringLiteral("Listo"));
    // Asking whether there is one is no misuse.
    EXPECT_FALSE(sui.lastBox());
    EXPECT_EQ(sui.lastBox(), nullptr);
    QString kind;
    EXPECT_NONFATAL_FAILURE(kind = sui.lastBox()->kind, "no message box was shown");
    EXPECT_EQ(kind, "none");

    sui.message(QStringLiteral("Hola"), duvo::ui::Icon::Information, QStringLiteral("Aviso"));
    sui.beep();
    ASSERT_NE(sui.lastBox(), nullptr);
    EXPECT_EQ(sui.lastBox()->text, "Hola");
    EXPECT_EQ(::testing::PrintToString(sui.lastBox()), "message box \"Hola\" titled \"Aviso\"");
}

TEST(QtPrinters, StringsPrintAsQuotedText) {
    EXPECT_EQ(::testing::PrintToString(QString::fromUtf8("Año\r\"x\"\t\x01")),
              "\"Año\\r\\\"x\\\"\\t\\x01\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("a"), QString::fromUtf8("ñ")}),
              "{ \"a\", \"ñ\" }");
    EXPECT_EQ(::testing::PrintToString(QStringList{}), "{}");
}

void setsThenEndsEarly() {
    ScopedEnv added("DUVO_TEST_ADDED", "x");
    ScopedEnv changed("DUVO_TEST_CHANGED", "after");
    ScopedEnv removed("DUVO_TEST_REMOVED", QByteArray());
    ASSERT_FALSE(qEnvironmentVariableIsSet("DUVO_TEST_REMOVED"));
    ASSERT_TRUE(false) << "ended early";
}

TEST(ScopedEnv, VariablesComeBackWhenAnAssertionEndsTheTestEarly) {
    ScopedEnv changed("DUVO_TEST_CHANGED", "before");
    ScopedEnv removed("DUVO_TEST_REMOVED", "kept");
    ASSERT_FALSE(qEnvironmentVariableIsSet("DUVO_TEST_ADDED"));
    EXPECT_FATAL_FAILURE(setsThenEndsEarly(), "ended early");
    EXPECT_FALSE(qEnvironmentVariableIsSet("DUVO_TEST_ADDED"));
    EXPECT_EQ(qgetenv("DUVO_TEST_CHANGED"), "before");
    EXPECT_EQ(qgetenv("DUVO_TEST_REMOVED"), "kept");
}

TEST(ModalDriver, GivesUpAtItsDeadlineAndClosesTheWindowThatWaits) {
    ModalDriver driver(std::chrono::milliseconds(50));
    QDialog other;
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            driver.next<QFileDialog>([](QFileDialog &) {});
            result = other.exec();
        },
        "no QFileDialog window became modal");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(driver.waiting(), 0);
}

// Steps that leave their window open, or open a window of their own that
// nobody drives, fail the test at the open deadline instead of hanging it:
// every window from the top down to the driven one is closed.
TEST(ModalDriver, ADrivenWindowLeftOpenFailsAndIsClosedAtItsDeadline) {
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "a window of the steps' own left open" : "the steps leave it open");
        ModalDriver driver(std::chrono::seconds(5), std::chrono::milliseconds(100));
        QDialog driven;
        int inner = -1, result = -1;
        driver.next<QDialog>([&](QDialog &d) {
            if (!nested) return;
            QDialog mine(&d);
            inner = mine.exec();
        });
        EXPECT_NONFATAL_FAILURE(result = driven.exec(), "window was still open 100 ms after its steps began");
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(inner, nested ? QDialog::Rejected : -1);
    }
    // A window its steps close in time fails nothing.
    ModalDriver driver(std::chrono::seconds(5), std::chrono::milliseconds(100));
    QDialog driven;
    driver.next<QDialog>([](QDialog &d) { QTimer::singleShot(20, &d, &QDialog::accept); });
    EXPECT_EQ(driven.exec(), QDialog::Accepted);
    QDialog later;
    QTimer::singleShot(300, &later, &QDialog::accept);
    EXPECT_EQ(later.exec(), QDialog::Accepted);
}

TEST(ModalDriver, StoppedDriverNeverActsOnALaterWindow) {
    bool acted = false;
    {
        ModalDriver driver;
        driver.next<QDialog>([&](QDialog &d) {
            acted = true;
            d.reject();
        });
        EXPECT_EQ(driver.waiting(), 1);
        driver.stop();  // as the fixtures do in TearDown
        EXPECT_EQ(driver.waiting(), 0);
    }
    QDialog later;
    QTimer::singleShot(100, &later, &QDialog::accept);
    EXPECT_EQ(later.exec(), QDialog::Accepted);
    EXPECT_FALSE(acted);
}

}  // namespace
