// Browsing the certificates, showing one, the button bar, opening and closing,
// and the field writes through which every reaction runs.

#include "death_capture/capture_controller.h"

#include <algorithm>

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "common/ui/ui.h"
#include "death_capture/certificate_display.h"
#include "death_capture/field_rules.h"
#include "death_record/field_model.h"

namespace duvo::capture {

using death_record::ControlKind;
using death_record::FieldDef;

namespace {
const QString kTituloCopia = QStringLiteral("Certificados de Defunción");
}  // namespace

std::function<void(CaptureController &)> &CaptureController::imprimeCertificado() {
    static std::function<void(CaptureController &)> f;
    return f;
}
std::function<void(CaptureController &)> &CaptureController::abreBusqueda() {
    static std::function<void(CaptureController &)> f;
    return f;
}

CaptureController::CaptureController(CaptureForm &form) : form_(form) {}

// ---------------------------------------------------------------- fields

void CaptureController::setTxt(int i, const QString &text) {
    const QString before = form_.text(i);
    form_.putText(i, text);
    if (form_.text(i) != before) txtdatos_Change(i);
}

void CaptureController::setChk(int i, int state) {
    const int before = form_.checkState(i);
    form_.putCheckState(i, state);
    if (form_.checkState(i) != before) chkOpcion_Click(i);
}

void CaptureController::empties(std::initializer_list<int> fields) {
    for (int k : fields) setTxt(k, QString());
}

void CaptureController::pintaTipoHoja(const QString &sTipoHoja) {
    form_.paintSheetLabel(coloresTipoHoja(sTipoHoja));
}

void CaptureController::muestraFallo(const QString &text) {
    ui::ui().setBusy(false);
    ui::ui().msgBox(text, ui::Icon::Critical, ui::Buttons::OK, kTituloCopia);
}

// ---------------------------------------------------------------- the field rules' entry points

bool CaptureController::reglaCampo(int i) {
    if (!editando() || bPreparaAlta || bFinEdicion) return true;
    if (i == 0 && !bModoAlta) return true;
    FieldRules *rules = fieldRules();
    return rules ? rules->onLeave(*this, txtId(i), false) : true;
}

bool CaptureController::reglaFecha(int i) {
    if (!editando() || bPreparaAlta || bFinEdicion) return true;
    FieldRules *rules = fieldRules();
    return rules ? rules->onLeave(*this, mskId(i), false) : true;
}

bool CaptureController::ValidaDatosCertDef() {
    FieldRules *rules = fieldRules();
    return rules ? rules->wholeRecord(*this) : true;
}

// ---------------------------------------------------------------- opening and closing

bool CaptureController::prAbreRsCertDef(const QString &sSQL, const QVariantList &binds,
                                        QSqlError *err) {
    QSqlError e;
    bool abierto = false;
    {
        // The hourglass while the rows are read; what showing the first one
        // may tell comes with the arrow.
        ui::Hourglass busy;
        abierto = rsCertDef.open(db::cnBD(), sSQL, binds, &e);
    }
    if (!abierto) {
        if (err) *err = e;
        return false;
    }
    if (rsCertDef.RecordCount() > 0) prMuestraCertDef();
    if (!editando()) apagaSinCertificados();
    if (err) *err = QSqlError();
    return true;
}

bool CaptureController::startBrowsing() {
    prHabilitaMenuCertDef(0);
    for (int i : {0, 109}) {
        setEnabledTxt(i, true);
        form_.setReadOnly(i, true);
    }
    for (int s = 0; s < 5; ++s) form_.setFrameEnabled(s, false);

    QSqlError err;
    if (!prAbreRsCertDef(QStringLiteral("Select * From DEFUNCIONES"), {}, &err)) {
        ui::ui().setStatus(QString());
        const QString number = QString::number(db::errorNumber(err));
        ui::ui().msgBox(
            number + QStringLiteral(" - ") + QLatin1Char('\n') + db::errorDescription(err),
            ui::Icon::Information, ui::Buttons::OK, kTituloCopia);
        // The steps after the failed one do not run: the window stays as the
        // steps before left it (browse buttons, sections locked), unmoved.
        return false;
    }
    Actualiza_Ubicacion();
    prHabilitaMenuCertDef(0);
    ui::ui().setStatus(QString());
    return true;
}

bool CaptureController::closeRequested() {
    // A certificate being keyed is never dropped without the question.
    if (editando() && !Cancelar()) return false;
    rsCertDef.close();
    return true;
}

// ---------------------------------------------------------------- clear, show, position

void CaptureController::LimpiaDatos_CertDef() {
    form_.setSheetLabel(QString());
    pintaTipoHoja(QString());
    for (int i = 0; i < death_record::kNumTxt; ++i) {
        const FieldDef *f = death_record::txtCampo(i);
        if (!f) continue;
        setTxt(i, QString());
        form_.setMaxLength(i, std::max(1, f->width));
        setEnabledTxt(i, true);
    }
    for (int i = 0; i < death_record::kNumMsk; ++i) {
        form_.clearDate(i);
        form_.setEnabled(mskId(i), true);
    }
    for (int i = 0; i < death_record::kNumChk; ++i) {
        setChk(i, 0);
        setEnabledChk(i, true);
    }
    setEnabledChk(5, false);
    setEnabledChk(6, false);
    certificadoMostrado_ = false;
    llave_ = LlaveCertificado();
}

void CaptureController::prMuestraCertDef() {
    if (!rsCertDef.isOpen() || rsCertDef.RecordCount() == 0 || rsCertDef.isEOF() ||
        rsCertDef.isBOF())
        return;
    // The row and every look-up its boxes make run in one read transaction:
    // one lock on the file and one consistent state instead of one per statement.
    db::ReadScope lectura(db::cnBD());
    // Read and convert the whole certificate before touching the window.
    QSqlError err;
    const QSqlRecord row = rsCertDef.readCurrent(&err);
    QString problem;
    std::optional<CertDisplay> cert;
    if (err.isValid())
        problem = db::errorNumber(err) ? db::errorText(err) : db::errorDescription(err);
    else
        cert = convertirCertificado(row, &problem);
    if (!cert) {
        lectura.end();  // the message below waits on the operator
        LimpiaDatos_CertDef();
        if (!editando()) {
            form_.setButtonEnabled(5, false);
            form_.setButtonEnabled(9, false);
        }
        muestraFallo(problem);
        return;
    }

    LimpiaDatos_CertDef();
    {
        auto key = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };
        llave_ = {key("CEDOCAPT"),         key("DEFFOLIO"),       key("DEFFECH_DEF"),
                  key("DEFEDOCAPT_CRE"),   key("DEFJURCAPT_CRE"), key("DEFINSTCAPT_CRE"),
                  key("DEFCLUESCAPT_CRE"), key("DEFMPOCAPT_CRE"), key("DEFNIVCAPT_CRE"),
                  key("DEFTIPFORM")};
    }
    bCargando_ = true;
    for (const DisplayValue &v : cert->values) {
        const FieldDef &f = *v.field;
        switch (f.kind) {
        case ControlKind::Label: {
            QString s = v.text.left(1);
            if (s.isEmpty()) s = QStringLiteral(" ");
            session().sTipoHojaReg = s;
            pintaTipoHoja(s);
            form_.setSheetLabel(catalog::fnDescripcionCatalogo(
                catalog::lookup(QStringLiteral("CatTipoHojaCertificado"),
                                QStringLiteral("IdTipoHojaCertificado"), s)));
            break;
        }
        case ControlKind::Txt:
            if (!f.bound()) break;  // txtdatos(111)
            // A stored text longer than the box is shown whole, never cut.
            if (v.text.size() > form_.maxLength(f.index))
                form_.setMaxLength(f.index, v.text.size());
            setTxt(f.index, v.text);
            break;
        case ControlKind::Msk: form_.putDateText(f.index, v.text); break;
        case ControlKind::Chk: setChk(f.index, f.bound() ? v.checkState : 0); break;
        }
    }
    bCargando_ = false;
    lectura.end();
    certificadoMostrado_ = true;
    // Change and delete follow the certificate now on display.
    if (!editando()) {
        const bool ok = permiteCambioBorrado();
        form_.setButtonEnabled(5, ok);
        form_.setButtonEnabled(9, ok);
    }
}

void CaptureController::Actualiza_Ubicacion() {
    const int p = rsCertDef.AbsolutePosition();
    if (p == CertBrowser::kPosBOF) {
        rsCertDef.MoveFirst();
        LimpiaDatos_CertDef();
        prMuestraCertDef();
    } else if (p == CertBrowser::kPosEOF) {
        rsCertDef.MoveLast();
        LimpiaDatos_CertDef();
        prMuestraCertDef();
    }
    const int pos = rsCertDef.AbsolutePosition();
    form_.setPosition(
        QStringLiteral("%1 de %2").arg(pos < 0 ? 0 : pos).arg(rsCertDef.RecordCount()));
}

void CaptureController::ValidaFolioBuscarParaConsulta(const QString &sFolio) {
    rsCertDef.MoveFirst();
    if (rsCertDef.FindFolio(sFolio) && iBuscaMultiplePaso > 0) {
        // The k-th certificate of that folio, if the set holds that many.
        const QString folio = rsCertDef.folio();
        rsCertDef.Move(iBuscaMultiplePaso - 1);
        if (rsCertDef.isEOF() || rsCertDef.folio() != folio) rsCertDef.FindFolio(sFolio);
    }
    Actualiza_Ubicacion();
    LimpiaDatos_CertDef();
    prMuestraCertDef();
    iBuscaMultiplePaso = 0;
}

// ---------------------------------------------------------------- buttons

bool CaptureController::permiteCambioBorrado() const {
    if (!certificadoMostrado_) return false;
    if (session().UsuarioActual.soloConsulta()) return false;
    return fnPermiteCambioBorrado(session().iPerfilAcceso, chk(5), chk(6));
}

void CaptureController::prHabilitaMenuCertDef(int iModo) {
    const auto states = botonesPorModo(iModo, permiteCambioBorrado());
    if (!states) return;
    for (int i = 0; i < 12; ++i) form_.setButtonEnabled(i, (*states)[i]);
    // Commands whose windows are not installed stay off.
    if (!abreBusqueda()) form_.setButtonEnabled(8, false);
    if (!imprimeCertificado()) form_.setButtonEnabled(10, false);
    if (iModo == 0) {
        quitaPatronCurp();
        apagaSinCertificados();
    }
}

void CaptureController::apagaSinCertificados() {
    // Nothing to move to or print in an empty browse set.
    if (rsCertDef.RecordCount() > 0) return;
    for (int b : {0, 1, 2, 3, 10}) form_.setButtonEnabled(b, false);
}

// The four browse buttons: first, previous, next, last. At either end of the
// set the move beeps and stays on the end row.
void CaptureController::browseTo(int command) {
    switch (command) {
    case 0:
    case 3:
        if (rsCertDef.RecordCount() == 0) {
            ui::ui().beep();
            return;
        }
        if (command == 0)
            rsCertDef.MoveFirst();
        else
            rsCertDef.MoveLast();
        LimpiaDatos_CertDef();
        prMuestraCertDef();
        break;
    case 1:
        if (!rsCertDef.isBOF()) rsCertDef.MovePrevious();
        if (rsCertDef.RecordCount() > 0 && rsCertDef.isBOF()) {
            ui::ui().beep();
            rsCertDef.MoveFirst();
        }
        if (!rsCertDef.isBOF()) {
            LimpiaDatos_CertDef();
            prMuestraCertDef();
        }
        break;
    case 2:
        if (!rsCertDef.isEOF()) rsCertDef.MoveNext();
        if (rsCertDef.RecordCount() > 0 && rsCertDef.isEOF()) {
            ui::ui().beep();
            rsCertDef.MoveLast();
        }
        if (!rsCertDef.isEOF()) {
            LimpiaDatos_CertDef();
            prMuestraCertDef();
        }
        break;
    default: return;
    }
    Actualiza_Ubicacion();
    prHabilitaMenuCertDef(0);
}

void CaptureController::cmdMenu_Click(int index) {
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3: browseTo(index); return;
    case 4: Alta(); return;
    case 5: Cambios(); return;  // judged again inside, whatever the buttons show
    case 6: Grabar(); return;
    case 7: Cancelar(); return;
    case 8:
        if (auto &open = abreBusqueda()) open(*this);
        return;
    case 9: Borrar(); return;
    case 10:
        if (editando() || !certificadoMostrado_) return;
        if (auto &print = imprimeCertificado()) print(*this);
        return;
    case 11:
        // The close handler asks first in add or edit mode and closes the set.
        form_.closeWindow();
        return;
    default: return;
    }
}

}  // namespace duvo::capture
