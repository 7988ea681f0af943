#pragma once
// The rules of the dates and the hour of death (mskDatos 0 birth, 1 death,
// 2 hour, 3 certification, 4 registration), and the helpers they share.

#include <QDate>
#include <QString>

namespace duvo::death_rules {

// Whole years completed from birth to the given day: a birthday on that day
// counts the year; someone born on 29 February completes the year on 28
// February in common years. Negative intervals give negative years.
int aniosCumplidos(const QDate &nacimiento, const QDate &dia);

// A complete date: "dd/mm/yyyy" that is a real calendar day (no coded part).
bool fechaCompleta(const QString &text);
QDate comoFecha(const QString &text);

}  // namespace duvo::death_rules
