// The DUVO program.
#include <QMainWindow>

#include "common/ui/application.h"

int main(int argc, char **argv) {
    duvo::ui::Application app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("DUVO"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
