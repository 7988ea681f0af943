#pragma once
// The catalogue look-ups of the start-parameter window, over the template
// database (never the working database's catalogues): whether a box's code is
// one the configuration may take, the descriptions its labels show, and the pick
// list offered when a code is refused. Every value is bound; the window only
// hands over its boxes' texts.
//
// A database error is shown (error icon) where it happens and answered as
// Fila::Error, an empty description or no choice.

#include <QString>
#include <optional>

namespace duvo::startup {

// The boxes of the start-parameter window by number. The number is also the
// template picker's code of the box's pick list (targetSelCatParamIni).
enum CajaParametro {
    CajaEstado = 0,
    CajaJurisdiccion = 1,
    CajaAno = 2,
    CajaInstitucion = 3,
    CajaPerfil = 4,
    CajaClues = 5,
    CajaMunicipio = 6,
};

// A number as the boxes are read: the leading digits, 0 when there are none.
int valorCaja(const QString &text);

enum class Fila { Si, No, Error };

// A look-up's answer: found (with the row's description), not found, or a
// database error (already shown).
struct Hallazgo {
    Fila fila = Fila::No;
    QString descrip;
    bool encontrado() const { return fila == Fila::Si; }
};

// What a box's pick list gave: the key chosen, or none (the list closed without
// a choice). `vacia`: the list had no row to offer (the picker says so and opens
// nothing), so no choice can be made there whatever the operator does.
struct Escogido {
    std::optional<QString> clave;
    bool vacia = false;
};

// ---- profile ----
Hallazgo buscaPerfil(const QString &perfil);
// The profiles, by number.
Escogido escogePerfil();

// ---- institution (IdSitio, two digits) ----
// A national or state configuration (profile 0 or 1) may not choose 00, 08, 09,
// 10, 11, 12 or 99; the others may not choose 00, 10, 11, 12 or 99.
Hallazgo buscaInstitucion(const QString &perfil, const QString &institucion);
Escogido escogeInstitucion(const QString &perfil);

// ---- state: one with health units of the institution ----
// The label: any state of the catalogue.
QString etiquetaEstado(const QString &estado);
// A state (not 00, 33-36, 88, 99) where the institution has units with a CLUES.
Hallazgo buscaEstado(const QString &institucion, const QString &estado);
Escogido escogeEstado(const QString &institucion);

// ---- jurisdiction of the state ----
// The label: any jurisdiction of the state but 00 and 88.
QString etiquetaJurisdiccion(const QString &estado, const QString &jurisdiccion);
// A jurisdiction of the state other than 00, 33, 34, 88 and 99.
Hallazgo buscaJurisdiccion(const QString &estado, const QString &jurisdiccion);
Escogido escogeJurisdiccion(const QString &estado);

// ---- municipality of the state (also the label) ----
// A municipality of the state other than 000 and 888.
Hallazgo buscaMunicipio(const QString &estado, const QString &municipio);
Escogido escogeMunicipio(const QString &estado);

// ---- CLUES ----
// The label: the unit's name.
QString etiquetaClues(const QString &clues);
// A unit other than 9999 and 9997; a unit named "NO TIENE CLUES" only for
// institution 9 (private units may lack a CLUES of their own).
Hallazgo buscaClues(const QString &clues, const QString &institucion);
// The units of the institution in the state, and the national ones (state 99)
// other than 9997 and 9999; 9998 only for a health-unit configuration (profile
// 3) of institution 9.
Escogido escogeClues(const QString &institucion, const QString &perfil,
                     const QString &estado);

}  // namespace duvo::startup
