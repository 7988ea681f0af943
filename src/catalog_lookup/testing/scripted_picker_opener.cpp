/*
 * Stands in for the modal picker in tests: open() logs each setup, calls onOpen, then takes the
 * next scripted answer. Key and Position answers run the picker's own statement through rowsOf()
 * and choose among its real rows; Row answers return the given row, with its key filled in when
 * empty.
 */
#include "catalog_lookup/testing/scripted_picker_opener.h"

#include "common/db/database.h"
#include "common/db/recordset.h"

namespace duvo::catalog {

ScriptedPickerOpener::ScriptedPickerOpener() = default;

ScriptedPickerOpener::~ScriptedPickerOpener() = default;

QVector<PickedRow> ScriptedPickerOpener::rowsOf(const PickerSetup &setup) {
    QVector<PickedRow> out;
    // No extra condition: the setup's own statement with its fixed values.
    const SqlQuery q = composeQuery(setup.source);
    db::Recordset rs;
    // An empty connection name means the shared kCnBD; a statement that fails to open yields no
    // rows, so Key and Position answers then cancel.
    if (!rs.open(QSqlDatabase::database(setup.source.connection.isEmpty()
                                            ? QLatin1String(db::kCnBD)
                                            : setup.source.connection,
                                        false),
                 q.sql, q.values))
        return out;
    for (const QVariantList &values : rs.rows()) {
        PickedRow r;
        r.names = rs.fieldNames();
        r.values = values;
        r.key = r.text(setup.keyColumn);
        out << r;
    }
    return out;
}

std::optional<PickedRow> ScriptedPickerOpener::open(const PickerSetup &setup) {
    // Recorded before any answer, even when the script is empty.
    opened << setup;
    if (onOpen) onOpen(setup);
    if (answers.isEmpty()) return std::nullopt;
    const PickerAnswer a = answers.dequeue();
    switch (a.kind) {
    case PickerAnswer::Cancel: return std::nullopt;
    case PickerAnswer::Row: {
        PickedRow r = a.row;
        // A given row without a key takes it from the setup's key column.
        if (r.key.isEmpty()) r.key = r.text(setup.keyColumn);
        return r;
    }
    case PickerAnswer::Key:
        // The statement runs again on each call; the first row with an equal key is chosen.
        for (const PickedRow &r : rowsOf(setup))
            if (r.key == a.key) return r;
        return std::nullopt;
    case PickerAnswer::Position: {
        const auto rows = rowsOf(setup);
        // A position outside the rows cancels.
        if (a.position >= 0 && a.position < rows.size()) return rows.at(a.position);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

}  // namespace duvo::catalog
