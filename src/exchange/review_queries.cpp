// The small questions the review window and the completion both ask of the
// review work tables, and the differences of one folio.

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "exchange/review.h"

namespace duvo::exchange {

namespace cs = db::columnsets;

// Builds the slot once, on the first call, with its label; every later call returns that same
// slot.
ServiceSlot<RevisorRecepcion> &revisorRecepcionSlot() {
    static ServiceSlot<RevisorRecepcion> s("reception review window");
    return s;
}

// IF EXISTS lets each drop run even when that work table is already gone.
void eliminaTablasRevision(QSqlDatabase cn) {
    for (const char *t : {"DEFUNCIONES_REVISA", "DEF_R_1", "DEF_R_2"}) {
        QSqlQuery q(cn);
        q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
    }
}

// Lists, sorted and without repeats, the folios whose row is marked 'A' although a stored record
// would clash with it. On a failed statement it returns an empty list with `error` set, so the
// caller must check `error` to tell that apart from no folios.
QStringList foliosAdicionRepetida(QSqlDatabase cn, bool fetal, QSqlError *error) {
    QString sql;
    if (fetal) {
        sql = QStringLiteral("SELECT DISTINCT r.FETFOLIO FROM temp.DEFUNCIONES_REVISA r WHERE r.accion = 'A' "
                             "AND EXISTS (SELECT 1 FROM main.DEFFETAL d WHERE d.FETFOLIO = r.FETFOLIO) "
                             "ORDER BY 1");
    } else {
        // The received records of the folio that the key of DEFUNCIONES would
        // refuse beside a stored record (the key's own comparison: its columns'
        // collation, never NULL). A locked row is not received, whatever its
        // decision.
        QStringList igual;
        // One equality per key column: key columns A and B give "d.A = o.A AND d.B = o.B".
        for (const QString &c : cs::defuncionesLlave())
            igual << QStringLiteral("d.") + db::ident(c) + QStringLiteral(" = o.") + db::ident(c);
        sql = QStringLiteral("SELECT DISTINCT r.DEFFOLIO FROM temp.DEFUNCIONES_REVISA r "
                             "JOIN temp.DEFUNCIONESORIG o ON o.DEFFOLIO = r.DEFFOLIO WHERE r.accion = 'A' "
                             "AND (r.registro_bloqueado IS NULL OR r.registro_bloqueado <> 'B') "
                             "AND EXISTS (SELECT 1 FROM main.DEFUNCIONES d WHERE ") +
              igual.join(QStringLiteral(" AND ")) + QStringLiteral(") ORDER BY 1");
    }
    QSqlQuery q(cn);
    QStringList r;
    if (!db::execQuery(q, sql, {}, error)) return r;
    while (q.next()) r << q.value(0).toString();
    return r;
}

// Counts the rows still awaiting a decision: not new, not locked (that test only outside the fetal
// reception), and with a NULL or empty accion. A NULL nuevo counts as not new.
qint64 filasSinAccion(QSqlDatabase cn, bool fetal, QSqlError *error) {
    const QString sql =
        QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONES_REVISA WHERE (nuevo IS NULL OR nuevo <> 'N') ") +
        (fetal ? QString() : QStringLiteral("AND (registro_bloqueado IS NULL OR registro_bloqueado <> 'B') ")) +
        QStringLiteral("AND (accion IS NULL OR accion = '')");
    return db::scalar(cn, sql, {}, error).toLongLong();
}

// Estado keeps this list by reference, so the list for DEFUNCIONES is held in a function-local
// static to outlive every comparer.
const QStringList &columnasDiferencias(bool fetal) {
    static const QStringList def = cs::defComparadas();
    return fetal ? cs::fetSinLlaveNiModificacion() : def;
}

namespace {

// Only these integer and double types count as numbers. Int 1 and Double 1.0 compare equal, while
// text "1.0" against Int 1 compares as text and differs.
bool esNumero(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Exact comparison: NULL only equals NULL; numbers as numbers; everything
// else as text, letter case included.
bool difiere(const QVariant &e, const QVariant &r) {
    if (e.isNull() || r.isNull()) return e.isNull() != r.isNull();
    if (esNumero(e) && esNumero(r)) return e.toDouble() != r.toDouble();
    return e.toString() != r.toString();
}

}  // namespace

// A prepare failure is kept here so that every later call to compara reports it.
struct ComparadorDiferencias::Estado {
    const QStringList &cols;
    QSqlQuery e, r;
    QSqlError error;  // a statement that could not be prepared
};

// Prepares two statements with the same column list, one over the stored table and one over
// DEFUNCIONESORIG. Each takes the folio's first record by rowid. The second is not prepared if the
// first fails.
ComparadorDiferencias::ComparadorDiferencias(QSqlDatabase cn, bool fetal)
    : d_(new Estado{columnasDiferencias(fetal), QSqlQuery(cn), QSqlQuery(cn), {}}) {
    QStringList lista;
    for (const QString &c : d_->cols) lista << db::ident(c);
    const QString folioCol = fetal ? QStringLiteral("FETFOLIO") : QStringLiteral("DEFFOLIO");
    const QString tail = QStringLiteral(" WHERE ") + folioCol + QStringLiteral(" = ? ORDER BY rowid LIMIT 1");
    const QString campos = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM ");
    d_->e.setForwardOnly(true);
    d_->r.setForwardOnly(true);
    if (!d_->e.prepare(campos + (fetal ? QStringLiteral("main.DEFFETAL") : QStringLiteral("main.DEFUNCIONES")) + tail))
        d_->error = d_->e.lastError();
    else if (!d_->r.prepare(campos + QStringLiteral("temp.DEFUNCIONESORIG") + tail))
        d_->error = d_->r.lastError();
}

ComparadorDiferencias::~ComparadorDiferencias() {
    delete d_;
}

QList<Diferencia> ComparadorDiferencias::compara(const QString &folio, bool *encontrado, QSqlError *error) {
    QList<Diferencia> out;
    if (encontrado) *encontrado = false;
    if (d_->error.isValid()) {
        if (error) *error = d_->error;
        return out;
    }
    QSqlQuery &e = d_->e, &r = d_->r;
    e.bindValue(0, folio);
    r.bindValue(0, folio);
    // If e fails to execute, r is not run, so e's error is the one reported.
    if (!e.exec() || !r.exec()) {
        if (error) *error = e.lastError().isValid() ? e.lastError() : r.lastError();
        return out;
    }
    // Both sides need a record. If either lacks the folio, `encontrado` stays false and the list
    // is empty.
    const bool hay = e.next() && r.next();
    if (hay) {
        if (encontrado) *encontrado = true;
        for (int i = 0; i < d_->cols.size(); ++i) {
            const QVariant ve = e.value(i), vr = r.value(i);
            if (difiere(ve, vr)) out.append(Diferencia{d_->cols.at(i), ve, vr});
        }
    }
    // Releasing both result sets lets the same prepared statements run again for the next folio.
    e.finish();
    r.finish();
    return out;
}

// Prepares the statements for a single folio; for many folios, one ComparadorDiferencias reused
// across calls avoids preparing them again each time.
QList<Diferencia> diferenciasFolio(QSqlDatabase cn, bool fetal, const QString &folio, bool *encontrado,
                                   QSqlError *error) {
    ComparadorDiferencias c(cn, fetal);
    return c.compara(folio, encontrado, error);
}

}  // namespace duvo::exchange
