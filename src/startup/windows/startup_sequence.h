#pragma once
// The start-up of the program, in its fixed order:
//   1. a second running copy is refused; temporary files of a creation killed
//      half-way are removed;
//   2. the main window is created, hidden;
//   3. the eight start parameters are read from the settings store (ParamInicio);
//   4./5. not configured (no state): the template is opened, a user logs in, the
//      start-parameter window names, creates and opens the working database;
//   4./6. configured: the working database is named, its structure checked (a
//      file of another program or of a newer version is refused), the shared
//      connection opened and proved writable, a user logs in, and the database's
//      owner profile must admit the user's profile;
//   7. closing date and profile settled, the main window dressed and shown.
// A missing working database may be created empty on the spot (once); every other
// failure is reported and ends the program. An existing file is never replaced.
//
// The later windows come in through hooks, so that this library does not depend on
// them: the program (app/) fills them, tests replace them.

#include "startup/start_checks.h"

#include <QSize>
#include <QString>
#include <functional>
#include <memory>

namespace duvo::startup {

class mdiPrincipal;
class SingleInstance;

struct StartupHooks {
    // The login window, shown modally on cnBD. True when a user was admitted
    // (session().UsuarioActual filled); false when the operator cancelled.
    // Default: the login window frmInicio.
    std::function<bool()> login;
    // prAbreParametrosInicio: shows the start-parameter window with the
    // first-configuration flag (-1) and returns true once the parameters were
    // accepted and applied (working database named, created and open on cnBD);
    // false when cancelled. Unset: the program cannot be configured and ends.
    std::function<bool(int)> abreParametrosInicio;
    // The structure upgrades of every working database, run after the upgrade
    // warning when the working database's structure is older than this program's.
    // Receives the database's structure version; false when the working database
    // could not be brought up to date (the upgrade has said why): the program
    // ends. Unset: an older structure is reported and the program ends.
    std::function<bool(int)> actualizaEstructura;
    // Called right after the main window is created (hidden): registers the
    // openers of its menu items.
    std::function<void(mdiPrincipal &)> prepareWindow;
    // The screen size that chooses the background picture. Default: the primary
    // screen's.
    std::function<QSize()> screenSize;
};

class StartupSequence {
public:
    // lockPath empty: the single-instance lock of the current data folder.
    explicit StartupSequence(StartupHooks hooks = {}, QString lockPath = {});
    ~StartupSequence();
    StartupSequence(const StartupSequence &) = delete;
    StartupSequence &operator=(const StartupSequence &) = delete;

    enum class Outcome {
        Running,  // the main window is shown; the event loop takes over
        Ended     // refused, cancelled or failed: the program ends with exitCode()
    };
    Outcome run();
    int exitCode() const { return exitCode_; }

    // The main window (nullptr before step 2).
    mdiPrincipal *mainWindow() const { return window_.get(); }

    // How many times the login window was shown (tests).
    int logins() const { return logins_; }

private:
    enum class Step { Done, Failed, Missing, Ended };
    Step attempt(StartupError *err);
    Step unconfiguredRoad(StartupError *err);
    Step configuredRoad(StartupError *err);
    bool login();
    bool tail(StartupError *err);
    void end(int code);
    void busy(bool on);

    StartupHooks hooks_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<mdiPrincipal> window_;
    int exitCode_ = 0;
    int logins_ = 0;
    int busy_ = 0;
};

}  // namespace duvo::startup
