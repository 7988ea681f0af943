// The date and hour rules, with the configured year 2012 and today 20/01/2013.

#include "death_rules/date_rules.h"
#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {

// One date case. `index` chooses which slot gets `value`, replacing that slot's default. The death
// date defaults to a day in the configured year 2012, and the other dates default to the empty
// mask.
struct Caso {
    int index;
    const char *value;
    bool passes;
    const char *message;  // the last box, "" for none
    const char *birth = "__/__/____";
    const char *death = "15/03/2012";
    const char *certification = "__/__/____";
    const char *registration = "__/__/____";
    const char *unit = "";
    const char *age = "";
};

// Start of the age-mismatch message; the interval in years and the keyed age are appended to it.
const char *const kEdad =
    "La edad en años no coincide con el intervalo existente entre las fechas de nacimiento y "
    "defunción, verifique\r\rIntervalo entre fechas: ";

}  // namespace

class DateRules : public RulesTest {
protected:
    // Slots 0 to 4 are birth, death, hour, certification and registration. The case value is
    // written last so it can replace any of them. Fields 9 and 10 take the age unit and value.
    void load(const Caso &k) {
        putDate(0, k.birth);
        putDate(1, k.death);
        putDate(2, "10:30");
        putDate(3, k.certification);
        putDate(4, k.registration);
        putDate(k.index, k.value);
        form.texts[9] = k.unit;
        form.texts[10] = k.age;
    }

    // Runs the case in both modes: same answer, same box; the silent mode
    // never beeps on its own.
    void check(const Caso &k) {
        const std::string what = std::to_string(k.index) + " " + k.value + " age " + k.age;
        load(k);
        sui.clear();
        EXPECT_EQ(c.reglaFecha(k.index), k.passes) << what;
        const QString shown = sui.messages().isEmpty() ? QString() : sui.lastMessage();
        EXPECT_EQ(s(shown), k.message) << what;
        // Whenever the interactive rule refuses with a box, at least one beep goes with it.
        if (!k.passes && !sui.messages().isEmpty()) {
            EXPECT_GE(sui.beeps, 1) << what;
        }

        // The fields are reloaded because the first run can rewrite them, for example by setting
        // the hour or clearing a date.
        load(k);
        sui.clear();
        EXPECT_EQ(ControlesValidacionFechas(c, k.index), k.passes) << "silent " << what;
        EXPECT_EQ(s(sui.messages().isEmpty() ? QString() : sui.lastMessage()), k.message)
            << "silent " << what;
    }
};

// Birth years reach back 120 years from the death year: 2012 − 120 = 1892 passes and 1891 fails.
// The death year must equal 2012. Certification may not pass today's date or leave 2012.
// Registration accepts 88/88/8888 but not the 99 codes.
TEST_F(DateRules, CodedEmptyAndRangeChecks) {
    adding();
    const Caso cases[] = {
        {0, "99/99/9999", true, ""},
        {0, "88/88/8888", true, ""},
        {0, "99/05/1966", true, ""},
        {0, "01/01/1892", true, ""},
        {0, "01/01/1891", false,
         "El año está fuera de rango, el nacimiento solo puede ser hasta 120 años menor que el "
         "año de defunción, verifique."},
        {0, "__/__/____", false, "Error en la Fecha, no puede ir sin datos"},
        {1, "15/03/2012", true, ""},
        {1, "15/03/2011", false,
         "El Año de defunción debe ser igual \ral establecido en los Parámetros Inicio (2012), "
         "verifique"},
        {1, "10/01/2013", false,
         "El año está fuera de rango, el nacimiento solo puede ser hasta 120 años menor que el "
         "año de defunción, verifique."},
        {3, "05/01/2013", true, ""},
        {3, "25/01/2013", false,
         "La Fecha de Certificación no puede ser mayor a la actual\r20/01/2013, verifique"},
        {3, "05/01/1990", false,
         "El Año de la Fecha de Certificación debe ser igual \ral establecido en los Parámetros "
         "de Inicio (2012), verifique"},
        {3, "88/88/8888", false,
         "La fecha de certificación no puede estar en estado de no especificada"},
        {3, "99/99/9999", false, "La fecha de certificación no puede estar en estado de se ignora"},
        {3, "99/05/2012", false,
         "El día en la fecha de certificación no puede estar en estado de se ignora"},
        {4, "88/88/8888", true, ""},
        {4, "99/99/9999", false, "La fecha de registro no puede estar en estado de se ignora"},
        {4, "99/05/2012", false,
         "El día en la fecha de registro no puede estar en estado de se ignora"},
        {4, "31/12/2011", false,
         "El Año de la Fecha de Registro no puede ser menor \ral establecido en los Parámetros "
         "Inicio (2012), verifique"},
        // A day above 31 or a month above 12: the date check's own refusal,
        // on every date, exempt from the year window or not.
        {0, "32/01/1990", false, "La fecha no es válida, verifique"},
        {1, "32/03/2012", false, "La fecha no es válida, verifique"},
        {1, "15/13/2012", false, "La fecha no es válida, verifique"},
        {1, "99/13/2012", false, "Mes inválido, verifique."},
        {3, "45/01/2013", false, "La fecha no es válida, verifique"},
        {3, "99/13/2012", false, "Mes inválido, verifique."},
        {4, "01/13/2013", false, "La fecha no es válida, verifique"},
        {4, "40/99/2012", false,
         "No está permitido capturar fechas donde se conoce solamente el día y el año capturar como "
         "Se ignora 99/99/año"},
    };
    // Each case runs in both modes with the same expected answer and box.
    for (const Caso &k : cases) check(k);
}

// A coded death date overwrites the hour with its own code. For "99/99/9999", left(2) gives "99",
// repeated gives "9999" and the inserted colon gives "99:99"; the 88 code likewise becomes
// "88:88".
TEST_F(DateRules, CodedDeathDateSetsTheHour) {
    adding();
    for (const char *d : {"99/99/9999", "88/88/8888"}) {
        putDate(2, "14:30");
        putDate(1, d);
        EXPECT_TRUE(c.reglaFecha(1));
        EXPECT_EQ(s(form.dates[2]), QString(d).left(2).repeated(2).insert(2, ':').toStdString());
    }
}

// Hours run from 00:00 to 23:59, and 88:88 and 99:99 are also accepted. A refusal appears only as
// the status "Hora invalida....", never as a box.
TEST_F(DateRules, HourOfDeath) {
    adding();
    const struct {
        const char *hour;
        bool passes;
    } cases[] = {{"00:00", true},  {"23:59", true},  {"88:88", true}, {"99:99", true},
                 {"24:00", false}, {"25:00", false}, {"__:__", false}};
    for (const auto &k : cases) {
        putDate(2, k.hour);
        sui.clear();
        EXPECT_EQ(c.reglaFecha(2), k.passes) << k.hour;
        EXPECT_TRUE(sui.messages().isEmpty()) << k.hour;
        EXPECT_EQ(s(sui.status()), k.passes ? "" : "Hora invalida....") << k.hour;
        EXPECT_EQ(ControlesValidacionFechas(c, 2), k.passes) << k.hour;
    }
}

// The age is checked only with unit "3". With full dates it must equal the completed years. With a
// birth or death day and month coded 99, the interval is the difference of years, and one year
// either way is allowed. For example, 2012 − 1966 = 46, so ages 45 to 47 pass and 44 and 48 fail.
TEST_F(DateRules, AgeAgainstTheDates) {
    adding();
    const Caso cases[] = {
        // Completed years: the day before the birthday, and the birthday itself.
        {1, "09/06/2012", true, "", "10/06/1966", "", "", "", "3", "45"},
        {1, "09/06/2012", false, "", "10/06/1966", "", "", "", "3", "46"},
        {1, "10/06/2012", true, "", "10/06/1966", "", "", "", "3", "46"},
        // A birth year only: one year either way.
        {1, "09/06/2012", true, "", "99/99/1966", "", "", "", "3", "45"},
        {1, "09/06/2012", true, "", "99/99/1966", "", "", "", "3", "47"},
        {1, "09/06/2012", false, "", "99/99/1966", "", "", "", "3", "48"},
        {1, "09/06/2012", false, "", "99/99/1966", "", "", "", "3", "44"},
        {1, "99/99/2012", true, "", "10/06/1966", "", "", "", "3", "47"},
        {1, "99/99/2012", false, "", "10/06/1966", "", "", "", "3", "44"},
        {1, "99/99/2012", true, "", "10/06/1966", "", "", "", "1", "44"},
        {1, "09/06/2012", true, "", "__/__/____", "", "", "", "3", "44"},
        {1, "09/06/2012", true, "", "99/99/9999", "", "", "", "3", "2"},
        // Order: a death before the birth fails on the death date only.
        {1, "09/06/2012", false,
         "La fecha de defunción no debe ser menor\ra la fecha de nacimiento, verifique",
         "10/06/2012"},
        {0, "10/06/2012", true, "", "", "09/06/2012"},
    };
    for (Caso k : cases) {
        std::string msg;
        // For age failures listed without a message, the expected message is built here. The
        // interval is 46 when either date is coded 99 and 45 otherwise.
        if (!k.passes && !*k.message) {
            const bool byYear =
                QByteArray(k.birth).startsWith("99") || QByteArray(k.value).startsWith("99");
            msg = std::string(kEdad) + (byYear ? "46" : "45") + "\rAños capturados: " + k.age;
            // k is a copy and msg outlives the check below, so the pointer stays valid for it.
            k.message = msg.c_str();
        }
        check(k);
    }
    // The age message shows the completed years and the age as keyed.
    check({1, "09/06/2012", false,
           "La edad en años no coincide con el intervalo existente entre las fechas de "
           "nacimiento y defunción, verifique\r\rIntervalo entre fechas: 45\rAños capturados: 46",
           "10/06/1966", "", "", "", "3", "46"});
}

// A birthday on 29 February is completed on 28 February in a common year and on 29 February in a
// leap year. One day before the birthday, the count is one short.
TEST(CompletedYears, BirthdaysAndTheTwentyNinthOfFebruary) {
    const struct {
        QDate birth, day;
        int years;
    } cases[] = {
        {{1966, 6, 10}, {2012, 6, 9}, 45},  {{1966, 6, 10}, {2012, 6, 10}, 46},
        {{1964, 2, 29}, {2011, 2, 27}, 46}, {{1964, 2, 29}, {2011, 2, 28}, 47},
        {{1964, 2, 29}, {2012, 2, 28}, 47}, {{1964, 2, 29}, {2012, 2, 29}, 48},
        {{2012, 1, 1}, {2012, 1, 1}, 0},    {{2011, 12, 31}, {2012, 12, 30}, 0},
    };
    for (const auto &k : cases)
        EXPECT_EQ(aniosCumplidos(k.birth, k.day), k.years)
            << k.birth.toString().toStdString() << " " << k.day.toString().toStdString();
}

TEST_F(DateRules, OrderOfCertificationAndRegistration) {
    adding();
    const Caso cases[] = {
        {3, "14/03/2012", false,
         "La fecha de certificación no debe ser menor \ra la fecha de la Defunción, verifique"},
        {3, "16/03/2012", false,
         "La Fecha de Certificación no puede ser mayor a la Fecha de Registro", "__/__/____",
         "15/03/2012", "", "15/03/2012"},
        {4, "16/03/2012", true, "", "__/__/____", "15/03/2012", "__/__/____"},
        {4, "14/03/2012", false,
         "La fecha de Registro no debe ser menor \ra la fecha de la Defunción, verifique"},
        {4, "16/03/2012", false,
         "La Fecha de Registro no puede ser menor a la Fecha de Certificación", "__/__/____",
         "15/03/2012", "17/03/2012"},
    };
    for (const Caso &k : cases) check(k);
    // The last case in the loop, a registration before the certification, is refused with a
    // Question icon.
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Question);

    // A certification keyed before the death date: sent back to the death date.
    load({3, "16/03/2012", true, "", "__/__/____", "__/__/____"});
    sui.clear();
    EXPECT_TRUE(c.reglaFecha(3));
    EXPECT_EQ(s(sui.lastMessage()), "Capture la fecha de defunción");
    EXPECT_EQ(s(form.dates[3]), "__/__/____");
    EXPECT_TRUE(form.focusOn(capture::CaptureController::mskId(1)));
    EXPECT_EQ(sui.beeps, 0);
}

}  // namespace duvo::death_rules::test
