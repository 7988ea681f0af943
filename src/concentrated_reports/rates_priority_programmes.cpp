/*
 * Counts the deaths of the chosen months, sex and place into the priority-programme rows and hands
 * them to the rptConcProgPriori report. The fixed row table from renglonesPrioritarios is written
 * to TEMP tables as data: parts, exclusions and zeroed totals. The deaths are read once into
 * PP_CUENTA, grouped by cause, band and age-999 flag, with their programme taken from LISTADET.
 * PP_MIEMBRO then pairs each row with the cause and programme pairs it holds. A single grouped
 * INSERT OR REPLACE sums PP_CUENTA through PP_MIEMBRO into TOTALES_PROGPRIOR, and the TEMP tables
 * must be filled in this order because each query reads the ones built before it.
 */
#include "concentrated_reports/rates_priority_programmes.h"

#include "common/session.h"
#include "common/ui/ui.h"
#include "concentrated_reports/titles.h"
#include "concentrated_reports/option_rows.h"

namespace duvo::concentrated_reports {

namespace {

// Columns B0 to B19: B0 to B18 are the age bands of kBanda, and the last one counts deaths of age
// 999 whatever band they fell in.
constexpr int kBandas = 20;

// A part bounded by two codes compared as text, so an upper bound "E64X" takes every
// four-character code of E64 ('E641' < 'E64X') while 'E65' stays above it.
PartePrioritaria rango(const char *p, const char *d, const char *h) {
    return {QString::fromLatin1(p), QString::fromLatin1(d), QString::fromLatin1(h)};
}

// A row of one range part and no excluded codes.
RenglonPrioritario r(int n, const char *p, const char *d, const char *h) {
    return {n, {rango(p, d, h)}, {}};
}

// A row of single codes, one part per code with desde equal to hasta, so each prints alone in
// causas().
RenglonPrioritario lista(int n, const char *p, const QStringList &codigos) {
    RenglonPrioritario x{n, {}, {}};
    for (const QString &c : codigos)
        x.partes << PartePrioritaria{QString::fromLatin1(p), c, c};
    return x;
}

// Splits on spaces; repeated spaces yield no empty codes.
QStringList codigos(const char *texto) {
    return QString::fromLatin1(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The band column of a death, as SQL over DEFUNCIONES.
const QString kBanda = QStringLiteral(
    "CASE WHEN DEFCLV_EDA IN ('0', '1', '2') THEN 0 "
    "WHEN DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 1 AND 4 THEN 1 "
    "WHEN DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 5 AND 84 THEN CAST(DEFEDAD AS INTEGER) / 5 + 1 "
    "WHEN DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 85 AND 120 THEN 18 END");

}  // namespace

// Mirrors the kBanda SQL: units 0 to 2 go to band 0; for unit 3, age 37 gives 37 / 5 + 1 = 8, age
// 84 gives 17 and ages 85 to 120 give 18. Any other unit or age, 999 included, gives -1 where the
// SQL yields NULL.
int bandaPrioritaria(const QString &unidad, int edad) {
    if (unidad == QLatin1String("0") || unidad == QLatin1String("1") ||
        unidad == QLatin1String("2"))
        return 0;
    if (unidad != QLatin1String("3")) return -1;
    if (edad >= 1 && edad <= 4) return 1;
    if (edad >= 5 && edad <= 84) return edad / 5 + 1;
    if (edad >= 85 && edad <= 120) return 18;
    return -1;
}

// Row 1 has no parts and reads "Todas las causas"; row 33 reads "I00-I51X excepto I460, I461,
// I469"; a part without a range, as in row 88, reads "Todas las causas del programa".
QString RenglonPrioritario::causas() const {
    if (partes.isEmpty()) return QStringLiteral("Todas las causas");
    QStringList l;
    for (const PartePrioritaria &p : partes) {
        if (p.desde.isEmpty())
            l << QStringLiteral("Todas las causas del programa");
        else
            l << (p.desde == p.hasta ? p.desde : p.desde + QLatin1Char('-') + p.hasta);
    }
    QString t = l.join(QStringLiteral(", "));
    if (!excluidas.isEmpty())
        t += QStringLiteral(" excepto ") + excluidas.join(QStringLiteral(", "));
    return t;
}

// Built once by a function-local static, so the returned reference stays valid for the program's
// life. Each numero becomes the Renglon primary key of TOTALES_PROGPRIOR, so two rows with one
// number would make the insert fail.
const QList<RenglonPrioritario> &renglonesPrioritarios() {
    static const QList<RenglonPrioritario> l = [] {
        QList<RenglonPrioritario> x;
        x << RenglonPrioritario{1, {}, {}};
        x << r(3, "01", "E40", "E64X") << r(4, "01", "A00", "A09X") << r(5, "01", "J00", "J22X");
        x << RenglonPrioritario{6, {rango("01", "J00", "J06X"), rango("01", "J20", "J22X")}, {}};
        x << r(7, "01", "J12", "J18X") << r(8, "01", "J10", "J11X") << r(9, "01", "A36", "A36X")
          << r(10, "01", "A37", "A37X") << r(11, "01", "A33", "A33X")
          << r(12, "01", "A80", "A80X") << r(13, "01", "B05", "B05X")
          << r(14, "01", "A17", "A17X") << r(15, "01", "B06", "B06X")
          << r(16, "01", "B26", "B26X") << r(17, "01", "P00", "P96X");
        {
            // Row 19 is a union of two programme-02 ranges and six single codes, less six excluded
            // codes; a death matching several of its parts still counts once.
            RenglonPrioritario v{19, {rango("02", "O00", "O99X"), rango("02", "B20", "B24X")}, {}};
            for (const QString &c : codigos("A34X F530 F531 F538 F539 M830"))
                v.partes << PartePrioritaria{QStringLiteral("02"), c, c};
            v.excluidas = codigos("O800 O801 O808 O809 O96X O97X");
            x << v;
        }
        x << r(20, "02", "C53", "C53X") << r(21, "02", "C50", "C50X")
          << r(22, "02", "Q00", "Q99X") << r(23, "02", "A34", "A35X");
        x << r(25, "03", "C00", "C97X") << r(26, "03", "C33", "C34X")
          << r(27, "03", "C16", "C16X") << r(28, "03", "C18", "C18X")
          << r(29, "03", "C25", "C25X") << r(30, "03", "C61", "C61X")
          << r(31, "03", "C91", "C95X") << r(32, "03", "E10", "E14X");
        {
            RenglonPrioritario v = r(33, "03", "I00", "I51X");
            v.excluidas = codigos("I460 I461 I469");
            x << v;
        }
        x << r(34, "03", "I00", "I09X") << r(35, "03", "I10", "I15X")
          << r(36, "03", "I20", "I25X");
        {
            RenglonPrioritario v = r(37, "03", "I26", "I52X");
            v.excluidas = codigos("I460 I461 I469");
            x << v;
        }
        x << r(38, "03", "I60", "I69X") << r(39, "03", "I70", "I70X")
          << r(40, "03", "K70", "K77X") << r(41, "03", "B15", "B19X");
        x << r(43, "04", "A15", "A16X") << r(44, "04", "A30", "A30X");
        x << r(46, "05", "B20", "B24X") << r(47, "05", "A50", "A64X")
          << r(48, "05", "A50", "A50X") << r(49, "05", "A51", "A53X")
          << r(50, "05", "A54", "A54X");
        x << r(52, "06", "A90", "A90X")
          << lista(53, "06",
                   codigos("A830 A831 A832 A833 A834 A835 A836 A838 A839 A840 A841 A848 A849 "
                           "A852"))
          << r(54, "06", "A92", "A94X") << r(55, "06", "A91", "A91X")
          << r(56, "06", "A75", "A79X") << r(57, "06", "B50", "B54X")
          << r(58, "06", "B50", "B50X") << r(59, "06", "B51", "B51X")
          << r(60, "06", "B73", "B73X") << r(61, "06", "X22", "X22X");
        x << r(63, "07", "A82", "A82X") << r(64, "07", "A23", "A23X")
          << r(65, "07", "B68", "B71X") << r(66, "07", "A27", "A27X");
        x << r(68, "08", "A00", "A00X");
        x << r(70, "09", "K703", "K703") << r(71, "09", "F10", "F19X")
          << r(72, "09", "F102", "F102") << r(73, "09", "F105", "F105")
          << lista(74, "09", codigos("F112 F132 F142 F152 F162 F182 F192"))
          << lista(75, "09", codigos("F101 F111 F121 F131 F141 F151 F161 F171 F181 F191"))
          << r(76, "09", "X45", "X45X") << r(77, "09", "X46", "X46X")
          << r(78, "09", "J40", "J44X");
        x << RenglonPrioritario{80, {rango("10", "W64", "W64X"), rango("10", "W85", "W99X")}, {}};
        x << RenglonPrioritario{82, {rango("11", "V01", "X59X"), rango("11", "Y40", "Y86X")}, {}}
          << r(83, "11", "X40", "X44X");
        x << r(85, "12", "I46", "I46X") << r(86, "12", "R00", "R99X");
        // The empty desde and hasta become NULL in PP_PARTES, so this part takes every cause of
        // programme 99.
        x << RenglonPrioritario{88, {PartePrioritaria{QStringLiteral("99"), {}, {}}}, {}};
        return x;
    }();
    return l;
}

FinReporte prGeneraConcProgPrior(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    // Months are checked before any query, so a reversed range stops the run with no table built.
    if (e.mesInicial > e.mesFinal) {
        ui::ui().message(
            QStringLiteral(
                "El mes final no puede ser menor que el inicial, por favor  verifique...."),
            ui::Icon::Critical, kTitulo);
        return FinReporte::Detenido;
    }
    ui::ui().setStatus(QStringLiteral("Calculando, espere por favor....."));
    ctx.avance();
    // A failed condition is reported through ctx.condicion and ends the run as an error.
    const ResultadoCondicion c = fnArmaCondicionProgPrior(ctx.db, e);
    if (!ctx.condicion(c)) return FinReporte::Error;

    // The deaths once: by cause, programme, band and age 999.
    if (!ctx.tablaTemporal(QStringLiteral("PP_CUENTA"),
                           QStringLiteral("CREATE TEMP TABLE PP_CUENTA (Causa TEXT, Prog TEXT, "
                                          "Banda INTEGER, Es999 INTEGER, N INTEGER)")))
        return FinReporte::Error;
    // The inner query groups by its first three columns (cause, band, age-999 flag) and leaves out
    // blank causes. The LEFT JOIN keeps causes missing from LISTADET with a NULL Prog, so they
    // still reach the total and row 1.
    const QString causa = causaBasica();
    if (!ctx.exec(QStringLiteral("INSERT INTO temp.PP_CUENTA (Causa, Prog, Banda, Es999, N) "
                                 "SELECT d.Causa, l.PROG_SUST1, d.Banda, d.Es999, d.N FROM "
                                 "(SELECT upper(trim(") +
                      causa + QStringLiteral(")) AS Causa, ") + kBanda +
                      QStringLiteral(" AS Banda, CASE WHEN DEFEDAD = 999 THEN 1 ELSE 0 END AS "
                                     "Es999, count(*) AS N FROM DEFUNCIONES WHERE ") +
                      c.condicion.oTodo() + QStringLiteral(" AND trim(coalesce(") + causa +
                      QStringLiteral(", '')) <> '' GROUP BY 1, 2, 3) d LEFT JOIN LISTADET l ON "
                                     "l.CAUSA = d.Causa"),
                  c.condicion.valores))
        return FinReporte::Error;
    // coalesce turns an empty table into 0; an invalid QVariant means the query itself failed.
    const QVariant total = ctx.scalar(QStringLiteral("SELECT coalesce(sum(N), 0) FROM temp.PP_CUENTA"));
    if (!total.isValid()) return FinReporte::Error;
    // No matching deaths stops the run with a message instead of printing an all-zero report.
    if (total.toLongLong() == 0) {
        ui::ui().setStatus(QStringLiteral("Listo....."));
        ui::ui().message(QStringLiteral("No existen registros que cumplan las condiciones "
                                        "establecidas, Verifique por favor....."),
                         ui::Icon::Information, kTitulo);
        return FinReporte::Detenido;
    }

    // The rows as data: their parts and excluded codes.
    if (!ctx.tablaTemporal(QStringLiteral("PP_PARTES"),
                           QStringLiteral("CREATE TEMP TABLE PP_PARTES (Renglon INTEGER, Prog "
                                          "TEXT, Desde TEXT, Hasta TEXT)")) ||
        !ctx.tablaTemporal(QStringLiteral("PP_EXCLUYE"),
                           QStringLiteral("CREATE TEMP TABLE PP_EXCLUYE (Renglon INTEGER, Codigo "
                                          "TEXT)")) ||
        !ctx.tablaTemporal(
            QStringLiteral("TOTALES_PROGPRIOR"),
            QStringLiteral("CREATE TEMP TABLE TOTALES_PROGPRIOR (Renglon INTEGER PRIMARY KEY, "
                           "Programa TEXT, DescPrograma TEXT, Causas TEXT, Total INTEGER NOT "
                           "NULL") +
                [] {
                    QString s;
                    for (int b = 0; b < kBandas; ++b)
                        s += QStringLiteral(", B%1 INTEGER NOT NULL").arg(b);
                    return s;
                }() +
                QStringLiteral(")")))
        return FinReporte::Error;
    // Each row first gets a zeroed TOTALES_PROGPRIOR line, so rows with no deaths still print with
    // 0. A programme without a PROGRAMA description gets an empty string rather than NULL.
    for (const RenglonPrioritario &g : renglonesPrioritarios()) {
        const QString programa = g.partes.isEmpty() ? QString() : g.partes.first().programa;
        QVariant desc;
        if (!programa.isEmpty())
            desc = ctx.scalar(QStringLiteral("SELECT DESCRIP FROM PROGRAMA WHERE PROG_SUS = ?"),
                              {programa});
        if (!ctx.exec(QStringLiteral("INSERT INTO temp.TOTALES_PROGPRIOR (Renglon, Programa, "
                                     "DescPrograma, Causas, Total") +
                          [] {
                              QString s;
                              for (int b = 0; b < kBandas; ++b) s += QStringLiteral(", B%1").arg(b);
                              return s;
                          }() +
                          QStringLiteral(") VALUES (?, ?, ?, ?, 0") +
                          QStringLiteral(", 0").repeated(kBandas) + QStringLiteral(")"),
                      {g.numero, programa, desc.isNull() ? QVariant(QString()) : desc, g.causas()}))
            return FinReporte::Error;
        // Empty bounds are stored as NULL, which the membership query reads as any cause of the
        // part's programme.
        for (const PartePrioritaria &p : g.partes)
            if (!ctx.exec(QStringLiteral("INSERT INTO temp.PP_PARTES (Renglon, Prog, Desde, Hasta) "
                                         "VALUES (?, ?, ?, ?)"),
                          {g.numero, p.programa, p.desde.isEmpty() ? QVariant() : QVariant(p.desde),
                           p.hasta.isEmpty() ? QVariant() : QVariant(p.hasta)}))
                return FinReporte::Error;
        // Exclusions are kept per row, so the same code can be excluded in one row and counted in
        // another.
        for (const QString &x : g.excluidas)
            if (!ctx.exec(QStringLiteral("INSERT INTO temp.PP_EXCLUYE (Renglon, Codigo) VALUES (?, ?)"),
                          {g.numero, x}))
                return FinReporte::Error;
    }
    // Which (cause, programme) pairs each row holds: any one of its parts, less
    // its exclusions; row 1 holds every pair. Then each row sums its cells.
    if (!ctx.tablaTemporal(QStringLiteral("PP_MIEMBRO"),
                           QStringLiteral("CREATE TEMP TABLE PP_MIEMBRO (Renglon INTEGER, Causa "
                                          "TEXT, Prog TEXT)")) ||
        !ctx.exec(QStringLiteral(
            "INSERT INTO temp.PP_MIEMBRO (Renglon, Causa, Prog) SELECT DISTINCT p.Renglon, "
            "c.Causa, c.Prog FROM (SELECT DISTINCT Causa, Prog FROM temp.PP_CUENTA) c JOIN "
            "temp.PP_PARTES p ON p.Prog = c.Prog AND (p.Desde IS NULL OR c.Causa BETWEEN p.Desde "
            "AND p.Hasta) WHERE NOT EXISTS (SELECT 1 FROM temp.PP_EXCLUYE x WHERE x.Renglon = "
            "p.Renglon AND x.Codigo = c.Causa) UNION SELECT DISTINCT 1, Causa, Prog FROM "
            "temp.PP_CUENTA")))
        return FinReporte::Error;
    // B0 to B18 sum by Banda, and B19 sums by Es999. A unit-3 death aged 999 has a NULL Banda
    // because 999 is past 120, so it lands only in B19 and in the total.
    QString bandas, salida;
    for (int b = 0; b < kBandas; ++b)
    {
        bandas += QStringLiteral(", sum(CASE WHEN %1 THEN c.N ELSE 0 END) AS B%2")
                      .arg(b == kBandas - 1 ? QStringLiteral("c.Es999 = 1")
                                            : QStringLiteral("c.Banda = %1").arg(b))
                      .arg(b);
        salida += QStringLiteral(", s.B%1").arg(b);
    }
    // The part join's '=' drops NULL programmes, so only row 1's UNION pairs carry them, and
    // c.Prog IS m.Prog lets those match. The selected columns must follow the table order:
    // Renglon, Programa, DescPrograma, Causas, Total, B0 to B19. OR REPLACE swaps each zeroed line
    // by its Renglon key, and rows with no member deaths keep their zeros.
    if (!ctx.exec(QStringLiteral("INSERT OR REPLACE INTO temp.TOTALES_PROGPRIOR SELECT t.Renglon, "
                                 "t.Programa, t.DescPrograma, t.Causas, s.T") +
                  salida +
                  QStringLiteral(" FROM temp.TOTALES_PROGPRIOR t JOIN (SELECT m.Renglon AS R, "
                                 "sum(c.N) AS T") +
                  bandas +
                  QStringLiteral(" FROM temp.PP_MIEMBRO m JOIN temp.PP_CUENTA c ON c.Causa = "
                                 "m.Causa AND c.Prog IS m.Prog GROUP BY m.Renglon) s ON s.R = "
                                 "t.Renglon")))
        return FinReporte::Error;

    // Months are 1-based, and meses.value gives an empty name for an index out of range instead of
    // failing.
    const QStringList &meses = nombresMeses();
    // Sex codes 1, 2 and 9 get their labels; any other code, the empty one for both sexes
    // included, prints as "Ambos".
    QString sexo = QStringLiteral("Ambos");
    if (e.sexo == QLatin1String("1")) sexo = QStringLiteral("Masculino");
    if (e.sexo == QLatin1String("2")) sexo = QStringLiteral("Femenino");
    if (e.sexo == QLatin1String("9")) sexo = QStringLiteral("No Especificado");
    ui::ui().setStatus(QStringLiteral("Listo....."));
    report::Request rq;
    rq.name = QStringLiteral("rptConcProgPriori");
    rq.windowTitle = kTitulo;
    rq.title = QStringLiteral("CONCENTRADO DE PROGRAMAS PRIORITARIOS");
    rq.params = {
        {QStringLiteral("DescJurMpo"), nombreEstado(ctx.db, session().sEstadoActual) + QLatin1Char(' ')},
        {QStringLiteral("Periodo"), QStringLiteral("DE ") + meses.value(e.mesInicial - 1).toUpper() +
                                        QStringLiteral(" A ") + meses.value(e.mesFinal - 1).toUpper() +
                                        QStringLiteral(" DEL ") + e.anio},
        {QStringLiteral("CveSexo"), sexo},
        {QStringLiteral("DescSeccion"), e.lugar == TipoLugar::Residencia
                                            ? QStringLiteral("ENTIDAD HABITUAL")
                                            : QStringLiteral("ENTIDAD DE DEFUNCIÓN")},
    };
    return ctx.imprime(rq) ? FinReporte::Listo : FinReporte::Error;
}

// Registered under the ProgPrior window's name, which is how a run from that window reaches
// prGeneraConcProgPrior.
void installTasasProgPrior() {
    registraGenerador(descripcion(Ventana::ProgPrior).nombre, &prGeneraConcProgPrior);
}

}  // namespace duvo::concentrated_reports
