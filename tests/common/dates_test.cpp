/*
 * Tests the date, hour and day-month-year checks and the leap-year test, first as plain outcomes
 * and then through the wrappers that show them on a scripted Ui. The kDateCases table runs as one
 * parameterized test per row, each pinning the deciding rule and the verdict. Separate tests pin
 * the exact message, icon, beep and status text of each refusal. The wrapper tests write the
 * shared session year, so they reset the session before and after.
 */
#include <gtest/gtest.h>

#include "common/dates.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"

using namespace duvo;
using ui::Icon;

namespace {

// One table row: the text as keyed in the box, the exemption passed as checkDate's second
// argument, the rule expected in CheckOutcome::rule, and whether the date is accepted.
struct DateCase {
    const char *text;
    bool exento;
    const char *rule;  // the rule that decides
    bool ok;
};

// Configured year 2012: the window is 1892..2012.
const DateCase kDateCases[] = {
    // complete dates
    {"01/01/1892", false, "A4", true},
    {"31/12/2012", false, "A4", true},
    {"31/12/1891", false, "A2", false},
    {"01/01/2013", false, "A2", false},
    {"31/12/1891", true, "A4", true},
    {"01/01/2013", true, "A4", true},
    {"29/02/2012", false, "A4", true},
    {"29/02/2000", false, "A4", true},
    {"29/02/1900", false, "A3", false},
    {"29/02/2013", true, "A3", false},
    {"00/05/2012", false, "A3", false},
    {"31/04/2012", false, "A3", false},
    {"15/13/2012", false, "A3", false},
    {"1/05/2012", false, "A1", false},
    {"", false, "A1", false},
    {"01-05-2012", false, "A3", false},
    {"01/05/2012 ", false, "A3", false},
    // coded parts
    {"99/99/9999", false, "B10", true},
    {"88/88/8888", false, "B10", true},
    {"99/99/2012", false, "B10", true},
    {"99/05/2012", false, "B10", true},
    {"99/99/8888", false, "B1", false},
    {"88/88/9999", false, "B1", false},
    {"99/88/2012", false, "B1", false},
    {"88/99/2012", false, "B1", false},
    {"88/05/9999", false, "B1", false},
    {"99/05/8888", false, "B1", false},
    {"05/99/9999", false, "B2", false},
    {"05/06/9999", false, "B3", false},
    {"05/06/8888", false, "B3", false},
    {"99/06/9999", false, "B4", false},
    {"05/99/2012", false, "B5", false},
    {"05/88/2012", false, "B5", false},
    {"88/05/2012", false, "B6", false},
    {"88/88/2012", false, "B7", false},
    {"99/99/1891", false, "B8", false},
    {"99/99/1891", true, "B8", false},
    {"99/05/2013", true, "B8", false},
    {"99/00/2012", false, "B9", false},
    {"99/13/2012", false, "B9", false},
    // half-keyed boxes: the year or month cannot be read
    {"12/05/20__", false, "C", false},
    {"99/1_/2012", false, "C", false},
    {"__/__/____", true, "A3", false},
};

// Holds no state of its own; each kDateCases row becomes one instance through ValuesIn below.
class DateRules : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateRules, DecidedByTheRightRule) {
    const DateCase &c = GetParam();
    // Every row uses configured year 2012, so the window is 2012 - 120 = 1892 up to 2012, as the
    // table's heading comment gives.
    const CheckOutcome o = checkDate(QString::fromUtf8(c.text), c.exento, QStringLiteral("2012"));
    EXPECT_EQ(o.rule.toStdString(), c.rule) << c.text;
    EXPECT_EQ(o.ok, c.ok) << c.text;
    // Verdict and message must agree: an accepted date carries an empty message, and a refused one
    // always carries text for its box.
    EXPECT_EQ(o.ok, o.message.isEmpty()) << "every refused date shows a box: " << c.text;
}

// Found by argument-dependent lookup in this same namespace, so failure output names the row by
// its text, exemption, rule and verdict instead of printing raw bytes.
void PrintTo(const DateCase &c, std::ostream *os) {
    *os << '"' << c.text << '"' << (c.exento ? " exempt" : "") << ", rule " << c.rule << ", "
        << (c.ok ? "ok" : "refused");
}

// A case's name tells the text, the exemption, the deciding rule and the
// outcome: "d31_12_1891_exempt_A4_ok". Unkeyed places read "x".
std::string dateCaseName(const ::testing::TestParamInfo<DateCase> &info) {
    // Test names may hold only letters, digits and underscores, so each separator of the text is
    // mapped to one of those.
    const DateCase &c = info.param;
    std::string name = "d";
    // Example: "99/1_/2012" becomes "d99_1x_2012", and the rule and verdict make it
    // "d99_1x_2012_C_refused".
    for (const char *p = c.text; *p; ++p) {
        switch (*p) {
        case '/': name += '_'; break;
        case '_': name += 'x'; break;
        case '-': name += "_dash_"; break;
        case ' ': name += "_space"; break;
        // The table's other characters are digits, which are kept as they are.
        default: name += *p;
        }
    }
    // An empty text would leave only the "d", so "empty" is added to make the name readable.
    if (!*c.text) name += "empty";
    if (c.exento) name += "_exempt";
    // The exemption, rule and verdict together keep names unique where a text repeats, such as
    // "31/12/1891" with and without exemption.
    return name + "_" + c.rule + (c.ok ? "_ok" : "_refused");
}

// Each row's test is named by dateCaseName under the "Table" prefix.
INSTANTIATE_TEST_SUITE_P(Table, DateRules, ::testing::ValuesIn(kDateCases), dateCaseName);

// One refusal per message kind, all non-exempt in year 2012, pinning the exact text, icon, beep
// and whether a status text is set.
TEST(DateRules, WhatEachRefusalShows) {
    struct Shown {
        const char *text;
        const char *message;
        Icon icon;
        bool beep;
        bool status;
    };
    const Shown shown[] = {
        {"1/05/2012", "Fecha inválida, debe de tener 10 dígitos, verifique.", Icon::Exclamation,
         true, false},
        {"31/12/1891",
         "El año está fuera de rango, el nacimiento solo puede ser hasta 120 años menor que el "
         "año de defunción, verifique.",
         Icon::Exclamation, true, false},
        {"30/02/2012", "La fecha no es válida, verifique", Icon::Exclamation, false, false},
        {"99/88/2012",
         "No está permitida la combinación de datos en estado de 'Se ignora' y 'No especificado' "
         "en la misma fecha, verifique.",
         Icon::Exclamation, false, false},
        {"05/99/9999",
         "No está permitido capturar fechas donde se conoce solamente el día capturar como Se "
         "ignora 99/99/9999",
         Icon::Critical, false, false},
        {"05/06/9999",
         "No está permitido capturar fechas donde se conocen solamente el día y el mes capturar "
         "como Se ignora 99/99/9999",
         Icon::Critical, false, false},
        {"99/06/9999",
         "No está permitido capturar fechas donde se conoce solamente el mes capturar como Se "
         "ignora 99/99/9999",
         Icon::Critical, false, false},
        {"05/99/2012",
         "No está permitido capturar fechas donde se conoce solamente el día y el año capturar "
         "como Se ignora 99/99/año",
         Icon::Critical, false, false},
        {"88/05/2012", "No se permite la captura de fechas parciales con 88 en el día capture como 99",
         Icon::Critical, false, false},
        {"88/88/2012",
         "No se permite la captura de fechas parciales con 88 en el día y el mes capture como "
         "99/99",
         Icon::Critical, false, false},
        {"99/99/1891", "Año inválido, verifique.", Icon::Exclamation, true, true},
        {"99/13/2012", "Mes inválido, verifique.", Icon::Exclamation, true, true},
    };
    for (const Shown &s : shown) {
        const CheckOutcome o = checkDate(QString::fromUtf8(s.text), false, QStringLiteral("2012"));
        EXPECT_EQ(o.message.toStdString(), s.message) << s.text;
        EXPECT_EQ(o.icon, s.icon) << s.text;
        EXPECT_TRUE(o.title.isEmpty()) << "program title: " << s.text;
        // Only the 10-digit length rule, the year-window rule and the year and month rules (B8,
        // B9) beep.
        EXPECT_EQ(o.beep, s.beep) << s.text;
        EXPECT_EQ(o.status.has_value(), s.status) << s.text;
        if (s.status) {
            // Where a status text is set it repeats the box message word for word.
            EXPECT_EQ(*o.status, o.message) << s.text;
        }
    }
}

// A configured year that is not a number leaves no window to test against, so a complete date
// falls to rule C, which brings its own title, critical icon and beep.
TEST(DateRules, UnreadableConfiguredYearFailsTheCheck) {
    const CheckOutcome o = checkDate(QStringLiteral("01/01/2000"), false, QStringLiteral("20x2"));
    EXPECT_EQ(o.rule, QStringLiteral("C"));
    EXPECT_EQ(o.message, QStringLiteral("Fecha inválida, verifique."));
    EXPECT_EQ(o.title, QStringLiteral("Valida Fecha"));
    EXPECT_EQ(o.icon, Icon::Critical);
    EXPECT_TRUE(o.beep);
    // Fully coded dates never read the year window.
    EXPECT_TRUE(checkDate(QStringLiteral("99/99/9999"), false, QStringLiteral("20x2")).ok);
}

// fnValidaFecha takes the year from session().sAnoActual instead of an argument; the session is
// reset at both ends so 2020 does not reach other tests.
TEST(DateRules, WrapperUsesTheSessionYearAndShowsThroughUi) {
    session().reset();
    session().sAnoActual = QStringLiteral("2020");
    // While sui lives, the wrapper's beeps, status text and boxes are recorded in it.
    ui::ScriptedUi sui;
    // With year 2020 the window starts at 2020 - 120 = 1900, so this date sits on its lower edge
    // and is shown nothing.
    EXPECT_TRUE(fnValidaFecha(QStringLiteral("01/01/1900"), false));
    EXPECT_TRUE(sui.calls.isEmpty());
    // Rule B8 refuses an out-of-window coded year even for an exempt date, as the table's exempt
    // "99/99/1891" row also shows.
    EXPECT_FALSE(fnValidaFecha(QStringLiteral("99/99/1899"), true));
    EXPECT_EQ(sui.beeps, 1);
    EXPECT_EQ(sui.status(), QStringLiteral("Año inválido, verifique."));
    ASSERT_EQ(sui.messages(), QStringList{QStringLiteral("Año inválido, verifique.")});
    // The outcome's empty title is shown as the program title.
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("DUVO"));
    EXPECT_EQ(sui.lastBox()->icon, Icon::Exclamation);
    session().reset();
}

// checkTime never asks for a box. A text of the wrong shape ("9:30", empty) gets a status text and
// a beep, while a five-character text with bad values or prompts is refused silently; "12:300" is
// refused silently too.
TEST(TimeRule, Cases) {
    struct C {
        const char *text;
        bool ok;
        bool statusText;
    };
    const C cases[] = {
        {"00:00", true, false}, {"23:59", true, false}, {"12:30", true, false},
        {"24:00", false, false}, {"12:60", false, false}, {"__:__", false, false},
        {"99:99", false, false}, {"1a:30", false, false}, {"12:300", false, false},
        {"9:30", false, true},  {"", false, true},
    };
    for (const C &c : cases) {
        const CheckOutcome o = checkTime(QString::fromUtf8(c.text));
        EXPECT_EQ(o.ok, c.ok) << c.text;
        EXPECT_TRUE(o.message.isEmpty()) << "no box: " << c.text;
        EXPECT_EQ(o.status.has_value(), c.statusText) << c.text;
        EXPECT_EQ(o.beep, c.statusText) << c.text;
    }
    // The wrapper shows the status text and beeps, with no message box.
    ui::ScriptedUi sui;
    EXPECT_FALSE(fnValidaHora(QStringLiteral("9:30")));
    EXPECT_EQ(sui.status(), QStringLiteral("Hora invalida, verifique."));
    EXPECT_EQ(sui.beeps, 1);
    EXPECT_TRUE(sui.messages().isEmpty());
}

// Codes are 1 for the year, 2 for the month and 3 for the day or an empty part; the rows accept
// years 1850 to 2065.
TEST(DayMonthYear, Cases) {
    struct C {
        const char *d, *m, *y;
        int code;
        const char *message;
    };
    const C cases[] = {
        {"31", "3", "2012", 0, ""},
        {"29", "2", "2000", 0, ""},
        {"29", "2", "2012", 0, ""},
        {"1", "1", "1850", 0, ""},
        {"31", "12", "2065", 0, ""},
        {"29", "2", "1900", 3, "Dia incorrecto, por favor verifique"},
        {"29", "2", "2013", 3, "Dia incorrecto, por favor verifique"},
        {"31", "4", "2012", 3, "Dia incorrecto, por favor verifique"},
        {"0", "4", "2012", 3, "Dia incorrecto, por favor verifique"},
        {"1", "1", "1849", 1, "Año incorrecto, por favor verifique"},
        {"1", "1", "2066", 1, "Año incorrecto, por favor verifique"},
        {"1", "0", "2012", 2, "Mes incorrecto, por favor verifique"},
        {"1", "13", "2012", 2, "Mes incorrecto, por favor verifique"},
        {"", "1", "2012", 3, "Fecha inválida o sin datos, por favor revise...."},
        {"1", "1", "", 3, "Fecha inválida o sin datos, por favor revise...."},
        // year checked before month, month before day
        {"40", "13", "1700", 1, "Año incorrecto, por favor verifique"},
        {"40", "13", "2012", 2, "Mes incorrecto, por favor verifique"},
        // parts that are no numbers get the part's own message, never a crash
        {"1", "1", "20x2", 1, "Año incorrecto, por favor verifique"},
        {"1", "x", "2012", 2, "Mes incorrecto, por favor verifique"},
        {"_1", "1", "2012", 3, "Dia incorrecto, por favor verifique"},
    };
    for (const C &c : cases) {
        const CheckOutcome o = checkDayMonthYear(QString::fromUtf8(c.d), QString::fromUtf8(c.m),
                                                 QString::fromUtf8(c.y));
        EXPECT_EQ(o.code, c.code) << c.d << "/" << c.m << "/" << c.y;
        EXPECT_EQ(o.message.toStdString(), c.message) << c.d << "/" << c.m << "/" << c.y;
        // Every refusal, whatever its code, uses the critical icon and the "Certificados de
        // Defunción" title.
        if (c.code) {
            EXPECT_EQ(o.icon, Icon::Critical);
            EXPECT_EQ(o.title, QStringLiteral("Certificados de Defunción"));
        }
    }
    ui::ScriptedUi sui;
    // 30 February 2012 fails the day check, so the wrapper returns 3 after showing the box.
    EXPECT_EQ(fnValidaDiaMesAnio("30", "2", "2012"), 3);
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("Certificados de Defunción"));
}

// Gregorian rule: divisible by 4 except centuries, which must be divisible by 400, so 1600 and
// 2000 are leap years while 1900 and 2100 are not.
TEST(LeapYear, Gregorian) {
    EXPECT_TRUE(fnEsBisiesto(2012));
    EXPECT_TRUE(fnEsBisiesto(2000));
    EXPECT_TRUE(fnEsBisiesto(1600));
    EXPECT_FALSE(fnEsBisiesto(1900));
    EXPECT_FALSE(fnEsBisiesto(2100));
    EXPECT_FALSE(fnEsBisiesto(2013));
}

}  // namespace
