#pragma once
// The case lists of the window "Informes" without widgets: the surveillance
// case list (deaths whose basic cause or a cause line is under epidemiological
// surveillance, or marked for it) and the maternal death case list (two lists:
// probable maternal deaths, and deaths whose basic cause is in CATMETRAMOS),
// each delivered as an .xlsx workbook the user names.
//
// The deaths are read from DEFUNCIONES joined to eleven catalogues; every
// "code - description" column is built as "code - description" even when the
// code or the description is missing. The place, affiliation, site, health
// unit and period fields of the window become a bound condition.
//
// The work tables EPIDEMIOLOGIA and EPIDEMIOLOGIA1 are TEMP tables: nothing is
// left in the working database after a run, failed or not. The workbook is
// written beside the target under a temporary name and renamed when complete.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace duvo::reportes {

// The seven fields of the window as they stand at the run.
struct CamposCasos {
    QString estado;       // state of occurrence, 2 digits; "", "36" and "99" mean every state
    QString municipio{};    // municipality of occurrence, 3 digits
    QString derecho{};      // health-service affiliation, 2 digits
    QString sitio{};        // site of occurrence, 2 digits
    QString clues{};        // health unit; counts only with a site
    QString fechaInicial{}; // dd/mm/yyyy, "__/__/____" or empty when blank
    QString fechaFinal{};
};

// The case filter: a condition over the alias DEF with its values bound in order.
struct FiltroCasos {
    QString texto;
    QVariantList valores;
    bool valido = true;   // false: a period date does not read as a date
    QString error;        // why, when not valid
    // " AND " + texto, or nothing for an empty filter.
    QString sufijo() const;
};

// A date box is blank: empty or "__/__/____" once trimmed.
bool fechaCasosEnBlanco(const QString &texto);
// A date box's text as a date (dd/mm/yyyy whatever the locale); invalid otherwise.
QDate leeFechaCasos(const QString &texto);

FiltroCasos fnArmaFiltroCasos(const CamposCasos &c);

enum class ListaCasos { Epidemiologicas, Maternas };

// The column names of the surveillance sheet (92) and of each maternal sheet (83).
QStringList columnasEpidemiologia();
QStringList columnasMaternas();
// The sheets a list writes, in order.
QStringList hojasCasos(ListaCasos lista);
// The name offered by the file dialog, without folder or extension.
QString nombreArchivoCasos(ListaCasos lista);

// Progress while rows are written: rows written so far (lets windows paint).
using AvanceCasos = std::function<void(qint64 filas)>;

struct ResultadoCasos {
    bool ok = false;
    int numero = 0;        // error number, when not ok
    QString descripcion;   // error text, when not ok
    qint64 filas = 0;      // rows written over all sheets
    // ok, but no death met the conditions: no workbook was written.
    bool sinCasos = false;
};

// Builds the list and writes the workbook at `ruta` (no dialog, no messages).
// On failure the target is as it was and no work table is left. A list that
// finds no death writes nothing (sinCasos) and leaves the target as it was.
ResultadoCasos escribeCasos(QSqlDatabase db, ListaCasos lista, const CamposCasos &campos,
                            const QString &ruta, const AvanceCasos &avance = {});

// Whether any death meets the list's conditions: ok with filas 1 or 0, or the
// failure (a filter refused, a statement failed).
ResultadoCasos hayCasos(QSqlDatabase db, ListaCasos lista, const CamposCasos &campos);

// The runs behind "Pre&liminar": asks for the file ("Exportar Datos"), builds
// the list, writes the workbook and shows the status texts; failures are shown
// here (title "Reportes") and not passed on. A cancelled dialog ends quietly.
// A list without deaths says so, as the report window does (kSinDefunciones),
// before any file is asked for.
void prGeneraCasosEpidemiologia(QSqlDatabase db, const CamposCasos &campos);
void prGeneraMuertesMaternas(QSqlDatabase db, const CamposCasos &campos);

// The asked-for target: the path with ".xlsx" when it had no extension, or
// empty when the dialog was cancelled, a replacement was declined or the
// target was refused (the reason shown).
QString pideArchivoCasos(ListaCasos lista);

}  // namespace duvo::reportes
