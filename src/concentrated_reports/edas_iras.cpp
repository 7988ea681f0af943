/*
 * Counts the EDA/IRA deaths for the three report kinds that have an engine and prints them.
 * prGeneraRepEDAS_IRAS checks the kind and the month order, then hands over to one generator. Each
 * generator builds the shared filter (cause range, under five, place) and fills its TEMP table
 * with one aggregate INSERT over DEFUNCIONES. It then stops with a message when the counted total
 * is zero, or else calls imprime with its report definition. The affiliation columns all come from
 * kColumnasDH, so the column list and the counting expressions keep the same order in every
 * INSERT.
 */
#include "concentrated_reports/edas_iras.h"

#include "common/ui/ui.h"
#include "concentrated_reports/titles.h"
#include "concentrated_reports/option_rows.h"

namespace duvo::concentrated_reports {

namespace {


// The site codes counted as TOT_UM; TOT_HO takes the rest through NOT IN. A death whose DEFSITIO
// is NULL makes both tests NULL, so it counts in TOTAL but in neither column.
const QString kSitiosUnidad = QStringLiteral("('0','1','2','3','4','5','6','7','8')");

// The affiliation columns, in the order they are counted, with their test.
struct Columna {
    const char *nombre;
    const char *prueba;
};
// The codes outside '01', '02', '03' and '09' are split between two columns: the listed ones go to
// TOT_OTRO, any unlisted code to TOT_COMB. A NULL DEFDERECHO fails every test, so it counts only
// in TOTAL. This order drives both columnasDerechohabiencia and cuentasDerechohabiencia, which
// must line up in the INSERT.
const Columna kColumnasDH[] = {
    {"TOT_ZOL", "DEFDERECHO = '01'"},
    {"TOT_IMSS", "DEFDERECHO = '02'"},
    {"TOT_ISSSTE", "DEFDERECHO = '03'"},
    {"TOT_OTRO", "DEFDERECHO IN ('04', '05', '06', '07', '08', '99')"},
    {"TOT_COMB", "DEFDERECHO NOT IN ('01', '02', '03', '04', '05', '06', '07', '08', '09', '99')"},
    {"TOT_SI", "DEFDERECHO = '09'"},
};

// One conditional count as a named select column. coalesce turns the NULL that sum gives over no
// rows into 0, which the NOT NULL columns of the TEMP tables need.
QString cuenta(const QString &prueba, const QString &nombre) {
    return QStringLiteral("coalesce(sum(CASE WHEN %1 THEN 1 ELSE 0 END), 0) AS %2")
        .arg(prueba, nombre);
}

// The six counting expressions joined by commas, in kColumnasDH order; paired with
// columnasDerechohabiencia they fill the affiliation columns one to one.
QString cuentasDerechohabiencia() {
    QStringList l;
    for (const Columna &c : kColumnasDH)
        l << cuenta(QString::fromLatin1(c.prueba), QString::fromLatin1(c.nombre));
    return l.join(QStringLiteral(", "));
}

// The six column names in the same order as cuentasDerechohabiencia, for the INSERT's column list.
QString columnasDerechohabiencia() {
    QStringList l;
    for (const Columna &c : kColumnasDH) l << QString::fromLatin1(c.nombre);
    return l.join(QStringLiteral(", "));
}

// The deaths the report counts: disease group, under five, place and months.
bool filtro(ContextoReporte &ctx, Condicion *c) {
    const Elecciones &e = ctx.elecciones;
    // The place term is built and checked first; ctx.condicion decides whether the run goes on,
    // and on false the caller returns Error with c untouched.
    const ResultadoCondicion lugar = fnArmaCondicionEDAS_IRAS(ctx.db, e);
    if (!ctx.condicion(lugar)) return false;
    *c = Condicion{};
    // The term order fixes the order of the bound values: cause range, then the under-five term
    // (no values), then the place values. For the diarrhoeal group the bounds are 'A00' and
    // 'A09X'.
    c->y(causaBasica() + QStringLiteral(" BETWEEN ? AND ?"),
         {rangoCausas(e.diarreica).value(0), rangoCausas(e.diarreica).value(1)});
    c->y(terminoMenoresCinco());
    c->y(lugar.condicion.texto, lugar.condicion.valores);
    return true;
}

// Clears the status bar before the no-records box, so no progress text stays behind it.
void sinRegistros() {
    ui::ui().setStatus(QString());
    ui::ui().msgBox(QStringLiteral("No hay registros que cumplan las condiciones establecidas, ") +
                        QLatin1Char('\r') + QStringLiteral("revise por favor....."),
                    ui::Icon::Critical, ui::Buttons::OK, QStringLiteral("Reportes"));
}

FinReporte imprime(ContextoReporte &ctx, const QString &definicion) {
    const Elecciones &e = ctx.elecciones;
    ui::ui().setStatus(QString());
    report::Request r;
    r.name = definicion;
    r.windowTitle = kTitulo;
    // The report kind as the list names it.
    const int tipo = definicion == QLatin1String("rptEDASIRAS_SO") ? kSitioOcurrencia
                     : definicion == QLatin1String("rptEDASIRAS_DHPOR")
                         ? kDerechohabienciaPorc
                         : kMensualesDerechohabiencia;
    r.title = descripcion(Ventana::EdasIras).itemsCombo.value(tipo);
    const QStringList &meses = nombresMeses();
    // The state's name, whatever level is chosen.
    const QString estado = nombreEstado(ctx.db, e.S());
    // Periodo for mesInicial 3 and mesFinal 5 is 'DE ' + the third month name upper-cased + ' A '
    // + the fifth + ' DEL ' + the year; a month outside 1 to 12 gives an empty name through
    // value().
    r.params = {
        {QStringLiteral("TipoEnf"),
         e.diarreica ? QStringLiteral("DIARREICA") : QStringLiteral("RESPIRATORIA")},
        {QStringLiteral("DescJurMpo"), estado + QLatin1Char(' ')},
        {QStringLiteral("Periodo"),
         QStringLiteral("DE ") + meses.value(e.mesInicial - 1).toUpper() + QStringLiteral(" A ") +
             meses.value(e.mesFinal - 1).toUpper() + QStringLiteral(" DEL ") + e.anio},
        {QStringLiteral("DescLugar"), e.lugar == TipoLugar::Residencia
                                          ? QStringLiteral("RESIDENCIA HABITUAL")
                                          : QStringLiteral("DEFUNCION")},
    };
    if (definicion == QLatin1String("rptEDASIRAS_DHE")) {
        // The monthly columns are headed with the institutions' names.
        const struct {
            const char *param, *clave;
        } cabezas[] = {{"CapZol", "01"}, {"CapImss", "02"}, {"CapIssste", "03"}, {"CapSi", "09"}};
        // Each key is looked up in CATDEREC; a NULL or blank description leaves the key itself as
        // the heading, e.g. CapImss becomes '02'.
        for (const auto &c : cabezas) {
            const QVariant d =
                ctx.scalar(QStringLiteral("SELECT Descrip FROM CATDEREC WHERE LLAVEDER = ?"),
                           {QString::fromLatin1(c.clave)});
            r.params.insert(QString::fromLatin1(c.param),
                            d.isNull() || d.toString().trimmed().isEmpty()
                                ? QString::fromLatin1(c.clave)
                                : d.toString());
        }
        // A failed lookup leaves ctx.error set; it is checked once after all four, so the print is
        // skipped if any read failed.
        if (ctx.error.type() != QSqlError::NoError) return FinReporte::Error;
    }
    return ctx.imprime(r) ? FinReporte::Listo : FinReporte::Error;
}

}  // namespace

// Bounds for BETWEEN on the cause key, lower then upper; filtro reads them by index.
QStringList rangoCausas(bool diarreica) {
    return diarreica ? QStringList{QStringLiteral("A00"), QStringLiteral("A09X")}
                     : QStringList{QStringLiteral("J00"), QStringLiteral("J22X")};
}

// Units '0', '1' and '2' count at any DEFEDAD; unit '3' only below 5, so DEFEDAD 4 counts and 5
// does not. Any other unit never counts.
QString terminoMenoresCinco() {
    return QStringLiteral("(DEFCLV_EDA IN ('0', '1', '2') OR (DEFCLV_EDA = '3' AND DEFEDAD < 5))");
}

// Only kinds 0, 1 and 4 reach a generator; the others get the not-available message naming their
// combo item and stop as Detenido, as does a final month before the initial one.
FinReporte prGeneraRepEDAS_IRAS(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    const int k = e.reporte;
    if (k != kSitioOcurrencia && k != kDerechohabienciaPorc && k != kMensualesDerechohabiencia) {
        ui::ui().message(QStringLiteral("El reporte \"") +
                             descripcion(Ventana::EdasIras).itemsCombo.value(k) +
                             QStringLiteral("\" no está disponible, seleccione otro reporte....."),
                         ui::Icon::Information, kTitulo);
        return FinReporte::Detenido;
    }
    if (e.mesInicial > e.mesFinal) {
        ui::ui().message(
            QStringLiteral(
                "El mes final no puede ser menor que el inicial, por favor  verifique...."),
            ui::Icon::Critical, kTitulo);
        return FinReporte::Detenido;
    }
    ui::ui().setStatus(QStringLiteral("Generando reporte, por favor espere....."));
    ctx.avance();
    switch (k) {
    case kSitioOcurrencia: return prGeneraEDASIRAS_SO(ctx);
    case kDerechohabienciaPorc: return prGeneraEDASIRAS_DH_PORC(ctx);
    // Reached only by kMensualesDerechohabiencia, since every other kind was rejected above.
    default: return prGeneraEDASIRAS_DH(ctx);
    }
}

// An aggregate without GROUP BY always inserts one row, even when no death matches, so the TOTAL
// read below finds a row and zero means no records.
FinReporte prGeneraEDASIRAS_SO(ContextoReporte &ctx) {
    Condicion c;
    if (!filtro(ctx, &c)) return FinReporte::Error;
    if (!ctx.tablaTemporal(QStringLiteral("EDASIRAS_SO"),
                           QStringLiteral("CREATE TEMP TABLE EDASIRAS_SO (EDO TEXT NOT NULL, "
                                          "TOTAL INTEGER NOT NULL, TOT_UM INTEGER NOT NULL, "
                                          "TOT_HO INTEGER NOT NULL)")))
        return FinReporte::Error;
    // The state key binds first: its '?' in SELECT comes before the filter's placeholders in the
    // statement.
    QVariantList v{ctx.elecciones.S()};
    v += c.valores;
    if (!ctx.exec(
            QStringLiteral("INSERT INTO temp.EDASIRAS_SO (EDO, TOTAL, TOT_UM, TOT_HO) "
                           "SELECT ?, count(*), ") +
                cuenta(QStringLiteral("DEFSITIO IN ") + kSitiosUnidad, QStringLiteral("TOT_UM")) +
                QStringLiteral(", ") +
                cuenta(QStringLiteral("DEFSITIO NOT IN ") + kSitiosUnidad,
                       QStringLiteral("TOT_HO")) +
                QStringLiteral(" FROM DEFUNCIONES WHERE ") + c.oTodo(),
            v))
        return FinReporte::Error;
    const QVariant total = ctx.scalar(QStringLiteral("SELECT TOTAL FROM temp.EDASIRAS_SO"));
    // An invalid value means the read failed.
    if (!total.isValid()) return FinReporte::Error;
    if (total.toLongLong() == 0) {
        sinRegistros();
        return FinReporte::Detenido;
    }
    return imprime(ctx, QStringLiteral("rptEDASIRAS_SO"));
}

// Same shape as the site report, with the six affiliation counts; the single row's TOTAL decides
// between printing and the no-records message.
FinReporte prGeneraEDASIRAS_DH_PORC(ContextoReporte &ctx) {
    Condicion c;
    if (!filtro(ctx, &c)) return FinReporte::Error;
    if (!ctx.tablaTemporal(
            QStringLiteral("EDASIRAS_DH_PORC"),
            QStringLiteral("CREATE TEMP TABLE EDASIRAS_DH_PORC (EDO TEXT NOT NULL, TOTAL INTEGER "
                           "NOT NULL, TOT_ZOL INTEGER NOT NULL, TOT_IMSS INTEGER NOT NULL, "
                           "TOT_ISSSTE INTEGER NOT NULL, TOT_OTRO INTEGER NOT NULL, TOT_COMB "
                           "INTEGER NOT NULL, TOT_SI INTEGER NOT NULL)")))
        return FinReporte::Error;
    QVariantList v{ctx.elecciones.S()};
    v += c.valores;
    if (!ctx.exec(QStringLiteral("INSERT INTO temp.EDASIRAS_DH_PORC (EDO, TOTAL, ") +
                      columnasDerechohabiencia() + QStringLiteral(") SELECT ?, count(*), ") +
                      cuentasDerechohabiencia() + QStringLiteral(" FROM DEFUNCIONES WHERE ") +
                      c.oTodo(),
                  v))
        return FinReporte::Error;
    const QVariant total = ctx.scalar(QStringLiteral("SELECT TOTAL FROM temp.EDASIRAS_DH_PORC"));
    if (!total.isValid()) return FinReporte::Error;
    if (total.toLongLong() == 0) {
        sinRegistros();
        return FinReporte::Detenido;
    }
    return imprime(ctx, QStringLiteral("rptEDASIRAS_DHPOR"));
}

FinReporte prGeneraEDASIRAS_DH(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    Condicion c;
    if (!filtro(ctx, &c)) return FinReporte::Error;
    // The recursive CTE yields each month from mesInicial to mesFinal, e.g. 3 to 5 gives 3, 4, 5
    // written as '03', '04', '05'; the grouped counts are LEFT JOINed, so a month without deaths
    // keeps zeros through coalesce.
    if (!ctx.tablaTemporal(
            QStringLiteral("EDASIRAS_DH"),
            QStringLiteral("CREATE TEMP TABLE EDASIRAS_DH (EDO TEXT NOT NULL, MES TEXT NOT NULL, "
                           "TOTAL INTEGER NOT NULL, TOT_ZOL INTEGER NOT NULL, TOT_IMSS INTEGER "
                           "NOT NULL, TOT_ISSSTE INTEGER NOT NULL, TOT_OTRO INTEGER NOT NULL, "
                           "TOT_COMB INTEGER NOT NULL, TOT_SI INTEGER NOT NULL)")))
        return FinReporte::Error;
    // One row per month of the range, a month without deaths as zeros; the
    // deaths counted once, grouped by month.
    QStringList salida;
    for (const Columna &col : kColumnasDH)
        salida << QStringLiteral("coalesce(c.%1, 0)").arg(QString::fromLatin1(col.nombre));
    // Bind order follows the text: the two CTE bounds, the state for SELECT ?, the filter's
    // values, then the months again for DEFMES_DEF BETWEEN. Reordering them shifts every value.
    QVariantList v{e.mesInicial, e.mesFinal, e.S()};
    v += c.valores;
    v << e.mesInicial << e.mesFinal;
    if (!ctx.exec(QStringLiteral("INSERT INTO temp.EDASIRAS_DH (EDO, MES, TOTAL, ") +
                      columnasDerechohabiencia() +
                      QStringLiteral(") WITH RECURSIVE m(x) AS (SELECT ? UNION ALL SELECT x + 1 "
                                     "FROM m WHERE x < ?) SELECT ?, printf('%02d', m.x), "
                                     "coalesce(c.TOTAL, 0), ") +
                      salida.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM m LEFT JOIN (SELECT DEFMES_DEF AS mes, count(*) AS "
                                     "TOTAL, ") +
                      cuentasDerechohabiencia() + QStringLiteral(" FROM DEFUNCIONES WHERE ") +
                      c.oTodo() +
                      QStringLiteral(" AND DEFMES_DEF BETWEEN ? AND ? GROUP BY DEFMES_DEF) c "
                                     "ON c.mes = m.x ORDER BY m.x"),
                  v))
        return FinReporte::Error;
    // The months are summed because there is one row per month; coalesce covers an empty table.
    const QVariant total =
        ctx.scalar(QStringLiteral("SELECT coalesce(sum(TOTAL), 0) FROM temp.EDASIRAS_DH"));
    if (!total.isValid()) return FinReporte::Error;
    if (total.toLongLong() == 0) {
        sinRegistros();
        return FinReporte::Detenido;
    }
    return imprime(ctx, QStringLiteral("rptEDASIRAS_DHE"));
}

// Registers the dispatcher under the window's name, which is how the run finds it.
void installEdasIras() {
    registraGenerador(descripcion(Ventana::EdasIras).nombre, &prGeneraRepEDAS_IRAS);
}

}  // namespace duvo::concentrated_reports
