#pragma once
// The whole-certificate check before a fetal death certificate is saved
// (ValidaDatosCertDefFetal): the folio and items 1 to 37, question by question
// in the order of the paper form. The first question that fails ends the run:
// the operator has been told (a box through ui()), and the result names the
// control that takes the focus. Questions to confirm an unusual value are
// Yes/No boxes; No ends the run like a failure.
//
// The check works on the window's values (FormaFetal) and changes them on the
// way; these changes stay whatever the result, and the window writes them back
// to its controls:
//   - txt_5_2 gets "00" (and is disabled) when item 5.1 is unanswered or not "yes";
//   - the parts of an address after a missing state or municipality, and the
//     unit's name and CLUES after a missing site, are emptied;
//   - the marital status becomes "unknown" on a Yes at item 22.
// It also says where the tall window was last scrolled (Top in twips) and
// whether the health-unit list must be offered (a blank CLUES).

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "fetal_capture/field_model.h"

namespace duvo::fetal_capture {

// Catalogue keys the check relies on. The rules name list entries by their
// place in a list ordered by key; each constant is the key that holds that
// place in the catalogues, so a catalogue returned in another order cannot
// change a rule.
namespace claves {
inline constexpr int kSi = 1;                    // TipoSiNo_tsn: yes (cbo_5_1 and cbo_28, first entry; cbo_14_1)
inline constexpr int kMadreNoVive = 2;           // cbo_28, second entry: the mother does not live
inline constexpr int kProductoMultiple1 = 2;     // cbo_4, second and third entries: a pregnancy
inline constexpr int kProductoMultiple2 = 3;     //   with more than one product
inline constexpr int kProcedimientoOtro = 4;     // cbo_13, fourth entry: another procedure
inline constexpr int kEstadoConyugalCasada = 5;  // cbo_22: married
inline constexpr int kEstadoConyugalSeIgnora = 9;
inline constexpr int kEscolaridadProfesional = 7;  // cbo_24: professional level
// cbo_14_2: husband or wife, son or daughter, former spouse, grandchild.
inline constexpr int kParentescosNoMenor[] = {1, 2, 3, 7};
}  // namespace claves

struct ContextoRevision {
    QString sAnoActual;  // four digits
    QDate hoy;
    bool permiteValidarCausas = true;  // PermiteValidarCausas for the capture place and profile
    // Whether the marital-status list has an entry with that key; every key
    // when not set.
    std::function<bool(int)> estadoConyugalTieneClave;

    // From the session: working year, today, the cause rule of its capture place and profile.
    static ContextoRevision deSesion();
};

struct ResultadoRevision {
    bool ok = false;
    int paso = 0;             // the step that ended the run (numbered as the check's steps); 0 when passed
    QString foco;             // control that takes the focus; empty: the check moves none
    bool buscaClues = false;  // a blank CLUES: the window offers the health units (BuscaCLUES) after the box
    int topVentana = 0;       // the window's Top in twips where the run left it: 0, -8000 or -14500
    QStringList deshabilitados;  // controls the run disabled (txt_5_2)
};

// Runs the check, showing its boxes and asking its questions through ui().
// Values: texts as the window shows them; list entries by item data; the
// pickers' dates. A picker without a value (a stored date that is no calendar
// date) is not later than today.
ResultadoRevision ValidaDatosCertDefFetal(FormaFetal &forma, const ContextoRevision &ctx);

}  // namespace duvo::fetal_capture
