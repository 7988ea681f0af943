#pragma once
// A PickerOpener for tests: installs itself, records every picker it is asked to
// show, and answers from a script instead of a modal window. An answer can pick
// a row by its key or by its position among the picker's real rows (the
// picker's own statement runs), cancel, or hand back a given row. With the
// script empty it cancels.

#include "catalog_lookup/openers.h"

#include <QQueue>
#include <QVector>
#include <functional>

namespace duvo::catalog {

struct PickerAnswer {
    enum Kind { Cancel, Key, Position, Row } kind = Cancel;
    QString key;
    int position = 0;
    PickedRow row;

    static PickerAnswer cancel() { return {}; }
    static PickerAnswer byKey(const QString &k) {
        PickerAnswer a;
        a.kind = Key;
        a.key = k;
        return a;
    }
    static PickerAnswer at(int p) {
        PickerAnswer a;
        a.kind = Position;
        a.position = p;
        return a;
    }
    static PickerAnswer given(const PickedRow &r) {
        PickerAnswer a;
        a.kind = Row;
        a.row = r;
        return a;
    }
};

class ScriptedPickerOpener : public PickerOpener {
public:
    ScriptedPickerOpener();
    ~ScriptedPickerOpener() override;

    std::optional<PickedRow> open(const PickerSetup &setup) override;

    QQueue<PickerAnswer> answers;
    // Called when a picker is shown, before it answers.
    std::function<void(const PickerSetup &)> onOpen;

    QVector<PickerSetup> opened;  // every picker shown, in order
    const PickerSetup *last() const { return opened.isEmpty() ? nullptr : &opened.last(); }

    // The rows the picker would list, in its order.
    static QVector<PickedRow> rowsOf(const PickerSetup &setup);

private:
    ScopedOverride<PickerOpener> override_{pickerOpenerSlot(), this};
};

}  // namespace duvo::catalog
