// The names of the deceased and the informant, and the CURP, in both modes.

#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {
// Refusal for names that pass the empty and length checks but are still rejected, such as "OO",
// "J." or "AAA".
const char *const kIncorrectos = "Datos incorrectos, revise por favor";
}  // namespace

// Each row gives the field, the text keyed into it, the expected box text and, for a pass, the
// text the field must hold afterwards.
TEST_F(RulesTest, NamesInBothModes) {
    const struct {
        int field;
        const char *text;
        const char *message;  // nullptr: passes
        const char *kept;     // the text after a pass
    } cases[] = {
        {1, "", "El Nombre no puede ir sin datos", nullptr},
        {93, "   ", "El Nombre no puede ir sin datos", nullptr},
        {2, "", "El Apellido Paterno no puede ir sin datos", nullptr},
        {100, "", "El Apellido Materno no puede ir sin datos", nullptr},
        {1, "J", "El Nombre no puede ser menor de 2 caracteres", nullptr},
        {94, " P ", "El Apellido Paterno  no puede ser menor de 2 caracteres", nullptr},
        {3, "M", "El Apellido Materno  no puede ser menor de 2 caracteres", nullptr},
        {2, "LI", nullptr, "LI"},
        {3, "OO", kIncorrectos, nullptr},
        {1, "J.", kIncorrectos, nullptr},
        {1, "  LI", nullptr, "LI"},  // the checks look at the trimmed text
        {1, "AAA", kIncorrectos, nullptr},
        {93, "AAAB", kIncorrectos, nullptr},
        {2, "  RRRAMOS", kIncorrectos, nullptr},
        {2, "LLAMAS", nullptr, "LLAMAS"},
        {3, "ANA", nullptr, "ANA"},
        {1, "J. JESUS", nullptr, "J. JESUS"},
        {1, "  MARIA  ", nullptr, "MARIA"},
        {100, "NO ESPECIFICADO", nullptr, "NO ESPECIFICADO"},
        {94, "SE IGNORA", nullptr, "SE IGNORA"},
    };
    adding();
    // Every row runs first through the interactive rule and then through the silent one, and both
    // must give the same verdict and message.
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::to_string(k.field) + " '" + k.text + "'" +
                                     (silent ? " silent" : " interactive");
            sui.clear();
            form.texts[k.field] = QString::fromLatin1(k.text);
            // reglaCampo is the interactive rule; ControlesValidacion is the silent one, which on
            // refusal also beeps and moves the focus.
            const bool ok = silent ? ControlesValidacion(c, k.field) : c.reglaCampo(k.field);
            if (!k.message) {
                EXPECT_TRUE(ok) << what;
                EXPECT_TRUE(sui.messages().isEmpty()) << what;
                // A passing text is stored trimmed: "  MARIA  " becomes "MARIA", and "  LI" passes
                // as "LI" although it is four characters long with its blanks.
                EXPECT_EQ(s(t(k.field)), k.kept) << what;
                if (!silent) {
                    // Only the interactive pass is checked for a lowered bCambioPorCodigo; the
                    // silent rule's flag is not checked here.
                    EXPECT_FALSE(c.bCambioPorCodigo) << what;
                }
                continue;
            }
            EXPECT_FALSE(ok) << what;
            ASSERT_EQ(sui.messages().size(), 1) << what;
            EXPECT_EQ(s(sui.lastMessage()), k.message) << what;
            EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
            EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
            // A refused text stays as keyed; the pass beeps once more and
            // takes the focus.
            EXPECT_EQ(s(t(k.field)), k.text) << what;
            EXPECT_EQ(sui.beeps, silent ? 2 : 1) << what;
            if (silent) {
                EXPECT_TRUE(form.focusOnTxt(k.field)) << what;
            }
        }
    }
}

// Each row is checked against the CURP shape of 18 characters: four letters, six digits, H, M or
// X, then letters and alphanumerics. "NO ESPECIFICADO" and "SE IGNORA" are accepted as they stand.
TEST_F(RulesTest, CurpInBothModes) {
    const char *const mal =
        "La CURP no está conformada correctamente, deben\rser 18 caracteres con el siguiente "
        "ordenamiento:\r\r CCCC ###### C CC CCC A A\r\rC = 'Caracteres de la A a la Z'\r"
        "# = 'Números del 0 al 9'\rA = Caracteres de la A a la Z y números del 0 al 9";
    const struct {
        const char *curp;
        const char *message;
    } cases[] = {
        {"", "La CURP no puede ir sin datos"},
        {"  ", "La CURP no puede ir sin datos"},
        {"NO ESPECIFICADO", nullptr},
        {"SE IGNORA", nullptr},
        {"PEJJ700101HDFRNN0", mal},  // 17 characters
        {"PEJJ700101HDFRNN09", nullptr},
        {"PEJJ700101MDFRNNA9", nullptr},
        {"PEJJ7A0101HDFRNN09", mal},  // a letter among the digits
        {"PEJ1700101HDFRNN09", mal},  // a digit among the first letters
        {"PEJJ700101ZDFRNN09", mal},  // eleventh neither H, M nor X
        {"PEJJ700101XDFRN109", mal},  // a digit among the second letters
        {" PEJJ700101HDFRNN09", mal},  // 18 once trimmed, but the blank is a position
        {"PEJJ700101HDFRNN09 ", nullptr},  // past the eighteenth position
    };
    adding();
    for (bool silent : {false, true}) {
        // Positions count on the text as keyed. A leading blank shifts every position and fails; a
        // trailing blank after the eighteenth position passes.
        for (const auto &k : cases) {
            sui.clear();
            form.texts[12] = QString::fromLatin1(k.curp);
            const bool ok = silent ? ControlesValidacion(c, 12) : c.reglaCampo(12);
            // A CURP passes exactly when its row has no message.
            EXPECT_EQ(ok, k.message == nullptr) << k.curp;
            if (k.message) {
                EXPECT_EQ(s(sui.lastMessage()), k.message) << k.curp;
                EXPECT_EQ(sui.beeps, silent ? 2 : 1) << k.curp;
            } else {
                EXPECT_TRUE(sui.messages().isEmpty()) << k.curp;
            }
            // Neither mode rewrites the field: passing or refused, it keeps the text as keyed, a
            // trailing blank included.
            EXPECT_EQ(s(t(12)), k.curp);
        }
    }
}

}  // namespace duvo::death_rules::test
