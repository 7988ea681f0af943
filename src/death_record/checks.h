#pragma once
// Checks of the death certificate record module that the field rules and the
// whole-record checks call: the form of a CURP, an illness duration against the
// deceased's age, and an ICD-10 code against the catalogue's sex and age limits.

#include <QSqlError>
#include <QString>

#include "death_record/record.h"

namespace duvo::death_record {

// True when each of the 18 positions holds a character of its class (letters,
// digits, H/M/X at position 11), each upper-cased first. Positions past the end
// of a shorter text pass, characters after position 18 are not looked at: the
// callers check the length first.
bool fnValidaCURP(const QString &sCURP);

// Duration of one cause (in the cause's time unit) against the deceased's age
// (txtdatos(10) in the unit of txtdatos(9)); true, after its warning, when the
// duration is the greater. It always answers false without a message: the
// cause's time-unit key it compares is the constant 0 (see the implementation).
bool fnValidaDuracionEdad(int iTiempo, const RegistroCertDef &r);

// Reasons of fnValidaCodigoCIE10.
enum RazonCIE10 : int {
    kCie10Valido = 0,            // passes, or a date of the certificate is incomplete
    kCie10Sexo = 1,              // code for the other sex
    kCie10UnidadMenor = 2,       // age unit finer than the lower limit's: too young
    kCie10EdadMenor = 3,         // same unit as the lower limit, age below it
    kCie10UnidadMayor = 4,       // age unit coarser than the upper limit's: too old
    kCie10EdadMayor = 5,         // same unit as the upper limit, age above it
    kCie10Asterisco = 6,         // asterisk code as basic cause
    kCie10NoCausaBasica = 7,     // code that may not be a basic cause
    kCie10Inexistente = 8,       // not in CatCIE10
    kCie10Eliminado = 9,         // removed code as basic cause
    kCie10InicioFuera = 10,      // age at onset outside the code's interval
    kCie10ErrorBD = -1,          // the catalogue could not be read: the check did not run
};

// Checks an ICD-10 code (trimmed by the caller) for the deceased's sex key
// (1 male, 2 female, 9 not specified), age unit key and age, whether it is the
// basic cause, and the cause's duration unit and duration (0 and 0 for the basic
// cause). r supplies the cause grid and the age boxes for a perinatal basic
// cause. Age units rank minutes < hours < days < months < years; the units 8
// (not applicable) and 9 (not specified) skip the age limits; a limit whose
// number is not a number is no limit. A database error stops the check: it
// answers kCie10ErrorBD, never "valid", with err set (or, when err is not given,
// after showing "number - description" in a critical box).
int fnValidaCodigoCIE10(const QString &sClave, int iSexo, int iClaveEdad, int iEdad,
                        bool bCausaBasica, int iClaveTiempo, int iTiempo,
                        const RegistroCertDef &r, QSqlError *err = nullptr);

}  // namespace duvo::death_record
