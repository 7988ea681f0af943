#pragma once
// The shared date and time checks of the capture, send, report and fetal windows.
//
// Each check comes twice: a pure function that returns the verdict together with
// what the window must show (box text, icon, title, beep, status-panel text), so
// tests and callers can look at it, and a thin wrapper (fnValidaFecha, fnValidaHora,
// fnValidaDiaMesAnio) that shows it through ui() and returns the verdict.

#include <QString>
#include <optional>

#include "common/ui/ui.h"

namespace duvo {

// What a check decided and what the window must show for it.
struct CheckOutcome {
    bool ok = true;     // the value passes
    int code = 0;       // fnValidaDiaMesAnio: 0 valid, 1 year, 2 month, 3 day or missing part
    QString rule;       // which rule decided ("A1".."C" for dates), for tests and logs
    QString message;    // text of the message box; empty when none is shown
    ui::Icon icon = ui::Icon::None;
    QString title;      // the box's title; empty for the program's title
    bool beep = false;
    std::optional<QString> status;  // text put into the status panel, when any

    // Beeps, writes the status panel and shows the box, as decided.
    void show() const;
};

// Gregorian leap year.
bool fnEsBisiesto(int year);

// Captured date "dd/mm/yyyy" that may carry the unknown (99, 9999) and
// not-specified (88, 8888) codes. `exento` lifts the year window for complete
// dates only (certification and registration dates). The year window runs from
// the configured year minus 120 to the configured year, both included.
CheckOutcome checkDate(const QString &text, bool exento, const QString &configuredYear);
// The same with the session's configured year (sAnoActual).
CheckOutcome checkDate(const QString &text, bool exento);
bool fnValidaFecha(const QString &text, bool exento);

// Time "hh:mm" on the 24-hour clock. Too short a text beeps and writes the status
// panel; an invalid time of the right length fails silently (callers say why).
CheckOutcome checkTime(const QString &text);
bool fnValidaHora(const QString &text);

// A date in three digit texts, no codes: years 1850 to 2065.
CheckOutcome checkDayMonthYear(const QString &day, const QString &month, const QString &year);
int fnValidaDiaMesAnio(const QString &day, const QString &month, const QString &year);

}  // namespace duvo
