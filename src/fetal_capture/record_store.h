#pragma once
// The record store of DEFFETAL: insert, update and delete of a fetal death
// certificate held in the record buffer, and the look-ups of the fetal
// capture (folio, sheet type, institution value and id, the row of a folio).
//
// Every value is a bound parameter, so names with apostrophes are stored as
// typed. Each save and each delete is one transaction and answers whether it
// was stored; on a failure nothing is written and the caller keeps its mode
// and its data. A delete also writes the folio's row of
// DEFFETALBorradosCancelados, the log of deleted fetal certificates that the
// sends carry to the next level.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>

#include "death_record/record_store.h"
#include "fetal_capture/field_model.h"
#include "fetal_capture/record.h"

namespace duvo::fetal_capture {

using death_record::FallaGrabado;
using death_record::ResultadoGrabado;

// What a save or delete takes from the session; deSesion() reads it, tests
// fill one by hand.
struct ContextoFetal {
    QString usuario5;       // Nom_Usu, five characters blank-padded
    bool soloConsulta = false;
    QString sEstadoActual;  // two digits
    QDateTime ahora;
    // The capture place, for the deletion log.
    int iPerfilAcceso = 0;
    QString sLugarCaptura, sJurActual, sMpoCaptura, sCluesCaptura;

    static ContextoFetal deSesion();
    // The stamp text of the moment: "dd/mm/yyyy hh:mm:ss".
    QString sello() const;
};

// Insert: the buffer's user and stamp fields take the context's user and
// moment, then the row is inserted with the same user and stamp in the
// creation and modification columns, and edo from the buffer. A folio already
// stored is refused with the insert's message.
ResultadoGrabado sbInsertaDatos(QSqlDatabase db, RegistroFetal &r, const ContextoFetal &ctx);

// Update of the row whose FETFOLIO is the buffer's key: every item column, the
// sheet type and the modification stamps. FETFOLIO, the creation stamps and
// edo stay as stored. A folio that matches no row is a failure.
ResultadoGrabado sbActualizaDatos(QSqlDatabase db, RegistroFetal &r, const ContextoFetal &ctx);

// Delete of the row of that folio, with its row of DEFFETALBorradosCancelados
// (folio, user, date, capture place). A folio that matches no row is a failure
// and writes nothing.
ResultadoGrabado sbEliminaFolio(QSqlDatabase db, const QString &folio, const ContextoFetal &ctx);

// Shows a failed write's message (critical, OK) as the store reports it.
void muestraFallaFetal(const ResultadoGrabado &res);

// Titles and texts of the store's boxes, letter for letter (typos included).
QString tituloInserta();   // "Erro Inserta Datos"
QString tituloActualiza(); // "Erro Inserta Datos new "
QString tituloElimina();   // "Erro sbEliminaFolio "

// ---- saving the window's certificate (GuardaRegistro) ----
struct ResultadoGuardado {
    enum class Accion { Ninguna, Actualizado, Insertado, FaltaFolio, Falla } accion = Accion::Ninguna;
    ResultadoGrabado grabado;  // the insert's or update's result
    QString sFolioEncontrado;  // the folio look-up's answer ("0" when not stored)
    bool ok() const { return accion == Accion::Actualizado || accion == Accion::Insertado; }
};
// Looks the trimmed folio up, copies the window into the buffer
// (AsignaVariables) and updates the stored row or inserts a new one. A blank
// folio stores nothing ("Falta Folio"). Shows nothing.
ResultadoGuardado guardaRegistro(QSqlDatabase db, const FormaFetal &forma, RegistroFetal &r,
                                 const ContextoFetal &ctx);
// The text shown for a blank folio (OK, the program's title).
QString textoFaltaFolio();

// ---- look-ups (a database error goes to err; the answer is then as for no row) ----

// The stored folio, or "0" when DEFFETAL has no row for it (or a null folio).
QString fnExisteFolioFetal(QSqlDatabase db, const QString &folio, QSqlError *err = nullptr);
// The stored sheet type of a folio; empty when none (no row or null).
QString fnObtenTipoHojaFolio(QSqlDatabase db, const QString &folio, QSqlError *err = nullptr);
// Description of a sheet type in CatTipoHojaCertificado; empty when none.
QString fnObtenDescTipoHoja(QSqlDatabase db, const QString &tipoHoja, QSqlError *err = nullptr);
// tis_Valor of an institution id as a whole number in digits: "0" for an id the
// catalogue lacks (or a value that is no number), "1" for a null value.
QString fnObtenValorInstitucion(QSqlDatabase db, const QString &idInstitucion,
                                QSqlError *err = nullptr);
// TIS_Id of the institution whose tis_Valor equals that number: 0 when none, 1
// when its id is null. Several rows: the lowest id.
int fnObtenIdInstitucion(QSqlDatabase db, int valorInstitucion, QSqlError *err = nullptr);
// The stored row of a folio (fnAbreRegistroFetal): false when there is none.
bool fnAbreRegistroFetal(QSqlDatabase db, const QString &folio, QSqlRecord *fila,
                         QSqlError *err = nullptr);


// ---- the earlier paper form ----
// Both fetal windows keep their certificates in DEFFETAL. The current window
// always stores a sheet type; a row without one (null or blank) was keyed in
// the earlier paper form, and only the earlier window may change or delete it
// (and only the current window a row with one).
bool esFormatoAnterior(const QSqlRecord &fila);
// The refusal either window shows when Cambios or a delete meets a row of the
// other form; it names the window that can change the row.
QString textoFormatoAjeno(bool filaDelFormatoAnterior);

// The columns and texts the earlier window writes (column names from its fixed
// field model; a name that is no column of DEFFETAL refuses the whole write).
using ColumnasFetales = QList<QPair<QString, QString>>;
// Insert of a new row of the earlier form: FETFOLIO, the columns, the creation
// and modification stamps and edo (the context's state); the sheet type stays
// null. A folio already stored is refused with the insert's message.
ResultadoGrabado sbInsertaFormatoAnterior(QSqlDatabase db, const QString &folio,
                                          const ColumnasFetales &columnas,
                                          const ContextoFetal &ctx);
// Update of the stored row of that folio, only while it is a row of the
// earlier form: the columns given and the modification stamps; every other
// column (creation stamps, edo, the current form's own items) stays as stored.
// A folio that matches no such row is a failure and writes nothing.
ResultadoGrabado sbActualizaFormatoAnterior(QSqlDatabase db, const QString &folio,
                                            const ColumnasFetales &columnas,
                                            const ContextoFetal &ctx);

}  // namespace duvo::fetal_capture
