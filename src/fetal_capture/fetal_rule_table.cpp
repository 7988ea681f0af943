/*
 * Implements the fetal field-rule table as a map from control name to its row of rules. Each entry
 * point looks up the row and calls the member for that event only when both exist, so a control
 * with no row passes every leave and does nothing else. registraTodas fills one table through the
 * six group functions, and installReglasFetal builds that table once and sets it as the slot's
 * default. The regla helpers are the shared steps the group files use.
 */
#include "fetal_capture/fetal_rule_table.h"

#include <QStringList>

#include "common/ui/ui.h"

namespace duvo::fetal_capture {

// ---------------------------------------------------------------- the table

ReglaControl &TablaReglasFetal::regla(const QString &control) {
    // operator[] makes an empty row on first use, so several registration functions can each fill
    // some members of the same control's row.
    return reglas_[control];
}

const ReglaControl *TablaReglasFetal::reglaDe(const QString &control) const {
    const auto it = reglas_.find(control);
    return it == reglas_.end() ? nullptr : &it->second;
}

bool TablaReglasFetal::alSalir(FetalController &c, const QString &control) {
    const ReglaControl *r = reglaDe(control);
    // The leave passes when there is no row or no leave rule; otherwise the rule's answer decides.
    return !r || !r->salir || r->salir(c);
}

void TablaReglasFetal::alEntrar(FetalController &c, const QString &control) {
    if (const ReglaControl *r = reglaDe(control); r && r->entrar) r->entrar(c);
}

void TablaReglasFetal::alPerder(FetalController &c, const QString &control) {
    if (const ReglaControl *r = reglaDe(control); r && r->perder) r->perder(c);
}

void TablaReglasFetal::alElegir(FetalController &c, const QString &lista) {
    if (const ReglaControl *r = reglaDe(lista); r && r->elegir) r->elegir(c);
}

void TablaReglasFetal::alCargar(FetalController &c, const QString &control) {
    if (const ReglaControl *r = reglaDe(control); r && r->cargar) r->cargar(c);
}

bool TablaReglasFetal::tecla(FetalController &c, const QString &control, int key, bool soltada) {
    const ReglaControl *r = reglaDe(control);
    if (!r) return false;
    bool usada = false;
    // The fill happens only on the edge the row names. For a nombre row, llenaAlSoltar is false,
    // so F3 going down writes "NO ESPECIFICADO" and F3 coming up writes nothing.
    if (soltada == r->llenaAlSoltar) {
        const QString &relleno = key == Qt::Key_F3 ? r->f3 : key == Qt::Key_F4 ? r->f4 : QString();
        // A null text means no fill for that key; any other key yields a null text too.
        if (!relleno.isNull()) {
            c.forma().ponTexto(control, relleno);
            usada = true;
        }
    }
    // soltar runs on every key coming up, after any fill on that same edge; the return value
    // reports only the fill.
    if (soltada && r->soltar) r->soltar(c);
    return usada;
}

void TablaReglasFetal::buscaClues(FetalController &c) {
    if (clues) clues(c);
}

void registraTodas(TablaReglasFetal &t) {
    registraReglasProducto(t);
    registraReglasMadre(t);
    registraReglasCertificante(t);
    registraReglasDomicilio(t);
    registraReglasSitio(t);
    registraReglasCausas(t);
}

void installReglasFetal() {
    // The static is built on the first call only; later calls hand the slot the same table.
    static TablaReglasFetal tabla = [] {
        TablaReglasFetal t;
        registraTodas(t);
        return t;
    }();
    reglasFetalSlot().setDefault(&tabla);
}

// ---------------------------------------------------------------- shared steps

namespace regla {

QString texto(FetalController &c, const QString &control) {
    return c.forma().texto(control);
}

bool blanco(const QString &t) {
    return t.trimmed().isEmpty();
}

int clave(FetalController &c, const QString &lista) {
    return c.forma().lista(lista);
}

bool sinRespuesta(FetalController &c, const QString &lista) {
    const int v = clave(c, lista);
    // Both the blank entry and no selection count as no answer.
    return v == kEntradaVacia || v == kSinSeleccion;
}

bool rechaza() {
    ui::ui().beep();
    return false;
}

void bloquea(FetalController &c, const QString &control, const QString &t) {
    c.forma().habilitaControl(control, false);
    c.forma().ponTexto(control, t);
}

void libera(FetalController &c, const QString &control, const QString &t) {
    c.forma().habilitaControl(control, true);
    c.forma().ponTexto(control, t);
}

void devuelveFoco(FetalController &c, const QString &control, const QString &t,
                  const QString &lista) {
    c.forma().enfoca(lista);
    c.forma().ponTexto(control, t);
    c.forma().habilitaControl(control, false);
}

void aviso(const QStringList &lineas) {
    ui::ui().msgBox(lineas.join(QLatin1Char('\r')), ui::Icon::Information, ui::Buttons::OK,
                    QStringLiteral("Validación de datos"));
}

bool pregunta(const QStringList &lineas) {
    return ui::ui().msgBox(lineas.join(QLatin1Char('\r')), ui::Icon::None, ui::Buttons::YesNo,
                           QStringLiteral("Atención")) == ui::Answer::Yes;
}

void nombre(TablaReglasFetal &t, const QString &control) {
    ReglaControl &r = t.regla(control);
    r.salir = [control](FetalController &c) {
        // While the rules stand still, any name is accepted.
        if (c.bOmitirReglas) return true;
        const QString v = texto(c, control);
        // Length counts the spaces: "A" is refused, "A " passes, and "   " is refused as blank.
        return v.size() < 2 || blanco(v) ? rechaza() : true;
    };
    r.f3 = QStringLiteral("NO ESPECIFICADO");
    r.f4 = QStringLiteral("SE IGNORA");
    r.llenaAlSoltar = false;
}

}  // namespace regla

}  // namespace duvo::fetal_capture
