#pragma once
// The earlier fetal death window frmDefFetales without its widgets: the rows of
// DEFFETAL browsed by folio, the toolbar commands (moves, Altas, Cambios,
// Grabar, Cancelar, Buscar, Bajas, Cerrar), the four sections and their
// buttons, the edit states, Enter and Esc, the key hints, the automatic
// advance, the descriptions beside the coded boxes, the place labels
// (Actualiza_Ubicacion) and the position caption. It drives the window through
// FormaDefFetales; the window forwards its events here.
//
// Saving goes through the fetal record store: one transaction, bound values,
// the stamps and edo; an update writes only this window's columns, and only
// on a row of the earlier form. A row keyed in the current fetal window (it
// carries a sheet type) shows read-only: Cambios and Bajas refuse it. A failed
// save keeps the edit state and the data on screen.
//
// The field rules come from the ReglasDefFetales service (rules.h); the
// whole-record check is whole_check.h.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVector>

#include "catalog_admin/descriptor.h"
#include "earlier_fetal/field_model.h"
#include "earlier_fetal/form.h"
#include "earlier_fetal/whole_check.h"

namespace duvo::earlier_fetal {

// The window's name and its title (the title of its own boxes).
QString nombreDefFetales();  // "frmDefFetales"
QString tituloDefFetales();  // "Defunciones Fetales"
// "Defunciones Fetales.  Registro: n de N" (n from 1; 0 de 0 when empty).
QString textoPosicion(int posicion, int total);

// The 13 toolbar buttons by index from 1. Refrescar and Listar are not shown;
// Cancelar is shown but never pressable (Esc cancels).
const QVector<catalog_admin::ButtonDef> &botonesDefFetales();

enum class ModoDefFetales { Consulta, Alta, Cambios };

class ControladorDefFetales {
public:
    explicit ControladorDefFetales(FormaDefFetales &forma);
    ControladorDefFetales(const ControladorDefFetales &) = delete;
    ControladorDefFetales &operator=(const ControladorDefFetales &) = delete;

    FormaDefFetales &forma() const { return forma_; }
    QSqlDatabase db() const;

    // Opening: the bound columns must all be in DEFFETAL (a missing one is
    // told and stops the opening); then the rows are read and the window
    // stands on the first one, browsing. False when it cannot open.
    bool abre();

    // ---- state ----
    // The edit flags: a new row is being keyed (Altas), a stored one changed (Cambios).
    bool bAlta = false;
    bool bCambiosFetales = false;
    // The gestational-age box was typed into (not left by Enter): boxes 18 and
    // 19 do not move on by themselves.
    bool bSinAvanceParto = false;
    // A rule is writing boxes itself: nothing moves on by itself meanwhile.
    bool bLlenadoAutomatico = false;
    // The date whose year box was completed last is the unknown date (kept by
    // the field rules; the whole-record check decides each date from its boxes).
    bool bFechaDesconocida = false;

    ModoDefFetales modo() const;
    bool edicion() const { return bAlta || bCambiosFetales; }
    int registros() const { return int(folios_.size()); }
    int posicion() const { return actual_; }  // -1: no row
    // The stored folio of the row shown (empty: none).
    QString folioActual() const;
    // The row shown was keyed in the current fetal window (read-only here).
    bool filaDeOtroFormato() const { return otroFormato_; }
    // Whether a toolbar button (1..13) is pressable now.
    bool botonHabilitado(int indice) const;

    // ---- commands ----
    void tbrDatos_ButtonClick(int indice);
    void ejecuta(catalog_admin::Command c);
    void Altas();
    void Cambios();
    void Refrescar();
    void Grabar();
    void Cancelar();
    void Buscar();
    void Bajas();
    void Cerrar();
    // Closing the window: while a row is being keyed, the Esc question
    // decides (Yes cancels the edit). True when the window may close.
    bool cierraConPregunta();

    // ---- section buttons cmdCambiar(k) ----
    void cmdCambiar_Click(int k);

    // ---- events of the boxes ----
    // The focus is about to leave a box: the field rules in the edit state;
    // false keeps the focus in it.
    bool txtdatos_Validate(int caja);
    // The operator changed a box: its descriptions; true when the box is now
    // full and the focus moves on.
    bool txtdatos_Change(int caja, const QString &texto);
    // A box took the focus: the name boxes' hints.
    void txtdatos_GotFocus(int caja);
    // A key is typed into a box (before the box's character filter): the
    // gestational-age flag and the status hint (kept only for a refused key).
    void txtdatos_KeyPress(int caja, QChar caracter, const QString &textoCaja);
    // Enter in a box or on the tabs: true when the focus moves on (edit
    // state); a beep otherwise.
    bool enter(int caja);
    // Esc in a box, a section button or the tabs: in the edit state the
    // question, and Cancelar on Yes; a beep otherwise.
    void escape();

    // ---- for the window and the rules ----
    QString texto(int caja) const { return forma_.texto(caja); }
    // Writes a box and its descriptions (no advance, no rule).
    void escribe(int caja, const QString &texto);
    void Actualiza_Ubicacion();
    ValoresCajas valores() const;

private:
    bool relee(QSqlError *err);
    void muestraFila(int fila);
    void limpiaCajas();
    void describe(int caja);
    void describeTodo();
    void aplica(const Descripciones &d, const QSqlError &e);
    void aConsulta();
    void habilitaTodo(bool habilitadas);
    void actualizaBotones();
    void mover(catalog_admin::Command c);
    void trampa(const QSqlError &e);
    bool rehusaOtroFormato();
    bool rehusaSoloConsulta(const QString &accion);
    void aplicaRevision(const RevisionAnterior &r);
    void alCambiar(int caja);

    FormaDefFetales &forma_;
    QStringList folios_;
    int actual_ = -1;
    bool otroFormato_ = false;
    QString vMarcador_;     // the folio of the row being changed
    bool avisado_ = false;  // a look-up error was told since the last move
};

}  // namespace duvo::earlier_fetal
