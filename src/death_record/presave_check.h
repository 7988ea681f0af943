#pragma once
// The check before saving a death certificate (fnValidaCertDef): the fields the
// paper form always asks for, the folio of a new certificate (not 0, not blank,
// not stored yet) and the order of the death, registration and certification
// dates. It stops at the first failure and says how to tell the operator and
// which field takes the focus; the capture window moves the focus and enables
// the frame it names.
//
// It keeps session().bFechaIncompleta: set when one of the four dates of the
// certificate checked is not a complete calendar date.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

#include "common/ui/ui.h"
#include "death_record/record.h"

namespace duvo::death_record {

// What the check needs besides the record buffer.
struct ContextoValidacion {
    bool bCapturaCambios = false;  // editing a stored certificate (else adding one)
    QString sTipoHojaSel;          // chosen sheet type; "1" original
    // Whether a control is enabled on the window; all are when not given.
    std::function<bool(FieldId)> habilitado;

    // From the session, every control enabled.
    static ContextoValidacion deSesion();
    bool estaHabilitado(FieldId id) const { return !habilitado || habilitado(id); }
};

struct ResultadoValidacion {
    bool ok = true;
    // How the operator is told.
    enum class Via { Ninguna, Mensaje, Estado } via = Via::Ninguna;
    QString texto;                // the box's text or the status-bar text
    QString titulo;               // box title ("" shows the program's title)
    ui::Icon icono = ui::Icon::None;
    bool beepAntes = false;       // beep before the box
    bool beepDespues = false;     // beep after the box or the status text
    bool limpiaEstado = false;    // the status bar is cleared (passing check)
    FieldId foco;                 // field that takes the focus; invalid: the focus stays
    int habilitaMarco = -1;       // fraCertDef index to enable first, -1 none
};

// A date box's text is a complete calendar date dd/mm/yyyy (years 100 to 9999;
// 8888 and 9999 are ordinary years here).
bool fechaCompleta(const QString &text, QDate *out = nullptr);

// Runs the check (queries DEFUNCIONES on db for the folio of a new certificate)
// without telling anybody; sets session().bFechaIncompleta as the check does.
// A database error on the folio query is returned in err and fails the check
// with its message.
ResultadoValidacion revisaCertDef(QSqlDatabase db, const RegistroCertDef &r,
                                  const ContextoValidacion &ctx);

// Tells the operator through the Ui service (box, status bar, beeps).
void presentaValidacion(const ResultadoValidacion &res);

// The capture window's entry point: the check on the shared connection with
// the session's context (and the window's enabled states when given), told to
// the operator. The window then applies habilitaMarco and foco.
ResultadoValidacion fnValidaCertDef(const RegistroCertDef &r,
                                    std::function<bool(FieldId)> habilitado = {});

}  // namespace duvo::death_record
