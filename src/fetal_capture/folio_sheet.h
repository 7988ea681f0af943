#pragma once
// Folio and sheet type of a fetal death certificate: the folio box's rule, the
// sheet type a new certificate gets (forced to the copy sheet by the capture
// place and profile, else asked in the sheet-type dialog), the sheet type a
// change may bring, and whether the cause section is checked.
//
// The sheet-type dialog is the death capture's (search::askSheetType), always
// opened in Adding mode: the fetal window compares the stored sheet itself.

#include <QSqlDatabase>
#include <QString>

#include "common/ui/ui.h"

class QWidget;

namespace duvo::fetal_capture {

// The capture place and profile the sheet-type rules read.
struct LugarPerfil {
    int iPerfilAcceso = 0;
    QString sLugarCaptura;
    static LugarPerfil deSesion();
};

// A new certificate is forced to the copy sheet "2" at profiles 3 and 4, and at
// profiles 0 and 1 when the capture place is "02" to "07".
bool copiaForzada(const LugarPerfil &lp);
// The cause section is checked unless the sheet is forced to copy.
bool PermiteValidarCausas(const LugarPerfil &lp);
// The forced sheet of a new certificate ("2"), or "0" when it is asked for.
QString AsignaTipoHoja(const LugarPerfil &lp);

// The dialog's answer as the fetal window reads it: "0" when cancelled;
// otherwise the chosen sheet, except that a capture place other than "01"
// makes it "2" whatever was typed.
QString hojaDeRespuesta(const QString &respuesta, const LugarPerfil &lp);

// The sheet type of a new certificate (Alta).
struct HojaAlta {
    bool cancelada = false;  // the dialog was cancelled: Alta stops
    QString hoja;            // "1" or "2" for the buffer's idTipoHojaCertificado
    bool preguntada = false; // the dialog was shown
};
// Forced copy: "2" without a dialog. Otherwise the dialog is shown (Adding,
// session().bCapturaAlta set first); its answer, read by hojaDeRespuesta, is
// the sheet. At profile 3 session().sTipoHojaSel then becomes "2". The
// session's sTipoHojaSel holds the dialog's answer otherwise.
HojaAlta hojaDeAlta(const LugarPerfil &lp, QWidget *parent = nullptr);

// The sheet type of a change (Cambios), given the stored sheet of the folio on
// screen and the dialog's answer: a change from the copy "2" over a
// certificate stored from the original "1" (any answer greater than a stored
// sheet, compared as text) is refused with the message below.
struct HojaCambio {
    bool cancelada = false;  // the dialog was cancelled
    bool rechazada = false;  // the change is refused; `mensaje` says why
    QString hoja;            // the sheet the change is stored with
    QString mensaje;         // "Error Hoja de Captura: ..." (information, "Validación de datos")
};
HojaCambio reglaHojaCambio(const QString &hojaGuardada, const QString &respuesta);
// Shows the dialog (Adding), reads the stored sheet of `folio` (the folio on
// screen) and applies the rule; a refusal's message is shown. A database error
// reading the stored sheet is shown and refuses the change.
HojaCambio hojaDeCambio(QSqlDatabase db, const QString &folio, const LugarPerfil &lp,
                        QWidget *parent = nullptr);

// The folio box's rule, run when a new certificate's folio box is left: the
// first refusal's text (empty when the folio passes). The folio is looked up
// in DEFFETAL trimmed; a database error refuses with its text.
QString reglaFolio(QSqlDatabase db, const QString &folio, const QString &sAnoActual);
// Shows a refusal of the folio rule as the window does: beep and a critical
// box under the program's title.
void muestraReglaFolio(const QString &mensaje);

// Title of the check's boxes.
inline QString tituloValidacion() { return QStringLiteral("Validación de datos"); }

}  // namespace duvo::fetal_capture
