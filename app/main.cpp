// The DUVO program: the start-up, then the main window's event loop.
#include "catalog_lookup/windows/picker_dialog.h"
#include "common/db/database.h"
#include "common/windows/application.h"
#include "death_capture/search_link.h"
#include "death_rules/rule_frame.h"
#include "exchange/windows/review_window.h"
#include "fetal_capture/fetal_rule_table.h"
#include "earlier_fetal/rule_kit.h"
#include "reports_engine/windows/preview_window.h"
#include "search_queries/windows/cert_search_windows.h"
#include "search_queries/windows/folio_dialog_window.h"
#include "search_queries/windows/sheet_type_dialog_window.h"
#include "openers.h"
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
    // The modal windows behind the core's openers.
    duvo::catalog::installPickerWindows();
    duvo::search::installFolioDialogWindow();
    duvo::search::installSheetTypeDialogWindow();
    duvo::report::installPreviewWindows();
    duvo::death_rules::installFieldRules();
    // Buscar of the capture window: the search menu and its windows.
    duvo::search::installCertSearchWindows();
    duvo::search::iconosBarra() = duvo::startup::prAsignaIconosBarra;
    duvo::capture::enlazaBusquedaCertificados();
    duvo::fetal_capture::installReglasFetal();
    duvo::earlier_fetal::instalaReglasDefFetales();
    duvo::exchange::installReceptionReviewWindows();

    duvo::startup::StartupSequence startup(duvo::app::programHooks());
    if (startup.run() == duvo::startup::StartupSequence::Outcome::Ended)
        return startup.exitCode();
    startup.mainWindow()->onClosed = [] { QCoreApplication::quit(); };
    return app.exec();
}
