#pragma once
// The reviewed reception (mode 12) without widgets: the review table
// DEFUNCIONES_REVISA built from the received records (DEFUNCIONESORIG) and the
// stored ones, the reviewer's turn, the completion (cancellations, locks,
// counts) and the application of the decisions to the stored table.
//
// Everything runs on the shared connection inside the reception's open
// transaction; the work tables (DEFUNCIONESORIG, DEF_BC, DEFUNCIONES_BP,
// DEFUNCIONES_REVISA, DEF_R_1, DEF_R_2, DEF_MANTENER_CIE_EXISTENTE) live in the
// connection's temp schema, so unqualified names find them first. Statements
// are generated from the named column sets of common/db/column_sets.h; values
// are always bound.
//
// Layout of DEFUNCIONES_REVISA (deaths): DEFFOLIO, todos, tipo_de_hoja ("TH"),
// lugar_de_captura ("LC"), codigos_de_la_cie ("CIE"), banderas_de_vigilancia
// ("V"), maternas_ap_22 ("MAT"), otro_dato_diferente ("ODD"),
// registro_bloqueado ("B"), nuevo ("N"), accion ("A", "S", "C", '' or NULL).
// Fetal: FETFOLIO, todos, tipo_de_hoja, lugar_de_captura, codigos_de_la_cie,
// otro_dato_diferente, nuevo, accion.

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "common/service_slot.h"

namespace duvo::exchange {

// What the reviewer and the completion know of the reception.
struct ContextoRevision {
    bool fetal = false;           // bRecepcionFetal
    int perfilReceptor = 0;       // iPerfilAcceso of the receiving installation
    int perfilRemitente = -1;     // the package's claim; -1 for the older sender
    QString archivoRecibido;      // the package's file name without extension
    std::function<void(const QString &)> estado;  // status panel texts
};

// The counters of the review frame of the reception window (fraReportes(3)).
struct CuentasRevision {
    qint64 recibidos = 0;       // "Total contenido originalmente:" lblDatos(20)
    qint64 sinDiferencias = 0;  // "Sin diferencias:" lblDatos(22)
    qint64 bloqueados = 0;      // "Por bloqueo:" lblDatos(24)
    qint64 cancelados = 0;      // "Cancelados:" lblDatos(13)
    qint64 s = 0, c = 0, a = 0, n = 0;
};

enum class DecisionRevision { Aceptada, Cancelada };

// The reviewer's turn: the review window of the program, or a script in tests.
// It leaves its decisions in DEFUNCIONES_REVISA (accion, registro_bloqueado)
// and sets the keep-coding flag (iMantenerCIEExistente).
class RevisorRecepcion {
public:
    virtual ~RevisorRecepcion() = default;
    virtual DecisionRevision revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) = 0;
};
// Set by the window library (the review window); tests install a script.
ServiceSlot<RevisorRecepcion> &revisorRecepcionSlot();

// Steps 0-22: builds DEFUNCIONES_REVISA and its two counts (recibidos,
// sinDiferencias). False with `error` set when a statement failed.
bool construyeRevision(QSqlDatabase cn, const ContextoRevision &ctx, CuentasRevision *cuentas,
                       QSqlError *error);

// Rows with decision "A" whose received record repeats the key of a stored
// record (deaths: the ten key columns; fetal: FETFOLIO): their folios, sorted,
// each once. Both the review window's "&Iniciar" and the completion refuse
// while this is not empty.
QStringList foliosAdicionRepetida(QSqlDatabase cn, bool fetal, QSqlError *error = nullptr);

// Rows that still need an action at "&Iniciar": neither new nor locked, with
// an empty or NULL accion.
qint64 filasSinAccion(QSqlDatabase cn, bool fetal, QSqlError *error = nullptr);

// What a read-only user is told the review cannot do ("aplicar la revisión de
// un paquete"): the review window's "&Iniciar" and completaRevision refuse it.
inline const QString kAccionAplicarRevision = QStringLiteral("aplicar la revisión de un paquete");

// After an accepted review: cancellations (deaths), the lock step, the counts
// and the application of the decisions; DEFUNCIONES_REVISA, DEF_R_1 and
// DEF_R_2 are dropped at the end. False with `error` (or `mensaje` for a
// refusal such as a repeated key) when nothing must be committed. A user with
// the read-only right is refused first, nothing written.
bool completaRevision(QSqlDatabase cn, const ContextoRevision &ctx, bool mantenerCie,
                      CuentasRevision *cuentas, QSqlError *error, QString *mensaje);

// Drops DEFUNCIONES_REVISA, DEF_R_1 and DEF_R_2 (absent tables are no error).
void eliminaTablasRevision(QSqlDatabase cn);

// ------------------------------------------------ differences of one folio

// The columns the side-by-side view and the differences workbook compare, in
// stored order: deaths every compared column (data, certification/registry,
// creation stamps, sheet type, marks); fetal every column but FETFOLIO and the
// modification stamps.
const QStringList &columnasDiferencias(bool fetal);

struct Diferencia {
    QString columna;
    QVariant existente;  // stored value (NULL kept)
    QVariant recibido;   // received value (NULL kept)
};

// The columns in which the first stored record and the first received record
// of `folio` differ (exactly, letter case included; NULL against the empty
// text differs, NULL against NULL does not). `encontrado` is false when one of
// the two records is missing.
QList<Diferencia> diferenciasFolio(QSqlDatabase cn, bool fetal, const QString &folio, bool *encontrado = nullptr,
                                   QSqlError *error = nullptr);

// The same comparison for many folios: the two statements are prepared once
// and only the folio is bound again.
class ComparadorDiferencias {
public:
    ComparadorDiferencias(QSqlDatabase cn, bool fetal);
    ~ComparadorDiferencias();
    ComparadorDiferencias(const ComparadorDiferencias &) = delete;
    ComparadorDiferencias &operator=(const ComparadorDiferencias &) = delete;
    QList<Diferencia> compara(const QString &folio, bool *encontrado = nullptr, QSqlError *error = nullptr);

private:
    struct Estado;
    Estado *d_;
};

}  // namespace duvo::exchange
