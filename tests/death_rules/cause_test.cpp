// The cause grid: descriptions, time units limited by the age unit, durations
// bounded by their unit and by the age, on every line of the grid.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "death_rules/whole_record.h"
#include "rules_fixture.h"
#include "social_fixture.h"

namespace duvo::death_rules::test {

namespace {

using capture::CaptureController;

// The shown line of each row: I a) to II 2).
constexpr int kFilas[] = {35, 43, 51, 59, 67, 75};


}  // namespace

class CauseGrid : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        adding();
    }
    // The deceased's age unit and age.
    void age(const char *unit, const char *value) {
        form.texts[9] = QString::fromLatin1(unit);
        form.texts[10] = QString::fromLatin1(value);
    }
    // A cause line (description index d) without running the change reactions.
    void line(int d, const QString &desc, const QString &unit, const QString &time) {
        form.texts[d] = desc;
        form.texts[d + 1] = unit;
        form.texts[d + 2] = time;
    }
    catalog::ScriptedPickerOpener picker;
};

TEST_F(CauseGrid, DescriptionIsCheckedWhenLeftAndTrimmed) {
    const char *const kShort = "La descripción de la causa no puede ser menor de 2 caracteres";
    const char *const kWrong = "Datos incorrectos, revise por favor";
    const struct {
        const char *text;
        const char *message;  // nullptr: accepted
        const char *stored;
    } cases[] = {
        {"", nullptr, ""},        {"   ", nullptr, "   "},  // spaces only pass untouched
        {"A", kShort, "A"},       {"  A ", kShort, "  A "},
        {"AA", kWrong, "AA"},     {"A.", kWrong, "A."},
        {" AA ", kWrong, " AA "},  // judged without the spaces around it
        {"AB", nullptr, "AB"},    {"  NEUMONIA  ", nullptr, "NEUMONIA"},
        {"AAAB", kWrong, "AAAB"}, {"...", kWrong, "..."},
        {"AAB", nullptr, "AAB"},
    };
    int n = 0;
    for (const auto &k : cases) {
        // Each case on another line of the grid, the hidden ones included.
        const int d = 35 + 4 * (n++ % 12);
        sui.clear();
        form.texts[d] = QString::fromLatin1(k.text);
        c.bCambioPorCodigo = true;
        const bool left = c.reglaCampo(d);
        EXPECT_EQ(s(t(d)), k.stored) << k.text;
        if (!k.message) {
            EXPECT_TRUE(left) << k.text;
            EXPECT_TRUE(sui.messages().isEmpty()) << k.text;
            EXPECT_EQ(sui.beeps, 0) << k.text;
            continue;
        }
        EXPECT_FALSE(left) << k.text;
        ASSERT_EQ(sui.messages().size(), 1) << k.text;
        EXPECT_EQ(s(sui.lastMessage()), k.message);
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
        EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
        EXPECT_EQ(sui.beeps, 1) << k.text;
        // Saving never looks at a description.
        sui.clear();
        EXPECT_TRUE(ControlesValidacion(c, d)) << k.text;
        EXPECT_TRUE(sui.messages().isEmpty());
    }
}

TEST_F(CauseGrid, TimeUnitIsLimitedByTheAgeUnit) {
    const QStringList units = {"5", "4", "0", "1", "2", "3", "8", "9"};
    const struct {
        const char *ageUnit;
        const char *allowed;
    } cases[] = {
        {"4", "4 5 8 9"},         {"0", "0 4 5 8 9"},       {"1", "0 1 4 5 8 9"},
        {"2", "0 1 2 4 5 8 9"},   {"3", "0 1 2 3 4 5 8 9"}, {"8", "0 1 2 3 4 5 8 9"},
        {"9", "0 1 2 3 4 5 8 9"},
    };
    int row = 0;
    for (const auto &k : cases) {
        age(k.ageUnit, "1");
        const QStringList allowed = QString::fromLatin1(k.allowed).split(' ');
        for (const QString &u : units + QStringList{"6", "7", ""}) {
            // Rows in turn, so every row of the grid is met.
            const int d = kFilas[row++ % 6];
            line(d, "INFARTO", u, "");
            sui.clear();
            picker.opened.clear();
            const bool ok = allowed.contains(u);
            EXPECT_EQ(c.reglaCampo(d + 1), ok) << k.ageUnit << " / " << s(u);
            EXPECT_EQ(picker.opened.size(), ok ? 0 : 1) << k.ageUnit << " / " << s(u);
            EXPECT_EQ(sui.beeps, 0);
            if (!ok) {
                EXPECT_EQ(picker.last()->requestCode, d + 1 + 200);
                EXPECT_EQ(keysListed(*picker.last()), allowed) << k.ageUnit;
            }
            sui.clear();
            EXPECT_EQ(ControlesValidacion(c, d + 1), ok) << k.ageUnit << " / " << s(u);
            if (!ok) {
                EXPECT_EQ(s(sui.lastMessage()),
                          "La edad de la causa no corresponde con la edad del fallecido(a)");
                EXPECT_EQ(s(sui.lastBox()->title), "DUVO");
                EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
                EXPECT_EQ(s(sui.status()), "Clave Inexistente");
                EXPECT_EQ(sui.beeps, 1);
                EXPECT_TRUE(form.focusOnTxt(d + 1));
            }
        }
    }
    // No age unit, or one the deceased cannot have: the unit is not checked.
    picker.opened.clear();
    for (const char *ageUnit : {"", "5", "7"}) {
        age(ageUnit, "1");
        line(35, "", "", "");
        EXPECT_TRUE(c.reglaCampo(36)) << ageUnit;
        EXPECT_TRUE(ControlesValidacion(c, 36)) << ageUnit;
    }
    EXPECT_TRUE(picker.opened.isEmpty());
}

TEST_F(CauseGrid, TheUnitPickedLandsInTheFieldThatAsked) {
    age("2", "3");
    line(51, "SEPSIS", "3", "");
    QString statusWhileOpen;
    picker.onOpen = [&](const catalog::PickerSetup &) { statusWhileOpen = sui.status(); };
    picker.answers.enqueue(catalog::PickerAnswer::byKey("1"));
    EXPECT_FALSE(c.reglaCampo(52));
    EXPECT_EQ(s(statusWhileOpen), "Clave Inexistente");
    EXPECT_EQ(s(t(52)), "1");
    // Leaving it again with the chosen unit passes.
    EXPECT_TRUE(c.reglaCampo(52));
    EXPECT_FALSE(c.bCambioPorCodigo);
}

TEST_F(CauseGrid, ALineIsCheckedOnceItHoldsTextTheFirstAlways) {
    age("3", "40");
    // Row I b) without a description: its unit is not looked at, its duration
    // only when a unit is there.
    line(43, "", "7", "");
    EXPECT_TRUE(c.reglaCampo(44));
    EXPECT_TRUE(ControlesValidacion(c, 44));
    form.texts[44] = "";
    EXPECT_TRUE(c.reglaCampo(45));
    EXPECT_TRUE(ControlesValidacion(c, 45));
    // A description of spaces counts.
    form.texts[43] = "  ";
    form.texts[44] = "7";
    picker.answers.enqueue(catalog::PickerAnswer::cancel());
    EXPECT_FALSE(c.reglaCampo(44));
    // Row I a) is checked with nothing else on it.
    line(35, "", "", "");
    EXPECT_FALSE(ControlesValidacion(c, 36));
    EXPECT_FALSE(ControlesValidacion(c, 37));
    EXPECT_TRUE(sui.messages().contains("El tiempo no puede ir vacío"));
    EXPECT_TRUE(picker.answers.isEmpty());
}

TEST_F(CauseGrid, DurationRangeByUnitInBothModes) {
    const char *const kHoras = "Valor incorrecto para clave de tiempo en HORAS, verifique.....";
    const char *const kDias = "Valor incorrecto para clave de tiempo en DÍAS, verifique.....";
    const char *const kMeses = "Valor incorrecto para clave de tiempo en MESES, verifique.....";
    const char *const kAnios = "Valor incorrecto para clave de tiempo en AÑOS, verifique.....";
    const char *const kMinutos = "Valor incorrecto para clave de edad en MINUTOS, verifique.....";
    const char *const kInmediata =
        "Valor incorrecto para clave INMEDIATA (use clave 999), verifique.....";
    const char *const kNoEsp =
        "Valor incorrecto para clave de tiempo NO ESPECIFICADA, verifique.....";
    const struct {
        const char *unit, *time, *message;  // message nullptr: accepted
    } cases[] = {
        {"0", "1", nullptr},   {"0", "23", nullptr},   {"0", "24", kHoras},   {"0", "0", kHoras},
        {"0", "999", nullptr}, {"0", "998", kHoras},   {"1", "29", nullptr},  {"1", "30", kDias},
        {"2", "11", nullptr},  {"2", "12", kMeses},    {"3", "120", nullptr}, {"3", "121", kAnios},
        {"3", "999", nullptr}, {"4", "59", nullptr},   {"4", "60", kMinutos}, {"4", "999", nullptr},
        {"5", "999", nullptr}, {"5", "1", kInmediata}, {"8", "888", nullptr}, {"8", "999", kNoEsp},
        {"9", "999", nullptr}, {"9", "888", kNoEsp},   {"1", " 7", nullptr},  {"1", "7 ", nullptr},
    };
    // An age no duration in years reaches, so only the range speaks.
    age("3", "999");
    int row = 0;
    for (const auto &k : cases) {
        const int d = kFilas[row++ % 6];
        line(d, "CAUSA", k.unit, k.time);
        sui.clear();
        EXPECT_EQ(c.reglaCampo(d + 2), !k.message) << k.unit << " " << k.time;
        EXPECT_EQ(sui.beeps, 0);
        if (k.message) {
            ASSERT_EQ(sui.messages().size(), 1) << k.unit << " " << k.time;
            EXPECT_EQ(s(sui.lastMessage()), k.message);
            EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Information);
            EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
        } else {
            EXPECT_TRUE(sui.messages().isEmpty()) << k.unit << " " << k.time;
        }
        sui.clear();
        EXPECT_EQ(ControlesValidacion(c, d + 2), !k.message) << k.unit << " " << k.time;
        EXPECT_EQ(sui.beeps, k.message ? 1 : 0);
    }
}

TEST_F(CauseGrid, DurationIsNotLongerThanTheAgeInTheSameUnit) {
    const char *const kEdad = "El valor no puede ser mayor que la edad del fallecido";
    const struct {
        const char *ageUnit, *age, *unit, *time;
        QStringList messages;
    } cases[] = {
        {"3", "30", "3", "30", {}},
        {"3", "30", "3", "31", {kEdad}},
        {"1", "5", "0", "10", {}},  // other unit: not compared
        {"1", "5", "1", "6", {kEdad}},
        {"0",
         "10",
         "0",
         "24",
         {"Valor incorrecto para clave de tiempo en HORAS, verifique.....", kEdad}},
        {"0", "1", "0", "999", {}},    // not specified: never compared
        {"2", "", "2", "3", {kEdad}},  // an empty age reads as 0
    };
    int row = 0;
    for (const auto &k : cases) {
        age(k.ageUnit, k.age);
        // The last rows first, so row II 2) is among them.
        const int d = kFilas[5 - row++ % 6];
        line(d, "CAUSA", k.unit, k.time);
        sui.clear();
        const bool ok = k.messages.isEmpty();
        EXPECT_EQ(c.reglaCampo(d + 2), ok) << k.unit << " " << k.time;
        EXPECT_EQ(sui.messages(), k.messages);
        if (!ok) {
            EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
        }
        sui.clear();
        EXPECT_EQ(ControlesValidacion(c, d + 2), ok);
        EXPECT_EQ(sui.messages(), k.messages);
    }
}

TEST_F(CauseGrid, AnEmptyDurationIsRefusedWithoutABeep) {
    age("3", "40");
    line(59, "CAUSA", "3", "   ");
    c.bCambioPorCodigo = false;
    EXPECT_FALSE(c.reglaCampo(61));
    EXPECT_EQ(s(sui.lastMessage()), "El tiempo no puede ir vacío");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(sui.beeps, 0);
    EXPECT_FALSE(c.bCambioPorCodigo);

    // Silently it fails at once: no beep, the focus left to the pass.
    form.focused = CaptureController::txtId(5);
    sui.clear();
    EXPECT_FALSE(ControlesValidacion(c, 61));
    EXPECT_EQ(sui.beeps, 0);
    EXPECT_TRUE(form.focusOnTxt(5));
}

class CausePass : public CauseGrid {
protected:
    void SetUp() override {
        CauseGrid::SetUp();
        capture::test::CaptureDb::fillRest(c);
        lugaresValidos();
        form.texts[0] = "120000001";
        form.texts[109] = "000000001";
        age("3", "72");
        cargaCatalogosSociales();
        llenaSocialesYCertificante(form);
        for (int d : kFilas) line(d, "", "", "");
        line(35, "CHOQUE", "1", "2");
    }
};

TEST_F(CausePass, EveryShownCauseLineIsCheckedAtSaving) {
    ASSERT_TRUE(c.ValidaDatosCertDef()) << s(sui.messages().join(" | "));
    for (int d : {43, 51, 59, 67, 75}) {
        // A wrong unit, then a wrong duration, on that line.
        line(d, "NEUMONIA", "6", "1");
        sui.clear();
        EXPECT_FALSE(c.ValidaDatosCertDef()) << d;
        EXPECT_TRUE(form.focusOnTxt(d + 1)) << d;
        form.texts[d + 1] = "3";
        form.texts[d + 2] = "73";
        sui.clear();
        EXPECT_FALSE(c.ValidaDatosCertDef()) << d;
        EXPECT_EQ(s(sui.lastMessage()), "El valor no puede ser mayor que la edad del fallecido");
        EXPECT_TRUE(form.focusOnTxt(d + 2)) << d;
        form.texts[d + 2] = "72";
        EXPECT_TRUE(c.ValidaDatosCertDef()) << d << s(sui.messages().join(" | "));
    }
    // A line of spaces is a line with a description.
    line(75, " ", "", "");
    EXPECT_FALSE(c.ValidaDatosCertDef());
    EXPECT_TRUE(form.focusOnTxt(76));
}

TEST_F(CausePass, TheHiddenSecondLinesNeverStopASave) {
    for (int d : {39, 47, 55, 63, 71, 79}) line(d, "X", "6", "0");
    EXPECT_TRUE(c.ValidaDatosCertDef()) << s(sui.messages().join(" | "));
}

}  // namespace duvo::death_rules::test
