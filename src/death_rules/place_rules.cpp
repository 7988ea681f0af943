// The rules of the residence, place of death, place of injury and civil
// registry: the state, municipality and locality chains, the colonia and street
// fields and the registry office, book and certificate numbers.

#include "death_rules/place_rules.h"

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "death_rules/rule_table.h"

namespace duvo::death_rules {

QString rellenaCeros(const QString &text, int width) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return text;
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9') return text;
    // Leading zeros beyond the width go, as a number loses them.
    int first = 0;
    while (first < t.size() - 1 && t.at(first) == u'0') ++first;
    const QString digits = t.mid(first);
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

Busqueda busqueda(const QString &respuesta, const QSqlError &err) {
    if (err.isValid()) {
        mensaje(db::errorText(err));
        return Busqueda::Fallo;
    }
    return respuesta == catalog::cveInexistente() ? Busqueda::Inexistente : Busqueda::Encontrada;
}

bool fallaLectura(Contexto &ctx) {
    ctx.cancel = !ctx.silent;
    return false;
}

namespace {

// One place chain: its fields, look-up and picker modes and request codes.
struct Lugar {
    int estado, municipio, localidad;
    int modoEstado;          // state look-up, interactive
    int modoEstadoSilencio;  // state look-up, silent
    int modoSelEstado;       // state picker
    int modoMunicipio;       // municipality look-up and picker
    int modoLocalidad;       // locality look-up and picker
    catalog::PlaceCodes codigos;
    bool beep;      // a code not found beeps (all but the registry)
    bool registro;  // the civil registry
};

const Lugar kLugares[] = {
    {15, 16, 17, 1, 1, 1, 0, 0, catalog::kResidencia, true, false},
    {25, 26, 27, 3, 0, 3, 0, 0, catalog::kDefuncion, true, false},
    {29, 30, 31, 3, 3, 3, 0, 0, catalog::kLesion, true, false},
    {106, 107, 108, 2, 2, 2, 2, 2, catalog::kRegistro, false, true},
};

const Lugar &lugarDe(int index) {
    for (const Lugar &l : kLugares)
        if (index >= l.estado && index <= l.localidad) return l;
    return kLugares[0];  // not reached: only the chains' fields are registered
}

// Writes the picker's choice into the field its request code names.
void escribeEleccion(Contexto &ctx, const std::optional<catalog::PickedRow> &row,
                     const std::optional<catalog::PickTarget> &target) {
    if (!row || !target || target->kind != catalog::TargetKind::Box ||
        target->window != QLatin1String("frmCapCerDef"))
        return;
    ctx.escribe(target->index, catalog::valueFor(*row, *target));
}

// A code not found in a chain: interactively the field is held, a beep (not for
// the registry) and the picker opens; silently a beep (not for the registry)
// and the field fails.
template <typename Abre>
bool noEncontrado(Contexto &ctx, const Lugar &l, Abre abre) {
    if (ctx.silent) {
        if (l.beep) ui::ui().beep();
        return false;
    }
    ctx.c.bCambioPorCodigo = true;
    ctx.cancel = true;
    if (l.beep) ui::ui().beep();
    abre();
    return false;
}

// Sends the focus back to a higher field left blank: no message, the field is
// not held. Silently the rule leaves directly with True.
bool regresaA(Contexto &ctx, int campo) {
    ctx.cancel = false;
    ctx.c.form().setFocus(CaptureController::txtId(campo));
    if (ctx.silent) ctx.directo = true;
    return true;
}

// Rewrites the field padded (bCambioPorCodigo raised first interactively).
void reescribe(Contexto &ctx, const QString &valor) {
    if (ctx.silent)
        ctx.c.setTxt(ctx.index, valor);
    else
        ctx.escribe(ctx.index, valor);
}

bool reglaEstado(Contexto &ctx) {
    const Lugar &l = lugarDe(ctx.index);
    const QString codigo = rellenaCeros(ctx.campo(), 2);
    const int modo = ctx.silent ? l.modoEstadoSilencio : l.modoEstado;
    QSqlError err;
    const Busqueda b = busqueda(catalog::fnDescripcionEstado(codigo, modo, &err), err);
    if (b == Busqueda::Fallo) return fallaLectura(ctx);
    if (b == Busqueda::Inexistente) {
        return noEncontrado(ctx, l, [&] {
            escribeEleccion(ctx, catalog::prSeleccionaEstados(l.modoSelEstado),
                            catalog::targetSelEstado(l.codigos.estado));
        });
    }
    reescribe(ctx, codigo);
    ctx.c.ValGeograficos_333435_a_8s(l.estado);
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaMunicipio(Contexto &ctx) {
    const Lugar &l = lugarDe(ctx.index);
    if (!l.registro && ctx.txt(l.estado).trimmed().isEmpty()) return regresaA(ctx, l.estado);
    const QString codigo = rellenaCeros(ctx.campo(), 3);
    QSqlError err;
    const Busqueda b = busqueda(
        catalog::fnDescripcionMunicipio(ctx.txt(l.estado), codigo, l.modoMunicipio, &err), err);
    if (b == Busqueda::Fallo) return fallaLectura(ctx);
    if (b == Busqueda::Inexistente) {
        return noEncontrado(ctx, l, [&] {
            escribeEleccion(
                ctx, catalog::prSeleccionaMunicipios(ctx.txt(l.estado).trimmed(), l.modoMunicipio),
                catalog::targetSelMpo(l.codigos.municipio));
        });
    }
    reescribe(ctx, codigo);
    CaptureController &c = ctx.c;
    if (codigo == QLatin1String("999") && !l.registro)
        c.setTxt(l.localidad, QStringLiteral("9999"));
    if (l.estado == 25) {
        if (codigo == QLatin1String("999")) {
            c.setTxt(118, QStringLiteral("SE IGNORA"));
            c.setTxt(110, QStringLiteral("99"));
        } else if (codigo == QLatin1String("000")) {
            c.setTxt(27, QStringLiteral("0000"));
            c.setTxt(118, QStringLiteral("NO ESPECIFICADO"));
            c.setTxt(110, QStringLiteral("00"));
        }
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaLocalidad(Contexto &ctx) {
    const Lugar &l = lugarDe(ctx.index);
    // The residence and death rules check the higher fields only interactively.
    if (!ctx.silent || l.registro || l.estado == 29) {
        if (ctx.txt(l.estado).trimmed().isEmpty()) return regresaA(ctx, l.estado);
        if (ctx.txt(l.municipio).trimmed().isEmpty()) return regresaA(ctx, l.municipio);
    }
    const QString codigo = rellenaCeros(ctx.campo(), 4);
    QSqlError err;
    const QString descripcion = catalog::fnDescripcionLocalidad(
        ctx.txt(l.estado), ctx.txt(l.municipio), codigo, l.modoLocalidad, &err);
    if (l.registro) ctx.c.form().setDescription(96, descripcion);
    const Busqueda b = busqueda(descripcion, err);
    if (b == Busqueda::Fallo) return fallaLectura(ctx);
    if (b == Busqueda::Inexistente) {
        return noEncontrado(ctx, l, [&] {
            escribeEleccion(
                ctx,
                catalog::prSeleccionaLocalidades(ctx.txt(l.estado).trimmed(),
                                                 ctx.txt(l.municipio).trimmed(), l.modoLocalidad),
                catalog::targetSelLoc(l.codigos.localidad));
        });
    }
    reescribe(ctx, codigo);
    if (!ctx.silent) ctx.pasa();
    return true;
}

// A refusal of the free-text place fields: interactively the field is held and
// beeps before the box; silently the beep and the box, then the field fails.
bool rechazaTexto(Contexto &ctx, const QString &text, ui::Icon icon) {
    if (!ctx.silent) ctx.cancel = true;
    ui::ui().beep();
    mensaje(text, icon);
    return false;
}

bool reglaColonia(Contexto &ctx) {
    // Only an empty text is refused: a colonia of blanks passes.
    if (ctx.campo().isEmpty()) {
        return rechazaTexto(ctx,
                            ctx.index == 118
                                ? QStringLiteral("La colonia no puede ir sin datos.....")
                                : QStringLiteral("La Colonia no puede ir sin datos....."),
                            ui::Icon::Critical);
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaDomicilio(Contexto &ctx) {
    if (ctx.campo().trimmed().isEmpty()) {
        return rechazaTexto(
            ctx,
            ctx.index == 32
                ? QStringLiteral("La calle y número del domicilio no puede ir sin datos.....")
                : QStringLiteral("El Domicilio no puede ir sin datos....."),
            ui::Icon::Critical);
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaNumeroRegistro(Contexto &ctx) {
    if (ctx.campo().isEmpty()) {
        QString text;
        switch (ctx.index) {
        case 103:
            text = QStringLiteral("El número de oficialía o juzgado no puede ir sin datos.....");
            break;
        case 104: text = QStringLiteral("El número de libro no puede ir sin datos....."); break;
        default: text = QStringLiteral("El número de acta no puede ir sin datos....."); break;
        }
        return rechazaTexto(ctx, text, ui::Icon::Exclamation);
    }
    reescribe(ctx, rellenaCeros(ctx.campo(), 5));
    if (!ctx.silent) ctx.pasa();
    return true;
}

}  // namespace

void registraLugares(TablaReglas &t) {
    for (const Lugar &l : kLugares) {
        t.texto(l.estado, reglaEstado);
        t.texto(l.municipio, reglaMunicipio);
        t.texto(l.localidad, reglaLocalidad);
    }
    for (int i : {7, 28, 118}) t.texto(i, reglaColonia);
    for (int i : {14, 24, 32}) t.texto(i, reglaDomicilio);
    for (int i : {103, 104, 105}) t.texto(i, reglaNumeroRegistro);
}

}  // namespace duvo::death_rules
