/*
 * Opens pickers. Each public opener builds a PickerSetup with its picker_setup builder and passes
 * it to openPicker. openPicker first asks the database for one row of the composed list. On a
 * database error it reports the error and returns nothing; on an empty list with an
 * empty-catalogue text it shows that message and returns nothing. Otherwise it hands the setup to
 * whichever PickerOpener the shared slot holds, and the chosen row, or nothing, goes straight back
 * to the caller. The two locate helpers instead move a caller's record set to a chosen code.
 */
#include "catalog_lookup/openers.h"

#include "catalog_lookup/loaded_windows.h"
#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "common/db/recordset.h"
#include "common/ui/ui.h"

#include <QSqlQuery>

#include <optional>

namespace duvo::catalog {

// The slot is a function-local static, so it is built on first use and is the same object for
// openPicker, pickerOpener() and setPickerOpener.
ServiceSlot<PickerOpener> &pickerOpenerSlot() {
    static ServiceSlot<PickerOpener> slot("pickerOpener()");
    return slot;
}

std::optional<PickedRow> openPicker(const PickerSetup &setup, QSqlError *err) {
    // Cleared first, so a caller that passes err finds an invalid error unless this call fails.
    if (err) *err = QSqlError();
    // Is there anything to show? One row is enough to know.
    const SqlQuery q = composeQuery(setup.source);
    // An empty connection name falls back to the working database kCnBD; the false argument only
    // looks the connection up and does not open it.
    QSqlQuery probe(QSqlDatabase::database(
        setup.source.connection.isEmpty() ? QLatin1String(db::kCnBD) : setup.source.connection,
        false));
    probe.setForwardOnly(true);
    bool leida, hay = false;
    {
        // The opener keeps the hourglass while it reads the rows, if asked.
        std::optional<ui::Hourglass> reloj;
        // The optional holds the hourglass only inside this block, so it is gone before any
        // message or picker window appears.
        if (setup.hourglassWhileLoading) reloj.emplace();
        // Wrapping the list in SELECT 1 … LIMIT 1 lets the database stop at the first row, so a
        // list of 30000 rows still costs one row here.
        leida = db::execQuery(
            probe, QStringLiteral("SELECT 1 FROM (") + q.sql + QStringLiteral(") LIMIT 1"), q.values);
        if (leida) hay = probe.next();
    }
    if (!leida) {
        reportUnasked(probe.lastError(), err);
        return std::nullopt;
    }
    // A picker without an empty-catalogue message of its own (the ICD-10
    // picker) opens on an empty list as well.
    if (!hay && !setup.emptyText.isEmpty()) {
        ui::ui().message(setup.emptyText, ui::Icon::Critical, setup.emptyTitle);
        return std::nullopt;
    }
    // Releases the probe's result set before the opener's window runs its own statements on the
    // same connection.
    probe.finish();
    return pickerOpener().open(setup);
}

std::optional<PickedRow> prSeleccionaEstados(int iModo, QSqlError *err) {
    return openPicker(setupEstados(iModo), err);
}

std::optional<PickedRow> prSeleccionaJurisdicciones(const QString &sEdo, QSqlError *err) {
    return openPicker(setupJurisdicciones(sEdo), err);
}

std::optional<PickedRow> prSeleccionaMunicipios(const QString &sEdo, int iModo, QSqlError *err) {
    return openPicker(setupMunicipios(sEdo, iModo), err);
}

std::optional<PickedRow> prSeleccionaLocalidades(const QString &sEdo, const QString &sMpo,
                                                 int iModo, QSqlError *err) {
    return openPicker(setupLocalidades(sEdo, sMpo, iModo), err);
}

std::optional<PickedRow> prSeleccionaCausasListaDet(QSqlError *err) {
    return openPicker(setupCausasListaDet(), err);
}

std::optional<PickedRow> prSeleccionaPadecimientos(QSqlError *err) {
    return openPicker(setupPadecimientos(), err);
}

std::optional<PickedRow> prSeleccionaPadecimientos(const SqlQuery &filter, QSqlError *err) {
    return openPicker(setupPadecimientos(filter.sql, filter.values), err);
}

std::optional<PickedRow> prSeleccionaCatalogo(int iCampoSelCat, const SqlQuery &query,
                                              QSqlError *err) {
    std::optional<PickedRow> row;
    // A blank statement is refused with the generic picker's empty-catalogue text, and the
    // database is not touched.
    if (query.sql.trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("No hay datos en el Catálogo, verifique por favor....."),
                         ui::Icon::Critical, QStringLiteral("Catálogos"));
    } else {
        // The hourglass while the rows are read; the picker and its boxes
        // come with the arrow.
        PickerSetup setup = setupCatalogo(iCampoSelCat, query);
        setup.hourglassWhileLoading = true;
        row = openPicker(setup, err);
    }
    // Runs on both branches, so the status panel is emptied whether the picker was refused,
    // cancelled or chosen from.
    ui::ui().setStatus(QString());
    return row;
}

std::optional<PickedRow> prSeleccionaListaDet(const ListaDetRequest &request, QSqlError *err) {
    if (err) *err = QSqlError();
    const auto setup =
        setupListaDet(request, fnFormaCargada(QStringLiteral("frmCatListaDetallada")));
    // No setup means a code-1000 request without cause position 1, 2 or 3; err stays cleared and
    // no message is shown.
    if (!setup) return std::nullopt;
    return openPicker(*setup, err);
}

bool locateListaDet(db::Recordset &rsCatListaDet, const QString &clave) {
    return rsCatListaDet.Find(QStringLiteral("CAUSA"), clave, true);
}

bool locatePadecimiento(db::Recordset &rsPadecimientos, const QString &causa) {
    return rsPadecimientos.Find(QStringLiteral("CAUSA"), causa, true);
}

}  // namespace duvo::catalog
