#pragma once
// Lets GoogleTest print Qt's strings as readable text in failure messages (it
// would otherwise print a QString as a list of character objects). CMake puts
// this header in front of every test file, so every file prints them alike.

#include <QString>
#include <QStringList>
#include <ostream>

// Quoted UTF-8 text; line breaks, tabs, quotes and other control characters
// are shown escaped ("\r", "\n", "\x01").
void PrintTo(const QString &text, std::ostream *os);
// { "first", "second" }
void PrintTo(const QStringList &list, std::ostream *os);
