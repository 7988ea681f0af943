#pragma once
// The fetal window's form interface over plain maps, so that the controller's
// states and commands run without a widget. It behaves as the window's
// controls do where the controller relies on it: a control inside a locked
// frame cannot take the focus, a list selects by position among the entries
// it was filled with, a picker may be left without a value.

#include <QMap>
#include <QSet>
#include <QString>
#include <array>

#include "fetal_capture/fetal_form.h"
#include "fetal_capture/field_model.h"

namespace duvo::fetal_capture::test {

class FakeFormaFetal : public FormaCapturaFetal {
public:
    FakeFormaFetal() {
        marcos.fill(true);
        botones.fill(true);
    }

    // ---- what the window shows ----
    QMap<QString, QString> textos;
    QMap<QString, ListaFetal> listas;
    QMap<QString, int> posiciones;  // selected position of each list (-1 none)
    QDate fecha8, fecha37;
    QTime hora8;
    QMap<QString, QString> etiquetas;
    QString formato;
    std::array<bool, 5> marcos{};
    std::array<bool, kBotones> botones{};
    QSet<QString> bloqueados;  // controls locked on their own
    bool folioPintadoUsable = true;
    bool camposPintadosUsables = true;
    QString foco;  // control with the focus, or a button's name "btn:<n>"
    int alOrigenVeces = 0;
    int top = 0;

    bool boton(Boton b) const { return botones[static_cast<int>(b)]; }
    // Whether the operator can use the control: its own state and its frame's.
    bool usable(const QString &c) const {
        if (bloqueados.contains(c)) return false;
        const ControlFetal *def = controlFetal(c);
        return !def || def->marco == 0 || marcos[def->marco - 1];
    }
    // Writes a whole certificate as an operator would leave it (no rule runs).
    void pon(const FormaFetal &f) {
        for (auto it = f.texto.cbegin(); it != f.texto.cend(); ++it) textos[it.key()] = it.value();
        for (auto it = f.lista.cbegin(); it != f.lista.cend(); ++it)
            posiciones[it.key()] = sbBuscaValorCbo(listas.value(it.key()), it.value());
        fecha8 = f.fecha8;
        fecha37 = f.fecha37;
        hora8 = f.hora8;
    }

    // ---- FormaCapturaFetal ----
    QString texto(const QString &c) const override { return textos.value(c); }
    void ponTexto(const QString &c, const QString &t) override { textos[c] = t; }
    void llenaLista(const QString &c, const ListaFetal &e) override {
        listas[c] = e;
        posiciones[c] = -1;
    }
    void seleccionaLista(const QString &c, int p) override { posiciones[c] = p; }
    int lista(const QString &c) const override {
        const int p = posiciones.value(c, -1);
        const ListaFetal l = listas.value(c);
        return p < 0 || p >= l.size() ? kSinSeleccion : l[p].clave;
    }
    QDate fecha(const QString &c) const override {
        return c == QLatin1String("dtpFecha_8") ? fecha8 : fecha37;
    }
    void ponFecha(const QString &c, const QDate &d) override {
        (c == QLatin1String("dtpFecha_8") ? fecha8 : fecha37) = d;
    }
    QTime hora() const override { return hora8; }
    void ponHora(const QTime &t) override { hora8 = t; }
    void ponEtiqueta(const QString &e, const QString &t) override { etiquetas[e] = t; }
    QString etiqueta(const QString &e) const override { return etiquetas.value(e); }
    void ponTipoFormato(const QString &t) override { formato = t; }
    QString tipoFormato() const override { return formato; }
    void habilitaMarco(int m, bool h) override { marcos[m - 1] = h; }
    bool marcoHabilitado(int m) const override { return marcos[m - 1]; }
    void habilitaControl(const QString &c, bool h) override {
        if (h)
            bloqueados.remove(c);
        else
            bloqueados.insert(c);
    }
    bool controlHabilitado(const QString &c) const override { return !bloqueados.contains(c); }
    void pintaFolio(bool u) override { folioPintadoUsable = u; }
    void pintaCampos(bool u) override { camposPintadosUsables = u; }
    void habilitaBoton(Boton b, bool h) override { botones[static_cast<int>(b)] = h; }
    bool botonHabilitado(Boton b) const override { return boton(b); }
    void enfoca(const QString &c) override {
        if (usable(c)) foco = c;
    }
    void enfocaBoton(Boton b) override {
        if (boton(b)) foco = QStringLiteral("btn:%1").arg(static_cast<int>(b));
    }
    void alOrigen() override { ++alOrigenVeces; }
    void desplaza(int t) override { top = t; }
};

}  // namespace duvo::fetal_capture::test
