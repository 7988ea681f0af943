#pragma once
// The criteria builder of the query windows over DEFUNCIONES: a column, an
// operator and a value make one comparison; comparisons are joined with And or
// Or into a criteria text the operator may also edit by hand; that text, or
// the one comparison when the text is empty, is the condition a window runs.
//
// Column names come only from the table's own columns and operators only from
// the fixed list. A comparison exists twice: as text for the criteria box,
// where the value is written as a quoted SQL literal (quotes doubled, so a
// value never ends its literal), and as SQL with the value bound, used when the
// box is empty. A hand-edited box is checked by condition_guard.h before it
// runs.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace duvo::search {

// How a column's values are compared.
enum class ColumnKind {
    Text,      // text: the value is quoted
    DateText,  // a text date dd/mm/yyyy (name holds FECH): compared as a date
    Other,     // numbers: the value is written bare when it is a number
};

// The columns of DEFUNCIONES, in table order, with their declared types.
class ColumnasConsulta {
public:
    // Reads the table's own columns from the connection; empty on failure.
    static ColumnasConsulta deTabla(QSqlDatabase db,
                                    const QString &tabla = QStringLiteral("DEFUNCIONES"));
    const QStringList &nombres() const { return nombres_; }
    bool contiene(const QString &columna) const { return indice(columna) >= 0; }
    // The column's name as the table spells it, or empty when it has no such column.
    QString nombre(const QString &columna) const;
    ColumnKind tipo(const QString &columna) const;
    const QString &tabla() const { return tabla_; }

private:
    int indice(const QString &columna) const;
    QString tabla_;
    QStringList nombres_;
    QStringList tipos_;
};

// The operators, in their order ("=" first, "Like" last).
const QStringList &operadoresConsulta();

// One comparison, as box text and as bound SQL.
struct Comparacion {
    QString texto;       // for the criteria box
    QString sql;         // the same with '?' for the value
    QVariantList binds;  // the value
    bool valida() const { return !sql.isEmpty(); }
};

// The comparison of a column, an operator and a value; invalid (empty) when the
// column or the operator is not in its list.
Comparacion comparacion(const ColumnasConsulta &cols, const QString &columna,
                        const QString &operador, const QString &valor);

enum class Union { And, Or };
// The criteria box after adding a comparison: the joiner (CR LF + "And " or
// CR LF + " Or ") first when the box holds any text. An invalid comparison
// leaves the box as it was.
QString agregaComparacion(const QString &caja, Union u, const Comparacion &c);

// The condition a window runs.
struct Condicion {
    QString sql;         // empty: no condition
    QVariantList binds;  // values of the built comparison
    bool aMano = false;  // taken from the criteria box (to be checked before it runs)
};
// The box's text when it counts (leading blanks removed, CR to a blank, LF
// dropped, trailing blanks removed); otherwise the comparison. The box counts
// as empty when it holds no character (soloEspaciosCuentaVacio false) or only
// spaces (true).
Condicion condicionDeEjecucion(const QString &caja, bool soloEspaciosCuentaVacio,
                               const Comparacion &actual);

// The box text as it becomes the condition (see above).
QString limpiaCriterio(const QString &caja);

// The distinct values of a column whose text is not blank, sorted as text;
// an unknown column gives none.
QStringList valoresPosibles(QSqlDatabase db, const ColumnasConsulta &cols, const QString &columna,
                            QSqlError *err = nullptr);

// The description of a column from CATVARIABLES: Tipo, LONGITUD, Descrip,
// CATALOGO (four empty texts when it has no row or the look-up fails).
QStringList descripcionVariable(QSqlDatabase db, const QString &columna);

}  // namespace duvo::search
