// The rules of the cause grid (item 20): the description, the time unit and
// the duration of each of the twelve cause lines (j = 0..11: description
// 35 + 4j, time unit 36 + 4j, duration 37 + 4j). The time unit may not be a
// longer unit than the age's, and a duration in the age's own unit may not be
// more than the age.

#include <QRegularExpression>

#include "catalog_lookup/lookups.h"
#include "death_rules/rule_table.h"
#include "death_rules/shared_constants.h"

namespace duvo::death_rules {

namespace {

constexpr int kPrimeraUnidad = 36;
constexpr int kPrimeraDuracion = 37;

// The text without the spaces around it (other characters are kept).
QString sinEspacios(const QString &text) {
    qsizetype a = 0, b = text.size();
    while (a < b && text.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && text.at(b - 1) == QLatin1Char(' ')) --b;
    return text.mid(a, b - a);
}

// The number a text begins with (after leading blanks), 0 when it begins with
// none: "12" 12, "7 " 7, "" 0, "A1" 0.
double numeroInicial(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// ---------------------------------------------------------------- description

// Interactive only: a description is free text of two characters or more that
// does not begin with a repeated character.
bool reglaDescripcion(Contexto &ctx) {
    const QString t = sinEspacios(ctx.campo());
    if (t.isEmpty()) return true;  // a line may stay without a description
    auto refusa = [&](const QString &text) {
        ctx.rechaza();
        ui::ui().beep();
        mensaje(text);
        return false;
    };
    if (t.size() == 1)
        return refusa(
            QStringLiteral("La descripción de la causa no puede ser menor de 2 caracteres"));
    if (t.size() == 2) {
        // Judged on the trimmed text, so spaces around two letters neither
        // refuse nor excuse them; a two-character text is kept as keyed.
        if (t.at(0) == t.at(1) || t.contains(QLatin1Char('.'))) return refusa(kDatosIncorrectos);
        ctx.pasa();
        return true;
    }
    if (ComparaCaracteres(t)) return refusa(kDatosIncorrectos);
    ctx.escribe(ctx.index, t);
    ctx.pasa();
    return true;
}

// ---------------------------------------------------------------- time unit

// The units a cause may be given in under the age's unit; empty when the age
// unit is none of the known ones (the cause's unit is not checked then).
QStringList unidadesCausaPermitidas(const QString &unidadEdad) {
    // From the shortest unit to the age's own; immediate, not applicable and
    // not specified always.
    static const QStringList orden = {QStringLiteral("5"), QStringLiteral("4"),
                                      QStringLiteral("0"), QStringLiteral("1"),
                                      QStringLiteral("2"), QStringLiteral("3")};
    int hasta = -1;
    if (unidadEdad == QLatin1String("4"))
        hasta = 1;
    else if (unidadEdad == QLatin1String("0"))
        hasta = 2;
    else if (unidadEdad == QLatin1String("1"))
        hasta = 3;
    else if (unidadEdad == QLatin1String("2"))
        hasta = 4;
    else if (unidadEdad == QLatin1String("3") || unidadEdad == QLatin1String("8") ||
             unidadEdad == QLatin1String("9"))
        hasta = 5;
    if (hasta < 0) return {};  // no age unit to compare with: no check
    QStringList out = orden.mid(0, hasta + 1);
    out << QStringLiteral("8") << QStringLiteral("9");
    return out;
}

bool reglaUnidad(Contexto &ctx) {
    // A line is checked once it has a description (spaces count); the first
    // line always.
    if (ctx.index != kPrimeraUnidad && ctx.txt(ctx.index - 1).isEmpty()) return true;
    const QStringList permitidas = unidadesCausaPermitidas(ctx.txt(9));
    if (permitidas.isEmpty()) {
        if (!ctx.silent) ctx.pasa();
        return true;
    }
    catalog::CatalogLookup q =
        catalog::lookup(QStringLiteral("CatTipoEdad"), QStringLiteral("IdTipoEdad"), ctx.campo());
    q.allowed = permitidas;
    if (catalog::fnDescripcionCatalogo(q) != kInexistente) {
        if (!ctx.silent) ctx.pasa();
        return true;
    }
    QStringList marcas;
    QVariantList valores;
    for (const QString &u : permitidas) {
        marcas << QStringLiteral("?");
        valores << u;
    }
    const catalog::SqlQuery lista{
        QStringLiteral("SELECT IdTipoEdad, Descrip FROM CatTipoEdad WHERE IdTipoEdad IN (") +
            marcas.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY IdTipoEdad"),
        valores};
    pasoClaveInexistente(ctx, ctx.index + 200, lista, false);
    if (ctx.silent)
        mensaje(QStringLiteral("La edad de la causa no corresponde con la edad del fallecido(a)"),
                ui::Icon::Critical, ui::Buttons::OK, QString());
    return false;
}

// ---------------------------------------------------------------- duration

struct RangoDuracion {
    const char *unidad;
    double desde, hasta;  // 0, 0: only the special value
    double especial;
    const char *mensaje;
};

const RangoDuracion kRangos[] = {
    {"0", 1, 23, 999, "Valor incorrecto para clave de tiempo en HORAS, verifique....."},
    {"1", 1, 29, 999, "Valor incorrecto para clave de tiempo en DÍAS, verifique....."},
    {"2", 1, 11, 999, "Valor incorrecto para clave de tiempo en MESES, verifique....."},
    {"3", 1, 120, 999, "Valor incorrecto para clave de tiempo en AÑOS, verifique....."},
    {"4", 1, 59, 999, "Valor incorrecto para clave de edad en MINUTOS, verifique....."},
    {"5", 0, 0, 999, "Valor incorrecto para clave INMEDIATA (use clave 999), verifique....."},
    {"8", 0, 0, 888, "Valor incorrecto para clave de tiempo NO ESPECIFICADA, verifique....."},
    {"9", 0, 0, 999, "Valor incorrecto para clave de tiempo NO ESPECIFICADA, verifique....."},
};

bool reglaDuracion(Contexto &ctx) {
    const QString u = ctx.txt(ctx.index - 1);
    // A line is checked once it has a time unit; the first line always.
    if (ctx.index != kPrimeraDuracion && u.isEmpty()) return true;
    const QString texto = ctx.campo();
    if (sinEspacios(texto).isEmpty()) {
        mensaje(QStringLiteral("El tiempo no puede ir vacío"), ui::Icon::Information);
        ctx.directo = true;  // silently: no beep, the pass places the focus
        ctx.cancel = !ctx.silent;
        return false;
    }
    const double v = numeroInicial(texto);
    bool ok = true;
    for (const RangoDuracion &r : kRangos) {
        if (u != QLatin1String(r.unidad)) continue;
        const bool dentro = (r.hasta > 0 && v >= r.desde && v <= r.hasta) || v == r.especial;
        if (!dentro) {
            mensaje(QString::fromUtf8(r.mensaje), ui::Icon::Information);
            ok = false;
        }
        break;
    }
    // Against the age, when the duration is in the age's own unit (999, not
    // specified, is never compared).
    if (texto != QLatin1String("999") && u == ctx.txt(9) && numeroInicial(ctx.txt(10)) < v) {
        mensaje(QStringLiteral("El valor no puede ser mayor que la edad del fallecido"));
        ok = false;
    }
    if (!ok) ctx.cancel = !ctx.silent;
    return ok;
}

}  // namespace

void registraCausas(TablaReglas &t) {
    for (int j = 0; j < 12; ++j) {
        t.texto(35 + 4 * j, reglaDescripcion, nullptr);
        t.texto(36 + 4 * j, reglaUnidad);
        t.texto(37 + 4 * j, reglaDuracion);
    }
}

}  // namespace duvo::death_rules
