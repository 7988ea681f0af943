#pragma once
// The sheet-type question of the capture windows: on which paper sheet was the
// certificate being keyed written, "1" the original or "2" the green sheet or a
// photocopy. Sheet "3" of CatTipoHojaCertificado is never offered nor accepted.
//
// The caller says whether it is adding or changing a certificate and which sheet
// the stored certificate has; the dialog answers with what the caller has to do
// next and leaves the chosen sheet in session().sTipoHojaSel ("0" unless a sheet
// was applied), which the record layer reads.
//
// The dialog is opened through a SheetTypeOpener: the program shows the modal
// window (sheet_type_dialog_window.h), tests install ScriptedSheetTypeOpener
// (sheet_type_dialog_scripted.h) and answer without a modal loop.

#include <QSqlError>
#include "common/service_slot.h"
#include "common/ui/key_entry.h"

#include <QString>

class QWidget;

namespace duvo::search {

enum class SheetTypeMode {
    Adding,   // a new certificate (also the fetal window's add and change)
    Editing,  // a stored certificate whose sheet is compared with the choice
};

// What the caller does once the dialog has closed.
enum class SheetTypeOutcome {
    Apply,   // sTipoHojaSel holds the chosen sheet: set the window up for it
             // (prAplicaTipoHojaCertDef with an empty text)
    Refuse,  // an original may not be edited from a copy: leave the mode
             // (cancela_desde_TipoHoja); sTipoHojaSel is "0"
    Cancel,  // Cancelar or Esc: leave the mode (cancela_desde_TipoHoja);
             // sTipoHojaSel is "0"
    Close,   // closed without a sheet (editing with a choice that is neither
             // "1" nor "2"): nothing more; sTipoHojaSel is "0"
};

struct SheetTypeResult {
    SheetTypeOutcome outcome = SheetTypeOutcome::Cancel;
    QString sTipoHojaSel = QStringLiteral("0");  // as left in the session

    bool applies() const { return outcome == SheetTypeOutcome::Apply; }
    // The capture window leaves add or edit mode.
    bool endsMode() const {
        return outcome == SheetTypeOutcome::Refuse || outcome == SheetTypeOutcome::Cancel;
    }
};

// What Aceptar does for a choice: the outcome and the information message shown
// first (empty: none). `stored` is the stored certificate's sheet (DEFTIPFORM),
// compared trimmed; `chosen` the entry's text.
struct SheetTypeDecision {
    SheetTypeOutcome outcome = SheetTypeOutcome::Close;
    QString message;
};
SheetTypeDecision sheetTypeRule(SheetTypeMode mode, const QString &stored, const QString &chosen);

// The capture window asks for the sheet only at institution "01" and at the
// profiles 0, 1 and 2; otherwise it sets itself up with the sheet it decides.
bool showsSheetTypeDialog(const QString &sLugarCaptura, int iPerfilAcceso);

// ---- the dialog's texts and look-ups ----
const QString &sheetTypeCaption();
// The sheet types the picker offers (every type but the photocopy "3"), in key
// order.
const QString &sheetTypePickerQuery();  // "Hoja de Certificado de Defunción"
// What the sheet entry takes from the keyboard: the offered sheets "1" and "2".
ui::CharClass sheetTypeKeys();
// The picker request code under which the chosen key goes to the entry.
inline constexpr int kCampoSelCatTipoHoja = 314;
// Description of an offered sheet ("1" or "2" of the catalogue, never "3"):
// "CVE INEXISTENTE" for any other code, also for an empty one. A database
// error goes to err (or is shown when err is null) and answers the empty text.
QString sheetTypeDescription(const QString &code, QSqlError *err = nullptr);

// ---- opening ----
struct SheetTypeRequest {
    SheetTypeMode mode = SheetTypeMode::Adding;
    QString sTipoHojaReg;       // stored sheet; read only when editing
    QWidget *parent = nullptr;  // window the modal dialog belongs to
};

class SheetTypeOpener {
public:
    virtual ~SheetTypeOpener() = default;
    // Asks for the sheet and returns when the dialog has closed.
    virtual SheetTypeResult open(const SheetTypeRequest &request) = 0;
};

// The opener slot: the window library registers the modal dialog as the default.
ServiceSlot<SheetTypeOpener> &sheetTypeOpenerSlot();
inline SheetTypeOpener &sheetTypeOpener() {
    return sheetTypeOpenerSlot().get();
}
// Installs an opener; nullptr goes back to the default. Does not take ownership.
inline void setSheetTypeOpener(SheetTypeOpener *opener) {
    sheetTypeOpenerSlot().install(opener);
}

// Opens the dialog through the installed opener. session().sTipoHojaSel holds
// the result's sheet afterwards ("0" unless applied).
SheetTypeResult askSheetType(SheetTypeMode mode, const QString &sTipoHojaReg,
                             QWidget *parent = nullptr);

}  // namespace duvo::search
