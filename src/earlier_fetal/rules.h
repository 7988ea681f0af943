#pragma once
// The field rules of the earlier fetal window, as the controller calls them
// when the focus is about to leave a box (txtdatos_Validate). With no rules
// installed every box may be left.
//
// The rules are a replaceable service: the module that holds them installs
// itself as the default (or a test for its lifetime, with ScopedOverride).
// They run only in the edit state (the controller's gate) and work on the
// window through the controller: its box texts and labels, escribe() to write
// a box (with bLlenadoAutomatico raised so that nothing moves on by itself),
// habilitaCaja(), enfoca(), the flags bAlta, bCambiosFetales, bSinAvanceParto
// and bFechaDesconocida, and db().

#include "common/service_slot.h"

namespace duvo::earlier_fetal {

class ControladorDefFetales;

class ReglasDefFetales {
public:
    virtual ~ReglasDefFetales() = default;
    // The box is being left; false keeps the focus in it (Cancel).
    virtual bool alSalir(ControladorDefFetales &, int /*caja*/) { return true; }
};

ServiceSlot<ReglasDefFetales> &reglasDefFetalesSlot();
// The installed rules, else the default; nullptr when there are none.
ReglasDefFetales *reglasDefFetales();

}  // namespace duvo::earlier_fetal
