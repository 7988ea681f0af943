// Field rules of the product and event items (1 to 8 and 11 to 14): the
// gestational age and the weight, prenatal care and its visits, the procedure
// of the expulsion and the other procedure in words, violence against the
// mother and the aggressor's kinship. Items 4, 6, 7, 7.1, 8, 11 and 12 have no
// rule. The window keeps the control that takes the focus in view, so no rule
// here moves the window.

#include <algorithm>
#include <iterator>

#include "fetal_capture/fetal_rule_table.h"
#include "fetal_capture/whole_check.h"

namespace duvo::fetal_capture {

namespace {

using namespace regla;

const QString k5_1 = QStringLiteral("cbo_5_1");
const QString k5_2 = QStringLiteral("txt_5_2");
const QString kCbo13 = QStringLiteral("cbo_13");
const QString kTxt13 = QStringLiteral("txt_13");
const QString k14_1 = QStringLiteral("cbo_14_1");
const QString k14_2 = QStringLiteral("cbo_14_2");

// A box of a fixed number of digits: refused shorter than `largo` or blank;
// F3 and F4 put the not-specified and unknown values when the key comes up.
void cajaDeLargo(TablaReglasFetal &t, const QString &control, int largo, const QString &f3,
                 const QString &f4) {
    ReglaControl &r = t.regla(control);
    r.salir = [control, largo](FetalController &c) {
        if (c.bOmitirReglas) return true;
        const QString v = texto(c, control);
        return v.size() < largo || blanco(v) ? rechaza() : true;
    };
    r.f3 = f3;
    r.f4 = f4;
    r.llenaAlSoltar = true;
}

}  // namespace

void registraReglasProducto(TablaReglasFetal &t) {
    // Item 1: the sex goes into the record buffer as soon as it is chosen
    // (0 for the blank entry); the save writes it again.
    t.regla(QStringLiteral("cbo_1")).elegir = [](FetalController &c) {
        const int v = clave(c, QStringLiteral("cbo_1"));
        if (v == kSinSeleccion) return;
        c.registro.setCodigo(QStringLiteral("PRODSEXO"), v == kEntradaVacia ? 0 : v);
    };

    // Items 2 and 3: weeks with two digits, grams with four (leading zeros).
    cajaDeLargo(t, QStringLiteral("txt_2"), 2, QStringLiteral("88"), QStringLiteral("99"));
    cajaDeLargo(t, QStringLiteral("txt_3"), 4, QStringLiteral("8888"), QStringLiteral("9999"));

    // Item 5: the number of prenatal visits only when care was received.
    t.regla(k5_1).elegir = [](FetalController &c) {
        bloquea(c, k5_2, QStringLiteral("00"));
        if (clave(c, k5_1) == claves::kSi) libera(c, k5_2, QString());
    };
    {
        ReglaControl &r = t.regla(k5_2);
        r.entrar = [](FetalController &c) {
            if (clave(c, k5_1) != claves::kSi) devuelveFoco(c, k5_2, QStringLiteral("00"), k5_1);
        };
        r.salir = [](FetalController &c) {
            if (c.bOmitirReglas) return true;
            const QString v = texto(c, k5_2);
            return blanco(v) || fnValorEntero(v) < 1 ? rechaza() : true;
        };
        // Written without leading zeros once left, also while the rules stand still.
        r.perder = [](FetalController &c) {
            c.forma().ponTexto(k5_2, QString::number(fnValorEntero(texto(c, k5_2))));
        };
        r.f3 = QStringLiteral("88");
        r.f4 = QStringLiteral("99");
        r.llenaAlSoltar = true;
    }

    // Item 13: the procedure in words only for "other procedure".
    t.regla(kCbo13).elegir = [](FetalController &c) {
        bloquea(c, kTxt13, QString());
        const int v = clave(c, kCbo13);
        const auto &noAplica = claves::kProcedimientoNoAplica;
        if (std::find(std::begin(noAplica), std::end(noAplica), v) != std::end(noAplica))
            c.forma().ponTexto(kTxt13, QStringLiteral("NO APLICA"));
        else if (v == claves::kProcedimientoOtro)
            libera(c, kTxt13, QString());
        else if (v == claves::kProcedimientoSeIgnora)
            c.forma().ponTexto(kTxt13, QStringLiteral("SE IGNORA"));
    };
    {
        ReglaControl &r = t.regla(kTxt13);
        r.entrar = [](FetalController &c) {
            if (clave(c, kCbo13) != claves::kProcedimientoOtro)
                devuelveFoco(c, kTxt13, QString(), kCbo13);
        };
        r.salir = [](FetalController &c) {
            if (c.bOmitirReglas) return true;
            const QString v = texto(c, kTxt13);
            return v.size() < 2 || blanco(v) ? rechaza() : true;
        };
    }

    // Item 14: the aggressor's kinship only when there was violence.
    t.regla(k14_1).elegir = [](FetalController &c) {
        const int v = clave(c, k14_1);
        if (v == claves::kNo || v == claves::kSeIgnora) {
            c.forma().habilitaControl(k14_2, false);
            c.ponLista(k14_2, claves::kNoAplica);
        }
        if (v == claves::kSi) {
            c.forma().habilitaControl(k14_2, true);
            c.ponLista(k14_2, kEntradaVacia);
        }
        // The blank entry and any other answer leave item 14.2 as it is.
    };
    // Reached while item 14.1 is not "yes": blank and locked, and the focus goes
    // back to item 14.1 (it never rests on the locked list).
    t.regla(k14_2).entrar = [](FetalController &c) {
        if (clave(c, k14_1) == claves::kSi) return;
        c.ponLista(k14_2, kEntradaVacia);
        c.forma().enfoca(k14_1);
        c.forma().habilitaControl(k14_2, false);
    };
}

}  // namespace duvo::fetal_capture
