#pragma once
// Look-ups of the death certificate record module: a code turned into its text
// from a catalogue of the working database (shared connection). A caller tells
// a known code from an unknown one by comparing the answer with the not-found
// text ("CVE INEXISTENTE"; "CLAVE INEXISTENTE" for fnObtenDescripcion).
//
// Codes are bound values, passed as given (blanks are not removed). A database
// error goes to err when asked for; otherwise it is shown ("number - description")
// and the answer is the empty text. A row whose text column is null answers the
// empty text.

#include <QSqlError>
#include <QString>
#include <QVariantList>

namespace duvo::death_record {

inline const QString &claveInexistente() {
    static const QString t = QStringLiteral("CLAVE INEXISTENTE");
    return t;
}

// CatCIE10.Clave -> Nombre; a blank code answers "" without a query.
QString fnDescripcionCIE10(const QString &sClave, QSqlError *err = nullptr);
// CatTipoEdad.IdTipoEdad -> Descrip; a blank key answers "" without a query.
QString fnDescripcionTipoEdad(const QString &sClave, QSqlError *err = nullptr);
// CatSexo.IdSexo -> Descrip (any key is looked up, a blank one too).
QString fnDescripcionSexo(const QString &sClave, QSqlError *err = nullptr);
// CatSiNo.IdSiNo -> Descrip; the key "8" (not applicable) counts as unknown.
QString fnDescripcionSiNo(const QString &sClave, QSqlError *err = nullptr);
// CatSitios.IdSitio -> Descrip.
QString fnDescripcionSitio(const QString &sClave, QSqlError *err = nullptr);
// CATOCUHA.LlaveOcu -> Descrip.
QString fnDescripcionOcupacion(const QString &sClave, QSqlError *err = nullptr);

// Runs a complete SELECT that yields a Descrip column, with bound values, and
// answers the Descrip of its first row, "CLAVE INEXISTENTE" without rows, or ""
// for a blank statement. The statement's table and column names must come from
// the caller's fixed lists; values go in `values`, never into the text.
QString fnObtenDescripcion(const QString &sSQL, const QVariantList &values = {},
                           QSqlError *err = nullptr);

}  // namespace duvo::death_record
