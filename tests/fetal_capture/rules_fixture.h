#pragma once
// The fetal field rules over the fake form: every group's rules installed, a
// certificate being added (Alta answered, the window cleared), and short ways
// to key a box, choose a list entry and leave or enter a control as the
// operator would.

#include "controller_fixture.h"
#include "fetal_capture/fetal_rule_table.h"

namespace duvo::fetal_capture::test {

class ReglasFetalPrueba : public ControladorFetal {
public:
    ReglasFetalPrueba() { registraTodas(tabla); }

    void SetUp() override {
        ControladorFetal::SetUp();
        alta();
        scripted.clear();
    }

    static QString q(const char *t) { return QString::fromUtf8(t); }
    QString texto(const char *c) const { return forma.textos.value(q(c)); }
    bool usable(const char *c) const { return forma.controlHabilitado(q(c)); }
    int clave(const char *c) const { return forma.lista(q(c)); }

    // Keys `valor` into the box and leaves it; the answers queued first.
    bool sale(const char *c, const QString &valor) {
        forma.textos[q(c)] = valor;
        return ctl->alSalir(q(c));
    }
    bool sale(const char *c) { return ctl->alSalir(q(c)); }
    void entra(const char *c) {
        forma.foco = q(c);
        ctl->alEntrar(q(c));
    }
    // The operator chooses the entry carrying `codigo` (kEntradaVacia: the blank one).
    void elige(const char *c, int codigo) {
        forma.posiciones[q(c)] = sbBuscaValorCbo(forma.listas.value(q(c)), codigo);
        ctl->alElegir(q(c));
    }
    // Adds an entry to a list as a catalogue with more rows would.
    void agregaEntrada(const char *c, int codigo) {
        forma.listas[q(c)].append({QString::number(codigo) + QStringLiteral(" - PRUEBA"), codigo});
    }

    TablaReglasFetal tabla;

private:
    // Installed before the window is loaded, so clearing runs the list rules.
    ScopedOverride<ReglasFetal> override_{reglasFetalSlot(), &tabla};
};

}  // namespace duvo::fetal_capture::test
