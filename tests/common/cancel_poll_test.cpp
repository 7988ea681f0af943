// The cancel window of a long run: its poll keeps the windows painted but lets
// no user input reach any window but its own, before and after it shows, so a
// second press of a button cannot start other work inside the running
// statement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/windows/qt_ui.h"

namespace duvo::ui::test {
namespace {

QProgressDialog *cancelWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible()) return d;
    return nullptr;
}

TEST(CancelPoll, TakesNoUserInputButTheCancelWindows) {
    QPushButton run(QStringLiteral("&Ejecutar"));
    int runs = 0;
    QObject::connect(&run, &QPushButton::clicked, [&] { ++runs; });
    run.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&run));
    auto press = [&] {
        QTest::mouseClick(&run, Qt::LeftButton);
        QTest::keyClick(&run, Qt::Key_Space);
        QTest::keyClick(&run, Qt::Key_E, Qt::AltModifier);
    };
    // Outside a run the button takes the presses (the shortcut's click comes
    // a moment later).
    press();
    QTest::qWait(300);
    const int outside = runs;
    ASSERT_EQ(outside, 3);

    {
        std::unique_ptr<Ui::Cancelable> poll = qtUi().startCancelable(QStringLiteral("Ejecutando"));
        // Presses that arrive while the poll processes events, before its window shows.
        QTimer::singleShot(0, press);
        EXPECT_FALSE(poll->cancelled());
        EXPECT_EQ(runs, outside);

        // Once the window shows, only its "Cancelar" is taken.
        QElapsedTimer waited;
        waited.start();
        while (!cancelWindow() && waited.elapsed() < 10000) {
            EXPECT_FALSE(poll->cancelled());
            QTest::qSleep(20);
        }
        QProgressDialog *window = cancelWindow();
        ASSERT_TRUE(window);
        QTimer::singleShot(0, press);
        EXPECT_FALSE(poll->cancelled());
        EXPECT_EQ(runs, outside);
        auto *cancel = window->findChild<QPushButton *>();
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancelar"));
        QTimer::singleShot(0, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
        EXPECT_TRUE(poll->cancelled());
    }
    EXPECT_FALSE(cancelWindow());
    // After the run the button is the user's again; what was pressed during it
    // is gone.
    QApplication::processEvents();
    EXPECT_EQ(runs, outside);
    press();
    QTest::qWait(300);
    EXPECT_GT(runs, outside);
}

// A box that the run itself opens while its poll lives (a message between two
// statements) takes the keyboard; the window the run started from still takes
// nothing until the poll is over.
TEST(CancelPoll, ABoxTheRunOpensTakesEnterAndTheWindowBeforeItWaits) {
    QDialog ventana;
    auto *texto = new QLineEdit(&ventana);
    ventana.setWindowModality(Qt::ApplicationModal);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    texto->setFocus();
    {
        std::unique_ptr<Ui::Cancelable> poll = qtUi().startCancelable(QStringLiteral("Ejecutando"));
        EXPECT_FALSE(poll->cancelled());
        QTest::keyClick(ventana.windowHandle(), Qt::Key_A);
        EXPECT_EQ(texto->text(), "");
        bool enter = false;
        QTimer pulsa;
        QObject::connect(&pulsa, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || enter) return;
            enter = true;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        pulsa.start(10);
        // Should Enter not reach it, the box is hidden after a while, and the
        // test fails. Hidden, not rejected: a reject is a close, which is user
        // input the filter under test may drop; and the box is looked for
        // among the windows, for the cancel window may be the active one by
        // then.
        bool rescatada = false;
        QTimer rescate;
        rescate.setSingleShot(true);
        QObject::connect(&rescate, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    rescatada = true;
                    box->hide();
                }
        });
        rescate.start(2000);
        qtUi().msgBox(QStringLiteral("No se encontró nada."), Icon::Information, Buttons::OK,
                      QStringLiteral("Consultas"), 0);
        EXPECT_TRUE(enter);
        EXPECT_FALSE(rescatada) << "Enter did not close the box";
        QTest::keyClick(ventana.windowHandle(), Qt::Key_B);
        EXPECT_EQ(texto->text(), "");
    }
    QTest::keyClick(ventana.windowHandle(), Qt::Key_C);
    EXPECT_EQ(texto->text(), "c");
}

}  // namespace
}  // namespace duvo::ui::test
