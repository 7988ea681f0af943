/*
 * Sets both the organization and application names to DUVO at construction; notify hands every
 * event straight to QApplication::notify.
 */
#include "common/ui/application.h"

#include "common/ui/leave_guard.h"

namespace duvo::ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    setOrganizationName(QStringLiteral("DUVO"));
    setApplicationName(QStringLiteral("DUVO"));
}

bool Application::notify(QObject *receiver, QEvent *event) {
    return QApplication::notify(receiver, event);
}

}  // namespace duvo::ui
