// The weight (kilograms, grams) and the height (metres, centimetres), in both
// modes.

#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {
// Refusal for more than 300 kg. The silent pass leaves directly after it, so it costs a single
// beep.
const char *const kMas300 = "El Peso en kilos no puede ser mayor de 300 kilos, verifique por favor";
// Also the message for a non-numeric value such as "1A", which stays in the field.
const char *const kSinKilos = "El Peso en kilogramos no puede ir sin datos.....";
}  // namespace

// Each row keys kilograms into field 113 and gives the mode, the answer to the 150–300 question,
// the expected box, the result, both weight fields afterwards, whether the grams are enabled, and
// the beep count.
TEST_F(RulesTest, Kilograms) {
    const struct {
        const char *kg;
        bool silent;
        ui::Answer answer;    // to the weight question, when one is asked
        const char *message;  // the last box; nullptr: none
        bool ok;
        const char *kgAfter, *gramsAfter;
        bool gramsOn;
        int beeps;
    } cases[] = {
        {"", false, ui::Answer::OK, kSinKilos, false, "", "", true, 1},
        {"", true, ui::Answer::OK, kSinKilos, false, "", "", true, 2},
        {"1A", false, ui::Answer::OK, kSinKilos, false, "1A", "", true, 1},
        {"999", false, ui::Answer::OK, nullptr, true, "999", "999", false, 0},
        {"888", true, ui::Answer::OK, nullptr, true, "888", "888", false, 0},
        {"149", false, ui::Answer::OK, nullptr, true, "149", "", true, 0},
        // Rewritten with three digits; the window gives the empty grams "000".
        {"7", false, ui::Answer::OK, nullptr, true, "007", "000", true, 0},
        {"7", true, ui::Answer::OK, nullptr, true, "007", "000", true, 0},
        {"0", false, ui::Answer::OK, nullptr, true, "000", "000", true, 0},
        {"150", false, ui::Answer::Yes, "El Peso en kilos es de 150. ¿Es correcto?", true, "150",
         "", true, 1},
        {"300", false, ui::Answer::No, "El Peso en kilos es de 300. ¿Es correcto?", false, "", "",
         true, 1},
        {"150", true, ui::Answer::OK, nullptr, true, "150", "", true, 1},
        {"301", false, ui::Answer::OK, kMas300, false, "301", "", true, 1},
        // The pass leaves directly: no second beep, no focus.
        {"301", true, ui::Answer::OK, kMas300, false, "301", "", true, 1},
    };
    adding();
    // Silently, 150 passes with no question but one beep.
    for (const auto &k : cases) {
        const std::string what = std::string(k.kg) + (k.silent ? " silent" : " interactive");
        sui.clear();
        // The focus starts on field 1 so the test can show that a silent refusal which leaves
        // directly does not move it.
        form.focused = capture::CaptureController::txtId(1);
        form.texts[113] = k.kg;
        // Grams start empty and enabled before each row, so a code copied by an earlier row does
        // not carry into the next.
        form.texts[11] = "";
        c.setEnabledTxt(11, true);
        // OK stands for no question expected; only real answers are queued.
        if (k.answer != ui::Answer::OK) sui.answers.enqueue(k.answer);
        // For example, "7" becomes "007" and the empty grams "000". "999" or "888" is copied into
        // the locked grams. 150 to 300 asks for confirmation, and No empties the kilograms and
        // refuses.
        const bool ok = k.silent ? ControlesValidacion(c, 113) : c.reglaCampo(113);
        EXPECT_EQ(ok, k.ok) << what;
        if (k.message) {
            ASSERT_EQ(sui.messages().size(), 1) << what;
            EXPECT_EQ(s(sui.lastMessage()), k.message) << what;
            // A queued answer means the box was the Yes/No question; otherwise it was a Critical
            // OK refusal.
            const bool question = k.answer != ui::Answer::OK;
            EXPECT_EQ(sui.lastBox()->icon, question ? ui::Icon::Question : ui::Icon::Critical);
            EXPECT_EQ(sui.lastBox()->buttons, question ? ui::Buttons::YesNo : ui::Buttons::OK);
        } else {
            EXPECT_TRUE(sui.messages().isEmpty()) << what;
        }
        EXPECT_EQ(s(t(113)), k.kgAfter) << what;
        EXPECT_EQ(s(t(11)), k.gramsAfter) << what;
        EXPECT_EQ(on(11), k.gramsOn) << what;
        EXPECT_EQ(sui.beeps, k.beeps) << what;
        // A silent refusal with one beep is the direct exit: the focus stays on field 1.
        if (k.silent && !k.ok && k.beeps == 1) {
            EXPECT_TRUE(form.focusOnTxt(1)) << what;
        }
    }
}

// The two modes treat grams locked by an earlier code differently.
TEST_F(RulesTest, KilogramsAfterACodeFreeTheGrams) {
    adding();
    form.texts[113] = "888";
    ASSERT_TRUE(c.reglaCampo(113));
    ASSERT_FALSE(on(11));
    // Interactively the copied code goes: the grams are keyed afresh.
    form.texts[113] = "070";
    EXPECT_TRUE(c.reglaCampo(113));
    EXPECT_TRUE(on(11));
    EXPECT_EQ(s(t(11)), "");
    // The pass frees the grams but leaves what they hold.
    form.texts[113] = "999";
    // ASSERT, so the silent check below starts from grams locked by "999".
    ASSERT_TRUE(ControlesValidacion(c, 113));
    form.texts[113] = "070";
    EXPECT_TRUE(ControlesValidacion(c, 113));
    EXPECT_TRUE(on(11));
    EXPECT_EQ(s(t(11)), "999");
}

// The grams rule in field 11 judges kilograms and grams together.
TEST_F(RulesTest, GramsCheckTheWholeWeight) {
    // The interactive zero message has two blanks before "kilos"; the silent pass's message,
    // ceroPaso, has one.
    const char *const cero = "El Peso en  kilos y en gramos no puede ser cero, verifique";
    const char *const ceroPaso = "El Peso en kilos y en gramos no puede ser cero, verifique";
    const char *const sinGramos = "El Peso en gramos no puede ir sin datos.....";
    const struct {
        const char *kg, *grams;
        const char *message;  // nullptr: passes
        const char *after;
    } cases[] = {
        {"003", "5", nullptr, "005"},
        {"000", "000", cero, "000"},
        {"000", "1", nullptr, "001"},
        {"300", "000", nullptr, "000"},
        {"300", "001", kMas300, "001"},
        {"300", "888", nullptr, "888"},
        {"300", "999", nullptr, "999"},
        {"070", "", sinGramos, ""},
        {"070", "X", sinGramos, "X"},
        // Kilograms not keyed yet: their own rule and the check before saving
        // judge them.
        {"", "000", nullptr, "000"},
    };
    adding();
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::string(k.kg) + "/" + k.grams + (silent ? " silent" : "");
            sui.clear();
            form.texts[113] = k.kg;
            form.texts[11] = k.grams;
            // For example, kilograms "003" with grams "5" pass and the grams become "005". "300"
            // with "001" is over 300 kg, while "888" and "999" are codes and pass.
            const bool ok = silent ? ControlesValidacion(c, 11) : c.reglaCampo(11);
            EXPECT_EQ(ok, k.message == nullptr) << what;
            if (k.message) {
                // Messages are compared by pointer to these constants, not by text.
                const bool zero = k.message == cero;
                EXPECT_EQ(s(sui.lastMessage()), silent && zero ? ceroPaso : k.message) << what;
                // The 300-kg refusal leaves the pass directly (one beep).
                const bool direct = k.message == kMas300;
                // Silent refusals beep twice, except the over-300 one, which leaves directly after
                // its single beep.
                EXPECT_EQ(sui.beeps, silent && !direct ? 2 : 1) << what;
            }
            EXPECT_EQ(s(t(11)), k.after) << what;
        }
    }
}

// Metres are field 114 and centimetres field 115.
TEST_F(RulesTest, Metres) {
    const char *const sinMetros = "La talla en metros no puede ir sin datos.....";
    const char *const mayor2 = "La talla en metros no puede ser mayor de 2, verifique...";
    const struct {
        const char *metres;
        const char *message;
        const char *metresAfter, *cmAfter;
        bool cmOn;  // interactive; the pass never frees or empties the centimetres
    } cases[] = {
        {"", sinMetros, "", "", true},    {"9", nullptr, "9", "99", false},
        {"8", nullptr, "8", "88", false}, {"3", mayor2, "", "", true},
        {"7", mayor2, "", "", true},      {"0", nullptr, "0", "", true},
        {"1", nullptr, "1", "", true},    {"2", nullptr, "2", "", true},
    };
    adding();
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::string(k.metres) + (silent ? " silent" : "");
            sui.clear();
            // The centimetres locked by an earlier unknown height.
            form.texts[115] = "99";
            // Locked as well, so each row shows whether the metres rule frees and rewrites the
            // centimetres.
            c.setEnabledTxt(115, false);
            form.texts[114] = k.metres;
            // "9" and "8" are codes, copied as "99" or "88" into the locked centimetres. 3 and 7
            // exceed 2 and are refused with a Question-icon box and emptied. 0, 1 and 2 pass, and
            // interactively the centimetres are freed and emptied.
            const bool ok = silent ? ControlesValidacion(c, 114) : c.reglaCampo(114);
            EXPECT_EQ(ok, k.message == nullptr) << what;
            if (k.message) {
                EXPECT_EQ(s(sui.lastMessage()), k.message) << what;
                EXPECT_EQ(sui.lastBox()->icon,
                          k.message == mayor2 ? ui::Icon::Question : ui::Icon::Critical);
                EXPECT_EQ(sui.beeps, silent ? 2 : 1) << what;
            }
            EXPECT_EQ(s(t(114)), k.metresAfter) << what;
            const bool coded = !k.cmOn;
            // The silent pass leaves the prefilled "99" locked on every row except the codes,
            // which it rewrites in both modes.
            EXPECT_EQ(s(t(115)), silent && !coded ? "99" : k.cmAfter) << what;
            EXPECT_EQ(on(115), silent && !coded ? false : k.cmOn) << what;
        }
    }
}

// The centimetres rule in field 115 judges the whole height: at most 2.30 m, not zero, with one
// digit padded to two.
TEST_F(RulesTest, CentimetresCheckTheWholeHeight) {
    const struct {
        const char *metres, *cm;
        const char *message;
        const char *after;
    } cases[] = {
        {"2", "30", nullptr, "30"},
        {"2", "31", "La talla no puede ser mayor a 2.30 metros", "31"},
        {"0", "00", "La talla en metros y centímetros no puede ser cero, verifique", "00"},
        {"0", "0", "La talla en metros y centímetros no puede ser cero, verifique", "0"},
        {"0", "45", nullptr, "45"},
        {"1", "5", nullptr, "05"},
        {"1", "", "La talla en centímetros no puede ir sin datos.....", ""},
        {"", "5", nullptr, "05"},
    };
    adding();
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::string(k.metres) + "/" + k.cm + (silent ? " silent" : "");
            sui.clear();
            form.texts[114] = k.metres;
            form.texts[115] = k.cm;
            // For example, "1" with "5" gives "05"; "2" with "31" is above 2.30; empty metres with
            // "5" pass.
            const bool ok = silent ? ControlesValidacion(c, 115) : c.reglaCampo(115);
            EXPECT_EQ(ok, k.message == nullptr) << what;
            if (k.message) {
                EXPECT_EQ(s(sui.lastMessage()), k.message) << what;
            }
            EXPECT_EQ(s(t(115)), k.after) << what;
        }
    }
}

}  // namespace duvo::death_rules::test
