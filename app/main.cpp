// The DUVO program: the start-up, then the main window's event loop.
#include "common/db/database.h"
#include "common/windows/application.h"
#include "app/openers.h"
#include "startup/windows/main_window.h"
#include "startup/windows/startup_sequence.h"

int main(int argc, char **argv) {
    duvo::db::preparaSqlite();
    duvo::ui::Application app(argc, argv);
    // The start-up shows and closes its own windows before the main window: the
    // program ends when the main window's closing is confirmed, not before.
    app.setQuitOnLastWindowClosed(false);
    // Qt's file, print and page set-up dialogs speak Spanish like the rest,
    // and dates and month names are Mexican Spanish on any machine.
    duvo::ui::installSpanishQtTranslations();
    duvo::ui::setSpanishMexicoLocale();
    // The windows behind the core's services.
    duvo::app::installServices();

    duvo::startup::StartupSequence startup(duvo::app::programHooks());
    if (startup.run() == duvo::startup::StartupSequence::Outcome::Ended)
        return startup.exitCode();
    startup.mainWindow()->onClosed = [] { QCoreApplication::quit(); };
    return app.exec();
}
