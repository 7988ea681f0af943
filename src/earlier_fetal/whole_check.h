#pragma once
// The whole-record check of the earlier fetal window (fnValidaDatosFetales),
// run by Grabar before a row is written: when adding, the folio (digits, not
// zero, not stored yet, padded to nine digits); the date of the expulsion; the
// required fields and a basic cause of four characters; the date of
// certification, not after today and not before the expulsion. It stops at
// the first failure and says where the operator must go.
//
// It works on the box texts and shows nothing itself: the result lists what
// to show, in order, and where to place the operator; the controller shows it.
// Whether a date is the unknown date is decided from its own boxes each time
// (99/99/9999, or a stored 00/00/0000 of the expulsion while changing), so an
// unknown date of one record or of one date never spares another.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "common/dates.h"
#include "earlier_fetal/field_model.h"

namespace duvo::earlier_fetal {

struct RevisionAnterior {
    bool ok = false;
    // Which check refused (for tests): "folio", "folio-existe", "fecha-def",
    // "fecha-def-invalida", the box index of a required field ("req-31"),
    // "causa-corta", "fecha-cert", "fecha-cert-invalida", "cert-futura",
    // "def-posterior", "error".
    QString paso;
    // What to show, in order: beeps, status texts and boxes.
    std::vector<CheckOutcome> avisos;
    // Placing: the tab to select (-1: none), whether its frame is enabled,
    // whether the other frames are disabled, and the box given the focus (-1:
    // none).
    int seccion = -1;
    bool habilitaMarco = false;
    bool soloEseMarco = false;
    int caja = -1;
    // A passed check of a new row: the folio as it is stored (nine digits).
    QString folio;
    // A passed check empties the status panel.
    bool limpiaPanel = false;
};

// The check. `cambiando`: a stored row is being changed (no folio checks).
// `hoy`: the session's today.
RevisionAnterior fnValidaDatosFetales(const ValoresCajas &cajas, bool cambiando, QSqlDatabase db,
                                      const QDate &hoy);

// A date of three boxes is the unknown date 99/99/9999.
bool fechaDesconocida(const QString &dia, const QString &mes, const QString &anio);

// Titles of the check's boxes.
QString tituloRevision();       // "Certificados de Defunción Fetales"
QString tituloCertificado();    // "Certificados de Defunción Fetal"
QString tituloFechas();         // "Certificado de Defunción Fetal"
QString tituloErrorRevision();  // "Certificado de Defunción Fetal - CDDF"

}  // namespace duvo::earlier_fetal
