#pragma once
// A FolioDialogOpener for tests: installs itself, records every request, and
// answers from a script instead of a modal window. A typed pair goes through
// the folio box's check and Aceptar's comparison; on a difference the question
// is asked through the Ui service (script its answer there): Yes takes the next
// scripted step as the correction, No closes with the difference. With the
// script empty the dialog is closed by its close box, which keeps the answer.

#include "search_queries/folio_dialog.h"

#include <QQueue>
#include <QVector>
#include <functional>

namespace duvo::search {

struct FolioStep {
    enum Kind { CloseBox, Cancel, Type } kind = CloseBox;
    QString folio;  // as keyed in the folio box
    QString fecha;  // as the masked box shows it, "dd/mm/yyyy" or with "_" prompts

    static FolioStep closeBox() { return {}; }
    static FolioStep cancel() { return {Cancel, {}, {}}; }
    static FolioStep type(const QString &folio, const QString &fecha) {
        return {Type, folio, fecha};
    }
};

class ScriptedFolioOpener : public FolioDialogOpener {
public:
    ScriptedFolioOpener();
    ~ScriptedFolioOpener() override;

    int open(const FolioRequest &request) override;

    QQueue<FolioStep> steps;
    // Called when the dialog is asked for, before it answers.
    std::function<void(const FolioRequest &)> onOpen;

    QVector<FolioRequest> requests;  // every opening, in order

private:
    ScopedOverride<FolioDialogOpener> override_{folioDialogOpenerSlot(), this};
};

}  // namespace duvo::search
