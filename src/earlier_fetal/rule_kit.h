#pragma once
// The building blocks of the earlier fetal window's field rules: reading a
// box as a number, the refusal box, the catalogue-code rule with its generic
// picker, and the three families that several boxes share (day/month/year,
// hour and minutes, state/municipality/locality). Each rule takes the
// controller and answers whether the focus may leave the box.

#include <QMap>
#include <QSqlError>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "common/ui/ui.h"

namespace duvo::earlier_fetal {

class ControladorDefFetales;

namespace reglas {

using Regla = std::function<bool(ControladorDefFetales &)>;
// Box index -> the rule run when the focus leaves it.
using TablaReglas = QMap<int, Regla>;

// The box's text read as a whole number: blank counts as 0; nothing when it
// holds anything but digits (a pasted text).
std::optional<long long> numero(const QString &texto);
// The number padded with zeros to `ancho` digits; a text that is not a number
// comes back trimmed and unchanged.
QString rellena(const QString &texto, int ancho);

// The refusal box titled "Defunciones Fetales"; answers false (the focus stays).
bool rehusa(const QString &mensaje, ui::Icon icono);
// Shows a database error met by a rule; answers false (the focus stays, the
// box keeps its text).
bool errorBase(const QSqlError &e);

// Writes a box with bLlenadoAutomatico raised, so that nothing moves on by itself.
void llena(ControladorDefFetales &c, int caja, const QString &texto);

// A coded box checked against its catalogue through its description label.
struct CajaCatalogo {
    int caja;
    int etiqueta;
    const char *estado;  // status-panel text for an unknown code
    int codigo;          // the generic picker's layout code
    const char *lista;   // the picker's statement (fixed text, no values)
};
// Known: true. Unknown (blank, "CVE INEXISTENTE" or no description): the
// status text, the generic picker (a choice goes into the box) and false.
bool reglaCatalogo(ControladorDefFetales &c, const CajaCatalogo &cc);

// The date families: day, month and year boxes of one date.
struct CajasFecha {
    int dia, mes, anio;
};
bool reglaDia(ControladorDefFetales &c, const CajasFecha &f);
bool reglaMes(ControladorDefFetales &c, const CajasFecha &f);
bool reglaAnio(ControladorDefFetales &c, const CajasFecha &f);

// Hour or minutes: refused blank or above the limit, else two digits.
bool reglaHoraMinutos(ControladorDefFetales &c, int caja, int limite, const QString &vacio,
                      const QString &excedido);

// The place families: state, municipality and locality boxes with their labels.
struct CajasLugar {
    int estado, municipio, localidad;
    int etiquetaEstado, etiquetaMunicipio, etiquetaLocalidad;
};
bool reglaEstado(ControladorDefFetales &c, const CajasLugar &l);
bool reglaMunicipio(ControladorDefFetales &c, const CajasLugar &l);
bool reglaLocalidad(ControladorDefFetales &c, const CajasLugar &l);

// The rule tables of the two groups of boxes: the folio and the product with
// the expulsion (tab 0), and the causes, the mother and the certifier.
void registraReglasProducto(TablaReglas &t);
void registraReglasMadre(TablaReglas &t);

}  // namespace reglas

class ReglasDefFetales;
// A fresh set of the field rules (tests install one for their lifetime).
std::unique_ptr<ReglasDefFetales> creaReglasDefFetales();
// Installs the field rules as the window's default rules (called once at
// start-up).
void instalaReglasDefFetales();

}  // namespace duvo::earlier_fetal
