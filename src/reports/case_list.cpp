/*
 * Builds two lists of deaths from DEFUNCIONES, surveillance cases and maternal cases, and writes
 * them to an xlsx workbook. Column lists and SQL conditions are assembled as text by helpers.
 * fnArmaFiltroCasos turns the user's fields into a filter with bound parameters, which is appended
 * to every condition. generaCasos first asks hayCasos whether any death matches, then asks for a
 * file. escribeCasos then copies the matches into temporary tables, counts them, and streams
 * DISTINCT queries over those tables into one sheet per query. Failures come back as a
 * ResultadoCasos with a number and text. The TablasTrabajo guard drops the temporary tables both
 * on entry and on exit.
 */
#include "reports/case_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/ui/ui.h"
#include "formats/xlsx_writer.h"
#include "reports/report_run.h"
#include "search_queries/query_export.h"

namespace duvo::reportes {

namespace {

// One column of a case work table: its name and its select item (empty: the
// plain DEF. column of that name).
struct ColumnaCaso {
    // Becomes the alias of the column and the sheet's header text.
    QString nombre;
    // When empty, listaSelect emits "DEF." followed by nombre.
    QString item;
};

// "code - description" as text, never NULL.
QString codigoDescripcion(const QString &codigo, const QString &descripcion, const QString &nombre) {
    // Example: codigoDescripcion("DEFSEXO", "CatSexo.Descrip", "DESC_SEXO") gives
    // "COALESCE(DEF.DEFSEXO,'') || ' - ' || COALESCE(CatSexo.Descrip,'') AS DESC_SEXO". A code
    // with no catalogue match yields "code - ".
    return QStringLiteral("COALESCE(DEF.%1,'') || ' - ' || COALESCE(%2,'') AS %3")
        .arg(codigo, descripcion, nombre);
}

const QStringList &lineasCausa() {
    static const QStringList l = {"1", "1A", "2", "2A", "3", "3A", "4", "4A", "5", "5A", "6", "6A"};
    return l;
}

// The order here is the column order of the work tables and sheets. It is also the order the
// positional ORDER BY sorts on.
QList<ColumnaCaso> columnasComunes() {
    QList<ColumnaCaso> c;
    auto plano = [&c](const char *n) { c.append({QString::fromLatin1(n), {}}); };
    auto texto = [&c](const char *cod, const char *desc, const char *n) {
        c.append({QString::fromLatin1(n),
                  codigoDescripcion(QString::fromLatin1(cod), QString::fromLatin1(desc), QString::fromLatin1(n))});
    };
    plano("DEFFOLIO");
    plano("DEFNOMBRE");
    plano("DEFAPEPATER");
    plano("DEFAPEMATER");
    texto("DEFSEXO", "CatSexo.Descrip", "DESC_SEXO");
    texto("DEFCLV_EDA", "CatTipoEdad.Descrip", "CVE_EDAD");
    plano("DEFEDAD");
    plano("DEFDERECHO");
    // DEFDERECHO appears twice: once as the raw code, and once as AFIL_SS with its description.
    texto("DEFDERECHO", "CATDEREC.Descrip", "AFIL_SS");
    plano("DEFDOM_HAB");
    plano("DEFCOL_HAB");
    texto("DEFENT_HAB", "CatEstados.DESCRIP", "ENT_HAB");
    texto("DEFDEL_HAB", "CATMPO.DESCRIP", "MPO_HAB");
    texto("DEFLOC_HAB", "CatLocal.DESCRIP", "LOCA_HAB");
    texto("DEFSITIO", "CatSitios.Descrip", "SITIO_OCUR");
    plano("DEFCLUES");
    plano("DEFUNIMED");
    texto("DEFENT_DEF", "CatEstados_1.DESCRIP", "ENT_OCUR");
    texto("DEFDEL_DEF", "CATMPO_1.DESCRIP", "MPO_OCUR");
    plano("DEFFECH_DEF");
    plano("DEFHORA");
    // Adds 48 columns: four per line, e.g. DESCAUSA1, CVETPO_C1, TIEMPO_C1, CAUSA1, then the same
    // four for 1A, and so on.
    for (const QString &l : lineasCausa())
        for (const char *p : {"DESCAUSA", "CVETPO_C", "TIEMPO_C", "CAUSA"})
            c.append({QString::fromLatin1(p) + l, {}});
    plano("DEFCAUSABAS");
    texto("DEFCAUSABAS", "CatCIE10.Nombre", "CAUSA_BAS");
    return c;
}

QList<ColumnaCaso> colaCertificante() {
    QList<ColumnaCaso> c;
    c.append({QStringLiteral("CERTIFCADA_POR"),
              codigoDescripcion(QStringLiteral("DEFCERTIFI"), QStringLiteral("CatCertifica.Descrip"),
                                QStringLiteral("CERTIFCADA_POR"))});
    for (const char *n : {"DEFCEDCERTIFI", "DEFNOMBCERTIFI", "DEFPATCERTI", "DEFMATCERTI", "DEFDOMCERTIFI",
                          "DEFFECH_CER"})
        c.append({QString::fromLatin1(n), {}});
    return c;
}

// The maternal list adds three pregnancy columns before the certifier block. The mark column
// always comes last. consultaEpidemiologia and columnasEpidemiologia rely on that: they drop the
// last column and append DEFVEREPI after the categories.
QList<ColumnaCaso> columnasCaso(ListaCasos lista) {
    QList<ColumnaCaso> c = columnasComunes();
    if (lista == ListaCasos::Maternas)
        for (const char *n : {"DEFDURANTE", "DEFTPO_EMB", "DEFCOM_EMB"}) c.append({QString::fromLatin1(n), {}});
    c += colaCertificante();
    c.append({lista == ListaCasos::Maternas ? QStringLiteral("DEFVERMAT") : QStringLiteral("DEFVEREPI"), {}});
    return c;
}

// Joins the items with ", ", e.g. "DEF.DEFFOLIO, DEF.DEFNOMBRE, ...". Callers append fuenteCasos
// directly after it.
QString listaSelect(const QList<ColumnaCaso> &cols) {
    QStringList items;
    for (const ColumnaCaso &c : cols)
        items << (c.item.isEmpty() ? QStringLiteral("DEF.") + c.nombre : c.item);
    return items.join(QStringLiteral(", "));
}

// DEFUNCIONES and its eleven catalogues, every one left-joined.
const QString &fuenteCasos() {
    // The leading and trailing spaces matter. Callers glue this between the select list and "WHERE
    // " with no separator of their own. Municipality and locality joins also match on the state,
    // since a municipality code alone is not unique across states.
    static const QString s = QStringLiteral(
        " FROM DEFUNCIONES AS DEF"
        " LEFT JOIN CatSexo ON DEF.DEFSEXO = CatSexo.IdSexo"
        " LEFT JOIN CatTipoEdad ON DEF.DEFCLV_EDA = CatTipoEdad.IdTipoEdad"
        " LEFT JOIN CATDEREC ON DEF.DEFDERECHO = CATDEREC.LLAVEDER"
        " LEFT JOIN CatEstados ON DEF.DEFENT_HAB = CatEstados.EDO"
        " LEFT JOIN CATMPO ON DEF.DEFDEL_HAB = CATMPO.MPO AND DEF.DEFENT_HAB = CATMPO.EDO"
        " LEFT JOIN CatSitios ON DEF.DEFSITIO = CatSitios.IdSitio"
        " LEFT JOIN CatEstados AS CatEstados_1 ON DEF.DEFENT_DEF = CatEstados_1.EDO"
        " LEFT JOIN CATMPO AS CATMPO_1 ON DEF.DEFDEL_DEF = CATMPO_1.MPO AND DEF.DEFENT_DEF = CATMPO_1.EDO"
        " LEFT JOIN CatCIE10 ON DEF.DEFCAUSABAS = CatCIE10.Clave"
        " LEFT JOIN CatCertifica ON DEF.DEFCERTIFI = CatCertifica.IdCertifica"
        " LEFT JOIN CatLocal ON DEF.DEFENT_HAB = CatLocal.EDO AND DEF.DEFDEL_HAB = CatLocal.MPO"
        " AND DEF.DEFLOC_HAB = CatLocal.LOC ");
    return s;
}

// A cause under surveillance: in CatVig_Epi, or in CatVig_Epi2 for a child under five.
QString reglaVigilancia(const QString &columna) {
    // Example: with "CAUSA1" this yields "(DEF.CAUSA1 IN (SELECT Causas FROM CatVig_Epi) OR
    // (DEF.CAUSA1 IN (SELECT Causas FROM CatVig_Epi2) AND (...age test...)))". The age key is
    // compared as text.
    return QStringLiteral(
               "(DEF.%1 IN (SELECT Causas FROM CatVig_Epi) OR (DEF.%1 IN (SELECT Causas FROM CatVig_Epi2)"
               " AND (DEF.DEFCLV_EDA < '3' OR (DEF.DEFCLV_EDA = '3' AND DEF.DEFEDAD < 5))))")
        .arg(columna);
}

// The surveillance rules: basic cause, the twelve cause lines, the mark.
QString condicionEpidemiologia() {
    // Fourteen terms joined by OR: one for the basic cause, twelve for the cause lines, and one
    // for the mark.
    QStringList r;
    r << reglaVigilancia(QStringLiteral("DEFCAUSABAS"));
    for (const QString &l : lineasCausa()) r << reglaVigilancia(QStringLiteral("CAUSA") + l);
    r << QStringLiteral("DEF.DEFVEREPI = '1'");
    return QLatin1Char('(') + r.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The string has no outer parentheses. Callers only place it inside an AND chain, where it groups
// correctly.
const QString &mujerFertil() {
    static const QString s = QStringLiteral(
        "(DEF.DEFCLV_EDA = '3' AND DEF.DEFEDAD BETWEEN 12 AND 49) AND DEF.DEFSEXO = '2'");
    return s;
}

// The first maternal list: obstetric causes, pregnancy items, the listed basic
// causes, HIV in pregnancy (all for a woman of 12 to 49 years), or the mark.
QString condicionAltProbable() {
    QStringList obstetricas;
    // Codes are compared as text, so 'O000' to 'O999' takes in every code starting with O whose
    // remaining characters sort within that range.
    obstetricas << QStringLiteral("DEF.DEFCAUSABAS BETWEEN 'O000' AND 'O999'");
    for (const QString &l : lineasCausa())
        obstetricas << QStringLiteral("DEF.CAUSA%1 BETWEEN 'O000' AND 'O999'").arg(l);
    const QStringList reglas = {
        QLatin1Char('(') + obstetricas.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
        QStringLiteral("(DEF.DEFDURANTE IN ('1','2','3','4') OR DEF.DEFTPO_EMB = '1' OR DEF.DEFCOM_EMB = '1')"),
        QStringLiteral("(DEF.DEFCAUSABAS IN ('A34X','D392','C58X','E230','M830')"
                       " OR DEF.DEFCAUSABAS BETWEEN 'F530' AND 'F539')"),
        QStringLiteral("((DEF.DEFDURANTE IN ('1','2','3') OR DEF.DEFTPO_EMB = '1' OR DEF.DEFCOM_EMB = '1')"
                       " AND DEF.DEFCAUSABAS BETWEEN 'B200' AND 'B240')"),
    };
    // The result has the shape ((woman test AND (r1 OR r2 OR r3 OR r4)) OR DEFVERMAT = '1'). A
    // marked record is listed whatever its sex or age.
    return QStringLiteral("((") + mujerFertil() + QStringLiteral(" AND (") + reglas.join(QStringLiteral(" OR ")) +
           QStringLiteral(")) OR DEF.DEFVERMAT = '1')");
}

// The second maternal list has no mark term. A record enters it only through the woman test and
// CATMETRAMOS.
QString condicionMetRamos() {
    return QLatin1Char('(') + mujerFertil() +
           QStringLiteral(" AND DEF.DEFCAUSABAS IN (SELECT CAUSA FROM CATMETRAMOS))");
}

struct CategoriaVigilancia {
    QString alias, columna, nombre;
};

// Produces thirteen categories. Line "1" gets alias CatVig_Epi; line "1A" (i = 1) gets
// CatVig_Epi_1, column CAUSA1A and name CAUSA1A_VigEpid; and so on up to CatVig_Epi_11. The basic
// cause takes CatVig_Epi_12.
QList<CategoriaVigilancia> categorias() {
    QList<CategoriaVigilancia> c;
    int i = 0;
    for (const QString &l : lineasCausa()) {
        c.append({i == 0 ? QStringLiteral("CatVig_Epi") : QStringLiteral("CatVig_Epi_%1").arg(i),
                  QStringLiteral("CAUSA") + l, QStringLiteral("CAUSA") + l + QStringLiteral("_VigEpid")});
        ++i;
    }
    c.append({QStringLiteral("CatVig_Epi_12"), QStringLiteral("DEFCAUSABAS"), QStringLiteral("CAUBAS_VigEpid")});
    return c;
}

// Example: ordenPosiciones(3) gives " ORDER BY 1, 2, 3", sorting by every selected column in
// order.
QString ordenPosiciones(int n) {
    QStringList p;
    for (int i = 1; i <= n; ++i) p << QString::number(i);
    return QStringLiteral(" ORDER BY ") + p.join(QStringLiteral(", "));
}

// The sheet of the surveillance list: the work table's columns, the thirteen
// categories and the mark; one row per distinct row.
QString consultaEpidemiologia() {
    const QList<ColumnaCaso> cols = columnasCaso(ListaCasos::Epidemiologicas);
    QStringList items;
    // Skips the last column, the mark, so that it can be appended after the category columns.
    for (int i = 0; i < cols.size() - 1; ++i) items << QStringLiteral("EPI.") + cols[i].nombre;
    QString joins;
    for (const CategoriaVigilancia &c : categorias()) {
        items << c.alias + QStringLiteral(".Vigilancia AS ") + c.nombre;
        // Each category joins CatVig_Epi again under its own alias, matching without regard to
        // case. DISTINCT then collapses identical rows.
        joins += QStringLiteral(" LEFT JOIN CatVig_Epi AS %1 ON EPI.%2 = %1.Causas COLLATE NOCASE")
                     .arg(c.alias, c.columna);
    }
    items << QStringLiteral("EPI.DEFVEREPI");
    return QStringLiteral("SELECT DISTINCT ") + items.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM temp.EPIDEMIOLOGIA AS EPI") + joins + ordenPosiciones(int(items.size()));
}

// The constant becomes a literal LISTA column, with its spaces kept as given, naming the list each
// row came from.
QString consultaMaterna(const QString &tabla, const QString &constante) {
    const QList<ColumnaCaso> cols = columnasCaso(ListaCasos::Maternas);
    QStringList items;
    for (const ColumnaCaso &c : cols) items << QStringLiteral("EPI.") + c.nombre;
    items << QStringLiteral("'%1' AS LISTA").arg(constante);
    return QStringLiteral("SELECT DISTINCT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM temp.") +
           tabla + QStringLiteral(" AS EPI") + ordenPosiciones(int(items.size()));
}

// The work tables live in the connection's temporary schema and go with this
// guard; a table of the same name left in an older working database is not touched.
class TablasTrabajo {
public:
    // Dropping on construction as well clears tables left on this connection by an earlier run,
    // which would otherwise make CREATE TEMP TABLE fail.
    explicit TablasTrabajo(QSqlDatabase db) : db_(db) { limpia(); }
    ~TablasTrabajo() { limpia(); }
    void limpia() {
        for (const char *t : {"EPIDEMIOLOGIA", "EPIDEMIOLOGIA1"})
            db::exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.") + QString::fromLatin1(t));
    }

private:
    QSqlDatabase db_;
};

// Columns whose cells are numbers: the plain columns DEFUNCIONES declares numeric.
QSet<QString> columnasNumericas(QSqlDatabase db) {
    QSet<QString> s;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(DEFUNCIONES)"))) return s;
    while (q.next()) {
        // In table_info, field 1 is the column name and field 2 its declared type. Derived columns
        // such as DESC_SEXO are not in DEFUNCIONES, so they stay text.
        const QString tipo = q.value(2).toString().toUpper();
        if (tipo.contains(QLatin1String("INT")) || tipo.contains(QLatin1String("NUM")) ||
            tipo.contains(QLatin1String("REAL")) || tipo.contains(QLatin1String("DEC")) ||
            tipo.contains(QLatin1String("FLOA")) || tipo.contains(QLatin1String("DOUB")))
            s.insert(q.value(1).toString().toUpper());
    }
    return s;
}

ResultadoCasos falloSql(const QSqlError &e) {
    ResultadoCasos r;
    r.numero = db::errorNumber(e);
    r.descripcion = db::errorDescription(e);
    return r;
}

ResultadoCasos filtroRechazado(const FiltroCasos &filtro) {
    ResultadoCasos r;
    // A rejected filter is reported as number 13, with the filter's own message.
    r.numero = 13;
    r.descripcion = filtro.error;
    return r;
}

ResultadoCasos falloArchivo(const QString &texto) {
    ResultadoCasos r;
    r.numero = 75;  // path/file access error
    r.descripcion = texto;
    return r;
}

}  // namespace

QString FiltroCasos::sufijo() const {
    // A blank filter adds nothing. The condition strings carry no "?", so the filter's
    // placeholders are the only ones in each query and line up with valores.
    return texto.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + texto;
}

bool fechaCasosEnBlanco(const QString &texto) {
    const QString t = texto.trimmed();
    // "__/__/____" is what an untouched date mask holds, so it counts as blank.
    return t.isEmpty() || t == QLatin1String("__/__/____");
}

QDate leeFechaCasos(const QString &texto) {
    // Parsing is strict: "31/02/2020" and "1/2/2020" both give an invalid QDate.
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

FiltroCasos fnArmaFiltroCasos(const CamposCasos &c) {
    FiltroCasos f;
    QStringList cond;
    const QString estado = c.estado.trimmed();
    // An empty state, "36" or "99" adds no state condition.
    const bool todosEstados = estado.isEmpty() || estado == QLatin1String("36") || estado == QLatin1String("99");
    if (!todosEstados) {
        cond << QStringLiteral("DEF.DEFENT_DEF = ?");
        f.valores << estado;
    }
    if (!c.municipio.trimmed().isEmpty()) {
        // A municipality is always tied to its state, even one standing for all.
        if (cond.isEmpty()) {
            cond << QStringLiteral("DEF.DEFENT_DEF = ?");
            f.valores << estado;
        }
        cond << QStringLiteral("DEF.DEFDEL_DEF = ?");
        f.valores << c.municipio.trimmed();
    }
    if (!c.derecho.trimmed().isEmpty()) {
        cond << QStringLiteral("DEF.DEFDERECHO = ?");
        f.valores << c.derecho.trimmed();
    }
    if (!c.sitio.trimmed().isEmpty()) {
        cond << QStringLiteral("DEF.DEFSITIO = ?");
        f.valores << c.sitio.trimmed();
        // CLUES is considered only together with a site.
        if (!c.clues.trimmed().isEmpty()) {
            cond << QStringLiteral("DEF.DEFCLUES = ?");
            f.valores << c.clues.trimmed();
        }
    }
    // If either date is blank, no period filter is applied at all.
    if (!fechaCasosEnBlanco(c.fechaInicial) && !fechaCasosEnBlanco(c.fechaFinal)) {
        const QDate d1 = leeFechaCasos(c.fechaInicial);
        const QDate d2 = leeFechaCasos(c.fechaFinal);
        // When both dates are bad, the message names the initial one. texto is still built below,
        // so callers must check valido first.
        if (!d1.isValid() || !d2.isValid()) {
            f.valido = false;
            f.error = QStringLiteral("No coinciden los tipos: la fecha ") +
                      (d1.isValid() ? c.fechaFinal : c.fechaInicial).trimmed() +
                      QStringLiteral(" no es una fecha válida.");
        } else {
            // Coded and impossible dates have no ISO date, so they are outside every period.
            cond << QStringLiteral("DEF.DEFFECH_DEF_ISO BETWEEN ? AND ?");
            // ISO strings sort like dates. BETWEEN includes both ends, and an initial date later
            // than the final one matches nothing.
            f.valores << d1.toString(QStringLiteral("yyyy-MM-dd")) << d2.toString(QStringLiteral("yyyy-MM-dd"));
        }
    }
    f.texto = cond.join(QStringLiteral(" AND "));
    return f;
}

// Must list names in the same order as consultaEpidemiologia selects them: every column but the
// mark, the thirteen categories, then DEFVEREPI. Headers and cells are matched by position.
QStringList columnasEpidemiologia() {
    QStringList n;
    const QList<ColumnaCaso> cols = columnasCaso(ListaCasos::Epidemiologicas);
    for (int i = 0; i < cols.size() - 1; ++i) n << cols[i].nombre;
    for (const CategoriaVigilancia &c : categorias()) n << c.nombre;
    n << QStringLiteral("DEFVEREPI");
    return n;
}

// Mirrors consultaMaterna: every maternal column, then LISTA.
QStringList columnasMaternas() {
    QStringList n;
    for (const ColumnaCaso &c : columnasCaso(ListaCasos::Maternas)) n << c.nombre;
    n << QStringLiteral("LISTA");
    return n;
}

// Same names and order as the sheets escribeCasos creates.
QStringList hojasCasos(ListaCasos lista) {
    if (lista == ListaCasos::Epidemiologicas) return {QStringLiteral("ExcelTabla")};
    return {QStringLiteral("Alt Probable"), QStringLiteral("Met Ramos")};
}

QString nombreArchivoCasos(ListaCasos lista) {
    return lista == ListaCasos::Epidemiologicas ? QStringLiteral("EPIDEMIOLOGICAS") : QStringLiteral("MATERNAS");
}

ResultadoCasos hayCasos(QSqlDatabase db, ListaCasos lista, const CamposCasos &campos) {
    const FiltroCasos filtro = fnArmaFiltroCasos(campos);
    if (!filtro.valido) return filtroRechazado(filtro);
    const QStringList condiciones =
        lista == ListaCasos::Epidemiologicas
            ? QStringList{condicionEpidemiologia()}
            : QStringList{condicionAltProbable(), condicionMetRamos()};
    ResultadoCasos r;
    // Every condition is checked even after a match. filas is used only as a flag: 1 if any
    // condition matched, 0 if none. An SQL error stops at once.
    for (const QString &c : condiciones) {
        QSqlError err;
        const QVariant hay =
            db::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1") + fuenteCasos() +
                               QStringLiteral("WHERE ") + c + filtro.sufijo() + QLatin1Char(')'),
                       filtro.valores, &err);
        if (err.isValid()) return falloSql(err);
        if (hay.toInt() != 0) r.filas = 1;
    }
    r.ok = true;
    return r;
}

ResultadoCasos escribeCasos(QSqlDatabase db, ListaCasos lista, const CamposCasos &campos, const QString &ruta,
                            const AvanceCasos &avance) {
    const FiltroCasos filtro = fnArmaFiltroCasos(campos);
    if (!filtro.valido) return filtroRechazado(filtro);
    // Created before the tables, so any return below drops them.
    TablasTrabajo tablas(db);
    // The select already carries every catalogue join; only "WHERE " and the conditions follow.
    const QString select = QStringLiteral("SELECT ") + listaSelect(columnasCaso(lista)) + fuenteCasos();
    struct Hoja {
        QString nombre, consulta;
        QStringList columnas;
    };
    QList<Hoja> hojas;
    QSqlError err;
    if (lista == ListaCasos::Epidemiologicas) {
        if (!db::exec(db,
                      QStringLiteral("CREATE TEMP TABLE EPIDEMIOLOGIA AS ") + select + QStringLiteral("WHERE ") +
                          condicionEpidemiologia() + filtro.sufijo(),
                      filtro.valores, &err))
            return falloSql(err);
        hojas.append({QStringLiteral("ExcelTabla"), consultaEpidemiologia(), columnasEpidemiologia()});
    } else {
        // Both maternal tables bind the same filter values. Because of ||, a failure in the first
        // skips the second, and err holds the failing statement's error.
        if (!db::exec(db,
                      QStringLiteral("CREATE TEMP TABLE EPIDEMIOLOGIA AS ") + select + QStringLiteral("WHERE ") +
                          condicionAltProbable() + filtro.sufijo(),
                      filtro.valores, &err) ||
            !db::exec(db,
                      QStringLiteral("CREATE TEMP TABLE EPIDEMIOLOGIA1 AS ") + select + QStringLiteral("WHERE ") +
                          condicionMetRamos() + filtro.sufijo(),
                      filtro.valores, &err))
            return falloSql(err);
        hojas.append({QStringLiteral("Alt Probable"),
                      consultaMaterna(QStringLiteral("EPIDEMIOLOGIA"), QStringLiteral("ALT PROBABLE ")),
                      columnasMaternas()});
        hojas.append({QStringLiteral("Met Ramos"),
                      consultaMaterna(QStringLiteral("EPIDEMIOLOGIA1"), QStringLiteral(" MET RAMOS ")),
                      columnasMaternas()});
    }

    // No death met the conditions: a workbook of headings only is no list.
    qint64 casos = 0;
    // Counts the rows copied into the work tables, summed over both maternal tables.
    const QStringList trabajo = lista == ListaCasos::Epidemiologicas
                                    ? QStringList{QStringLiteral("EPIDEMIOLOGIA")}
                                    : QStringList{QStringLiteral("EPIDEMIOLOGIA"),
                                                  QStringLiteral("EPIDEMIOLOGIA1")};
    for (const QString &t : trabajo) {
        casos += db::scalar(db, QStringLiteral("SELECT count(*) FROM temp.") + t, {}, &err)
                     .toLongLong();
        if (err.isValid()) return falloSql(err);
    }
    // Reported as success with sinCasos, before any file is opened.
    if (casos == 0) {
        ResultadoCasos r;
        r.ok = true;
        r.sinCasos = true;
        return r;
    }

    const QSet<QString> numericas = columnasNumericas(db);
    formats::XlsxWriter w;
    QString error;
    // The file is opened only after rows are known to exist. Every later failure calls discard
    // before returning.
    if (!w.open(ruta, &error)) return falloArchivo(error);
    ResultadoCasos r;
    for (const Hoja &h : hojas) {
        if (!w.addSheet(h.nombre, &error) || !w.writeHeader(h.columnas, &error)) {
            w.discard();
            return falloArchivo(error);
        }
        QList<bool> esNumero;
        // Header names are upper-cased to match the set. For example, DEFEDAD declared numeric
        // becomes a number cell, while CAUSA_BAS stays text.
        for (const QString &c : h.columnas) esNumero << numericas.contains(c.toUpper());
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!db::execQuery(q, h.consulta, {}, &err)) {
            w.discard();
            return falloSql(err);
        }
        // One buffer is reused for every row, sized to the header count, which must equal the
        // number of selected columns.
        QList<formats::XlsxCell> celdas(h.columnas.size());
        while (q.next()) {
            for (int i = 0; i < celdas.size(); ++i) {
                const QVariant v = q.value(i);
                if (v.isNull()) {
                    celdas[i] = formats::XlsxCell::empty();
                } else if (esNumero[i]) {
                    bool ok = false;
                    const double d = v.toDouble(&ok);
                    // A value in a numeric column that does not convert, such as a blank string,
                    // is written as text.
                    celdas[i] = ok ? formats::XlsxCell::ofNumber(d) : formats::XlsxCell::ofText(v.toString());
                } else {
                    celdas[i] = formats::XlsxCell::ofText(v.toString());
                }
            }
            if (!w.appendRow(celdas, &error)) {
                w.discard();
                return falloArchivo(error);
            }
            ++r.filas;
            // filas counts rows across all sheets. Progress is reported at 500, 1000 and so on.
            if (avance && r.filas % 500 == 0) avance(r.filas);
        }
        // next() also returns false on an error, so the query's error is checked once the loop
        // ends.
        if (q.lastError().isValid()) {
            w.discard();
            return falloSql(q.lastError());
        }
    }
    if (!w.close(&error)) return falloArchivo(error);
    r.ok = true;
    return r;
}

QString pideArchivoCasos(ListaCasos lista) {
    const QString titulo = QStringLiteral("Exportar Datos");
    QString ruta = ui::ui().saveFile(
        titulo, QDir(paths::datosDir()).filePath(nombreArchivoCasos(lista) + QStringLiteral(".xlsx")),
        QStringLiteral("Microsoft Excel (*.xlsx)"));
    // An empty path is a cancelled dialog; a path with no file name, such as one ending in a
    // separator, is rejected the same way.
    if (ruta.isEmpty() || QFileInfo(ruta).fileName().isEmpty()) return {};
    if (QFileInfo(ruta).suffix().isEmpty()) {
        // The dialog asked about the name as typed; the one with the extension is asked about here.
        ruta += QStringLiteral(".xlsx");
        if (QFileInfo::exists(ruta) &&
            ui::ui().msgBox(QStringLiteral("El archivo ") + ruta + QStringLiteral(" ya existe. ¿Desea reemplazarlo?"),
                            ui::Icon::Question, ui::Buttons::YesNo, titulo) != ui::Answer::Yes)
            return {};
    }
    // Any text from problemaDestino is shown, and the export stops with an empty path.
    const QString problema = search::problemaDestino(ruta);
    if (!problema.isEmpty()) {
        ui::ui().msgBox(problema, ui::Icon::Critical, ui::Buttons::OK, titulo);
        return {};
    }
    return ruta;
}

namespace {

void avisaFallaCasos(const ResultadoCasos &r) {
    ui::ui().beep();
    ui::ui().msgBox(QString::number(r.numero) + QStringLiteral(" - ") + r.descripcion, ui::Icon::Critical,
                    ui::Buttons::OK, QStringLiteral("Reportes"));
    ui::ui().setStatus(QStringLiteral("Error......"));
}

// No death met the conditions: said as the report window says it, and no
// workbook of headings only is written.
void avisaSinCasos() {
    ui::ui().setStatus(kSinDefunciones);
    ui::ui().msgBox(kSinDefunciones, ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Reportes"));
}

// The cheap existence check runs before the file dialog, so nothing is asked when no death
// matches.
void generaCasos(QSqlDatabase db, ListaCasos lista, const CamposCasos &campos) {
    ResultadoCasos r;
    {
        ui::Hourglass reloj;
        r = hayCasos(db, lista, campos);
    }
    if (!r.ok) {
        avisaFallaCasos(r);
        return;
    }
    if (r.filas == 0) {
        avisaSinCasos();
        return;
    }
    // Deaths were found: what an earlier run left in the status ("No hay
    // defunciones...", an error, its end) no longer says what is true.
    if (!ui::ui().status().isEmpty()) ui::ui().setStatus(QString());
    const QString ruta = pideArchivoCasos(lista);
    if (ruta.isEmpty()) return;
    {
        ui::Hourglass reloj;
        ui::ui().setStatus(lista == ListaCasos::Epidemiologicas
                               ? QStringLiteral("Generando casos de Epidemiologia")
                               : QStringLiteral("Generando casos de Muertes Maternas"));
        // Lets the status text paint before the long export. The progress callback does the same
        // every 500 rows.
        ui::ui().processEvents();
        r = escribeCasos(db, lista, campos, ruta, [](qint64) { ui::ui().processEvents(); });
        // Set only on success with rows, while the hourglass is still shown.
        if (r.ok && !r.sinCasos)
            ui::ui().setStatus(QStringLiteral("Fin de proceso - Creaciòn archivo excel"));
    }
    if (!r.ok) {
        avisaFallaCasos(r);
        return;
    }
    if (r.sinCasos) {
        avisaSinCasos();
        return;
    }
    // Replaces the end-of-file status once the hourglass is gone.
    ui::ui().setStatus(QStringLiteral("Proceso Teminado"));
    ui::ui().beep();
}

}  // namespace

void prGeneraCasosEpidemiologia(QSqlDatabase db, const CamposCasos &campos) {
    generaCasos(db, ListaCasos::Epidemiologicas, campos);
}

void prGeneraMuertesMaternas(QSqlDatabase db, const CamposCasos &campos) {
    generaCasos(db, ListaCasos::Maternas, campos);
}

}  // namespace duvo::reportes
