#include "mmds/recoding.h"

namespace duvo::mmds {

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

// What a certificate holds for an unknown age or duration.
const QString kDesconocido = QStringLiteral("999");

}  // namespace

const QList<TablaItem> &tablasItems() {
    static const QList<TablaItem> t{
        // Sex: the unknown sex "0" travels as "9".
        {s("SEXO"), {{{s("0")}, s("9")}}, false},
        // Pregnancy condition.
        {s("CONDIEMB"), {{{s("5"), s("8")}, s("0")}}, false},
        // Presumed cause.
        {s("PRESUNTO"), {{{s("0"), s("8")}, s("9")}}, false},
        // Occurred at work.
        {s("OCURRIO"), {{{s("0"), s("8"), s("9")}, s("2")}}, false},
        // Place of the injury: two digits in the certificate, one in the file;
        // not specified and unknown both travel as "8".
        {s("LUGLESION"),
         {{{s("00")}, s("0")},
          {{s("01")}, s("1")},
          {{s("02")}, s("2")},
          {{s("03")}, s("3")},
          {{s("04")}, s("4")},
          {{s("05")}, s("5")},
          {{s("06")}, s("6")},
          {{s("07")}, s("7")},
          {{s("08"), s("09"), s("88"), s("99")}, s("8")}},
         true},
        // Family violence (kinship of the presumed aggressor): none, a spouse
        // ("12") or another relative.
        {s("VIOLENCIA"),
         {{{s("00"), s("88"), s("99")}, s("0")},
          {{s("12")}, s("2")},
          {{s("01"), s("02"), s("03"), s("04"), s("05"), s("06"), s("07"), s("08"), s("09"),
            s("10"), s("11"), s("13")},
           s("1")}},
         true},
    };
    return t;
}

const TablaItem &tablaItem(const QString &campo) {
    for (const TablaItem &t : tablasItems())
        if (t.campo == campo) return t;
    Q_ASSERT_X(false, "tablaItem", "unknown item");
    return tablasItems().first();
}

std::optional<QString> recodifica(const TablaItem &tabla, const QString &valor) {
    if (valor.isEmpty()) return valor;
    for (const Equivalencia &e : tabla.filas)
        if (e.de.contains(valor)) return e.a;
    if (tabla.cerrada) return std::nullopt;
    return valor;
}

const QList<EquivalenciaEdad> &tablaEdad() {
    static const QList<EquivalenciaEdad> t{
        {{s("0")}, s("H"), s("98"), false},  // hours
        {{s("1")}, s("D"), s("98"), false},  // days
        {{s("2")}, s("M"), s("98"), false},  // months
        {{s("3")}, s("A"), s("998"), false},  // years
        // Minutes, immediate, not applicable, not specified: hours, "97".
        {{s("4"), s("5"), s("8"), s("9")}, s("H"), s("97"), true},
    };
    return t;
}

Edad recodificaEdad(const QString &unidad, const QString &valor) {
    for (const EquivalenciaEdad &e : tablaEdad()) {
        if (!e.claves.contains(unidad)) continue;
        return {e.letra, (e.siempre || valor == kDesconocido) ? e.reemplazo : valor};
    }
    return {unidad, valor};
}

const QList<EquivalenciaDuracion> &tablaDuracion() {
    static const QList<EquivalenciaDuracion> t{
        {{s("0")}, s("HORAS"), false},
        {{s("1")}, s("DIAS"), false},
        {{s("2")}, s("MESES"), false},
        {{s("3")}, s("AÑOS"), false},
        {{s("4"), s("5"), s("8"), s("9")}, s("NO ESPECIFICADO"), true},
    };
    return t;
}

QString duracion(const QString &unidad, const QString &valor) {
    QString u = unidad;
    QString v = valor;
    for (const EquivalenciaDuracion &e : tablaDuracion()) {
        if (!e.claves.contains(unidad)) continue;
        u = e.unidad;
        if (e.siempre || valor == kDesconocido) v = QStringLiteral("000");
        break;
    }
    return v + QLatin1Char(' ') + u;
}

}  // namespace duvo::mmds
