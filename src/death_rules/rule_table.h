#pragma once
// The rule table: which rule each field of the death certificate window has,
// in each mode. It is filled once by the registration functions below, one per
// group of fields, each in its own file; a group not built yet registers
// nothing and its fields pass in both modes.
//
//   field group                                file               function
//   folio 0, control folio 109                 folio_rules.cpp    registraFolio
//   age 10                                     age_rules.cpp      registraEdad
//   names 1-3, 93, 94, 100, CURP 12            identity_rules.cpp registraIdentidad
//   sex 4, birth folio 6, age unit 9           sex_rules.cpp      registraSexo
//   weight and height 11, 113-115              measure_rules.cpp  registraMedidas
//   coded social fields 5, 8, 13, 18-21, 33,   social_rules.cpp   registraSociales
//     34, 112, 116
//   places 7, 14-17, 24-32, 103-108, 118       place_rules.cpp    registraLugares
//   site, unit, jurisdiction, CLUES 22, 23,    site_rules.cpp     registraSitio
//     110, 117
//   cause grid 35+4k, 36+4k, 37+4k             cause_rules.cpp    registraCausas
//   maternal and violent blocks 84-92          block_rules.cpp    registraBloques
//   informant and certifier 95-99, 101, 102,   certifier_rules.cpp registraCertificante
//     119, 120
//   dates and hour mskDatos 0-4                date_rules.cpp     registraFechas
//
// Fields without a rule in either mode: the basic cause 83, the cause codes
// 38+4k and 111. The silent mode has no rule for the cause descriptions 35+4k
// either (their interactive rules alone are registered).

#include <array>
#include <functional>

#include "death_rules/rule_frame.h"

namespace duvo::death_rules {

// A rule: true when the field passes (silent) or may be left (interactive,
// where Cancel in the context decides as well).
using Regla = bool (*)(Contexto &);

struct FilaRegla {
    Regla interactiva = nullptr;
    Regla silenciosa = nullptr;
};

class TablaReglas {
public:
    static constexpr int kTextos = 121;
    static constexpr int kFechas = 5;

    // One rule for both modes (the rule looks at ctx.silent where they differ).
    void texto(int index, Regla ambas) { texto(index, ambas, ambas); }
    void texto(int index, Regla interactiva, Regla silenciosa);
    void fecha(int index, Regla ambas);

    const FilaRegla *textoDe(int index) const;
    const FilaRegla *fechaDe(int index) const;

private:
    std::array<FilaRegla, kTextos> textos_{};
    std::array<FilaRegla, kFechas> fechas_{};
};

// The table, filled on first use.
const TablaReglas &tablaReglas();

// Registration functions, one per field group (see above).
void registraFolio(TablaReglas &t);
void registraEdad(TablaReglas &t);
void registraIdentidad(TablaReglas &t);
void registraSexo(TablaReglas &t);
void registraMedidas(TablaReglas &t);
void registraSociales(TablaReglas &t);
void registraLugares(TablaReglas &t);
void registraSitio(TablaReglas &t);
void registraCausas(TablaReglas &t);
void registraBloques(TablaReglas &t);
void registraCertificante(TablaReglas &t);
void registraFechas(TablaReglas &t);

}  // namespace duvo::death_rules
