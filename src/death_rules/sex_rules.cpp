// The rules of the sex (4), the birth-certificate folio (6) and the age unit
// (9). The sex opens or closes the maternal block (84, 85, 86 and the
// maternal-death box); the age unit marks an infant's occupation, marital
// status, work and schooling as not applicable and decides whether the birth
// folio applies.

#include <optional>

#include "death_rules/coded_keys.h"
#include "death_rules/rule_table.h"
#include "death_rules/shared_constants.h"

namespace duvo::death_rules {

namespace {

constexpr int kSexo = 4;

const QString kFolioNoAplica = QStringLiteral("888888888");

// A look-up that failed on the database (already shown) refuses the field.
bool fallaBusqueda(Contexto &ctx) {
    if (!ctx.silent) ctx.cancel = true;
    return false;
}

std::optional<int> entero(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The sex rule's closing of the maternal block: "8" in its three fields, all
// locked, the box unticked and locked.
void cierraBloqueMaterno(Contexto &ctx) {
    CaptureController &c = ctx.c;
    for (int i : kBloqueMaterno) {
        ctx.escribe(i, QStringLiteral("8"));
        c.setEnabledTxt(i, false);
    }
    c.setChk(kCasillaMaterna, 0);
    c.setEnabledChk(kCasillaMaterna, false);
}

// The sex rule's opening: the fields and the box free, the box keeps its tick,
// a field holding the not-applicable "8" is emptied.
void abreBloqueMaterno(Contexto &ctx) {
    CaptureController &c = ctx.c;
    for (int i : kBloqueMaterno) {
        c.setEnabledTxt(i, true);
        if (c.txt(i).trimmed() == QLatin1String("8")) ctx.escribe(i, QString());
    }
    c.setEnabledChk(kCasillaMaterna, true);
}

// For a woman: the block by her age, when both the unit and the age are given;
// nothing otherwise. Years 0 to 7 and from 60 close it, 8 to 59 open it (only
// interactively), and so does any unit but years.
void bloquePorEdad(Contexto &ctx) {
    const std::optional<int> unidad = entero(ctx.txt(kClaveEdad));
    const std::optional<int> edad = entero(ctx.txt(kEdad));
    if (!unidad || !edad) return;  // empty, or not a number: unchanged
    if (*unidad == 3 && (*edad < 8 || *edad > 59))
        cierraBloqueMaterno(ctx);
    else if (!ctx.silent)
        abreBloqueMaterno(ctx);
}

bool reglaSexo(Contexto &ctx) {
    const QString t = ctx.campo();
    switch (buscaClave(catalog::lookup(QStringLiteral("CatSexo"), QStringLiteral("IdSexo"), t))) {
    case Clave::Error: return fallaBusqueda(ctx);
    case Clave::Inexistente:
        return pasoClaveInexistente(ctx, 4,
                                    {QStringLiteral("SELECT * FROM CatSexo ORDER BY IdSexo"), {}});
    case Clave::Existe: break;
    }
    if (!ctx.silent) ctx.c.bCambioPorCodigo = true;
    if (t != QLatin1String("2"))
        cierraBloqueMaterno(ctx);
    else
        bloquePorEdad(ctx);
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool unidadMenorDeUnAnio(const QString &u) {
    return u == QLatin1String("0") || u == QLatin1String("1") || u == QLatin1String("2") ||
           u == QLatin1String("4");
}

// The age (trimmed) is a year exactly.
bool edadUnAnio(const CaptureController &c) {
    return entero(c.txt(kEdad)) == 1;
}

bool reglaClaveEdad(Contexto &ctx) {
    CaptureController &c = ctx.c;
    const QString u = ctx.campo();
    catalog::CatalogLookup q = catalog::lookup(
        QStringLiteral("CatTipoEdad"), QStringLiteral("IdTipoEdad"), u, {QStringLiteral("5")});
    switch (buscaClave(q)) {
    case Clave::Error: return fallaBusqueda(ctx);
    case Clave::Inexistente:
        return pasoClaveInexistente(
            ctx, 16,
            {QStringLiteral("SELECT * FROM CatTipoEdad WHERE IdTipoEdad <> ? ORDER BY IdTipoEdad"),
             {QStringLiteral("5")}});
    case Clave::Existe: break;
    }
    const bool menor = unidadMenorDeUnAnio(u);
    const bool aniosONoEspecificada = u == QLatin1String("3") || u == QLatin1String("9");
    auto infantiles = [&] {
        const std::pair<int, const char *> valores[] = {{13, "8"}, {18, "8"}, {19, "01"}};
        for (const auto &[i, v] : valores) {
            ctx.escribe(i, QString::fromLatin1(v));
            c.setEnabledTxt(i, false);
        }
    };
    if (ctx.silent) {
        // A one-year-old's birth folio, freed by the age rule and keyed, is kept.
        if (aniosONoEspecificada && !(u == QLatin1String("3") && edadUnAnio(c))) {
            c.setEnabledTxt(kFolioNacimiento, false);
            ctx.escribe(kFolioNacimiento, kFolioNoAplica);
        }
        if (menor) infantiles();
        return true;
    }
    if (menor) {
        ctx.escribe(8, QStringLiteral("88"));
        c.setEnabledTxt(8, false);
    }
    if (aniosONoEspecificada) {
        c.setEnabledTxt(kFolioNacimiento, false);
        ctx.escribe(kFolioNacimiento, kFolioNoAplica);
    } else {
        c.habilitaCampo(kFolioNacimiento);
        ctx.escribe(kFolioNacimiento, QString());
        if (menor) infantiles();
    }
    ctx.pasa();
    return true;
}

// A refusal of the birth folio: interactively Cancel, a beep (when `beep`) and
// the box; silently the same, then the frame's beep and focus move.
bool rechazaFolio(Contexto &ctx, const QString &text, bool beep = true) {
    if (!ctx.silent) ctx.cancel = true;
    if (beep) ui::ui().beep();
    mensaje(text, ui::Icon::Critical);
    return false;
}

bool reglaFolioNacimiento(Contexto &ctx) {
    const QString t = ctx.campo().trimmed();
    const QString noValido =
        QStringLiteral("Valor no válido para este campo, si desconoce la cifra presione F3...");
    if (t.isEmpty())
        return rechazaFolio(ctx, QStringLiteral("Este campo no puede ir sin datos....."));
    if (t == QLatin1String("000000000")) return rechazaFolio(ctx, noValido);
    if (t.size() < 9)
        return rechazaFolio(ctx, QStringLiteral("El folio no puede ser menor de 9 dígitos."),
                            false);
    // A text that is not nine digits (pasted) is no folio either. Nine digits
    // other than "000000000" never read as zero.
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9') return rechazaFolio(ctx, noValido);
    if (t != ctx.campo()) ctx.escribe(kFolioNacimiento, t);
    if (!ctx.silent) {
        if (t == kFolioNoAplica)
            mensaje(QStringLiteral("Favor de rastrear el Folio del Certificado de Nacimiento\r"
                                   "correspondiente e ingresar posteriormente a capturarlo"),
                    ui::Icon::Exclamation);
        ctx.pasa();
    }
    return true;
}

}  // namespace

void registraSexo(TablaReglas &t) {
    t.texto(kSexo, reglaSexo);
    t.texto(kFolioNacimiento, reglaFolioNacimiento);
    t.texto(kClaveEdad, reglaClaveEdad);
}

}  // namespace duvo::death_rules
