#pragma once
// The checks of the start-up that need no window: reading the start parameters,
// whether they are configured, the owner check of a working database, reading a
// file's structure version and the upgrade warning's text.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace duvo::startup {

// A failure of the start-up, shown as "number - description".
struct StartupError {
    int number = 0;
    QString description;
    QString text() const;
};

// Reads the start parameters of settings group ParamInicio into the session,
// with the start-up's defaults (leeParamInicioArranque), and sets sRutaDatos.
// False when Perfil_Acceso is not a number or AnoActual is not a year of exactly
// four digits.
bool leeParametrosInicio(StartupError *err = nullptr);

// True when the text (blanks around it aside) is a year of exactly four digits.
bool anoValido(const QString &ano);

// True when the start parameters count as not configured (an empty state; the
// year and the profile always hold at least their defaults).
bool parametrosSinConfigurar();

// True when the data folder's Datos holds a working database (a file
// "DUVO*.mdb" other than the template DUVO0000.mdb): a first configuration has
// been accepted there once.
bool hayBaseDeTrabajo();

// The owner check that follows every opening of a working database: the owner
// profile of the database on cnBD (DUVOCfgIni.Propietario) must equal the
// logged-in user's profile or admit it (fnPermisoPerfil). A refusal shows
// "No tiene permisos para abrir la base de datos actual" (title "DUVO - Principal").
enum class OwnerCheck { Allowed, Refused, Failed };
OwnerCheck checkDatabaseOwner(StartupError *err = nullptr);

// The upgrade warning shown before the structure upgrades run.
QString textoAvisoActualizacion();

// Error numbers of the start-up failures that carry no database error of their own.
constexpr int kErrTipos = 13;   // a setting that should be a number is not one
constexpr int kErrNoAbre = 14;  // the database file cannot be opened (SQLITE_CANTOPEN)
constexpr int kErrNoEsBD = 26;  // the file is no database of ours (SQLITE_NOTADB)

// A date as the settings store or the configuration row keeps it (dd/mm/yyyy,
// d/m/yyyy or ISO); invalid when none of them reads.
QDate leeFecha(const QString &text);

// Opens a working database file for a moment and reads its structure version.
// A file that is no database of this system (an empty file, another program's
// SQLite file: no DUVOCfgIni or DEFUNCIONES table) has none: false with
// kErrNoEsBD.
bool leeVersionEstructura(const QString &path, int *version, StartupError *err);

// leeVersionEstructura, and a structure newer than this program's is refused
// too (kErrNoEsBD): this version cannot know what a later one changed.
bool revisaEstructura(const QString &path, int *version, StartupError *err);

// Proves that the database open on db can be written: a table is created and
// rolled back. A read-only file or a folder where SQLite cannot create its
// journal is reported in Spanish, naming the file (err takes SQLite's number).
// A database busy in another program proves nothing and passes.
bool revisaEscritura(QSqlDatabase db, StartupError *err);

// The status bar's entity text: the state's name, " - " and the year, or the
// year alone when the state is not in CATESTADOS. False with err when the
// catalogue cannot be read.
bool textoEntidadBarra(QSqlDatabase db, const QString &estado, const QString &ano,
                       QString *texto, QSqlError *err = nullptr);

// The year of a statistics-office database: its DUVOCfgIni row with TipoBase 1.
// Empty when there is none or it cannot be read (no such database).
QString anioBaseINEGI(QSqlDatabase db);

}  // namespace duvo::startup
