/*
 * Implements the date and time checks as pure functions returning a CheckOutcome, and wrappers
 * that show it and return the verdict. checkDate reads dd/mm/yyyy by position, sends complete
 * dates through rules A1 to A4 and dates carrying 88 or 99 codes through B1 to B10, and falls to
 * rule C when a number it needs cannot be read. checkTime checks hh:mm and checkDayMonthYear three
 * separate parts. Each wrapper calls its check and then show().
 */
#include "common/dates.h"

#include <QDate>

#include "common/session.h"

namespace duvo {

namespace {

const QString kTitleFecha = QStringLiteral("Valida Fecha");
const QString kTitleHora = QStringLiteral("Valida Hora");
const QString kTitleDma = QStringLiteral("Certificados de Defunción");

// A text of digits only, read as a number; nothing when it holds anything else
// (an untouched mask position "_", a blank) or is too long to be a year or a part.
std::optional<int> digits(const QString &s) {
    // Nine digits at most keep n within int: the largest accepted value is 999999999.
    if (s.isEmpty() || s.size() > 9) return std::nullopt;
    int n = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// A pass records only its rule, so show() does nothing for it.
CheckOutcome pass(const QString &rule) {
    CheckOutcome o;
    o.rule = rule;
    return o;
}

// With status set, the same message also goes to the status panel.
CheckOutcome refuse(const QString &rule, const QString &message, ui::Icon icon,
                    bool beep = false, bool status = false, const QString &title = {}) {
    CheckOutcome o;
    o.ok = false;
    o.rule = rule;
    o.message = message;
    o.icon = icon;
    o.beep = beep;
    if (status) o.status = message;
    o.title = title;
    return o;
}

// Rule C: the check itself could not be carried out.
CheckOutcome dateFailure() {
    return refuse(QStringLiteral("C"), QStringLiteral("Fecha inválida, verifique."),
                  ui::Icon::Critical, true, false, kTitleFecha);
}

// Covers the two-digit form of day or month and the four-digit form of the year.
bool isNine(const QString &part) {
    return part == QLatin1String("99") || part == QLatin1String("9999");
}
bool isEight(const QString &part) {
    return part == QLatin1String("88") || part == QLatin1String("8888");
}

}  // namespace

// Beep first, then the status panel, then the box; each step only when the outcome asks for it.
void CheckOutcome::show() const {
    if (beep) ui::ui().beep();
    if (status) ui::ui().setStatus(*status);
    if (!message.isEmpty()) ui::ui().msgBox(message, icon, ui::Buttons::OK, title);
}

bool fnEsBisiesto(int year) {
    // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

CheckOutcome checkDate(const QString &text, bool exento, const QString &configuredYear) {
    // Parts are cut by position, not split on '/': "05/13/2020" gives d "05", m "13", y "2020",
    // and a short text gives short or empty parts.
    const QString d = text.mid(0, 2);
    const QString m = text.mid(3, 2);
    const QString y = text.mid(6, 4);
    const bool dCoded = isEight(d) || isNine(d);
    const bool mCoded = isEight(m) || isNine(m);
    // The year counts as coded only in its four-digit form, so a two-digit "99" year is an
    // ordinary (short) year.
    const bool yCoded = y == QLatin1String("8888") || y == QLatin1String("9999");

    // The year window, read only when a rule needs it: a configured year or a
    // keyed year that is no number makes the check fail (rule C).
    enum class Window { In, Out, Unreadable };
    auto yearWindow = [&]() {
        const auto cfg = digits(configuredYear.trimmed());
        const auto year = digits(y);
        if (!cfg || !year) return Window::Unreadable;
        // With a configured year of 2024 the window runs from 1904 to 2024; 1903 is Out.
        return (*year >= *cfg - 120 && *year <= *cfg) ? Window::In : Window::Out;
    };

    if (!dCoded && !mCoded && !yCoded) {
        // Length is tested before the window, so "1/1/2020" fails as A1, not C.
        if (text.size() < 10)
            return refuse(QStringLiteral("A1"),
                          QStringLiteral("Fecha inválida, debe de tener 10 dígitos, verifique."),
                          ui::Icon::Exclamation, true);
        if (!exento) {
            const Window w = yearWindow();
            if (w == Window::Unreadable) return dateFailure();
            if (w == Window::Out)
                return refuse(QStringLiteral("A2"),
                              QStringLiteral("El año está fuera de rango, el nacimiento solo "
                                             "puede ser hasta 120 años menor que el año de "
                                             "defunción, verifique."),
                              ui::Icon::Exclamation, true);
        }
        // Strictly dd/MM/yyyy: two-digit day and month, four-digit year, digits only.
        const bool shape = text.size() == 10 && text.at(2) == QLatin1Char('/') &&
                           text.at(5) == QLatin1Char('/') && digits(d) && digits(m) && digits(y);
        // QDate catches impossible days that pass the shape test: "29/02/2023" fails as A3,
        // "29/02/2024" passes.
        if (!shape || !QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid())
            return refuse(QStringLiteral("A3"), QStringLiteral("La fecha no es válida, verifique"),
                          ui::Icon::Exclamation);
        return pass(QStringLiteral("A4"));
    }

    // From here at least one part carries a code.
    const bool anyEight = isEight(d) || isEight(m) || isEight(y);
    const bool anyNine = isNine(d) || isNine(m) || isNine(y);
    // "88/99/2020" mixes both codes and fails as B1.
    if (anyEight && anyNine)
        return refuse(QStringLiteral("B1"),
                      QStringLiteral("No está permitida la combinación de datos en estado de "
                                     "'Se ignora' y 'No especificado' en la misma fecha, verifique."),
                      ui::Icon::Exclamation);
    // Known parts beside coded ones are refused: "15/99/9999" fails as B2, "15/99/2020" as B5,
    // while "99/05/2020" goes on.
    if (yCoded && mCoded && !dCoded)
        return refuse(QStringLiteral("B2"),
                      QStringLiteral("No está permitido capturar fechas donde se conoce solamente "
                                     "el día capturar como Se ignora 99/99/9999"),
                      ui::Icon::Critical);
    if (yCoded && !mCoded && !dCoded)
        return refuse(QStringLiteral("B3"),
                      QStringLiteral("No está permitido capturar fechas donde se conocen solamente "
                                     "el día y el mes capturar como Se ignora 99/99/9999"),
                      ui::Icon::Critical);
    if (yCoded && !mCoded && dCoded)
        return refuse(QStringLiteral("B4"),
                      QStringLiteral("No está permitido capturar fechas donde se conoce solamente "
                                     "el mes capturar como Se ignora 99/99/9999"),
                      ui::Icon::Critical);
    if (!yCoded && mCoded && !dCoded)
        return refuse(QStringLiteral("B5"),
                      QStringLiteral("No está permitido capturar fechas donde se conoce solamente "
                                     "el día y el año capturar como Se ignora 99/99/año"),
                      ui::Icon::Critical);
    // After B5 any date still here has a coded day, so only the year and month remain to check.
    if (!yCoded && !mCoded && d == QLatin1String("88"))
        return refuse(QStringLiteral("B6"),
                      QStringLiteral("No se permite la captura de fechas parciales con 88 en el "
                                     "día capture como 99"),
                      ui::Icon::Critical);
    if (!yCoded && m == QLatin1String("88") && d == QLatin1String("88"))
        return refuse(QStringLiteral("B7"),
                      QStringLiteral("No se permite la captura de fechas parciales con 88 en el "
                                     "día y el mes capture como 99/99"),
                      ui::Icon::Critical);
    if (!yCoded) {
        // The window holds here whatever the exemption says.
        const Window w = yearWindow();
        if (w == Window::Unreadable) return dateFailure();
        if (w == Window::Out)
            return refuse(QStringLiteral("B8"), QStringLiteral("Año inválido, verifique."),
                          ui::Icon::Exclamation, true, true);
    }
    if (!mCoded) {
        const auto month = digits(m);
        if (!month) return dateFailure();
        // "00" reads as 0, which the range test alone lets through.
        if (*month > 12 || m == QLatin1String("00"))
            return refuse(QStringLiteral("B9"), QStringLiteral("Mes inválido, verifique."),
                          ui::Icon::Exclamation, true, true);
    }
    return pass(QStringLiteral("B10"));
}

CheckOutcome checkDate(const QString &text, bool exento) {
    // The year window comes from the session's configured year.
    return checkDate(text, exento, session().sAnoActual);
}

bool fnValidaFecha(const QString &text, bool exento) {
    const CheckOutcome o = checkDate(text, exento);
    o.show();
    return o.ok;
}

CheckOutcome checkTime(const QString &text) {
    // A short time only beeps and writes the status panel; no box is shown.
    if (text.size() < 5) {
        CheckOutcome o;
        o.ok = false;
        o.rule = QStringLiteral("1");
        o.beep = true;
        o.status = QStringLiteral("Hora invalida, verifique.");
        return o;
    }
    // Strictly hh:mm, 00:00 to 23:59.
    const bool valid = text.size() == 5 && text.at(2) == QLatin1Char(':') &&
                       digits(text.left(2)) && digits(text.mid(3, 2)) &&
                       *digits(text.left(2)) <= 23 && *digits(text.mid(3, 2)) <= 59;
    CheckOutcome o = pass(QStringLiteral("2"));
    o.ok = valid;
    return o;
}

bool fnValidaHora(const QString &text) {
    const CheckOutcome o = checkTime(text);
    o.show();
    return o.ok;
}

CheckOutcome checkDayMonthYear(const QString &day, const QString &month, const QString &year) {
    auto refuseDma = [](int code, const QString &message) {
        CheckOutcome o = refuse(QString::number(code), message, ui::Icon::Critical, false, false,
                                kTitleDma);
        // The code is kept besides the rule text because fnValidaDiaMesAnio returns it.
        o.code = code;
        return o;
    };
    const QString d = day.trimmed(), m = month.trimmed(), y = year.trimmed();
    if (d.isEmpty() || m.isEmpty() || y.isEmpty())
        return refuseDma(3, QStringLiteral("Fecha inválida o sin datos, por favor revise...."));
    // A part that is no number fails like an out-of-range one.
    const auto yy = digits(y);
    // Year, then month, then day: the day's limit needs both earlier parts.
    if (!yy || *yy < 1850 || *yy > 2065)
        return refuseDma(1, QStringLiteral("Año incorrecto, por favor verifique"));
    const auto mm = digits(m);
    if (!mm || *mm < 1 || *mm > 12)
        return refuseDma(2, QStringLiteral("Mes incorrecto, por favor verifique"));
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February of 2024 allows 29 days, of 1900 only 28; April allows 30.
    const int last = (*mm == 2 && fnEsBisiesto(*yy)) ? 29 : kDays[*mm - 1];
    const auto dd = digits(d);
    if (!dd || *dd < 1 || *dd > last)
        return refuseDma(3, QStringLiteral("Dia incorrecto, por favor verifique"));
    return pass(QStringLiteral("0"));
}

int fnValidaDiaMesAnio(const QString &day, const QString &month, const QString &year) {
    const CheckOutcome o = checkDayMonthYear(day, month, year);
    o.show();
    // A pass leaves code at 0.
    return o.code;
}

}  // namespace duvo
