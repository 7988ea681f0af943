#pragma once
// Where the program finds its read-only resources and its writable data.
//
// Program folder: Reportes/ (report definitions), RECURSOS/ (pictures), schema.sql
// and seed/ (the template's tables and seed catalogues). In the source tree it is data/.
// Data folder: Datos/ (template and working databases, package work files) and
// Archivos_para_MMDS/. DUVO_HOME overrides the data folder.

#include <QString>

namespace duvo::paths {

// Folder holding Reportes/, RECURSOS/, schema.sql and seed/. DUVO_PROGRAM_DIR
// overrides; otherwise the installed share folder beside the executable, else the
// source tree's data/ folder.
QString programDir();
QString reportesDir();
QString recursosDir();
QString seedDir();      // the folder of schema.sql and seed/ (the program folder)

// Writable data folder (created on demand).
QString dataDir();
QString datosDir();     // dataDir()/Datos
QString mmdsDir();      // dataDir()/Archivos_para_MMDS
QString plantillaPath();  // datosDir()/DUVO0000.mdb

// Creates the data folders when missing; false when they cannot be made.
// Datos and Archivos_para_MMDS are made the user's alone (0700), also when an
// older installation left them open to others; a data folder made here is
// too. A data folder that exists (a DUVO_HOME the user chose) keeps its mode.
bool ensureDataDirs(QString *error = nullptr);

// Files and folders the process creates from now on are its user's alone
// (files 0600, folders 0700): the file mode creation mask becomes 077. The
// data folder holds names, CURP and causes of death, and one workstation is
// often shared by several accounts. The start-up calls it first. The mask the
// user started with is kept (umaskDelUsuario): the writers give it back to
// the files they put outside Datos (temporal::renombra).
void restrictNewFilesToUser();

// The file mode creation mask the user started the program with (the one in
// force now when restrictNewFilesToUser() was not called). Files written
// outside Datos (packages, backups, exports to a folder of the user's
// choosing) take the mode it gives a new file.
unsigned umaskDelUsuario();

// Whether a path lies in Datos or below it.
bool dentroDeDatos(const QString &path);

// Gives a file copied into the data folder the mode of one made there
// (0600): a copy keeps its source's mode. False when it cannot be set.
bool makeFilePrivate(const QString &path);

}  // namespace duvo::paths
