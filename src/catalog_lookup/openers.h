#pragma once
// Opening a picker: the openers build the picker's list, refuse an empty one
// with its own message, and show the picker through a PickerOpener. The program
// uses the modal window (QtPickerOpener, picker_dialog.h); tests install a
// ScriptedPickerOpener, so that the rules that open pickers run without a window.
//
// Every opener returns the chosen row, or nothing when the user cancelled or the
// list was empty. The caller decides where the row goes (targets.h); nothing is
// written for it.

#include "catalog_lookup/picker_setup.h"
#include "common/service_slot.h"

#include <QSqlError>
#include <optional>

namespace duvo::db {
class Recordset;
}

namespace duvo::catalog {

class PickerOpener {
public:
    virtual ~PickerOpener() = default;
    // Shows the picker described by setup (whose list is known not to be empty)
    // and returns the chosen row, or nothing on cancel.
    virtual std::optional<PickedRow> open(const PickerSetup &setup) = 0;
};

// The opener slot: the window library registers the modal window as the
// default; tests install a ScriptedPickerOpener.
ServiceSlot<PickerOpener> &pickerOpenerSlot();
inline PickerOpener &pickerOpener() { return pickerOpenerSlot().get(); }
// Installs an opener; nullptr goes back to the default. Does not take ownership.
inline void setPickerOpener(PickerOpener *opener) { pickerOpenerSlot().install(opener); }

// Shows a picker for setup: an empty list shows the setup's empty-catalogue
// message and opens nothing. A database error goes to err, or is shown when err
// is null.
std::optional<PickedRow> openPicker(const PickerSetup &setup, QSqlError *err = nullptr);

// ---- the openers ----
std::optional<PickedRow> prSeleccionaEstados(int iModo, QSqlError *err = nullptr);
std::optional<PickedRow> prSeleccionaJurisdicciones(const QString &sEdo, QSqlError *err = nullptr);
std::optional<PickedRow> prSeleccionaMunicipios(const QString &sEdo, int iModo,
                                                QSqlError *err = nullptr);
std::optional<PickedRow> prSeleccionaLocalidades(const QString &sEdo, const QString &sMpo,
                                                 int iModo, QSqlError *err = nullptr);
std::optional<PickedRow> prSeleccionaCausasListaDet(QSqlError *err = nullptr);
std::optional<PickedRow> prSeleccionaPadecimientos(QSqlError *err = nullptr);
// The same under the ailments window's filter (see setupPadecimientos).
std::optional<PickedRow> prSeleccionaPadecimientos(const SqlQuery &filter,
                                                   QSqlError *err = nullptr);
// The generic picker over the caller's statement (key first, description
// `Descrip`); iCampoSelCat lays it out. Empties the status-bar message panel
// when it returns.
std::optional<PickedRow> prSeleccionaCatalogo(int iCampoSelCat, const SqlQuery &query,
                                              QSqlError *err = nullptr);
// The ICD-10 code picker. Nothing is shown for a request without a list (code
// 1000 with a cause position other than 1, 2 or 3). Lists every code while the
// detailed-list catalogue window is loaded, only four-character codes otherwise.
std::optional<PickedRow> prSeleccionaListaDet(const ListaDetRequest &request,
                                              QSqlError *err = nullptr);

// ---- handing a choice to a record set (browse mode) ----
// The ICD-10 picker in browse mode moves the detailed-list catalogue's record
// set to the chosen code (column CAUSA); the ailment picker moves the ailments
// record set to the chosen ailment. Both search from the first row, so a row
// before the current one is found too. False (and the record set past its last
// row) when the code is not there.
bool locateListaDet(db::Recordset &rsCatListaDet, const QString &clave);
bool locatePadecimiento(db::Recordset &rsPadecimientos, const QString &causa);

}  // namespace duvo::catalog
