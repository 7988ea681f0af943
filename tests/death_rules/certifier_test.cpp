// The informant's kinship by the deceased's age, and the certifier: kind and
// licence, names, address, telephone, signed.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "death_rules/coded_keys.h"
#include "rules_fixture.h"
#include "social_fixture.h"

namespace duvo::death_rules::test {

namespace {

// Title expected on the critical boxes raised by the certifier rules; the kinship refusal and the
// short-telephone notice use ui::defaultTitle() instead.
const char *const kTitle = "Certificado de Defunción";


}  // namespace

// formatoCeros pads a number with leading zeros to the given width. Surrounding spaces are
// ignored, so " 5 " becomes "05". Surplus zeros are dropped, so "007" at width 2 becomes "07". A
// number already at the width stays as it is. Empty text and text with a letter, such as "1A",
// come back untouched.
TEST(CodedKeys, NumbersArePaddedTextsAreLeftAsTheyCame) {
    const struct {
        const char *text;
        int width;
        const char *formatted;
    } cases[] = {
        {"5", 2, "05"},  {" 5 ", 2, "05"},      {"007", 2, "07"},
        {"12", 2, "12"}, {"0", 2, "00"},        {"", 2, ""},
        {"1A", 2, "1A"}, {"123", 7, "0000123"}, {"1234567", 7, "1234567"},
    };
    // Each case's input is streamed on failure, so a broken row can be told apart from the others.
    for (const auto &k : cases)
        EXPECT_EQ(formatoCeros(k.text, k.width).toStdString(), k.formatted) << k.text;
}

// Every test starts from a new certificate with the social catalogues loaded. Fields 9 and 10 hold
// unit "3" and age "40". Under the band table below, that age makes only kinship "88" unfit.
class CertifierRules : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        cargaCatalogosSociales();
        adding();
        form.texts[9] = "3";
        form.texts[10] = "40";
    }
    // This is the interactive path: it writes the text as if keyed, then runs the rule that
    // reglaCampo applies when focus leaves field i. That rule may open a picker or show a box.
    bool leave(int i, const QString &text) {
        form.texts[i] = text;
        return c.reglaCampo(i);
    }
    // This is the pass run before saving: the same text checked through ControlesValidacion.
    // Refusals show up as boxes, status text and beeps instead of a picker.
    bool silent(int i, const QString &text) {
        form.texts[i] = text;
        return ControlesValidacion(c, i);
    }

    // Records the setup of each picker opened in `opened` and answers from the queued `answers`.
    // The `onOpen` hook lets a test capture state at the moment a picker appears.
    catalog::ScriptedPickerOpener picker;
};

TEST_F(CertifierRules, KinshipsOutsideTheDeceasedsAgeBandAreRefused) {
    // The kinship keys the catalogue holds; the picker's listing is compared against this list
    // minus the unfit ones.
    const QStringList all{"01", "02", "03", "04", "05", "06", "07", "13", "88", "99"};
    // Kinships unfit whenever the age falls in the lowest band.
    const char *const under10 = "01 02 03 07 13 88";
    // Each row gives an age unit and value and the space-separated kinships that do not fit them.
    // With unit "3" the bands break at 10, 81 and 91. Any other unit, or an empty one, takes the
    // lowest band, except that the coded ages 888 and 999 and unit "9" refuse only "88". For
    // example, unit "3" with age "81" refuses "06" and "88".
    const struct {
        const char *unit, *age;
        const char *unfit;
    } cases[] = {
        {"", "", under10},    {"0", "5", under10},     {"1", "3", under10},
        {"2", "11", under10}, {"4", "30", under10},    {"8", "888", "88"},
        {"9", "999", "88"},   {"9", "5", "88"},        {"3", "9", under10},
        {"3", "10", "88"},    {"3", "80", "88"},       {"3", "81", "06 88"},
        {"3", "90", "06 88"}, {"3", "91", "04 06 88"}, {"3", "120", "04 06 88"},
    };
    for (const auto &k : cases) {
        form.texts[9] = k.unit;
        form.texts[10] = k.age;
        const QStringList unfit = QString(k.unfit).split(' ');
        QStringList fit = all;
        for (const QString &u : unfit) fit.removeAll(u);
        for (const QString &kin : all) {
            // Label such as "3/81 06", showing which unit, age and kinship failed.
            const std::string what = std::string(k.unit) + "/" + k.age + " " + kin.toStdString();
            sui.clear();
            picker.opened.clear();
            // Interactively, an unfit kinship never beeps or shows a box; its only sign is the
            // picker.
            const bool fits = !unfit.contains(kin);
            EXPECT_EQ(leave(95, kin), fits) << what;
            EXPECT_EQ(sui.beeps, 0) << what;
            EXPECT_TRUE(sui.messages().isEmpty()) << what;
            if (!fits) {
                // The picker offers exactly the kinships that fit.
                ASSERT_EQ(picker.opened.size(), 1) << what;
                // Request code 34 is the one the kinship picker is opened with.
                EXPECT_EQ(picker.last()->requestCode, 34);
                EXPECT_EQ(keysListed(*picker.last()), fit) << what;
            }
            // Before saving, the same refusal becomes a critical box titled with the default
            // title. It also sets the status to "Clave Inexistente" and gives exactly one beep.
            sui.clear();
            EXPECT_EQ(silent(95, kin), fits) << what;
            if (!fits) {
                EXPECT_EQ(s(sui.lastMessage()),
                          "El parentesco del informante no corresponde con la edad del fallecido");
                EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
                EXPECT_EQ(s(sui.lastBox()->title), s(ui::defaultTitle()));
                EXPECT_EQ(s(sui.status()), "Clave Inexistente");
                EXPECT_EQ(sui.beeps, 1) << what;
            }
        }
    }
}

TEST_F(CertifierRules, KinshipIsKeptInTwoDigitsAndAnEmptyOneIsUnfit) {
    QString status;
    picker.onOpen = [&](const catalog::PickerSetup &) { status = sui.status(); };
    // A typed key that fits is stored padded ("5" becomes "05"). The code-change flag stays down
    // because no picker answered.
    EXPECT_TRUE(leave(95, "5"));
    EXPECT_EQ(s(t(95)), "05");
    EXPECT_FALSE(c.bCambioPorCodigo);

    // An empty kinship is refused with its picker. The status is set before the picker opens,
    // which is why onOpen captures it.
    EXPECT_FALSE(leave(95, ""));
    EXPECT_EQ(picker.opened.size(), 1);
    EXPECT_EQ(s(status), "Clave Inexistente");
    // A kinship the catalogue lacks gets the same message before saving.
    EXPECT_FALSE(silent(95, "12"));
    EXPECT_EQ(s(sui.lastMessage()),
              "El parentesco del informante no corresponde con la edad del fallecido");

    // A chosen kinship lands in the field.
    picker.answers.enqueue(catalog::PickerAnswer::byKey("04"));
    EXPECT_FALSE(leave(95, "88"));
    EXPECT_EQ(s(t(95)), "04");
}

// Kinds 1, 2 and 3 carry a licence (field 97). Each kind is tried in both modes, starting from
// both a locked placeholder and a typed licence.
TEST_F(CertifierRules, OnlyAPhysicianHasALicence) {
    const struct {
        const char *kind;
        bool physician;
    } cases[] = {{"1", true},  {"2", true},  {"3", true}, {"4", false},
                 {"5", false}, {"8", false}, {"9", false}};
    for (bool quiet : {false, true}) {
        for (const auto &k : cases) {
            const std::string what = std::string(k.kind) + (quiet ? " silent" : "");
            // From a kind without licence ...
            form.texts[97] = "8888888";
            c.setEnabledTxt(97, false);
            form.readOnly[97] = true;
            EXPECT_TRUE(quiet ? silent(96, k.kind) : leave(96, k.kind)) << what;
            // A physician kind enables the licence, empties it and lifts the read-only mark. Any
            // other kind leaves 8888888 disabled.
            EXPECT_EQ(on(97), k.physician) << what;
            EXPECT_EQ(s(t(97)), k.physician ? "" : "8888888") << what;
            if (k.physician) {
                EXPECT_FALSE(form.readOnly[97]) << what;
            }
            // ... and from a keyed licence.
            form.texts[97] = "0001234";
            c.setEnabledTxt(97, true);
            EXPECT_TRUE(quiet ? silent(96, k.kind) : leave(96, k.kind)) << what;
            EXPECT_EQ(s(t(97)), k.physician ? "0001234" : "8888888") << what;
        }
    }
    // No valid kind, in either mode, opened a picker or showed a box.
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_TRUE(sui.messages().isEmpty());

    // An unknown kind: its picker without a beep; before saving only the status.
    QString status;
    picker.onOpen = [&](const catalog::PickerSetup &) { status = sui.status(); };
    // Kind "7" is not in the catalogue. Interactively it opens picker 36, listing all seven kinds,
    // and sets the status without beeping.
    EXPECT_FALSE(leave(96, "7"));
    ASSERT_EQ(picker.opened.size(), 1);
    EXPECT_EQ(picker.last()->requestCode, 36);
    EXPECT_EQ(keysListed(*picker.last()).join(' '), "1 2 3 4 5 8 9");
    EXPECT_EQ(s(status), "Clave Inexistente");
    EXPECT_EQ(sui.beeps, 0);
    // Before saving, the same key only sets the status and beeps once, with no box.
    EXPECT_FALSE(silent(96, "7"));
    EXPECT_EQ(s(sui.status()), "Clave Inexistente");
    EXPECT_TRUE(sui.messages().isEmpty());
    EXPECT_EQ(sui.beeps, 1);
}

// With the certifier table dropped, the lookup for kind "1" fails. The result is one critical box
// and no picker, and the licence keeps its 8888888 placeholder, still disabled. The silent pass
// refuses the key too.
TEST_F(CertifierRules, AFailedLookUpRefusesTheKeyAndChangesNothing) {
    QSqlError e;
    ASSERT_TRUE(db::exec(db::cnBD(), "DROP TABLE CatCertifica", {}, &e));
    form.texts[97] = "8888888";
    c.setEnabledTxt(97, false);
    EXPECT_FALSE(leave(96, "1"));
    ASSERT_EQ(sui.messages().size(), 1);
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_EQ(s(t(97)), "8888888");
    EXPECT_FALSE(on(97));
    EXPECT_FALSE(silent(96, "1"));
}

// The pass on kind "1" empties the placeholder licence and passes. The pass on field 97 then finds
// the licence empty, refuses it and puts the focus on it.
TEST_F(CertifierRules, ThePassEmptiesAPhysiciansLicenceAndStopsThere) {
    form.texts[96] = "1";
    form.texts[97] = "8888888";
    EXPECT_TRUE(ControlesValidacion(c, 96));
    EXPECT_FALSE(ControlesValidacion(c, 97));
    EXPECT_EQ(s(sui.lastMessage()), "El número de cédula del certificante no puede ir sin datos");
    EXPECT_EQ(sui.beeps, 2);  // the rule's and the frame's
    EXPECT_TRUE(form.focusOnTxt(97));
}

// Licences are zero-padded to seven digits ("123" becomes "0000123"). Running the silent pass on
// the same text stores the same value. Empty or blank text is refused with a critical box under
// kTitle and one beep.
TEST_F(CertifierRules, TheLicenceIsPaddedToSevenDigits) {
    const struct {
        const char *text;
        const char *stored;  // nullptr: refused
    } cases[] = {{"123", "0000123"},
                 {"1234567", "1234567"},
                 {"9999999", "9999999"},
                 {"", nullptr},
                 {"   ", nullptr}};
    for (const auto &k : cases) {
        sui.clear();
        EXPECT_EQ(leave(97, k.text), k.stored != nullptr) << k.text;
        if (k.stored) {
            EXPECT_EQ(s(t(97)), k.stored);
            EXPECT_TRUE(silent(97, k.text));
            EXPECT_EQ(s(t(97)), k.stored);
            continue;
        }
        EXPECT_EQ(s(sui.lastMessage()),
                  "El número de cédula del certificante no puede ir sin datos");
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
        EXPECT_EQ(s(sui.lastBox()->title), kTitle);
        EXPECT_EQ(sui.beeps, 1);
    }
}

// Fields 98 and 101 share one rule. Unknown-value codes and a single letter count as no data, even
// with surrounding spaces. "AA", "A." and "AAAB" are refused as incorrect, while "AB" and "AAB"
// pass. The spaced "S I" and "N E" are refused only interactively. A passing value is stored
// trimmed.
TEST_F(CertifierRules, CertifierNamesRefuseUnknownsAndRepeatedLetters) {
    // n: the no-data message, d: "Datos incorrectos", p: passes.
    const struct {
        const char *text;
        char interactive, quiet;
        const char *stored;
    } cases[] = {
        {"", 'n', 'n', ""},
        {"SE IGNORA", 'n', 'n', ""},
        {"NO ESPECIFICADO", 'n', 'n', ""},
        {"N.E.", 'n', 'n', ""},
        {"SI", 'n', 'n', ""},
        {"S I", 'n', 'p', "S I"},
        {"N E", 'n', 'p', "N E"},
        {"A", 'n', 'n', ""},
        {"  A ", 'n', 'n', ""},
        {"AA", 'd', 'd', ""},
        {" AA", 'd', 'd', ""},
        {"A.", 'd', 'd', ""},
        {"AB", 'p', 'p', "AB"},
        {"AAAB", 'd', 'd', ""},
        {"AAB", 'p', 'p', "AAB"},
        {"  PEREZ  ", 'p', 'p', "PEREZ"},
    };
    for (int index : {98, 101}) {
        const QString word = index == 98 ? "Nombre" : "Apellido paterno";
        const QString noData =
            word + " no puede ir sin datos o con las claves de no especificado o se ignora";
        for (const auto &k : cases) {
            for (bool quiet : {false, true}) {
                const std::string what =
                    std::to_string(index) + " '" + k.text + "'" + (quiet ? " silent" : "");
                const char expected = quiet ? k.quiet : k.interactive;
                sui.clear();
                const bool passed = quiet ? silent(index, k.text) : leave(index, k.text);
                EXPECT_EQ(passed, expected == 'p') << what;
                if (expected == 'p') {
                    EXPECT_EQ(s(t(index)), k.stored) << what;
                    EXPECT_EQ(sui.beeps, 0) << what;
                    continue;
                }
                EXPECT_EQ(sui.lastMessage(),
                          expected == 'n' ? noData : "Datos incorrectos, revise por favor")
                    << what;
                EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
                EXPECT_EQ(s(sui.lastBox()->title), kTitle);
                // The silent pass adds a beep of its own to the rule's, so it gives two.
                EXPECT_EQ(sui.beeps, quiet ? 2 : 1) << what;
            }
        }
    }
}

// These rules differ from the name rules. The maternal surname accepts the unknown code and one
// letter and refuses only blank text. The address refuses the ignore codes, even padded, and empty
// text, yet accepts "S I". The telephone refuses only empty text. In every case the text is left
// exactly as keyed, untrimmed.
TEST_F(CertifierRules, MaternalSurnameAddressAndTelephone) {
    const char *const maternal = "El apellido materno del certificante no puede ir sin datos.....";
    const char *const address =
        "El Domicilio del certificante no puede ir sin datos o con las claves de no "
        "especificado o se ignora";
    const char *const phone = "El número de teléfono del certificante no puede ir sin datos.....";
    const struct {
        int index;
        const char *text;
        const char *refusal;  // nullptr: passes unchanged
    } cases[] = {
        {102, "NO ESPECIFICADO", nullptr},
        {102, "A", nullptr},
        {102, "", maternal},
        {102, "   ", maternal},
        {99, "SE IGNORA", address},
        {99, " SE IGNORA ", address},
        {99, "N.E", address},
        {99, "", address},
        {99, "X", nullptr},
        {99, "S I", nullptr},
        {119, "", phone},
        {119, "1234567", nullptr},
        {119, "9999999999", nullptr},
    };
    for (const auto &k : cases) {
        for (bool quiet : {false, true}) {
            const std::string what =
                std::to_string(k.index) + " '" + k.text + "'" + (quiet ? " silent" : "");
            sui.clear();
            const bool passed = quiet ? silent(k.index, k.text) : leave(k.index, k.text);
            EXPECT_EQ(passed, k.refusal == nullptr) << what;
            EXPECT_EQ(s(t(k.index)), k.text) << what;
            if (!k.refusal) {
                EXPECT_TRUE(sui.messages().isEmpty()) << what;
                continue;
            }
            EXPECT_EQ(s(sui.lastMessage()), k.refusal) << what;
            EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
            EXPECT_EQ(s(sui.lastBox()->title), kTitle);
            EXPECT_EQ(sui.beeps, quiet ? 2 : 1) << what;
        }
    }
}

// Six digits fall short of seven. Both modes give an icon-less box under the default title with no
// beep. Before saving, the focus stays on field 5, where it already was.
TEST_F(CertifierRules, AShortTelephoneIsRefusedWithoutMovingTheFocusBeforeSaving) {
    const char *const message = "La longitud del campo no debe ser menor de 7 dígitos.";
    EXPECT_FALSE(leave(119, "123456"));
    EXPECT_EQ(s(sui.lastMessage()), message);
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::None);
    EXPECT_EQ(s(sui.lastBox()->title), s(ui::defaultTitle()));
    EXPECT_EQ(sui.beeps, 0);

    sui.clear();
    form.focused = capture::CaptureController::txtId(5);
    EXPECT_FALSE(silent(119, "123456"));
    EXPECT_EQ(s(sui.lastMessage()), message);
    EXPECT_EQ(sui.beeps, 0);
    EXPECT_TRUE(form.focusOnTxt(5));
}

// Field 120 accepts only keys 1 and 2. Any other value opens picker 38, listing "1 2", with the
// status spelled "Cve. Inexistente".
TEST_F(CertifierRules, SignedTakesYesOrNoOnly) {
    QString status;
    picker.onOpen = [&](const catalog::PickerSetup &) { status = sui.status(); };
    for (const char *fit : {"1", "2"}) {
        EXPECT_TRUE(leave(120, fit)) << fit;
        EXPECT_TRUE(silent(120, fit)) << fit;
    }
    for (const char *unfit : {"0", "8", "9", ""}) {
        sui.clear();
        picker.opened.clear();
        EXPECT_FALSE(leave(120, unfit)) << unfit;
        ASSERT_EQ(picker.opened.size(), 1) << unfit;
        EXPECT_EQ(picker.last()->requestCode, 38);
        EXPECT_EQ(keysListed(*picker.last()).join(' '), "1 2");
        EXPECT_EQ(s(status), "Cve. Inexistente");
        EXPECT_EQ(sui.beeps, 0);
        // Before saving, the refusal is only the status plus one beep.
        EXPECT_FALSE(silent(120, unfit)) << unfit;
        EXPECT_EQ(s(sui.status()), "Cve. Inexistente");
        EXPECT_EQ(sui.beeps, 1);
        EXPECT_TRUE(sui.messages().isEmpty());
    }

    // After a pick the field passes, and the flag stays raised.
    picker.answers.enqueue(catalog::PickerAnswer::byKey("1"));
    EXPECT_FALSE(leave(120, "8"));
    EXPECT_EQ(s(t(120)), "1");
    EXPECT_TRUE(c.reglaCampo(120));
    EXPECT_TRUE(c.bCambioPorCodigo);
}

}  // namespace duvo::death_rules::test
