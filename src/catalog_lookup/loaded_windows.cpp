/*
 * Keeps one process-wide probe that the window library sets, and answers each question about a
 * loaded window through it.
 */
#include "catalog_lookup/loaded_windows.h"

namespace duvo::catalog {

namespace {
std::function<bool(const QString &)> &probe() {
    static std::function<bool(const QString &)> p;
    return p;
}
}  // namespace

void setLoadedWindowProbe(std::function<bool(const QString &)> p) { probe() = std::move(p); }

bool fnFormaCargada(const QString &sNombre) {
    // An empty name or an unset probe gives false without calling anything.
    if (sNombre.isEmpty() || !probe()) return false;
    return probe()(sNombre);
}

}  // namespace duvo::catalog
