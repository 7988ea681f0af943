#pragma once
// The structure upgrade pass over every working database of Datos.
//
// The start-up runs it, after its warning, when the working database's
// structure is older than this program's; so does a change to another existing
// working database from the start parameters, before the switch. The pass walks
// the files "DUVO*.mdb" of Datos in name order (the template DUVO0000.mdb among
// them) and brings each one that is older up to date (upgrade_steps.h); every
// other file is left byte for byte as it was. Progress goes to the status panel
// ("file n of N" and its name) and the windows stay painted. At the end the
// closing message gives the start and end times and lists each file left out
// or failed, with why.
//
// Stop rule: a step may meet records it cannot carry (two certificates that
// would share one key). The file keeps its version. When it is the working
// database the stop message names the file and the folios involved, and the
// pass ends there, without its closing message; any other file goes into the
// closing message and the pass goes on.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "maintenance/upgrade_steps.h"

namespace duvo::maintenance {

// The progress text, each time the pass moves to another file.
using Avance = std::function<void(const QString &texto)>;

struct ResultadoPase {
    QDateTime inicio;
    QDateTime fin;
    std::vector<ResultadoArchivo> archivos;  // in the order they were handled
    bool detenido = false;                   // stopped at the working database (stop rule)
    // The working database's own result (ruta empty when the pass did not meet it).
    ResultadoArchivo trabajo;
};

// The files a pass walks: names matching "DUVO*.mdb" in the folder, in name
// order, whatever they are (links and folders are met and left out by
// actualizaArchivo).
QStringList archivosDelPase(const QString &carpeta);

// The pass over a folder without any message: each file upgraded with `pasos`
// up to `destino` (-1: db::schemaVersion()). `trabajo` is the working
// database's path; the pass stops after it when the stop rule meets it.
ResultadoPase recorreArchivos(const QString &carpeta, const QString &trabajo,
                              const Avance &avance = {},
                              const std::vector<PasoEstructura> &pasos = pasosEstructura(),
                              int destino = -1);

// The progress text for file n of total.
QString textoAvance(int n, int total, const QString &archivo);
// The closing message: the fixed text with the times, then one line per file
// left out or failed.
QString textoCierre(const ResultadoPase &pase);
// The stop message for a file (bare name), with the folios involved below it.
QString textoDetencion(const QString &archivo, const QStringList &folios);
// The message when the working database did not reach the current structure
// for another reason than the stop rule.
QString textoTrabajoSinActualizar(const ResultadoArchivo &trabajo);

// The pass as the program runs it: over session().sRutaDatos with the working
// database session().sRutaBD, hourglass and progress meanwhile (status panel,
// and `avance` when given). No message.
ResultadoPase ejecutaPase(const Avance &avance = {});

// The messages after a pass: the stop message, or the closing message and,
// when the working database did not reach the current structure, why. True
// when the working database is current, so the program may open it; false when
// it must not be used.
bool informaPase(const ResultadoPase &pase);

// Both: the structure upgrade of the start-up and of a change of working
// database.
bool prActualizaEstructura(const Avance &avance = {});

}  // namespace duvo::maintenance
