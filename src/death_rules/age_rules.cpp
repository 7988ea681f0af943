// The rule of the age (10), counted in the unit of field 9. It checks the age
// against the unit's range (999 is an ignored age, accepted with every unit;
// 99 passes before the range is looked at), lets the age decide the fields
// that depend on it (an infant's not-applicable values, a year-counted age's
// birth folio, indigenous language, marital status, work, occupation,
// schooling and the informant's kinship) and, for a woman, opens or closes the
// maternal block. Interactively it asks about an occupation or a schooling that
// is unusual for a young age.

#include <optional>

#include "death_rules/rule_table.h"
#include "death_rules/shared_constants.h"

namespace duvo::death_rules {

namespace {

constexpr int kOcupacion = 8;
constexpr int kEdoCivil = 13, kTrabaja = 18, kEscolaridad = 19, kParentesco = 95, kLengua = 112;

const QString kOcho = QStringLiteral("8");
const QString kOchoOcho = QStringLiteral("88");

// A unit with a range of ages: the bounds and the refusal.
struct Rango {
    int desde, hasta;
    const char *mensaje;
};

std::optional<Rango> rangoDe(const QString &unidad) {
    if (unidad == QLatin1String("0"))
        return Rango{1, 23, "Valor incorrecto para clave de edad en HORAS, verifique....."};
    if (unidad == QLatin1String("1"))
        return Rango{1, 29, "Valor incorrecto para clave de edad en DIAS, verifique....."};
    if (unidad == QLatin1String("2"))
        return Rango{1, 11, "Valor incorrecto para clave de edad en MESES, verifique....."};
    if (unidad == QLatin1String("3"))
        return Rango{1, 120, "Valor incorrecto para clave de edad en AÑOS, verifique....."};
    if (unidad == QLatin1String("4"))
        return Rango{1, 59, "Valor incorrecto para clave de edad en MINUTOS, verifique....."};
    if (unidad == QLatin1String("9"))
        return Rango{999, 999,
                     "Valor incorrecto para clave de edad NO ESPECIFICADA, verifique....."};
    return std::nullopt;
}

std::optional<int> edadNumerica(const QString &limpio) {
    if (limpio.isEmpty() || limpio.size() > 3) return std::nullopt;
    for (QChar ch : limpio)
        if (ch < u'0' || ch > u'9') return std::nullopt;
    return limpio.toInt();
}

void muestra(const Rango &r) {
    mensaje(QString::fromUtf8(r.mensaje), ui::Icon::Information);
}

// Refuses the age with its unit's message: interactively Cancel, with
// bCambioPorCodigo raised; the pass leaves directly.
bool rechazaConRango(Contexto &ctx, const Rango &r) {
    muestra(r);
    if (ctx.silent) {
        ctx.directo = true;
    } else {
        ctx.c.bCambioPorCodigo = true;
        ctx.cancel = true;
    }
    return false;
}

// Writes a not-applicable value into a field and locks it.
void fija(Contexto &ctx, int i, const QString &valor) {
    ctx.escribe(i, valor);
    ctx.c.setEnabledTxt(i, false);
}

// Frees a locked field and empties it; a free field keeps its text.
void liberaVacio(Contexto &ctx, int i) {
    if (ctx.c.txtOn(i)) return;
    ctx.c.habilitaCampo(i);
    ctx.escribe(i, QString());
}

// The age rule's opening of the maternal block: a locked field is freed and
// emptied, a free one keeps its text; the box is freed and keeps its tick.
void abreBloque(Contexto &ctx) {
    for (int i : kBloqueMaterno) liberaVacio(ctx, i);
    if (!ctx.c.chkOn(kCasillaMaterna)) ctx.c.setEnabledChk(kCasillaMaterna, true);
}

// The age rule's closing: "8" in the three fields, all locked, the box locked;
// the whole-record pass also unticks it.
void cierraBloque(Contexto &ctx) {
    for (int i : kBloqueMaterno) fija(ctx, i, kOcho);
    if (ctx.silent) ctx.c.setChk(kCasillaMaterna, 0);
    ctx.c.setEnabledChk(kCasillaMaterna, false);
}

// The maternal decision for an age in years. A woman aged 8 to 59 years keeps
// the block open (the age compared as a number); a man, or an unspecified sex,
// closes it; any other sex text (none keyed yet) opens it. The whole-record
// pass only closes it, for a man or a woman outside those ages.
void decisionMaterna(Contexto &ctx, int a) {
    const QString sexo = ctx.txt(4).trimmed();
    const bool mujer = sexo == QLatin1String("2");
    const bool fueraDeEdad = a < 8 || a > 59;
    if (ctx.silent) {
        if ((mujer && fueraDeEdad) || sexo == QLatin1String("1")) cierraBloque(ctx);
        return;
    }
    if (mujer)
        fueraDeEdad ? cierraBloque(ctx) : abreBloque(ctx);
    else if (sexo == QLatin1String("1") || sexo == QLatin1String("0") || sexo == QLatin1String("9"))
        cierraBloque(ctx);
    else
        abreBloque(ctx);
}

// Interactive: a question about a value unusual for the age; No empties the
// field and refuses the age.
bool confirma(Contexto &ctx, const QString &pregunta, int campo) {
    if (ui::ui().ask(pregunta, tituloRegla(), true)) return true;
    ctx.escribe(campo, QString());
    ui::ui().beep();
    ctx.c.bCambioPorCodigo = true;
    ctx.cancel = true;
    return false;
}

const QString kNoCongruente = QStringLiteral(
    "Actualizar la información del campo 25. Parentesco con el fallecido(a). No es congruente "
    "con la edad.");

// The years steps, from the unit's bounds on.
bool pasosAnios(Contexto &ctx, int a, const QString &limpio) {
    CaptureController &c = ctx.c;
    const bool silent = ctx.silent;

    c.habilitaCampo(kOcupacion);
    if (!silent && c.txt(kOcupacion) == kOchoOcho) ctx.escribe(kOcupacion, QString());
    c.habilitaCampo(kGramos);
    c.habilitaCampo(kEscolaridad);

    if (a < 1 || a > 120) {
        if (a == 999) {
            if (!silent) ctx.pasa();
            return true;
        }
        muestra(*rangoDe(QStringLiteral("3")));
        if (silent)
            ctx.directo = true;
        else
            ctx.cancel = true;
        return false;
    }

    // The birth folio applies to a one-year-old only.
    if (a > 1)
        fija(ctx, kFolioNacimiento, QStringLiteral("000000000"));
    else if (!silent)
        liberaVacio(ctx, kFolioNacimiento);

    // Indigenous language from five years on.
    if (a > 4) {
        c.habilitaCampo(kLengua);
        if (!silent) {
            const QString l = c.txt(kLengua);
            if (l == kOcho || l == QLatin1String("9")) {
                ctx.escribe(kLengua, QString());
                c.form().setFocus(CaptureController::txtId(kLengua));
            }
        }
    } else {
        fija(ctx, kLengua, kOcho);
    }

    if (a >= 10) {
        c.habilitaCampo(kEdoCivil);
    } else {
        fija(ctx, kOcupacion, kOchoOcho);
        fija(ctx, kTrabaja, kOcho);
        fija(ctx, kEdoCivil, kOcho);
    }

    if (a < 3) {
        fija(ctx, kEscolaridad, kOchoOcho);
    } else if (!silent) {
        if (c.txt(kEscolaridad) == kOchoOcho) ctx.escribe(kEscolaridad, QString());
        const QString e = c.txt(kEscolaridad).trimmed();
        if (a < 20 && (e == QLatin1String("07") || e == QLatin1String("10")) &&
            !confirma(
                ctx,
                QStringLiteral(" ¿Es correcta la escolaridad seleccionada, para la edad de ") +
                    limpio + QStringLiteral(" años?"),
                kEscolaridad))
            return false;
        // The occupation was already asked about before the bounds.
    }

    if (!silent) {
        c.bCambioPorCodigo = true;
        c.prValidaParentescoEdad();
        ctx.pasa();
        return true;
    }
    // The pass: a kinship that cannot fit a child under eight stops the save
    // and is kept for the operator to correct.
    static const QStringList noCongruente = {"01", "02", "03", "07", "13"};
    if (a < 8 && noCongruente.contains(c.txt(kParentesco).trimmed())) {
        mensaje(kNoCongruente, ui::Icon::None, ui::Buttons::OK, QString());
        ctx.directo = true;
        return false;
    }
    if (a <= 3) fija(ctx, kEscolaridad, kOchoOcho);
    if (a <= 10) {
        fija(ctx, kOcupacion, kOchoOcho);
        fija(ctx, kTrabaja, kOcho);
    }
    return true;
}

bool reglaEdad(Contexto &ctx) {
    CaptureController &c = ctx.c;
    const bool silent = ctx.silent;
    const QString limpio = ctx.campo().trimmed();
    const QString unidad = ctx.txt(kClaveEdad);
    const std::optional<Rango> rango = rangoDe(unidad);

    auto enBlanco = [&] {
        ui::ui().beep();
        ui::ui().setStatus(QStringLiteral("La edad no puede ir en blanco, verifique...."));
        if (silent) {
            ctx.directo = true;
        } else {
            c.bCambioPorCodigo = true;
            ctx.cancel = true;
        }
        return false;
    };
    if (limpio.isEmpty()) return enBlanco();

    // An age that is not a number (pasted) is refused as one outside its unit;
    // for a unit without a range it counts as no age at all.
    const std::optional<int> edad = edadNumerica(limpio);
    if (!edad) return rango ? rechazaConRango(ctx, *rango) : enBlanco();
    const int a = *edad;

    // An occupation of a grown person for someone under twenty.
    if (!silent && unidad.trimmed() == QLatin1String("3") &&
        c.txt(kOcupacion).trimmed() == QLatin1String("11") && a < 20 &&
        !confirma(ctx,
                  QStringLiteral("¿Es correcta la ocupación habitual seleccionada, para la edad "
                                 "de ") +
                      limpio + QStringLiteral(" años?"),
                  kOcupacion))
        return false;

    if (!silent) ctx.pasa();
    if (unidad == QLatin1String("3")) {
        if (a < 10) {
            fija(ctx, kEdoCivil, kOcho);
            fija(ctx, kTrabaja, kOcho);
        } else if (!silent) {
            liberaVacio(ctx, kEdoCivil);
            liberaVacio(ctx, kTrabaja);
        }
        decisionMaterna(ctx, a);
        if (!silent) ctx.pasa();
    } else {
        cierraBloque(ctx);
    }

    if (a == 99) {
        if (!silent) ctx.pasa();
        return true;
    }

    if (unidad == QLatin1String("3")) return pasosAnios(ctx, a, limpio);
    if (unidad == QLatin1String("9")) {
        if (a == 999) {
            if (!silent) ctx.pasa();
            return true;
        }
        muestra(*rango);
        if (!silent) {
            c.bCambioPorCodigo = false;
            ctx.cancel = true;
        }
        return false;  // silently: the frame's beep and focus follow
    }
    if (rango) {  // hours, days, months, minutes
        if ((a >= rango->desde && a <= rango->hasta) || a == 999) {
            c.bCambioPorCodigo = true;
            c.ValidaAuxEdad1();
            if (!silent) ctx.pasa();
            return true;
        }
        return rechazaConRango(ctx, *rango);
    }
    if (!silent) ctx.pasa();
    return true;
}

}  // namespace

void registraEdad(TablaReglas &t) {
    t.texto(kEdad, reglaEdad);
}

}  // namespace duvo::death_rules
