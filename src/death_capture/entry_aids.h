#pragma once
// The entry aids of the capture window as plain tables: which characters each
// text box accepts (upper case), what F3 and F4 fill in, where the window
// scrolls for a field by screen size, and the order Enter and Tab follow. No
// window code here; frmCapCerDef applies them.

#include <QChar>
#include <QSize>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "death_record/field_model.h"

namespace duvo::capture {

// ---- character classes ----

struct ClaseCaracteres {
    QString caracteres;  // accepted besides Backspace, compared after upper-casing
    bool espacio = false;  // a space is accepted as typed
};

// The class of txtdatos(index); nullopt for a box without one (its keys pass
// unchanged).
std::optional<ClaseCaracteres> claseCampo(int index);

// What a typed character becomes in txtdatos(index): the character to insert,
// or nullopt when it is refused (the caller beeps). A space passes where the
// class takes spaces; anything else is upper-cased and must be in the class.
std::optional<QChar> filtraCaracter(int index, QChar typed);

// Pasted text through the same classes: refused characters (line breaks too)
// are dropped and `rechazados` counts them.
QString filtraTexto(int index, const QString &text, int *rechazados = nullptr);

// ---- F3 and F4 ----

// The writes of F3 (not specified) or F4 (unknown) in txtdatos(index), in the
// order they are made; empty when the field has no value for that key.
std::vector<std::pair<int, QString>> rellenoTecla(int index, bool f4);

// ---- scrolling to the block ----

// The window's top edge, in twips, for a text box receiving the focus on a
// screen of that size in pixels: 0 for the top group, negative for the lower
// blocks; nullopt for a field in no group (the window stays where it is).
std::optional<int> posicionBloque(QSize pantalla, int index);

// ---- tab order ----

// Every field in the order Enter and Tab follow after the button bar.
const std::vector<death_record::FieldId> &ordenTabulacion();

// The field model in the order the window draws it: the model's own order
// (the order a stored certificate is loaded in), except the place of death's
// jurisdiction (16.6), which the model loads right after the state it depends
// on: it is drawn below its colonia (16.2), from which Enter reaches it, so
// the focus never jumps up out of sight.
const std::vector<death_record::FieldDef> &camposEnPantalla();

// ---- cause lines (item 20) ----
// Line k (0..5) of the cause list: description, time unit, time.
inline int causaDescripcion(int k) { return 35 + 8 * k; }
inline int causaUnidad(int k) { return 36 + 8 * k; }
inline int causaTiempo(int k) { return 37 + 8 * k; }
// The line of a description, time unit or time box; -1 for another box.
int lineaCausa(int index, int campo /*0 description, 1 unit, 2 time*/);

}  // namespace duvo::capture
