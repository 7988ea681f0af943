#pragma once
// The statistical report run without widgets. One run takes the report window's
// selections as one plain value, walks every combination of one pass per level
// (entity, jurisdiction, municipality, CLUES, site, affiliation, sex, age group),
// selects each combination's deaths into the TEMP table PASOREPORTE of the shared
// connection, builds the kind's table REPLISTADO and prints it through the report
// service. A run writes nothing into the database file: its work tables are
// TEMP tables, dropped after each combination, also when it fails.
//
// The kinds this run computes itself need only how many deaths share a cause,
// pregnancy complication and age class: their PASOREPORTE holds those counts
// (Clave, DEFCOM_EMB, Clase, n), one grouped scan of the certificates. A run of
// many combinations whose varying levels each match one column to one value
// (every state, several municipalities...) scans the certificates once, grouped
// also by each varying level's pass, and takes each combination's counts from
// that table (PASOTODOS). A plugged-in generator gets one row per death.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace duvo::reportes {

enum class Agrupacion { GrandesGrupos, Quinquenal, Desagregada };
enum class Periodo { Todo, Meses, Dias };

// Everything the window chose, with "TODOS" already expanded into the level's
// items. A level list holding "TOTAL" alone, or empty, is one pass without
// condition; the entity list is one pass per item (empty: no report at all).
// Level items read as the combos show them: code, two blanks, description.
struct Selecciones {
    QString reporte;     // report kind as cmbReporte shows it
    QString subReporte;  // programme or surveillance list ("02  ..." / "TODAS"), or empty
    QString tipoLugar;   // "Residencia", "Ocurrencia" or "Registro"

    QStringList entidades;  // "36  ESTADOS UNIDOS MEXICANOS" is the whole country
    QStringList jurisdicciones, municipios, clues, sitios, derechohabiencias, sexos;
    bool sexoOculto = false;  // "Maternas", programme "02": women only

    bool edadVisible = true;  // false for "EDAS" and "IRAS": under five
    Agrupacion agrupacion = Agrupacion::GrandesGrupos;
    QStringList gruposEdad;   // group labels or "TOTAL"; empty: combo disabled
    int edadDe = 0, edadA = 0;  // single-year range

    bool causasVisible = false;
    QString tipoCausa = QStringLiteral("TODO");  // "TODO", "CAPITULO" or "CAUSAS"
    QStringList causas;                          // chapters or ICD-10 codes

    bool notificacionesVisible = false;
    QStringList notificaciones;  // ticked labels, in list order

    Periodo periodo = Periodo::Todo;
    QString anio;              // "2012"
    QString mesUno, mesDos;    // month items: "01 ENERO"
    QDate fechaInicial, fechaFinal;
    bool extemporaneos = false;  // extemporaneous records count
};

// The levels, outermost first.
enum Nivel { Entidad, Jurisdiccion, Municipio, Clues, Sitio, Derechohabiencia, Sexo, Edad, kNiveles };

// One combination: its code and label pieces per level and the level conditions.
struct Combinacion {
    QString cve[kNiveles];
    QString nom[kNiveles];
    QStringList condiciones;  // SQL conditions of levels 1 to 8, values as '?'
    QVariantList valores;     // their values, in order
    int paso[kNiveles] = {};  // which of its level's passes each level is
};

// A finished filter: text without WHERE, with its bound values in order.
struct Filtro {
    QString texto;
    QVariantList valores;
};

// The combinations of a run, in nesting order (before any is found empty).
QList<Combinacion> combinaciones(const Selecciones &s);

// The finished filter of one combination: its level conditions and those of the
// whole run (causes, notifications, report kind, period, extemporaneous records,
// coded cause). Causes bind through the TEMP table rep_causas (see preparaCausas).
Filtro armaFiltro(const Selecciones &s, const Combinacion &c);

// "Notificación Internacional, Obligatoria": the notification heading piece.
QString nombreNotificacion(const QStringList &notificaciones);

// The code before an item's two blanks, at most n characters.
QString codigoItem(const QString &item, int n);

// The age-class column of a five-year or grand-group label; empty for "TOTAL".
QString codigoEdad(Agrupacion a, const QString &etiqueta);

// Report identifier ("Detallada", "EDAS"...), empty for a kind this run lacks.
QString idReporte(const QString &reporte);

// The group labels of a grouping, in the order of its combo after "TOTAL" and
// "TODOS" (empty for single years).
QStringList etiquetasEdad(Agrupacion a);

// A report kind whose computation lives outside this run. It is called for
// each combination with PASOREPORTE holding its deaths (at least one); it
// builds its own tables, prints, and returns false when it failed (its message
// already shown). The run drops PASOREPORTE after it.
using GeneradorReporte =
    std::function<bool(QSqlDatabase db, const Selecciones &s, const Combinacion &c)>;
// Plugs a generator in for a kind (an empty function takes it out again).
void registraGenerador(const QString &reporte, GeneradorReporte generador);
// Whether a run can make the kind: its own age tables or a plugged generator.
bool reporteDisponible(const QString &reporte);

// The definition that prints a kind under a grouping ("rptDUVO_GRANDES_GRUPOS"...).
QString definicionReporte(const QString &reporte, Agrupacion a);

// Headings and titles of one printed report.
struct Encabezados {
    QString p1, p2, p3, p4;
    QString titulo;   // report title: the kind in upper case
    QString ventana;  // identifier + code pieces (the name of the report's PDF)
};
Encabezados encabezados(const Selecciones &s, const Combinacion &c);

// An age class: its REPLISTADO column and its condition over PASOREPORTE.
struct ClaseEdad {
    QString columna;
    QString condicion;
};
// The columns after Totales for a grouping (single-year: the range's years).
QList<ClaseEdad> clasesEdad(const Selecciones &s);

// The single-year workbook of a run: Datos/EdadDesagregada.xlsx.
QString rutaEdadDesagregada();

// Sheet names of a run's single-year workbook: "EdadDesagregada" for one
// combination, else each combination's identifier cut to 31 characters and
// made unique.
QString nombreHoja(const QString &identificador, int combinaciones, QStringList *usados);

// What the report window says, in the status panel and in an information box,
// after a run in which no combination selected a death, so that an empty
// selection is not taken for a button that did nothing.
inline const QString kSinDefunciones =
    QStringLiteral("No hay defunciones que cumplan las condiciones seleccionadas.");

class CorridaReporte {
public:
    explicit CorridaReporte(QSqlDatabase db);
    ~CorridaReporte();

    // Called before each combination with its index and the total; false stops
    // the run between combinations.
    std::function<bool(int indice, int total)> progreso;
    // Called with REPLISTADO filled, before it is printed (tests read it).
    std::function<void(const Combinacion &)> alLlenar;

    // Runs every combination. False when a statement failed (the box titled
    // "Reportes DUVO" has been shown and nothing was printed for it), when the
    // notification check failed, or when stopped. With single years, every
    // combination with deaths becomes a sheet of one workbook, written whole
    // at the end of the run (nothing is left when the run fails or stops).
    bool ejecuta(const Selecciones &s);

    int reportesMostrados() const { return mostrados_; }
    // Combinations of the last run that selected at least one death.
    int combinacionesConDefunciones() const { return conDefunciones_; }

private:
    bool combinacion(const Selecciones &s, const Combinacion &c, int total);
    bool escribeHoja(const Combinacion &c, const Selecciones &s, int total);
    bool falla(const QString &texto);
    void limpia();
    // The one grouped pass of a run of many combinations, when its levels allow
    // it (else nothing is made); false after a failed statement.
    bool preparaUnaPasada(const Selecciones &s, int combinaciones);
    void limpiaPasada();
    QSqlDatabase db_;
    bool unaPasada_ = false;
    QList<int> variantes_;  // the levels of more than one pass, in PASOTODOS
    int mostrados_ = 0;
    int conDefunciones_ = 0;
    struct Libro;
    std::unique_ptr<Libro> libro_;  // the single-year workbook of the current run
};

}  // namespace duvo::reportes
