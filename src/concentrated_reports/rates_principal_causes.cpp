/*
 * Produces the Principales Causas report from the window's choices, by the Mexican list or by the
 * GBD list, and registers that generator for the PrinCau window. Both lists first count deaths by
 * underlying cause and sex into temp.TOTALESxCAUSA, under the condition of fnArmaCondicionPrinCau.
 * They then group those counts, either by the first three places of LISTADET.PRINMORTA or by the
 * numeric CatCIE10.lgbd165, rank the groups and write the rows the report reads into a temp table.
 * They also put the place's population from POBLAC into a one-row temp table before printing. A
 * failed statement returns Error, a stop explained to the user returns Detenido, and printing
 * returns Listo; the closing status appears after printing and on the no-data stops.
 */
#include "concentrated_reports/rates_principal_causes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>

#include "common/session.h"
#include "common/ui/ui.h"
#include "concentrated_reports/titles.h"
#include "concentrated_reports/option_rows.h"

namespace duvo::concentrated_reports {

namespace {

const QString kTituloPrin = QStringLiteral("Principales Causas");
const QString kSinRegistros = QStringLiteral(
    "No hay registros que cumplan las condiciones señaladas, verifique por favor....");
// The two lists close with different status texts, so the status shows which list ran.
const QString kListoMx = QStringLiteral("Listo.........");
const QString kListoGbd = QStringLiteral("Listo.....");
// The fallback of descripcionDe, the same text the catalogue look-ups give for an unknown key.
const QString kInexistente = QStringLiteral("CVE INEXISTENTE");

// The number of groups kept from the top of each ranking before one is taken out. That leaves at
// most 15 ranked GBD rows, and 22 Mexican groups minus one when 998 is not among them.
constexpr int kGruposMx = 22;
constexpr int kGruposGbd = 16;

// A ranked group with its deaths. For GBD, orden is the code as a number, so equal totals list 12
// before 105; Mexican groups leave orden at 0 and break ties on the code text.
struct Grupo {
    QString codigo;
    qint64 total = 0;
    int orden = 0;  // numeric code for the GBD ties
};

// A full PRINMORTA code inside its group, with its deaths.
struct Subcausa {
    QString codigo;
    qint64 total = 0;
};

// Largest first; equal totals by code (numeric for GBD, the order key).
void ordena(QList<Grupo> &g) {
    std::stable_sort(g.begin(), g.end(), [](const Grupo &a, const Grupo &b) {
        if (a.total != b.total) return a.total > b.total;
        if (a.orden != b.orden) return a.orden < b.orden;
        return a.codigo < b.codigo;
    });
}

// Any other value, including the empty sex of Ambos, reads as "Ambos".
QString captionSexo(const QString &sexo) {
    if (sexo == QLatin1String("1")) return QStringLiteral("Hombres");
    if (sexo == QLatin1String("2")) return QStringLiteral("Mujeres");
    if (sexo == QLatin1String("9")) return QStringLiteral("No especificado");
    return QStringLiteral("Ambos");
}

QString captionGrupo(const Elecciones &e) {
    switch (e.grupoEdad) {
    case GrupoEdadReporte::Infantil: return QStringLiteral("Infantil");
    case GrupoEdadReporte::Preescolar: return QStringLiteral("Preescolar");
    case GrupoEdadReporte::Escolar: return QStringLiteral("Escolar");
    case GrupoEdadReporte::Productiva: return QStringLiteral("Productiva");
    case GrupoEdadReporte::Posproductiva: return QStringLiteral("Posproductiva");
    case GrupoEdadReporte::NoEspecificado: return QStringLiteral("No especificado");
    case GrupoEdadReporte::General: return QStringLiteral("General");
    // For O&tro the caption is the description of the group picked in the catalogue.
    case GrupoEdadReporte::Otro: return e.grupoOtro.descripcion;
    }
    return QString();
}

// The POBLAC columns summed for a fixed age group (G_0 .. G_18 by position).
QString columnasGrupo(const Elecciones &e) {
    // Builds a sum of the columns G_a to G_b, with nulls read as 0; rango(2, 3) gives
    // "coalesce(G_2, 0) + coalesce(G_3, 0)".
    auto rango = [](int a, int b) {
        QStringList l;
        for (int i = a; i <= b; ++i) l << QStringLiteral("coalesce(G_%1, 0)").arg(i);
        return l.join(QStringLiteral(" + "));
    };
    switch (e.grupoEdad) {
    // With the POBLAC layout described below, these ranges are under one year, 1 to 4, 5 to 14, 15
    // to 64, and 65 and over.
    case GrupoEdadReporte::Infantil: return rango(0, 0);
    case GrupoEdadReporte::Preescolar: return rango(1, 1);
    case GrupoEdadReporte::Escolar: return rango(2, 3);
    case GrupoEdadReporte::Productiva: return rango(4, 13);
    case GrupoEdadReporte::Posproductiva: return rango(14, 18);
    case GrupoEdadReporte::NoEspecificado: return QStringLiteral("coalesce(G_NE, 0)");
    case GrupoEdadReporte::General: return QStringLiteral("coalesce(Total, 0)");
    case GrupoEdadReporte::Otro: {
        // Groups of POBLAC: under one year, 1 to 4, then five-year groups up
        // to 85 and over. A group in years is served when it starts and ends
        // on their bounds; anything else (days, months) cuts a group.
        const catalog::GrupoEdad &g = e.grupoOtro;
        // Only unit "3" with a lower bound not above the upper one is served; an empty answer
        // means no population is looked up.
        if (g.unidad != QLatin1String("3") || g.inferior > g.superior) return QString();
        // Maps a lower bound to the column it opens: 0 to G_0, 1 to G_1, and a multiple of 5 from
        // 5 to 85 to age/5 + 1 (15 to G_4, 85 to G_18). Any other bound falls inside a column and
        // gives -1.
        auto inicio = [](int edad) {
            if (edad == 0) return 0;
            if (edad == 1) return 1;
            if (edad >= 5 && edad <= 85 && edad % 5 == 0) return edad / 5 + 1;
            return -1;
        };
        // Maps an upper bound to the column it closes: 0 to G_0, 4 to G_1, 9, 14 and so on up to
        // 84 to (age + 1)/5 (64 to G_13), and 120 or more to G_18, the open top group.
        auto fin = [](int edad) {
            if (edad == 0) return 0;
            if (edad == 4) return 1;
            if (edad >= 9 && edad <= 84 && edad % 5 == 4) return (edad + 1) / 5;
            if (edad >= 120) return 18;
            return -1;
        };
        // Example: 15 to 64 years sums G_4 through G_13. For 15 to 62, no column ends at 62, so
        // the group gets no population.
        const int a = inicio(g.inferior), b = fin(g.superior);
        if (a < 0 || b < 0 || a > b) return QString();
        return rango(a, b);
    }
    }
    return QString();
}

}  // namespace

// Builds the place text of the no-population note from the chosen level, using the keys e.S(),
// e.J() and e.M().
QString lugarPoblacion(const Elecciones &e) {
    switch (e.nivel) {
    case NivelLugar::Estado: return QStringLiteral("ESTADO ") + e.S();
    case NivelLugar::Jurisdiccion:
        return QStringLiteral("ESTADO ") + e.S() + QStringLiteral(" JURISDICCIÓN ") + e.J();
    case NivelLugar::Municipio:
        return QStringLiteral("ESTADO ") + e.S() + QStringLiteral(" MUNICIPIO ") + e.M();
    }
    return QString();
}

namespace {

// The closing status: beep, text.
void listo(const QString &texto) {
    ui::ui().beep();
    ui::ui().setStatus(texto);
}

// A box holding only spaces counts as empty.
bool estadoVacio(const QString &s) { return s.trimmed().isEmpty(); }

// One look-up of a description; the fallback when the catalogue has no row.
QString descripcionDe(ContextoReporte &ctx, const QString &sql, const QVariant &clave) {
    // A null or invalid result, as for a key with no row, gives "CVE INEXISTENTE" rather than an
    // empty description.
    const QVariant d = ctx.scalar(sql, {clave});
    if (d.isNull() || !d.isValid()) return kInexistente;
    return d.toString();
}

// The count shared by both lists: deaths by underlying cause and sex.
bool cuentaPorCausa(ContextoReporte &ctx) {
    // If ctx.condicion refuses the condition, the count ends before any table is made.
    const ResultadoCondicion r = fnArmaCondicionPrinCau(ctx.db, ctx.elecciones);
    if (!ctx.condicion(r)) return false;
    if (!ctx.tablaTemporal(QStringLiteral("TOTALESxCAUSA"),
                           QStringLiteral("CREATE TEMP TABLE TOTALESxCAUSA (CausaC TEXT COLLATE "
                                          "NOCASE, Sexo TEXT, TOTALXCAUSA INTEGER NOT NULL)")))
        return false;
    // causaBasica() supplies the cause column's SQL text, which is pasted into the statement. The
    // cause is trimmed and upper-cased, so entries of one cause that differ only in case or
    // padding share a row. Deaths without a cause are left out and count in no total of either
    // list.
    const QString causa = causaBasica();
    return ctx.exec(QStringLiteral("INSERT INTO temp.TOTALESxCAUSA (CausaC, Sexo, TOTALXCAUSA) "
                                   "SELECT upper(trim(") +
                        causa + QStringLiteral(")), DEFSEXO, count(*) FROM DEFUNCIONES WHERE ") +
                        r.condicion.oTodo() + QStringLiteral(" AND trim(coalesce(") + causa +
                        QStringLiteral(", '')) <> '' GROUP BY upper(trim(") + causa +
                        QStringLiteral(")), DEFSEXO"),
                    r.condicion.valores);
}

// The population table of the run: one row, Poblacion null when missing.
bool tablaPoblacion(ContextoReporte &ctx, const QString &nombre, std::optional<qint64> p) {
    // The single row holds NULL both when no population was found and when it is not above zero.
    if (!ctx.tablaTemporal(nombre, QStringLiteral("CREATE TEMP TABLE ") + nombre +
                                       QStringLiteral(" (Poblacion INTEGER)")))
        return false;
    return ctx.exec(QStringLiteral("INSERT INTO temp.") + nombre +
                        QStringLiteral(" (Poblacion) VALUES (?)"),
                    {p && *p > 0 ? QVariant(*p) : QVariant()});
}

}  // namespace

// GBD codes listed here never enter the GBD ranking. Their deaths stay in D and so end up in the
// "Demás Causas" row.
bool gbdNuncaOrdenado(int codigo) {
    static const int codigos[] = {8,   21,  37,  38,  49,  53,  59,  78,  98, 104,
                                  111, 115, 120, 124, 131, 143, 148, 158, 163};
    return std::find(std::begin(codigos), std::end(codigos), codigo) != std::end(codigos);
}

std::optional<qint64> poblacionLugar(ContextoReporte &ctx, const Elecciones &e,
                                     const QString &sexo) {
    // A group that columnasGrupo cannot map gives no population, and no query is run.
    const QString columnas = columnasGrupo(e);
    if (columnas.isEmpty()) return std::nullopt;
    // Each level's rows leave the other levels' boxes empty.
    QString donde = QStringLiteral("Edo = ? AND Ano = ? AND Sexod = ?");
    // An empty sex (Ambos) reads POBLAC's sex "0" rows.
    QVariantList v{e.S(), e.anio, sexo.isEmpty() ? QStringLiteral("0") : sexo};
    switch (e.nivel) {
    case NivelLugar::Estado:
        donde += QStringLiteral(" AND trim(coalesce(Jur, '')) = '' AND trim(coalesce(Mpo, '')) = ''");
        break;
    case NivelLugar::Jurisdiccion:
        donde += QStringLiteral(" AND Jur = ? AND trim(coalesce(Mpo, '')) = ''");
        v << e.J();
        break;
    case NivelLugar::Municipio:
        donde += QStringLiteral(" AND Mpo = ?");
        v << e.M();
        break;
    }
    QSqlQuery q(ctx.db);
    // No matching row, or a failed query, gives nothing; callers check ctx.error straight
    // afterwards to tell the two apart. When rows exist, the sum of coalesced columns is a number,
    // which can be 0.
    if (!ctx.query(q, QStringLiteral("SELECT count(*), sum(") + columnas +
                          QStringLiteral(") FROM POBLAC WHERE ") + donde,
                   v) ||
        !q.next() || q.value(0).toLongLong() == 0)
        return std::nullopt;
    return q.value(1).toLongLong();
}

// An empty or blank lugar falls back to the level text of lugarPoblacion.
QString textoSinPoblacion(const Elecciones &e, const QString &lugar) {
    return QStringLiteral("Sin población registrada: ") +
           (lugar.trimmed().isEmpty() ? lugarPoblacion(e) : lugar.trimmed()) +
           QStringLiteral(", año ") + e.anio + QStringLiteral(", sexo ") + captionSexo(e.sexo) +
           QStringLiteral(", grupo de edad ") + captionGrupo(e);
}

FinReporte prGeneraPrincipalesCausas(ContextoReporte &ctx) {
    // Report 1, set by the Lista GBD option, runs the GBD list; any other value runs the Mexican
    // list.
    return ctx.elecciones.reporte == 1 ? prGeneraPrinCausasGBD(ctx) : prGeneraPrinCausas(ctx);
}

FinReporte prGeneraPrinCausas(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    // Names the missing key and stops, without a closing status.
    auto vacia = [](const QString &que) {
        ui::ui().message(QStringLiteral("La clave de ") + que +
                             QStringLiteral(" no puede ir sin datos, verifique por favor....."),
                         ui::Icon::Information, kTitulo);
        return FinReporte::Detenido;
    };
    // Place check and heading suffix.
    QString sufijo;
    // Each level checks only its own box, so a jurisdiction run checks the jurisdiction box and
    // not the state box. The suffix names the jurisdiction; for a municipality it also adds the
    // municipality, whose jurisdiction comes from its JUR in CatMpo. A description that is not
    // found just leaves that part out.
    switch (e.nivel) {
    case NivelLugar::Estado:
        if (estadoVacio(e.estado)) return vacia(QStringLiteral("Estado"));
        break;
    case NivelLugar::Jurisdiccion: {
        if (estadoVacio(e.jurisdiccion)) return vacia(QStringLiteral("Jurisdicción"));
        const QVariant d = ctx.scalar(
            QStringLiteral("SELECT Descrip FROM CatJurisd WHERE EDO = ? AND JUR = ?"), {e.S(), e.J()});
        if (!d.isNull() && d.isValid()) sufijo = QStringLiteral(". JURISD: ") + d.toString();
        break;
    }
    case NivelLugar::Municipio: {
        if (estadoVacio(e.municipio)) return vacia(QStringLiteral("Municipio"));
        const QVariant j = ctx.scalar(
            QStringLiteral("SELECT JUR FROM CatMpo WHERE EDO = ? AND MPO = ?"), {e.S(), e.M()});
        if (!j.isNull() && j.isValid()) {
            const QVariant d = ctx.scalar(
                QStringLiteral("SELECT Descrip FROM CatJurisd WHERE EDO = ? AND JUR = ?"),
                {e.S(), j});
            if (!d.isNull() && d.isValid()) sufijo = QStringLiteral(". JURISD: ") + d.toString();
        }
        const QVariant m = ctx.scalar(
            QStringLiteral("SELECT Descrip FROM CatMpo WHERE EDO = ? AND MPO = ?"), {e.S(), e.M()});
        if (!m.isNull() && m.isValid()) sufijo += QStringLiteral(" MPO: ") + m.toString();
        break;
    }
    }
    // A set ctx.error after these look-ups ends the run before any counting.
    if (ctx.error.type() != QSqlError::NoError) return FinReporte::Error;

    ui::ui().beep();
    ui::ui().setStatus(QStringLiteral("Calculando Principales Causas, por favor espere....."));
    ctx.avance();
    if (!cuentaPorCausa(ctx)) return FinReporte::Error;

    // Deaths by group and sub-cause; a cause outside the list counts in '999'.
    QHash<QString, qint64> totales;
    QHash<QString, QList<Subcausa>> subcausas;
    {
        QSqlQuery q(ctx.db);
        // The LEFT JOIN keeps causes missing from LISTADET, and they land in group and sub-cause
        // '999'. Ordering by group and then by deaths descending puts each group's sub-causes
        // largest first, and the 30% rule below depends on that order.
        if (!ctx.query(q, QStringLiteral(
                              "SELECT coalesce(nullif(substr(trim(l.PRINMORTA), 1, 3), ''), '999') "
                              "AS g, coalesce(nullif(trim(l.PRINMORTA), ''), '999') AS s, "
                              "sum(t.TOTALXCAUSA) AS n FROM temp.TOTALESxCAUSA t LEFT JOIN "
                              "LISTADET l ON l.CAUSA = t.CausaC GROUP BY 1, 2 "
                              "ORDER BY 1, 3 DESC, 2")))
            return FinReporte::Error;
        while (q.next()) {
            // Both codes are upper-cased, so a group key and its sub-causes compare as the same
            // text.
            const QString g = q.value(0).toString().toUpper();
            const QString s = q.value(1).toString().toUpper();
            totales[g] += q.value(2).toLongLong();
            subcausas[g] << Subcausa{s, q.value(2).toLongLong()};
        }
    }
    // No death met the condition.
    if (totales.isEmpty()) {
        ui::ui().msgBox(kSinRegistros, ui::Icon::Critical, ui::Buttons::OK, kTituloPrin);
        listo(kListoMx);
        return FinReporte::Detenido;
    }
    QList<Grupo> grupos;
    for (auto it = totales.cbegin(); it != totales.cend(); ++it)
        grupos << Grupo{it.key(), it.value(), 0};
    ordena(grupos);
    // Keeps the 22 largest groups. When 998 and 999 are among them, they get their own rows below
    // instead of ranked ones.
    QList<Grupo> guardados = grupos.mid(0, kGruposMx);
    const bool con998 = std::any_of(guardados.cbegin(), guardados.cend(),
                                    [](const Grupo &g) { return g.codigo == QLatin1String("998"); });
    // The 998 row is always written below, so when 998 was not kept, one kept group gives way.
    // That is the last group, or the one before it when the last is '999'; for example, a list
    // ending "045, 999" drops 045. When 998 lies beyond the 22, its deaths go into O and the 998
    // row shows 0.
    if (!con998 && !guardados.isEmpty()) {
        // Room for the ill-defined row; '999' never goes.
        qsizetype i = guardados.size() - 1;
        if (guardados[i].codigo == QLatin1String("999")) --i;
        if (i >= 0) guardados.removeAt(i);
    }
    // Reached when the only kept group was removed.
    if (guardados.isEmpty()) {
        listo(kListoMx);
        ui::ui().msgBox(kSinRegistros, ui::Icon::Critical, ui::Buttons::OK, kTituloPrin);
        return FinReporte::Detenido;
    }

    if (!ctx.tablaTemporal(QStringLiteral("PRINCAU_AGRUPA"),
                           QStringLiteral("CREATE TEMP TABLE PRINCAU_AGRUPA (Orden INTEGER PRIMARY "
                                          "KEY, Numero INTEGER, DESCRIPCION TEXT, AGRUPA TEXT, "
                                          "PRINCIPAL TEXT, TOTAL INTEGER)")))
        return FinReporte::Error;
    // Orden numbers the rows in writing order through fila's counter. Numero is the rank on group
    // rows and NULL on every other row.
    int orden = 0;
    auto fila = [&](const QVariant &numero, const QString &desc, const QString &agrupa,
                    const QString &principal, const QVariant &total) {
        return ctx.exec(QStringLiteral("INSERT INTO temp.PRINCAU_AGRUPA (Orden, Numero, "
                                       "DESCRIPCION, AGRUPA, PRINCIPAL, TOTAL) VALUES (?, ?, ?, ?, "
                                       "?, ?)"),
                        {++orden, numero, desc, agrupa, principal, total});
    };
    const QString sqlDesc = QStringLiteral("SELECT Desprinc FROM PRINCAU WHERE principal = ?");
    // The Total row goes first with no total; Orden 1 is updated with G once every group has been
    // counted.
    if (!fila(QVariant(), QStringLiteral("Total"), QString(), QString(), QVariant()))
        return FinReporte::Error;
    qint64 T = 0, F = 0, E = 0;
    int n = 0;
    QSet<QString> enRanking;
    for (const Grupo &g : guardados) {
        enRanking.insert(g.codigo);
        if (g.codigo == QLatin1String("998")) {
            F = g.total;
            continue;
        }
        if (g.codigo == QLatin1String("999")) {
            E = g.total;
            continue;
        }
        // Leading sub-causes until they make 30% of the group, at most three.
        QList<Subcausa> tomadas;
        qint64 s = 0;
        for (const Subcausa &c : subcausas.value(g.codigo)) {
            // If three sub-causes are taken without reaching 30%, the list is emptied and the
            // group shows none; running out of sub-causes first keeps what was taken. Example: a
            // group of 100 with 20 and 15 keeps both (35 is at least 30). With 10, 10, 5 and 5,
            // the fourth pass finds three taken and clears them.
            if (tomadas.size() == 3) {
                tomadas.clear();
                break;
            }
            // The row whose full code equals the group code is not a sub-cause.
            if (c.codigo == g.codigo) continue;
            tomadas << c;
            s += c.total;
            // Cross-multiplying tests s / total of at least 30% in integers, with no division.
            if (s * 100 >= 30 * g.total) break;
        }
        T += g.total;
        if (!fila(++n, descripcionDe(ctx, sqlDesc, g.codigo), g.codigo, g.codigo, g.total))
            return FinReporte::Error;
        for (const Subcausa &c : tomadas)
            if (!fila(QVariant(),
                      QStringLiteral("     ") + descripcionDe(ctx, sqlDesc, c.codigo) +
                          QLatin1Char(' '),
                      g.codigo, c.codigo, c.total))
                return FinReporte::Error;
    }
    // O gathers every group outside the kept rows, including the one removed to make room for 998.
    qint64 O = 0;
    for (const Grupo &g : grupos)
        if (!enRanking.contains(g.codigo)) O += g.total;
    const QString blanco;
    // Writes two blank rows, the 998 row with F, two more blank rows, and then the 999 row, which
    // adds the groups outside the ranking to '999' itself.
    if (!fila(QVariant(), blanco, blanco, blanco, QVariant()) ||
        !fila(QVariant(), blanco, blanco, blanco, QVariant()) ||
        !fila(QVariant(), descripcionDe(ctx, sqlDesc, QStringLiteral("998")),
              QStringLiteral("998"), QStringLiteral("998"), F) ||
        !fila(QVariant(), blanco, blanco, blanco, QVariant()) ||
        !fila(QVariant(), blanco, blanco, blanco, QVariant()) ||
        !fila(QVariant(), descripcionDe(ctx, sqlDesc, QStringLiteral("999")),
              QStringLiteral("999"), QStringLiteral("999"), O + E))
        return FinReporte::Error;
    // Every group falls in exactly one of T, F, E and O, so G is every death counted in
    // TOTALESxCAUSA.
    const qint64 G = O + T + F + E;
    if (!ctx.exec(QStringLiteral("UPDATE temp.PRINCAU_AGRUPA SET TOTAL = ? WHERE Orden = 1"), {G}))
        return FinReporte::Error;

    // Population of the place, year, sex and group; a row of 0 stops the run.
    const std::optional<qint64> P = poblacionLugar(ctx, e, e.sexo);
    if (ctx.error.type() != QSqlError::NoError) return FinReporte::Error;
    // Finding no population at all does not stop the run; the report then prints with 0 and the
    // SinPoblacion note.
    if (P && *P <= 0) {
        listo(kListoMx);
        ui::ui().msgBox(kSinRegistros, ui::Icon::Critical, ui::Buttons::OK, kTituloPrin);
        return FinReporte::Detenido;
    }
    if (!tablaPoblacion(ctx, QStringLiteral("PRINCAU_POBLACION"), P)) return FinReporte::Error;

    // The heading's state name comes from the session's current state, not from the state box.
    const QString estado = nombreEstado(ctx.db, session().sEstadoActual);
    report::Request r;
    r.name = QStringLiteral("rptPrinCausas");
    r.windowTitle = kTitulo;
    r.title = QStringLiteral("PRINCIPALES CAUSAS DE MORTALIDAD");
    // TotalPoblacion is 0 exactly when SinPoblacion carries a note, because a population of 0 or
    // less has already stopped the run.
    r.params = {
        {QStringLiteral("Anio"), e.anio},
        {QStringLiteral("Sexo"), captionSexo(e.sexo)},
        {QStringLiteral("GrupoEdad"), captionGrupo(e)},
        {QStringLiteral("DescEntidad"), estado + QLatin1Char(' ') + sufijo},
        {QStringLiteral("Ocurrencia"), e.lugar == TipoLugar::Residencia
                                           ? QStringLiteral("ENTIDAD DE RESIDENCIA")
                                           : QStringLiteral("ENTIDAD DE DEFUNCIÓN")},
        {QStringLiteral("TotalGral"), G},
        {QStringLiteral("TasaHabitantes"), 100000},
        {QStringLiteral("TotalPoblacion"), P ? QVariant(*P) : QVariant(0)},
        {QStringLiteral("SinPoblacion"), P ? QString() : textoSinPoblacion(e, QString())},
    };
    if (!ctx.imprime(r)) return FinReporte::Error;
    listo(kListoMx);
    return FinReporte::Listo;
}

FinReporte prGeneraPrinCausasGBD(ContextoReporte &ctx) {
    const Elecciones &e = ctx.elecciones;
    ui::ui().beep();
    ui::ui().setStatus(
        QStringLiteral("Calculando Principales Causas. Lista GBD, por favor espere..."));
    ctx.avance();
    if (!cuentaPorCausa(ctx)) return FinReporte::Error;

    // Deaths by GBD code (an integer); D every death counted.
    const QVariant d =
        ctx.scalar(QStringLiteral("SELECT coalesce(sum(TOTALXCAUSA), 0) FROM temp.TOTALESxCAUSA"));
    // D covers every cause counted, including causes with no numeric GBD code, so D − suma below
    // still holds them.
    if (!d.isValid()) return FinReporte::Error;
    const qint64 D = d.toLongLong();
    QList<Grupo> grupos;
    qint64 malDefinidas = 0;
    {
        QSqlQuery q(ctx.db);
        // Only causes found in CatCIE10 whose lgbd165 starts with a digit are grouped, on that
        // text cast to an integer; every other cause stays only in D.
        if (!ctx.query(q, QStringLiteral("SELECT CAST(trim(l.lgbd165) AS INTEGER) AS g, "
                                         "sum(t.TOTALXCAUSA) FROM temp.TOTALESxCAUSA t JOIN "
                                         "CatCIE10 l ON l.Clave = t.CausaC WHERE "
                                         "trim(coalesce(l.lgbd165, '')) GLOB '[0-9]*' "
                                         "GROUP BY 1")))
            return FinReporte::Error;
        while (q.next()) {
            const int g = q.value(0).toInt();
            const qint64 n = q.value(1).toLongLong();
            // Code 164 is kept aside as malDefinidas and is also ranked, so it can take one of the
            // 16 places.
            if (g == 164) {
                malDefinidas = n;
                grupos << Grupo{QString::number(g), n, g};
            } else if (!gbdNuncaOrdenado(g)) {
                grupos << Grupo{QString::number(g), n, g};
            }
        }
    }
    // Checked on D rather than on the groups, so deaths with no ranked code still print, as only
    // the MD and DC rows.
    if (D == 0) {
        ui::ui().msgBox(kSinRegistros, ui::Icon::Critical, ui::Buttons::OK, kTituloPrin);
        listo(kListoGbd);
        return FinReporte::Detenido;
    }
    ordena(grupos);
    QList<Grupo> guardados = grupos.mid(0, kGruposGbd);
    // The MD row is always written separately, so the kept 16 lose 164 when it is among them, and
    // otherwise their last group.
    const auto mal = std::find_if(guardados.begin(), guardados.end(),
                                  [](const Grupo &g) { return g.orden == 164; });
    if (mal != guardados.end())
        guardados.erase(mal);
    else if (!guardados.isEmpty())
        guardados.removeLast();

    if (!ctx.tablaTemporal(QStringLiteral("PRINCAU_AGRUPA_GBD"),
                           QStringLiteral("CREATE TEMP TABLE PRINCAU_AGRUPA_GBD (Orden INTEGER "
                                          "PRIMARY KEY, Numero INTEGER, DESCRIPCION TEXT, "
                                          "AGRUPA TEXT, TOTAL INTEGER)")))
        return FinReporte::Error;
    int orden = 0;
    auto fila = [&](const QVariant &numero, const QString &desc, const QString &agrupa,
                    qint64 total) {
        return ctx.exec(QStringLiteral("INSERT INTO temp.PRINCAU_AGRUPA_GBD (Orden, Numero, "
                                       "DESCRIPCION, AGRUPA, TOTAL) VALUES (?, ?, ?, ?, ?)"),
                        {++orden, numero, desc, agrupa, total});
    };
    qint64 suma = 0;
    int j = 0;
    for (const Grupo &g : guardados) {
        suma += g.total;
        if (!fila(++j,
                  descripcionDe(ctx,
                                QStringLiteral("SELECT Enfermedad FROM LISTAGBD WHERE ListaGBD = ?"),
                                g.orden),
                  g.codigo, g.total))
            return FinReporte::Error;
    }
    // Example: D of 1000, ranked groups of 700 and MD of 50 give a DC of 250, so the rows always
    // add up to D.
    suma += malDefinidas;
    if (!fila(QVariant(), QStringLiteral("Mal Definidas (MD)"), QStringLiteral("164"),
              malDefinidas) ||
        !fila(QVariant(), QStringLiteral("Demás Causas (DC)"), QStringLiteral("000"), D - suma))
        return FinReporte::Error;

    // Unlike the Mexican list, a population of 0 does not stop this run; it prints as no
    // population.
    const std::optional<qint64> P = poblacionLugar(ctx, e, e.sexo);
    if (ctx.error.type() != QSqlError::NoError) return FinReporte::Error;
    if (!tablaPoblacion(ctx, QStringLiteral("PRINCAU_POBLACION_GBD"), P)) return FinReporte::Error;

    // DescEntidad carries only the session state's name, with no jurisdiction or municipality
    // suffix.
    const QString estado = nombreEstado(ctx.db, session().sEstadoActual);
    report::Request r;
    r.name = QStringLiteral("rptPrinCausas_GBD");
    r.windowTitle = kTitulo;
    r.title = QStringLiteral("PRINCIPALES CAUSAS DE MORTALIDAD. LISTA GBD");
    r.params = {
        {QStringLiteral("Anio"), e.anio},
        {QStringLiteral("Sexo"), captionSexo(e.sexo)},
        {QStringLiteral("GrupoEdad"), captionGrupo(e)},
        {QStringLiteral("DescEntidad"), estado + QLatin1Char(' ')},
        {QStringLiteral("Ocurrencia"), e.lugar == TipoLugar::Residencia
                                           ? QStringLiteral("ENTIDAD DE RESIDENCIA")
                                           : QStringLiteral("ENTIDAD DE DEFUNCIÓN")},
        {QStringLiteral("TotalGral"), D},
        {QStringLiteral("TasaHabitantes"), 100000},
        {QStringLiteral("TotalPoblacion"), P && *P > 0 ? QVariant(*P) : QVariant(0)},
        {QStringLiteral("SinPoblacion"),
         P && *P > 0 ? QString() : textoSinPoblacion(e, QString())},
    };
    if (!ctx.imprime(r)) return FinReporte::Error;
    listo(kListoGbd);
    return FinReporte::Listo;
}

void installTasas() {
    // Registers the dispatcher under the PrinCau window's name, so both lists run from that one
    // window.
    registraGenerador(descripcion(Ventana::PrinCau).nombre, &prGeneraPrincipalesCausas);
}

}  // namespace duvo::concentrated_reports
