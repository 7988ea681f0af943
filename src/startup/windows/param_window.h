#pragma once
// The start-parameter window "Configuración del DUVO": year, closing date,
// profile, institution, state, jurisdiction, municipality and CLUES, each code
// checked against the template database's catalogues (never the working
// database's; the look-ups are param_lookups.h), with a pick list from the
// template when a code is refused.
// Aceptar hands the boxes to prAplicaParametrosInicio (apply_params.h).
// The rules are ControladorParamInicio's (param_form.h): the window draws,
// implements ParametrosInicioForm and forwards its events.
//
// Boxes by index, as the rules number them: txtdatos[0] state, [1] jurisdiction,
// [2] year, [3] institution, [4] profile, [5] CLUES, [6] municipality.

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <functional>

#include "startup/apply_params.h"
#include "startup/param_form.h"
#include "startup/param_lookups.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duvo::ui {
class MaskedEdit;
}

namespace duvo::startup {

class frmParamInicio : public QDialog, public ParametrosInicioForm {
    Q_OBJECT
    // First: the window's state flags below refer into it.
    ControladorParamInicio control_{*this};

public:
    enum Box {
        Estado = CajaEstado,
        Jurisdiccion = CajaJurisdiccion,
        Ano = CajaAno,
        Institucion = CajaInstitucion,
        Perfil = CajaPerfil,
        Clues = CajaClues,
        Municipio = CajaMunicipio,
    };
    using Resultado = ResultadoParamInicio;

    explicit frmParamInicio(QWidget *parent = nullptr);
    ~frmParamInicio() override;

    // ---- controls ----
    QGroupBox *fraParamIni = nullptr;
    QMap<int, QLineEdit *> txtdatos;
    QMap<int, QLabel *> lblDatos;  // 2 heading; 3, 4, 6, 9, 46, 52 descriptions
    ui::MaskedEdit *mskFechaCierre = nullptr;
    QMap<int, QPushButton *> cmdAccion;  // 0 Aceptar, 1 Cancelar, 2 Editar

    // ---- window state (the controller's) ----
    bool &bCampoRechazado = control_.bCampoRechazado;
    bool &bPerfilDelUsuario = control_.bPerfilDelUsuario;
    bool &bPerfilPreguntado = control_.bPerfilPreguntado;

    ControladorParamInicio &controlador() { return control_; }

    // The calls below hand over to the controller (the bloqueado/bloquea pair
    // is the form's own).
    // Fills the boxes with stored parameters: profile first, so that the stored
    // values replace the profile's defaults.
    void llena(const StartParameters &p);
    // The parameters the boxes hold, as Aceptar hands them over (the profile -1
    // while its box is empty).
    StartParameters parametros() const;

    // View state: Aceptar hidden, Editar shown, the fields locked.
    void modoConsulta();
    bool enEdicion() const override;

    // What the window does when it becomes active (run once when it is shown).
    void Form_Activate();
    // The buttons: 0 Aceptar, 1 Cancelar, 2 Editar.
    void cmdAccion_Click(int index);

    // The box's leave check; false keeps the focus in it.
    bool validaCampo(int index);
    bool validaFechaCierre();

    // A locked box takes no keys and is skipped by Tab.
    bool bloqueado(int index) const override;
    void bloquea(int index, bool locked) override;

    Resultado resultado() const { return resultado_; }

    // The closing date the rules set for a year: "31/03/" + (year + 1).
    static QString cierreMinimo(const QString &ano) { return startup::cierreMinimo(ano); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;
    // Each time the window becomes active again (after a pick list, a message
    // box or another program), its activation runs again.
    bool event(QEvent *e) override;

public:
    // Esc and the window system's close act as Cancelar.
    void reject() override;

    // ---- ParametrosInicioForm ----
    QString texto(int index) const override;
    void escribe(int index, const QString &text) override;
    void enfoca(int index) override;
    void descripcion(int etiqueta, const QString &text) override;
    void muestraEdicion(bool edicion) override;
    void cierra(Resultado resultado) override;

private:
    void buildUi();
    QLineEdit *cajaDe(int index) const;
    bool teclaEnCaja(int index, QKeyEvent *e);
    void avanza(int index);
    // Paints w with the focus colour (clearing the box painted before) or
    // back as it was.
    void ilumina(QWidget *w, bool on);
    QPointer<QWidget> iluminado_;

    Resultado resultado_ = Resultado::Cancelado;
    bool activado_ = false;
    bool primeraActivacionHecha_ = false;  // the activation after showing has run
    int escribiendo_ = 0;  // the window itself is writing a box
};

// Opens the start-parameter window modally. iModo -1: first configuration (the
// boxes stay empty and Cancelar ends the program); 0: from the menu (the boxes
// show the stored parameters). Every other window of the main window is closed
// first; when one refuses, nothing opens (Cancelado). TerminarPrograma: Cancelar on first
// configuration, or the shared connection could not be kept open.
frmParamInicio::Resultado prAbreParametrosInicio(int iModo, QWidget *parent = nullptr);

// The menu item Herramientas, "&Parámetros de Inicio": the window from the
// menu (iModo 0). When it ends with TerminarPrograma, the shared connection is
// closed and the event loop told to quit.
void prAbreParametrosInicioMenu(QWidget *parent = nullptr);

// The start-up's hook on first configuration: true once the parameters were
// accepted and applied.
bool prAbreParametrosInicioArranque(int iModo);

// Runs once when the window is first shown on a first configuration, before its
// activation, with the window. The program plugs in the offer to load a
// catalogue package into a template that has no institutions or health units.
std::function<void(QWidget *window)> &alMostrarPrimeraConfiguracion();

// The window as prAbreParametrosInicio prepares it, not yet shown (tests);
// nullptr when a window of the main window refused to close (the opener then
// answers Cancelado and nothing opens).
frmParamInicio *preparaParametrosInicio(int iModo, QWidget *parent = nullptr);

}  // namespace duvo::startup
