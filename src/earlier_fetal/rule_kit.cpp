/*
 * Implements the shared pieces of the field rules: reading a box as digits and zero-padding it,
 * the refusal and database-error boxes, and the rule families for catalogue codes, dates, hours
 * and places. Each family reads boxes through the controller, writes corrections with llena so
 * bLlenadoAutomatico is raised around the write, and answers whether the focus may leave. The date
 * rules keep the controller's bFechaDesconocida in step, and the place rules write each
 * description label before deciding.
 */
#include "earlier_fetal/rule_kit.h"

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "common/dates.h"
#include "earlier_fetal/controller.h"

namespace duvo::earlier_fetal::reglas {

namespace {

const QString kDia = QStringLiteral("Dia incorrecto, por favor verifique");
const QString kMes = QStringLiteral("Mes incorrecto, por favor verifique");
const QString kAnio = QStringLiteral("Año incorrecto, por favor verifique");

// Unknown means a blank label or the catalogue's marker for a missing key.
bool esDesconocido(const QString &descripcion) {
    return descripcion.isEmpty() || descripcion == catalog::cveInexistente();
}

}  // namespace

// Blank gives 0, not nothing, so rules that must refuse blanks test the trimmed text first. More
// than 15 characters is refused before toLongLong, so the value always fits; signs and inner
// spaces fail the digit loop. Example: " 007 " gives 7, "-3" gives nothing.
std::optional<long long> numero(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    if (t.size() > 15) return std::nullopt;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    return t.toLongLong();
}

QString rellena(const QString &texto, int ancho) {
    const QString t = texto.trimmed();
    // Tested before numero, which would read blank as 0 and pad it to "00".
    if (t.isEmpty()) return t;
    const auto n = numero(t);
    if (!n) return t;
    // Pads but never cuts: ("7", 2) gives "07", ("123", 2) stays "123".
    return QStringLiteral("%1").arg(*n, ancho, 10, QLatin1Char('0'));
}

bool rehusa(const QString &mensaje, ui::Icon icono) {
    ui::ui().msgBox(mensaje, icono, ui::Buttons::OK, tituloDefFetales());
    return false;
}

bool errorBase(const QSqlError &e) {
    catalog::reportUnasked(e, nullptr);
    return false;
}

// Restores the earlier value rather than clearing it, so a llena inside another automatic fill
// leaves the flag raised for the rest of that fill.
void llena(ControladorDefFetales &c, int caja, const QString &texto) {
    const bool antes = c.bLlenadoAutomatico;
    c.bLlenadoAutomatico = true;
    c.escribe(caja, texto);
    c.bLlenadoAutomatico = antes;
}

bool reglaCatalogo(ControladorDefFetales &c, const CajaCatalogo &cc) {
    const bool desconocido =
        c.texto(cc.caja).trimmed().isEmpty() || esDesconocido(c.forma().etiqueta(cc.etiqueta));
    if (!desconocido) return true;
    // The status text shows only while the picker is open and is cleared whether or not a choice
    // was made.
    ui::ui().setStatus(QString::fromUtf8(cc.estado));
    const auto fila = catalog::prSeleccionaCatalogo(cc.codigo, {QString::fromUtf8(cc.lista), {}});
    if (fila) llena(c, cc.caja, fila->key);
    ui::ui().setStatus(QString());
    // Still false after a choice, so the focus stays and the chosen code is checked again when the
    // box is next left.
    return false;
}

// ---------------------------------------------------------------- dates

bool reglaDia(ControladorDefFetales &c, const CajasFecha &f) {
    const QString t = c.texto(f.dia).trimmed();
    if (t.isEmpty()) return rehusa(kDia, ui::Icon::Critical);
    const auto n = numero(t);
    // 99 is the unknown day, otherwise 1 to 31; the calendar check is left to reglaAnio.
    if (!n || *n == 0 || (*n > 31 && *n != 99)) {
        c.bFechaDesconocida = false;
        return rehusa(kDia, ui::Icon::Critical);
    }
    if (*n == 99) {
        llena(c, f.mes, QStringLiteral("99"));
        llena(c, f.anio, QStringLiteral("9999"));
        llena(c, f.dia, rellena(t, 2));
    } else {
        c.escribe(f.dia, rellena(t, 2));
    }
    return true;
}

bool reglaMes(ControladorDefFetales &c, const CajasFecha &f) {
    const QString t = c.texto(f.mes).trimmed();
    const auto n = numero(t);
    if (t.isEmpty() || !n || *n == 0 || (*n > 12 && *n != 99)) {
        c.bFechaDesconocida = false;
        return rehusa(kMes, ui::Icon::Critical);
    }
    if (*n == 99) {
        llena(c, f.dia, QStringLiteral("99"));
        llena(c, f.anio, QStringLiteral("9999"));
        llena(c, f.mes, rellena(t, 2));
    } else {
        c.escribe(f.mes, rellena(t, 2));
    }
    return true;
}

bool reglaAnio(ControladorDefFetales &c, const CajasFecha &f) {
    const QString t = c.texto(f.anio).trimmed();
    const auto n = numero(t);
    if (t.isEmpty() || !n) {
        c.bFechaDesconocida = false;
        return rehusa(kAnio, ui::Icon::Critical);
    }
    const auto dia = numero(c.texto(f.dia)), mes = numero(c.texto(f.mes));
    // Day and month both 99 need year 9999, so 99/99/2020 is refused.
    if (dia == 99 && mes == 99 && *n < 9999) {
        c.bFechaDesconocida = false;
        return rehusa(kAnio, ui::Icon::Critical);
    }
    // A year of 9999 forces day and month to 99 even when they held a known date.
    if (*n == 9999) {
        llena(c, f.dia, QStringLiteral("99"));
        llena(c, f.mes, QStringLiteral("99"));
    }
    const QString d = rellena(c.texto(f.dia), 2), m = rellena(c.texto(f.mes), 2);
    // Reads the boxes after those fills; a fully unknown date skips the calendar check.
    if (d == QLatin1String("99") && m == QLatin1String("99") && *n == 9999) {
        c.bFechaDesconocida = true;
        return true;
    }
    c.bFechaDesconocida = false;
    // Answer 1 keeps the focus in the year; 2 and 3 move it to the month or day but let the year
    // be left. Otherwise the year is rewritten as its number, so "02020" becomes "2020".
    switch (fnValidaDiaMesAnio(d, m, QString::number(*n))) {
    case 1: c.forma().enfoca(f.anio); return false;
    case 2: c.forma().enfoca(f.mes); return true;
    case 3: c.forma().enfoca(f.dia); return true;
    default: llena(c, f.anio, QString::number(*n)); return true;
    }
}

// ---------------------------------------------------------------- hour and minutes

bool reglaHoraMinutos(ControladorDefFetales &c, int caja, int limite, const QString &vacio,
                      const QString &excedido) {
    // The limit is inclusive: with 23, "23" passes, "24" is refused and "5" is written back as
    // "05".
    const QString t = c.texto(caja).trimmed();
    const auto n = numero(t);
    if (t.isEmpty() || !n) return rehusa(vacio, ui::Icon::Critical);
    if (*n > limite) return rehusa(excedido, ui::Icon::Critical);
    llena(c, caja, rellena(t, 2));
    return true;
}

// ---------------------------------------------------------------- places

bool reglaEstado(ControladorDefFetales &c, const CajasLugar &l) {
    // Padded before the look-up, so "9" is looked up and written as "09"; a blank skips the
    // look-up and counts as missing.
    const QString edo = rellena(c.texto(l.estado), 2);
    QSqlError e;
    const QString d =
        edo.isEmpty() ? catalog::cveInexistente() : catalog::fnDescripcionEstado(edo, 0, &e);
    if (e.isValid()) return errorBase(e);
    // Written before the check, so an unknown state shows the missing-key marker beside the box
    // while its picker is open.
    c.forma().ponEtiqueta(l.etiquetaEstado, d);
    if (d == catalog::cveInexistente()) {
        const auto fila = catalog::prSeleccionaEstados(0);
        if (fila) llena(c, l.estado, fila->key);
        return false;
    }
    llena(c, l.estado, edo);
    if (edo == QLatin1String("99")) {
        llena(c, l.municipio, QStringLiteral("999"));
        llena(c, l.localidad, QStringLiteral("9999"));
    }
    return true;
}

bool reglaMunicipio(ControladorDefFetales &c, const CajasLugar &l) {
    const QString edo = c.texto(l.estado);
    // The municipality is looked up within the state, so without one the focus moves to the state
    // box, yet the municipality may still be left.
    if (edo.trimmed().isEmpty()) {
        c.forma().enfoca(l.estado);
        return true;
    }
    const QString mpo = rellena(c.texto(l.municipio), 3);
    QSqlError e;
    const QString d = mpo.isEmpty() ? catalog::cveInexistente()
                                    : catalog::fnDescripcionMunicipio(edo, mpo, 0, &e);
    if (e.isValid()) return errorBase(e);
    c.forma().ponEtiqueta(l.etiquetaMunicipio, d);
    if (d == catalog::cveInexistente()) {
        const auto fila = catalog::prSeleccionaMunicipios(edo.trimmed(), 0);
        if (fila) llena(c, l.municipio, fila->key);
        return false;
    }
    llena(c, l.municipio, mpo);
    if (mpo == QLatin1String("999")) llena(c, l.localidad, QStringLiteral("9999"));
    return true;
}

bool reglaLocalidad(ControladorDefFetales &c, const CajasLugar &l) {
    const QString edo = c.texto(l.estado), mpo = c.texto(l.municipio);
    // State first, then municipality: a blank one takes the focus.
    if (edo.trimmed().isEmpty()) {
        c.forma().enfoca(l.estado);
        return true;
    }
    if (mpo.trimmed().isEmpty()) {
        c.forma().enfoca(l.municipio);
        return true;
    }
    const QString loc = rellena(c.texto(l.localidad), 4);
    QSqlError e;
    const QString d = loc.isEmpty() ? catalog::cveInexistente()
                                    : catalog::fnDescripcionLocalidad(edo, mpo, loc, 0, &e);
    if (e.isValid()) return errorBase(e);
    c.forma().ponEtiqueta(l.etiquetaLocalidad, d);
    if (d == catalog::cveInexistente()) {
        const auto fila = catalog::prSeleccionaLocalidades(edo.trimmed(), mpo.trimmed(), 0);
        if (fila) llena(c, l.localidad, fila->key);
        return false;
    }
    llena(c, l.localidad, loc);
    return true;
}

}  // namespace duvo::earlier_fetal::reglas
