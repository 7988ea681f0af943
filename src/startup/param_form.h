#pragma once
// The start-parameter window "Configuración del DUVO" without widgets: each
// box's check on leaving (with its messages, look-ups and pick lists), what a
// change of a box clears or fills, which boxes a profile locks and fills, the
// checks on entering a box, the closing date's rules, the view and edit modes,
// the decisions of the window's activation and the buttons (Aceptar's checks
// and the application of the parameters).
//
// The window implements ParametrosInicioForm and forwards its events to
// ControladorParamInicio. Boxes are numbered as CajaParametro (param_lookups.h);
// the closing-date box is -1.

#include <QString>

#include "startup/apply_params.h"
#include "startup/param_lookups.h"

namespace duvo::startup {

// The closing-date box, next to the CajaParametro boxes.
inline constexpr int kCajaCierre = -1;

enum class ResultadoParamInicio { Aplicado, Cancelado, TerminarPrograma };

// How many characters a box takes: year 4, profile 1, municipality 3, CLUES 11,
// the others 2.
int largoCaja(int caja);
// Whether a box takes letters (A-Z) besides digits: only the CLUES.
bool cajaAlfanumerica(int caja);
// Whether the character (already upper-cased) is one the box takes.
bool caracterAdmitido(int caja, QChar c);

// The closing date the rules set for a year: "31/03/" + (year + 1); empty when
// the text is no year from 0 to 9998.
QString cierreMinimo(const QString &ano);

// The description labels, by their numbers in the window.
enum EtiquetaParametro {
    EtiquetaEstado = 3,
    EtiquetaJurisdiccion = 4,
    EtiquetaPerfil = 6,
    EtiquetaMunicipio = 9,
    EtiquetaInstitucion = 46,
    EtiquetaClues = 52,
};

// What the window can do for its rules.
class ParametrosInicioForm {
public:
    virtual ~ParametrosInicioForm() = default;
    // A box's text (kCajaCierre: the closing date as its mask shows it).
    virtual QString texto(int caja) const = 0;
    // Writes a box's text; its change rules run (ControladorParamInicio::alCambiar)
    // but it does not move on as a key press filling it would.
    virtual void escribe(int caja, const QString &text) = 0;
    // A locked box takes no keys and is skipped by Tab.
    virtual bool bloqueado(int caja) const = 0;
    virtual void bloquea(int caja, bool locked) = 0;
    virtual void enfoca(int caja) = 0;
    virtual void descripcion(int etiqueta, const QString &text) = 0;
    // Edit mode: Aceptar shown, Editar hidden and the boxes enabled; view mode
    // the other way round.
    virtual void muestraEdicion(bool edicion) = 0;
    virtual bool enEdicion() const = 0;
    virtual void cierra(ResultadoParamInicio resultado) = 0;
};

class ControladorParamInicio {
public:
    explicit ControladorParamInicio(ParametrosInicioForm &form) : form_(form) {}

    // The last leave check refused its box (a box then does not move on by itself).
    bool bCampoRechazado = false;
    // The operator chose to configure with the user's own profile.
    bool bPerfilDelUsuario = false;
    // The activation has asked (or had no need to ask) about the user's profile.
    bool bPerfilPreguntado = false;

    // Fills the boxes with stored parameters: profile first, so that the stored
    // values replace the profile's defaults.
    void llena(const StartParameters &p);
    // The parameters the boxes hold, as Aceptar hands them over (the profile -1
    // while its box is empty).
    StartParameters parametros() const;

    void modoConsulta();
    void entraEdicion();

    // A first configuration (nothing configured yet).
    bool primeraConfiguracion() const;
    // The window's activation: the profile box filled, locked or asked about.
    void activa();

    // The buttons: 0 Aceptar, 1 Cancelar, 2 Editar.
    void boton(int indice);

    // A box's text changed: its description and the boxes that depend on it.
    void alCambiar(int caja);
    // Whether a box filled by a key moves on by itself, as Tab.
    bool avanzaSolo(int caja) const;
    // Entering a box: false when a box it needs is empty (that box takes the
    // focus after the message).
    bool alEntrar(int caja);
    // Leaving a box (after its check): the year and the institution set and
    // open the closing date.
    void alSalir(int caja);

    // The box's leave check; false keeps the focus in it.
    bool validaCampo(int caja);
    bool validaFechaCierre();

private:
    void configuraPerfil();
    void despuesDeInstitucion();
    void abreCierreSegunInstitucion();
    bool falta(int caja, const QString &mensaje);
    bool aceptar();

    ParametrosInicioForm &form_;
};

}  // namespace duvo::startup
