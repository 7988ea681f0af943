// The frame of the field rules: the entry points, their guards and dispatch,
// the common steps and ComparaCaracteres.

#include "death_rules/rule_frame.h"

#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "death_rules/rule_table.h"
#include "death_rules/whole_record.h"

namespace duvo::death_rules {

const QString &tituloRegla() {
    static const QString t = QStringLiteral("Certificado de Defunción");
    return t;
}

void Contexto::escribe(int i, const QString &text) {
    c.bCambioPorCodigo = true;
    c.setTxt(i, text);
}

void Contexto::escribeFecha(int i, const QString &text) {
    if (text.isEmpty())
        c.form().clearDate(i);
    else
        c.form().putDateText(i, text);
}

void Contexto::pasa() {
    c.bCambioPorCodigo = false;
    cancel = false;
}

ui::Answer mensaje(const QString &text, ui::Icon icon, ui::Buttons buttons, const QString &title) {
    return ui::ui().msgBox(text, icon, buttons, title);
}

bool pasoClaveInexistente(Contexto &ctx, int codigo, const catalog::SqlQuery &lista, bool beep,
                          const QString &status) {
    if (ctx.silent) {
        if (beep) ui::ui().beep();
        ui::ui().setStatus(status);
        return false;
    }
    ctx.c.bCambioPorCodigo = true;
    ctx.cancel = true;
    if (beep) ui::ui().beep();
    ui::ui().setStatus(status);
    const std::optional<catalog::PickedRow> row = catalog::prSeleccionaCatalogo(codigo, lista);
    ui::ui().setStatus(QString());
    if (row) {
        const std::optional<catalog::PickTarget> target = catalog::targetSelCat(codigo);
        if (target && target->kind == catalog::TargetKind::Box &&
            target->window == QLatin1String("frmCapCerDef"))
            ctx.escribe(target->index, catalog::valueFor(*row, *target));
    }
    return false;
}

bool ComparaCaracteres(const QString &text) {
    const QString t = text.trimmed();
    if (t.size() < 2) return false;
    const QChar first = t.at(0);
    bool result = false;
    for (int i = 1; i < t.size(); ++i) {
        if (t.at(i) != first) return false;
        result = true;
        if (i == 2) return true;
    }
    return result;
}

bool ComparaCaracteres(const CaptureController &c, int index) {
    return ComparaCaracteres(c.txt(index));
}

// ---------------------------------------------------------------- entry points

namespace {

// The error trap of the date rules: the failure's number and description, then
// "Error en los datos o están incompletos".
void muestraFalloFecha(int numero, const QString &descripcion) {
    mensaje(QString::number(numero) + QStringLiteral(" -- ") + descripcion + QLatin1Char('\r') +
                QStringLiteral("Error en los datos o están incompletos"),
            ui::Icon::Critical);
}

// The status text a refusing rule left, and whose field it was (a date as
// kCampoFecha + its index). It tells the operator what that field still
// needs, so it stays while other fields are keyed; when the field's rule runs
// again it goes first, and the rule shows it again only while it still holds.
// A text another step set meanwhile is left alone.
struct EstadoDeRegla {
    int campo = -1;
    QString texto;
};
EstadoDeRegla &estadoDeRegla() {
    static EstadoDeRegla e;
    return e;
}
constexpr int kCampoFecha = 1000;

bool corre(Regla regla, Contexto &ctx, int campo) {
    EstadoDeRegla &pendiente = estadoDeRegla();
    if (pendiente.campo == campo) {
        if (ui::ui().status() == pendiente.texto) ui::ui().setStatus(QString());
        pendiente = {};
    }
    const QString antes = ui::ui().status();
    const bool ok = regla(ctx);
    const QString ahora = ui::ui().status();
    if ((!ok || ctx.cancel) && !ahora.isEmpty() && ahora != antes) pendiente = {campo, ahora};
    return ok;
}

// Runs a date rule under the error trap; nullopt when it failed unexpectedly.
std::optional<bool> correFecha(Regla regla, Contexto &ctx) {
    try {
        return corre(regla, ctx, kCampoFecha + ctx.index);
    } catch (const FalloRegla &e) {
        muestraFalloFecha(e.numero, e.descripcion);
    } catch (const std::exception &e) {
        muestraFalloFecha(5, QString::fromLocal8Bit(e.what()));
    }
    return std::nullopt;
}

}  // namespace

bool txtdatos_Validate(CaptureController &c, int index) {
    if (!c.editando() || c.bPreparaAlta || c.bFinEdicion) return true;
    const FilaRegla *fila = tablaReglas().textoDe(index);
    if (!fila || !fila->interactiva) return true;
    Contexto ctx{c, index, false};
    const bool ok = corre(fila->interactiva, ctx, index);
    return ok && !ctx.cancel;
}

bool mskDatos_Validate(CaptureController &c, int index) {
    // Cancelling with the focus in a date is never refused: the date rules keep
    // the same guard as the text rules.
    if (!c.editando() || c.bPreparaAlta || c.bFinEdicion) return true;
    const FilaRegla *fila = tablaReglas().fechaDe(index);
    if (!fila || !fila->interactiva) return true;
    Contexto ctx{c, index, false};
    const std::optional<bool> ok = correFecha(fila->interactiva, ctx);
    return ok.value_or(false) && !ctx.cancel;
}

bool ControlesValidacion(CaptureController &c, int index) {
    c.bCambioPorCodigo = true;
    const FilaRegla *fila = tablaReglas().textoDe(index);
    if (!fila) return true;
    const death_record::FieldId id = CaptureController::txtId(index);
    if (!c.form().isEnabled(id)) return true;
    if (!fila->silenciosa) return true;
    Contexto ctx{c, index, true};
    const bool ok = corre(fila->silenciosa, ctx, index);
    if (ctx.directo) return ok;
    if (!ok) {
        ui::ui().beep();
        if (c.form().isEnabled(id)) c.form().setFocus(id);
    }
    c.bCambioPorCodigo = true;
    return ok;
}

bool ControlesValidacionFechas(CaptureController &c, int index) {
    const FilaRegla *fila = tablaReglas().fechaDe(index);
    if (!fila || !fila->silenciosa) return true;
    Contexto ctx{c, index, true};
    const std::optional<bool> ok = correFecha(fila->silenciosa, ctx);
    if (!ok) return false;  // the trap does not move the focus
    if (!*ok) {
        const death_record::FieldId id = CaptureController::mskId(index);
        if (ctx.focoSiempre || c.form().isEnabled(id)) c.form().setFocus(id);
    }
    return *ok;
}

bool ReglasCertDef::onLeave(CaptureController &c, death_record::FieldId field, bool silent) {
    using death_record::ControlKind;
    if (field.kind == ControlKind::Txt)
        return silent ? ControlesValidacion(c, field.index) : txtdatos_Validate(c, field.index);
    if (field.kind == ControlKind::Msk)
        return silent ? ControlesValidacionFechas(c, field.index)
                      : mskDatos_Validate(c, field.index);
    return true;
}

bool ReglasCertDef::wholeRecord(CaptureController &c) {
    return ValidaDatosCertDef(c);
}

void installFieldRules() {
    static ReglasCertDef rules;
    capture::fieldRulesSlot().setDefault(&rules);
}

}  // namespace duvo::death_rules
