/*
 * Answers each opening from the queue of scripted answers, running sheetTypeRule and showing its
 * message as Aceptar would. The session's sheet is set to "0" first, so Cancel, an empty queue and
 * every outcome but Apply leave it at "0".
 */
#include "search_queries/testing/sheet_type_dialog_scripted.h"

#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo::search {

ScriptedSheetTypeOpener::ScriptedSheetTypeOpener() = default;

ScriptedSheetTypeOpener::~ScriptedSheetTypeOpener() = default;

SheetTypeResult ScriptedSheetTypeOpener::open(const SheetTypeRequest &request) {
    requests << request;
    if (onOpen) onOpen(request);
    Session &s = session();
    s.sTipoHojaSel = QStringLiteral("0");
    SheetTypeResult r;
    const SheetTypeAnswer a = answers.isEmpty() ? SheetTypeAnswer::cancel() : answers.dequeue();
    if (a.kind == SheetTypeAnswer::Cancel) return r;
    const SheetTypeDecision d = sheetTypeRule(request.mode, request.sTipoHojaReg, a.sheet);
    if (!d.message.isEmpty()) ui::ui().message(d.message, ui::Icon::Information);
    r.outcome = d.outcome;
    // Only an applied choice reaches the session, trimmed: " 2 " is stored as "2".
    if (d.outcome == SheetTypeOutcome::Apply) s.sTipoHojaSel = a.sheet.trimmed();
    r.sTipoHojaSel = s.sTipoHojaSel;
    return r;
}

}  // namespace duvo::search
