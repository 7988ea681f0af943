// The record commands of the capture window: Alta, Cambios, Grabar, Cancelar and
// Borrar, entering edit mode from the folio rule (ValidaFolioEditar) and leaving
// a mode without a question (cancela_desde_TipoHoja).
//
// Every save and every delete is one transaction in the record store together
// with its log row (DEFUNCIONESMovimientos, DEFUNCIONESBorradosCancelados): a
// failure stores nothing and keeps the window as it was.

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "death_capture/capture_controller.h"
#include "death_record/presave_check.h"
#include "death_record/record_store.h"
#include "search_queries/folio_dialog.h"
#include "search_queries/query_helpers.h"
#include "search_queries/sheet_type_dialog.h"

namespace duvo::capture {

using death_record::ControlKind;
using death_record::FieldDef;
using death_record::FieldId;
using death_record::RegistroCertDef;

// ---------------------------------------------------------------- helpers

RegistroCertDef CaptureController::registroVentana() const {
    RegistroCertDef r;
    for (const FieldDef &f : death_record::camposCertDef()) {
        switch (f.kind) {
        case ControlKind::Txt: r.setTexto(f.id(), txt(f.index)); break;
        case ControlKind::Msk: r.setTexto(f.id(), msk(f.index)); break;
        case ControlKind::Chk:
            r.setTexto(f.id(), chk(f.index) == 1 ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ControlKind::Label: r.setTexto(f.id(), session().sTipoHojaReg); break;
        }
    }
    r.llave = llaveMostrada();
    return r;
}

// Whether the certificate on display may be changed or deleted; tells why not.
bool CaptureController::puedeCambiar(bool avisa) {
    if (permiteCambioBorrado()) return true;
    if (!avisa) return false;
    ui::ui().beep();
    QString why;
    if (!hayCertificado())
        why = QStringLiteral("No hay un certificado en pantalla.");
    else if (session().UsuarioActual.soloConsulta())
        why = QStringLiteral(
            "El usuario actual sólo tiene permiso de consulta; no puede modificar ni "
            "borrar certificados.");
    else
        why = QStringLiteral(
            "El certificado no puede ser modificado ni borrado desde este nivel de "
            "captura o se encuentra bloqueado.");
    ui::ui().msgBox(why, ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
    return false;
}

// The window's own lock-box step on entering a mode: level 0 none, level 1 the
// state box only, other levels as they stand.
void CaptureController::pasoCasillasBloqueo() {
    switch (session().iPerfilAcceso) {
    case 0:
        setEnabledChk(5, false);
        setEnabledChk(6, false);
        break;
    case 1:
        setEnabledChk(5, true);
        setEnabledChk(6, false);
        break;
    default: break;
    }
}

// Settles the sheet type: the question at institution "01" and levels 0 to 2,
// otherwise the set-up decides it.
void CaptureController::tipoHoja(bool enEdicion) {
    const Session &s = session();
    if (!search::showsSheetTypeDialog(s.sLugarCaptura, s.iPerfilAcceso)) {
        prAplicaTipoHojaCertDef(QString());
        return;
    }
    const search::SheetTypeResult r = search::askSheetType(
        enEdicion ? search::SheetTypeMode::Editing : search::SheetTypeMode::Adding, s.sTipoHojaReg,
        form_.dialogParent());
    if (r.applies())
        prAplicaTipoHojaCertDef(QString());
    else if (r.endsMode())
        cancela_desde_TipoHoja();
}

// Reads the browse set again on a statement without showing a certificate: the
// save and the delete show the one they land on themselves, once.
bool CaptureController::reabreBusqueda(const QString &sql, const QVariantList &binds) {
    QSqlError err;
    bool ok;
    {
        ui::Hourglass busy;
        ok = rsCertDef.open(db::cnBD(), sql, binds, &err);
    }
    if (ok) return true;
    ui::ui().setBusy(false);
    ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK, kTitulo);
    return false;
}

// After a save, the browse set on the search in force: a set open on it takes
// in or drops only the saved row; any other set is read again on it. Either
// computes the search's condition, which may be one typed by hand, so it runs
// under the watch and limits of a search run (with its Cancelar), and what
// stopped it is told once the watch is over. A search that cannot be read
// again leaves the window on every certificate, as Quitar Filtro does, so that
// the saved certificate stays in view.
bool CaptureController::releeBusqueda(qint64 guardado) {
    Session &s = session();
    QSqlError err;
    bool ok;
    {
        search::CorridaCancelable corrida(db::cnBD());
        ok = guardado != 0 && rsCertDef.keepsCurrent(s.sSQLCertDef, s.sSQLCertDefBinds) &&
             rsCertDef.refreshRow(guardado);
        if (!ok) {
            ui::Hourglass busy;
            ok = rsCertDef.open(db::cnBD(), s.sSQLCertDef, s.sSQLCertDefBinds, &err);
        }
    }
    if (ok) return true;
    ui::ui().setBusy(false);
    if (!search::muestraErrorDeCorrida(err))
        ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK, kTitulo);
    s.sSQLCertDef = QStringLiteral("Select * From DEFUNCIONES");
    s.sSQLCertDefBinds.clear();
    return reabreBusqueda(s.sSQLCertDef, {});
}

// ---------------------------------------------------------------- Alta

void CaptureController::Alta() {
    if (editando()) return;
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
    s.bCapturaAlta = true;
    s.bCapturaCambios = false;

    tipoHoja(false);
    if (!bModoAlta) {  // the sheet-type question was cancelled
        bPreparaAlta = false;
        return;
    }
    for (int i : {0, 109}) {
        setEnabledTxt(i, true);
        form_.setReadOnly(i, false);
    }
    form_.setFocus(txtId(0));
    pasoCasillasBloqueo();
    bCambioPorCodigo = true;
    bPreparaAlta = false;
}

// ---------------------------------------------------------------- Cambios

// The steps Cambios and ValidaFolioEditar share before the sheet type.
void CaptureController::entraCambios() {
    Session &s = session();
    vMarcador = rsCertDef.Bookmark();
    prHabilitaMenuCertDef(1);
    bModoAlta = false;
    bModoCambios = true;
    bFinEdicion = false;
    bCambioPorCodigo = false;
    s.bCapturaAlta = false;
    s.bCapturaCambios = true;
    setEnabledTxt(0, false);
    form_.setReadOnly(0, true);
    setEnabledTxt(109, true);
    form_.setReadOnly(109, false);
    pasoCasillasBloqueo();
    Validacion_de_Bloqueo_Generica();
}

void CaptureController::Cambios() {
    if (editando()) return;
    if (!puedeCambiar(true)) return;
    entraCambios();
    tipoHoja(true);
    form_.setFocus(txtId(109));
    session().LlaveOriginal = llaveMostrada();
}

bool CaptureController::ValidaFolioEditar(const QString &sTipoHoja, const QString & /*sFolio*/) {
    if (editando()) return false;
    if (!puedeCambiar(true)) return false;
    entraCambios();
    prAplicaTipoHojaCertDef(sTipoHoja);
    form_.setFocus(txtId(109));
    session().LlaveOriginal = llaveMostrada();
    return true;
}

// ---------------------------------------------------------------- Grabar

void CaptureController::Grabar() {
    Session &s = session();
    const bool alta = bModoAlta && !bModoCambios;
    const bool cambios = bModoCambios && !bModoAlta;
    if (alta || cambios) {
        if (s.iPerfilAcceso == 3 || s.iPerfilAcceso == 4) {
            if (ui::ui().msgBox(QStringLiteral("Una vez guardado el registro no se permitirá su "
                                               "modificación o borrado, ¿está seguro que desea "
                                               "continuar?"),
                                ui::Icon::Critical, ui::Buttons::YesNo,
                                ui::defaultTitle()) != ui::Answer::Yes)
                return;
        }
        const RegistroCertDef r = registroVentana();
        const death_record::ResultadoValidacion check = death_record::fnValidaCertDef(
            r, [this](FieldId id) { return id.valid() && form_.isEnabled(id); });
        if (!check.ok) {
            if (check.habilitaMarco >= 0 && check.habilitaMarco < 5)
                form_.setFrameEnabled(check.habilitaMarco, true);
            if (check.foco.valid() && form_.isEnabled(check.foco)) form_.setFocus(check.foco);
            return;
        }
        if (!ValidaDatosCertDef()) return;

        // The saved row: the new one's id, or the one being changed. The save
        // and the reading again each keep the hourglass while they work; the
        // boxes between them come with the arrow.
        qint64 guardado = vMarcador;
        if (alta) {
            // The folio and the date of death are keyed again, blind.
            form_.setVisible(txtId(0), false);
            form_.setVisible(mskId(1), false);
            const int answer =
                search::askFolioAndDate(r.txtdatos[0], r.mskDatos[1], form_.dialogParent());
            form_.setVisible(txtId(0), true);
            form_.setVisible(mskId(1), true);
            if (answer != search::kFolioEqual) return;  // nothing stored, still adding
            if (!death_record::fnGrabaAltaCertDef(r, &guardado)) return;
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
        if (releeBusqueda(guardado) && rsCertDef.RecordCount() > 0) {
            if (alta)
                rsCertDef.MoveLast();
            else if (!rsCertDef.setBookmark(vMarcador))
                rsCertDef.MoveFirst();  // it left the search: the first row, as on reading
        }
    }
    finGrabar();
}

// The ending of Grabar: back to browsing on the current row.
void CaptureController::finGrabar() {
    bModoAlta = false;
    bModoCambios = false;
    bFinEdicion = true;
    bCambioPorCodigo = false;
    for (int s = 0; s < 5; ++s) form_.setFrameEnabled(s, false);
    for (int i : {0, 109}) {
        setEnabledTxt(i, true);
        form_.setReadOnly(i, true);
    }
    setEnabledChk(5, false);
    setEnabledChk(6, false);
    prHabilitaMenuCertDef(0);
    form_.scrollToTop();
    prMuestraCertDef();
    Actualiza_Ubicacion();
}

// ---------------------------------------------------------------- Cancelar

bool CaptureController::Cancelar() {
    if (ui::ui().msgBox(QStringLiteral("Se perderán los cambios hechos al registro actual.\r\r"
                                       "¿Desea terminar esta operación?"),
                        ui::Icon::Exclamation, ui::Buttons::YesNo, kTitulo) != ui::Answer::Yes) {
        bFinEdicion = false;
        return false;
    }
    terminaModo();
    return true;
}

void CaptureController::cancela_desde_TipoHoja() {
    terminaModo();
}

// Leaves add or edit mode without saving: back to the first certificate after
// an addition, to the certificate as stored after a change.
void CaptureController::terminaModo() {
    ui::Hourglass busy;
    bFinEdicion = true;
    prHabilitaMenuCertDef(0);
    if (bModoAlta) {
        if (rsCertDef.RecordCount() == 0)
            LimpiaDatos_CertDef();
        else
            rsCertDef.MoveFirst();
    } else if (rsCertDef.RecordCount() > 0) {
        rsCertDef.setBookmark(vMarcador);
    }
    bModoAlta = false;
    bModoCambios = false;
    for (int i : {0, 109}) {
        form_.setReadOnly(i, true);
        setEnabledTxt(i, true);
    }
    setEnabledChk(5, false);
    setEnabledChk(6, false);
    for (int s = 0; s < 5; ++s) form_.setFrameEnabled(s, false);
    prMuestraCertDef();
    Actualiza_Ubicacion();
    form_.scrollToTop();
    if (txtOn(0)) form_.setFocus(txtId(0));
    if (form_.buttonEnabled(0)) form_.focusButton(0);
}

// ---------------------------------------------------------------- Borrar

void CaptureController::Borrar() {
    if (editando()) return;
    if (!puedeCambiar(true)) return;
    if (ui::ui().msgBox(QStringLiteral("¿Desea borrar el registro actual?"), ui::Icon::Question,
                        ui::Buttons::YesNo, QStringLiteral("Atención")) != ui::Answer::Yes)
        return;
    std::optional<ui::Hourglass> busy(std::in_place);
    const qint64 borrado = rsCertDef.Bookmark();
    const death_record::ResultadoGrabado res = death_record::borraCertDef(
        db::cnBD(), llaveMostrada(), death_record::ContextoCaptura::deSesion());
    if (!res.ok) {
        // The box that tells of the failure comes with the arrow.
        busy.reset();
        ui::ui().msgBox(res.error.isValid() ? db::errorText(res.error) : res.mensaje,
                        ui::Icon::Critical, ui::Buttons::OK, kTitulo);
        return;
    }
    // Every certificate is shown afterwards; the search in force stays kept for
    // the next save.
    // A set already holding every certificate only loses the deleted row; a
    // filtered one is read again on all of them.
    const QString todos = QStringLiteral("Select * From DEFUNCIONES");
    const bool kept = borrado != 0 && rsCertDef.keepsCurrent(todos, {}) &&
                      rsCertDef.removeRow(borrado);
    if ((kept || reabreBusqueda(todos, {})) && rsCertDef.RecordCount() > 0)
        rsCertDef.MoveLast();
    LimpiaDatos_CertDef();
    prMuestraCertDef();
    Actualiza_Ubicacion();
    bCambioPorCodigo = false;
    prHabilitaMenuCertDef(0);
}

}  // namespace duvo::capture
