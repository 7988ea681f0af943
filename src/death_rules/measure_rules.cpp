// The rules of the weight (kilograms 113, grams 11) and the height (metres 114,
// centimetres 115). In each pair the first field decides whether the second is
// open: a not-specified or unknown code is copied into the second and locks
// it, a number frees it again. The second field's rule checks the pair as a
// whole: not zero, not above 300 kg or 2.30 m.

#include <optional>

#include "death_rules/rule_table.h"
#include "death_rules/shared_constants.h"

namespace duvo::death_rules {

namespace {

constexpr int kKilos = 113, kMetros = 114, kCentimetros = 115;

const QString kMasDe300 =
    QStringLiteral("El Peso en kilos no puede ser mayor de 300 kilos, verifique por favor");

// The number a measure's text spells, blanks around it ignored; nothing when
// it is empty or holds anything but digits (a pasted text, say).
std::optional<int> numeroMedida(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 4) return std::nullopt;
    for (QChar ch : t)
        if (ch < u'0' || ch > u'9') return std::nullopt;
    return t.toInt();
}

// A refusal: interactively Cancel, a beep and the box; silently a beep and the
// box, then the frame's own beep and focus move.
bool rechazaMedida(Contexto &ctx, const QString &text, ui::Icon icon = ui::Icon::Critical) {
    if (!ctx.silent) ctx.cancel = true;
    ui::ui().beep();
    mensaje(text, icon);
    return false;
}

// The 300-kg refusal of both weight fields: interactively Cancel with
// bCambioPorCodigo raised; silently the rule leaves directly with False.
bool rechazaPesoMaximo(Contexto &ctx) {
    ui::ui().beep();
    mensaje(kMasDe300, ui::Icon::Critical);
    if (ctx.silent) {
        ctx.directo = true;
    } else {
        ctx.c.bCambioPorCodigo = true;
        ctx.cancel = true;
    }
    return false;
}

// Interactively, a second field locked by a code of the first is freed and
// emptied once the first holds a number again, so the copied code does not stay.
void liberaSegundo(Contexto &ctx, int segundo) {
    if (ctx.silent || ctx.c.txtOn(segundo)) return;
    ctx.c.habilitaCampo(segundo);
    ctx.escribe(segundo, QString());
}

// The same for the grams, which the kilograms' rule enables first.
void vaciaCodigoCopiado(Contexto &ctx, bool bloqueado) {
    if (bloqueado && !ctx.silent) ctx.escribe(kGramos, QString());
}

bool reglaKilos(Contexto &ctx) {
    CaptureController &c = ctx.c;
    const QString t = ctx.campo().trimmed();
    const QString vacio = QStringLiteral("El Peso en kilogramos no puede ir sin datos.....");
    if (t.isEmpty()) return rechazaMedida(ctx, vacio);
    if (t == QLatin1String("999") || t == QLatin1String("888")) {
        ctx.escribe(kGramos, t);
        c.setEnabledTxt(kGramos, false);
        if (!ctx.silent) ctx.pasa();
        return true;
    }
    const std::optional<int> n = numeroMedida(t);
    if (!n) return rechazaMedida(ctx, vacio);

    const bool gramosBloqueados = !c.txtOn(kGramos);
    c.habilitaCampo(kGramos);
    if (*n >= 150 && *n <= 300) {
        vaciaCodigoCopiado(ctx, gramosBloqueados);
        ui::ui().beep();
        if (ctx.silent) return true;
        if (ui::ui().ask(QStringLiteral("El Peso en kilos es de ") + QString::number(*n) +
                             QStringLiteral(". ¿Es correcto?"),
                         tituloRegla(), true))
            return true;
        ctx.escribe(kKilos, QString());
        ctx.c.bCambioPorCodigo = true;
        return ctx.rechaza();
    }
    if (*n > 300) {
        vaciaCodigoCopiado(ctx, gramosBloqueados);
        return rechazaPesoMaximo(ctx);
    }
    ctx.escribe(kKilos, QString::number(*n).rightJustified(3, QLatin1Char('0')));
    // After the rewrite: the window gives empty grams "000" when the kilograms
    // change, and grams that held a code are to be keyed afresh.
    vaciaCodigoCopiado(ctx, gramosBloqueados);
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaGramos(Contexto &ctx) {
    const QString t = ctx.campo().trimmed();
    const QString vacio = QStringLiteral("El Peso en gramos no puede ir sin datos.....");
    if (t.isEmpty()) return rechazaMedida(ctx, vacio);
    const std::optional<int> g = numeroMedida(t);
    if (!g) return rechazaMedida(ctx, vacio);
    // The kilograms count only when they hold a number; their own rule refuses
    // anything else when they are left, and the check before saving an empty one.
    const std::optional<int> k = numeroMedida(ctx.txt(kKilos));
    if (k == 0 && *g == 0)
        return rechazaMedida(
            ctx,
            ctx.silent
                ? QStringLiteral("El Peso en kilos y en gramos no puede ser cero, verifique")
                : QStringLiteral("El Peso en  kilos y en gramos no puede ser cero, verifique"));
    ctx.escribe(kGramos, QString::number(*g).rightJustified(3, QLatin1Char('0')));
    if (!ctx.silent) ctx.pasa();
    if (k && *g != 999 && *g != 888 && *k >= 300 && *g >= 1) return rechazaPesoMaximo(ctx);
    return true;
}

bool reglaMetros(Contexto &ctx) {
    CaptureController &c = ctx.c;
    const QString t = ctx.campo().trimmed();
    const QString vacio = QStringLiteral("La talla en metros no puede ir sin datos.....");
    const std::optional<int> m = numeroMedida(t);
    if (!m) {
        rechazaMedida(ctx, vacio);
        liberaSegundo(ctx, kCentimetros);
        return false;
    }
    if (t == QLatin1String("9") || t == QLatin1String("8")) {
        ctx.escribe(kCentimetros, t + t);
        c.setEnabledTxt(kCentimetros, false);
        if (!ctx.silent) ctx.pasa();
        return true;
    }
    if (*m >= 3) {
        ui::ui().beep();
        mensaje(QStringLiteral("La talla en metros no puede ser mayor de 2, verifique..."),
                ui::Icon::Question);
        ctx.escribe(kMetros, QString());
        if (!ctx.silent) {
            ctx.cancel = true;
            c.bCambioPorCodigo = true;
            liberaSegundo(ctx, kCentimetros);
        }
        return false;
    }
    if (!ctx.silent) {
        ctx.pasa();
        liberaSegundo(ctx, kCentimetros);
    }
    return true;
}

bool reglaCentimetros(Contexto &ctx) {
    const QString t = ctx.campo().trimmed();
    const QString vacio = QStringLiteral("La talla en centímetros no puede ir sin datos.....");
    if (t.isEmpty()) return rechazaMedida(ctx, vacio);
    const std::optional<int> cm = numeroMedida(t);
    if (!cm) return rechazaMedida(ctx, vacio);
    // The metres count only when they hold a number (see the grams).
    const std::optional<int> m = numeroMedida(ctx.txt(kMetros));
    if (m == 0 && *cm == 0)
        return rechazaMedida(
            ctx, QStringLiteral("La talla en metros y centímetros no puede ser cero, verifique"));
    if (m == 2 && *cm > 30)
        return rechazaMedida(ctx, QStringLiteral("La talla no puede ser mayor a 2.30 metros"));
    ctx.escribe(kCentimetros, QString::number(*cm).rightJustified(2, QLatin1Char('0')));
    if (!ctx.silent) ctx.pasa();
    return true;
}

}  // namespace

void registraMedidas(TablaReglas &t) {
    t.texto(kKilos, reglaKilos);
    t.texto(kGramos, reglaGramos);
    t.texto(kMetros, reglaMetros);
    t.texto(kCentimetros, reglaCentimetros);
}

}  // namespace duvo::death_rules
