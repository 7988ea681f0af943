// The sex, the age unit and the birth-certificate folio, in both modes.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {

// The maternal block (fields 84 to 86 and check 3) as block() reads it; Igual means it matches
// neither the closed nor the open pattern.
enum Bloque { Abierto, Cerrado, Igual };

// Gives each Bloque a text so a failed EXPECT_EQ prints open, closed or neither rather than a
// number.
const char *nombre(Bloque b) {
    return b == Abierto ? "open" : b == Cerrado ? "closed" : "neither";
}

}  // namespace

class DeceasedTest : public RulesTest {
protected:
    // The maternal block open, with answers in its fields and the box ticked.
    void blockOpenWithAnswers() {
        // Each case starts from this open block, so a Cerrado result can only come from the rule
        // under test.
        for (int i : {84, 85, 86}) {
            form.texts[i] = "1";
            c.setEnabledTxt(i, true);
        }
        form.checks[3] = 1;
        c.setEnabledChk(3, true);
    }
    // The block as it stands: open with its answers, or closed.
    Bloque block(bool unticked) {
        // closed needs every field at "8" with on() false, open every field at "1" with on() true.
        bool closed = true, open = true;
        for (int i : {84, 85, 86}) {
            closed = closed && t(i) == "8" && !on(i);
            open = open && t(i) == "1" && on(i);
        }
        // unticked picks the expected tick for a closed block: with true, checks[3] must be 0, so
        // a closed block with checks[3] still 1 reads as Igual.
        if (closed && !c.chkOn(3) && (form.checks[3] == 0) == unticked) return Cerrado;
        if (open && c.chkOn(3) && form.checks[3] == 1) return Abierto;
        return Igual;  // neither: reported as a failure by the caller
    }
};

// Sex 2 keeps the block open for unit 3 with ages 8 to 59 and closes it at 7, 60 and 999; sexes 1
// and 9 close it; unit 1, an empty unit or an empty age leave it open, and both modes agree in
// every row.
TEST_F(DeceasedTest, SexOpensOrClosesTheMaternalBlockByAge) {
    const struct {
        const char *sex, *unit, *age;
        Bloque interactive, silent;  // the pass never opens: open means left as it was
    } cases[] = {
        {"1", "3", "30", Cerrado, Cerrado},  {"9", "3", "30", Cerrado, Cerrado},
        {"2", "3", "7", Cerrado, Cerrado},   {"2", "3", "8", Abierto, Abierto},
        {"2", "3", "59", Abierto, Abierto},  {"2", "3", "60", Cerrado, Cerrado},
        {"2", "3", "999", Cerrado, Cerrado}, {"2", "1", "5", Abierto, Abierto},
        {"2", "", "30", Abierto, Abierto},   {"2", "3", "", Abierto, Abierto},
    };
    adding();
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::string(k.sex) + "/" + k.unit + "/" + k.age +
                                     (silent ? " silent" : " interactive");
            blockOpenWithAnswers();
            form.texts[4] = k.sex;
            form.texts[9] = k.unit;
            form.texts[10] = k.age;
            EXPECT_TRUE(silent ? ControlesValidacion(c, 4) : c.reglaCampo(4)) << what;
            const Bloque expected = silent ? k.silent : k.interactive;
            // The sex rule unticks the box whenever it closes the block.
            EXPECT_EQ(nombre(block(true)), std::string(nombre(expected))) << what;
        }
    }
    // None of the 20 rule calls shows a box.
    EXPECT_TRUE(sui.messages().isEmpty());
}

// Sex 1 first closes the block; 85 is then overwritten with "2", and reopening by sex 2, unit 3,
// age 25 empties 84 and 86 but keeps 85's "2", leaves the three fields on and check 3 unticked.
TEST_F(DeceasedTest, OpeningBySexEmptiesOnlyTheNotApplicableValues) {
    adding();
    form.texts[4] = "1";
    ASSERT_TRUE(c.reglaCampo(4));
    form.texts[85] = "2";  // a value the operator could not have keyed there
    form.texts[4] = "2";
    form.texts[9] = "3";
    form.texts[10] = "25";
    ASSERT_TRUE(c.reglaCampo(4));
    EXPECT_EQ(s(t(84)), "");
    EXPECT_EQ(s(t(85)), "2");
    EXPECT_EQ(s(t(86)), "");
    for (int i : {84, 85, 86}) EXPECT_TRUE(on(i)) << i;
    EXPECT_TRUE(c.chkOn(3));
    EXPECT_EQ(form.checks[3], 0);
}

// An empty or unknown sex (field 4) or age unit (field 9) fails the interactive rule after one
// beep and opens a picker with request code 4 or 16, whose chosen key is written back with
// bCambioPorCodigo set; the silent pass opens none, shows Clave Inexistente, beeps twice and keeps
// the focus on the field.
TEST_F(DeceasedTest, UnknownSexOrUnitOpensThePickerOrFailsThePass) {
    adding();
    catalog::ScriptedPickerOpener picker;
    const struct {
        int field;
        const char *text;
        int request;
        const char *chosen;
    } cases[] = {
        {4, "", 4, "2"}, {4, "5", 4, "1"}, {9, "", 16, "3"}, {9, "5", 16, "1"}, {9, "7", 16, "0"},
    };
    for (const auto &k : cases) {
        sui.clear();
        form.texts[k.field] = k.text;
        picker.answers.enqueue(catalog::PickerAnswer::byKey(k.chosen));
        EXPECT_FALSE(c.reglaCampo(k.field)) << k.field << " '" << k.text << "'";
        ASSERT_NE(picker.last(), nullptr);
        EXPECT_EQ(picker.last()->requestCode, k.request);
        // The picker lists the catalogue without the cause-only unit 5.
        QStringList keys;
        for (const catalog::PickedRow &r : catalog::ScriptedPickerOpener::rowsOf(*picker.last()))
            keys << r.key;
        EXPECT_EQ(keys.join(','), k.field == 4 ? "1,2,9" : "0,1,2,3,4,8,9");
        EXPECT_EQ(s(t(k.field)), k.chosen);
        EXPECT_EQ(sui.beeps, 1);
        EXPECT_TRUE(c.bCambioPorCodigo);

        sui.clear();
        form.texts[k.field] = k.text;
        // Saved so the equality below proves that the silent pass opened no further picker.
        const int opened = picker.opened.size();
        EXPECT_FALSE(ControlesValidacion(c, k.field));
        EXPECT_EQ(picker.opened.size(), opened);
        EXPECT_EQ(s(sui.status()), "Clave Inexistente");
        EXPECT_EQ(sui.beeps, 2);
        EXPECT_TRUE(form.focusOnTxt(k.field));
    }
}

// The age unit rewrites the infant fields and the folio differently by mode: unit 1 interactively
// empties folio 6 and locks 8, 13, 18 and 19 with 88, 8, 8 and 01, while the silent pass keeps 6
// and 8 as keyed; units 9 and 3 write 888888888 to a locked folio in both modes; fields missing
// from after go unchecked.
TEST_F(DeceasedTest, AgeUnitFillsAndLocksTheInfantFieldsAndTheBirthFolio) {
    struct Field {
        int index;
        const char *text;
        bool enabled;
    };
    // Every case first restores these keyed, enabled values so the cases do not depend on each
    // other.
    const Field keyed[] = {{6, "123456789", true},
                           {8, "05", true},
                           {13, "2", true},
                           {18, "1", true},
                           {19, "04", true}};
    const struct {
        const char *unit;
        bool silent;
        std::vector<Field> after;
    } cases[] = {
        {"1",
         false,
         {{6, "", true}, {8, "88", false}, {13, "8", false}, {18, "8", false}, {19, "01", false}}},
        {"1",
         true,
         {{6, "123456789", true},
          {8, "05", true},
          {13, "8", false},
          {18, "8", false},
          {19, "01", false}}},
        {"8", false, {{6, "", true}, {8, "05", true}, {13, "2", true}, {19, "04", true}}},
        {"8", true, {{6, "123456789", true}, {8, "05", true}, {13, "2", true}}},
        {"9", false, {{6, "888888888", false}, {8, "05", true}, {13, "2", true}}},
        {"9", true, {{6, "888888888", false}, {13, "2", true}}},
        {"3", false, {{6, "888888888", false}, {8, "05", true}, {19, "04", true}}},
        {"3", true, {{6, "888888888", false}, {19, "04", true}}},
    };
    adding();
    for (const auto &k : cases) {
        const std::string what = std::string(k.unit) + (k.silent ? " silent" : " interactive");
        for (const Field &f : keyed) {
            form.texts[f.index] = f.text;
            c.setEnabledTxt(f.index, f.enabled);
        }
        form.texts[9] = k.unit;
        form.texts[10] = "30";
        EXPECT_TRUE(k.silent ? ControlesValidacion(c, 9) : c.reglaCampo(9)) << what;
        for (const Field &f : k.after) {
            EXPECT_EQ(s(t(f.index)), f.text) << what << " field " << f.index;
            EXPECT_EQ(on(f.index), f.enabled) << what << " field " << f.index;
        }
    }
    EXPECT_TRUE(sui.messages().isEmpty());
}

// With unit 3 and age 1 the silent passes over the unit and over the age keep a keyed folio and
// leave it on, unlike age 30, where unit 3 writes 888888888.
TEST_F(DeceasedTest, TheKeyedBirthFolioOfAOneYearOldSurvivesThePass) {
    adding();
    form.texts[9] = "3";
    form.texts[10] = "1";
    form.texts[6] = "123456789";
    EXPECT_TRUE(ControlesValidacion(c, 9));
    EXPECT_EQ(s(t(6)), "123456789");
    EXPECT_TRUE(on(6));
    EXPECT_TRUE(ControlesValidacion(c, 10));
    EXPECT_EQ(s(t(6)), "123456789");
}

// The folio fails when empty, all zeros or not nine digits (a Critical box, the rule's beep first)
// and when it has eight digits (its own box, no rule beep); the silent pass adds one beep, and the
// folio text is never rewritten.
TEST_F(DeceasedTest, BirthFolioInBothModes) {
    const char *const noValido =
        "Valor no válido para este campo, si desconoce la cifra presione F3...";
    const struct {
        const char *folio;
        const char *message;  // nullptr: passes
        bool beeps;           // the rule's own beep before its box
    } cases[] = {
        {"", "Este campo no puede ir sin datos.....", true},
        {"000000000", noValido, true},
        {"12345678", "El folio no puede ser menor de 9 dígitos.", false},
        {"12345 789", noValido, true},  // pasted: not nine digits
        {"000000001", nullptr, false},
        {"123456789", nullptr, false},
    };
    adding();
    for (bool silent : {false, true}) {
        for (const auto &k : cases) {
            sui.clear();
            form.texts[6] = k.folio;
            const bool ok = silent ? ControlesValidacion(c, 6) : c.reglaCampo(6);
            EXPECT_EQ(ok, k.message == nullptr) << k.folio;
            if (k.message) {
                EXPECT_EQ(s(sui.lastMessage()), k.message) << k.folio;
                EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
                // "000000000" in the silent pass gives 1 + 1 = 2 beeps; "12345678" interactively
                // gives 0.
                EXPECT_EQ(sui.beeps, (k.beeps ? 1 : 0) + (silent ? 1 : 0)) << k.folio;
            } else {
                EXPECT_TRUE(sui.messages().isEmpty()) << k.folio;
            }
            EXPECT_EQ(s(t(6)), k.folio);
        }
    }
    // The not-applicable folio passes, after a reminder when it is left.
    form.texts[6] = "888888888";
    sui.clear();
    EXPECT_TRUE(c.reglaCampo(6));
    EXPECT_EQ(s(sui.lastMessage()),
              "Favor de rastrear el Folio del Certificado de Nacimiento\rcorrespondiente e "
              "ingresar posteriormente a capturarlo");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Exclamation);
    sui.clear();
    // The silent pass accepts 888888888 without showing the reminder.
    EXPECT_TRUE(ControlesValidacion(c, 6));
    EXPECT_TRUE(sui.messages().isEmpty());
}

}  // namespace duvo::death_rules::test
