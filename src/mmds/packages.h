#pragma once
// The list of MMDS packages (Herramientas, "Codificación automatizada MMDS"):
// the log table DEF_PAQUETESMMDS and the folder Archivos_para_MMDS, the list as
// the package window shows it under its filter, the number the next package
// takes and the reset of the list with its files. The window (frmVisorMMDS)
// implements VisorMMDSForm and forwards its buttons to VisorMMDS.

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/ui/ui.h"

namespace duvo::mmds {

// One row of DEF_PAQUETESMMDS.
struct PaqueteMMDS {
    QString CONSECUTIVO;    // four digits
    QString FECHA_GENERA;   // dd/mm/yyyy
    QString RECIBIDO;       // "No", "Si" once the result file was received
    QString FOLIO_INICIAL;
    QString FOLIO_FINAL;
    QString CANTIDAD;
    QString ARCHIVO;        // "MMDS" + CONSECUTIVO + ".dbf"
};

// The column names, in the table's order (the grid's headings).
const QStringList &columnasPaquetes();

// The highest package number a four-digit name can hold.
inline constexpr int kUltimoConsecutivo = 9999;

// "MMDS" + number + ".dbf".
QString archivoPaquete(const QString &consecutivo);

// prCreaTablaPaquetesMMDS: creates DEF_PAQUETESMMDS when the working database
// lacks it; an existing table keeps its rows. Failures are passed over: the list
// shows a missing table as no package, and "&Nuevo" says what is wrong.
void prCreaTablaPaquetesMMDS(QSqlDatabase db);

// prCreaCarpetaMMDS: creates the package folder when missing. A failure, or a
// plain file of that name, is shown ("number - description" or "not a
// folder") and the result is false; the caller goes on.
bool prCreaCarpetaMMDS(const QString &carpeta);

enum class FiltroPaquetes { Todos, Recibidos, SinRecibir };

// What opening the list window prepares: the table and the folder when
// missing (above), for a user who may change data. A read-only session writes
// nothing: its list then shows no package until someone else made the table.
void preparaVisorMMDS(QSqlDatabase db, const QString &carpeta);

// The rows of the list under a filter, in package-number order.
bool leePaquetes(QSqlDatabase db, FiltroPaquetes filtro, QList<PaqueteMMDS> *out,
                 QSqlError *err = nullptr);

// The number of the next package: the highest CONSECUTIVO of the whole table
// plus one, four digits ("0001" for an empty table). Nothing, with the reason
// for the user, when the folder is missing, a stored number is not a number,
// the numbers are used up (past 9999) or the package file of that number is in
// the folder already (letter case aside).
std::optional<QString> siguienteConsecutivo(QSqlDatabase db, const QString &carpeta,
                                            QString *motivo);

// The question "Resetear lista" asks, lines separated by line breaks.
QString preguntaReseteo(const QString &carpeta);

// Empties DEF_PAQUETESMMDS (one transaction) and deletes the regular files
// directly in the folder whose names begin with "MMDS" (any letter case); links
// and folders are left alone. noBorrados receives the files that could not be
// deleted. False with err when the table could not be emptied (then no file
// was touched).
bool reseteaLista(QSqlDatabase db, const QString &carpeta, QStringList *noBorrados,
                  QSqlError *err);

// The list window as the commands drive it.
class VisorMMDSForm {
public:
    virtual ~VisorMMDSForm() = default;
    // Selects an option of the filter frame (without running its command).
    virtual void setFiltro(FiltroPaquetes filtro) = 0;
    // Shows the rows in the grid, its first row current.
    virtual void muestraPaquetes(const QList<PaqueteMMDS> &filas) = 0;
    virtual void setCaption(const QString &caption) = 0;
};

// Opens the package builder modally for the given number; set by the window
// library. Returns when the builder has closed.
std::function<void(const QString &consecutivo)> &abreGeneradorMMDS();
// Receives a result file for the list window; set by the reception of results.
// Unset, "&Recibe" is disabled.
std::function<void()> &recepcionMMDS();

// The caption before any row is current.
QString tituloVisorMMDS();
// The caption once a row is current: "Muestra Consulta. Registro: " n " de " m.
QString tituloRegistro(int posicion, int filas);
// The list's own caption for its current row (0-based, -1 for none) among
// `filas` rows: the record counter, or the window's title when no row is
// current (an empty list never keeps the counter of rows it no longer shows).
QString captionLista(int filaActual, int filas);

// The commands of the package list window over the working database.
class VisorMMDS {
public:
    VisorMMDS(VisorMMDSForm &form, QSqlDatabase db, QString carpeta);

    // Form_Activate: the filter "Todos" and the whole list.
    void activa();
    // optFiltro_Click: the list under that filter.
    void filtra(FiltroPaquetes filtro);
    // Each command of the window (a filter, Nuevo, Recibe, the reset) is a new
    // piece of work: what the last one left in the status panel ("El archivo
    // fué creado en: ...", "Borrando archivos") ends as it starts, and what it
    // leaves itself stays until the next one or until the window closes.
    // "&Nuevo": the next number, then the builder; the list again afterwards.
    void nuevo();
    // "&Recibe": the reception of a result file; every package again afterwards.
    void recibe();
    bool puedeRecibir() const;
    // Nuevo, Recibe and the reset change data: not for a read-only user.
    bool puedeCambiar() const;
    // "Resetear &lista . . .": after the question, the list and its files go.
    void resetea();

    FiltroPaquetes filtro() const { return filtro_; }
    const QList<PaqueteMMDS> &filas() const { return filas_; }

private:
    bool carga();
    void aplicaFiltro(FiltroPaquetes filtro);
    // Ends what the last command left in the status panel.
    void empiezaComando();

    // What the window's commands leave in the status panel goes with it; one
    // stretch per command.
    std::optional<ui::StatusStretch> estado_{std::in_place};
    VisorMMDSForm &form_;
    QSqlDatabase db_;
    QString carpeta_;
    FiltroPaquetes filtro_ = FiltroPaquetes::Todos;
    QList<PaqueteMMDS> filas_;
};

// True for a non-empty text of the digits 0-9 only.
bool soloDigitos(const QString &s);

}  // namespace duvo::mmds
