// The record commands of the capture window: Alta, Cambios, Grabar, Cancelar and
// Borrar, entering edit mode from the folio rule (ValidaFolioEditar) and leaving
// a mode without a question (cancela_desde_TipoHoja).
//
// Every save and every delete is one transaction in the record store together
// with its log row (DEFUNCIONESMovimientos, DEFUNCIONESBorradosCancelados): a
// failure stores nothing and keeps the window as it was.

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "death_capture/windows/capture_opener.h"
#include "death_capture/windows/capture_window.h"
#include "death_capture/windows/masked_box.h"
#include "death_record/presave_check.h"
#include "death_record/record_store.h"
#include "search_queries/folio_dialog.h"
#include "search_queries/sheet_type_dialog.h"

namespace duvo::capture {

using death_record::ControlKind;
using death_record::FieldDef;
using death_record::FieldId;
using death_record::RegistroCertDef;

namespace {
// Title of this file's own message boxes; Grabar's confirmation and success boxes use the default
// title instead, and Borrar's question uses "Atención".
const QString kTitulo = QStringLiteral("Certificado de Defunción");
}

// ---------------------------------------------------------------- helpers

QWidget *frmCapCerDef::control(FieldId id) const {
    // A negative index names no control. Indexes at or past 121, 5 and 7 answer null instead of
    // reading past the arrays, so callers must test for null.
    if (id.index < 0) return nullptr;
    switch (id.kind) {
    case ControlKind::Txt: return id.index < 121 ? txtdatos[id.index] : nullptr;
    case ControlKind::Msk: return id.index < 5 ? mskDatos[id.index] : nullptr;
    case ControlKind::Chk: return id.index < 7 ? chkOpcion[id.index] : nullptr;
    // Every Label field maps to the one label Label5_4, whatever its index.
    case ControlKind::Label: return Label5_4;
    }
    return nullptr;
}

RegistroCertDef frmCapCerDef::registroVentana() const {
    RegistroCertDef r;
    for (const FieldDef &f : death_record::camposCertDef()) {
        switch (f.kind) {
        // Masked boxes give their text with separators and prompts, so an untouched date is stored
        // as its prompt text, not as an empty string.
        case ControlKind::Txt: r.setTexto(f.id(), txt(f.index)); break;
        case ControlKind::Msk: r.setTexto(f.id(), mskDatos[f.index]->Text()); break;
        // Only a check value of exactly 1 becomes "1"; any other value becomes "0".
        case ControlKind::Chk: r.setTexto(f.id(), chk(f.index) == 1 ? QStringLiteral("1") : QStringLiteral("0")); break;
        // A Label field takes the session's sheet type, not the label's text.
        case ControlKind::Label: r.setTexto(f.id(), session().sTipoHojaReg); break;
        }
    }
    r.llave = llaveMostrada();
    return r;
}

bool frmCapCerDef::ValidaDatosCertDef() {
    auto &pass = validaDatosCertDef();
    // With no extra check installed the record passes; otherwise that check's answer decides.
    return pass ? pass(*this) : true;
}

// Whether the certificate on display may be changed or deleted; tells why not.
bool frmCapCerDef::puedeCambiar(bool avisa) {
    if (permiteCambioBorrado()) return true;
    if (!avisa) return false;
    ui::ui().beep();
    QString why;
    // The reason is chosen in order: no certificate first, then a read-only user, and otherwise
    // the level or lock.
    if (!hayCertificado())
        why = QStringLiteral("No hay un certificado en pantalla.");
    else if (session().UsuarioActual.soloConsulta())
        why = QStringLiteral("El usuario actual sólo tiene permiso de consulta; no puede modificar ni "
                             "borrar certificados.");
    else
        why = QStringLiteral("El certificado no puede ser modificado ni borrado desde este nivel de "
                             "captura o se encuentra bloqueado.");
    ui::ui().msgBox(why, ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
    return false;
}

// The window's own lock-box step on entering a mode: level 0 none, level 1 the
// state box only, other levels as they stand.
void frmCapCerDef::pasoCasillasBloqueo() {
    switch (session().iPerfilAcceso) {
    case 0:
        chkOpcion[5]->setEnabled(false);
        chkOpcion[6]->setEnabled(false);
        break;
    case 1:
        chkOpcion[5]->setEnabled(true);
        chkOpcion[6]->setEnabled(false);
        break;
    // Levels above 1 leave both boxes exactly as they were.
    default:
        break;
    }
}

// Settles the sheet type: the question at institution "01" and levels 0 to 2,
// otherwise the set-up decides it.
void frmCapCerDef::tipoHoja(bool editando) {
    const Session &s = session();
    if (!search::showsSheetTypeDialog(s.sLugarCaptura, s.iPerfilAcceso)) {
        // Both the no-question path and an accepted answer apply with an empty text; the dialog
        // only receives the session's sheet type. An answer that neither applies nor ends the mode
        // changes nothing.
        prAplicaTipoHojaCertDef(QString());
        return;
    }
    const search::SheetTypeResult r = search::askSheetType(
        editando ? search::SheetTypeMode::Editing : search::SheetTypeMode::Adding, s.sTipoHojaReg, this);
    if (r.applies())
        prAplicaTipoHojaCertDef(QString());
    else if (r.endsMode())
        cancela_desde_TipoHoja();
}

void frmCapCerDef::ventanaArriba() {
    // With no scroll area there is nothing to move.
    if (scroll_) scroll_->verticalScrollBar()->setValue(0);
}

bool frmCapCerDef::reabreBusqueda(const QString &sql, const QVariantList &binds) {
    QSqlError err;
    if (prAbreRsCertDef(*this, sql, binds, &err)) return true;
    // The busy cursor is dropped before the error box so the box is not shown under an hourglass.
    // The caller decides what to do with the record set after a false answer.
    ui::ui().setBusy(false);
    ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK, kTitulo);
    return false;
}

// ---------------------------------------------------------------- Alta

void frmCapCerDef::Alta() {
    // A second call while keying is ignored, so the data being keyed is not cleared.
    if (bModoAlta || bModoCambios) return;
    Session &s = session();
    if (s.UsuarioActual.soloConsulta()) {
        ui::ui().beep();
        ui::ui().msgBox(QStringLiteral("El usuario actual sólo tiene permiso de consulta; no puede "
                                       "capturar certificados."),
                        ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
        return;
    }
    prHabilitaMenuCertDef(1);
    bModoAlta = true;
    bModoCambios = false;
    bFinEdicion = false;
    bCambioPorCodigo = true;
    bPreparaAlta = true;
    LimpiaDatos_CertDef();
    // The session flags mirror the window's mode for code that reads the session.
    s.bCapturaAlta = true;
    s.bCapturaCambios = false;

    tipoHoja(false);
    if (!bModoAlta) {  // the sheet-type question was cancelled
        bPreparaAlta = false;
        return;
    }
    // Only text boxes 0 and 109 are opened for writing here; box 0 receives the focus.
    for (int i : {0, 109}) {
        txtdatos[i]->setEnabled(true);
        txtdatos[i]->setReadOnly(false);
    }
    txtdatos[0]->setFocus();
    pasoCasillasBloqueo();
    bCambioPorCodigo = true;
    bPreparaAlta = false;
}

// ---------------------------------------------------------------- Cambios

// The steps Cambios and ValidaFolioEditar share before the sheet type.
void frmCapCerDef::entraCambios() {
    Session &s = session();
    // The row is bookmarked first so that terminaModo and Grabar can come back to it after the
    // edit.
    vMarcador = rsCertDef.Bookmark();
    prHabilitaMenuCertDef(1);
    bModoAlta = false;
    bModoCambios = true;
    bFinEdicion = false;
    bCambioPorCodigo = false;
    s.bCapturaAlta = false;
    s.bCapturaCambios = true;
    // In this mode the folio box is disabled and read-only, unlike in Alta; box 109 is writable in
    // both modes.
    txtdatos[0]->setEnabled(false);
    txtdatos[0]->setReadOnly(true);
    txtdatos[109]->setEnabled(true);
    txtdatos[109]->setReadOnly(false);
    pasoCasillasBloqueo();
    // The generic lock check runs after the window's own lock-box step.
    Validacion_de_Bloqueo_Generica();
}

void frmCapCerDef::Cambios() {
    if (bModoAlta || bModoCambios) return;
    if (!puedeCambiar(true)) return;
    entraCambios();
    tipoHoja(true);
    txtdatos[109]->setFocus();
    // The key on display is kept as the session's original key once the sheet type is settled.
    session().LlaveOriginal = llaveMostrada();
}

// Shares Cambios' guards and answers false without touching the window when they fail. No question
// is asked: the caller's sheet type is applied directly, and the folio argument is not read.
bool frmCapCerDef::ValidaFolioEditar(const QString &sTipoHoja, const QString & /*sFolio*/) {
    if (bModoAlta || bModoCambios) return false;
    if (!puedeCambiar(true)) return false;
    entraCambios();
    prAplicaTipoHojaCertDef(sTipoHoja);
    txtdatos[109]->setFocus();
    session().LlaveOriginal = llaveMostrada();
    return true;
}

// ---------------------------------------------------------------- Grabar

void frmCapCerDef::Grabar() {
    Session &s = session();
    // With both mode flags set, or neither, nothing is saved and the method goes straight to
    // finGrabar.
    const bool alta = bModoAlta && !bModoCambios;
    const bool cambios = bModoCambios && !bModoAlta;
    if (alta || cambios) {
        // Levels 3 and 4 are warned that the record will be final; answering No leaves the window
        // in its mode.
        if (s.iPerfilAcceso == 3 || s.iPerfilAcceso == 4) {
            if (ui::ui().msgBox(QStringLiteral("Una vez guardado el registro no se permitirá su "
                                               "modificación o borrado, ¿está seguro que desea "
                                               "continuar?"),
                                ui::Icon::Critical, ui::Buttons::YesNo, ui::defaultTitle()) !=
                ui::Answer::Yes)
                return;
        }
        // The record is built once and used for validation, the blind re-keying and the save.
        const RegistroCertDef r = registroVentana();
        const death_record::ResultadoValidacion check =
            death_record::fnValidaCertDef(r, [this](FieldId id) {
                QWidget *w = control(id);
                return w && w->isEnabled();
            });
        // On failure the frame named by habilitaMarco (0 to 4; any other value is ignored) is
        // enabled so the focus can reach its field. The mode stays as it was.
        if (!check.ok) {
            if (check.habilitaMarco >= 0 && check.habilitaMarco < 5)
                fraCertDef[check.habilitaMarco]->setEnabled(true);
            if (QWidget *w = control(check.foco); w && w->isEnabled()) w->setFocus();
            return;
        }
        if (!ValidaDatosCertDef()) return;

        ui::Hourglass busy;
        if (alta) {
            // The folio and the date of death are keyed again, blind.
            txtdatos[0]->setVisible(false);
            mskDatos[1]->setVisible(false);
            int answer = 0;
            {
                // The busy cursor is lifted only while the dialog is open and is restored
                // afterwards for the rest of the save.
                ui::ui().setBusy(false);
                answer = search::askFolioAndDate(r.txtdatos[0], r.mskDatos[1], this);
                ui::ui().setBusy(true);
            }
            txtdatos[0]->setVisible(true);
            mskDatos[1]->setVisible(true);
            if (answer != search::kFolioEqual) return;  // nothing stored, still adding
            // A failed save returns while still in add mode, with the window unchanged.
            if (!death_record::fnGrabaAltaCertDef(r)) return;
        } else {
            if (!death_record::fnGrabaCambiosCertDef(r)) return;
        }
        ui::ui().msgBox(QStringLiteral("Registro guardado exitosamente"), ui::Icon::Information,
                        ui::Buttons::OK, ui::defaultTitle());
        bModoAlta = false;
        bModoCambios = false;
        // The certificate is stored: whatever the reopening meets, the window
        // goes back to browsing.
        if (alta) LimpiaDatos_CertDef();
        // A failed or empty reopening leaves the record set as it is. Otherwise an addition moves
        // to the last row, and a change moves back to the row bookmarked in entraCambios.
        if (reabreBusqueda(s.sSQLCertDef, s.sSQLCertDefBinds) && rsCertDef.RecordCount() > 0) {
            if (alta)
                rsCertDef.MoveLast();
            else
                rsCertDef.setBookmark(vMarcador);
        }
    }
    // Every early return above skips this, so a refused or failed save keeps the window in its
    // mode.
    finGrabar();
}

// The ending of Grabar: back to browsing on the current row.
void frmCapCerDef::finGrabar() {
    bModoAlta = false;
    bModoCambios = false;
    bFinEdicion = true;
    bCambioPorCodigo = false;
    // All frames are disabled; boxes 0 and 109 stay enabled but read-only, so they can still be
    // browsed.
    for (QGroupBox *g : fraCertDef) g->setEnabled(false);
    for (int i : {0, 109}) {
        txtdatos[i]->setEnabled(true);
        txtdatos[i]->setReadOnly(true);
    }
    chkOpcion[5]->setEnabled(false);
    chkOpcion[6]->setEnabled(false);
    prHabilitaMenuCertDef(0);
    ventanaArriba();
    prMuestraCertDef();
    Actualiza_Ubicacion();
}

// ---------------------------------------------------------------- Cancelar

bool frmCapCerDef::Cancelar() {
    // "\r\r" puts a blank line between the warning and the question.
    if (ui::ui().msgBox(QStringLiteral("Se perderán los cambios hechos al registro actual.\r\r"
                                       "¿Desea terminar esta operación?"),
                        ui::Icon::Exclamation, ui::Buttons::YesNo, kTitulo) != ui::Answer::Yes) {
        // Declining keeps the mode and clears bFinEdicion; closeEvent uses the false answer to
        // keep the window open.
        bFinEdicion = false;
        return false;
    }
    terminaModo();
    return true;
}

void frmCapCerDef::cancela_desde_TipoHoja() { terminaModo(); }

// Leaves add or edit mode without saving: back to the first certificate after
// an addition, to the certificate as stored after a change.
void frmCapCerDef::terminaModo() {
    ui::Hourglass busy;
    bFinEdicion = true;
    prHabilitaMenuCertDef(0);
    // The mode flags are read here, before they are cleared, to choose where the window returns.
    if (bModoAlta) {
        if (rsCertDef.RecordCount() == 0)
            LimpiaDatos_CertDef();
        else
            rsCertDef.MoveFirst();
    } else if (rsCertDef.RecordCount() > 0) {
        // When changing, the window returns to the row saved on entering the mode; an empty record
        // set is left alone.
        rsCertDef.setBookmark(vMarcador);
    }
    bModoAlta = false;
    bModoCambios = false;
    for (int i : {0, 109}) {
        txtdatos[i]->setReadOnly(true);
        txtdatos[i]->setEnabled(true);
    }
    chkOpcion[5]->setEnabled(false);
    chkOpcion[6]->setEnabled(false);
    for (QGroupBox *g : fraCertDef) g->setEnabled(false);
    prMuestraCertDef();
    Actualiza_Ubicacion();
    ventanaArriba();
    // When both the folio box and menu button 0 are enabled, the button ends up with the focus.
    if (txtdatos[0]->isEnabled()) txtdatos[0]->setFocus();
    if (cmdMenu[0]->isEnabled()) cmdMenu[0]->setFocus();
}

// ---------------------------------------------------------------- Borrar

void frmCapCerDef::Borrar() {
    if (bModoAlta || bModoCambios) return;
    if (!puedeCambiar(true)) return;
    if (ui::ui().msgBox(QStringLiteral("¿Desea borrar el registro actual?"), ui::Icon::Question,
                        ui::Buttons::YesNo, QStringLiteral("Atención")) != ui::Answer::Yes)
        return;
    ui::Hourglass busy;
    const death_record::ResultadoGrabado res =
        death_record::borraCertDef(db::cnBD(), llaveMostrada(), death_record::ContextoCaptura::deSesion());
    if (!res.ok) {
        // Error boxes prefer the database error text over the store's message; the busy state is
        // lifted only while the box is shown.
        ui::ui().setBusy(false);
        ui::ui().msgBox(res.error.isValid() ? db::errorText(res.error) : res.mensaje, ui::Icon::Critical,
                        ui::Buttons::OK, kTitulo);
        ui::ui().setBusy(true);
        return;
    }
    // Every certificate is shown afterwards; the search in force stays kept for
    // the next save.
    if (reabreBusqueda(QStringLiteral("Select * From DEFUNCIONES"), {}) && rsCertDef.RecordCount() > 0)
        rsCertDef.MoveLast();
    // The boxes are cleared and then filled again from whatever row the record set now stands on.
    LimpiaDatos_CertDef();
    prMuestraCertDef();
    Actualiza_Ubicacion();
    bCambioPorCodigo = false;
    prHabilitaMenuCertDef(0);
}

// ---------------------------------------------------------------- closing

void frmCapCerDef::closeEvent(QCloseEvent *e) {
    // A certificate being keyed is never dropped without the question.
    if ((bModoAlta || bModoCambios) && !Cancelar()) {
        // Ignoring the event keeps the window open with its edit intact.
        e->ignore();
        return;
    }
    // The record set is closed only when the close goes ahead.
    rsCertDef.close();
    e->accept();
}

}  // namespace duvo::capture
