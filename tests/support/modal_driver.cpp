#include "modal_driver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <string>

namespace duvo::test {

namespace {

// Closes the window, rejecting a dialog so that its exec() returns. A reject
// or a close is a close request that a filter under test may drop (a cancel
// poll's): a window still up then is hidden, which ends its exec() too.
void closeWindow(QWidget *w) {
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
    else
        w->close();
    if (w->isVisible()) w->hide();
}

}  // namespace

ModalDriver::ModalDriver(std::chrono::milliseconds deadline, std::chrono::milliseconds openDeadline)
    : deadline_(deadline), openDeadline_(openDeadline) {}

ModalDriver::~ModalDriver() {
    stop();
}

void ModalDriver::stop() {
    for (QPointer<QTimer> &t : timers_) delete t.data();
    timers_.clear();
    for (QPointer<QTimer> &t : guards_) delete t.data();
    guards_.clear();
}

int ModalDriver::waiting() const {
    int n = 0;
    for (const QPointer<QTimer> &t : timers_)
        if (t && t->isActive()) ++n;
    return n;
}

void ModalDriver::watch(const char *what, std::function<bool(QWidget *)> accepts,
                        std::function<void(QWidget *)> act) {
    auto *timer = new QTimer;
    timers_.emplace_back(timer);
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = deadline_.count();
    const std::string name = what;
    QObject::connect(timer, &QTimer::timeout, [this, timer, clock, deadline, name, accepts, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && accepts(modal)) {
            // Stopped before the steps run: they may spin event loops of their own.
            timer->stop();
            timer->deleteLater();
            guard(modal, name);
            act(modal);
            return;
        }
        if (clock.elapsed() < deadline) return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no " << name << " window became modal within " << deadline << " ms"
                      << (modal ? "; closed the modal window that was up instead" : "");
        if (modal) closeWindow(modal);
    });
    timer->start(10);
}

// Watches a driven window until it closes; past the open deadline the test
// fails and the window goes, with the modal windows opened above it first.
void ModalDriver::guard(QWidget *window, const std::string &name) {
    auto *timer = new QTimer;
    guards_.emplace_back(timer);
    QPointer<QWidget> watched(window);
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = openDeadline_.count();
    QObject::connect(timer, &QTimer::timeout, [timer, watched, clock, deadline, name] {
        if (!watched || !watched->isVisible()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (clock.elapsed() < deadline) return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the " << name << " window was still open " << deadline
                      << " ms after its steps began; closed it";
        // Hiding a modal window takes it off the modal stack at once: the
        // next one down is then the active one.
        for (int guardrail = 0; guardrail < 32 && watched && watched->isVisible(); ++guardrail) {
            QWidget *top = QApplication::activeModalWidget();
            if (!top || top == watched) {
                closeWindow(watched);
                break;
            }
            closeWindow(top);
            if (QApplication::activeModalWidget() == top) break;  // it refused to close
        }
    });
    timer->start(50);
}

}  // namespace duvo::test
