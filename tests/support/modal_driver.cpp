#include "modal_driver.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <string>

namespace duvo::test {

ModalDriver::ModalDriver(std::chrono::milliseconds deadline) : deadline_(deadline) {}

ModalDriver::~ModalDriver() {
    stop();
}

void ModalDriver::stop() {
    for (QPointer<QTimer> &t : timers_) delete t.data();
    timers_.clear();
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
    QObject::connect(timer, &QTimer::timeout, [timer, clock, deadline, name, accepts, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && accepts(modal)) {
            // Stopped before the steps run: they may spin event loops of their own.
            timer->stop();
            timer->deleteLater();
            act(modal);
            return;
        }
        if (clock.elapsed() < deadline) return;
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "no " << name << " window became modal within " << deadline << " ms"
                      << (modal ? "; closed the modal window that was up instead" : "");
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else if (modal)
            modal->close();
    });
    timer->start(10);
}

}  // namespace duvo::test
