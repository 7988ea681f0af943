#pragma once
// The frame every field rule of the death certificate window runs in: the
// context a rule gets (the controller, the field, the mode), the common steps
// the rules name (the pass step, the unknown-key step in both modes, leaving
// directly), the message boxes, ComparaCaracteres, and the entry points that
// dispatch on the rule table (rule_table.h).

#include <QString>
#include <stdexcept>

#include "catalog_lookup/picker_setup.h"
#include "common/ui/ui.h"
#include "death_capture/capture_controller.h"
#include "death_capture/field_rules.h"

namespace duvo::death_rules {

using capture::CaptureController;

// Title of the rules' message boxes.
const QString &tituloRegla();

// A run-time failure inside a rule (a value that cannot be read as a number,
// for example). The date rules trap it and report number and description.
struct FalloRegla : std::runtime_error {
    FalloRegla(int number, const QString &description)
        : std::runtime_error(description.toStdString()), numero(number), descripcion(description) {}
    int numero;
    QString descripcion;
};

// What a rule works with. A text rule reads and writes txtdatos through the
// controller (so the change reactions run), a date rule mskDatos.
struct Contexto {
    CaptureController &c;
    int index;            // the field's index in its control array
    bool silent;          // the whole-record pass (no picker, no question)
    bool cancel = false;  // interactive: keep the focus in the field
    // Silent: return the rule's answer at once, without the frame's beep and
    // focus move (leaving directly).
    bool directo = false;
    // Silent date rules: put the focus on the date even when it is disabled.
    bool focoSiempre = false;

    QString txt(int i) const { return c.txt(i); }
    QString msk(int i) const { return c.msk(i); }
    QString campo() const { return c.txt(index); }
    // Writes txtdatos(i) with bCambioPorCodigo raised first, so the change
    // reaction does not move the focus on.
    void escribe(int i, const QString &text);
    void escribeFecha(int i, const QString &text);

    // The field passes (interactive): lowers bCambioPorCodigo and clears
    // cancel, so the focus may leave.
    void pasa();
    // Interactive refusal: sets cancel, so the focus stays in the field, and
    // returns false; the rule itself beeps and shows what its field needs.
    bool rechaza() {
        cancel = true;
        return false;
    }
};

// The rule's message box (title "Certificado de Defunción" unless given).
ui::Answer mensaje(const QString &text, ui::Icon icon = ui::Icon::Critical,
                   ui::Buttons buttons = ui::Buttons::OK, const QString &title = tituloRegla());

// The unknown-key step. Interactive: raises bCambioPorCodigo and sets cancel,
// beeps when `beep`, shows the status text, then opens the generic picker over
// `lista` and writes a chosen key into the field that `codigo` names (still
// with bCambioPorCodigo raised). Silent: beeps when `beep` and shows the status
// text; no picker. Returns false, the rule's answer, in both modes.
bool pasoClaveInexistente(Contexto &ctx, int codigo, const catalog::SqlQuery &lista,
                          bool beep = true,
                          const QString &status = QStringLiteral("Clave Inexistente"));

// True when the trimmed text begins with a repeated character: two equal
// characters, or three or more whose first three are the same.
bool ComparaCaracteres(const QString &text);
bool ComparaCaracteres(const CaptureController &c, int index);

// ---- the four entry points ----
// txtdatos_Validate / mskDatos_Validate: true when the focus may leave.
bool txtdatos_Validate(CaptureController &c, int index);
bool mskDatos_Validate(CaptureController &c, int index);
// ControlesValidacion / ControlesValidacionFechas: true when the field passes.
bool ControlesValidacion(CaptureController &c, int index);
bool ControlesValidacionFechas(CaptureController &c, int index);

// The rules as the capture controller calls them.
class ReglasCertDef : public capture::FieldRules {
public:
    bool onLeave(CaptureController &c, death_record::FieldId field, bool silent) override;
    bool wholeRecord(CaptureController &c) override;
};

// The program's rules, installed as the default of fieldRulesSlot().
void installFieldRules();

}  // namespace duvo::death_rules
