// The rules of the names of the deceased (1, 2, 3) and of the informant (93,
// 94, 100), and of the CURP (12). Both modes apply the same tests and
// messages; they differ only by the frame (a refusal keeps the focus, or fails
// the pass with the frame's beep and focus move).

#include "death_record/checks.h"
#include "death_rules/rule_table.h"
#include "death_rules/shared_constants.h"

namespace duvo::death_rules {

namespace {

// A refusal of this group: interactively Cancel, a beep and the box; silently a
// beep and the box (the frame adds its own beep and the focus).
bool rechazaIdentidad(Contexto &ctx, const QString &text) {
    if (!ctx.silent) ctx.cancel = true;
    ui::ui().beep();
    mensaje(text, ui::Icon::Critical);
    return false;
}

struct MensajesNombre {
    const char *vacio;
    const char *corto;
};

MensajesNombre mensajesNombre(int index) {
    switch (index) {
    case 1:
    case 93:
        return {"El Nombre no puede ir sin datos", "El Nombre no puede ser menor de 2 caracteres"};
    case 2:
    case 94:
        return {"El Apellido Paterno no puede ir sin datos",
                "El Apellido Paterno  no puede ser menor de 2 caracteres"};
    default:
        return {"El Apellido Materno no puede ir sin datos",
                "El Apellido Materno  no puede ser menor de 2 caracteres"};
    }
}

// A name: not empty, at least two characters, not beginning with a repeated
// character, and two characters without a point. The checks look at the text
// without surrounding blanks, and a passing name is kept without them.
bool reglaNombre(Contexto &ctx) {
    const QString t = ctx.campo();
    const QString limpio = t.trimmed();
    const MensajesNombre m = mensajesNombre(ctx.index);
    if (limpio.isEmpty()) return rechazaIdentidad(ctx, QString::fromUtf8(m.vacio));
    if (limpio.size() == 1) return rechazaIdentidad(ctx, QString::fromUtf8(m.corto));
    if (limpio.size() == 2) {
        if (limpio.at(0) == limpio.at(1) || limpio.contains(QLatin1Char('.')))
            return rechazaIdentidad(ctx, kDatosIncorrectos);
    } else if (ComparaCaracteres(limpio)) {
        return rechazaIdentidad(ctx, kDatosIncorrectos);
    }
    if (limpio != t) ctx.escribe(ctx.index, limpio);
    if (!ctx.silent) ctx.pasa();
    return true;
}

const QString kCurpMal = QStringLiteral(
    "La CURP no está conformada correctamente, deben\rser 18 caracteres con el siguiente "
    "ordenamiento:\r\r CCCC ###### C CC CCC A A\r\rC = 'Caracteres de la A a la Z'\r"
    "# = 'Números del 0 al 9'\rA = Caracteres de la A a la Z y números del 0 al 9");

// The CURP: its coded entries, or 18 characters each of its position's class.
// The length is counted without surrounding blanks, but the classes are checked
// on the text as keyed, so a blank before the key is refused. Only the shape is
// checked; the text is kept as keyed.
bool reglaCURP(Contexto &ctx) {
    const QString t = ctx.campo();
    const QString limpio = t.trimmed();
    if (limpio.isEmpty())
        return rechazaIdentidad(ctx, QStringLiteral("La CURP no puede ir sin datos"));
    if (limpio != QLatin1String("NO ESPECIFICADO") && limpio != QLatin1String("SE IGNORA")) {
        if (limpio.size() != 18 || !death_record::fnValidaCURP(t))
            return rechazaIdentidad(ctx, kCurpMal);
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

}  // namespace

void registraIdentidad(TablaReglas &t) {
    for (int i : {1, 2, 3, 93, 94, 100}) t.texto(i, reglaNombre);
    t.texto(12, reglaCURP);
}

}  // namespace duvo::death_rules
