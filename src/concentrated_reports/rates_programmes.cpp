/*
 * Builds the deaths-by-programme report: one pass over DEFUNCIONES counts the programme's deaths
 * in total and by eight age positions, and one pass over POBLAC sums the matching populations. The
 * nine rows go to the run's TEMP table Enf_X_Programa, and the report rptPorPrograma is printed
 * from there. kPosiciones drives both queries: its edad test picks the deaths and its poblacion
 * column sum picks the population. The programme index in e.reporte chooses the categories through
 * categoriasPrograma, and the women-only test through programaSoloMujeres. Statements go through
 * ContextoReporte, so the first database error is kept for the run's trap.
 */
#include "concentrated_reports/rates_programmes.h"

#include <optional>

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "concentrated_reports/titles.h"
#include "concentrated_reports/rates_principal_causes.h"
#include "concentrated_reports/option_rows.h"

namespace duvo::concentrated_reports {

namespace {


// The nine positions: the age test added to the count and the POBLAC columns
// of their population.
struct Posicion {
    // Label written to the Edad column of the TEMP table and shown in the report row.
    const char *etiqueta;
    // An SQL test on DEFUNCIONES placed inside a CASE WHEN; position 0 has none because the plain
    // count(*) already gives its total.
    const char *edad;  // empty: every age
    // POBLAC columns joined by " + "; poblaciones splits them on that exact separator, so the
    // spacing matters.
    const char *poblacion;
};
// Order is the Posicion value 0 to 8, and it must match both the column order of the two SELECTs
// and the nine INSERTs.
const Posicion kPosiciones[] = {
    {"Total", "", "Total"},
    {"Menores de 1 año", "DEFCLV_EDA <> '3'", "G_0"},
    {"1 a 4 años", "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 1 AND 4", "G_1"},
    {"5 a 14 años", "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 5 AND 14", "G_2 + G_3"},
    {"15 a 24 años", "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 15 AND 24", "G_4 + G_5"},
    {"25 a 44 años", "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 25 AND 44", "G_6 + G_7 + G_8 + G_9"},
    {"45 a 64 años", "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 45 AND 64",
     "G_10 + G_11 + G_12 + G_13"},
    {"65 a 120 años", "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 65 AND 120",
     "G_14 + G_15 + G_16 + G_17 + G_18"},
    {"Edad no especificada", "DEFCLV_EDA = '3' AND DEFEDAD > 120", "G_NE"},
};

// Placeholder list for an SQL IN clause, one "?" per value: n = 3 gives "?, ?, ?", and n = 0 gives
// an empty string.
QString marcas(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QStringLiteral("?");
    return l.join(QStringLiteral(", "));
}

// The populations of the nine positions for the place, year and sex; nullopt
// when POBLAC has no row for them.
std::optional<QList<qint64>> poblaciones(ContextoReporte &ctx, const Elecciones &e,
                                         const QString &sexo) {
    // The place filter is narrowed to one row level, so that state, jurisdiction and municipality
    // rows are not added together.
    QString donde = QStringLiteral("Edo = ? AND Ano = ? AND Sexod = ?");
    QVariantList v{e.S(), e.anio, sexo};
    switch (e.nivel) {
    case NivelLugar::Estado:
        // At state level, only rows whose Jur and Mpo are blank or NULL are taken.
        donde += QStringLiteral(" AND trim(coalesce(Jur, '')) = '' AND trim(coalesce(Mpo, '')) = ''");
        break;
    case NivelLugar::Jurisdiccion:
        // At jurisdiction level, the municipality must be blank so that municipal rows under the
        // jurisdiction are not counted again.
        donde += QStringLiteral(" AND Jur = ? AND trim(coalesce(Mpo, '')) = ''");
        v << e.J();
        break;
    case NivelLugar::Municipio:
        donde += QStringLiteral(" AND Mpo = ?");
        v << e.M();
        break;
    }
    // Column 0 counts the matching rows; the population sums start at column 1.
    QStringList sumas{QStringLiteral("count(*)")};
    for (const Posicion &p : kPosiciones) {
        QStringList c = QString::fromLatin1(p.poblacion).split(QStringLiteral(" + "));
        // Each column is wrapped in coalesce so that one NULL group does not turn the whole sum
        // NULL; "G_2 + G_3" becomes "sum(coalesce(G_2, 0) + coalesce(G_3, 0))".
        for (QString &x : c) x = QStringLiteral("coalesce(") + x + QStringLiteral(", 0)");
        sumas << QStringLiteral("sum(") + c.join(QStringLiteral(" + ")) + QLatin1Char(')');
    }
    QSqlQuery q(ctx.db);
    // A failed query, or no matching POBLAC row, returns nullopt; only the failure leaves
    // ctx.error set, which the caller checks to tell the two apart.
    if (!ctx.query(q, QStringLiteral("SELECT ") + sumas.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM POBLAC WHERE ") + donde,
                   v) ||
        !q.next() || q.value(0).toLongLong() == 0)
        return std::nullopt;
    QList<qint64> r;
    // Columns 1 to 9 map to positions 0 to 8.
    for (int i = 1; i <= 9; ++i) r << q.value(i).toLongLong();
    return r;
}

}  // namespace

const QStringList &nombresProgramas() {
    // Index order matters: categoriasPrograma and programaSoloMujeres use the same indices, and
    // e.reporte picks from this list.
    static const QStringList l = {
        QStringLiteral("Cáncer cervico uterino"), QStringLiteral("Cáncer gástrico"),
        QStringLiteral("Cáncer mamario"),         QStringLiteral("Diabetes mellitus"),
        QStringLiteral("Fiebre reumática"),       QStringLiteral("Hipertensión arterial")};
    return l;
}

// Returns three-character ICD-10 categories that are compared with the first three characters of a
// cause; for example, index 3 gives the five categories E10 to E14.
QStringList categoriasPrograma(int indice) {
    switch (indice) {
    case 0: return {QStringLiteral("C53")};
    case 1: return {QStringLiteral("C16")};
    case 2: return {QStringLiteral("C50")};
    case 3: return QStringLiteral("E10 E11 E12 E13 E14").split(QLatin1Char(' '));
    case 4: return QStringLiteral("I00 I01 I02 I05 I06 I07 I08 I09").split(QLatin1Char(' '));
    case 5: return QStringLiteral("I10 I11 I12 I13 I14 I15").split(QLatin1Char(' '));
    }
    return {};
}

// Indices 0 to 2 are the three cancer programmes of nombresProgramas.
bool programaSoloMujeres(int indice) { return indice >= 0 && indice <= 2; }

QList<QPair<QString, QString>> causasPrograma(QSqlDatabase db, int indice, QSqlError *error) {
    QList<QPair<QString, QString>> r;
    const QStringList c = categoriasPrograma(indice);
    // An unknown index returns an empty list without querying.
    if (c.isEmpty()) return r;
    QSqlQuery q(db);
    QVariantList v;
    for (const QString &x : c) v << x;
    // Matches on the uppercased first three characters of CAUSA, so every subcode such as "C50.9"
    // falls under C50. On failure, an empty list is returned and the error is left to execQuery's
    // error pointer.
    if (!db::execQuery(q,
                       QStringLiteral("SELECT Causa, Descrip FROM ListaDet WHERE "
                                      "upper(substr(CAUSA, 1, 3)) IN (") +
                           marcas(int(c.size())) + QLatin1Char(')'),
                       v, error))
        return r;
    while (q.next()) r << qMakePair(q.value(0).toString(), q.value(1).toString());
    return r;
}

FinReporte ObtenValores_PorPrograma(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    // Any later database failure is shown under this title by the trap.
    ctx.tituloError = QStringLiteral("Generación de Reportes");
    // Months are checked before any statement runs; the stop is Detenido because the message has
    // already been shown.
    if (e.mesFinal < e.mesInicial) {
        ui::ui().message(
            QStringLiteral(
                "El mes final no puede ser menor que el inicial, por favor  verifique...."),
            ui::Icon::Critical, kTitulo);
        return FinReporte::Detenido;
    }
    const QStringList categorias = categoriasPrograma(e.reporte);
    if (categorias.isEmpty()) return FinReporte::Detenido;
    const bool mujeres = programaSoloMujeres(e.reporte);

    // The deaths: programme, sex, place and months, counted once by position.
    Condicion c;
    // The categories are bound as values, one per "?" that marcas produces.
    QVariantList cats;
    for (const QString &x : categorias) cats << x;
    c.y(QStringLiteral("upper(substr(") + causaBasica() + QStringLiteral(", 1, 3)) IN (") +
            marcas(int(categorias.size())) + QLatin1Char(')'),
        cats);
    // Women-only programmes count only DEFSEXO '2'; the population below uses the same sex code.
    if (mujeres) c.y(QStringLiteral("DEFSEXO = '2'"));
    const ResultadoCondicion lugar = terminoLugar(ctx.db, e);
    // A place condition that could not be built ends the run as Error, with its reason kept in
    // ctx.
    if (!ctx.condicion(lugar)) return FinReporte::Error;
    c.y(lugar.condicion.texto, lugar.condicion.valores);
    const Condicion meses = terminoMeses(e);
    c.y(meses.texto, meses.valores);
    // A single scan yields all nine counts: count(*) for the total, then one conditional sum for
    // each of positions 1 to 8. coalesce turns the NULL of an empty set into 0.
    QStringList cuentas{QStringLiteral("count(*)")};
    for (int i = 1; i < 9; ++i)
        cuentas << QStringLiteral("coalesce(sum(CASE WHEN %1 THEN 1 ELSE 0 END), 0)")
                       .arg(QLatin1String(kPosiciones[i].edad));
    QSqlQuery q(ctx.db);
    if (!ctx.query(q, QStringLiteral("SELECT ") + cuentas.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM DEFUNCIONES WHERE ") + c.oTodo(),
                   c.valores) ||
        !q.next())
        return FinReporte::Error;
    QList<qint64> muertes;
    for (int i = 0; i < 9; ++i) muertes << q.value(i).toLongLong();
    // Releases the result set before the next statements run on the same connection.
    q.finish();
    // Only the total is tested; any age positions that are zero are still reported.
    if (muertes[0] == 0) {
        ui::ui().setStatus(QStringLiteral("Error........."));
        ui::ui().message(QStringLiteral("No existen registros que cumplan las condiciones "
                                        "establecidas, Verifique por favor....."),
                         ui::Icon::Information, kTitulo);
        return FinReporte::Detenido;
    }

    // Sex "2" is used for women-only programmes and "0" for both sexes.
    const std::optional<QList<qint64>> pob =
        poblaciones(ctx, e, mujeres ? QStringLiteral("2") : QStringLiteral("0"));
    // nullopt can mean either no population row or a failed query; only the failure stops the run.
    if (ctx.error.type() != QSqlError::NoError) return FinReporte::Error;
    // Declaring the table through ctx makes the trap drop it after the run, whatever the outcome.
    if (!ctx.tablaTemporal(QStringLiteral("Enf_X_Programa"),
                           QStringLiteral("CREATE TEMP TABLE Enf_X_Programa (Posicion INTEGER "
                                          "PRIMARY KEY, Edo TEXT, Anio TEXT, Edad TEXT, "
                                          "Defunciones INTEGER NOT NULL, Poblacion INTEGER)")))
        return FinReporte::Error;
    // Writes one row per position. Without a population, Poblacion is NULL, and the report leaves
    // that rate out.
    for (int i = 0; i < 9; ++i)
        if (!ctx.exec(QStringLiteral("INSERT INTO temp.Enf_X_Programa (Posicion, Edo, Anio, Edad, "
                                     "Defunciones, Poblacion) VALUES (?, ?, ?, ?, ?, ?)"),
                      {i, session().sEstadoActual, e.anio,
                       QString::fromUtf8(kPosiciones[i].etiqueta), muertes[i],
                       pob ? QVariant(pob->at(i)) : QVariant()}))
            return FinReporte::Error;

    const QStringList &nombres = nombresMeses();
    report::Request r;
    r.name = QStringLiteral("rptPorPrograma");
    r.windowTitle = kTitulo;
    r.title = QStringLiteral("DEFUNCIONES POR PROGRAMA");
    // Periodo reads month names by 1-based month: months 1 to 3 give " DE " + first name + " A " +
    // third name + " DE " + anio. QStringList::value yields an empty string for an out-of-range
    // month.
    r.params = {
        {QStringLiteral("Periodo"), QStringLiteral(" DE ") +
                                        nombres.value(e.mesInicial - 1).toUpper() +
                                        QStringLiteral(" A ") +
                                        nombres.value(e.mesFinal - 1).toUpper() +
                                        QStringLiteral(" DE ") + e.anio},
        {QStringLiteral("EntBisqueda"), e.lugar == TipoLugar::Residencia
                                            ? QStringLiteral("(ENTIDAD DE RESIDENCIA)")
                                            : QStringLiteral("(ENTIDAD DE DEFUNCIÓN)")},
        {QStringLiteral("DescPrograma"), nombresProgramas().value(e.reporte)},
        {QStringLiteral("DescTasa"), QStringLiteral("Tasa por 100,000 Habitantes ") +
                                         (mujeres ? QStringLiteral("Mujeres") : QString())},
        {QStringLiteral("DesTipoPoblacion"),
         mujeres ? QStringLiteral("** Población Femenina") : QString()},
        {QStringLiteral("SinPoblacion"),
         pob ? QString()
             : QStringLiteral("Sin población registrada: ") + lugarPoblacion(e) +
                   QStringLiteral(", año ") + e.anio + QStringLiteral(", sexo ") +
                   (mujeres ? QStringLiteral("Mujeres") : QStringLiteral("Ambos"))},
    };
    // A failure here has already been shown by the report service, so it returns Error without a
    // second box.
    if (!ctx.imprime(r)) return FinReporte::Error;
    ui::ui().beep();
    ui::ui().setStatus(QStringLiteral("Listo........."));
    return FinReporte::Listo;
}

void installTasasProgramas() {
    // The key is the window name, which is what ejecutaReporte looks up.
    registraGenerador(descripcion(Ventana::PorProg).nombre, &ObtenValores_PorPrograma);
}

}  // namespace duvo::concentrated_reports
