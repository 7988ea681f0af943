#pragma once
// Whether a window of a given name is loaded.

#include <QString>
#include <functional>

namespace duvo::catalog {

// True when a loaded window (a top-level window or the window inside a
// multiple-document child) has exactly this name, as its object name or its
// class name; the comparison respects case.
bool fnFormaCargada(const QString &sNombre);

// The window library answers the question (it knows the loaded widgets); with
// no probe set, no window counts as loaded.
void setLoadedWindowProbe(std::function<bool(const QString &)> probe);

}  // namespace duvo::catalog
