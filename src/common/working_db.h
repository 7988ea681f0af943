#pragma once
// The working database: its file name built from the start parameters, its
// creation from the template, the one-row configuration table DUVOCfgIni and the
// rule that says which user profile may open a database owned by which profile.

#include <QString>

#include "common/start_parameters.h"

namespace duvo {

// The working database's file name from the start parameters (the closing date
// takes no part):
// "/DUVO" + year's 3rd-4th characters + state + the profile's suffix + ".mdb":
// 0 and 1 "_" + institution, 2 "_" + institution + jurisdiction, 3 "_" + CLUES,
// 4 "_SEMEFO" + municipality. Empty for any other profile, and empty (with error
// set) when a part is not of its alphabet and length (a year of exactly four
// digits; digits for state, jurisdiction and municipality; letters and digits
// for institution and CLUES), so no setting can make the name point outside the
// data folder, nor two years share one name.
QString armaNombreBD(const StartParameters &p, QString *error = nullptr);

// Sets session().sNombreBD from the session's start parameters: empty for an
// unknown profile or a refused part. Never fails.
void prArmaNombreBD();

// True when name is a plain working-database file name ("/DUVO....mdb" or
// "DUVO....mdb", letters, digits and "_" only).
bool nombreBDValido(const QString &name);

// Creates the working database Datos + name as a copy of the template and writes
// its configuration row (name without the leading separator, owner profile,
// TipoBase 0, the year of sAnoActual and the closing date sFechaCierre as an ISO
// date). The template is built first when missing. The copy is made under a
// temporary name, stamped, and renamed only when complete: a failure leaves
// nothing behind. An existing file of that name is never replaced. Failures are
// shown (title "DUVO - prCopiaBaseDatos") and reported by the result.
bool prCopiaBaseDatos(const QString &nombre, int propietario);

// Removes what killed runs left: the temporary files written outside Datos
// that the work folder records, the work folder Datos/.trabajo (work_folder.h)
// with everything else in it, and in Datos the hidden temporary copies that
// prCopiaBaseDatos, the template build and the safe copies write before their
// final rename (".<name>.<8 hex digits>.tmp") with their journals, the hidden
// files the writers of archives, workbooks and tables write before theirs
// (".<name>.<8 hex digits>.part"), and the compaction's copy "RDO<rest>.mdb"
// of a working database "DUVO<rest>.mdb" that is beside it. Names of no other
// form are never touched. The start-up runs it once no other copy of the
// program uses the data folder. Returns how many files and folders were
// removed.
int limpiaTemporales();

// The value of one column of the DUVOCfgIni row with IdSistema = 1, read through
// cnBD, as text ("" when there is no such row). FechaCierre comes back as
// dd/mm/yyyy. Column is one of IdSistema, NombreBD, Propietario, TipoBase, Anio,
// FechaCierre. Failures (unknown column, a Null value, no table, connection
// closed) are shown (title "DUVO - fnObtieneDatoCfg") and give "".
QString fnObtieneDatoCfg(const QString &columna);

// Writes the closing date (dd/mm/yyyy) into the configuration row through cnBD,
// as an ISO date. Failures, an invalid date among them, are shown (title
// "DUVO - prActualizaFechaCierre"); the result says whether it was written.
bool prActualizaFechaCierre(const QString &fecha);

// Whether a user of profile perfil may open a database owned by propietario:
// 0 any; 1 any but 0; 2 any but 0 and 1; 3 only 3; 4 only 4; other profiles none.
bool fnPermisoPerfil(int propietario, int perfil);

}  // namespace duvo
