// The DUVO program: the start-up, then the main window's event loop.
#include "common/ui/application.h"
#include "openers.h"
#include "startup/main_window.h"
#include "startup/startup_sequence.h"

int main(int argc, char **argv) {
    duvo::ui::Application app(argc, argv);
    // The start-up shows and closes its own windows before the main window: the
    // program ends when the main window's closing is confirmed, not before.
    app.setQuitOnLastWindowClosed(false);

    duvo::startup::StartupSequence startup(duvo::app::programHooks());
    if (startup.run() == duvo::startup::StartupSequence::Outcome::Ended)
        return startup.exitCode();
    startup.mainWindow()->onClosed = [] { QCoreApplication::quit(); };
    return app.exec();
}
