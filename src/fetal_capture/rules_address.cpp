// Field rules of the three address blocks (item 9, where the expulsion
// happened; item 23, the mother's residence; item 34, the certifier's
// address). Each block has a state, a municipality and a locality code, each
// described in a label beside it, and a colonia and a street. A code is looked
// up when its box is left: a found code is written zero-padded and fills the
// levels below it where it is a not-specified or unknown code; an unknown one
// beeps and offers the picker of its level. Entering a level empties the
// levels below it. A stored certificate only gets its codes described.

#include <QSqlError>

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/ui/ui.h"
#include "fetal_capture/fetal_rule_table.h"

namespace duvo::fetal_capture {

namespace {

using namespace regla;

enum class Nivel { Entidad, Municipio, Localidad };

struct Bloque {
    QString ent, mpo, loc, col, calle;
    QString lblEnt, lblMpo, lblLoc;

    explicit Bloque(int item) {
        const QString p = QStringLiteral("txt_%1_").arg(item);
        const QString l = QStringLiteral("lbl_%1_").arg(item);
        ent = p + QLatin1Char('5');
        mpo = p + QLatin1Char('4');
        loc = p + QLatin1Char('3');
        col = p + QLatin1Char('2');
        calle = p + QLatin1Char('1');
        lblEnt = l + QLatin1Char('5');
        lblMpo = l + QLatin1Char('4');
        lblLoc = l + QLatin1Char('3');
    }
    const QString &caja(Nivel n) const {
        return n == Nivel::Entidad ? ent : n == Nivel::Municipio ? mpo : loc;
    }
    const QString &etiqueta(Nivel n) const {
        return n == Nivel::Entidad ? lblEnt : n == Nivel::Municipio ? lblMpo : lblLoc;
    }
};

int ancho(Nivel n) {
    return n == Nivel::Entidad ? 2 : n == Nivel::Municipio ? 3 : 4;
}

}  // namespace

// A code written to the width of its level: digits read as a number and
// padded with zeros ("5" -> "05", "009" -> "09"); anything else unchanged.
QString rellenaClave(const QString &texto, int anchoClave) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return texto;
    for (const QChar ch : t)
        if (!ch.isDigit()) return texto;
    QString digitos = t;
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
    return digitos.rightJustified(anchoClave, QLatin1Char('0'));
}

namespace {

QString codigo(FetalController &c, const Bloque &b, Nivel n) {
    return rellenaClave(texto(c, b.caja(n)), ancho(n));
}

// The catalogue's description of the level's code, with the higher levels as
// they stand in the block; "CVE INEXISTENTE" for a code it lacks (an empty
// box included). A database error is shown and answers nothing.
std::optional<QString> describe(FetalController &c, const Bloque &b, Nivel n) {
    const QString ent = codigo(c, b, Nivel::Entidad);
    QSqlError e;
    QString d;
    switch (n) {
    case Nivel::Entidad: d = catalog::fnDescripcionEstado(ent, 0, &e); break;
    case Nivel::Municipio:
        d = catalog::fnDescripcionMunicipio(ent, codigo(c, b, Nivel::Municipio), 0, &e);
        break;
    case Nivel::Localidad:
        d = catalog::fnDescripcionLocalidad(ent, codigo(c, b, Nivel::Municipio),
                                            codigo(c, b, Nivel::Localidad), 0, &e);
        break;
    }
    if (e.isValid()) {
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, tituloFetal());
        return std::nullopt;
    }
    if (texto(c, b.caja(n)).trimmed().isEmpty()) return catalog::cveInexistente();
    return d;
}

// The level's picker: the chosen code, or an empty text when it was closed
// without a choice or had nothing to list (it says so itself).
QString elige(FetalController &c, const Bloque &b, Nivel n) {
    std::optional<catalog::PickedRow> fila;
    std::optional<catalog::PickTarget> destino;
    switch (n) {
    case Nivel::Entidad:
        fila = catalog::prSeleccionaEstados(1);
        destino = catalog::targetSelEstado(50);
        break;
    case Nivel::Municipio:
        fila = catalog::prSeleccionaMunicipios(texto(c, b.ent).trimmed(), 0);
        destino = catalog::targetSelMpo(50);
        break;
    case Nivel::Localidad:
        fila = catalog::prSeleccionaLocalidades(texto(c, b.ent).trimmed(),
                                                texto(c, b.mpo).trimmed(), 0);
        destino = catalog::targetSelLoc(50);
        break;
    }
    if (!fila) return QString();
    return destino ? catalog::valueFor(*fila, *destino) : fila->key;
}

// The first empty higher level of the block, if any.
std::optional<Nivel> faltaSuperior(FetalController &c, const Bloque &b, Nivel n) {
    if (n != Nivel::Entidad && blanco(texto(c, b.ent))) return Nivel::Entidad;
    if (n == Nivel::Localidad && blanco(texto(c, b.mpo))) return Nivel::Municipio;
    return std::nullopt;
}

// The look-up of a level (BuscaEntidad, BuscaMunicipio, BuscaLocalidad): a
// found code is padded and fills the levels below where it asks for it; an
// unknown one beeps and offers the picker, whose answer (empty when none)
// replaces it without filling anything. Last, the label describes the box.
void busca(FetalController &c, const Bloque &b, Nivel n) {
    FormaCapturaFetal &f = c.forma();
    const QString &caja = b.caja(n);
    if (texto(c, caja).isEmpty()) return;
    if (const auto falta = faltaSuperior(c, b, n)) {
        f.enfoca(b.caja(*falta));
        return;
    }
    const auto d = describe(c, b, n);
    if (!d) return;
    if (*d != catalog::cveInexistente()) {
        const QString v = codigo(c, b, n);
        f.ponTexto(caja, v);
        if (n == Nivel::Entidad && (v == QLatin1String("99") || v == QLatin1String("00"))) {
            const QChar x = v.at(0);
            f.ponTexto(b.mpo, QString(3, x));
            f.ponTexto(b.loc, QString(4, x));
        } else if (n == Nivel::Municipio && v == QLatin1String("999")) {
            f.ponTexto(b.loc, QStringLiteral("9999"));
        } else if (n == Nivel::Localidad && v == QLatin1String("9999")) {
            f.ponTexto(b.col, QStringLiteral("NO ESPECIFICADO"));
            f.ponTexto(b.calle, QStringLiteral("NO ESPECIFICADO"));
        }
    } else {
        ui::ui().beep();
        f.ponTexto(caja, elige(c, b, n));
    }
    if (const auto d2 = describe(c, b, n)) f.ponEtiqueta(b.etiqueta(n), *d2);
}

void vacia(FetalController &c, const Bloque &b, Nivel n) {
    c.forma().ponTexto(b.caja(n), QString());
    c.forma().ponEtiqueta(b.etiqueta(n), QString());
}

// Leaving an empty code box: a beep, the leave refused and the level's picker
// offered at once (a missing higher level takes the focus instead). The
// picker's code stays in the box and is looked up when the box is left again.
bool salidaVacia(FetalController &c, const Bloque &b, Nivel n) {
    if (c.bOmitirReglas && !c.bModificacionFetal) return true;
    const QString &caja = b.caja(n);
    if (!blanco(texto(c, caja))) return true;
    ui::ui().beep();
    if (const auto falta = faltaSuperior(c, b, n)) {
        c.forma().ponTexto(caja, QString());
        c.forma().enfoca(b.caja(*falta));
        return false;
    }
    ui::ui().beep();
    c.forma().ponTexto(caja, elige(c, b, n));
    if (const auto d = describe(c, b, n)) c.forma().ponEtiqueta(b.etiqueta(n), *d);
    return false;
}

void registraBloque(TablaReglasFetal &t, int item) {
    const Bloque b(item);

    for (const Nivel n : {Nivel::Entidad, Nivel::Municipio, Nivel::Localidad}) {
        ReglaControl &r = t.regla(b.caja(n));
        const QString relleno = QString(ancho(n), QLatin1Char('0'));
        r.f3 = relleno;
        r.f4 = QString(ancho(n), QLatin1Char('9'));
        r.llenaAlSoltar = true;
        r.salir = [b, n](FetalController &c) { return salidaVacia(c, b, n); };
        // A stored code is only described: no picker, nothing rewritten.
        r.cargar = [b, n](FetalController &c) {
            if (texto(c, b.caja(n)).trimmed().isEmpty()) return;
            QSqlError e;
            const QString ent = codigo(c, b, Nivel::Entidad);
            const QString mpo = codigo(c, b, Nivel::Municipio);
            const QString loc = codigo(c, b, Nivel::Localidad);
            const QString d = n == Nivel::Entidad ? catalog::fnDescripcionEstado(ent, 0, &e)
                              : n == Nivel::Municipio
                                  ? catalog::fnDescripcionMunicipio(ent, mpo, 0, &e)
                                  : catalog::fnDescripcionLocalidad(ent, mpo, loc, 0, &e);
            c.forma().ponEtiqueta(b.etiqueta(n), e.isValid() ? QString() : d);
        };
    }

    // Entering a level empties the levels below it.
    t.regla(b.ent).entrar = [b](FetalController &c) {
        vacia(c, b, Nivel::Municipio);
        vacia(c, b, Nivel::Localidad);
    };
    t.regla(b.mpo).entrar = [b](FetalController &c) {
        if (blanco(texto(c, b.ent)) && blanco(texto(c, b.mpo))) c.forma().enfoca(b.ent);
        vacia(c, b, Nivel::Localidad);
    };
    t.regla(b.loc).entrar = [b](FetalController &c) {
        if (blanco(texto(c, b.loc)) && (blanco(texto(c, b.ent)) || blanco(texto(c, b.mpo))))
            c.forma().enfoca(b.ent);
    };

    // Leaving a level empties the levels below it, then looks its code up.
    t.regla(b.ent).perder = [b](FetalController &c) {
        vacia(c, b, Nivel::Municipio);
        vacia(c, b, Nivel::Localidad);
        busca(c, b, Nivel::Entidad);
    };
    t.regla(b.mpo).perder = [b](FetalController &c) {
        vacia(c, b, Nivel::Localidad);
        busca(c, b, Nivel::Municipio);
    };
    t.regla(b.loc).perder = [b](FetalController &c) { busca(c, b, Nivel::Localidad); };

    // Colonia and street: two characters at least, F3/F4 as for names.
    nombre(t, b.col);
    nombre(t, b.calle);
}

}  // namespace

void registraReglasDomicilio(TablaReglasFetal &t) {
    for (const int item : {9, 23, 34}) registraBloque(t, item);
}

}  // namespace duvo::fetal_capture
