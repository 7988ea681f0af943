#pragma once
// The compaction of the working database (Herramientas, "Compactar &Base de
// Datos"; the backup of the whole database at state level runs it first).
//
// The child windows are closed through their own close path (a certificate
// being keyed asks its question; a refusal stops everything with nothing
// done), the main window is disabled, the shared connection is closed, a
// compacted copy is written as "RDO" + the working database's name after
// "DUVO" in Datos, checked, and renamed over the working database
// (safe_copy.h). The shared connection is opened again on every road; when
// that fails twice the error is shown and the program ends, since nothing in
// it can work without its connection.

#include <QString>
#include <functional>
#include <optional>

#include "common/service_slot.h"
#include "maintenance/safe_copy.h"

namespace duvo::maintenance {

// What only the windows know: the main window registers it
// (installRespaldoWindows); tests install a double.
class EntornoCompacta {
public:
    virtual ~EntornoCompacta() = default;
    // Closes every window but the main window, each through its own close
    // path, from the last opened to the first. False when one refused to close
    // (the windows closed before it stay closed).
    virtual bool cierraHijas() = 0;
    // Disables or enables the main window.
    virtual void habilitaPrincipal(bool habilitada) = 0;
    // Ends the program (after its message was shown): the connection could not
    // be opened again.
    virtual void terminaPrograma() = 0;
};
ServiceSlot<EntornoCompacta> &entornoCompactaSlot();

// The compacted copy's path for a working database path: its folder, "RDO"
// and the file name after "DUVO" ("/x/Datos/DUVO1209_01.mdb" ->
// "/x/Datos/RDO1209_01.mdb").
QString rutaCopiaCompacta(const QString &rutaBD);

// Deletes a compacted copy left by a compaction that did not end.
void borraCopiaCompacta(const QString &rutaBD);

// The file work alone: the compacted copy of the closed database at rutaBD,
// checked and renamed over it. No message, no window, no connection.
std::optional<FalloCopia> compactaArchivo(const QString &rutaBD);

enum class ResultadoCompacta {
    Compactada,   // the file was replaced by its compacted copy
    Rechazada,    // a window refused to close: nothing was done
    Fallida,      // the copy failed (shown); the database is as it was
    Terminada,    // the connection could not be opened again: the program ends
};

// The whole compaction as the menu runs it, with its texts and messages. The
// working database is session().sRutaBD; the connection reopened is the one
// cnBD held (the working database when it was not open).
ResultadoCompacta prCompactaBD();

// The menu item Herramientas, "Compactar &Base de Datos": the compaction, and
// a message when it has finished (its failures show their own).
ResultadoCompacta compactaDesdeMenu();

// Tests only: how the shared connection is opened again (by default
// db::openCnBD).
std::function<bool(const QString &ruta, QString *error)> &abreConexionCompacta();

}  // namespace duvo::maintenance
