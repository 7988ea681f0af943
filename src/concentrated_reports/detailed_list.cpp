/*
 * Produces the detailed-list and list-one reports of deaths by cause, sex and age band, and
 * supplies the catalogue entries of the chapter and cause pickers. prGeneraConcListaDet checks the
 * place and period and builds the condition. It then counts the filtered deaths once into a
 * temporary table by cause and sex, with one column per age band. Next it rolls that table up into
 * the printed rows: total, chapter, three-character cause and full cause, each with and without
 * sex. The age-band list drives column names, SQL tests and sums alike, which keeps every
 * positional insert aligned.
 */
#include "concentrated_reports/detailed_list.h"

#include <QSqlQuery>

#include "common/ui/ui.h"
#include "concentrated_reports/titles.h"
#include "concentrated_reports/option_rows.h"

namespace duvo::concentrated_reports {

namespace {


// ICD-10 chapters by the first three characters of the cause.
const struct {
    // capituloDe tests these rows in order, and the first inclusive range holding the upper-cased
    // first three characters gives the chapter. For example, "k35.8" reads as "K35", which lies in
    // K00 to K93, chapter 11.
    const char *capitulo, *desde, *hasta;
} kCapitulos[] = {
    {"01", "A00", "B99"}, {"02", "C00", "D48"}, {"03", "D50", "D89"}, {"04", "E00", "E90"},
    {"05", "F00", "F99"}, {"06", "G00", "G99"}, {"07", "H00", "H59"}, {"08", "H60", "H95"},
    {"09", "I00", "I99"}, {"10", "J00", "J99"}, {"11", "K00", "K93"}, {"12", "L00", "L99"},
    {"13", "M00", "M99"}, {"14", "N00", "N99"}, {"15", "O00", "O99"}, {"16", "P00", "P96"},
    {"17", "Q00", "Q99"}, {"18", "R00", "R99"}, {"19", "S00", "T98"}, {"20", "V01", "Y98"},
    {"21", "Z00", "Z99"}, {"22", "U00", "U99"},
};

// The columns come in bandasEdad order, the same order used by the CREATE statements and by
// sumasLD, so positional inserts line up.
QString columnasLD() {
    QStringList l;
    for (const BandaEdad &b : bandasEdad()) l << QString::fromLatin1(b.columnaLD);
    return l.join(QStringLiteral(", "));
}

// coalesce turns the NULL sum of an empty set into 0, as the NOT NULL band columns require.
QString sumasLD() {
    QStringList l;
    for (const BandaEdad &b : bandasEdad())
        l << QStringLiteral("coalesce(sum(%1), 0)").arg(QString::fromLatin1(b.columnaLD));
    return l.join(QStringLiteral(", "));
}

void aviso(const QString &texto, ui::Icon icono) {
    ui::ui().message(texto, icono, kTitulo);
}

// Used both when the report has no rows and when the chosen chapters or causes match none.
void sinInformacionDetallada() {
    aviso(QStringLiteral("No existe información para los datos que indico, verifique por favor..."),
          ui::Icon::Information);
    ui::ui().setStatus(QStringLiteral("Error........."));
}

// The checks made before anything is counted; false after their message.
bool revisaPeriodo(const Elecciones &e, bool uno) {
    // Months are only checked for their order here. A week is checked later through its look-up.
    if (e.periodo == TipoPeriodo::Mensual && e.mesFinal < e.mesInicial) {
        aviso(QStringLiteral(
                  "El mes final no puede ser menor que el inicial, por favor  verifique...."),
              ui::Icon::Critical);
        return false;
    }
    if (e.periodo == TipoPeriodo::Fechas) {
        if (e.fechaDe.trimmed().isEmpty() || e.fechaA.trimmed().isEmpty()) {
            aviso(QStringLiteral("Las fechas no pueden ir sin datos, por favor  verifique...."),
                  ui::Icon::Critical);
            return false;
        }
        // An unreadable date reads as 0 here. A bad end date is therefore reported as this order
        // error, while a bad start date passes on to fnArmaCondicionListaDet's problema.
        if (claveFecha(e.fechaA) < claveFecha(e.fechaDe)) {
            // uno only selects the wording of the message.
            aviso(uno ? QStringLiteral("Las fecha inicial no puede ser mayor que la fecha final, "
                                       "por favor  verifique....")
                      : QStringLiteral("La fecha inicial no puede ser mayor que la fecha final, "
                                       "por favor  verifique...."),
                  ui::Icon::Critical);
            return false;
        }
    }
    return true;
}

QString periodo(const Elecciones &e) {
    const QStringList &meses = nombresMeses();
    switch (e.periodo) {
    case TipoPeriodo::Fechas: return e.fechaDe + QStringLiteral(" A ") + e.fechaA;
    case TipoPeriodo::Semana: return QStringLiteral("Semana Núm. ") + e.semana;
    case TipoPeriodo::Mensual: break;
    }
    // Month numbers index the list from 0, so months 3 and 5 of "2024" give "DE MARZO A MAYO DEL
    // 2024". value() yields an empty name for an out-of-range month.
    return QStringLiteral("DE ") + meses.value(e.mesInicial - 1).toUpper() + QStringLiteral(" A ") +
           meses.value(e.mesFinal - 1).toUpper() + QStringLiteral(" DEL ") + e.anio;
}

}  // namespace

const QList<BandaEdad> &bandasEdad() {
    // Bands run youngest first, with the unspecified age last. Their order fixes the column order
    // in both temporary tables and in every insert of the report.
    static const QList<BandaEdad> b = {
        {BandaEdad::MenorUnAnio, 0, 0, "SUMADEMenor_A1", "Menora_01"},
        {BandaEdad::Anios, 1, 1, "SUMADEIGUAL_A1", "IGUALa_01"},
        {BandaEdad::Anios, 2, 2, "SUMADEIGUAL_A2", "IGUALa_02"},
        {BandaEdad::Anios, 3, 3, "SUMADEIGUAL_A3", "IGUALa_03"},
        {BandaEdad::Anios, 4, 4, "SUMADEIGUAL_A4", "IGUALa_04"},
        {BandaEdad::Anios, 5, 9, "SUMADEENTRE_5A9", "[05A_09]"},
        {BandaEdad::Anios, 10, 14, "SUMADEENTRE_10A14", "[10A_14]"},
        {BandaEdad::Anios, 15, 19, "SUMADEENTRE_15A19", "[15A_19]"},
        {BandaEdad::Anios, 20, 24, "SUMADEENTRE_20A24", "[20A_24]"},
        {BandaEdad::Anios, 25, 29, "SUMADEENTRE_25A29", "[25A_29]"},
        {BandaEdad::Anios, 30, 34, "SUMADEENTRE_30A34", "[30A_34]"},
        {BandaEdad::Anios, 35, 39, "SUMADEENTRE_35A39", "[35A_39]"},
        {BandaEdad::Anios, 40, 44, "SUMADEENTRE_40A44", "[40A_44]"},
        {BandaEdad::Anios, 45, 49, "SUMADEENTRE_45A49", "[45A_49]"},
        {BandaEdad::Anios, 50, 54, "SUMADEENTRE_50A54", "[50A_54]"},
        {BandaEdad::Anios, 55, 59, "SUMADEENTRE_55A59", "[55A_59]"},
        {BandaEdad::Anios, 60, 64, "SUMADEENTRE_60A64", "[60A_64]"},
        {BandaEdad::Anios, 65, 69, "SUMADEENTRE_65A69", "[65A_69]"},
        {BandaEdad::Anios, 70, 74, "SUMADEENTRE_70A74", "[70A_74]"},
        {BandaEdad::Anios, 75, 79, "SUMADEENTRE_75A79", "[75A_79]"},
        {BandaEdad::Anios, 80, 84, "SUMADEENTRE_80A84", "[80A_84]"},
        {BandaEdad::Anios, 85, 150, "SUMADEMAS_DE85", "MASde_85"},
        {BandaEdad::NoEspecificada, 0, 0, "SUMADEEDAD_NE", "EDADNE"},
    };
    return b;
}

QString pruebaBanda(const BandaEdad &b) {
    switch (b.tipo) {
    // Any age-unit code other than '3' falls in this band, so a row with code '9' is counted here
    // as well.
    case BandaEdad::MenorUnAnio: return QStringLiteral("DEFCLV_EDA <> '3'");
    // Only the age value 999 marks this band. An age in years outside 1 to 150 matches no band.
    case BandaEdad::NoEspecificada: return QStringLiteral("DEFEDAD = 999");
    case BandaEdad::Anios: break;
    }
    // Example: the 5 to 9 band gives "DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 5 AND 9".
    return QStringLiteral("DEFCLV_EDA = '3' AND DEFEDAD BETWEEN %1 AND %2").arg(b.desde).arg(b.hasta);
}

QString capituloDe(const QString &expr) {
    QString s = QStringLiteral("CASE");
    for (const auto &c : kCapitulos)
        s += QStringLiteral(" WHEN upper(substr(%1, 1, 3)) BETWEEN '%2' AND '%3' THEN '%4'")
                 .arg(expr, QString::fromLatin1(c.desde), QString::fromLatin1(c.hasta),
                      QString::fromLatin1(c.capitulo));
    // A code outside every range, or an empty one, gets chapter '', which the chapter rows skip.
    return s + QStringLiteral(" ELSE '' END");
}

FinReporte prGeneraConcListaDet(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    // reporte 1 is Lista Uno. It changes one message, skips the three-character cause rows and
    // picks the other report layout and title.
    const bool uno = e.reporte == 1;
    QSqlError err;
    const QString lugar = fnDescripcionLugarReporte(ctx.db, e, &err);
    if (err.type() != QSqlError::NoError) {
        ctx.error = err;
        return FinReporte::Error;
    }
    // An empty heading with no error means either an empty box, whose message was already shown,
    // or an unknown state. Either case stops the report.
    if (lugar.isEmpty()) return FinReporte::Detenido;
    if (!revisaPeriodo(e, uno)) return FinReporte::Detenido;
    const ResultadoCondicion r = fnArmaCondicionListaDet(ctx.db, e);
    if (!ctx.condicion(r)) return FinReporte::Error;
    // This is tested after ctx.condicion because an unknown week arrives with ok true and a
    // condition that would match every row.
    if (r.semanaInexistente) {
        aviso(QStringLiteral("No existe información para la semana que indico, verifique por "
                             "favor..."),
              ui::Icon::Information);
        ui::ui().setStatus(QStringLiteral("Error........."));
        return FinReporte::Detenido;
    }
    ui::ui().setStatus(QStringLiteral("Calculando Totales, por favor espere....."));
    ctx.avance();

    // One pass: deaths by cause and sex with the bands as conditional sums.
    QStringList bandas, defs;
    // Band by band, this builds the column definition and a conditional count of the rows the
    // band's test accepts.
    for (const BandaEdad &b : bandasEdad()) {
        const QString c = QString::fromLatin1(b.columnaLD);
        defs << c + QStringLiteral(" INTEGER NOT NULL");
        bandas << QStringLiteral("coalesce(sum(CASE WHEN %1 THEN 1 ELSE 0 END), 0) AS %2")
                      .arg(pruebaBanda(b), c);
    }
    // CAUSAC may be NULL for a death without a cause. CAPITULO and SEXO may not, which is why the
    // chapter goes through coalesce before capituloDe.
    if (!ctx.tablaTemporal(QStringLiteral("EDADES_COMPLETA"),
                           QStringLiteral("CREATE TEMP TABLE EDADES_COMPLETA (CAUSAC TEXT, CAPITULO "
                                          "TEXT NOT NULL, SEXO TEXT NOT NULL, ") +
                               defs.join(QStringLiteral(", ")) + QLatin1Char(')')))
        return FinReporte::Error;
    // The inner select trims and upper-cases the cause once, turning a blank one into NULL. It
    // also applies the window's condition with its bound values and leaves out rows without a sex.
    // Grouping by cause and sex gives one row per pair with every band counted in it.
    if (!ctx.exec(QStringLiteral("INSERT INTO temp.EDADES_COMPLETA SELECT c, ") +
                      capituloDe(QStringLiteral("coalesce(c, '')")) +
                      QStringLiteral(", DEFSEXO, ") + bandas.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM (SELECT upper(nullif(trim(") + causaBasica() +
                      QStringLiteral("), '')) AS c, DEFSEXO, DEFCLV_EDA, DEFEDAD FROM DEFUNCIONES "
                                     "WHERE DEFSEXO IS NOT NULL AND (") +
                      r.condicion.oTodo() + QStringLiteral(")) GROUP BY c, DEFSEXO"),
                  r.condicion.valores))
        return FinReporte::Error;

    // The rows the report prints, by level; ORDEN keeps the level.
    if (!ctx.tablaTemporal(QStringLiteral("LISTADETCOMPLETA"),
                           QStringLiteral("CREATE TEMP TABLE LISTADETCOMPLETA (ORDEN INTEGER NOT "
                                          "NULL, CAPITULO TEXT NOT NULL, DEFCAUSA TEXT, CAUSAC "
                                          "TEXT, DESCRIP TEXT, SEXO TEXT NOT NULL, ") +
                               defs.join(QStringLiteral(", ")) +
                               QStringLiteral(", SUMADETOTALXCAUSA INTEGER NOT NULL DEFAULT 0)")))
        return FinReporte::Error;
    // Each level's select fills the columns after SEXO by position, so their order must match
    // columnasLD and sumasLD. SUMADETOTALXCAUSA is left at its default and filled later.
    const QString insert = QStringLiteral("INSERT INTO temp.LISTADETCOMPLETA (ORDEN, CAPITULO, "
                                          "DEFCAUSA, CAUSAC, DESCRIP, SEXO, ") +
                           columnasLD() + QStringLiteral(") ");
    // %1 receives the level's cause expression, so the description is looked up for either the
    // three-character or the full code.
    const QString descCausa =
        QStringLiteral("(SELECT DESCRIP FROM LISTADET WHERE CAUSA = %1 COLLATE NOCASE)");
    const QString descCap = QStringLiteral(
        "(SELECT Descrip FROM Capitulo WHERE IDCapitulo = o.CAPITULO COLLATE NOCASE)");
    struct Nivel {
        int orden;
        const char *clave;  // "" state, "CAPITULO", "DEFCAUSA", "CAUSAC"
        bool porSexo;
    };
    // ORDEN 1 is the grand total, 2 and 3 are chapters, 4 and 5 are three-character causes, and 6
    // and 7 are full causes. Levels 3, 5 and 7 are split by sex.
    const Nivel niveles[] = {{1, "", false},         {2, "CAPITULO", false},
                             {3, "CAPITULO", true},  {4, "DEFCAUSA", false},
                             {5, "DEFCAUSA", true},  {6, "CAUSAC", false},
                             {7, "CAUSAC", true}};
    for (const Nivel &n : niveles) {
        const QString clave = QString::fromLatin1(n.clave);
        // Lista Uno has no three-character cause rows, so orders 4 and 5 are skipped for it.
        if (uno && clave == QLatin1String("DEFCAUSA")) continue;
        // Rows not split by sex carry the sex '0', the same value as the total row.
        const QString sexo = n.porSexo ? QStringLiteral("SEXO") : QStringLiteral("'0'");
        QString sql;
        if (clave.isEmpty()) {
            // The total row has no chapter or cause and sums every row, including those with
            // chapter '' or no cause.
            sql = QStringLiteral("SELECT %1, '', NULL, NULL, 'TOTAL', '0', ").arg(n.orden) +
                  sumasLD() + QStringLiteral(" FROM temp.EDADES_COMPLETA o");
        } else if (clave == QLatin1String("CAPITULO")) {
            // Chapter rows skip chapter '', so deaths outside every range count only in the total.
            sql = QStringLiteral("SELECT %1, CAPITULO, NULL, NULL, %2, %3, ")
                      .arg(n.orden)
                      .arg(descCap, sexo) +
                  sumasLD() +
                  QStringLiteral(" FROM temp.EDADES_COMPLETA o WHERE CAPITULO <> '' GROUP BY CAPITULO") +
                  (n.porSexo ? QStringLiteral(", SEXO") : QString());
        } else {
            // At level 4, k is the three-character prefix, so full causes sharing it sum into one
            // row. Both cause levels also group by chapter.
            const QString k = clave == QLatin1String("DEFCAUSA") ? QStringLiteral("substr(CAUSAC, 1, 3)")
                                                                 : QStringLiteral("CAUSAC");
            // DEFCAUSA always holds the three-character prefix. CAUSAC holds k, so at level 4 it
            // holds that prefix too.
            sql = QStringLiteral("SELECT %1, CAPITULO, substr(CAUSAC, 1, 3), %2, %3, %4, ")
                      .arg(n.orden)
                      .arg(k, descCausa.arg(k), sexo) +
                  sumasLD() +
                  QStringLiteral(" FROM temp.EDADES_COMPLETA o WHERE CAUSAC IS NOT NULL GROUP BY "
                                 "CAPITULO, ") +
                  k + (n.porSexo ? QStringLiteral(", SEXO") : QString());
        }
        if (!ctx.exec(insert + sql)) return FinReporte::Error;
    }
    QStringList suma;
    for (const BandaEdad &b : bandasEdad()) suma << QString::fromLatin1(b.columnaLD);
    // The row total is the sum of every band column. Rows whose bands add up to 0, such as causes
    // whose ages match no band, are then removed.
    if (!ctx.exec(QStringLiteral("UPDATE temp.LISTADETCOMPLETA SET SUMADETOTALXCAUSA = ") +
                  suma.join(QStringLiteral(" + "))) ||
        !ctx.exec(QStringLiteral("DELETE FROM temp.LISTADETCOMPLETA WHERE SUMADETOTALXCAUSA = 0")))
        return FinReporte::Error;
    // An invalid count means the query failed. A count of 0 means nothing matched, which stops the
    // report with its message.
    const QVariant filas = ctx.scalar(QStringLiteral("SELECT count(*) FROM temp.LISTADETCOMPLETA"));
    if (!filas.isValid()) return FinReporte::Error;
    if (filas.toLongLong() == 0) {
        sinInformacionDetallada();
        return FinReporte::Detenido;
    }

    // The chosen chapters or causes: a bound selection, checked for rows.
    const int tipo = e.extras.value(QString::fromLatin1(kTipoCausa)).toInt();
    const QStringList claves = e.extras.value(QString::fromLatin1(kClaves)).toStringList();
    report::Request req;
    if ((tipo == 1 || tipo == 2) && !claves.isEmpty()) {
        const QString columna = tipo == 1 ? QStringLiteral("CAPITULO") : QStringLiteral("CAUSAC");
        QVariantList v;
        QStringList marcas;
        for (const QString &c : claves) {
            // Keys are trimmed before binding, like the trimmed codes stored in CAUSAC. The NOCASE
            // comparison then ignores their case.
            v << c.trimmed();
            marcas << QStringLiteral("?");
        }
        // The keys are counted first, so a selection matching nothing gets the no-information
        // message instead of an empty report.
        const QVariant hay = ctx.scalar(QStringLiteral("SELECT count(*) FROM temp.LISTADETCOMPLETA "
                                                       "WHERE ") +
                                            columna + QStringLiteral(" COLLATE NOCASE IN (") +
                                            marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                        v);
        if (!hay.isValid()) return FinReporte::Error;
        if (hay.toLongLong() == 0) {
            sinInformacionDetallada();
            return FinReporte::Detenido;
        }
        // The column and its bound keys go to the report as a selection, not as SQL text.
        req.selection << report::Selection{columna, v};
    }
    req.name = uno ? QStringLiteral("rptConcListaUno") : QStringLiteral("rptConcListaDet");
    req.windowTitle = kTitulo;
    req.title = uno ? QStringLiteral("Lista Uno") : QStringLiteral("Lista Detallada");
    req.params = {
        {QStringLiteral("Periodo"), periodo(e)},
        {QStringLiteral("FiltroCausas"), tipo == 1   ? QStringLiteral("Capitulo(s) Seleccionado(s)")
                                         : tipo == 2 ? QStringLiteral("Causa(s) Seleccionada(s)")
                                                     : QStringLiteral("VALNE - Todas las Causas")},
        {QStringLiteral("DescJurMpo"), lugar},
    };
    if (!ctx.imprime(req)) return FinReporte::Error;
    ui::ui().setStatus(QStringLiteral("Listo........."));
    return FinReporte::Listo;
}

// Reads the chapter or cause catalogue as "key<tab>description" lines in key order. A failed query
// gives nullopt. A catalogue without rows gives an empty list after its message.
std::optional<QStringList> entradasCatalogo(QSqlDatabase db, bool capitulos, QSqlError *error) {
    QSqlQuery q(db);
    if (!q.exec(capitulos ? QStringLiteral("SELECT IDCapitulo, Descrip FROM Capitulo ORDER BY "
                                           "IDCapitulo")
                          : QStringLiteral("SELECT CAUSA, DESCRIP FROM LISTADET ORDER BY CAUSA"))) {
        if (error) *error = q.lastError();
        return std::nullopt;
    }
    QStringList l;
    while (q.next()) {
        QString clave = q.value(0).toString();
        // A three-character cause gets a trailing space, so every cause key fills four characters
        // before the tab, the width claveEntrada reads back.
        if (!capitulos && clave.trimmed().size() == 3) clave = clave.trimmed() + QLatin1Char(' ');
        l << clave + QLatin1Char('\t') + q.value(1).toString();
    }
    if (l.isEmpty())
        ui::ui().message(capitulos ? QStringLiteral("El Catálogo de Capitulos esta vacio, "
                                                    "verfique por favor.....")
                                   : QStringLiteral("El Catálogo de Causas esta vacio, verifique "
                                                    "por favor....."),
                         ui::Icon::Information, QStringLiteral("Reportes"));
    return l;
}

QString claveEntrada(const QString &entrada, bool capitulos) {
    // Takes the fixed-width key back off an entry: two characters for a chapter, four for a cause,
    // then trimmed. For example, "K35 \t..." gives "K35".
    return entrada.left(capitulos ? 2 : 4).trimmed();
}

void installListaDetallada() {
    // Registers prGeneraConcListaDet under the name that descripcion gives the detailed-list
    // window.
    registraGenerador(descripcion(Ventana::ListaDet).nombre, &prGeneraConcListaDet);
}

}  // namespace duvo::concentrated_reports
