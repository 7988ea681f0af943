#pragma once
// "Ver en &Excel" of the review window: one workbook with the review table as
// it stands ("Tabla_principal") and, for each compared folio, the columns in
// which the stored and the received record differ ("Diferencias_Registros").
//
// Every value goes into the workbook as text (a value that starts with "="
// stays text, never a formula); a NULL is an empty cell. The file is written
// under a temporary name beside the target and renamed only when complete, so
// a failure leaves no partial file and an existing file as it was.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

#include "exchange/review.h"

namespace duvo::exchange {

// The two sheets, in workbook order.
QString hojaTablaPrincipal();     // "Tabla_principal"
QString hojaDiferencias();        // "Diferencias_Registros"

// The headings of the differences sheet: c1, c2, ... (at least up to c150,
// more only if the compared columns ever needed them).
QStringList encabezadoDiferencias(bool fetal);

// What the workbook would hold: the rows of the review table, and the folios
// compared (deaths: neither new nor with a lock mark, NULL or empty; fetal:
// not new), each of which takes four rows of the differences sheet.
struct TamanoDiferencias {
    qint64 filasRevision = 0;
    qint64 folios = 0;
};
bool cuentaDiferencias(QSqlDatabase cn, bool fetal, TamanoDiferencias *t, QSqlError *error = nullptr);

// Why the workbook cannot hold them (empty text when it can): a sheet holds
// `filasPorHoja` rows, its heading row included.
QString problemaTamano(const TamanoDiferencias &t, qint64 filasPorHoja);

struct ResultadoDiferencias {
    bool ok = false;
    int numero = 0;        // when not ok: the error's number ...
    QString descripcion;   // ... and its description
    qint64 filasRevision = 0;
    qint64 folios = 0;
};

// Progress of the differences sheet: folios done and folios in all.
using AvanceDiferencias = std::function<void(qint64 hechos, qint64 total)>;

// Writes the workbook at `ruta` (whose folder must exist), replacing a file
// there only once the new one is complete. The review table is only read.
ResultadoDiferencias escribeDiferencias(QSqlDatabase cn, bool fetal, const QString &ruta,
                                        const AvanceDiferencias &avance = {});

// Asks for the file with a save dialog (the package's name offered, in the
// data folder; ".xlsx" added to a name without extension), writes the
// workbook and reports the outcome through ui(). A cancelled dialog ends
// quietly.
void prExportaDiferenciasExcel(QSqlDatabase cn, const ContextoRevision &ctx);

}  // namespace duvo::exchange
