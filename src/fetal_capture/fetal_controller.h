#pragma once
// The behaviour of the fetal death certificate window frmCapCerDefFetal without
// its widgets: loading the window (its pick lists), clearing it, its states and
// the command buttons by state and capture level, locking and unlocking the
// frames, the commands Alta, Cambios, Grabar, Cancelar, Borrar and Buscar, the
// folio box's rule, the key filter of the text boxes, showing a stored
// certificate, and the entry points of the field rules (fetal_rules.h). It
// drives the window through FormaCapturaFetal; the window forwards its events
// here.
//
// A failed save or delete is reported and leaves the window as it was: the
// mode, the data on screen and the buffer's sheet type stay, so the operator
// can mend and try again.

#include <QHash>
#include <QMap>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>

#include "fetal_capture/fetal_form.h"
#include "fetal_capture/field_model.h"
#include "fetal_capture/pick_lists.h"
#include "fetal_capture/record.h"
#include "fetal_capture/record_store.h"
#include "fetal_capture/whole_check.h"

namespace duvo::fetal_capture {

// The window's states, named by the word the button procedure takes.
enum class EstadoFetal {
    Abierta,       // just opened: Alta and Buscar
    Buscar,        // the search returned no folio
    Nuevo,         // adding a certificate
    Modificacion,  // changing the certificate shown
    Guardar,       // a certificate shown, locked
    Cancelar,      // idle
    Eliminar,
};

// The title of the window's own refusals.
QString tituloFetal();  // "Certificado de Muerte Fetal"

// The 19 text boxes that take digits only (the key filter's type "E", Enter
// moving on); every other text box upper-cases what is typed.
bool cajaNumerica(const QString &control);

// The order in which a stored certificate is written into the window, each
// list before the boxes that depend on it: every control of the field model
// but the folio box.
const QStringList &ordenDeCarga();
// The place boxes whose stored code is described when loaded (items 9, 23, 34).
bool cajaDeLugar(const QString &control);
// The description labels of the place boxes.
const QStringList &etiquetasDeLugar();

class FetalController {
public:
    explicit FetalController(FormaCapturaFetal &forma);
    FetalController(const FetalController &) = delete;
    FetalController &operator=(const FetalController &) = delete;

    FormaCapturaFetal &forma() const { return forma_; }

    // ---- flags of the window's modes ----
    bool bAltaFetal = false;  // a new certificate is being added
    bool bModificacionFetal =
        false;  // a change was started or a save made since the last activation
    bool bOmitirReglas =
        false;  // the field rules stand still (from a confirmed Cancelar to Alta or Cambios)
    // ---- hand-offs ----
    QString sFolioSeleccionado;  // the folio the search window chose (empty: none)
    QString sFolioEncontrado;    // the folio look-up's answer ("0": not stored)
    // The record buffer the saves write from.
    RegistroFetal registro;

    EstadoFetal estado() const { return estado_; }

    // ---- the window's life ----
    // Load: fills every pick list and clears the window. A catalogue that
    // cannot be read is reported; false then, and the window is not shown.
    bool Carga();
    // The window became the active child of the main window (a real change,
    // not a dialog closing): the focus goes to Alta, the fields turn grey and
    // the folio box is locked.
    void Activa();

    // ---- window procedures ----
    void EstadoBotones(EstadoFetal e);
    void LimpiaDatos_CertDefFetal();
    void HabilitaFolio(bool usable);
    void HabilitaCampos(bool usable);
    void HabilitaPaneles(bool usable);
    // Cambios and Borrar are allowed on the certificate shown: a folio on
    // screen, a user who may change records, and a capture level that may
    // change them (not 3 or 4).
    bool permiteCambioBorrado() const;

    // ---- commands ----
    // A button of the bar; nothing when it is locked.
    void comando(Boton b);
    void Alta();
    void Cambios();
    void Grabar();
    void Cancelar();
    // Closing the window: while a certificate is being added or changed, the
    // Cancelar question decides; true when the window may close.
    bool cierraConPregunta();
    void Borrar();
    void Buscar();
    // Shows the stored certificate of sFolioEncontrado, locked ("Guardar").
    // False when it is not stored (the window is cleared and it is said).
    bool MuestraRegistro();

    // ---- events of the controls ----
    // The folio box's rule (Validate); false keeps the focus in it.
    bool txtFolio_Validate();
    // A control is being left; false keeps the focus in it.
    bool alSalir(const QString &control);
    void alEntrar(const QString &control);
    void alPerder(const QString &control);
    // The operator changed a list's choice.
    void alElegir(const QString &lista);
    // F3/F4 down or up in a control; true when a rule used the key.
    bool tecla(const QString &control, int key, bool soltada);
    // A character typed into a text box: what reaches the box.
    ResultadoTecla teclaCaja(const QString &control, QChar caracter,
                             const QString &textoCaja) const;

    // ---- the window's values ----
    FormaFetal leeForma() const;
    // Selects the entry of a list that carries `codigo` (the blank entry for
    // none) and runs the list's rule.
    void ponLista(const QString &lista, int codigo);
    // The entries a list was filled with.
    ListaFetal entradas(const QString &lista) const { return listas_.value(lista); }

    // ---- hooks for windows that live elsewhere ----
    // The search window: the folio chosen, empty when none. Buscar stays
    // locked while it is unset.
    static std::function<QString(FetalController &)> &eligeFolio();

private:
    bool pregunta(const QString &texto);
    bool puedeCambiar();
    void seleccionaSinRegla(const QString &lista, int codigo);
    void escribe(const QString &control, const FormaFetal &f);
    // Writes a stored row into the window in the load order.
    void cargaFila(const QSqlRecord &fila);
    bool recarga(const QString &folio);
    ResultadoGuardado GuardaRegistro(const FormaFetal &f);
    void aplicaRevision(const FormaFetal &antes, const FormaFetal &despues,
                        const ResultadoRevision &r);
    QString descripcionHoja(const QString &hoja) const;

    FormaCapturaFetal &forma_;
    EstadoFetal estado_ = EstadoFetal::Abierta;
    QHash<QString, ListaFetal> listas_;
    // Stored date and hour parts that no picker can hold (kept from a load).
    QStringList partesFecha8_, partesHora8_, partesFecha37_;
    // Stored list texts that no entry carries, by list (kept from a load until
    // the list is chosen anew).
    QMap<QString, QString> listasGuardadas_;
    // The certificate shown was keyed in the earlier paper form (no sheet type):
    // Cambios and Borrar refuse it.
    bool formatoAnterior_ = false;
};

}  // namespace duvo::fetal_capture
