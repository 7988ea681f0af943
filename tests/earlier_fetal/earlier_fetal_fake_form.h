/*
 * Implements the earlier fetal window's form on public maps, arrays and flags, so controller tests
 * change boxes directly and read back what the controller set. A new form starts with every frame,
 * button and box enabled, the folio locked and no box focused (-1). Text of a box never set reads
 * as empty. enfoca takes the focus only as the real window would, and switches the section tab to
 * the box's section.
 */
#pragma once
// The earlier fetal window's form interface over plain maps, so that the
// controller's states and commands run without widgets. A box inside a
// disabled frame, or disabled itself, does not take the focus.

#include <QMap>
#include <QSet>
#include <QString>
#include <array>

#include "earlier_fetal/field_model.h"
#include "earlier_fetal/form.h"

namespace duvo::earlier_fetal::test {

class FakeFormaDefFetales : public FormaDefFetales {
public:
    FakeFormaDefFetales() {
        marcos.fill(true);
        botones.fill(true);
    }

    QMap<int, QString> textos;
    // Holds only disabled boxes, so every box counts as enabled until habilitaCaja(caja, false)
    // adds it.
    QSet<int> deshabilitadas;
    bool folioLocked = true;
    std::array<bool, kSecciones> marcos{};
    int tab = 0;
    QMap<int, QString> etiquetas;
    QString titulo;
    // Slots 1 to 13 follow the toolbar indexes, and slot 0 is not used.
    std::array<bool, 14> botones{};
    int foco = -1;
    bool cerrada = false;

    QString texto(int caja) const override { return textos.value(caja); }
    void ponTexto(int caja, const QString &t) override { textos[caja] = t; }
    void habilitaCaja(int caja, bool h) override {
        if (h)
            deshabilitadas.remove(caja);
        else
            deshabilitadas.insert(caja);
    }
    bool cajaHabilitada(int caja) const override { return !deshabilitadas.contains(caja); }
    void bloqueaFolio(bool b) override { folioLocked = b; }
    bool folioBloqueado() const override { return folioLocked; }
    void habilitaMarco(int k, bool h) override { marcos[size_t(k)] = h; }
    bool marcoHabilitado(int k) const override { return marcos[size_t(k)]; }
    void seleccionaSeccion(int k) override { tab = k; }
    int seccion() const override { return tab; }
    void ponEtiqueta(int e, const QString &t) override { etiquetas[e] = t; }
    QString etiqueta(int e) const override { return etiquetas.value(e); }
    void ponTitulo(const QString &t) override { titulo = t; }
    void habilitaBoton(int i, bool h) override { botones[size_t(i)] = h; }
    void enfoca(int caja) override {
        const CajaAnterior *c = cajaAnterior(caja);
        // A box with no entry in cajaAnterior is ignored, as is a disabled box. A box whose
        // section is negative is focused without changing the tab.
        if (!c || deshabilitadas.contains(caja)) return;
        if (c->seccion >= 0 && !marcos[size_t(c->seccion)]) return;
        if (c->seccion >= 0) tab = c->seccion;
        foco = caja;
    }
    int cajaConFoco() const override { return foco; }
    void cierra() override { cerrada = true; }

    // The boxes as the operator would key them.
    void llena(const ValoresCajas &v) {
        // Only the boxes present in v are overwritten, so presets such as boxes 10 and 13 stay
        // when they are left out.
        for (auto it = v.cbegin(); it != v.cend(); ++it) textos[it.key()] = it.value();
    }
};

}  // namespace duvo::earlier_fetal::test
