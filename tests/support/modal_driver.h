#pragma once
// Drives a modal window that the code under test opens and then waits in: a
// poll finds the window once it is the active modal widget and runs the test's
// steps on it, once.
//
// A poll never outlives its test: it stops when its window came, at a
// deadline (the test fails, and a window that is modal instead is closed, so
// the waiting code returns), and when the driver stops (in the fixture's
// TearDown) or goes. A poll left running could otherwise act on a later
// test's window, whatever order the tests run in.
//
// A driven window that is still open a while after its steps began (steps
// that never close it, a window of its own that nobody drives) fails the test
// too: it is closed, with every modal window above it, so that the code
// waiting in it returns instead of hanging until the test runner's time-out.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace duvo::test {

class ModalDriver {
public:
    // deadline: how long a window may take to become modal; openDeadline: how
    // long a driven window may stay open once its steps began.
    explicit ModalDriver(std::chrono::milliseconds deadline = std::chrono::seconds(20),
                         std::chrono::milliseconds openDeadline = std::chrono::seconds(60));
    ~ModalDriver();
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    // Runs drive on the next modal window of type W.
    template <class W>
    void next(std::function<void(W &)> drive) {
        watch(
            W::staticMetaObject.className(),
            [](QWidget *m) { return qobject_cast<W *>(m) != nullptr; },
            [drive](QWidget *m) { drive(*qobject_cast<W *>(m)); });
    }

    // Stops every poll still waiting and every watch over a driven window.
    void stop();
    // Polls still waiting for their window.
    int waiting() const;

private:
    void watch(const char *what, std::function<bool(QWidget *)> accepts,
               std::function<void(QWidget *)> act);
    void guard(QWidget *window, const std::string &name);

    std::chrono::milliseconds deadline_;
    std::chrono::milliseconds openDeadline_;
    std::vector<QPointer<QTimer>> timers_;
    std::vector<QPointer<QTimer>> guards_;
};

}  // namespace duvo::test
