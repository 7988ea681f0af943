#pragma once
// The field rules of the fetal capture window, as the controller calls them on
// the events of the window's controls. Each hook has a default that does
// nothing (a leave passes), so with no rules installed every field passes.
// The rules read the controller's flags (bOmitirReglas, bModificacionFetal,
// bAltaFetal) and work on the window through the controller.
//
// The rules are a replaceable service: the module that holds them installs
// itself as the default (or a test for its lifetime, with ScopedOverride).

#include <QString>

#include "common/service_slot.h"

namespace duvo::fetal_capture {

class FetalController;

class ReglasFetal {
public:
    virtual ~ReglasFetal() = default;
    // The control is being left for another control of the window (Validate);
    // false keeps the focus in it. Not run when the focus goes to Cancelar.
    virtual bool alSalir(FetalController &, const QString & /*control*/) { return true; }
    // The control took the focus (GotFocus).
    virtual void alEntrar(FetalController &, const QString & /*control*/) {}
    // The control lost the focus (LostFocus).
    virtual void alPerder(FetalController &, const QString & /*control*/) {}
    // A list's choice changed: by the operator, by clearing the window or by
    // loading a certificate (Click).
    virtual void alElegir(FetalController &, const QString & /*lista*/) {}
    // A stored value was written into a box while a certificate is loaded (the
    // place boxes describe their code).
    virtual void alCargar(FetalController &, const QString & /*control*/) {}
    // A key went down (soltada false) or up (true) in the control; true when
    // the rule used it (F3 and F4 fill some boxes; any key coming up may move
    // the focus on, which leaves the key to the box).
    virtual bool tecla(FetalController &, const QString & /*control*/, int /*key*/,
                       bool /*soltada*/) {
        return false;
    }
    // The whole-certificate check found the CLUES blank: the health units of
    // the site's institution are offered.
    virtual void buscaClues(FetalController &) {}
};

ServiceSlot<ReglasFetal> &reglasFetalSlot();
// The installed rules, else the default; nullptr when there are none.
ReglasFetal *reglasFetal();

}  // namespace duvo::fetal_capture
