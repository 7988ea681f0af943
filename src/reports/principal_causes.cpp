/*
 * Builds the tables behind the leading-causes-of-death reports and the full cause lists from the
 * selected deaths in temp.PASOREPORTE, then hands them to the report engine. The Sql class runs
 * the statements of one computation on a single connection, so the first failure stops every later
 * statement and keeps its text. llenaPrincipales and llenaLista first count deaths per code
 * rewritten into the chosen list's column (temp.PASOVOLUMEN). They then fill temp.REPPRINCAU or
 * temp.REPLISTACORTA. generaPrincipalesCausas and generaLista choose the list from the sub-report
 * name, fill, print and drop the temporary tables on both the success and the failure path, and
 * registraReportesCausas registers them under their menu names.
 */
#include "reports/principal_causes.h"

#include "common/db/database.h"
#include "common/ui/ui.h"
#include "reports/titles.h"
#include "reports_engine/report_service.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace duvo::reportes {

namespace {

// Description of the remainder row of the Mexican short list; the final DELETE in llenaLista
// exempts rows with this exact text, so both uses must share this constant.
const QString kResto = QStringLiteral("El resto de causas");

// Every temporary table this file creates, dropped by borraTablasCausas; temp.PASOREPORTE is only
// read here and is not among them.
const char *const kTablas[] = {"PASOVOLUMEN", "PASOTOTALES", "PASO20RESTANTES",
                               "REPPRINCAU20", "REPPRINCAU",  "REPLISTACORTA"};

// Statements of one computation; the first failure keeps its reason and every
// later call does nothing.
class Sql {
public:
    explicit Sql(QSqlDatabase db) : db_(db) {}
    // Returns false without running anything once an earlier statement failed; otherwise runs the
    // statement and returns whether every statement so far succeeded.
    bool x(const QString &sql, const QVariantList &v = {}) {
        if (!ok_) return false;
        QSqlError e;
        if (!db::exec(db_, sql, v, &e)) falla(e);
        return ok_;
    }
    // An invalid result counts as a failure only when the error is set as well; otherwise it, like
    // a NULL sum, reads as 0 through toLongLong.
    qint64 entero(const QString &sql, const QVariantList &v = {}) {
        if (!ok_) return 0;
        QSqlError e;
        const QVariant r = db::scalar(db_, sql, v, &e);
        if (!r.isValid() && e.isValid()) falla(e);
        return r.toLongLong();
    }
    // Rows of a query, each as its values.
    QList<QVariantList> filas(const QString &sql, const QVariantList &v = {}) {
        // Forward-only because each row is read once; the column count is taken from the record
        // before iterating.
        QList<QVariantList> r;
        if (!ok_) return r;
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        QSqlError e;
        if (!db::execQuery(q, sql, v, &e)) {
            falla(e);
            return r;
        }
        const int n = q.record().count();
        while (q.next()) {
            QVariantList f;
            for (int i = 0; i < n; ++i) f << q.value(i);
            r << f;
        }
        return r;
    }
    bool ok() const { return ok_; }
    QString error() const { return error_; }

private:
    // Callers return early once ok_ is false, so this runs at most once and error_ keeps the first
    // failure's text.
    void falla(const QSqlError &e) {
        ok_ = false;
        error_ = db::errorText(e);
    }
    QSqlDatabase db_;
    bool ok_ = true;
    QString error_;
};

// The temp. prefix limits the drop to the temporary schema, so a main table with the same name is
// never touched.
void borra(Sql &q, const char *tabla) { q.x(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(tabla)); }

enum class Reescritura { InternaRecortada, IzquierdaRecortada, Izquierda };

// temp.PASOVOLUMEN (Clave, VOLUMEN): the selected deaths counted by their
// cause rewritten into the list column. Inner: a cause without a catalogue row
// keeps its code; left: it gets NULL. The column name comes from a fixed list.
void cuentaPorCodigo(Sql &q, const QString &columna, Reescritura r) {
    QString expr;
    switch (r) {
    case Reescritura::InternaRecortada:
        expr = QStringLiteral("CASE WHEN l.Clave IS NULL THEN p.Clave ELSE trim(l.%1) END").arg(columna);
        break;
    case Reescritura::IzquierdaRecortada:
        expr = QStringLiteral("trim(l.%1)").arg(columna);
        break;
    case Reescritura::Izquierda:
        expr = QStringLiteral("l.%1").arg(columna);
        break;
    }
    borra(q, "PASOVOLUMEN");
    q.x(QStringLiteral("CREATE TEMP TABLE PASOVOLUMEN (Clave TEXT COLLATE NOCASE, VOLUMEN INTEGER)"));
    // Deaths are first counted per raw code, then the counts are summed after rewriting, and the
    // grouping ignores case. For example, codes with 3 and 2 deaths that both map to list code 104
    // give one row: 104 with 5.
    q.x(QStringLiteral("INSERT INTO temp.PASOVOLUMEN (Clave, VOLUMEN) SELECT %1, sum(p.n) FROM "
                       "(SELECT Clave, count(*) AS n FROM temp.PASOREPORTE GROUP BY Clave) p "
                       "LEFT JOIN main.CatCIE10 l ON l.Clave = p.Clave GROUP BY (%1) COLLATE NOCASE")
            .arg(expr));
}

qint64 cuentaTotal(Sql &q) {
    // If the count fails, entero gives 0, so the total is 0 and the statements that follow do not
    // run anyway.
    const qint64 t = q.entero(QStringLiteral("SELECT count(*) FROM temp.PASOREPORTE"));
    return t > 0 ? t : 0;
}

const QString kColumnas = QStringLiteral("(Numero, Descrip, Principal, Volumen, Porcentaje)");

// Principal is NOCASE so later comparisons and joins on it ignore case; Numero is text so it can
// also hold the blank markers of separator and sub-cause rows.
void creaPrincipales(Sql &q, const char *tabla) {
    borra(q, tabla);
    q.x(QStringLiteral("CREATE TEMP TABLE %1 (Numero TEXT, Descrip TEXT, Principal TEXT COLLATE NOCASE, "
                       "Volumen INTEGER, Porcentaje REAL)")
            .arg(QLatin1String(tabla)));
}

// The ranked groups: the n largest by deaths, ties by the order key, every
// group tied with the n-th on both keys included; numbered in that order.
// grupos yields Descrip, Principal, v (deaths) and o (order key).
void ranking(Sql &q, const char *tabla, const QString &grupos, int n, qint64 total) {
    // rank() ties only rows equal in both v and o, so ties on deaths alone are broken by o.
    // Example with n=2: A v=10, B v=8 o=1, C v=8 o=2 ranks 1, 2, 3, so C is dropped; with equal o,
    // B and C both rank 2, both stay and are numbered 2 and 3 by Principal. Porcentaje is
    // v*100.0/total, e.g. 10 of 40 gives 25.0; a total of 0 gives NULL in SQLite.
    q.x(QStringLiteral("INSERT INTO temp.%1 %2 SELECT CAST(row_number() OVER (ORDER BY v DESC, o, Principal) "
                       "AS TEXT), Descrip, Principal, v, v * 100.0 / ? FROM (SELECT Descrip, Principal, v, o, "
                       "rank() OVER (ORDER BY v DESC, o) AS k FROM (%3)) WHERE k <= ? "
                       "ORDER BY v DESC, o, Principal")
            .arg(QLatin1String(tabla), kColumnas, grupos),
        {total, n});
}

void separador(Sql &q) {
    // Volumen and Porcentaje stay NULL, so resto's sum ignores separator rows.
    q.x(QStringLiteral("INSERT INTO temp.REPPRINCAU (Numero, Descrip, Principal) VALUES ('  ', '  ', '')"));
}

// Mexican list: each group with, for the first ten, its leading sub-causes:
// the fewest (at most three, largest first, ties by code) whose deaths make at
// least 30 per cent of the group, tested on whole numbers; group 104 also shows
// 104A when that is not already among them.
void subcausas(Sql &q, qint64 total) {
    borra(q, "PASO20RESTANTES");
    // One row per four-character code whose first three characters match a group ranked 1 to 10,
    // with the group's number, code and deaths (Volumen) and the code's own deaths (n).
    q.x(QStringLiteral("CREATE TEMP TABLE PASO20RESTANTES (Clave TEXT COLLATE NOCASE, Numero TEXT, "
                       "Principal TEXT COLLATE NOCASE, Volumen INTEGER, n INTEGER)"));
    q.x(QStringLiteral("INSERT INTO temp.PASO20RESTANTES SELECT p.Clave, r.Numero, r.Principal, r.Volumen, "
                       "p.VOLUMEN FROM temp.PASOVOLUMEN p JOIN temp.REPPRINCAU20 r "
                       "ON trim(r.Principal) = substr(trim(p.Clave), 1, 3) COLLATE NOCASE "
                       "WHERE length(trim(p.Clave)) = 4 AND CAST(r.Numero AS INTEGER) <= 10"));
    // rowid order is insertion order, which ranking made the ranked order, so each group is copied
    // followed directly by its sub-causes.
    const auto grupos = q.filas(QStringLiteral("SELECT Numero, Principal FROM temp.REPPRINCAU20 ORDER BY rowid"));
    const QString inserta = QStringLiteral("INSERT INTO temp.REPPRINCAU ") + kColumnas +
                            QStringLiteral(" VALUES ('', '', ?, ?, ? * 100.0 / ?)");
    for (const QVariantList &g : grupos) {
        const QString numero = g[0].toString();
        q.x(QStringLiteral("INSERT INTO temp.REPPRINCAU ") + kColumnas +
                QStringLiteral(" SELECT Numero, Descrip, Principal, Volumen, Porcentaje FROM temp.REPPRINCAU20 "
                               "WHERE Numero = ? ORDER BY rowid"),
            {numero});
        const auto filas = q.filas(QStringLiteral("SELECT Clave, n, Volumen FROM temp.PASO20RESTANTES WHERE Numero = ? "
                                                  "ORDER BY n DESC, Clave COLLATE NOCASE"),
                                   {numero});
        // Every sub-cause row of a group carries the group's Volumen, so the first one gives it.
        // Groups with no sub-cause rows, including those ranked beyond ten, stop after their own
        // row is copied.
        const qint64 v = filas.isEmpty() ? 0 : qMax<qint64>(filas.first()[2].toLongLong(), 0);
        if (v == 0) continue;
        qint64 suma = 0;
        int tomadas = 0;
        // Example: v=100 and sub-causes 20, 8, 5 give 2000, 2800 and then 3300 against 3000, so
        // three are taken. Any group whose first three sub-causes stay under 30 per cent, such as
        // a single sub-cause of 10, shows none because tomadas stays 0.
        for (int j = 1; j <= 3; ++j) {
            if (j <= filas.size()) suma += filas[j - 1][1].toLongLong();
            if (100 * suma >= 30 * v) {
                tomadas = qMin<int>(j, filas.size());
                break;
            }
        }
        bool con104A = false;
        for (int k = 0; k < tomadas; ++k) {
            const QString clave = filas[k][0].toString();
            con104A = con104A || clave.trimmed().compare(QLatin1String("104A"), Qt::CaseInsensitive) == 0;
            // Sub-cause row: blank number and description, its four-character code as Principal,
            // and its own deaths with their share of the whole total; the description comes later
            // from PRINCAU.
            q.x(inserta, {clave, filas[k][1], filas[k][1], total});
        }
        // For group 104, a 104A row among its sub-causes is appended after the ones taken,
        // whatever its share, when the loop above did not already include it.
        if (g[1].toString().trimmed() == QLatin1String("104") && !con104A) {
            for (const QVariantList &f : filas)
                if (f[0].toString().trimmed().compare(QLatin1String("104A"), Qt::CaseInsensitive) == 0)
                    q.x(inserta, {f[0], f[1], f[1], total});
        }
    }
}

void resto(Sql &q, const QString &principal, const QString &condicion, qint64 total) {
    // Remainder = total minus the summed Volumen of the rows matching condicion; an empty
    // condicion sums every row. Example: total 500 and listed rows summing to 420 give 'Las demás
    // causas' with 80, 16.0 per cent.
    const qint64 s = qMax<qint64>(
        q.entero(QStringLiteral("SELECT sum(Volumen) FROM temp.REPPRINCAU") + condicion), 0);
    const qint64 r = total - s;
    q.x(QStringLiteral("INSERT INTO temp.REPPRINCAU ") + kColumnas +
            QStringLiteral(" VALUES ('', 'Las demás causas', ?, ?, ? * 100.0 / ?)"),
        {principal, r, r, total});
}

bool imprime(QSqlDatabase db, const Selecciones &s, const Combinacion &c, const QString &definicion,
             const QString &id, qint64 total) {
    // p1 to p4 come from the headings of the selections; lnTotal hands the report the total number
    // of deaths.
    const Encabezados h = encabezados(s, c);
    report::Request r;
    r.name = definicion;
    r.title = h.titulo;
    // The preview is captioned with the report's title; the combination's
    // identifier names the PDF it proposes. The kinds of this file have no
    // identifier of their own in the run, so h.ventana holds the level codes
    // alone.
    r.windowTitle = h.titulo;
    r.fileName = id + h.ventana;
    r.params = {{QStringLiteral("p1"), h.p1}, {QStringLiteral("p2"), h.p2}, {QStringLiteral("p3"), h.p3},
                {QStringLiteral("p4"), h.p4}, {QStringLiteral("lnTotal"), total}};
    r.connection = db.connectionName();
    r.errorTitle = kTitulo;
    return report::reports().run(r);
}

// Drops the temporary tables before showing the error, and returns false so generators can return
// its result directly.
bool fallo(QSqlDatabase db, const QString &texto) {
    borraTablasCausas(db);
    ui::ui().msgBox(texto, ui::Icon::Critical, ui::Buttons::OK, kTitulo);
    return false;
}

}  // namespace

bool listaCausas(const QString &subReporte, ListaCausas *lista) {
    // Matches the trimmed text case-sensitively; any other name returns false and leaves *lista
    // untouched.
    const QString t = subReporte.trimmed();
    if (t == QLatin1String("Lista Mexicana")) *lista = ListaCausas::Mexicana;
    else if (t == QLatin1String("Lista GBD")) *lista = ListaCausas::GBD;
    else if (t == QLatin1String("Lista OPS/OMS")) *lista = ListaCausas::OPS;
    else return false;
    return true;
}

QString sufijoLista(ListaCausas lista) {
    // The suffix ends the proposed PDF file name, e.g. 20PrinGBD or ListaMX before the level
    // codes.
    switch (lista) {
    case ListaCausas::Mexicana: return QStringLiteral("MX");
    case ListaCausas::GBD: return QStringLiteral("GBD");
    case ListaCausas::OPS: return QStringLiteral("OPS");
    }
    return {};
}

void borraTablasCausas(QSqlDatabase db) {
    // Each drop runs on its own and its error is ignored, unlike statements chained through Sql.
    for (const char *t : kTablas) db::exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
}

bool llenaPrincipales(QSqlDatabase db, ListaCausas lista, int n, qint64 *total, QString *error) {
    Sql q(db);
    // *total is set before any table is built, so it holds the count even when a later statement
    // fails.
    const qint64 t = cuentaTotal(q);
    *total = t;
    creaPrincipales(q, "REPPRINCAU");
    // GLOB '*[^0-9]*' matches any text with a non-digit character, so this keeps codes made only
    // of digits. For example, '12' passes, while '12A' and a blank code do not.
    const QString numerico = QStringLiteral("trim(p.Clave) <> '' AND trim(p.Clave) NOT GLOB '*[^0-9]*'");
    switch (lista) {
    case ListaCausas::Mexicana:
        cuentaPorCodigo(q, QStringLiteral("prinmorta"), Reescritura::InternaRecortada);
        creaPrincipales(q, "REPPRINCAU20");
        // Groups are the first three characters of each code, with 997, 998 and 999 left out of
        // the ranking. The order key is that code, so groups tied on deaths go by code.
        ranking(q, "REPPRINCAU20",
                QStringLiteral("SELECT '' AS Descrip, substr(trim(Clave), 1, 3) COLLATE NOCASE AS Principal, "
                               "sum(VOLUMEN) AS v, substr(trim(Clave), 1, 3) COLLATE NOCASE AS o "
                               "FROM temp.PASOVOLUMEN WHERE trim(Clave) NOT IN ('999', '998', '997') "
                               "GROUP BY substr(trim(Clave), 1, 3) COLLATE NOCASE"),
                n, t);
        subcausas(q, t);
        separador(q);
        // 997 and 998 each get a row even without deaths: a zero row with two-space number and
        // description instead of counted values.
        for (const char *fijo : {"997", "998"}) {
            const qint64 c = q.entero(QStringLiteral("SELECT sum(VOLUMEN) FROM temp.PASOVOLUMEN WHERE trim(Clave) = ?"),
                                      {QLatin1String(fijo)});
            if (c > 0)
                q.x(QStringLiteral("INSERT INTO temp.REPPRINCAU ") + kColumnas +
                        QStringLiteral(" VALUES (' ', ' ', ?, ?, ? * 100.0 / ?)"),
                    {QLatin1String(fijo), c, c, t});
            else
                q.x(QStringLiteral("INSERT INTO temp.REPPRINCAU ") + kColumnas +
                        QStringLiteral(" VALUES ('  ', '  ', ?, 0, 0)"),
                    {QLatin1String(fijo)});
        }
        separador(q);
        // Sub-cause rows (four-character codes) are inside their group already.
        resto(q, QStringLiteral("999"), QStringLiteral(" WHERE length(trim(Principal)) <> 4"), t);
        // Every row whose Principal has a PRINCAU entry takes its description, including
        // sub-causes, 997, 998 and 999. The EXISTS clause keeps rows without an entry from having
        // their description set to NULL.
        q.x(QStringLiteral("UPDATE temp.REPPRINCAU SET Descrip = (SELECT p.Descrip FROM main.PRINCAU p "
                           "WHERE trim(p.principal) = trim(REPPRINCAU.Principal) COLLATE NOCASE) "
                           "WHERE EXISTS (SELECT 1 FROM main.PRINCAU p "
                           "WHERE trim(p.principal) = trim(REPPRINCAU.Principal) COLLATE NOCASE)"));
        break;
    case ListaCausas::GBD:
        // With the left rewrite, codes outside the catalogue become NULL and fall out of the join.
        // Only rows flagged princi = 'S' are ranked, 164 is left out and shown on its own, and the
        // numeric order key puts 9 before 10.
        cuentaPorCodigo(q, QStringLiteral("lgbd165"), Reescritura::IzquierdaRecortada);
        // A group listed twice with the same code and name counts its deaths once.
        ranking(q, "REPPRINCAU",
                QStringLiteral("SELECT g.Enfermedad AS Descrip, g.LGBD165 AS Principal, sum(p.VOLUMEN) AS v, "
                               "CAST(trim(g.LGBD165) AS REAL) AS o FROM temp.PASOVOLUMEN p "
                               "JOIN (SELECT DISTINCT LGBD165, Enfermedad FROM main.GBDMORTA "
                               "WHERE trim(princi) = 'S') g ON p.Clave = trim(g.LGBD165) "
                               "WHERE p.Clave <> '164' GROUP BY g.LGBD165, g.Enfermedad"),
                n, t);
        separador(q);
        // The left join keeps the 164 row even without a catalogue name; when no death is coded
        // 164 the grouped SELECT yields no row at all.
        q.x(QStringLiteral("INSERT INTO temp.REPPRINCAU ") + kColumnas +
                QStringLiteral(" SELECT '', g.Enfermedad, g.LGBD165, sum(p.VOLUMEN), sum(p.VOLUMEN) * 100.0 / ? "
                               "FROM temp.PASOVOLUMEN p LEFT JOIN (SELECT DISTINCT LGBD165, Enfermedad "
                               "FROM main.GBDMORTA) g ON trim(p.Clave) = trim(g.LGBD165) COLLATE NOCASE "
                               "WHERE trim(p.Clave) = '164' GROUP BY g.LGBD165, g.Enfermedad"),
            {t});
        separador(q);
        // The empty condition means the remainder subtracts every row above, the 164 row included.
        resto(q, QStringLiteral(""), QString(), t);
        break;
    case ListaCausas::OPS:
        // Codes are compared with the catalogue as numbers, and only all-digit codes joined to
        // rows with princ = 1 are ranked.
        cuentaPorCodigo(q, QStringLiteral("lOMSBeck"), Reescritura::Izquierda);
        ranking(q, "REPPRINCAU",
                QStringLiteral("SELECT g.Descrip AS Descrip, CAST(g.lbecker AS TEXT) AS Principal, "
                               "sum(p.VOLUMEN) AS v, g.lbecker AS o FROM temp.PASOVOLUMEN p "
                               "JOIN main.Lista_becker g ON g.lbecker = CAST(trim(p.Clave) AS INTEGER) "
                               "WHERE g.princ = 1 AND ") +
                    numerico + QStringLiteral(" GROUP BY g.lbecker, g.Descrip"),
                n, t);
        separador(q);
        // Code 99 gets its own row after the separator; comparing as REAL makes '99' and '99.0'
        // alike.
        q.x(QStringLiteral("INSERT INTO temp.REPPRINCAU ") + kColumnas +
                QStringLiteral(" SELECT '', g.Descrip, CAST(g.lbecker AS TEXT), sum(p.VOLUMEN), "
                               "sum(p.VOLUMEN) * 100.0 / ? FROM temp.PASOVOLUMEN p LEFT JOIN main.Lista_becker g "
                               "ON g.lbecker = CAST(trim(p.Clave) AS REAL) WHERE CAST(trim(p.Clave) AS REAL) = 99 "
                               "GROUP BY g.lbecker, g.Descrip"),
            {t});
        separador(q);
        resto(q, QStringLiteral(""), QString(), t);
        break;
    }
    // Only the first failure's text is reported, and only when the caller passed somewhere to put
    // it.
    if (!q.ok() && error) *error = q.error();
    return q.ok();
}

bool llenaLista(QSqlDatabase db, ListaCausas lista, qint64 *total, QString *error) {
    Sql q(db);
    *total = cuentaTotal(q);
    borra(q, "REPLISTACORTA");
    // One row per catalogue group with VOLUMEN 0; the counts then overwrite it where a code
    // matches, and empty groups are deleted at the end.
    q.x(QStringLiteral("CREATE TEMP TABLE REPLISTACORTA (ORDEN, Clave TEXT COLLATE NOCASE, Descrip TEXT, "
                       "Causas TEXT, VOLUMEN INTEGER)"));
    const QString inserta = QStringLiteral("INSERT INTO temp.REPLISTACORTA (ORDEN, Clave, Descrip, Causas, VOLUMEN) ");
    // Sets VOLUMEN only where the source table %1 has the same Clave, compared NOCASE through the
    // column's collation; other rows keep what they had.
    const QString exactos = QStringLiteral(
        "UPDATE temp.REPLISTACORTA SET VOLUMEN = (SELECT v.VOLUMEN FROM temp.%1 v WHERE v.Clave = REPLISTACORTA.Clave) "
        "WHERE EXISTS (SELECT 1 FROM temp.%1 v WHERE v.Clave = REPLISTACORTA.Clave)");
    switch (lista) {
    case ListaCausas::GBD:
        cuentaPorCodigo(q, QStringLiteral("lgbd165"), Reescritura::Izquierda);
        // ORDEN comes from the catalogue's LLave; the other lists put 'A' in every row.
        q.x(inserta + QStringLiteral("SELECT LLave, LGBD165, Enfermedad, CIE_10, 0 FROM main.GBDMORTA "
                                     "GROUP BY LGBD165, LLave, Enfermedad, CIE_10 ORDER BY LLave, LGBD165"));
        q.x(exactos.arg(QStringLiteral("PASOVOLUMEN")));
        break;
    case ListaCausas::OPS:
        cuentaPorCodigo(q, QStringLiteral("lOMSBeck"), Reescritura::Izquierda);
        q.x(inserta + QStringLiteral("SELECT 'A', CAST(lbecker AS TEXT), Descrip, Codigo, 0 FROM main.Lista_becker "
                                     "GROUP BY lbecker, Descrip, Codigo ORDER BY lbecker"));
        // Clave here was cast from an integer, so both sides are trimmed before the NOCASE
        // comparison.
        q.x(QStringLiteral("UPDATE temp.REPLISTACORTA SET VOLUMEN = (SELECT v.VOLUMEN FROM temp.PASOVOLUMEN v "
                           "WHERE trim(v.Clave) = trim(REPLISTACORTA.Clave) COLLATE NOCASE) "
                           "WHERE EXISTS (SELECT 1 FROM temp.PASOVOLUMEN v "
                           "WHERE trim(v.Clave) = trim(REPLISTACORTA.Clave) COLLATE NOCASE)"));
        break;
    case ListaCausas::Mexicana:
        // Codes without a catalogue row keep their own code, so they can still match a group key
        // directly.
        cuentaPorCodigo(q, QStringLiteral("lm_morta"), Reescritura::InternaRecortada);
        q.x(inserta + QStringLiteral("SELECT 'A', GRUPO, Descrip_GRUPO, CAUSAS, 0 FROM main.LISTAMX "
                                     "GROUP BY GRUPO, Descrip_GRUPO, CAUSAS ORDER BY GRUPO"));
        // The remainder row has an empty Clave and 0 deaths, and survives the final DELETE only
        // through its description.
        q.x(inserta + QStringLiteral("VALUES ('A', '', ?, '', 0)"), {kResto});
        q.x(exactos.arg(QStringLiteral("PASOVOLUMEN")));
        // A two-character group takes the sum of the three-character codes under
        // it, then a three-character group the sum of the four-character codes
        // under it; each step replaces what an earlier one wrote.
        for (int largo : {3, 4}) {
            borra(q, "PASOTOTALES");
            q.x(QStringLiteral("CREATE TEMP TABLE PASOTOTALES (Clave TEXT COLLATE NOCASE, VOLUMEN INTEGER)"));
            q.x(QStringLiteral("INSERT INTO temp.PASOTOTALES SELECT substr(Clave, 1, %1), sum(VOLUMEN) "
                               "FROM temp.PASOVOLUMEN WHERE length(Clave) = %2 GROUP BY substr(Clave, 1, %1) "
                               "COLLATE NOCASE")
                    .arg(largo - 1)
                    .arg(largo));
            q.x(exactos.arg(QStringLiteral("PASOTOTALES")));
        }
        break;
    }
    // Groups without deaths go; the remainder row stays.
    q.x(QStringLiteral("DELETE FROM temp.REPLISTACORTA WHERE VOLUMEN = 0 AND coalesce(Descrip, '') <> ?"), {kResto});
    if (!q.ok() && error) *error = q.error();
    return q.ok();
}

bool generaPrincipalesCausas(QSqlDatabase db, const Selecciones &s, const Combinacion &c, int n) {
    // An unknown sub-report shows its name in the error box and drops the temporary tables before
    // anything is built.
    ListaCausas lista;
    if (!listaCausas(s.subReporte, &lista))
        return fallo(db, QStringLiteral("Lista desconocida: ") + s.subReporte);
    qint64 total = 0;
    QString error;
    if (!llenaPrincipales(db, lista, n, &total, &error)) return fallo(db, error);
    // The print result is returned, and the temporary tables are dropped whether or not printing
    // succeeded.
    const bool ok = imprime(db, s, c, QStringLiteral("rptDUVO_PRINCIPALES"),
                            QString::number(n) + QStringLiteral("Prin") + sufijoLista(lista), total);
    borraTablasCausas(db);
    return ok;
}

bool generaLista(QSqlDatabase db, const Selecciones &s, const Combinacion &c) {
    ListaCausas lista;
    if (!listaCausas(s.subReporte, &lista))
        return fallo(db, QStringLiteral("Lista desconocida: ") + s.subReporte);
    qint64 total = 0;
    QString error;
    if (!llenaLista(db, lista, &total, &error)) return fallo(db, error);
    const bool ok =
        imprime(db, s, c, QStringLiteral("rptDUVO_LISTA"), QStringLiteral("Lista") + sufijoLista(lista), total);
    borraTablasCausas(db);
    return ok;
}

void registraReportesCausas() {
    // The first two entries differ only in how many groups the ranking keeps.
    registraGenerador(QStringLiteral("20 Principales Causas de Defunción"),
                      [](QSqlDatabase db, const Selecciones &s, const Combinacion &c) {
                          return generaPrincipalesCausas(db, s, c, 20);
                      });
    registraGenerador(QStringLiteral("10 Principales Causas de Defunción"),
                      [](QSqlDatabase db, const Selecciones &s, const Combinacion &c) {
                          return generaPrincipalesCausas(db, s, c, 10);
                      });
    registraGenerador(QStringLiteral("Lista"), [](QSqlDatabase db, const Selecciones &s, const Combinacion &c) {
        return generaLista(db, s, c);
    });
}

}  // namespace duvo::reportes
