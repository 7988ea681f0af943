#pragma once
// A SheetTypeOpener for tests: installs itself, records every request, and
// answers from a script instead of a modal window. A chosen sheet goes through
// the same rule table as Aceptar, with its message shown through the Ui
// service; with the script empty it cancels.

#include "search_queries/sheet_type_dialog.h"

#include <QQueue>
#include <QVector>
#include <functional>

namespace duvo::search {

struct SheetTypeAnswer {
    enum Kind { Cancel, Choose } kind = Cancel;
    QString sheet;

    static SheetTypeAnswer cancel() { return {}; }
    static SheetTypeAnswer choose(const QString &sheet) { return {Choose, sheet}; }
};

class ScriptedSheetTypeOpener : public SheetTypeOpener {
public:
    ScriptedSheetTypeOpener();
    ~ScriptedSheetTypeOpener() override;

    SheetTypeResult open(const SheetTypeRequest &request) override;

    QQueue<SheetTypeAnswer> answers;
    // Called when the dialog is asked for, before it answers.
    std::function<void(const SheetTypeRequest &)> onOpen;

    QVector<SheetTypeRequest> requests;  // every opening, in order

private:
    ScopedOverride<SheetTypeOpener> override_{sheetTypeOpenerSlot(), this};
};

}  // namespace duvo::search
