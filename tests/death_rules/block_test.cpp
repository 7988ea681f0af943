// The maternal block (84-86) and the accidental or violent death block
// (87-92): the look-ups and their pickers, the kinship key, the prosecutor's
// record number, the required description of the injury, and the block at
// saving.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "rules_fixture.h"
#include "social_fixture.h"

namespace duvo::death_rules::test {

namespace {

using capture::CaptureController;


}  // namespace

// Fixture for the maternal and violent-death block tests, in adding mode, with a scripted picker
// whose openings and answers the tests check.
class Blocks : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        adding();
    }
    // Records each picker it is asked to open in opened, gives the latest through last(), and
    // answers from the queue answers in order.
    catalog::ScriptedPickerOpener picker;
};

TEST_F(Blocks, CodedFieldsRefuseTheirNotApplicableKeys) {
    // For example, 84 accepts 1 and 9 but refuses the not-applicable 8 and an empty text, and 89
    // takes 01 but neither 1 nor a leading space.
    const struct {
        int index;
        const char *value;
        bool found;
    } cases[] = {
        {84, "1", true},    {84, "9", true},  {84, "8", false}, {84, "", false},  {84, "7", false},
        {85, "2", true},    {85, "8", false}, {85, "9", false}, {86, "1", true},  {86, "9", false},
        {87, "3", true},    {87, "8", false}, {88, "9", true},  {88, "8", false}, {89, "01", true},
        {89, "88", false},  {89, "1", false},  // keyed as typed, not padded
        {89, " 01", false},
    };
    for (const auto &k : cases) {
        const QString v = QString::fromLatin1(k.value);
        form.texts[k.index] = v;
        sui.clear();
        picker.opened.clear();
        // Both modes give the same verdict, and neither changes the text as keyed.
        EXPECT_EQ(c.reglaCampo(k.index), k.found) << k.index << " " << k.value;
        EXPECT_EQ(s(t(k.index)), s(v));
        // On leaving, an unknown key opens that field's picker once with no box or beep; a known
        // key opens nothing.
        EXPECT_EQ(picker.opened.size(), k.found ? 0 : 1) << k.index << " " << k.value;
        EXPECT_EQ(sui.beeps, 0);
        EXPECT_TRUE(sui.messages().isEmpty());
        sui.clear();
        // Cleared again so the save-time check's beep and status are counted on their own.
        EXPECT_EQ(ControlesValidacion(c, k.index), k.found) << k.index << " " << k.value;
        // Silently: the status text and the frame's beep, no box.
        EXPECT_TRUE(sui.messages().isEmpty());
        EXPECT_EQ(sui.beeps, k.found ? 0 : 1);
        if (!k.found) {
            EXPECT_EQ(s(sui.status()), "Clave Inexistente");
        }
    }
}

TEST_F(Blocks, EachPickerListsWhatItsFieldAcceptsAndWritesBack) {
    const struct {
        int index, code;
        const char *listed;
        const char *chosen;
    } cases[] = {
        {84, 316, "1 2 3 9", "3"},        {85, 317, "1 2", "2"},  {86, 318, "1 2", "1"},
        {87, 44, "1 2 3", "2"},           {88, 46, "1 2 9", "9"}, {89, 48, "01 02 11 99", "11"},
        {90, 90, "01 03 04 05 06", "04"},
    };
    for (const auto &k : cases) {
        // Key 7 is in none of these lists, so each leave opens the picker and the rule still
        // reports failure even after a key is chosen.
        form.texts[k.index] = "7";
        picker.answers.enqueue(catalog::PickerAnswer::byKey(k.chosen));
        EXPECT_FALSE(c.reglaCampo(k.index)) << k.index;
        ASSERT_NE(picker.last(), nullptr);
        // Each field opens its picker with its own request code, the picker lists the keys in
        // order, and the chosen key is written back into the field.
        EXPECT_EQ(picker.last()->requestCode, k.code);
        EXPECT_EQ(s(keysListed(*picker.last()).join(' ')), k.listed) << k.index;
        EXPECT_EQ(s(t(k.index)), k.chosen) << k.index;
        // Leaving again with the chosen key passes.
        EXPECT_TRUE(c.reglaCampo(k.index)) << k.index;
    }
    EXPECT_EQ(sui.beeps, 0);
}

// Both values are valid. bCambioPorCodigo stays raised after 84 passes and is lowered only once 88
// passes.
TEST_F(Blocks, OnlyTheWorkFieldLowersTheFlagWhenItPasses) {
    form.texts[84] = "1";
    form.texts[88] = "1";
    c.bCambioPorCodigo = true;
    EXPECT_TRUE(c.reglaCampo(84));
    EXPECT_TRUE(c.bCambioPorCodigo);
    EXPECT_TRUE(c.reglaCampo(88));
    EXPECT_FALSE(c.bCambioPorCodigo);
}

// Field 90 trims a known one-digit key and pads it, so 5 and " 5" become 05. An unknown key stays
// as keyed, 7 is not padded, and an empty text is refused.
TEST_F(Blocks, KinshipKeyIsPaddedToTwoDigits) {
    const struct {
        const char *value;
        bool found;
        const char *shown;
    } cases[] = {
        {"5", true, "05"},   {" 5", true, "05"}, {"05", true, "05"}, {"88", true, "88"},
        {"07", false, "07"}, {"7", false, "7"},  {"", false, ""},
    };
    for (const auto &k : cases) {
        for (bool silent : {false, true}) {
            form.texts[90] = QString::fromLatin1(k.value);
            sui.clear();
            picker.opened.clear();
            c.bCambioPorCodigo = true;
            const bool ok = silent ? ControlesValidacion(c, 90) : c.reglaCampo(90);
            EXPECT_EQ(ok, k.found) << k.value << (silent ? " silent" : "");
            EXPECT_EQ(s(t(90)), k.shown) << k.value << (silent ? " silent" : "");
            // Only the on-leave rule opens a picker for an unknown key; the silent check reports
            // it on the status line with one beep.
            EXPECT_EQ(picker.opened.size(), !silent && !k.found ? 1 : 0) << k.value;
            if (!silent && k.found) {
                EXPECT_FALSE(c.bCambioPorCodigo);
            }
            if (!k.found) {
                EXPECT_EQ(s(sui.status()), silent ? "Clave Inexistente" : "");
            }
            EXPECT_EQ(sui.beeps, silent && !k.found ? 1 : 0);
        }
    }
}

// Field 91 is padded to sixteen digits only when its trimmed text is all digits, so 123 becomes
// 0000000000000123. Other text is kept as keyed, and an empty or blank text is refused with a
// critical box.
TEST_F(Blocks, ProsecutorsRecordNumberIsPaddedOnlyWhenItIsANumber) {
    const char *const kVacio =
        "El número de acta de defunción del ministerio público, no puede ir sin datos.....";
    const struct {
        const char *value;
        const char *stored;  // nullptr: refused, kept as keyed
    } cases[] = {
        {"123", "0000000000000123"},
        {" 42 ", "0000000000000042"},
        {"1234567890123456", "1234567890123456"},
        {"NO APLICA", "NO APLICA"},
        {"AP/PGR/12-2012", "AP/PGR/12-2012"},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto &k : cases) {
        for (bool silent : {false, true}) {
            form.texts[91] = QString::fromLatin1(k.value);
            sui.clear();
            const bool ok = silent ? ControlesValidacion(c, 91) : c.reglaCampo(91);
            EXPECT_EQ(ok, k.stored != nullptr) << k.value;
            EXPECT_EQ(s(t(91)), k.stored ? k.stored : k.value) << k.value;
            if (k.stored) {
                EXPECT_TRUE(sui.messages().isEmpty());
                continue;
            }
            EXPECT_EQ(s(sui.lastMessage()), kVacio);
            EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
            EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
            // Silently the rule's beep and then the frame's.
            EXPECT_EQ(sui.beeps, silent ? 2 : 1) << k.value;
        }
    }
}

TEST_F(Blocks, InjuryDescriptionCannotBeLeftEmpty) {
    const char *const kVacia =
        "La situación, circunstancia o motivos en que se produjo la lesión, no puede ir sin "
        "datos.....";
    for (bool silent : {false, true}) {
        form.texts[92] = "";
        sui.clear();
        // Only a truly empty description is refused; the loop below shows a single space passes
        // and is kept as is.
        EXPECT_FALSE(silent ? ControlesValidacion(c, 92) : c.reglaCampo(92));
        EXPECT_EQ(s(sui.lastMessage()), kVacia);
        EXPECT_EQ(sui.beeps, silent ? 2 : 1);
        // Only the silent check is required to leave the focus on field 92.
        EXPECT_TRUE(form.focusOnTxt(92) || !silent);
        for (const char *text : {" ", "CAYO DE UNA ESCALERA (OBRA)"}) {
            form.texts[92] = QString::fromLatin1(text);
            EXPECT_TRUE(silent ? ControlesValidacion(c, 92) : c.reglaCampo(92)) << text;
            EXPECT_EQ(s(t(92)), text);
        }
    }
}

// Builds a full record with a 72-year age that a save can pass, then leaves the block fields for
// each test to set.
class BlocksAtSaving : public Blocks {
protected:
    void SetUp() override {
        Blocks::SetUp();
        capture::test::CaptureDb::fillRest(c);
        lugaresValidos();
        form.texts[0] = "120000001";
        form.texts[109] = "000000001";
        form.texts[9] = "3";
        form.texts[10] = "72";
        cargaCatalogosSociales();
        llenaSocialesYCertificante(form);
        // fillRest's reactions may have locked some of them; the tests say which.
        for (int i = 84; i <= 92; ++i) c.setEnabledTxt(i, true);
    }
};

TEST_F(BlocksAtSaving, TheViolentBlockIsCheckedOnlyWhileItsBoxIsTicked) {
    const std::pair<int, const char *> wrong[] = {{87, "8"},  {88, "8"}, {89, "88"},
                                                  {90, "12"}, {91, ""},  {92, ""}};
    for (const auto &[i, v] : wrong) form.texts[i] = QString::fromLatin1(v);
    // With box 1 unticked, the six wrong values are not looked at and the save passes.
    form.checks[1] = 0;
    EXPECT_TRUE(c.ValidaDatosCertDef()) << s(sui.messages().join(" | "));

    // Ticked: each wrong field stops the save in turn, with the focus on it.
    form.checks[1] = 1;
    const char *const right[] = {"2", "1", "01", "05", "123", "RIÑA"};
    int n = 0;
    // The wrong fields are in field order. Each save stops at the first one still wrong, and
    // fixing it with the matching entry in right lets the next save reach the next field.
    for (const auto &[i, v] : wrong) {
        sui.clear();
        EXPECT_FALSE(c.ValidaDatosCertDef()) << i;
        EXPECT_TRUE(form.focusOnTxt(i)) << i;
        form.texts[i] = QString::fromUtf8(right[n++]);
    }
    EXPECT_TRUE(c.ValidaDatosCertDef()) << s(sui.messages().join(" | "));
    // The save pads the record number just as the on-leave rule does.
    EXPECT_EQ(s(t(91)), "0000000000000123");

    // A disabled field of the block is not checked.
    form.texts[92] = "";
    c.setEnabledTxt(92, false);
    EXPECT_TRUE(c.ValidaDatosCertDef());
}

TEST_F(BlocksAtSaving, TheMaternalBlockIsCheckedOnEverySaveUnlessDisabled) {
    // A woman of 32: the sex and age rules leave the block open.
    form.texts[4] = "2";
    form.texts[10] = "32";
    form.putDateText(0, "01/02/1980");
    form.texts[85] = "8";
    // Field 85 holds 8 while the block is enabled, so the save stops there with only the status
    // text.
    EXPECT_FALSE(c.ValidaDatosCertDef());
    EXPECT_TRUE(form.focusOnTxt(85));
    EXPECT_EQ(s(sui.status()), "Clave Inexistente");
    EXPECT_TRUE(sui.messages().isEmpty());
    // Closed by the sex or the age: "8" and disabled.
    for (int i : {84, 85, 86}) {
        form.texts[i] = "8";
        c.setEnabledTxt(i, false);
    }
    EXPECT_TRUE(c.ValidaDatosCertDef()) << s(sui.messages().join(" | "));
}

// Clearing the violent-death box while adding fills the block with its
// not-applicable values, and the civil registry only where nothing was keyed.
TEST_F(Blocks, ClearingTheViolentBoxKeepsAKeyedRegistration) {
    // Field 103 keyed, 104 to 106 empty, and date field 4 filled, before the box is toggled.
    c.setTxt(103, "00012");
    c.setTxt(104, "");
    c.setTxt(105, "");
    c.setTxt(106, "");
    form.putDateText(4, "02/03/2012");
    c.setChk(1, 1);
    for (int i = 87; i <= 92; ++i) EXPECT_EQ(s(t(i)), "") << i;
    // Unticking fills 87 with 8 and 91 with NO APLICA, and fills 104 and 106 only because they
    // were empty; 103 and the date keep their values.
    c.setChk(1, 0);
    EXPECT_EQ(s(t(87)), "8");
    EXPECT_EQ(s(t(91)), "NO APLICA");
    EXPECT_EQ(s(t(103)), "00012");
    EXPECT_EQ(s(t(104)), "88888");
    EXPECT_EQ(s(t(106)), "88");
    EXPECT_EQ(s(c.msk(4)), "02/03/2012");
    // Once the date is cleared, the same untick fills it with 88/88/8888.
    form.clearDate(4);
    c.setChk(1, 1);
    c.setChk(1, 0);
    EXPECT_EQ(s(c.msk(4)), "88/88/8888");
}

}  // namespace duvo::death_rules::test
