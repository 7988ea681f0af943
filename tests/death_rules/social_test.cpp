// The coded social fields and the affiliations: excluded codes and their
// pickers, the questions by age, the affiliation's dependent fields.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "rules_fixture.h"
#include "social_fixture.h"

namespace duvo::death_rules::test {

// Fixture for the social-field rules. Base SetUp runs first so the shared connection exists, then
// the social catalogues are loaded, then adding() starts the form. Fields 9 and 10 are preset to
// "3" and "40", so the age-dependent questions tested below stay silent by default. Field 20 is
// preset to "02", a first affiliation that the tests show leaves fields 21 and 116 open.
class SocialRules : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        cargaCatalogosSociales();
        adding();
        form.texts[9] = "3";
        form.texts[10] = "40";
        form.texts[20] = "02";
    }
    // The operator leaves field i holding text.
    bool leave(int i, const QString &text) {
        // The field is re-enabled before its rule runs because an earlier case may have locked it,
        // as the affiliation rounds do. Each call therefore judges an open field.
        form.texts[i] = text;
        c.setEnabledTxt(i, true);
        return c.reglaCampo(i);
    }
    // Runs the same field through ControlesValidacion, the check made before saving. The tests
    // show that this path opens no picker and asks no question.
    bool silent(int i, const QString &text) {
        form.texts[i] = text;
        c.setEnabledTxt(i, true);
        return ControlesValidacion(c, i);
    }

    // With no answer enqueued, an opened picker closes without a choice, so a refused field keeps
    // the text that was typed.
    catalog::ScriptedPickerOpener picker;
};

TEST_F(SocialRules, EachFieldRefusesItsExcludedCodesAndOpensItsPicker) {
    // Request code of each field's picker, and the keys it lists.
    const struct {
        int index;
        int code;
        const char *listed;
    } fields[] = {
        {5, 14, "1 2 9"},
        {112, 15, "1 2 9"},
        {13, 13, "1 5 9"},
        {19, 19, "01 07 09 10 99"},
        {8, 20, "05 11 99"},
        {18, 24, "0 1 2 9"},
        {20, 21, "00 01 02 03 08 09 99"},
        {116, 22, "02 03 08 09 88"},
        {33, 30, "0 1 2 9"},
        {34, 32, "0 1 2"},
    };
    // The stored text shows padding: field 19 keeps "7" as "07" and field 20 keeps "2" as "02".
    // Field 20 still refuses "0" even though "00" is among its listed keys, so padding alone does
    // not decide acceptance.
    const struct {
        int index;
        const char *typed;
        const char *stored;  // nullptr: refused
    } cases[] = {
        {5, "1", "1"},      {5, "9", "9"},        {5, "3", nullptr},    {5, "", nullptr},
        {112, "2", "2"},    {112, "8", nullptr},  {13, "5", "5"},       {13, "8", nullptr},
        {19, "7", "07"},    {19, "99", "99"},     {19, "88", nullptr},  {8, "5", "05"},
        {8, "88", nullptr}, {18, "9", "9"},       {18, "8", nullptr},   {20, "00", "00"},
        {20, "2", "02"},    {20, "0", nullptr},   {20, "88", nullptr},  {116, "88", "88"},
        {116, "3", "03"},   {116, "00", nullptr}, {116, "01", nullptr}, {116, "99", nullptr},
        {33, "9", "9"},     {33, "8", nullptr},   {34, "2", "2"},       {34, "9", nullptr},
        {34, "8", nullptr},
    };
    for (const auto &k : cases) {
        // Every case index appears in fields. The match is only dereferenced for refused cases.
        const auto *f = std::find_if(std::begin(fields), std::end(fields),
                                     [&](const auto &x) { return x.index == k.index; });
        const QString typed = QString::fromLatin1(k.typed);
        const std::string what = std::to_string(k.index) + " '" + k.typed + "'";
        // Field 20 is reset each round because field 116 is compared against it. With "02" there,
        // none of the 116 codes tried here repeats the first affiliation.
        form.texts[20] = "02";
        sui.clear();
        picker.opened.clear();
        QString statusWhileOpen;
        // The status is captured at the moment the picker opens, since it is not guaranteed to
        // still be shown once the picker closes.
        picker.onOpen = [&](const catalog::PickerSetup &) { statusWhileOpen = sui.status(); };
        // Fields 33 and 34 beep nothing of their own: zero beeps on leaving and only the frame's
        // beep before saving. Field 33 also shows the shorter status "Cve. Inexistente".
        const bool quiet = k.index == 33 || k.index == 34;

        const bool left = leave(k.index, typed);
        if (k.stored) {
            EXPECT_TRUE(left) << what;
            EXPECT_EQ(s(t(k.index)), k.stored) << what;
            EXPECT_TRUE(picker.opened.isEmpty()) << what;
            EXPECT_EQ(sui.beeps, 0) << what;
            // A code accepted on leaving must also pass the check before saving.
            EXPECT_TRUE(silent(k.index, typed)) << what;
            continue;
        }
        EXPECT_FALSE(left) << what;
        ASSERT_EQ(picker.opened.size(), 1) << what;
        EXPECT_EQ(picker.last()->requestCode, f->code) << what;
        EXPECT_EQ(keysListed(*picker.last()).join(' '), QString::fromLatin1(f->listed)) << what;
        EXPECT_EQ(s(statusWhileOpen), k.index == 33 ? "Cve. Inexistente" : "Clave Inexistente")
            << what;
        EXPECT_EQ(sui.beeps, quiet ? 0 : 1) << what;
        EXPECT_EQ(t(k.index), typed) << what;  // the picker was closed without a choice
        EXPECT_TRUE(sui.messages().isEmpty()) << what;

        // Before saving: no picker, the status text, the frame's beep.
        sui.clear();
        EXPECT_FALSE(silent(k.index, typed)) << what;
        EXPECT_EQ(picker.opened.size(), 1) << what;
        EXPECT_EQ(s(sui.status()), k.index == 33 ? "Cve. Inexistente" : "Clave Inexistente")
            << what;
        // Loud fields count two beeps here, their own plus the frame's. Quiet fields count only
        // the frame's one.
        EXPECT_EQ(sui.beeps, quiet ? 1 : 2) << what;
    }
}

// The picker answer "5" replaces the refused "8", but the leave still fails and bCambioPorCodigo
// is set. Leaving again judges the chosen code, passes, and clears the flag.
TEST_F(SocialRules, AChosenCodeLandsInTheFieldWhichIsJudgedAgainOnLeaving) {
    picker.answers.enqueue(catalog::PickerAnswer::byKey("5"));
    EXPECT_FALSE(leave(13, "8"));
    EXPECT_EQ(s(t(13)), "5");
    EXPECT_TRUE(c.bCambioPorCodigo);
    EXPECT_TRUE(c.reglaCampo(13));
    EXPECT_FALSE(c.bCambioPorCodigo);
}

// Occupation "11" is questioned at age 19 but not at 20, and not with unit "2". Schooling "07" and
// "10" are questioned at ages 15 and 9. Schooling "09" at 15, "10" at 20, and an empty unit ask
// nothing. The age " 9 " appears trimmed as "9" in the question.
TEST_F(SocialRules, OccupationAndSchoolingAreConfirmedForTheYoung) {
    const struct {
        const char *unit, *age;
        int index;
        const char *typed;
        const char *stored;
        const char *question;  // nullptr: nothing asked
    } cases[] = {
        {"3", "19", 8, "11", "11",
         " ¿Es correcta la ocupación habitual seleccionada, para la edad de 19 años?"},
        {"3", "20", 8, "11", "11", nullptr},
        {"2", "5", 8, "11", "11", nullptr},
        {"3", "19", 8, "5", "05", nullptr},
        {"3", "15", 19, "07", "07",
         " ¿Es correcta la escolaridad seleccionada, para la edad de 15 años?"},
        {"3", "15", 19, "7", "07",
         " ¿Es correcta la escolaridad seleccionada, para la edad de 15 años?"},
        {"3", " 9 ", 19, "10", "10",
         " ¿Es correcta la escolaridad seleccionada, para la edad de 9 años?"},
        {"3", "15", 19, "09", "09", nullptr},
        {"3", "20", 19, "10", "10", nullptr},
        {"", "15", 19, "10", "10", nullptr},
    };
    for (const auto &k : cases) {
        const std::string what = std::string(k.unit) + "/" + k.age + " " + k.typed;
        form.texts[9] = k.unit;
        form.texts[10] = k.age;

        // Yes keeps the code.
        sui.clear();
        // Yes is queued before every leave. When no question comes, the unused answer is cleared
        // so that it cannot answer the next case.
        sui.answers.enqueue(ui::Answer::Yes);
        EXPECT_TRUE(leave(k.index, k.typed)) << what;
        EXPECT_EQ(s(t(k.index)), k.stored) << what;
        if (!k.question) {
            EXPECT_TRUE(sui.messages().isEmpty()) << what;
            sui.answers.clear();
            continue;
        }
        ASSERT_EQ(sui.messages().size(), 1) << what;
        EXPECT_EQ(s(sui.lastMessage()), k.question);
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Question);
        EXPECT_EQ(sui.lastBox()->buttons, ui::Buttons::YesNo);
        EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");

        // No empties the field and keeps the focus there.
        sui.clear();
        sui.answers.enqueue(ui::Answer::No);
        // No empties the field, gives one beep, and sets bCambioPorCodigo, so the leave fails.
        EXPECT_FALSE(leave(k.index, k.typed)) << what;
        EXPECT_EQ(s(t(k.index)), "") << what;
        EXPECT_EQ(sui.beeps, 1) << what;
        EXPECT_TRUE(c.bCambioPorCodigo) << what;

        // Before saving nothing is asked.
        sui.clear();
        EXPECT_TRUE(silent(k.index, k.typed)) << what;
        EXPECT_TRUE(sui.messages().isEmpty()) << what;
    }
}

// The unknown "88" opens the picker, and the chosen "11" at age 15 is questioned like a typed
// code. The two beeps come from the refusal and from the No.
TEST_F(SocialRules, AnOccupationChosenInThePickerIsConfirmedToo) {
    form.texts[10] = "15";
    picker.answers.enqueue(catalog::PickerAnswer::byKey("11"));
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(leave(8, "88"));
    ASSERT_EQ(sui.messages().size(), 1);
    EXPECT_EQ(s(sui.lastMessage()),
              " ¿Es correcta la ocupación habitual seleccionada, para la edad de 15 años?");
    EXPECT_EQ(s(t(8)), "");
    EXPECT_EQ(sui.beeps, 2);  // the unknown code, then No
}

// First affiliations "02" and "8" open fields 21 and 116 and keep their values. "01", "99", "09"
// and "00" lock both fields, filling them with "NO APLICA" and "00".
TEST_F(SocialRules, TheFirstAffiliationDecidesItsNumberAndTheSecond) {
    const struct {
        const char *code;
        bool applies;
    } cases[] = {{"02", true},  {"8", true},   {"01", false},
                 {"99", false}, {"09", false}, {"00", false}};
    // The fill happens the same way whether the field is left or checked before saving.
    for (bool quiet : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::string(k.code) + (quiet ? " silent" : "");
            form.texts[21] = "A-123";
            form.texts[116] = "03";
            c.setEnabledTxt(21, false);
            c.setEnabledTxt(116, false);
            EXPECT_TRUE(quiet ? silent(20, k.code) : leave(20, k.code)) << what;
            EXPECT_EQ(on(21), k.applies) << what;
            EXPECT_EQ(on(116), k.applies) << what;
            EXPECT_EQ(s(t(21)), k.applies ? "A-123" : "NO APLICA") << what;
            EXPECT_EQ(s(t(116)), k.applies ? "03" : "00") << what;
        }
    }

    // From none to an affiliation: the number's "NO APLICA" passes, the second
    // affiliation's "00" is refused.
    EXPECT_TRUE(leave(20, "01"));
    // The earlier "01" filled the locked values, and "02" reopens the fields without clearing
    // them. Field 21 accepts "NO APLICA", but field 116 refuses "00" and opens its picker. The
    // count of one shows that no earlier round in this test opened any picker.
    EXPECT_TRUE(leave(20, "02"));
    EXPECT_TRUE(c.reglaCampo(21));
    EXPECT_FALSE(c.reglaCampo(116));
    EXPECT_EQ(picker.opened.size(), 1);
}

// The typed "2" is padded to "02" and kept in the field, then refused because it equals the first
// affiliation, with a Critical message and no beep. Before saving, the same refusal beeps once and
// puts the focus on 116. With "03" as the first affiliation, "02" passes.
TEST_F(SocialRules, TheSecondAffiliationMayNotRepeatTheFirst) {
    const char *const message = "La afiliación 2, no puede ser igual a la 1,\rVerifique por favor";
    form.texts[20] = "02";
    EXPECT_FALSE(leave(116, "2"));
    EXPECT_EQ(s(t(116)), "02");
    EXPECT_EQ(s(sui.lastMessage()), message);
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
    EXPECT_EQ(sui.beeps, 0);

    sui.clear();
    EXPECT_FALSE(silent(116, "02"));
    EXPECT_EQ(s(sui.lastMessage()), message);
    EXPECT_EQ(sui.beeps, 1);
    EXPECT_TRUE(form.focusOnTxt(116));

    form.texts[20] = "03";
    sui.clear();
    EXPECT_TRUE(leave(116, "02"));
    EXPECT_TRUE(sui.messages().isEmpty());
}

// A blank or all-space number is refused with a Critical message and one beep. Any other text
// passes unchanged, surrounding spaces included.
TEST_F(SocialRules, TheAffiliationNumberMustHoldSomething) {
    const struct {
        const char *text;
        bool passes;
    } cases[] = {{"", false}, {"   ", false}, {"NO ESPECIFICADO", true}, {" A-12/3 ", true}};
    for (const auto &k : cases) {
        sui.clear();
        EXPECT_EQ(leave(21, k.text), k.passes) << k.text;
        EXPECT_EQ(s(t(21)), k.text);  // never rewritten
        if (k.passes) {
            EXPECT_TRUE(sui.messages().isEmpty()) << k.text;
            continue;
        }
        EXPECT_EQ(s(sui.lastMessage()), "El número de afiliación no puede ir sin datos");
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
        EXPECT_EQ(sui.beeps, 1);
    }
}

}  // namespace duvo::death_rules::test
