#pragma once
// What the fetal capture controller needs of the window frmCapCerDefFetal: the
// controls of the field model by name (txtFolio, txt_2, cbo_1, dtpFecha_8 ...),
// the five frames pnl01..pnl05, the place labels, the sheet-type caption, the
// six command buttons and a few window actions. The window implements it over
// its widgets; tests implement it over plain maps.
//
// Writes through this interface never run a field rule: the controller runs
// the rules itself where the window's own events would (a list's choice, a
// control left), so clearing and loading run each list's rule once.

#include <QDate>
#include <QString>
#include <QTime>

#include "fetal_capture/pick_lists.h"

class QWidget;

namespace duvo::fetal_capture {

// The command buttons, left to right on the bar.
enum class Boton { btnNuevo, btnModificacion, btnGuardar, btnCancelar, btnEliminar, btnBuscar };
inline constexpr int kBotones = 6;

class FormaCapturaFetal {
public:
    virtual ~FormaCapturaFetal() = default;

    // ---- text boxes (the folio box txtFolio and the 51 txt_ boxes) ----
    virtual QString texto(const QString &control) const = 0;
    virtual void ponTexto(const QString &control, const QString &texto) = 0;

    // ---- pick lists cbo_ ----
    // Replaces the list's entries (nothing selected afterwards).
    virtual void llenaLista(const QString &control, const ListaFetal &entradas) = 0;
    // Selects the entry at that position (-1: none).
    virtual void seleccionaLista(const QString &control, int posicion) = 0;
    // Item data of the selected entry; kSinSeleccion when none is selected.
    virtual int lista(const QString &control) const = 0;

    // ---- pickers dtpFecha_8, dtpFecha_37 and dtpHr_8 ----
    // An invalid value leaves the picker without a value (a stored date that
    // is no calendar date); the picker answers an invalid value until the
    // operator sets one.
    virtual QDate fecha(const QString &control) const = 0;
    virtual void ponFecha(const QString &control, const QDate &fecha) = 0;
    virtual QTime hora() const = 0;
    virtual void ponHora(const QTime &hora) = 0;

    // ---- labels ----
    // The place labels lbl_9_5 .. lbl_34_3.
    virtual void ponEtiqueta(const QString &etiqueta, const QString &texto) = 0;
    virtual QString etiqueta(const QString &etiqueta) const = 0;
    // lblTipoforCaptura, beside "FORMATO CAPTURADO DESDE:".
    virtual void ponTipoFormato(const QString &texto) = 0;
    virtual QString tipoFormato() const = 0;

    // ---- locking and colours ----
    // The frames pnl01..pnl05 (1..5): a locked frame makes every control in it unusable.
    virtual void habilitaMarco(int marco, bool habilitado) = 0;
    virtual bool marcoHabilitado(int marco) const = 0;
    // A single control (the folio box, a field inside its frame); its colour is
    // not changed.
    virtual void habilitaControl(const QString &control, bool habilitado) = 0;
    // The control's own state (its frame keeps its own).
    virtual bool controlHabilitado(const QString &control) const = 0;
    // The folio box's colour: window background when usable, grey otherwise.
    virtual void pintaFolio(bool usable) = 0;
    // The colour of the 50 text boxes, 29 lists and the calendars of dtpFecha_8
    // and dtpHr_8.
    virtual void pintaCampos(bool usable) = 0;

    // ---- buttons ----
    virtual void habilitaBoton(Boton b, bool habilitado) = 0;
    virtual bool botonHabilitado(Boton b) const = 0;

    // ---- focus and the window ----
    // Gives a control the focus (brought into view); a control that cannot
    // take it (locked) leaves the focus where it is.
    virtual void enfoca(const QString &control) = 0;
    virtual void enfocaBoton(Boton b) = 0;
    // Puts the window's top-left corner at the main window's work area's, its
    // first fields in view (every command does so).
    virtual void alOrigen() = 0;
    // The window's Top as the whole-certificate check leaves it, in twips of
    // the paper layout: 0 the heading, -8000 the causes, -14500 the mother.
    virtual void desplaza(int topTwips) = 0;
    // The parent of the modal dialogs the commands open (none for tests).
    virtual QWidget *dialogParent() { return nullptr; }
};

}  // namespace duvo::fetal_capture
