#pragma once
// The record store of DEFUNCIONES: loading one certificate by its key, saving a
// new certificate and saving changes to a stored one.
//
// A save runs as one transaction: the certificate's statement, its follow-up
// (creation stamps and flags of a new record, modification stamps of a change)
// and the movement-log row of DEFUNCIONESMovimientos. Either all of it is
// stored or nothing is, and a failure is reported. Every value is a bound
// parameter; the column lists come from the field model.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "common/session.h"
#include "death_record/record.h"

namespace duvo::death_record {

// What a save takes from the session: the capture place, the user, today and
// the chosen sheet type. deSesion() reads them from session(); tests may fill
// one by hand.
struct ContextoCaptura {
    QString sEstadoActual;
    QString sJurActual;
    int iPerfilAcceso = 0;
    QString sLugarCaptura;
    QString sMpoCaptura;
    QString sCluesCaptura;
    QString sFechaCierre;  // dd/mm/yyyy
    QString usuario5;      // Nom_Usu, five characters blank-padded
    bool soloConsulta = false;
    QDate hoy;
    QString sTipoHojaSel;  // "1" original, "2" green sheet or photocopy

    static ContextoCaptura deSesion();
    QString nivel() const { return QString::number(iPerfilAcceso); }
    QString hoyTexto() const { return hoy.toString(QStringLiteral("dd/MM/yyyy")); }
};

enum class FallaGrabado {
    Ninguna,
    SoloConsulta,  // the user may not change records
    DatoInvalido,  // a value that cannot be stored (a number box with letters, a bad closing date)
    LlaveDuplicada,     // the key of another stored certificate
    RegistroNoHallado,  // a change or delete whose key matches no stored row
    LlaveRepetida,      // a change or delete whose key matches more than one stored row
    ErrorBaseDatos,     // any other database error
};

struct ResultadoGrabado {
    bool ok = false;
    FallaGrabado falla = FallaGrabado::Ninguna;
    QSqlError error;  // the database error, when there was one
    QString mensaje;  // the text to show the user
    QString titulo;   // the box's title ("" shows the program's title)
    qint64 rowid = 0;  // the row id a new certificate was stored under
};

// Titles of the record module's boxes.
QString tituloModulo();   // "Certificados de Defunción"
QString tituloAlta();     // "Certificados de Defunción -- Alta"
QString tituloCambios();  // "Certificados de Defunción -- Cambios"

// The text shown when a change would give the certificate the key of another one.
QString mensajeLlaveDuplicada();

// Loads the certificate with that stored key. False with err clear when no
// row has it; false with err set on a database error.
bool cargaCertDef(QSqlDatabase db, const LlaveCertificado &llave, RegistroCertDef *out,
                  QSqlError *err = nullptr);

// Saves a new certificate: the row, its creation stamps, DEFEXTEMPORANEO, the
// three follow-up flags, the civil registry and the movement row "A".
ResultadoGrabado grabaAlta(QSqlDatabase db, const RegistroCertDef &r, const ContextoCaptura &ctx);

// Saves changes to the stored certificate found by `original` (its stored key;
// the folio comes from txtdatos(0)): content, modification stamps and place,
// and the movement row (the folio's pending row marked "M", or a new one).
ResultadoGrabado grabaCambios(QSqlDatabase db, const RegistroCertDef &r,
                              const LlaveCertificado &original, const ContextoCaptura &ctx);

// Deletes the stored certificate with that key and writes its row of
// DEFUNCIONESBorradosCancelados (folio, user, today, capture place), all in one
// transaction. Only that certificate goes: others sharing its folio stay.
// RegistroNoHallado when no stored row has the key, LlaveRepetida when more
// than one has it; nothing is written then.
ResultadoGrabado borraCertDef(QSqlDatabase db, const LlaveCertificado &llave,
                              const ContextoCaptura &ctx);

// The capture window's entry points: save on the shared connection with the
// session's context, show the failure in a critical box (hourglass meanwhile)
// and answer whether it was stored. The update finds its row by
// session().LlaveOriginal.
bool fnGrabaAltaCertDef(const RegistroCertDef &r);
// As above; `rowid` gets the stored row's id (0 when nothing was stored).
bool fnGrabaAltaCertDef(const RegistroCertDef &r, qint64 *rowid);
bool fnGrabaCambiosCertDef(const RegistroCertDef &r);

// Shows a failed save's message as the record writers do.
void muestraFalla(const ResultadoGrabado &res);

}  // namespace duvo::death_record
