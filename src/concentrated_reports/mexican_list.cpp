/*
 * Builds the Mexican-list concentrate. Deaths grouped by LISTAMX chapter, group and sex are
 * counted from DEFUNCIONES into a TEMP table, then llenaConcentrado sums them into state, chapter
 * and group rows, all sexes and by sex, which a report definition prints. prGeneraConcListaMX
 * serves the fixed life stages with the 23 bands of bandasEdad, narrowing Total to the stage's
 * bands. prGeneraConcListaMXOGE counts a single Total for a chosen unit and age range and may ask
 * for a title and footer through a callback. The callback, the last titles and the chosen age
 * group are statics that outlive a run.
 */
#include "concentrated_reports/mexican_list.h"

#include "catalog_lookup/openers.h"
#include "catalog_lookup/picker_setup.h"
#include "common/ui/ui.h"
#include "concentrated_reports/titles.h"
#include "concentrated_reports/detailed_list.h"
#include "concentrated_reports/option_rows.h"

namespace duvo::concentrated_reports {

namespace {


// Function-local statics: the callback set by alPedirTitulos and the titles it last returned; both
// persist between runs.
PideTitulos &pideTitulos() {
    static PideTitulos f;
    return f;
}
TitulosReporte &titulos() {
    static TitulosReporte t;
    return t;
}

// The band's column name, used alike in SELGRUPO_LM and CONCGRUPO_LM.
QString columnaLM(const BandaEdad &b) { return QString::fromLatin1(b.columnaLM); }

QString columnasLM() {
    QStringList l;
    for (const BandaEdad &b : bandasEdad()) l << columnaLM(b);
    return l.join(QStringLiteral(", "));
}

// The life stage's bands (indexes into bandasEdad()); empty for General.
QList<int> bandasEtapa(GrupoEdadReporte g) {
    // Indexes follow bandasEdad order: 0 under one year, 1 to 4 single years, 5 to 20 the
    // five-year bands from 5 to 84, 21 ages 85 to 150, 22 not specified. So Escolar {5, 6} is 5 to
    // 14, Productiva 15 to 64 and Posproductiva 65 to 150.
    switch (g) {
    case GrupoEdadReporte::Infantil: return {0};
    case GrupoEdadReporte::Preescolar: return {1, 2, 3, 4};
    case GrupoEdadReporte::Escolar: return {5, 6};
    case GrupoEdadReporte::Productiva: return {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    case GrupoEdadReporte::Posproductiva: return {17, 18, 19, 20, 21};
    case GrupoEdadReporte::NoEspecificado: return {22};
    case GrupoEdadReporte::General:
    case GrupoEdadReporte::Otro: break;
    }
    return {};
}

struct Etapa {
    const char *descripcion, *reporte;
};
// Heading text and report definition of each stage; General and Otro fall to the general
// definition with an empty description.
Etapa etapa(GrupoEdadReporte g) {
    switch (g) {
    case GrupoEdadReporte::Infantil: return {"Infantil", "rptConcLMX_INF"};
    case GrupoEdadReporte::Preescolar: return {"Preescolar", "rptConcLMX_PREESC"};
    case GrupoEdadReporte::Escolar: return {"Escolar", "rptConcLMX_ESC"};
    case GrupoEdadReporte::Productiva: return {"Productiva", "rptConcLMX_PROD"};
    case GrupoEdadReporte::Posproductiva: return {"Posproductiva", "rptConcLMX_POSP"};
    case GrupoEdadReporte::NoEspecificado: return {"No especificada", "rptConcLMX_NE"};
    case GrupoEdadReporte::General:
    case GrupoEdadReporte::Otro: break;
    }
    return {"", "rptConcListaMX"};
}

// An empty sex (no filter) and any unlisted code read as both sexes.
QString descSexo(const QString &s) {
    if (s == QLatin1String("1")) return QStringLiteral("Hombres");
    if (s == QLatin1String("2")) return QStringLiteral("Mujeres");
    if (s == QLatin1String("9")) return QStringLiteral("No Especificado");
    return QStringLiteral("Ambos");
}

// Months outside 1 to 12 give empty names through value().
QString periodoMeses(const Elecciones &e) {
    const QStringList &meses = nombresMeses();
    return QStringLiteral("DE ") + meses.value(e.mesInicial - 1).toUpper() + QStringLiteral(" A ") +
           meses.value(e.mesFinal - 1).toUpper() + QStringLiteral(" DEL ") + e.anio;
}

// Place and months: the months count on every path.
bool condicionLM(ContextoReporte &ctx, Condicion *c) {
    // Months first, then place: the bound values follow the order in which the terms are joined.
    const ResultadoCondicion lugar = terminoLugar(ctx.db, ctx.elecciones);
    if (!ctx.condicion(lugar)) return false;
    *c = terminoMeses(ctx.elecciones);
    c->y(lugar.condicion.texto, lugar.condicion.valores);
    return true;
}

// %1 takes the cause expression. Both joins are LEFT, so a death with no LISTADET row or no
// LISTAMX group still counts, its CAPITULO and GRUPO coalesced to '' by the callers; such deaths
// reach only the state rows, since chapter and group rows skip ''. The group match ignores case.
const QString kUnion = QStringLiteral(
    " FROM DEFUNCIONES LEFT JOIN LISTADET ON LISTADET.CAUSA = %1 LEFT JOIN LISTAMX ON "
    "LISTAMX.GRUPO = LISTADET.LM_MORTA COLLATE NOCASE");

// Fills `destino` (state, chapter and group rows, all sexes "0" and by sex)
// from `origen` (CAPITULO, GRUPO, SEXO and the columns).
bool llenaConcentrado(ContextoReporte &ctx, const QString &origen, const QString &destino,
                      const QString &columnas, const QString &sumas) {
    // ORDEN sets the print order: 1 state all sexes, 2 state by sex, 3 chapter, 4 chapter by sex,
    // 5 group, 6 group by sex. The all-sexes rows carry SEXO '0' and include rows with a NULL sex,
    // which the by-sex rows leave out, so a state total can exceed the sum of its sex rows.
    const QString insert = QStringLiteral("INSERT INTO temp.") + destino +
                           QStringLiteral(" (ORDEN, CAPITULO, GRUPO, DESCRIP, SEXO, ") + columnas +
                           QStringLiteral(") ");
    const QString descCap = QStringLiteral(
        "(SELECT Descrip FROM Capitulo WHERE IDCapitulo = CAPITULO COLLATE NOCASE)");
    const QString descGrupo = QStringLiteral(
        "(SELECT DESCRIP_GRUPO FROM LISTAMX m WHERE m.GRUPO = o.GRUPO COLLATE NOCASE)");
    const QString de = QStringLiteral(" FROM temp.") + origen + QStringLiteral(" o");
    const QStringList sql = {
        QStringLiteral("SELECT 1, '', '', 'TOTAL', '0', ") + sumas + de,
        QStringLiteral("SELECT 2, '', '', 'TOTAL', SEXO, ") + sumas + de +
            QStringLiteral(" WHERE SEXO IS NOT NULL GROUP BY SEXO"),
        QStringLiteral("SELECT 3, CAPITULO, '', ") + descCap + QStringLiteral(", '0', ") + sumas +
            de + QStringLiteral(" WHERE CAPITULO <> '' GROUP BY CAPITULO"),
        QStringLiteral("SELECT 4, CAPITULO, '', ") + descCap + QStringLiteral(", SEXO, ") + sumas +
            de + QStringLiteral(" WHERE CAPITULO <> '' AND SEXO IS NOT NULL GROUP BY CAPITULO, SEXO"),
        QStringLiteral("SELECT 5, CAPITULO, GRUPO, ") + descGrupo + QStringLiteral(", '0', ") +
            sumas + de + QStringLiteral(" WHERE GRUPO <> '' GROUP BY CAPITULO, GRUPO"),
        QStringLiteral("SELECT 6, CAPITULO, GRUPO, ") + descGrupo + QStringLiteral(", SEXO, ") +
            sumas + de +
            QStringLiteral(" WHERE GRUPO <> '' AND SEXO IS NOT NULL GROUP BY CAPITULO, GRUPO, SEXO"),
    };
    // Each statement runs on its own; a failure stops the loop and leaves the earlier rows in the
    // table.
    for (const QString &s : sql)
        if (!ctx.exec(insert + s)) return false;
    return true;
}

// CAPITULO, GRUPO and SEXO are NOT NULL here, unlike in the source tables, because
// llenaConcentrado gives every row text for them.
QString crea(const QString &tabla, const QString &columnas) {
    return QStringLiteral("CREATE TEMP TABLE ") + tabla +
           QStringLiteral(" (ORDEN INTEGER NOT NULL, CAPITULO TEXT NOT NULL, GRUPO TEXT NOT NULL, "
                          "DESCRIP TEXT, SEXO TEXT NOT NULL, ") +
           columnas + QLatin1Char(')');
}

// Shows the no-data message, then puts `estado` in the status bar.
void sinInformacion(const QString &estado) {
    ui::ui().message(
        QStringLiteral("No existe información para los datos que indico, verifique por favor..."),
        ui::Icon::Information, kTitulo);
    ui::ui().setStatus(estado);
}

}  // namespace

// Replacing the callback keeps the last titles; with an empty function the other-age-group path
// asks for nothing.
void alPedirTitulos(PideTitulos f) { pideTitulos() = std::move(f); }
const TitulosReporte &titulosActuales() { return titulos(); }

FinReporte prGeneraConcListaMX(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    // Only item 0 of the report list runs here.
    if (e.reporte != 0) {
        // The GBD list of the same window is another engine's.
        ui::ui().message(QStringLiteral("Este reporte aún no está disponible en esta versión."),
                         ui::Icon::Information, kTitulo);
        return FinReporte::Detenido;
    }
    if (e.mesInicial > e.mesFinal) {
        ui::ui().message(QStringLiteral(
                             "El mes final no puede ser menor que el inicial, por favor  verifique...."),
                         ui::Icon::Critical, kTitulo);
        return FinReporte::Detenido;
    }
    ui::ui().setStatus(QStringLiteral("Calculando Totales, por favor espere....."));
    ctx.avance();
    // The chosen-range path leaves before the place heading and sets no DescJurMpo.
    if (e.grupoEdad == GrupoEdadReporte::Otro) return prGeneraConcListaMXOGE(ctx);

    // The place heading first: a chosen place missing from the catalogue stops
    // the run (an empty box has had its own message).
    QSqlError err;
    const QString lugar = fnDescripcionLugarReporte(ctx.db, e, &err);
    if (err.type() != QSqlError::NoError) {
        ctx.error = err;
        return FinReporte::Error;
    }
    // An empty description stops the run; the message appears only when the level's box and the
    // state box both hold text, so an empty box stops silently.
    if (lugar.isEmpty()) {
        const QString caja = e.nivel == NivelLugar::Estado         ? e.estado
                             : e.nivel == NivelLugar::Jurisdiccion ? e.jurisdiccion
                                                                   : e.municipio;
        if (!caja.trimmed().isEmpty() && !e.estado.trimmed().isEmpty())
            sinInformacion(QStringLiteral("Error........."));
        return FinReporte::Detenido;
    }

    Condicion c;
    if (!condicionLM(ctx, &c)) return FinReporte::Error;
    // One pass: group and sex with Total and the bands as conditional sums.
    QStringList defs{QStringLiteral("Total INTEGER NOT NULL")}, cuentas{QStringLiteral("count(*)")},
        sumas{QStringLiteral("coalesce(sum(Total), 0)")};
    // Each band adds a column definition, a conditional count over DEFUNCIONES and a sum for the
    // concentrate, all in bandasEdad order, so the three lists and columnasLM line up. Total is
    // count(*), every matched death of the group and sex.
    for (const BandaEdad &b : bandasEdad()) {
        defs << columnaLM(b) + QStringLiteral(" INTEGER NOT NULL");
        cuentas << QStringLiteral("coalesce(sum(CASE WHEN %1 THEN 1 ELSE 0 END), 0)")
                       .arg(pruebaBanda(b));
        sumas << QStringLiteral("coalesce(sum(%1), 0)").arg(columnaLM(b));
    }
    const QString columnas = QStringLiteral("Total, ") + columnasLM();
    // GROUP BY 1, 2 groups by the coalesced chapter and group, so unmatched deaths fall into one
    // '' row per sex; SEXO stays nullable so deaths without a sex form their own row.
    if (!ctx.tablaTemporal(QStringLiteral("SELGRUPO_LM"),
                           QStringLiteral("CREATE TEMP TABLE SELGRUPO_LM (CAPITULO TEXT NOT NULL, "
                                          "GRUPO TEXT NOT NULL, SEXO TEXT, ") +
                               defs.join(QStringLiteral(", ")) + QLatin1Char(')')) ||
        !ctx.exec(QStringLiteral("INSERT INTO temp.SELGRUPO_LM (CAPITULO, GRUPO, SEXO, ") +
                      columnas +
                      QStringLiteral(") SELECT coalesce(LISTAMX.CAPITULO, ''), "
                                     "coalesce(LISTAMX.GRUPO, ''), DEFSEXO, ") +
                      cuentas.join(QStringLiteral(", ")) + kUnion.arg(causaBasica()) +
                      QStringLiteral(" WHERE ") + c.oTodo() +
                      QStringLiteral(" GROUP BY 1, 2, DEFSEXO"),
                  c.valores) ||
        !ctx.tablaTemporal(QStringLiteral("CONCGRUPO_LM"),
                           crea(QStringLiteral("CONCGRUPO_LM"), defs.join(QStringLiteral(", ")))) ||
        !llenaConcentrado(ctx, QStringLiteral("SELGRUPO_LM"), QStringLiteral("CONCGRUPO_LM"),
                          columnas, sumas.join(QStringLiteral(", "))))
        return FinReporte::Error;
    // For a stage, Total is recomputed on every row as the sum of its bands, e.g. Preescolar sets
    // Total to the columns of bands 1 to 4 (ages 1 to 4); General keeps count(*).
    const QList<int> etapaBandas = bandasEtapa(e.grupoEdad);
    if (!etapaBandas.isEmpty()) {
        QStringList s;
        for (int i : etapaBandas) s << columnaLM(bandasEdad().at(i));
        if (!ctx.exec(QStringLiteral("UPDATE temp.CONCGRUPO_LM SET Total = ") +
                      s.join(QStringLiteral(" + "))))
            return FinReporte::Error;
    }
    // Rows with no deaths in the stage are dropped, so only groups with counts are printed.
    if (!ctx.exec(QStringLiteral("DELETE FROM temp.CONCGRUPO_LM WHERE Total = 0")))
        return FinReporte::Error;
    // With a sex chosen, only that sex's rows count; all-sexes rows carry '0', so a sex without
    // deaths stops the run even when other sexes have rows.
    const QVariant filas = ctx.scalar(QStringLiteral("SELECT count(*) FROM temp.CONCGRUPO_LM") +
                                      (e.sexo.isEmpty() ? QString()
                                                        : QStringLiteral(" WHERE SEXO = ?")),
                                      e.sexo.isEmpty() ? QVariantList{} : QVariantList{e.sexo});
    if (!filas.isValid()) return FinReporte::Error;
    if (filas.toLongLong() == 0) {
        sinInformacion(QStringLiteral("Error........."));
        return FinReporte::Detenido;
    }
    const Etapa et = etapa(e.grupoEdad);
    report::Request r;
    r.name = QString::fromLatin1(et.reporte);
    r.windowTitle = kTitulo;
    r.title = QStringLiteral("Lista Mexicana");
    // The report filters on SEXO itself; without a choice every row, the '0' ones included, goes
    // to the definition.
    if (!e.sexo.isEmpty()) r.selection << report::Selection{QStringLiteral("SEXO"), {e.sexo}};
    r.params = {
        {QStringLiteral("Periodo"), periodoMeses(e)},
        {QStringLiteral("DescSexo"), descSexo(e.sexo)},
        {QStringLiteral("GrupoEdad"), QString::fromLatin1(et.descripcion)},
        {QStringLiteral("DescJurMpo"), lugar},
        {QStringLiteral("DescLugar"), e.lugar == TipoLugar::Residencia
                                          ? QStringLiteral("ENTIDAD DE RESIDENCIA HABITUAL")
                                          : QStringLiteral("ENTIDAD DE DEFUNCIÓN")},
    };
    if (!ctx.imprime(r)) return FinReporte::Error;
    ui::ui().setStatus(QStringLiteral("Listo........."));
    return FinReporte::Listo;
}

FinReporte prGeneraConcListaMXOGE(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    const catalog::GrupoEdad &g = e.grupoOtro;
    // Unit description for the heading; NULL, such as for an unknown unit, falls back to ' Años'.
    const QVariant unidad =
        ctx.scalar(QStringLiteral("SELECT Descrip FROM CatTipoEdad WHERE IDtipoEdad = ?"),
                   {g.unidad});
    // A failed read returns Error before any table is made.
    if (ctx.error.type() != QSqlError::NoError) return FinReporte::Error;
    const QString textoUnidad =
        unidad.isNull() ? QStringLiteral(" Años") : QLatin1Char(' ') + unidad.toString();
    Condicion c;
    if (!condicionLM(ctx, &c)) return FinReporte::Error;
    // The chosen unit and an inclusive range on DEFEDAD: bounds 1 and 4 take DEFEDAD 1, 2, 3 and 4
    // recorded in that unit.
    c.y(QStringLiteral("DEFCLV_EDA = ? AND DEFEDAD BETWEEN ? AND ?"),
        {g.unidad, g.inferior, g.superior});
    // Total here is count(DEFSEXO), so deaths without a recorded sex are not counted, unlike the
    // band path's count(*); the concentrate has the one Total column.
    if (!ctx.tablaTemporal(QStringLiteral("OTROSGPOEDAD"),
                           QStringLiteral("CREATE TEMP TABLE OTROSGPOEDAD (CAPITULO TEXT NOT NULL, "
                                          "GRUPO TEXT NOT NULL, SEXO TEXT, Total INTEGER NOT "
                                          "NULL)")) ||
        !ctx.exec(QStringLiteral("INSERT INTO temp.OTROSGPOEDAD SELECT coalesce(LISTAMX.CAPITULO, "
                                 "''), coalesce(LISTAMX.GRUPO, ''), DEFSEXO, count(DEFSEXO)") +
                      kUnion.arg(causaBasica()) + QStringLiteral(" WHERE ") + c.oTodo() +
                      QStringLiteral(" GROUP BY 1, 2, DEFSEXO"),
                  c.valores) ||
        !ctx.tablaTemporal(QStringLiteral("CONCGPOOTROS_LM"),
                           crea(QStringLiteral("CONCGPOOTROS_LM"),
                                QStringLiteral("Total INTEGER NOT NULL"))) ||
        !llenaConcentrado(ctx, QStringLiteral("OTROSGPOEDAD"), QStringLiteral("CONCGPOOTROS_LM"),
                          QStringLiteral("Total"), QStringLiteral("coalesce(sum(Total), 0)")) ||
        !ctx.exec(QStringLiteral("DELETE FROM temp.CONCGPOOTROS_LM WHERE Total = 0")))
        return FinReporte::Error;
    // ORDEN 1 is the state row; if it was deleted as zero the read gives NULL, which is treated as
    // no data.
    const QVariant total =
        ctx.scalar(QStringLiteral("SELECT Total FROM temp.CONCGPOOTROS_LM WHERE ORDEN = 1"));
    if (ctx.error.type() != QSqlError::NoError) return FinReporte::Error;
    if (total.isNull() || total.toLongLong() <= 0) {
        sinInformacion(QStringLiteral("Error........."));
        return FinReporte::Detenido;
    }
    if (!e.sexo.isEmpty()) {
        const QVariant n = ctx.scalar(
            QStringLiteral("SELECT count(*) FROM temp.CONCGPOOTROS_LM WHERE SEXO = ?"), {e.sexo});
        if (!n.isValid()) return FinReporte::Error;
        if (n.toLongLong() == 0) {
            sinInformacion(QStringLiteral("Error....."));
            return FinReporte::Detenido;
        }
    }
    // The callback runs only when set; a nullopt answer keeps the titles of the previous run.
    if (pideTitulos())
        if (const std::optional<TitulosReporte> t = pideTitulos()()) titulos() = *t;
    // GrupoEdad for bounds 1 and 4 and unit description 'Años' reads '1 A 4 Años'.
    report::Request r;
    r.name = QStringLiteral("rptConcLMX_OGE");
    r.windowTitle = kTitulo;
    r.title = QStringLiteral("Lista Mexicana");
    if (!e.sexo.isEmpty()) r.selection << report::Selection{QStringLiteral("SEXO"), {e.sexo}};
    // Title and footer are text parameters, printed as typed.
    r.params = {
        {QStringLiteral("Periodo"), periodoMeses(e)},
        {QStringLiteral("DescSexo"), descSexo(e.sexo)},
        {QStringLiteral("GrupoEdad"), QStringLiteral("%1 A %2").arg(g.inferior).arg(g.superior) +
                                          textoUnidad},
        {QStringLiteral("sTitulo"), titulos().titulo},
        {QStringLiteral("sPiePagina"), titulos().pie},
    };
    if (!ctx.imprime(r)) return FinReporte::Error;
    ui::ui().setStatus(QStringLiteral("Listo........."));
    return FinReporte::Listo;
}

// Registers under the Mexican-list window's name.
void installListaMexicana() {
    registraGenerador(descripcion(Ventana::ListaMX).nombre, &prGeneraConcListaMX);
}

// One shared age group for the process, filled by eligeGrupoEdadOtro.
catalog::GrupoEdad &grupoEdadOtro() {
    static catalog::GrupoEdad g;
    return g;
}

// Returns false when the picker gives no row, leaving the shared group as it was; otherwise
// overwrites it from the chosen CATGPOEDAD row.
bool eligeGrupoEdadOtro() {
    QSqlError err;
    const std::optional<catalog::PickedRow> fila = catalog::prSeleccionaCatalogo(
        800, {QStringLiteral("SELECT * FROM CATGPOEDAD ORDER BY CVEEDAD, EDADINICIAL, EDADFINAL"), {}},
        &err);
    if (!fila) return false;
    catalog::applyGrupoEdad(*fila, grupoEdadOtro());
    return true;
}

}  // namespace duvo::concentrated_reports
