#pragma once
// Where a chosen row goes: the request codes of the pickers as data. A caller
// sets no process-wide code; it asks the opener for a row and, when one comes
// back, looks up its own code here to know which control receives which column.
// A cancelled picker returns nothing, so nothing is written anywhere.

#include "catalog_lookup/picker_setup.h"

#include <QString>
#include <optional>

namespace duvo::catalog {

enum class TargetKind {
    Box,       // a text box of a window: writing it raises its change handling
    Label,     // a label's caption
    Answer,    // no control: the caller takes the key itself (codes 50 and 1000)
    AgeGroup,  // the report label (description) and the chosen age group
};

struct PickTarget {
    TargetKind kind = TargetKind::Box;
    QString window;   // receiving window's class name; empty for Answer
    QString control;  // control array: "txtdatos", "txtDatos" or "lblDatos"
    int index = -1;   // index in the control array
    int column = 0;   // column of the chosen row that is written

    bool is(const QString &w, int i) const { return window == w && index == i; }
};

// Target tables, one per picker. Nothing for a code that the picker's table does
// not list: such a choice writes nothing.
std::optional<PickTarget> targetSelCat(int iCampoSelCat);
std::optional<PickTarget> targetSelEstado(int iCampoSelEstado);
std::optional<PickTarget> targetSelJurisd(int iCampoSelJurisd);
std::optional<PickTarget> targetSelMpo(int iCampoSelMpo);
std::optional<PickTarget> targetSelLoc(int iCampoSelLoc);
std::optional<PickTarget> targetListaDet(int iCampoListaDet);

// The value a target receives from a chosen row.
inline QString valueFor(const PickedRow &row, const PickTarget &t) { return row.text(t.column); }

// The age group chosen under codes 800 and 900 (GrupoEdadSel): unit key (one
// character), lower and upper bound, description.
struct GrupoEdad {
    QString unidad;  // exactly one character
    int inferior = 0;
    int superior = 0;
    QString descripcion;
};
// Writes the row (unit, lower bound, upper bound, description) into the group.
// A bound that is not a 16-bit number leaves that bound as it was.
void applyGrupoEdad(const PickedRow &row, GrupoEdad &g);

// Request codes of the capture window's place groups (state, municipality and
// locality pickers).
struct PlaceCodes {
    int estado, municipio, localidad;
};
inline constexpr PlaceCodes kResidencia{15, 16, 17};
inline constexpr PlaceCodes kDefuncion{30, 30, 30};
inline constexpr PlaceCodes kLesion{20, 32, 20};
inline constexpr PlaceCodes kRegistro{43, 5, 2};

}  // namespace duvo::catalog
