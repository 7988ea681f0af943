/*
 * Reads single descriptive values from catalogue tables. Generic look-ups pass through
 * buildLookup, which checks the table against a fixed list and every column against the table's
 * real columns before building a SELECT with bound values; firstValue then runs it and reads one
 * named column of the first row. The state, municipality, locality and jurisdiction look-ups use
 * fixed SQL with an exclusion tail chosen by mode. Errors go into the caller's QSqlError when one
 * is given, otherwise a critical message is shown; a missing row returns cveInexistente().
 */
#include "catalog_lookup/lookups.h"

#include "common/db/database.h"
#include "common/paths.h"
#include "common/ui/ui.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace duvo::catalog {

const QStringList &catalogTables() {
    // Every catalogue that a look-up or a catalogue list reads. A new catalogue
    // is added here before any caller may name it.
    static const QStringList t{
        // places
        QStringLiteral("CatEstados"), QStringLiteral("CatMpo"), QStringLiteral("CatLocal"),
        QStringLiteral("CATJURISD"), QStringLiteral("CatJurisdMpo"), QStringLiteral("CatCLUES"),
        QStringLiteral("CatSitios"), QStringLiteral("CatOfi"), QStringLiteral("CatPerfil"),
        // causes and surveillance lists
        QStringLiteral("CatCIE10"), QStringLiteral("LISTADET"), QStringLiteral("ListaDetallada"),
        QStringLiteral("ENFERMED"), QStringLiteral("PROGRAMA"), QStringLiteral("CatVig_Epi"),
        QStringLiteral("CatVig_Epi2"), QStringLiteral("CATGPOEDAD"),
        // coded fields of the death certificate
        QStringLiteral("CatSexo"), QStringLiteral("CatEdoConyugal"),
        QStringLiteral("CatNacionalidad"), QStringLiteral("CatLenguaIndigena"),
        QStringLiteral("CatTipoEdad"), QStringLiteral("CatEscolaridad"),
        QStringLiteral("CATOCUHA"), QStringLiteral("CATDEREC"), QStringLiteral("CatSiNo"),
        QStringLiteral("CatParentesco"), QStringLiteral("CatCertifica"),
        QStringLiteral("CatPresuntoAcc"), QStringLiteral("CatLugarAcc"),
        QStringLiteral("CatEmbarazo"), QStringLiteral("CatTipoHojaCertificado"),
        QStringLiteral("CatSelectAcc"), QStringLiteral("CatNoMedico"),
        QStringLiteral("CatMetramos"), QStringLiteral("CatDefConsEmb"),
        QStringLiteral("CatVariables"), QStringLiteral("CatMeses"),
        // fetal death certificate
        QStringLiteral("CatTipoParto"), QStringLiteral("CatTipoCausaFet"),
        QStringLiteral("CatTipoAborto"), QStringLiteral("CatProcExp"),
        QStringLiteral("CatFetAtenMed"), QStringLiteral("CatEscolarFet"),
        QStringLiteral("CatEdoCivilFet"), QStringLiteral("CatDefFetal"),
        QStringLiteral("CatCondMadre"), QStringLiteral("CatCertificaFet"),
        QStringLiteral("CatCantProd"),
        QStringLiteral("TipoCausaMuFetal_tcm"), QStringLiteral("TipoCertificadoPor_tcp"),
        QStringLiteral("TipoDeAbortos_tab"), QStringLiteral("TipoDeEmbarazo_tem"),
        QStringLiteral("TipoDeEscolaridad_tes"), QStringLiteral("TipoDeNacionalidad_tdn"),
        QStringLiteral("TipoDeOcupacion_tdo"), QStringLiteral("TipoDeSexo_tds"),
        QStringLiteral("TipoEdoPielProducto_tep"), QStringLiteral("TipoEstadoConyugal_tec"),
        QStringLiteral("TipoInstitucionesDeSalud_tis"), QStringLiteral("TipoMuerteFetalOcu_tmf"),
        QStringLiteral("TipoParentescoAfectado_tpa"),
        QStringLiteral("TipoProcedimientoExpParto_tpr"),
        QStringLiteral("TipoProductoEmbarazo_tpm"),
        QStringLiteral("TipoQuienAtendioExpParto_tqa"), QStringLiteral("TipoSiNo_tsn")};
    return t;
}

bool isCatalogTable(const QString &table) {
    // The match ignores case, so "catestados" passes here; the shape of the name is checked
    // separately by plainIdentifier.
    return catalogTables().contains(table, Qt::CaseInsensitive);
}

// With err given the error is only handed back, so a caller that passes err must show it itself;
// only a null err brings up the message.
void reportUnasked(const QSqlError &e, QSqlError *err) {
    if (err) {
        *err = e;
        return;
    }
    ui::ui().message(db::errorText(e), ui::Icon::Critical);
}

QString firstValue(QSqlDatabase db, const QString &sql, const QVariantList &values,
                   const QString &column, QSqlError *err) {
    // err is cleared first so that a success leaves no error from an earlier call.
    if (err) *err = QSqlError();
    bool found = false;
    int c = -1;
    QVariant v;
    QSqlError e;
    // found and c are set only inside the callback, so after a successful query found tells a
    // missing row from a present one.
    if (!db::firstRow(
            db, sql, values,
            [&](const QSqlQuery &q) {
                found = true;
                // The column is found by name in the result record; indexOf gives -1 when the
                // query did not select it.
                c = q.record().indexOf(column);
                if (c >= 0) v = q.value(c);
            },
            &e)) {
        reportUnasked(e, err);
        return {};
    }
    // A missing row is not an error: err stays clear and the caller gets cveInexistente().
    if (!found) return cveInexistente();
    if (c < 0) {
        reportUnasked(QSqlError(QString(), QStringLiteral("No existe la columna ") + column,
                                QSqlError::StatementError),
                      err);
        return {};
    }
    // A NULL value gives an empty string, the same as the error returns, so only err tells them
    // apart.
    return v.isNull() ? QString() : v.toString();
}

namespace {

QSqlError badName(const QString &what) {
    return QSqlError(QString(), QStringLiteral("Nombre no permitido en la consulta: ") + what,
                     QSqlError::StatementError);
}

// Accepts ASCII letters, digits and underscore, not starting with a digit: "CatMpo" passes, "Cat
// Mpo" fails, so names written into the SQL text cannot carry spaces, quotes or punctuation.
bool plainIdentifier(const QString &name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Checks the request's table against the fixed list and its columns against the
// table's own columns; builds the statement with every value bound.
bool buildLookup(QSqlDatabase db, const CatalogLookup &q, const QString &column, QString *sql,
                 QVariantList *values, QSqlError *bad) {
    if (!isCatalogTable(q.table) || !plainIdentifier(q.table)) {
        *bad = badName(q.table);
        return false;
    }
    // The table's real columns are read once and used for the target column and every key column.
    const QStringList cols = db::columns(db, q.table);
    auto known = [&](const QString &c) {
        return plainIdentifier(c) && cols.contains(c, Qt::CaseInsensitive);
    };
    // Each key column needs exactly one value, and an empty key list is refused because it would
    // leave a bare WHERE.
    if (q.keyColumns.isEmpty() || q.keyColumns.size() != q.values.size()) {
        *bad = badName(q.keyColumns.join(QLatin1Char(',')));
        return false;
    }
    if (!known(column)) {
        *bad = badName(q.table + QLatin1Char('.') + column);
        return false;
    }
    QString s = QStringLiteral("SELECT ") + db::ident(column) + QStringLiteral(" FROM ") +
                db::ident(q.table) + QStringLiteral(" WHERE ");
    // Keys {Edo, Mpo} with values {"09", "002"} give "Edo = ? AND Mpo = ?" and values in the same
    // order.
    for (int i = 0; i < q.keyColumns.size(); ++i) {
        if (!known(q.keyColumns.at(i))) {
            *bad = badName(q.table + QLatin1Char('.') + q.keyColumns.at(i));
            return false;
        }
        if (i) s += QStringLiteral(" AND ");
        s += db::ident(q.keyColumns.at(i)) + QStringLiteral(" = ?");
        *values << q.values.at(i);
    }
    // The excluded and allowed lists apply only to the last key column: keys {Edo, Mpo} with
    // excluded {"777"} add "AND Mpo NOT IN (?)".
    const QString last = db::ident(q.keyColumns.last());
    // Each placeholder is appended together with its value, keeping the binding order the same as
    // the order in the text.
    auto list = [&](const QStringList &vals) {
        QStringList marks;
        for (const QString &v : vals) {
            marks << QStringLiteral("?");
            *values << v;
        }
        return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    // Both lists may apply; excluded comes first in the text and in values, so the two orders stay
    // matched.
    if (!q.excluded.isEmpty()) s += QStringLiteral(" AND ") + last + QStringLiteral(" NOT IN ") + list(q.excluded);
    if (!q.allowed.isEmpty()) s += QStringLiteral(" AND ") + last + QStringLiteral(" IN ") + list(q.allowed);
    *sql = s;
    return true;
}

}  // namespace

QString describeIn(QSqlDatabase db, const CatalogLookup &q, const QString &sTipo, QSqlError *err) {
    if (err) *err = QSqlError();
    // An empty request returns an empty string with err cleared and never queries.
    if (q.isEmpty()) return {};
    // Type "CB" reads the Nombre column instead of the request's own column; every other type uses
    // q.column.
    const QString column = sTipo == QLatin1String("CB") ? QStringLiteral("Nombre") : q.column;
    QString sql;
    QVariantList values;
    QSqlError bad;
    // A refused name is reported and the statement never reaches the database.
    if (!buildLookup(db, q, column, &sql, &values, &bad)) {
        reportUnasked(bad, err);
        return {};
    }
    return firstValue(db, sql, values, column, err);
}

QString fnDescripcionCatalogo(const CatalogLookup &q, const QString &sTipo, QSqlError *err) {
    return describeIn(db::cnBD(), q, sTipo, err);
}

// The second argument false returns the named connection without opening it; reopenPlantilla opens
// it.
QSqlDatabase cnPlantilla() { return QSqlDatabase::database(QLatin1String(kCnPlantilla), false); }

// Any existing template connection is closed first, so the file at the template path is opened
// afresh.
bool reopenPlantilla(QString *error) {
    db::closeConnection(QLatin1String(kCnPlantilla));
    return db::openFile(paths::plantillaPath(), QLatin1String(kCnPlantilla), error);
}

QString fnDescripcionCatalogoBase(const CatalogLookup &q, QSqlError *err) {
    if (err) *err = QSqlError();
    if (q.isEmpty()) return {};
    // The template is reopened on every call so that a template rebuilt meanwhile
    // is the one read.
    QString why;
    if (!reopenPlantilla(&why)) {
        // A failed open is passed on as a connection error carrying the reason text.
        reportUnasked(QSqlError(QString(), why, QSqlError::ConnectionError), err);
        return {};
    }
    // The empty type means template look-ups always read q.column, never Nombre.
    return describeIn(cnPlantilla(), q, QString(), err);
}

// iModo chooses which state codes may match: 4 adds nothing, 1 to 3 exclude fixed code sets and
// any other value excludes only '88'. Mode 2 with sEdo "35" matches no row, since "35" sorts after
// "32", and returns cveInexistente().
QString fnDescripcionEstado(const QString &sEdo, int iModo, QSqlError *err) {
    QString tail;
    switch (iModo) {
    case 1: tail = QStringLiteral(" AND Edo NOT IN ('36','88')"); break;
    case 2: tail = QStringLiteral(" AND Edo BETWEEN '00' AND '32'"); break;
    case 3: tail = QStringLiteral(" AND Edo NOT IN ('33','34','35','36','88')"); break;
    case 4: break;
    default: tail = QStringLiteral(" AND Edo <> '88'"); break;
    }
    return firstValue(db::cnBD(), QStringLiteral("SELECT Descrip FROM CatEstados WHERE Edo = ?") + tail,
                      {sEdo}, QStringLiteral("Descrip"), err);
}

QString fnDescripcionMunicipio(const QString &sEdo, const QString &sMpo, int iModo,
                               QSqlError *err) {
    QString tail;
    // Mode 2 excludes three codes, mode 4 only '777', and any other mode '777' and '888'; sMpo
    // "888" can match in mode 4 but not in the default.
    switch (iModo) {
    case 2: tail = QStringLiteral(" AND Mpo NOT IN ('777','888','999')"); break;
    case 4: tail = QStringLiteral(" AND Mpo NOT IN ('777')"); break;
    default: tail = QStringLiteral(" AND Mpo NOT IN ('777','888')"); break;
    }
    return firstValue(db::cnBD(),
                      QStringLiteral("SELECT Descrip FROM CatMpo WHERE Edo = ? AND Mpo = ?") + tail,
                      {sEdo, sMpo}, QStringLiteral("Descrip"), err);
}

QString fnDescripcionLocalidad(const QString &sEdo, const QString &sMpo, const QString &sLoc,
                               int iModo, QSqlError *err) {
    // Only mode 2 narrows the localities; every other mode adds no tail.
    const QString tail = iModo == 2 ? QStringLiteral(" AND Loc NOT IN ('8888','9999')") : QString();
    return firstValue(
        db::cnBD(),
        QStringLiteral("SELECT Descrip FROM CatLocal WHERE Edo <> '8888' AND Edo = ? AND Mpo = ? "
                       "AND Loc = ?") + tail,
        {sEdo, sMpo, sLoc}, QStringLiteral("Descrip"), err);
}

QString fnDescripcionJurisdiccion(const QString &sEdo, const QString &sJur, const QString &sMpo,
                                  QSqlError *err) {
    // Municipality "999" or "000" lets jurisdictions '00' and '99' match, any other municipality
    // excludes them, and '88' is excluded in both cases.
    const bool sinMunicipio = sMpo == QLatin1String("999") || sMpo == QLatin1String("000");
    const QString tail = sinMunicipio ? QStringLiteral(" AND CATJURISD.JUR NOT IN ('88')")
                                      : QStringLiteral(" AND CATJURISD.JUR NOT IN ('00','88','99')");
    // The join selects two columns but only the Descrip alias is read; the values go in as state,
    // municipality, jurisdiction to follow the placeholders, not the parameter order.
    return firstValue(
        db::cnBD(),
        QStringLiteral("SELECT CATJURISD.DESCRIP AS Descrip, CatJurisdMpo.MPO "
                       "FROM CATJURISD INNER JOIN CatJurisdMpo "
                       "ON CATJURISD.JUR = CatJurisdMpo.JUR AND CATJURISD.EDO = CatJurisdMpo.EDO "
                       "WHERE CATJURISD.EDO = ? AND CatJurisdMpo.MPO = ? AND CatJurisdMpo.JUR = ?") +
            tail,
        {sEdo, sMpo, sJur}, QStringLiteral("Descrip"), err);
}

}  // namespace duvo::catalog
