// Field rules of the informant's and the certifier's items (29 to 33 and 35):
// the names, the certifier's licence number (only for the kinds of certifier
// that have one) and the telephone. Items 30, 36 and 37 have no rule; item 34
// (the certifier's address) belongs to the address blocks.

#include <algorithm>
#include <iterator>

#include "fetal_capture/fetal_rule_table.h"

namespace duvo::fetal_capture {

namespace {

using namespace regla;

const QString kCbo31 = QStringLiteral("cbo_31");
const QString kCedula = QStringLiteral("txt_32");
const QString kTelefono = QStringLiteral("txt_35");
const QString kSieteCeros = QStringLiteral("0000000");

// A digit box refused shorter than `largo`; F3 and F4 put their texts when the
// key goes down.
void cajaMinima(TablaReglasFetal &t, const QString &control, int largo, const QString &f3,
                const QString &f4) {
    ReglaControl &r = t.regla(control);
    r.salir = [control, largo](FetalController &c) {
        if (c.bOmitirReglas) return true;
        return texto(c, control).size() < largo ? rechaza() : true;
    };
    r.f3 = f3;
    r.f4 = f4;
    r.llenaAlSoltar = false;
}

}  // namespace

void registraReglasCertificante(TablaReglasFetal &t) {
    // Items 29 and 33: the informant's and the certifier's names.
    for (const char *n : {"txt_29n", "txt_29p", "txt_29m", "txt_33n", "txt_33p", "txt_33m"})
        nombre(t, QString::fromLatin1(n));

    // Items 31 and 32: the licence number, seven zeros and locked for the
    // certifiers who have none.
    t.regla(kCbo31).elegir = [](FetalController &c) {
        bloquea(c, kCedula, kSieteCeros);
        const int v = clave(c, kCbo31);
        const auto &sinCedula = claves::kCertificanteSinCedula;
        if (std::find(std::begin(sinCedula), std::end(sinCedula), v) == std::end(sinCedula))
            libera(c, kCedula, QString());
    };
    cajaMinima(t, kCedula, 7, QStringLiteral("8888888"), kSieteCeros);
    t.regla(kCedula).entrar = [](FetalController &c) {
        if (sinRespuesta(c, kCbo31)) devuelveFoco(c, kCedula, kSieteCeros, kCbo31);
    };

    // Item 35: the telephone, five digits at least.
    cajaMinima(t, kTelefono, 5, QStringLiteral("8888888888"), QStringLiteral("0000000000"));
}

}  // namespace duvo::fetal_capture
