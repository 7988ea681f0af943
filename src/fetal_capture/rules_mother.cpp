// Field rules of the mother's items (17 to 22 and 24 to 28): her names and
// CURP, her age against the aggressor's kinship, the marital status and the
// schooling against her age, the affiliation number, the earlier pregnancies,
// and the folio of her own death certificate. Items 19, 25 and 25.1 have no
// rule; item 23 (her residence) belongs to the address blocks.

#include <algorithm>
#include <iterator>

#include "common/ui/ui.h"
#include "death_record/checks.h"
#include "fetal_capture/fetal_rule_table.h"
#include "fetal_capture/whole_check.h"

namespace duvo::fetal_capture {

namespace {

using namespace regla;

const QString kCurp = QStringLiteral("txt_18");
const QString kCbo20 = QStringLiteral("cbo_20");
const QString kEdad = QStringLiteral("txt_21");
const QString kCbo22 = QStringLiteral("cbo_22");
const QString kCbo24 = QStringLiteral("cbo_24");
const QString kCbo26 = QStringLiteral("cbo_26");
const QString kAfiliacion = QStringLiteral("txt_26_1");
const QString kCbo28 = QStringLiteral("cbo_28");
const QString kFolioMadre = QStringLiteral("txt_28_1");
const QString kAgresor = QStringLiteral("cbo_14_2");

const QString kNueveCeros = QStringLiteral("000000000");
// One more than the box takes: the column is wide enough for it.
const QString kDiezCeros = QStringLiteral("0000000000");

void avisoEdadNecesaria() {
    aviso({QStringLiteral(
        "Necesita escribir: la edad para realizar  la validación edad-escolaridad")});
}

bool salirCurp(FetalController &c) {
    if (c.bOmitirReglas) return true;
    const QString caja = texto(c, kCurp);
    const QString t = caja.trimmed();
    if (t.isEmpty()) {
        rechaza();
        aviso({QStringLiteral("La CURP no puede ir sin datos")});
        return false;
    }
    if (t == QLatin1String("NO ESPECIFICADO") || t == QLatin1String("SE IGNORA")) return true;
    if (t.size() == 18 && death_record::fnValidaCURP(caja)) return true;
    rechaza();
    aviso({QStringLiteral("La CURP no está conformada correctamente, deben"),
           QStringLiteral("ser 18 caracteres con el siguiente ordenamiento:"), QString(),
           QStringLiteral(" CCCC ###### C CC CCC A A"), QString(),
           QStringLiteral("C = 'Caracteres de la A a la Z'"),
           QStringLiteral("# = 'Números del 0 al 9'"),
           QStringLiteral("A = Caracteres de la A a la Z y números del 0 al 9")});
    return false;
}

bool salirEdad(FetalController &c) {
    if (c.bOmitirReglas) return true;
    const int v = fnValorEntero(texto(c, kEdad));
    if (!(v == 88 || v == 99 || (v >= 10 && v <= 54))) {
        aviso({QStringLiteral("Error Pregunta 21)"),
               QStringLiteral("el rango de la edad es mayor o igual a 10, o menor o igual a 54, "
                              "88 (No especificado) o 99 (Se ignora)")});
        return rechaza();
    }
    const auto &parentescos = claves::kParentescosNoMenor;
    const int agresor = clave(c, kAgresor);
    if (v <= 13 &&
        std::find(std::begin(parentescos), std::end(parentescos), agresor) !=
            std::end(parentescos) &&
        !pregunta({QStringLiteral("Favor de verificar 21) : En menores de 14 años el parentesco de "
                                  "presunto agresor de la 14.2 no puede ser: "),
                   QStringLiteral(" Esposo(a)"), QStringLiteral(" Hijo(a) "),
                   QStringLiteral(" Ex-esposo(a)"), QStringLiteral(" Nieto(a)"),
                   QStringLiteral(" Es correcto? "), QString()}))
        return rechaza();
    return true;
}

bool salirEstadoConyugal(FetalController &c) {
    if (c.bOmitirReglas) return true;
    if (clave(c, kCbo22) != claves::kEstadoConyugalCasada || fnValorEntero(texto(c, kEdad)) >= 14)
        return true;
    if (pregunta({QStringLiteral("Error Pregunta 22)"),
                  QStringLiteral("Se modificara el estado conyugal a -9 Se ignora- ya que no puede "
                                 "estar casada al ser menor de 14 años ")})) {
        c.ponLista(kCbo22, claves::kEstadoConyugalSeIgnora);
        return true;
    }
    // No: the focus goes back to item 20, not to the marital status.
    rechaza();
    c.forma().enfoca(kCbo20);
    return false;
}

bool salirEscolaridad(FetalController &c) {
    if (c.bOmitirReglas) return true;
    const QString edad = texto(c, kEdad);
    if (blanco(edad)) {
        avisoEdadNecesaria();
        rechaza();
        c.forma().enfoca(kEdad);
        return false;
    }
    if (clave(c, kCbo24) != claves::kEscolaridadProfesional) return true;
    bool numero = false;
    const int v = edad.trimmed().toInt(&numero);
    if (!numero || v > 20) return true;
    if (pregunta({QStringLiteral("Pregunta 24)"),
                  QStringLiteral("Selecciono Profesional en la ocupación y tiene: ") + edad +
                      QStringLiteral(" como edad "),
                  QStringLiteral("Es correcto este dato ?")}))
        return true;
    return rechaza();
}

}  // namespace

void registraReglasMadre(TablaReglasFetal &t) {
    // Item 17: her names.
    for (const char *n : {"txt_17n", "txt_17p", "txt_17m"}) nombre(t, QString::fromLatin1(n));

    // Item 18: the CURP, or the not-specified and unknown texts.
    {
        ReglaControl &r = t.regla(kCurp);
        r.salir = salirCurp;
        r.f3 = QStringLiteral("NO ESPECIFICADO");
        r.f4 = QStringLiteral("SE IGNORA");
        r.llenaAlSoltar = false;
    }

    // Item 21: the age, and a question when a girl's aggressor is a close relative.
    {
        ReglaControl &r = t.regla(kEdad);
        r.salir = salirEdad;
        r.f3 = QStringLiteral("88");
        r.f4 = QStringLiteral("99");
        r.llenaAlSoltar = true;
    }

    // Item 22: married under 14 becomes the unknown status on Yes.
    t.regla(kCbo22).salir = salirEstadoConyugal;

    // Item 24: the schooling needs the age first; professional at 20 or less asks.
    {
        ReglaControl &r = t.regla(kCbo24);
        r.entrar = [](FetalController &c) {
            if (c.bOmitirReglas || !blanco(texto(c, kEdad))) return;
            avisoEdadNecesaria();
            ui::ui().beep();
            c.forma().enfoca(kEdad);
        };
        r.salir = salirEscolaridad;
    }

    // Item 26: the affiliation number, as zeros for the first affiliation
    // (locked) and the tenth (editable), keyed for the others.
    t.regla(kCbo26).elegir = [](FetalController &c) {
        bloquea(c, kAfiliacion, kNueveCeros);
        const int v = clave(c, kCbo26);
        if (v == claves::kAfiliacionNinguna) return;
        libera(c, kAfiliacion, v == claves::kAfiliacionCeros ? kNueveCeros : QString());
    };
    {
        ReglaControl &r = t.regla(kAfiliacion);
        r.entrar = [](FetalController &c) {
            if (sinRespuesta(c, kCbo26)) devuelveFoco(c, kAfiliacion, kNueveCeros, kCbo26);
        };
        r.salir = [](FetalController &c) {
            if (c.bOmitirReglas) return true;
            return blanco(texto(c, kAfiliacion)) ? rechaza() : true;
        };
        r.f3 = QStringLiteral("NO ESPECIFICADO");
        r.f4 = QStringLiteral("SE IGNORA");
        r.llenaAlSoltar = true;
    }

    // Item 27: each count of earlier pregnancies with two digits. A count
    // keyed with one digit is written with its leading zero ("1" -> "01"), so
    // that the next digit keyed goes into the next box and not into this one.
    for (const char *n : {"txt_27_1", "txt_27_2"}) {
        const QString control = QString::fromLatin1(n);
        t.regla(control).salir = [control](FetalController &c) {
            if (c.bOmitirReglas) return true;
            const QString v = texto(c, control);
            if (v.size() == 1 && v.at(0) >= QLatin1Char('0') && v.at(0) <= QLatin1Char('9')) {
                c.forma().ponTexto(control, QLatin1Char('0') + v);
                return true;
            }
            return v.size() < 2 ? rechaza() : true;
        };
    }

    // Item 28: the folio of the mother's death certificate when she died.
    t.regla(kCbo28).elegir = [](FetalController &c) {
        bloquea(c, kFolioMadre, kDiezCeros);
        if (clave(c, kCbo28) == claves::kMadreNoVive) libera(c, kFolioMadre, QString());
    };
    {
        ReglaControl &r = t.regla(kFolioMadre);
        r.entrar = [](FetalController &c) {
            if (clave(c, kCbo28) != claves::kMadreNoVive)
                devuelveFoco(c, kFolioMadre, QString(), kCbo28);
        };
        r.salir = [](FetalController &c) {
            if (c.bOmitirReglas) return true;
            const QString v = texto(c, kFolioMadre);
            return v.size() < 9 || blanco(v) ? rechaza() : true;
        };
    }
}

}  // namespace duvo::fetal_capture
