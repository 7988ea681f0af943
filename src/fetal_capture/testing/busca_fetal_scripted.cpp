/*
 * Runs the fetal search from a script instead of a window. The constructor keeps the previous
 * folio chooser and links the search. The destructor puts that chooser back. Each `abre` loads a
 * new search and returns whatever folio the script leaves selected.
 */
#include "fetal_capture/testing/busca_fetal_scripted.h"

#include "common/db/database.h"
#include "fetal_capture/fetal_controller.h"

namespace duvo::fetal_capture {

ScriptedBuscaFetal::ScriptedBuscaFetal() : anterior_(FetalController::eligeFolio()) {
    enlazaBusquedaFetal();
}

ScriptedBuscaFetal::~ScriptedBuscaFetal() {
    FetalController::eligeFolio() = anterior_;
}

QString ScriptedBuscaFetal::abre(QWidget *) {
    ++veces;
    BusquedaFetal b(db::cnBD());
    b.Carga();
    if (guion) guion(b);
    return b.sFolioSeleccionado;
}

}  // namespace duvo::fetal_capture
