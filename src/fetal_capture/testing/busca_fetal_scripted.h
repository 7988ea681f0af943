#pragma once
// A BuscaFetalOpener for tests: installs itself (and lets the capture window's
// Buscar use it) for its lifetime, and instead of a modal window runs a script
// over the search's behaviour on the working database: the script may run
// conditions and double-click rows; the folio chosen is the answer. With no
// script the window is closed without a choice.

#include <functional>

#include "fetal_capture/fetal_search.h"

namespace duvo::fetal_capture {

class FetalController;

class ScriptedBuscaFetal : public BuscaFetalOpener {
public:
    ScriptedBuscaFetal();
    ~ScriptedBuscaFetal() override;

    QString abre(QWidget *parent) override;

    std::function<void(BusquedaFetal &)> guion;
    int veces = 0;  // openings

private:
    ScopedOverride<BuscaFetalOpener> override_{buscaFetalOpenerSlot(), this};
    std::function<QString(FetalController &)> anterior_;
};

}  // namespace duvo::fetal_capture
