#pragma once
// The export query window frmGenConsultas without its widgets: the columns the
// operator chooses from DEFUNCIONES, the condition of the criteria builder, an
// order and an output; its run leaves the query's statements in
// consultaExportada() and says which window comes next (the result grid or the
// printed list). The work table GenConsul holds the query's rows while they
// are exported or printed; the window drops it when it closes. It is a
// temporary table of the connection, so a query never writes the working
// database (a read-only user's file stays as it was, and another writer's
// lock does not stop it).
//
// Column names come only from the table's own columns; the condition is the
// builder's (values bound) or a hand-edited criteria text that
// condition_guard.h accepted.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "search_queries/criteria.h"

namespace duvo::search {

// The outputs of the " Formato " frame, by option index.
enum class FormatoSalida { Access = 0, Excel = 1, Dbase = 2, Imprimir = 3 };

// The statements of the last run, process-wide (the result window and the
// printed list read them).
struct ConsultaExportada {
    // The grid form: "SELECT <columns> FROM DEFUNCIONES <tail>", '?' bound from binds.
    QString sSQLConsulta;
    QVariantList binds;
    // The make-table form's query: the same rows, written into GenConsul.
    QString sSQLConsultaInto;
    QVariantList bindsInto;
    QStringList columnas;       // of sSQLConsultaInto, in the chosen order
    QStringList columnasGrid;   // of sSQLConsulta
    FormatoSalida formato = FormatoSalida::Access;
};
ConsultaExportada &consultaExportada();

// Name of the work table.
QString tablaGenConsul();  // "GenConsul"

// Drops GenConsul and makes it anew from the statement (with the chosen
// columns' declared types of DEFUNCIONES), in one transaction. False with err
// when it fails; no GenConsul is left then.
bool creaGenConsul(QSqlDatabase db, const QString &sqlSelect, const QVariantList &binds,
                   const QStringList &columnas, QSqlError *err);
// Drops GenConsul, ignoring errors.
void eliminaGenConsul(QSqlDatabase db);

// Title of the window's message boxes.
QString tituloGeneraConsultas();  // "Genera Consultas"

class GeneradorConsultas {
public:
    explicit GeneradorConsultas(QSqlDatabase db);
    // Drops GenConsul (the window's clean-up).
    ~GeneradorConsultas();

    const ColumnasConsulta &columnas() const { return cols_; }
    // lstSeleccion.
    const QStringList &seleccion() const { return seleccion_; }

    // ">": adds a column; a column already chosen is refused with "Ya agrego
    // este campo: " + column (false).
    bool agrega(const QString &columna);
    // ">>": every column in table order.
    void agregaTodas();
    // "<": removes the chosen entry at `indice`; -1 (none selected) says "No ha
    // seleccionado ningún campo" (false).
    bool quita(int indice);
    // "<<" and Esc.
    void quitaTodas() { seleccion_.clear(); }

    enum class Resultado { Detenido, Grid, Imprimir };
    // "&Ejecutar": checks a condition column and a chosen column, builds the
    // statements (consultaExportada()), checks a hand-edited condition and
    // whether the query finds certificates. Grid: the result window comes next
    // (sSQLConsulta set); Imprimir: the printed list (sSQLConsulta untouched).
    Resultado ejecuta(const QString &columna, const QString &operador, const QString &valor,
                      const QString &criterio, const QString &orden, bool descendente,
                      FormatoSalida formato);

    // The statement text of the last run, for tests.
    QString ultimaSentencia() const { return ultima_; }

private:
    QSqlDatabase db_;
    ColumnasConsulta cols_;
    QStringList seleccion_;
    QString ultima_;
};

// The result grid's rows of the last run (sSQLConsulta) made into GenConsul,
// under the run's watch, before the result window opens. False when the run
// was cancelled or failed: the reason has been shown, no GenConsul is left and
// no result window opens.
bool preparaVistaConsulta(QSqlDatabase db);

// The printed list of the last run, up to its drawing: asks for the title
// ("Proporcione el Titulo del Reporte"; Cancel gives an empty title), makes
// GenConsul and gives the columns it prints, in the chosen order (the list
// sizes each from the values it prints). False when GenConsul could not be
// made; the reason has been shown (title "Exportar").
bool preparaReporte(QSqlDatabase db, QString *titulo, QStringList *columnas);
// The printed list's rows: GenConsul in the order its rows were written.
QString consultaListado();

}  // namespace duvo::search
