#pragma once
// Reception of an MMDS result file ("&Recibe" of the package list): the
// result table (.lot, dBASE or FoxPro) read into the work table
// DEF_RECIBEMMDS, the two reviews of doubtful rows, the completion of
// three-character codes with "X" and the storing of causes, codes and basic
// cause into DEFUNCIONES by folio, then the package marked "Si".
//
// The file is outside input: it is read read-only and checked whole (header,
// required fields, one row per folio) before anything is written; storing is
// one transaction with bound values, all rows or none.

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "formats/table_reader.h"

namespace duvo::mmds {

// iCancelaRevisionMMDS: 0 when the coder went through the last record of a
// review window, -1 when the window was cancelled.
qint16 &iCancelaRevisionMMDS();

// fnCompletaCodigosX: an "X" after every run of exactly three non-blank
// characters of a blank-separated code list; blanks and other runs kept.
QString fnCompletaCodigosX(const QString &codigos);
// The completion the store applies to one code column: a value of exactly
// three characters gets its "X", a list longer than four characters goes
// through fnCompletaCodigosX, anything else stays.
QString completaCodigo(const QString &valor);

// The longest code list a certificate column holds.
inline constexpr int kLongitudCodigoDefuncion = 30;

// The fields the reception reads from a result file, in the work table's order
// (the work-table columns without CONSEC, PAQUETE, the _Separa columns,
// CODCAU52_ADD and COMPLETA).
const QStringList &camposResultado();

// One row of the result file, its values trimmed, by field name.
using FilaResultado = QMap<QString, QString>;

// The rows of a result table; false with a message naming the field or folio
// when a required field is missing or unreadable, or a folio is empty or
// repeated.
bool filasResultado(const formats::TextTable &tabla, QList<FilaResultado> *out, QString *error);

// The file name of a result: the package number of "MMDS" + four digits +
// ".lot" (any letter case), nothing for another name.
std::optional<QString> numeroPaqueteResultado(const QString &rutaArchivo);

// Work tables.
bool creaTablasRecepcion(QSqlDatabase db, QSqlError *err);
void eliminaTablasRecepcion(QSqlDatabase db);
bool insertaFilasRecepcion(QSqlDatabase db, const QList<FilaResultado> &filas, QSqlError *err);

// The two reviews.
enum class TipoRevision { CodigosLargos, Neoplasias };

// The neoplasm word test: the text contains one of the fifteen words, letter
// case and accents aside.
bool mencionaNeoplasia(const QString &texto);
// The neoplasm code test: the value, whole, sorts from "C00" to "D48X".
bool codigoNeoplasia(const QString &codigo);

// One review record: the certificate joined with its received row, every
// column as text (a null as the empty text), by column name.
using RegistroRevision = QMap<QString, QString>;
// The review columns in order (certificate columns, then the received row).
const QStringList &columnasRevision();
// The records of a review's selection, received rows in file order.
bool registrosRevision(QSqlDatabase db, TipoRevision tipo, QList<RegistroRevision> *out,
                       QSqlError *err);

// prGrabaRevision: the thirteen boxes 201..213 (index 0 = box 201) written to
// the received row of the folio; when one of the seven code boxes differs
// from the code loaded (202, 204, 206, 208, 210, 212, 213), the folio goes into
// DEF_RECIBEMMDS_MARCA_EDICION. One transaction.
bool grabaRevision(QSqlDatabase db, const QString &folio, const QStringList &cajas,
                   const QStringList &codigosCargados, QSqlError *err);

// Completes the codes of the work table and writes causes, codes and basic
// cause into DEFUNCIONES, DEFPRIMERA_AM "0" then "1" for the edited folios,
// and the package (when given and listed) "Si" when at least one row found
// its certificate (a result that stored nothing marks no package); one
// transaction. A completed
// code list longer than the certificate column refuses the store, naming the
// folios. sinCertificado receives the folios no certificate has.
bool guardaCodigos(QSqlDatabase db, const std::optional<QString> &paquete,
                   QStringList *sinCertificado, QString *error);

// Opens a review window modally and returns iCancelaRevisionMMDS after it;
// set by the window library.
using AbreRevision = std::function<qint16(TipoRevision, const QList<RegistroRevision> &)>;
AbreRevision &abreRevisionMMDS();

// The whole reception over the working database; the result file is chosen
// under `carpetaInicial`.
void recibeResultadoMMDS(QSqlDatabase db, const QString &carpetaInicial);

}  // namespace duvo::mmds
