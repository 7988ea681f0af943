#pragma once
// The real fetal window (offscreen) over one of the fetal fixtures: opened,
// active and adding a certificate; closed again after each test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "fetal_capture/pick_lists.h"
#include "fetal_capture/windows/fetal_opener.h"
#include "fetal_capture/windows/fetal_window.h"
#include "search_queries/testing/sheet_type_dialog_scripted.h"

namespace duvo::fetal_capture::test {

// Writes a whole certificate into the window's controls, as keyed.
inline void escribe(frmCapCerDefFetal &w, const FormaFetal &f) {
    for (auto it = f.texto.cbegin(); it != f.texto.cend(); ++it) w.ponTexto(it.key(), it.value());
    for (auto it = f.lista.cbegin(); it != f.lista.cend(); ++it)
        w.seleccionaLista(it.key(), sbBuscaValorCbo(w.controller().entradas(it.key()), it.value()));
    w.ponFecha(QStringLiteral("dtpFecha_8"), f.fecha8);
    w.ponFecha(QStringLiteral("dtpFecha_37"), f.fecha37);
    w.ponHora(f.hora8);
}

template <class Fixture>
class VentanaEnAlta : public Fixture {
public:
    void TearDown() override {
        delete capturaFetal();
        Fixture::TearDown();
    }
    // The window shown and active, adding a certificate on an original sheet.
    frmCapCerDefFetal *abreEnAlta() {
        prAbreCapturaFetal(nullptr);
        frmCapCerDefFetal *w = capturaFetal();
        if (!w) return nullptr;
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        this->si();
        this->hojas.answers << duvo::search::SheetTypeAnswer::choose(QStringLiteral("1"));
        w->controller().comando(Boton::btnNuevo);
        EXPECT_EQ(w->controller().estado(), EstadoFetal::Nuevo);
        this->scripted.clear();
        return w;
    }
    static QLineEdit *caja(frmCapCerDefFetal *w, const char *n) {
        return qobject_cast<QLineEdit *>(w->control(QString::fromLatin1(n)));
    }
};

}  // namespace duvo::fetal_capture::test
