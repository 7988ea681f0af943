// The change reactions of the capture window's fields, the click reactions of
// its option boxes, the dependent blocks they fill or free, the locks of a
// loaded certificate, the set-up by sheet type, level and institution, the
// age-dependent fields and the capture unit's data.

#include <QSqlError>
#include <array>

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "death_capture/capture_controller.h"
#include "death_capture/clues_data.h"
#include "death_record/field_model.h"

namespace duvo::capture {

using death_record::CatalogKind;
using death_record::FieldDef;

namespace {

const QString kNoAplica = QStringLiteral("NO APLICA");

// The ICD-10 code fields of the causes and the basic cause, in their order.
const std::array<int, 13> kCodigosCIE = {38, 42, 46, 50, 54, 58, 62, 66, 70, 74, 78, 82, 83};

// Cause time-unit boxes are 36, 40, ... 80 (twelve boxes); the duration is the next index. For
// example, 44 qualifies and 45 does not.
bool esUnidadTiempo(int i) {
    return i >= 36 && i <= 80 && (i - 36) % 4 == 0;
}

// Leading digits of a text as a number, 0 when there are none.
long numeroInicial(const QString &s) {
    // Reading stops at the first non-digit, so "85 años" gives 85 and "" gives 0. It also stops
    // once the value passes 100000000, which keeps it within range of long.
    long n = 0;
    for (QChar c : s) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
        if (n > 100000000) break;
    }
    return n;
}

}  // namespace

// ---------------------------------------------------------------- change reactions

void CaptureController::describe(int i) {
    const FieldDef *f = death_record::txtCampo(i);
    // Boxes with no field definition or no description label have nothing to describe.
    if (!f || f->lblDatos < 0) return;
    const int label = f->lblDatos;
    const QString text = txt(i);
    // A blank box clears its label without a catalogue lookup.
    if (text.trimmed().isEmpty()) {
        form_.setDescription(label, QString());
        return;
    }
    QSqlError err;
    QString d;
    switch (i) {
    // Geographic boxes are looked up through their parent codes: a municipality uses the state box
    // before it, and a locality uses both the state and the municipality boxes.
    case 15: d = catalog::fnDescripcionEstado(text, 1, &err); break;
    case 25: d = catalog::fnDescripcionEstado(text, 3, &err); break;
    case 29:
    case 106: d = catalog::fnDescripcionEstado(text, 4, &err); break;
    case 16: d = catalog::fnDescripcionMunicipio(txt(15), text, 0, &err); break;
    case 26: d = catalog::fnDescripcionMunicipio(txt(25), text, 0, &err); break;
    case 30: d = catalog::fnDescripcionMunicipio(txt(29), text, 4, &err); break;
    case 107: d = catalog::fnDescripcionMunicipio(txt(106), text, 4, &err); break;
    case 17: d = catalog::fnDescripcionLocalidad(txt(15), txt(16), text, 0, &err); break;
    case 27: d = catalog::fnDescripcionLocalidad(txt(25), txt(26), text, 0, &err); break;
    case 31: d = catalog::fnDescripcionLocalidad(txt(29), txt(30), text, 0, &err); break;
    case 108: d = catalog::fnDescripcionLocalidad(txt(106), txt(107), text, 0, &err); break;
    case 110: {
        catalog::CatalogLookup q;
        // The jurisdiction (110) is keyed by the state in box 25 together with the typed code.
        q.table = QStringLiteral("CATJURISD");
        q.keyColumns = {QStringLiteral("EDO"), QStringLiteral("JUR")};
        q.values = {txt(25), text};
        d = catalog::fnDescripcionCatalogo(q, {}, &err);
        break;
    }
    default: {
        // A box with no catalogue returns here, so its label keeps whatever it showed before.
        if (f->catalog == CatalogKind::None || !f->catTable) return;
        catalog::CatalogLookup q =
            catalog::lookup(QString::fromLatin1(f->catTable), QString::fromLatin1(f->catKey), text);
        q.column = QString::fromLatin1(f->catText ? f->catText : "Descrip");
        // The window's own filters: the age key never shows "5", a cause's time
        // unit never "8", the first affiliation never "88".
        if (i == 9) q.excluded = {QStringLiteral("5")};
        if (esUnidadTiempo(i)) q.excluded = {QStringLiteral("8")};
        if (i == 20) q.excluded = {QStringLiteral("88")};
        d = catalog::fnDescripcionCatalogo(
            q, f->catalog == CatalogKind::Icd10 ? QStringLiteral("CB") : QString(), &err);
        break;
    }
    }
    // On a lookup error the message goes to the status bar and the label is cleared, not left
    // stale.
    if (err.isValid()) {
        ui::ui().setStatus(db::errorText(err));
        d.clear();
    }
    // While keying an unknown code leaves the label empty (its rule judges it on
    // leaving); a stored certificate shows it as unknown.
    if (d == catalog::cveInexistente() && !bCargando_) d.clear();
    form_.setDescription(label, d);
}

// Moves the focus on from a box the operator has just filled to its length.
void CaptureController::advance(int i) {
    // Focus moves only for operator keying in edit mode. Changes marked by bCambioPorCodigo never
    // move it.
    if (!editando() || bCambioPorCodigo) return;
    const FieldDef *f = death_record::txtCampo(i);
    const int width = f ? f->width : 0;
    // The trimmed text must equal the field width exactly; shorter or longer text leaves the focus
    // where it is.
    if (width <= 0 || txt(i).trimmed().size() != width) return;
    if (form_.hasFocus(txtId(i))) form_.advanceFrom(i);
}

void CaptureController::txtdatos_Change(int i) {
    // Setting a box from inside a reaction can run this method again. Only the outermost call owns
    // bCambioEnCurso and advances the focus, so nested calls leave both alone.
    const bool outer = !bCambioEnCurso;
    if (outer) bCambioEnCurso = true;
    const bool enEdicion = editando();

    switch (i) {
    case 9: {  // age key
        const QString key = txt(9);
        const QString t = key.trimmed();
        if (t.isEmpty()) {
            form_.setDescription(17, QString());
            break;
        }
        // The age is cleared before the key's rules run, so a key other than 8 or 9 starts with an
        // empty age box.
        setTxt(10, QString());
        describe(9);
        if (t == QLatin1String("9")) {
            setTxt(10, QStringLiteral("999"));
            setEnabledTxt(10, false);
        }
        // Keys 0, 1, 2 and 4 are compared untrimmed, unlike the other keys here; they put "88" in
        // box 8 and lock it.
        if (key == QLatin1String("0") || key == QLatin1String("1") || key == QLatin1String("2") ||
            key == QLatin1String("4")) {
            setTxt(8, QStringLiteral("88"));
            setEnabledTxt(8, false);
        }
        if (t == QLatin1String("8")) {
            setTxt(10, QStringLiteral("888"));
            setEnabledTxt(10, false);
        }
        // Any key other than 8 or 9 reopens the age box, undoing a lock left by an earlier key.
        if (t != QLatin1String("8") && t != QLatin1String("9")) habilitaCampo(10);
        const QString kin = txt(95).trimmed();
        const bool kinYoung = kin == QLatin1String("01") || kin == QLatin1String("02") ||
                              kin == QLatin1String("03") || kin == QLatin1String("07");
        // The kinship check is skipped while a stored certificate is loading. Kinship codes 01,
        // 02, 03 and 07 are cleared with a message for age keys 0, 1, 2, 4, 5 and 3.
        if (kinYoung && !bCargando_) {
            static const QStringList young = {"0", "1", "2", "4", "5"};
            if (young.contains(t)) {
                ui::ui().msgBox(
                    QStringLiteral("Actualizar la información del campo 25. Parentesco con el(la) "
                                   "fallecido(a), ya que no es congruente con la edad."),
                    ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
                setTxt(95, QString());
            } else if (t == QLatin1String("3")) {
                ui::ui().msgBox(
                    QStringLiteral("Actualizar la información del campo 25. Parentesco con el(la) "
                                   "fallecido(a)."),
                    ui::Icon::Exclamation, ui::Buttons::OK, kTitulo);
                setTxt(95, QString());
            }
        }
        break;
    }
    case 10: {  // age
        if (!enEdicion) break;
        // Each dependent box is cleared with bCambioPorCodigo set, so its own change reaction sees
        // a change made by code rather than by keying.
        for (int k : {8, 13, 18, 19}) {
            bCambioPorCodigo = true;
            setTxt(k, QString());
        }
        const QString kin = txt(95), key = txt(9);
        const long age = numeroInicial(txt(10));
        // With key 3 and age "85", kinship 06 is cleared (over 80); kinship 04 is cleared only
        // over 90.
        if (kin == QLatin1String("06") && key == QLatin1String("3") && age > 80)
            setTxt(95, QString());
        if (kin == QLatin1String("04") && key == QLatin1String("3") && age > 90)
            setTxt(95, QString());
        // The flag is still set when this case ends, so advance() for the age box returns without
        // moving the focus.
        bCambioPorCodigo = true;
        break;
    }
    case 113:  // weight in kilograms
        if (enEdicion && !txt(113).trimmed().isEmpty() && txt(11).trimmed().isEmpty()) {
            bCambioPorCodigo = true;
            // When a weight is typed into 113 and box 11 is blank, box 11 gets "000".
            setTxt(11, QStringLiteral("000"));
        }
        break;
    case 15:
        describe(15);
        // A state change empties its municipality, locality and colonia; each lower level empties
        // only the levels below it.
        empties({16, 17, 7});
        break;
    case 16:
        describe(16);
        empties({17, 7});
        break;
    case 17:
        describe(17);
        empties({7});
        break;
    case 25:
        describe(25);
        empties({26, 27, 118, 110});
        break;
    case 26:
        describe(26);
        empties({27, 118, 110});
        break;
    case 27:
        describe(27);
        empties({118, 110});
        break;
    case 29:
        describe(29);
        empties({30, 31, 28});
        break;
    case 30:
        describe(30);
        empties({31, 28});
        break;
    case 31:
        describe(31);
        empties({28});
        break;
    case 106:
        describe(106);
        // A new state in 106 writes "888" and "8888" into its municipality and locality instead of
        // emptying them.
        setTxt(107, QStringLiteral("888"));
        setTxt(108, QStringLiteral("8888"));
        break;
    case 107:
        describe(107);
        empties({108});
        break;
    case 22:  // site
        describe(22);
        habilitaCampo(23);
        // Changing the site reopens and clears the unit name (23) and the CLUES (117).
        setTxt(23, QString());
        habilitaCampo(117);
        setTxt(117, QString());
        break;
    case 117:  // CLUES
        describe(117);
        // Outside site "11", a CLUES typed in edit mode clears the address, puts the session's
        // current state in 25 and empties the boxes below it.
        if (txt(22) != QLatin1String("11") && enEdicion) {
            setTxt(24, QString());
            setTxt(25, session().sEstadoActual);
            empties({26, 27, 118});
        }
        break;
    case 87: {  // presumed violence type
        const QString t = txt(87).trimmed();
        describe(87);
        if (t.isEmpty()) break;
        static const int block[] = {32, 29, 30, 31, 28};
        // Type "1" opens the block empty. Any other type fills it pairwise from values, in block
        // order (32, 29, 30, 31 and 28 get NO APLICA, 88, 888, 8888 and NO APLICA), and locks it.
        if (t == QLatin1String("1")) {
            for (int k : block) setTxt(k, QString());
            for (int k : block) setEnabledTxt(k, true);
        } else {
            const QStringList values = {kNoAplica, "88", "888", "8888", kNoAplica};
            for (int n = 0; n < 5; ++n) setTxt(block[n], values.at(n));
            for (int k : block) setEnabledTxt(k, false);
        }
        // Box 90 is open and empty only for type "2"; every other type sets it to "88" and locks
        // it.
        if (t == QLatin1String("2")) {
            setTxt(90, QString());
            setEnabledTxt(90, true);
        } else {
            setTxt(90, QStringLiteral("88"));
            setEnabledTxt(90, false);
        }
        break;
    }
    default:
        if (esUnidadTiempo(i)) {  // a cause's time unit and its duration
            const int dur = i + 1;
            const QString t = txt(i).trimmed();
            // The duration is reopened and cleared first, so moving from unit 8 or 9 to another
            // unit frees it again.
            setEnabledTxt(dur, true);
            form_.setReadOnly(dur, false);
            setTxt(dur, QString());
            if (t == QLatin1String("8") || t == QLatin1String("9")) {
                setTxt(dur,
                       t == QLatin1String("8") ? QStringLiteral("888") : QStringLiteral("999"));
                setEnabledTxt(dur, false);
                form_.setReadOnly(dur, true);
            }
            describe(i);
        } else {
            describe(i);
        }
        break;
    }

    // Only the outermost call moves the focus on, after every nested reaction has run.
    if (outer) advance(i);
    if (outer) bCambioEnCurso = false;
}

void CaptureController::chkOpcion_Click(int i) {
    // Clicks made outside edit mode change nothing.
    if (!editando()) return;
    const bool checked = chk(i) != 0;
    switch (i) {
    case 0:
        if (!checked) {
            Activa_CIE(0, false);
            setEnabledChk(1, true);
        } else {
            // Activa_CIE acts only on actions 0 and 2, so a check here changes no code box; it
            // only disables option 1.
            Activa_CIE(bModoAlta ? 1 : 3, false);
            setEnabledChk(1, false);
        }
        break;
    case 1:
        // Add mode passes 1 or 0, which fill or clear the injury boxes; edit mode passes 3 or 2,
        // which only open or close frame 2.
        if (bModoAlta)
            Activa_Lesiones(checked ? 1 : 0, false);
        else
            Activa_Lesiones(checked ? 3 : 2, false);
        break;
    // Both states map to actions that clear, so any click on option 4 empties boxes 35 to 83 and
    // options 2 and 3.
    case 4: Activa_Rectificacion(checked ? 1 : 0); break;
    default: break;
    }
}

// ---------------------------------------------------------------- dependent blocks

void CaptureController::Activa_CIE(int iAccion, bool NoActivabRegresa) {
    // With NoActivabRegresa true the caller's bCambioPorCodigo is left as it is, neither set nor
    // reset.
    if (!NoActivabRegresa) bCambioPorCodigo = true;
    // Action 0 clears and disables all 13 code boxes, and action 2 only disables them; any other
    // action changes no box.
    if (iAccion == 0) {
        for (int k : kCodigosCIE) {
            setTxt(k, QString());
            setEnabledTxt(k, false);
        }
    } else if (iAccion == 2) {
        for (int k : kCodigosCIE) setEnabledTxt(k, false);
    }
    if (!NoActivabRegresa) bCambioPorCodigo = false;
}

void CaptureController::Activa_Lesiones(int iAccion, bool NoActivabRegresa) {
    if (!NoActivabRegresa) bCambioPorCodigo = true;
    switch (iAccion) {
    case 0: {
        const std::pair<int, const char *> block[] = {
            {87, "8"},         {88, "8"},         {89, "88"},        {90, "88"},
            {91, "NO APLICA"}, {92, "NO APLICA"}, {32, "NO APLICA"}, {28, "NO APLICA"},
            {29, "88"},        {30, "888"},       {31, "8888"}};
        for (const auto &[k, v] : block) setTxt(k, QString::fromLatin1(v));
        form_.setFrameEnabled(2, false);
        // The civil registry gets its not-applicable values only where nothing
        // was keyed: clearing the box must not wipe a registration already typed.
        for (int k : {103, 104, 105})
            if (txt(k).isEmpty()) setTxt(k, QStringLiteral("88888"));
        if (txt(106).isEmpty()) setTxt(106, QStringLiteral("88"));
        // The date is replaced only while it still holds the empty-date value, so a keyed date
        // survives.
        if (msk(4) == death_record::fechaVacia())
            form_.putDateText(4, QStringLiteral("88/88/8888"));
        break;
    }
    case 1:
        // Action 1 empties the same eleven boxes that action 0 filled and reopens frame 2; actions
        // 2 and 3 only close or open the frame.
        for (int k : {87, 88, 89, 90, 91, 92, 32, 28, 31, 30, 29}) setTxt(k, QString());
        form_.setFrameEnabled(2, true);
        break;
    case 2: form_.setFrameEnabled(2, false); break;
    case 3: form_.setFrameEnabled(2, true); break;
    default: break;
    }
    if (!NoActivabRegresa) bCambioPorCodigo = false;
}

void CaptureController::Activa_Rectificacion(int iAccion) {
    bCambioPorCodigo = true;
    if (iAccion == 0 || iAccion == 1) {
        // The range 35..83 covers every cause box, including the time units, durations and ICD-10
        // codes.
        for (int k = 35; k <= 83; ++k) setTxt(k, QString());
        setChk(2, 0);
        setChk(3, 0);
    }
    bCambioPorCodigo = false;
}

void CaptureController::ValGeograficos_333435_a_8s(int i) {
    int colonia = -1, jur = -1;
    switch (i) {
    case 15: colonia = 7; break;
    case 25:
        colonia = 118;
        jur = 110;
        break;
    case 29: colonia = 28; break;
    case 106: break;
    default: return;
    }
    const QString s = txt(i);
    // The municipality and locality are taken to be the next two indexes: state 15 uses 16 and 17,
    // state 106 uses 107 and 108.
    const int mpo = i + 1, loc = i + 2;
    bool enabled = true;
    QString vMpo, vLoc, vCol, vJur;
    // For example, "99" writes 999, 9999, SE IGNORA and 99 and leaves the boxes open, while "33"
    // writes 888, 8888, NO APLICA and 88 and locks them. Any other state writes nothing.
    if (s == QLatin1String("99")) {
        vMpo = "999";
        vLoc = "9999";
        vCol = "SE IGNORA";
        vJur = "99";
    } else if (s == QLatin1String("00")) {
        vMpo = "000";
        vLoc = "0000";
        vCol = "NO ESPECIFICADO";
        vJur = "00";
    } else if (s == QLatin1String("33") || s == QLatin1String("34") || s == QLatin1String("35")) {
        vMpo = "888";
        vLoc = "8888";
        vCol = kNoAplica;
        vJur = "88";
        enabled = false;
    }
    const bool write = !vMpo.isEmpty();
    if (write) {
        setTxt(mpo, vMpo);
        setTxt(loc, vLoc);
    }
    // Enabling runs even when nothing was written, so an ordinary state code reopens boxes locked
    // by an earlier 33, 34 or 35.
    setEnabledTxt(mpo, enabled);
    setEnabledTxt(loc, enabled);
    if (colonia >= 0 && write) setTxt(colonia, vCol);
    if (jur >= 0 && write) setTxt(jur, vJur);
    if (colonia >= 0) setEnabledTxt(colonia, enabled);
    if (jur >= 0) setEnabledTxt(jur, enabled);
}

bool CaptureController::ValidaAuxCIE1_AccV_Complemento(int iIndice) const {
    const QString t = txt(iIndice);
    if (t.isEmpty()) return false;
    static const QString letters = QStringLiteral("STVWXY");
    // Only the first character counts, case-sensitively: "V01" qualifies and "v01" does not; an
    // empty box never does.
    return letters.contains(t.at(0), Qt::CaseSensitive);
}

void CaptureController::ValidaAuxCIE1_AccV() {
    bool any = false;
    // Option 1 is checked when any of the 13 code boxes starts with one of those letters, and
    // unchecked otherwise.
    for (int k : kCodigosCIE) any = ValidaAuxCIE1_AccV_Complemento(k) || any;
    setChk(1, any ? 1 : 0);
}

void CaptureController::ValidaAuxEdad1() {
    const std::pair<int, const char *> values[] = {
        {112, "8"}, {8, "88"}, {18, "8"}, {13, "8"}, {19, "01"}};
    for (const auto &[k, v] : values) {
        setTxt(k, QString::fromLatin1(v));
        setEnabledTxt(k, false);
    }
}

void CaptureController::habilitaCampo(int index) {
    setEnabledTxt(index, true);
}

// ---------------------------------------------------------------- locks of a loaded record

void CaptureController::Validacion_de_Bloqueo_Generica() {
    // Matching is exact and untrimmed, so " 8" does not lock anything.
    auto is = [this](int i, std::initializer_list<const char *> values) {
        const QString t = txt(i);
        for (const char *v : values)
            if (t == QLatin1String(v)) return true;
        return false;
    };
    if (is(112, {"8"})) setEnabledTxt(112, false);
    // A weight of 999 or 888 locks box 11, not the weight box itself.
    if (is(113, {"999", "888"})) setEnabledTxt(11, false);
    if (is(114, {"9", "8"})) setEnabledTxt(115, false);
    if (is(9, {"9", "8"})) setEnabledTxt(10, false);
    if (is(6, {"000000000"})) setEnabledTxt(6, false);
    if (is(15, {"33", "34", "35"})) {
        setTxt(16, QStringLiteral("888"));
        setTxt(17, QStringLiteral("8888"));
        setTxt(7, kNoAplica);
        for (int k : {16, 17, 7}) setEnabledTxt(k, false);
    }
    if (is(19, {"88"})) setEnabledTxt(19, false);
    if (is(8, {"88"})) setEnabledTxt(8, false);
    if (is(18, {"8"})) setEnabledTxt(18, false);
    if (is(20, {"01", "99", "00"})) {
        setEnabledTxt(21, false);
        setTxt(21, kNoAplica);
        setEnabledTxt(116, false);
        setTxt(116, QStringLiteral("00"));
    }
    {
        catalog::CatalogLookup q =
            catalog::lookup(QStringLiteral("CatCLUES"), QStringLiteral("CLUES"), txt(117),
                            {"9997", "9998", "9999"});
        q.column = QStringLiteral("NOM_UNI");
        const QString d = catalog::fnDescripcionCatalogo(q);
        // A CLUES found in the catalogue locks the unit name. When it is not found, only "9997"
        // also locks the CLUES box.
        if (d != catalog::cveInexistente()) {
            setEnabledTxt(23, false);
        } else if (txt(117) == QLatin1String("9997")) {
            setEnabledTxt(117, false);
            setEnabledTxt(23, false);
        }
    }
    if (is(25, {"33", "34", "35"})) {
        setTxt(26, QStringLiteral("888"));
        setTxt(27, QStringLiteral("8888"));
        setTxt(118, kNoAplica);
        setTxt(110, QStringLiteral("88"));
        for (int k : {26, 27, 118, 110}) setEnabledTxt(k, false);
    }
    for (int k : {33, 34, 84, 85, 86})
        if (is(k, {"8"})) setEnabledTxt(k, false);
    if (is(95, {"88"})) setEnabledTxt(95, false);
    if (is(96, {"8", "5", "4"})) {
        setTxt(97, QStringLiteral("8888888"));
        setEnabledTxt(97, false);
    }
    if (is(120, {"8"})) setEnabledTxt(120, false);
    // Unit 9 or 8 locks the duration that follows it, for all twelve causes.
    for (int u = 36; u <= 80; u += 4)
        if (is(u, {"9", "8"})) setEnabledTxt(u + 1, false);
}

// ---------------------------------------------------------------- sheet type, level, institution

void CaptureController::prAplicaTipoHojaCertDef(const QString &sTipoHoja) {
    Session &s = session();
    // Only the first character is kept. An empty argument keeps the sheet type already selected in
    // the session.
    if (!sTipoHoja.isEmpty()) s.sTipoHojaSel = sTipoHoja.left(1);
    const bool alta = s.bCapturaAlta;
    if (!alta && !s.bCapturaCambios) return;
    const int nivel = s.iPerfilAcceso;
    // Nothing is set up unless the session is in add or change capture with a level from 0 to 4.
    if (nivel < 0 || nivel > 4) return;
    const bool inst01 = s.sLugarCaptura == QLatin1String("01");
    // Add mode passes 0, which fills the injury block and clears the codes. Edit mode passes 2,
    // which only closes frame 2 and disables the codes.
    const int accion = alta ? 0 : 2;
    const bool nar = alta;  // add mode keeps the caller's bCambioPorCodigo

    auto sections = [this](bool with4) {
        for (int k : {0, 1, 3}) form_.setFrameEnabled(k, true);
        if (with4)
            form_.setFrameEnabled(4, true);
        else
            form_.setFrameEnabled(4, false);
    };
    auto sheetRule = [&]() {
        // Outside institution "01" the sheet is always forced to "2", and section 4 is closed
        // whatever was selected.
        if (!inst01) {
            s.sTipoHojaSel = QStringLiteral("2");
            pintaTipoHoja(s.sTipoHojaSel);
            form_.setFrameEnabled(4, false);
        } else if (s.sTipoHojaSel == QLatin1String("1")) {
            pintaTipoHoja(s.sTipoHojaSel);
        } else if (s.sTipoHojaSel == QLatin1String("2")) {
            pintaTipoHoja(s.sTipoHojaSel);
            form_.setFrameEnabled(4, false);
        } else {
            pintaTipoHoja(QString());
        }
    };
    auto forcedCopy = [&]() {
        s.sTipoHojaSel = QStringLiteral("2");
        pintaTipoHoja(s.sTipoHojaSel);
        form_.setFrameEnabled(4, false);
    };
    auto indicator = [&]() {
        form_.setSheetLabel(catalog::fnDescripcionCatalogo(
            catalog::lookup(QStringLiteral("CatTipoHojaCertificado"),
                            QStringLiteral("IdTipoHojaCertificado"), s.sTipoHojaSel)));
    };
    auto codesOff = [this]() {
        for (int k : kCodigosCIE) setEnabledTxt(k, false);
    };
    auto basicCause = [&]() {
        if (txt(83).isEmpty()) return;
        setChk(0, 1);
        setEnabledChk(1, false);
        ValidaAuxCIE1_AccV();
    };
    auto locks = [this](bool e6, bool e5) {
        setEnabledChk(6, e6);
        setEnabledChk(5, e5);
    };
    auto site = [&]() {
        if (alta) setTxt(22, s.sLugarCaptura);
    };
    auto derecho2 = [&]() {
        if (alta) setTxt(116, QStringLiteral("88"));
    };
    auto tickCIE = [&]() {
        setChk(0, 1);
        setEnabledChk(1, true);
        ValidaAuxCIE1_AccV();
    };

    // Levels 0 to 2 keep sections 0, 1, 3 and 4 open, while levels 3 and 4 lock both lock boxes,
    // both options and every code box.
    switch (nivel) {
    case 0:
        sections(true);
        if (alta && !inst01) setEnabledChk(1, true);
        Activa_Lesiones(accion, nar);
        if (!inst01) setEnabledChk(0, false);
        Activa_CIE(accion, nar);
        locks(inst01, inst01);
        site();
        sheetRule();
        indicator();
        if (alta) {
            derecho2();
            setEnabledChk(1, true);
        } else {
            basicCause();
        }
        break;
    case 1:
    case 2:
        sections(true);
        Activa_Lesiones(accion, nar);
        if (nivel == 2 && !inst01) locks(false, false);
        if (!inst01) setEnabledChk(0, false);
        Activa_CIE(accion, nar);
        if (nivel == 1) locks(false, inst01);
        if (nivel == 2 && inst01 && !alta) locks(false, false);
        site();
        sheetRule();
        indicator();
        tickCIE();
        derecho2();
        break;
    case 3:
    case 4:
        // Section 4 is closed in add mode; in edit mode the forced copy closes it.
        sections(alta ? false : form_.frameEnabled(4));
        Activa_Lesiones(accion, nar);
        locks(false, false);
        setEnabledChk(1, false);
        setEnabledChk(0, false);
        codesOff();
        // Only level 3 in add mode fills the site and CLUES from the session and reads the unit's
        // data.
        if (alta && nivel == 3) {
            setTxt(22, s.sLugarCaptura);
            setTxt(117, s.sCluesCaptura);
            ObtenDatosCLUES(txt(117));
            setEnabledTxt(23, false);
        }
        forcedCopy();
        indicator();
        if (alta) {
            derecho2();
            setEnabledChk(1, true);
        } else {
            basicCause();
        }
        break;
    }
}

// ---------------------------------------------------------------- age-dependent fields

void CaptureController::prValidaParentescoEdad() {
    // These rules apply only when the age key is "3".
    if (txt(9).trimmed() != QLatin1String("3")) return;
    const long age = numeroInicial(txt(10).trimmed());
    const QString kin = txt(95).trimmed();
    static const QStringList doubtful = {"01", "03", "13"};
    static const QStringList refused = {"01", "02", "03", "07", "13"};
    // Age over 12 with kinship 01, 03 or 13 asks for confirmation, and the kinship is cleared on
    // No. Under 8, kinships 01, 02, 03, 07 and 13 are cleared with a message.
    if (age > 12 && doubtful.contains(kin)) {
        const bool yes =
            ui::ui().msgBox(
                QStringLiteral("¿Es correcto el parentesco del fallecido seleccionado?: ") + kin,
                ui::Icon::Question, ui::Buttons::YesNo, {}, 0) == ui::Answer::Yes;
        if (!yes) {
            ui::ui().msgBox(
                QStringLiteral("Complete la información referente a parentesco del fallecido"),
                ui::Icon::Information, ui::Buttons::OK);
            setTxt(95, QString());
        }
    } else if (age < 8 && refused.contains(kin)) {
        ui::ui().msgBox(QStringLiteral("Actualizar la información del campo 25. Parentesco con el "
                                       "fallecido(a). No es congruente con la edad."),
                        ui::Icon::None, ui::Buttons::OK);
        setTxt(95, QString());
    }
    // For example, age 10 reopens box 19 if it is not on, but puts 88 and 8 in boxes 8 and 18 and
    // locks them. Age 11 reopens those two boxes.
    if (age <= 3) {
        setTxt(19, QStringLiteral("88"));
        setEnabledTxt(19, false);
    } else if (!txtOn(19)) {
        setTxt(19, QString());
        setEnabledTxt(19, true);
    }
    if (age <= 10) {
        setTxt(8, QStringLiteral("88"));
        setEnabledTxt(8, false);
        setTxt(18, QStringLiteral("8"));
        setEnabledTxt(18, false);
    } else {
        if (!txtOn(8)) {
            setTxt(8, QString());
            setEnabledTxt(8, true);
        }
        if (!txtOn(18)) {
            setTxt(18, QString());
            setEnabledTxt(18, true);
        }
    }
}

// ---------------------------------------------------------------- the capture unit's data

bool CaptureController::ObtenDatosCLUES(const QString &sCLUES) {
    const QString c = sCLUES.trimmed();
    // CLUES 9998 and 9999 succeed at once without reading anything.
    if (c == QLatin1String("9998") || c == QLatin1String("9999")) return true;
    QSqlDatabase db = db::cnBD();
    auto falla = [](const QSqlError &e) {
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, kTitulo);
        return false;
    };
    QSqlError err;
    const std::optional<DatosCLUES> d = datosCLUES(db, sCLUES, &err);
    // A read error shows a critical message and returns false, before the jurisdiction step.
    if (err.isValid()) return falla(err);
    // When the unit is not found the boxes keep their contents, and the jurisdiction lookup still
    // uses the state and municipality already in 25 and 26.
    if (d) {
        setTxt(22, d->sitio);
        setTxt(23, d->nombre);
        setTxt(117, sCLUES);
        setTxt(24, d->domicilio);
        setTxt(25, d->entidad);
        setTxt(26, d->municipio);
        setTxt(27, d->localidad);
        setTxt(118, QStringLiteral("NO ESPECIFICADO"));
    }
    const QStringList found = jurisdiccionesMunicipio(db, txt(25), txt(26), &err);
    if (err.isValid()) return falla(err);
    // The jurisdiction is filled in only when the municipality has exactly one; with none or
    // several it is left unchanged.
    if (found.size() == 1) setTxt(110, found.first());
    return true;
}

}  // namespace duvo::capture
