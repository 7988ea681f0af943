#pragma once
// The program's application class. It routes mouse presses and focus keys
// through the leave guard before Qt moves the focus. Tests use it too.

#include <QApplication>

namespace duvo::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace duvo::ui
