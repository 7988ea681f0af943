#pragma once
// What the capture window shows of a stored certificate, worked out before
// anything is written into the window: the display text of every bound control
// and the rules of the command buttons and the sheet-type indicator. No window
// code here.

#include <QSqlRecord>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "death_record/field_model.h"

namespace duvo::capture {

// One control's value as the window shows it.
struct DisplayValue {
    const death_record::FieldDef *field = nullptr;
    QString text;      // text boxes, date and hour boxes, the sheet type
    int checkState = 0;  // check boxes: 0 unchecked, 1 checked, 2 grey
};

// A stored certificate converted for display, in the order of the copy.
struct CertDisplay {
    QString sheetType;  // DEFTIPFORM, "" when null
    std::vector<DisplayValue> values;
};

// Converts a DEFUNCIONES row completely. A value a control cannot take (a date
// or hour that no mask can show, a flag that is no number) fails the whole
// conversion: nothing is returned and `error` names the column and the value.
std::optional<CertDisplay> convertirCertificado(const QSqlRecord &row, QString *error);

// A date as the date box shows it: a calendar date read day first comes out as
// dd/mm/yyyy; any other text ("99/99/9999", "88/88/8888", a date with unknown
// parts) unchanged; null as "__/__/____".
QString textoFecha(const QVariant &v);
// An hour as the hour box shows it: a clock time as hh:mm, any other text unchanged.
QString textoHora(const QVariant &v);
// A column's value as a text box shows it; numbers without a decimal part.
QString textoCampo(const QVariant &v);

// Whether the certificate on display may be changed or deleted at a capture
// level, given the lock boxes' states (only exactly 1, checked, locks).
bool fnPermiteCambioBorrado(int iPerfil, int estadoBloqueoE, int estadoBloqueoF);

// Enabled state of the twelve buttons for a mode (0 browse, 1 add or edit);
// nullopt for any other mode. `cambioBorrado` is the state of Cambios and
// Borrar in browse mode.
std::optional<std::array<bool, 12>> botonesPorModo(int iModo, bool cambioBorrado);

// Colours of the sheet-type indicator: text and background (an invalid
// background means the system's button face).
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool valid = false;
};
struct SheetColours {
    Rgb text;
    Rgb background;
};

// True when a stored date ("dd/mm/yyyy") or hour ("hh:mm") text fits its masked
// box as it stands (digits or prompts in place).
bool cabeEnMascara(bool hour, const QString &text);
SheetColours coloresTipoHoja(const QString &sTipoHoja);

}  // namespace duvo::capture
