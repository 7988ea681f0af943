// The cause section: leaving a code box checks its line, then the code (the
// ICD-10 picker for an empty or unknown one, a message for a short one) and
// points out a code of international notification; where the place does not
// check causes only line Part I a) is required.

#include "places_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using catalog::PickerAnswer;

// The notice expected when the code left in a box is one of international notification. The A000
// case below shows it even for a catalogue code that no picker would list. Messages are compared
// exactly, so the trailing space belongs to the text.
const QString kNotificacion = QStringLiteral(
    "La causa capturada es de Notificación internacional, por lo que debe seguir los "
    "protocolos de Vigilancia Epidemiológica para dar aviso del caso. ");

class CausasPrueba : public LugaresPrueba {
public:
    void SetUp() override {
        LugaresPrueba::SetUp();
        forma.textos[q("txt_15_a")] = QStringLiteral("ASFIXIA");
        elige("cbo_15_a", 1);
        forma.textos[q("txt_15_CIE_a")] = QStringLiteral("P95X");
        forma.textos[q("txt_15_b")] = QStringLiteral("HIPOXIA");
        elige("cbo_15_b", 2);
        scripted.clear();
    }
};

// Each case gives the text keyed, the picker answers queued, the text expected to stay in the box,
// how many pickers open and which messages appear. Every case runs on both line code boxes and on
// txt_16.
TEST_F(CausasPrueba, LeavingACodeBoxChecksTheCode) {
    const QString kCuatro = QStringLiteral("La causa debe ser de 4 dígitos, verifique por favor.....");
    const struct {
        const char *tecleado;
        QList<PickerAnswer> respuestas;
        const char *queda;
        int pickers;
        QStringList mensajes;
    } casos[] = {
        {"P95X", {}, "P95X", 0, {}},
        // in the catalogue though no picker would list it
        {"A000", {}, "A000", 0, {kNotificacion}},
        {"Z999", {PickerAnswer::byKey(QStringLiteral("B010"))}, "B010", 1, {}},
        {"Z999", {}, "", 1, {}},
        {"", {PickerAnswer::byKey(QStringLiteral("P95X"))}, "P95X", 1, {}},
        {"   ", {}, "", 1, {}},
        // shorter than four characters: refused, the focus kept
        {"P9", {}, "P9", 0, {kCuatro}},
        {"P95", {}, "P95", 0, {kCuatro}},
    };
    for (const char *caja : {"txt_15_CIE_a", "txt_15_CIE_b", "txt_16"})
        for (const auto &k : casos) {
            SCOPED_TRACE(std::string(caja) + " '" + k.tecleado + "'");
            if (std::string(caja) != "txt_15_CIE_a")
                forma.textos[q("txt_15_CIE_a")] = QStringLiteral("P95X");
            // Picker and message records are reset per case, so the counts compared below are this
            // case's alone.
            picker.opened.clear();
            picker.answers.clear();
            scripted.clear();
            for (const auto &a : k.respuestas) picker.answers << a;
            forma.textos[q(caja)] = q(k.tecleado);
            // Focus is moved elsewhere first, so the check below proves that a short code pulls
            // the focus back into its box.
            forma.foco = QStringLiteral("cbo_1");
            ctl->alPerder(q(caja));
            EXPECT_EQ(texto(caja), q(k.queda));
            EXPECT_EQ(picker.opened.size(), k.pickers);
            EXPECT_EQ(scripted.messages(), k.mensajes);
            // Only the four-digit refusal keeps the focus; the picker and notification cases leave
            // it unchecked.
            if (k.mensajes.contains(kCuatro)) {
                EXPECT_EQ(forma.foco, q(caja));
            }
        }
    // The picker lists the fetal codes of four characters only.
    ctl->alPerder(q("txt_16"));
    // The emptied box opens the picker with nothing queued, so listadas() gives what was offered:
    // P95X and B010 only, without A000.
    forma.textos[q("txt_16")].clear();
    ctl->alPerder(q("txt_16"));
    EXPECT_EQ(listadas(), (QStringList{QStringLiteral("P95X"), QStringLiteral("B010")}));
}

TEST_F(CausasPrueba, ALineNeedsLinePartIAItsDescriptionAndItsKind) {
    // Line b) with a kind beyond the third: the picker still serves it.
    agregaEntrada("cbo_15_b", 7);
    elige("cbo_15_b", 7);
    forma.textos[q("txt_15_CIE_b")] = QStringLiteral("Z999");
    picker.answers << PickerAnswer::byKey(QStringLiteral("B010"));
    ctl->alPerder(q("txt_15_CIE_b"));
    EXPECT_EQ(texto("txt_15_CIE_b"), "B010");

    const struct {
        const char *vacia;
        const char *mensaje, *foco;
    } casos[] = {
        {"txt_15_CIE_a", "Necesitas llenar los campor de la Parte I inciso a)", "txt_15_a"},
        {"txt_15_b", "Necesita escribir: la Descripción de las Causa", "txt_15_b"},
        {"cbo_15_b", "Necesita seleccionar: la Causa Fue", "cbo_15_b"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.vacia);
        // All prerequisites are restored before one is emptied, so each case has exactly one
        // missing.
        forma.textos[q("txt_15_CIE_a")] = QStringLiteral("P95X");
        forma.textos[q("txt_15_b")] = QStringLiteral("HIPOXIA");
        elige("cbo_15_b", 2);
        // Names starting with 'c' are lists: the blank entry is chosen. Text boxes are cleared
        // instead.
        if (k.vacia[0] == 'c') {
            elige(k.vacia, kEntradaVacia);
        } else {
            forma.textos[q(k.vacia)].clear();
        }
        forma.textos[q("txt_15_CIE_b")] = QStringLiteral("Z999");
        picker.opened.clear();
        scripted.clear();
        ctl->alPerder(q("txt_15_CIE_b"));
        EXPECT_EQ(scripted.messages(), QStringList{q(k.mensaje)});
        EXPECT_EQ(scripted.lastBox()->title, "Validación de datos");
        EXPECT_EQ(forma.foco, q(k.foco));
        EXPECT_TRUE(picker.opened.isEmpty());
        EXPECT_EQ(texto("txt_15_CIE_b"), "Z999");
    }
}

TEST_F(CausasPrueba, WhereCausesAreNotCheckedOnlyLinePartIAIsRequired) {
    // With access profile 3, an unknown code opens no picker and a one-character code gets no
    // short-code message.
    session().iPerfilAcceso = 3;
    forma.textos[q("txt_15_CIE_a")] = QStringLiteral("Z999");
    ctl->alPerder(q("txt_15_CIE_a"));
    forma.textos[q("txt_16")] = QStringLiteral("Q");
    ctl->alPerder(q("txt_16"));
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_TRUE(scripted.messages().isEmpty());
    EXPECT_EQ(texto("txt_15_CIE_a"), "Z999");

    forma.textos[q("txt_15_CIE_a")].clear();
    ctl->alPerder(q("txt_15_CIE_b"));
    EXPECT_EQ(scripted.messages(),
              QStringList{QStringLiteral("Necesitas llenar los campor de la Parte I inciso a)")});
}

TEST_F(CausasPrueba, EnteringACodeBoxKeepsItsCode) {
    forma.textos[q("txt_15_CIE_b")] = QStringLiteral("B010");
    // Entering a code box must not rewrite or clear a code already there.
    entra("txt_15_CIE_b");
    EXPECT_EQ(texto("txt_15_CIE_b"), "B010");
}

}  // namespace
}  // namespace duvo::fetal_capture::test
