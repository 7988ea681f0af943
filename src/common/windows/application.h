#pragma once
// The program's application class. It routes mouse presses and focus keys
// through the leave guard before Qt moves the focus. Tests use it too.

#include <QApplication>
#include <QPointer>

class QKeyEvent;
class QMouseEvent;

namespace duvo::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    // True when the event must be swallowed because the control being left
    // refused to let the focus go.
    bool refusedByGuard(QWidget *receiver, QEvent *event);
    bool refusesKey(QWidget *receiver, QKeyEvent *event);
    bool refusesPress(QWidget *receiver, QMouseEvent *event);

    // The widget whose press was swallowed: its release is swallowed too.
    QPointer<QWidget> swallowedPress_;
};

}  // namespace duvo::ui
