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
bool ensureDataDirs(QString *error = nullptr);

}  // namespace duvo::paths
