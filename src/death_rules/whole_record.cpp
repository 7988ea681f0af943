#include "death_rules/whole_record.h"

#include "common/session.h"
#include "common/ui/ui.h"
#include "death_rules/rule_frame.h"

namespace duvo::death_rules {

using capture::CaptureController;

bool recorrePaso(const CaptureController &c,
                 const std::function<bool(death_record::FieldId)> &visita) {
    auto campo = [&](int i) { return visita(CaptureController::txtId(i)); };
    auto violenta = [&] { return c.chk(1) == 1; };
    const bool hojaOriginal = session().sTipoHojaSel == QLatin1String("1");

    // The folio only while adding.
    if (c.bModoAlta && !campo(0)) return false;

    // Items 1 to 37; the place of injury only for a violent death presumed an
    // accident (87 = "1") and while its fields are enabled.
    for (int i = 1; i <= 37; ++i) {
        if (i >= 28 && i <= 32 && !(c.txt(87) == QLatin1String("1") && violenta() && c.txtOn(i)))
            continue;
        if (!campo(i)) return false;
    }
    // Every further shown cause line that holds a description (spaces count,
    // as for the time unit's rule): its time unit and its duration (the
    // description itself has no silent rule). The second line of each row is
    // never shown, so a value stored there cannot stop a save.
    for (int k = 1; k < 6; ++k) {
        const int descripcion = 35 + 8 * k;
        if (c.txt(descripcion).isEmpty()) continue;
        if (!campo(descripcion + 1) || !campo(descripcion + 2)) return false;
    }
    // Items 22 to 31; the violent-death block only when its box is ticked.
    for (int i = 84; i <= 102; ++i) {
        if (i >= 87 && i <= 92 && !(violenta() && c.txtOn(i))) continue;
        if (!campo(i)) return false;
    }
    for (int i = 109; i <= 120; ++i) {
        if (i == 111) continue;
        if (!campo(i)) return false;
    }
    // The civil registry, for an original sheet only.
    if (hojaOriginal) {
        for (int i = 103; i <= 108; ++i)
            if (!campo(i)) return false;
    }
    // The dates: birth (checked as when it is left), death, hour,
    // certification, and the registration date for an original sheet.
    for (int i : {0, 1, 2, 3})
        if (!visita(CaptureController::mskId(i))) return false;
    if (hojaOriginal && !visita(CaptureController::mskId(4))) return false;
    return true;
}

bool ValidaDatosCertDef(CaptureController &c) {
    const bool ok = recorrePaso(c, [&c](death_record::FieldId id) {
        const bool texto = id.kind == death_record::ControlKind::Txt;
        if (texto ? ControlesValidacion(c, id.index) : ControlesValidacionFechas(c, id.index))
            return true;
        // A rule that left directly has not placed the focus.
        if (c.form().isEnabled(id)) c.form().setFocus(id);
        return false;
    });
    if (ok) ui::ui().setStatus(QString());
    return ok;
}

}  // namespace duvo::death_rules
