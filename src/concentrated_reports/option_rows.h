#pragma once
// The six concentrated-report windows as data: their captions, option groups
// (frame caption, option index, caption, meaning), the options their openers
// set, and how each one handles its place boxes (pickers, Esc, select on entry,
// level choice). The one dialog frame (windows/report_dialog.*) draws any
// of them from its row; the choices become an Elecciones value here, and the
// place-box check is a function of the box texts.

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalog_lookup/picker_setup.h"
#include "concentrated_reports/choices.h"

namespace duvo::concentrated_reports {

enum class Ventana { ListaDet, ListaMX, PrinCau, PorProg, ProgPrior, EdasIras };

// What an option button means.
enum class Sentido {
    ListaDetallada,
    ListaUno,
    ListaMexicana,
    ListaGBD,
    Diarreica,
    Respiratoria,
    Residencia,
    Defuncion,
    Estado,
    Jurisdiccion,
    Municipio,
    Hombres,
    Mujeres,
    SexoNoEspecificado,
    Ambos,
    Infantil,
    Preescolar,
    Escolar,
    Productiva,
    Posproductiva,
    EdadNoEspecificada,
    General,
    Otro,
    Mensual,
    Fechas,
    Semana,
    Todo,
    Capitulos,
    Causas,
};

struct Opcion {
    int indice;      // optReporte(indice)
    QString titulo;  // caption, "&" marks the access key
    Sentido sentido;
};

// A frame of option buttons.
struct GrupoOpciones {
    QString nombre;  // our own object name ("fraLugar"...)
    QString titulo;  // frame caption as the window shows it
    QList<Opcion> opciones;
};

// How the jurisdiction box opens its picker.
enum class PickerJurisdiccion {
    Generico,        // prSeleccionaCatalogo on the state's CATJURISD rows
    Jurisdicciones,  // prSeleccionaJurisdicciones on the state
};

struct DescripcionVentana {
    Ventana ventana;
    QString nombre;      // the window's name (frmRepListaDet...)
    QString titulo;      // caption
    QString item;        // the report menu item that opens it (mnuRpt(0)...)
    QString itemTitulo;  // the item's caption under "Reportes Concentrados"
    QList<GrupoOpciones> grupos;
    QList<int> abreCon;  // options the opener sets, in order
    // The report-kind list (cmbReporte) and its items; empty: none.
    QString combo;
    QStringList itemsCombo;
    bool periodoMeses = true;      // month combos and year label
    bool periodoListaDet = false;  // also dates and week boxes
    bool etiquetaOtro = false;     // lblDatos(10): the group chosen for "O&tro"

    // Place boxes.
    bool reglasLugar = true;  // key filter, check and auto-advance
    int codigoEstado = 0;     // state picker request code
    PickerJurisdiccion pickerJur = PickerJurisdiccion::Jurisdicciones;
    int codigoJurisdiccion = 0;      // jurisdiction or generic picker request code
    int codigoMunicipio = 0;         // municipality picker request code
    bool seleccionaAlEntrar = true;  // GotFocus selects the whole text
    bool escCierra = true;           // Esc in a place box closes the window
    // Esc anywhere else never closes the window: it presses the window's cancel
    // button when it has one (the detailed list's "<<"), is refused with a
    // beep where a place box refuses it too, and does nothing otherwise.
    bool nivelVacia = false;         // choosing jurisdiction or municipality empties it
    bool nivelTab = false;           // choosing a level moves the focus on
    bool cajasDerecha = false;       // place boxes right-aligned

    const Opcion *opcion(int indice) const;
    const Opcion *opcionPor(Sentido s) const;
};

const QList<DescripcionVentana> &ventanas();
const DescripcionVentana &descripcion(Ventana v);
const DescripcionVentana *descripcionPorNombre(const QString &nombre);

// The window's choices: `marcadas` are the indexes of the options on.
// `cajas` are txtDatos(0) to txtDatos(5) as the window holds them (missing ones
// empty), `meses` the list positions of cmbMeses(0) and (1), `reporte` the
// report list's index (-1: none).
Elecciones eleccionesDe(const DescripcionVentana &d, const QList<int> &marcadas,
                        const QStringList &cajas, int mesDe, int mesA, int reporte,
                        const QString &anio);

// ------------------------------------------------------------ place boxes

// What leaving a place box does.
struct RevisionCaja {
    enum Accion {
        Acepta,      // the box is rewritten with `texto` and the focus goes
        AbrePicker,  // the key is unknown: the window's picker opens, the focus stays
        PideEstado,  // the state box is empty: message shown, focus to the state box
    };
    Accion accion = Acepta;
    QString texto;
    QSqlError error;  // a failed look-up (the focus stays)
};

// The check of place box `indice` (0 state, 1 jurisdiction, 2 municipality)
// holding `texto`, with `estado` the state box's text. Box 1 or 2 with an empty
// state box shows "Primero tiene que seleccionar al Estado.". A jurisdiction is
// recognised when CATJURISD has it for the state.
RevisionCaja revisaCajaLugar(QSqlDatabase db, const DescripcionVentana &d, int indice,
                             const QString &estado, const QString &texto);

// Opens the window's picker for place box `indice` and returns the key to
// write into the box, or nothing when the picker was cancelled or empty.
std::optional<QString> eligeLugar(const DescripcionVentana &d, int indice, const QString &estado);

}  // namespace duvo::concentrated_reports
