#pragma once
// Small text helpers shared by the report and send windows.

#include <QString>

namespace duvo {

// Takes one character out of a text (exact comparison, first occurrence):
// - when the text begins with it: the text from its second character on;
// - when it is "-": the text before the dash, trailing blank kept
//   ("JALISCO - 2012" gives "JALISCO ");
// - otherwise: the text without that one character ("Por &Sexo" gives "Por Sexo").
// A text that does not hold the character (or an empty character) comes back
// unchanged: the status panel holds only the year when the state has no name.
QString fnQuitaCaracter(const QString &text, const QString &character);

}  // namespace duvo
