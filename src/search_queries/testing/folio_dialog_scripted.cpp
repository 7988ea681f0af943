/*
 * Plays the folio dialog from scripted steps. Each typed step passes the folio box's check, and a
 * refused one beeps, shows the refusal and is consumed. An accepted pair is compared with the
 * request's folio and date. The loop stops on equality, on a No to the difference question, on
 * Cancel or on the close box, or when the script runs out.
 */
#include "search_queries/testing/folio_dialog_scripted.h"

#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo::search {

ScriptedFolioOpener::ScriptedFolioOpener() = default;

ScriptedFolioOpener::~ScriptedFolioOpener() = default;

int ScriptedFolioOpener::open(const FolioRequest &request) {
    requests << request;
    if (onOpen) onOpen(request);
    // Starts as cancelled, so an empty script or a leading close box answers kFolioCancelled. A
    // later close box keeps the last comparison's answer.
    int answer = kFolioCancelled;
    while (!steps.isEmpty()) {
        const FolioStep step = steps.dequeue();
        if (step.kind == FolioStep::CloseBox) break;
        if (step.kind == FolioStep::Cancel) {
            answer = kFolioCancelled;
            break;
        }
        QString folio;
        const QString refusal = checkFolio(step.folio, &folio);
        if (!refusal.isEmpty()) {
            // The box keeps the focus; the next step is the correction.
            ui::ui().beep();
            ui::ui().message(refusal, ui::Icon::Critical, folioTitle());
            continue;
        }
        const FolioComparison c = compareFolioAndDate(request.folio, request.fecha, folio, step.fecha);
        answer = c.answer;
        // Stored at once, so the session already holds the comparison while the difference
        // question is asked.
        session().iResultadoFolFN = answer;
        if (answer == kFolioEqual) break;
        if (!ui::ui().ask(folioDifferenceQuestion(c.line), folioTitle())) break;
    }
    session().iResultadoFolFN = answer;
    return answer;
}

}  // namespace duvo::search
