// The age rule in both modes: the range of each unit, the coded ages, the
// fields the age fills or frees, the maternal block, the questions.

#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {

// Exercises the age rule on field 10, whose unit sits in field 9, both as the rule run when the
// field is left and as the silent check made at saving; leave() picks between the two. Each case
// writes the form's texts, runs one of them, and then reads back what the rule left. That covers
// the return value, the messages, boxes, beeps and status line recorded by sui, the texts and
// enabled states of the fields it touches, and where the focus ended. sui is cleared before any
// case whose counts are checked, so they belong to that case alone, and the message texts below
// are compared character for character.
const char *const kHoras = "Valor incorrecto para clave de edad en HORAS, verifique.....";
const char *const kDias = "Valor incorrecto para clave de edad en DIAS, verifique.....";
const char *const kMeses = "Valor incorrecto para clave de edad en MESES, verifique.....";
const char *const kAnios = "Valor incorrecto para clave de edad en AÑOS, verifique.....";
const char *const kMinutos = "Valor incorrecto para clave de edad en MINUTOS, verifique.....";
const char *const kNoEsp = "Valor incorrecto para clave de edad NO ESPECIFICADA, verifique.....";
const char *const kBlanco = "La edad no puede ir en blanco, verifique....";
const char *const kNoCongruente =
    "Actualizar la información del campo 25. Parentesco con el fallecido(a). No es congruente "
    "con la edad.";

// The state of one text field, used both to preset it with put() and to check it with expect():
// its index, its text and whether its box is enabled.
struct Field {
    int index;
    const char *text;
    bool enabled;
};

}  // namespace

// Fixture shared by every age test, adding three small helpers to RulesTest.
class AgeTest : public RulesTest {
protected:
    // The base setup has to run before adding(); each age test then starts from that same state.
    void SetUp() override {
        RulesTest::SetUp();
        adding();
    }
    // With silent true this is the save-time check ControlesValidacion on field 10, otherwise the
    // on-leave rule reglaCampo(10). Both return whether the age was accepted, so one table can
    // drive both modes.
    bool leave(bool silent) { return silent ? ControlesValidacion(c, 10) : c.reglaCampo(10); }
    // Writes each text straight into form.texts and sets its enabled state through the controller,
    // so a case can start from the locks an earlier age would have left.
    void put(std::initializer_list<Field> fields) {
        for (const Field &f : fields) {
            form.texts[f.index] = f.text;
            c.setEnabledTxt(f.index, f.enabled);
        }
    }
    // Compares text and enabled state of each field, tagging a failure with what and the field
    // index because many cases share this helper.
    void expect(const std::vector<Field> &fields, const std::string &what) {
        for (const Field &f : fields) {
            EXPECT_EQ(s(t(f.index)), f.text) << what << ", field " << f.index;
            EXPECT_EQ(on(f.index), f.enabled) << what << ", field " << f.index;
        }
    }
};

TEST_F(AgeTest, RangeOfEachUnitInBothModes) {
    // The unit codes here are the ones the messages name: 0 hours, 1 days, 2 months, 3 years, 4
    // minutes, 9 not specified.
    const struct {
        const char *unit, *age;
        const char *message;  // nullptr: passes
    } cases[] = {
        {"0", "0", kHoras},
        {"0", "1", nullptr},
        {"0", "23", nullptr},
        {"0", "24", kHoras},
        {"0", "99", nullptr},
        {"0", "999", nullptr},
        {"1", "29", nullptr},
        {"1", "30", kDias},
        {"1", "0", kDias},
        {"2", "11", nullptr},
        {"2", "12", kMeses},
        {"4", "59", nullptr},
        {"4", "60", kMinutos},
        {"4", "998", kMinutos},
        {"3", "0", kAnios},
        {"3", "1", nullptr},
        {"3", "120", nullptr},
        {"3", "121", kAnios},
        {"3", "99", nullptr},
        {"3", "999", nullptr},
        {"3", "007", nullptr},
        {"9", "5", kNoEsp},
        {"9", "0", kNoEsp},
        {"9", "999", nullptr},
        {"9", "99", nullptr},
        {"8", "5", nullptr},
        {"8", "0", nullptr},
        {"", "40", nullptr},
        // Pasted text that is no number: refused with the unit's message.
        {"3", "4A", kAnios},
        {"1", " 1 2", kDias},
    };
    // Every row runs in both modes with the same verdict; only beeps and focus differ. Unit 0
    // accepts 1 to 23 plus 99 and 999 but refuses 0 and 24; unit 3 accepts 1 to 120, 999 and the
    // padded 007; unit 9 accepts only 99 and 999; unit 8 and an empty unit accept every age
    // listed.
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            const std::string what =
                std::string(k.unit) + "/" + k.age + (silent ? " silent" : " interactive");
            sui.clear();
            // The focus starts on field 1 so the check at the end can tell whether the rule moved
            // it to field 10.
            form.focused = capture::CaptureController::txtId(1);
            form.texts[9] = k.unit;
            form.texts[10] = k.age;
            EXPECT_EQ(leave(silent), k.message == nullptr) << what;
            if (!k.message) {
                EXPECT_TRUE(sui.messages().isEmpty()) << what << ": " << s(sui.lastMessage());
                continue;
            }
            // A refusal shows exactly one information box carrying the certificate's title.
            ASSERT_EQ(sui.messages().size(), 1) << what;
            EXPECT_EQ(s(sui.lastMessage()), k.message) << what;
            EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Information);
            EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
            // Only the not-specified unit fails the pass with its beep and
            // focus; the others leave it directly.
            const bool frame = silent && std::string(k.unit) == "9";
            EXPECT_EQ(sui.beeps, frame ? 1 : 0) << what;
            EXPECT_EQ(form.focusOnTxt(10), frame) << what;
        }
    }
}

TEST_F(AgeTest, AnEmptyAgeIsRefusedOnTheStatusLine) {
    form.texts[9] = "3";
    for (bool silent : {false, true}) {
        for (const char *age : {"", "   "}) {
            sui.clear();
            form.focused = capture::CaptureController::txtId(1);
            // Lowered first, so the check further down proves the refusal raises it.
            c.bCambioPorCodigo = false;
            form.texts[10] = age;
            EXPECT_FALSE(leave(silent));
            // A blank age never shows a box: the refusal goes to the status line with one beep, in
            // both modes, whether the text is empty or only spaces.
            EXPECT_TRUE(sui.messages().isEmpty());
            EXPECT_EQ(s(sui.status()), kBlanco);
            EXPECT_EQ(sui.beeps, 1);
            EXPECT_TRUE(c.bCambioPorCodigo);
            EXPECT_TRUE(form.focusOnTxt(1));  // the pass leaves directly
        }
    }
}

// The maternal block is fields 84 to 86 plus check box 3. Each case starts with the block closed
// and the box ticked, then lets the sex in field 4 and the age decide.
TEST_F(AgeTest, MaternalBlockBySexAndAge) {
    enum Bloque { Abierto, Cerrado };
    const struct {
        const char *sex, *unit, *age;
        Bloque interactive;
        // Whether the save-time pass closes the block; the pass never opens it, so this is false
        // wherever it would stay as it was.
        bool silentCloses;
    } cases[] = {
        {"2", "3", "7", Cerrado, true},    {"2", "3", "8", Abierto, false},
        {"2", "3", "08", Abierto, false},  {"2", "3", "9", Abierto, false},
        {"2", "3", "10", Abierto, false},  {"2", "3", "54", Abierto, false},
        {"2", "3", "055", Abierto, false}, {"2", "3", "59", Abierto, false},
        {"2", "3", "60", Cerrado, true},   {"2", "3", "99", Cerrado, true},
        {"2", "3", "999", Cerrado, true},  {"1", "3", "30", Cerrado, true},
        {"9", "3", "30", Cerrado, false},  {"", "3", "30", Abierto, false},
        {"2", "2", "5", Cerrado, true},    {"2", "8", "888", Cerrado, true},
    };
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::string(k.sex) + "/" + k.unit + "/" + k.age +
                                     (silent ? " silent" : " interactive");
            // The block closed by an earlier value, the box ticked.
            for (int i : {84, 85, 86}) {
                form.texts[i] = "8";
                c.setEnabledTxt(i, false);
            }
            form.checks[3] = 1;
            c.setEnabledChk(3, false);
            form.texts[4] = k.sex;
            form.texts[9] = k.unit;
            form.texts[10] = k.age;
            // Every case is accepted, so only the block's final state varies.
            EXPECT_TRUE(leave(silent)) << what;
            // From the table: a woman (sex 2) aged 8 to 59 years, leading zeros ignored, opens the
            // block when the age is left. Seven or 60 years close it, and so do a man and any unit
            // other than years. Sex 9 closes it only interactively, and an empty sex opens it.
            const bool closed = silent ? k.silentCloses : k.interactive == Cerrado;
            if (closed) {
                expect({{84, "8", false}, {85, "8", false}, {86, "8", false}}, what);
                EXPECT_FALSE(c.chkOn(3)) << what;
                // Only the pass unticks the maternal-death box.
                EXPECT_EQ(form.checks[3], silent ? 0 : 1) << what;
            } else if (!silent) {
                // Opened: locked fields freed and emptied, the box keeps its tick.
                expect({{84, "", true}, {85, "", true}, {86, "", true}}, what);
                EXPECT_TRUE(c.chkOn(3)) << what;
                EXPECT_EQ(form.checks[3], 1) << what;
            } else {
                // The pass never opens it.
                expect({{84, "8", false}, {85, "8", false}, {86, "8", false}}, what);
                EXPECT_EQ(form.checks[3], 1) << what;
            }
        }
    }
}

// Fields 84 and 85 stay enabled with a keyed 1 and an empty text; only 86 is locked with its
// closing 8.
TEST_F(AgeTest, OpeningKeepsTheAnswersAlreadyKeyed) {
    form.texts[4] = "2";
    form.texts[9] = "3";
    form.texts[10] = "30";
    form.texts[84] = "1";
    form.texts[85] = "";
    c.setEnabledTxt(86, false);
    form.texts[86] = "8";
    EXPECT_TRUE(leave(false));
    // Opening frees all three, keeps the keyed 1 and the empty 85, and clears only the 8 that
    // stood in the locked 86.
    expect({{84, "1", true}, {85, "", true}, {86, "", true}}, "30 years");
}

TEST_F(AgeTest, FieldsTheAgeFillsOrFrees) {
    // As an earlier age of a few days left them: everything locked.
    const auto locked = [this] {
        put({{6, "888888888", false},
             {8, "88", false},
             {13, "8", false},
             {18, "8", false},
             {19, "01", false},
             {112, "8", false}});
    };
    // For example, interactive 3/1 frees field 6 empty, 3/2 fills it with 000000000 and keeps it
    // locked, and the silent pass at 3/1 leaves it untouched.
    const struct {
        const char *unit, *age;
        bool silent;
        // Only the fields listed are checked; the others may end in any state.
        std::vector<Field> after;
    } cases[] = {
        // Infants: the not-applicable values (and schooling "01"), locked.
        {"1",
         "5",
         false,
         {{112, "8", false},
          {8, "88", false},
          {18, "8", false},
          {13, "8", false},
          {19, "01", false}}},
        {"0",
         "999",
         true,
         {{112, "8", false},
          {8, "88", false},
          {18, "8", false},
          {13, "8", false},
          {19, "01", false}}},
        // Years.
        {"3", "1", false, {{6, "", true}, {19, "88", false}, {112, "8", false}}},
        {"3", "1", true, {{6, "888888888", false}, {19, "88", false}}},
        {"3", "2", false, {{6, "000000000", false}, {19, "88", false}}},
        {"3", "3", false, {{19, "88", false}, {112, "8", false}}},
        // From four the schooling is free; the infant's "01" stays, "88" would go.
        {"3", "4", false, {{19, "01", true}, {112, "8", false}}},
        {"3", "5", false, {{112, "", true}}},
        {"3", "9", false, {{8, "88", false}, {18, "8", false}, {13, "8", false}}},
        // At ten the marital status opens; occupation and work stay not applicable.
        {"3", "10", false, {{8, "88", false}, {18, "8", false}, {13, "", true}}},
        {"3", "11", false, {{8, "", true}, {18, "", true}, {13, "", true}, {19, "01", true}}},
        // The pass frees but does not empty, and ends at the same locks.
        {"3", "10", true, {{8, "88", false}, {18, "8", false}, {13, "8", true}}},
        {"3", "11", true, {{8, "88", true}, {18, "8", false}, {13, "8", true}, {112, "8", true}}},
        // 999 years passes before the years steps: only the first of them ran.
        {"3",
         "999",
         false,
         {{6, "888888888", false}, {8, "", true}, {18, "", true}, {19, "01", true}}},
    };
    for (const auto &k : cases) {
        const std::string what =
            std::string(k.unit) + "/" + k.age + (k.silent ? " silent" : " interactive");
        // Each case starts from the same locks again, so freeing done by one case cannot carry
        // into the next.
        locked();
        form.texts[9] = k.unit;
        form.texts[10] = k.age;
        // Every age here is valid, so the case is only about the side effects on the other fields.
        EXPECT_TRUE(leave(k.silent)) << what;
        expect(k.after, what);
    }
    // None of the cases may raise a box.
    EXPECT_TRUE(sui.messages().isEmpty()) << s(sui.lastMessage());
}

TEST_F(AgeTest, AnIndigenousLanguageOfACodeIsAskedForAgain) {
    form.texts[9] = "3";
    form.texts[10] = "30";
    // A language code 9 with a years age of 30 is emptied, and the focus moves to field 112 so it
    // is keyed again.
    form.texts[112] = "9";
    // The focus is on the age, as when the user leaves it.
    form.focused = capture::CaptureController::txtId(10);
    EXPECT_TRUE(leave(false));
    EXPECT_EQ(s(t(112)), "");
    EXPECT_TRUE(form.focusOnTxt(112));
    // A language already keyed stays.
    form.texts[112] = "1";
    EXPECT_TRUE(leave(false));
    EXPECT_EQ(s(t(112)), "1");
}

TEST_F(AgeTest, QuestionsAboutOccupationAndSchoolingForTheYoung) {
    const char *const ocupacion =
        "¿Es correcta la ocupación habitual seleccionada, para la edad de 15 años?";
    // Both questions name the age 15 set below; the schooling one begins with a space.
    const char *const escolaridad =
        " ¿Es correcta la escolaridad seleccionada, para la edad de 15 años?";
    const struct {
        const char *occupation, *schooling;
        ui::Answer answer;
        const char *question;
        bool passes;
        const char *occupationAfter, *schoolingAfter;
    } cases[] = {
        {"11", "04", ui::Answer::Yes, ocupacion, true, "11", "04"},
        {"11", "04", ui::Answer::No, ocupacion, false, "", "04"},
        {"05", "07", ui::Answer::No, escolaridad, false, "05", ""},
        {"05", "10", ui::Answer::Yes, escolaridad, true, "05", "10"},
    };
    form.texts[9] = "3";
    form.texts[10] = "15";
    // Each row picks which question comes up: occupation 11 with schooling 04 brings the
    // occupation question, occupation 05 the schooling one. Yes passes and keeps both; No refuses,
    // empties the questioned field, beeps once and raises bCambioPorCodigo.
    for (const auto &k : cases) {
        sui.clear();
        form.texts[8] = k.occupation;
        form.texts[19] = k.schooling;
        // The first question asked takes this queued answer.
        sui.answers.enqueue(k.answer);
        c.bCambioPorCodigo = false;
        EXPECT_EQ(leave(false), k.passes) << k.question;
        // Asked once, with No as the default button.
        ASSERT_EQ(sui.messages().size(), 1) << k.question;
        EXPECT_EQ(s(sui.lastMessage()), k.question);
        EXPECT_EQ(sui.lastBox()->buttons, ui::Buttons::YesNo);
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Question);
        EXPECT_EQ(s(t(8)), k.occupationAfter) << k.question;
        EXPECT_EQ(s(t(19)), k.schoolingAfter) << k.question;
        EXPECT_EQ(sui.beeps, k.passes ? 0 : 1);
        EXPECT_EQ(c.bCambioPorCodigo, !k.passes);
        // The pass asks nothing.
        sui.clear();
        form.texts[8] = k.occupation;
        form.texts[19] = k.schooling;
        EXPECT_TRUE(leave(true));
        EXPECT_TRUE(sui.messages().isEmpty());
    }
    // From twenty on, nothing is asked.
    form.texts[10] = "20";
    form.texts[8] = "11";
    form.texts[19] = "07";
    sui.clear();
    EXPECT_TRUE(leave(false));
    EXPECT_TRUE(sui.messages().isEmpty());
}

TEST_F(AgeTest, TheInformantsKinshipAgainstTheAge) {
    form.texts[9] = "3";
    // An adult's parent as informant is questioned; No empties it, the age passes.
    form.texts[10] = "30";
    // Kinship 01 for a 30-year-old brings a yes/no question. Answering No empties field 95, shows
    // a second message asking for it and still lets the age pass.
    form.texts[95] = "01";
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_TRUE(leave(false));
    ASSERT_EQ(sui.messages().size(), 2);
    EXPECT_EQ(s(sui.messages().first()),
              "¿Es correcto el parentesco del fallecido seleccionado?: 01");
    EXPECT_EQ(s(sui.lastMessage()), "Complete la información referente a parentesco del fallecido");
    EXPECT_EQ(s(t(95)), "");

    // A child's kinship that cannot fit: the window empties it and lets the age
    // pass; the pass keeps it and stops there.
    form.texts[10] = "5";
    // At five years kinship 02 is not congruent, and that box carries the title DUVO rather than
    // the certificate's.
    form.texts[95] = "02";
    sui.clear();
    EXPECT_TRUE(leave(false));
    EXPECT_EQ(s(sui.lastMessage()), kNoCongruente);
    EXPECT_EQ(s(sui.lastBox()->title), "DUVO");
    EXPECT_EQ(s(t(95)), "");

    form.texts[95] = "02";
    // The focus is on field 1 to show that the silent refusal moves neither the focus nor beeps.
    form.focused = capture::CaptureController::txtId(1);
    sui.clear();
    EXPECT_FALSE(leave(true));
    EXPECT_EQ(s(sui.lastMessage()), kNoCongruente);
    EXPECT_EQ(s(t(95)), "02");
    EXPECT_EQ(sui.beeps, 0);
    EXPECT_TRUE(form.focusOnTxt(1));

    // Eight years: nothing said.
    form.texts[10] = "8";
    sui.clear();
    EXPECT_TRUE(leave(true));
    EXPECT_TRUE(leave(false));
    EXPECT_TRUE(sui.messages().isEmpty());
}

}  // namespace duvo::death_rules::test
