/*
 * Fills the rule table once and answers look-ups by field index; an index outside the arrays is
 * dropped on registration and gives null on look-up, which the entry points treat as a passing
 * field.
 */
#include "death_rules/rule_table.h"

namespace duvo::death_rules {

void TablaReglas::texto(int index, Regla interactiva, Regla silenciosa) {
    if (index < 0 || index >= kTextos) return;
    textos_[index] = {interactiva, silenciosa};
}

void TablaReglas::fecha(int index, Regla ambas) {
    if (index < 0 || index >= kFechas) return;
    fechas_[index] = {ambas, ambas};
}

const FilaRegla *TablaReglas::textoDe(int index) const {
    return index >= 0 && index < kTextos ? &textos_[index] : nullptr;
}

const FilaRegla *TablaReglas::fechaDe(int index) const {
    return index >= 0 && index < kFechas ? &fechas_[index] : nullptr;
}

const TablaReglas &tablaReglas() {
    // Built on the first call only, so each registration function runs once; a later registration
    // of the same index replaces an earlier one.
    static const TablaReglas tabla = [] {
        TablaReglas t;
        registraFolio(t);
        registraEdad(t);
        registraIdentidad(t);
        registraSexo(t);
        registraMedidas(t);
        registraSociales(t);
        registraLugares(t);
        registraSitio(t);
        registraCausas(t);
        registraBloques(t);
        registraCertificante(t);
        registraFechas(t);
        return t;
    }();
    return tabla;
}

}  // namespace duvo::death_rules
