#include "death_rules/whole_record.h"

#include "common/session.h"
#include "common/ui/ui.h"
#include "death_rules/rule_frame.h"

namespace duvo::death_rules {

namespace {

bool campo(capture::CaptureController &c, int i) {
    if (ControlesValidacion(c, i)) return true;
    const death_record::FieldId id = capture::CaptureController::txtId(i);
    if (c.form().isEnabled(id)) c.form().setFocus(id);
    return false;
}

bool fecha(capture::CaptureController &c, int i) {
    if (ControlesValidacionFechas(c, i)) return true;
    const death_record::FieldId id = capture::CaptureController::mskId(i);
    if (c.form().isEnabled(id)) c.form().setFocus(id);
    return false;
}

}  // namespace

bool ValidaDatosCertDef(capture::CaptureController &c) {
    const bool violenta = c.chk(1) == 1;
    const bool hojaOriginal = session().sTipoHojaSel == QLatin1String("1");

    // The folio only while adding.
    if (c.bModoAlta && !campo(c, 0)) return false;

    // Items 1 to 37; the place of injury only for a violent death presumed an
    // accident (87 = "1") and while its fields are enabled.
    for (int i = 1; i <= 37; ++i) {
        if (i >= 28 && i <= 32 &&
            !(c.txt(87) == QLatin1String("1") && violenta && c.txtOn(i)))
            continue;
        if (!campo(c, i)) return false;
    }
    // Every further cause line that holds a description: its time unit and
    // its duration (the description itself has no silent rule).
    for (int k = 1; k < 12; ++k) {
        const int descripcion = 35 + 4 * k;
        if (c.txt(descripcion).trimmed().isEmpty()) continue;
        if (!campo(c, descripcion + 1) || !campo(c, descripcion + 2)) return false;
    }
    // Items 22 to 31; the violent-death block only when the box is ticked.
    for (int i = 84; i <= 102; ++i) {
        if (i >= 87 && i <= 92 && !(violenta && c.txtOn(i))) continue;
        if (!campo(c, i)) return false;
    }
    for (int i = 109; i <= 120; ++i) {
        if (i == 111) continue;
        if (!campo(c, i)) return false;
    }
    // The civil registry, for an original sheet only.
    if (hojaOriginal) {
        for (int i = 103; i <= 108; ++i)
            if (!campo(c, i)) return false;
    }
    // The dates: birth, death, hour, certification, and the registration date
    // for an original sheet.
    for (int i : {0, 1, 2, 3})
        if (!fecha(c, i)) return false;
    if (hojaOriginal && !fecha(c, 4)) return false;

    ui::ui().setStatus(QString());
    return true;
}

}  // namespace duvo::death_rules
