#pragma once
// The application of the start parameters: the working database they name is
// opened on the shared connection (created from the template when it is missing
// and the operator agrees), the parameters are stored (param_store.h) and the
// closing date is written into the database's configuration row.
//
// No window here: the window passes the parameters its boxes hold and a hook for
// the one thing it does in the middle (the state box takes the focus after a
// creation).

#include <QSqlError>
#include <QString>
#include <functional>

#include "common/start_parameters.h"
#include "startup/param_store.h"

namespace duvo::startup {

// A text of digits written with at least `width` digits ("9" -> "09"); any other
// text, the empty one included, as it is.
QString formatoCeros(const QString &text, int width);

enum class ResultadoAplica {
    Aplicado,  // the working database is open and the parameters are stored
    SinCrear,  // the operator declined to create the missing database
    Fallido,   // another failure, already shown
};

struct AplicaHooks {
    // Runs after the missing working database was created, before it is opened.
    std::function<void()> alCrearBase;
};

// The structure upgrade of a change of working database (the program installs
// the same pass as the start-up's StartupHooks::actualizaEstructura). It gets
// the chosen database's structure version and answers whether that database is
// now current. Unset: a database of an older structure is refused.
std::function<bool(int)> &actualizaEstructuraAlCambiar();

// prAplicaParametrosInicio. The session takes the parameters (the state as two
// digits), the working database is named and opened on
// cnBD; when its file is missing the question "No se pudo abrir la Base de
// Datos, por favor verifique sus datos" CR CR "¿Desea crear la Base de Datos
// vacía?" (title "Parámetros de Inicio") is asked once, and Yes creates it from
// the template with the configured profile as owner and sets
// bParamSinConfigurar. Once open, the database's owner profile must admit the
// logged-in user's profile (the start-up's owner check; a refusal shows
// "No tiene permisos para abrir la base de datos actual"). Then the settings
// keys are written, the closing
// date goes into DUVOCfgIni, and the main window (when there is one) shows the
// new state and database and reads its reports from it.
//
// An existing database of an older structure is upgraded before it is opened,
// as at start-up: the upgrade warning, then actualizaEstructuraAlCambiar(). An
// upgrade that fails keeps the previous database.
//
// On No or on any failure, the session's parameters and names go back to what
// they were and cnBD is opened again on the database it was open on, so the
// program never goes on without its connection; the settings store and
// DUVOCfgIni are left untouched. An existing file is never replaced.
//
// A user with the read-only right is refused first (rehusaCambioParametros):
// Fallido, and nothing of the above is touched.
ResultadoAplica prAplicaParametrosInicio(const StartParameters &p, const AplicaHooks &hooks = {});

// True, after the read-only refusal ("... no puede cambiar los parámetros de
// inicio.", title "Parámetros de Inicio"), when the logged-in user has only the
// read-only right. The window's Editar and Aceptar ask it too.
bool rehusaCambioParametros();

// Set by the main window while it exists: shows the new database's entity in the
// status bar and points the reports at the database file. False with the error
// when the entity cannot be read.
std::function<bool(const QString &dataFile, QSqlError *err)> &mainWindowRefresh();

}  // namespace duvo::startup
