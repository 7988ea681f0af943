/*
 * Builds the parameterised WHERE fragments of the concentrated-report windows and the printed
 * place heading. Small builders for sex, place, months, age group and period each yield a
 * Condicion whose text and bound values grow together through Condicion::y. The fnArmaCondicion*
 * functions chain these in a fixed order, so each '?' stays matched to its value. Place and week
 * look-ups query catalogue tables on the given connection. A failed query is carried in the
 * ResultadoCondicion or an error out-parameter rather than raised.
 */
#include "concentrated_reports/conditions.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

#include "common/db/database.h"
#include "common/ui/ui.h"
#include "concentrated_reports/titles.h"

namespace duvo::concentrated_reports {

namespace {


// The date of death as one key: its ISO form, yyyy-mm-dd, which orders as
// year*10000 + month*100 + day and is NULL for a date with an unknown or
// impossible piece (such a death falls in no span of days).
const QString kClaveDefuncion = QStringLiteral("DEFFECH_DEF_ISO");

// Turns a yyyymmdd key into the text compared with DEFFECH_DEF_ISO. For example, 20240305 gives
// year 2024, month 3 and day 5, so "2024-03-05". Both bounds of a span pass through here, so they
// compare as text in date order.
QString iso(int clave) {
    return QStringLiteral("%1-%2-%3")
        .arg(clave / 10000, 4, 10, QLatin1Char('0'))
        .arg(clave / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(clave % 100, 2, 10, QLatin1Char('0'));
}

QString columnaEstado(const Elecciones &e) {
    return e.lugar == TipoLugar::Residencia ? QStringLiteral("DEFENT_HAB")
                                            : QStringLiteral("DEFENT_DEF");
}
QString columnaMunicipio(const Elecciones &e) {
    return e.lugar == TipoLugar::Residencia ? QStringLiteral("DEFDEL_HAB")
                                            : QStringLiteral("DEFDEL_DEF");
}

// An empty sex code adds no term, so men, women and the unspecified code are all counted.
void terminoSexo(Condicion &c, const Elecciones &e) {
    if (!e.sexo.isEmpty()) c.y(QStringLiteral("DEFSEXO = ?"), {e.sexo});
}

// Joins b after a; false (with the result's error) when b failed.
bool junta(ResultadoCondicion &a, const ResultadoCondicion &b) {
    // On failure the whole result is replaced by b's, dropping a's condition. The caller then sees
    // b's ok=false and its error or problem.
    if (!b.ok) {
        a = b;
        return false;
    }
    a.condicion.y(b.condicion.texto, b.condicion.valores);
    return true;
}

// Returns the first column of the first row. *hay tells a found row from none, since an empty text
// can be a real value. On a failed query, *hay stays false and the error is copied only when a
// pointer is given.
QString primeraColumna(QSqlDatabase db, const QString &sql, const QVariantList &v, bool *hay,
                       QSqlError *error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    *hay = false;
    QSqlError e;
    if (!db::execQuery(q, sql, v, &e)) {
        if (error) *error = e;
        return {};
    }
    if (!q.next()) return {};
    *hay = true;
    return q.value(0).toString();
}

}  // namespace

QString causaBasica() {
    // nullif and trim make a blank completed code fall back to the basic cause. The COLLATE covers
    // the whole expression, so every comparison against it ignores case.
    return QStringLiteral("(coalesce(nullif(trim(DEFCAUSACOMP), ''), DEFCAUSABAS) COLLATE NOCASE)");
}

void Condicion::y(const QString &termino, const QVariantList &v) {
    // A blank term is ignored together with its values. Builders can therefore pass an empty
    // Condicion's text without leaving a dangling AND.
    if (termino.trimmed().isEmpty()) return;
    texto = texto.isEmpty() ? termino : texto + QStringLiteral(" AND ") + termino;
    // Values are appended in the same order as the terms, which keeps each '?' matched to its
    // value across joins.
    valores += v;
}

int claveFecha(const QString &t) {
    // QDate rejects impossible days and other formats, so "31/02/2024" or a blank box gives 0.
    const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return 0;
    // Example: "05/03/2024" gives 2024*10000 + 3*100 + 5 = 20240305, so the keys order like the
    // dates.
    return d.year() * 10000 + d.month() * 100 + d.day();
}

QStringList municipiosJurisdiccion(QSqlDatabase db, const QString &estado,
                                   const QString &jurisdiccion, QSqlError *error) {
    QStringList r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    // The keys are bound as given. terminoLugar passes the padded S() and J() forms.
    if (!db::execQuery(q,
                       QStringLiteral("SELECT MPO FROM CatMpo WHERE EDO = ? AND JUR = ? "
                                      "ORDER BY MPO"),
                       {estado, jurisdiccion}, &e)) {
        // On error the returned list is empty, just as for a jurisdiction without municipalities.
        // Callers must test the error to tell the two apart.
        if (error) *error = e;
        return r;
    }
    while (q.next()) r << q.value(0).toString();
    return r;
}

ResultadoCondicion terminoLugar(QSqlDatabase db, const Elecciones &e) {
    ResultadoCondicion r;
    // The state term comes first at every level. The municipality terms are only added after it.
    r.condicion.y(columnaEstado(e) + QStringLiteral(" = ?"), {e.S()});
    if (e.nivel == NivelLugar::Jurisdiccion) {
        QSqlError err;
        const QStringList mpos = municipiosJurisdiccion(db, e.S(), e.J(), &err);
        // The failure returns with ok still false, so junta and the EDA/IRA builder stop at this
        // point.
        if (err.type() != QSqlError::NoError) {
            r.error = err;
            return r;
        }
        // A jurisdiction without municipalities restricts to the whole state.
        if (!mpos.isEmpty()) {
            QStringList marcas;
            QVariantList v;
            for (const QString &m : mpos) {
                marcas << QStringLiteral("?");
                v << m;
            }
            // There is one placeholder per municipality. Three municipalities give "DEFDEL_DEF IN
            // (?, ?, ?)" with their keys bound in CatMpo key order.
            r.condicion.y(columnaMunicipio(e) + QStringLiteral(" IN (") +
                              marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          v);
        }
    } else if (e.nivel == NivelLugar::Municipio) {
        r.condicion.y(columnaMunicipio(e) + QStringLiteral(" = ?"), {e.M()});
    }
    r.ok = true;
    return r;
}

Condicion terminoMeses(const Elecciones &e) {
    Condicion c;
    // January to December adds nothing, so deaths with an unknown month still count. Any other
    // pair, an inverted one included, becomes an inclusive BETWEEN on the month of death.
    if (e.mesInicial == 1 && e.mesFinal == 12) return c;
    c.y(QStringLiteral("DEFMES_DEF BETWEEN ? AND ?"), {e.mesInicial, e.mesFinal});
    return c;
}

bool buscaSemana(QSqlDatabase db, const QString &anio, const QString &semana, int *desde,
                 int *hasta, bool *encontrada, QSqlError *error) {
    *encontrada = false;
    // Week "5" is looked up as "05". An empty box returns true with encontrada false and runs no
    // query.
    const QString s = rellena(semana, 2);
    if (s.isEmpty()) return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q,
                       QStringLiteral("SELECT FecIni, FecTer FROM SEMANAS WHERE Ano = ? AND "
                                      "Semana = ?"),
                       {anio, s}, &e)) {
        if (error) *error = e;
        return false;
    }
    // A missing row is not an error: the answer is true with encontrada false. A row whose dates
    // do not read dd/mm/yyyy gives a 0 key and also counts as not found.
    if (!q.next()) return true;
    *desde = claveFecha(q.value(0).toString());
    *hasta = claveFecha(q.value(1).toString());
    *encontrada = *desde > 0 && *hasta > 0;
    return true;
}

ResultadoCondicion fnArmaCondicionListaDet(QSqlDatabase db, const Elecciones &e) {
    ResultadoCondicion r;
    switch (e.periodo) {
    case TipoPeriodo::Mensual: r.condicion = terminoMeses(e); break;
    case TipoPeriodo::Fechas: {
        const int de = claveFecha(e.fechaDe), a = claveFecha(e.fechaA);
        // Either date being unreadable stops the build with problema set, ok false and no place
        // term.
        if (de == 0 || a == 0) {
            r.problema = QStringLiteral("Fecha inválida o sin datos, por favor revise....");
            return r;
        }
        r.condicion.y(kClaveDefuncion + QStringLiteral(" BETWEEN ? AND ?"), {iso(de), iso(a)});
        break;
    }
    case TipoPeriodo::Semana: {
        int de = 0, a = 0;
        bool hay = false;
        if (!buscaSemana(db, e.anio, e.semana, &de, &a, &hay, &r.error)) return r;
        // An unknown week is a successful result with an empty condition. The caller must test
        // semanaInexistente before counting, because this condition restricts nothing.
        if (!hay) {
            r.semanaInexistente = true;
            r.ok = true;
            r.condicion = Condicion{};
            return r;
        }
        r.condicion.y(kClaveDefuncion + QStringLiteral(" BETWEEN ? AND ?"), {iso(de), iso(a)});
        break;
    }
    }
    r.ok = true;
    // The place term is appended after the period term. If its look-up fails, junta copies that
    // error and ok becomes false.
    junta(r, terminoLugar(db, e));
    return r;
}

Condicion terminoGrupoEdad(const Elecciones &e) {
    Condicion c;
    switch (e.grupoEdad) {
    case GrupoEdadReporte::Otro:
        // Three values are bound in the order unit, lower and upper, taken from the group chosen
        // for Otro.
        c.y(QStringLiteral("DEFCLV_EDA = ? AND DEFEDAD BETWEEN ? AND ?"),
            {e.grupoOtro.unidad, e.grupoOtro.inferior, e.grupoOtro.superior});
        break;
    // Infantil takes the age-unit codes '0', '1' and '2'. The other named groups require code '3'
    // with the age in a fixed inclusive range.
    case GrupoEdadReporte::Infantil: c.y(QStringLiteral("DEFCLV_EDA IN ('0', '1', '2')")); break;
    case GrupoEdadReporte::Preescolar:
        c.y(QStringLiteral("DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 1 AND 4"));
        break;
    case GrupoEdadReporte::Escolar:
        c.y(QStringLiteral("DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 5 AND 14"));
        break;
    case GrupoEdadReporte::Productiva:
        c.y(QStringLiteral("DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 15 AND 64"));
        break;
    case GrupoEdadReporte::Posproductiva:
        c.y(QStringLiteral("DEFCLV_EDA = '3' AND DEFEDAD BETWEEN 65 AND 120"));
        break;
    case GrupoEdadReporte::NoEspecificado:
        // Unspecified age means the unit code '9' or an age of 998 or 999. The parentheses keep
        // the OR whole once it is joined with AND.
        c.y(QStringLiteral("(DEFCLV_EDA = '9' OR DEFEDAD IN (998, 999))"));
        break;
    // General adds no term, so every age is counted.
    case GrupoEdadReporte::General: break;
    }
    return c;
}

ResultadoCondicion fnArmaCondicionPrinCau(QSqlDatabase db, const Elecciones &e) {
    ResultadoCondicion r;
    r.ok = true;
    // The terms are added in the order sex, place, age group, and the bound values follow that
    // same order.
    terminoSexo(r.condicion, e);
    if (!junta(r, terminoLugar(db, e))) return r;
    const Condicion g = terminoGrupoEdad(e);
    r.condicion.y(g.texto, g.valores);
    return r;
}

ResultadoCondicion fnArmaCondicionProgPrior(QSqlDatabase db, const Elecciones &e) {
    ResultadoCondicion r;
    r.ok = true;
    terminoSexo(r.condicion, e);
    // A failed place look-up returns here with ok false, before any month term is added.
    if (!junta(r, terminoLugar(db, e))) return r;
    const Condicion m = terminoMeses(e);
    r.condicion.y(m.texto, m.valores);
    return r;
}

ResultadoCondicion fnArmaCondicionEDAS_IRAS(QSqlDatabase db, const Elecciones &e) {
    // Starting from the place result keeps its ok flag and its error, so only success goes on to
    // add the months.
    ResultadoCondicion r = terminoLugar(db, e);
    if (!r.ok) return r;
    const Condicion m = terminoMeses(e);
    r.condicion.y(m.texto, m.valores);
    return r;
}

QString nombreEstado(QSqlDatabase db, const QString &estado, QSqlError *error) {
    bool hay = false;
    // hay is discarded, so a missing state and a state with an empty name both give the empty
    // text.
    return primeraColumna(db, QStringLiteral("SELECT Descrip FROM CatEstados WHERE EDO = ?"),
                          {estado}, &hay, error);
}

QString fnDescripcionLugarReporte(QSqlDatabase db, const Elecciones &e, QSqlError *error) {
    auto vacia = [](const QString &que) {
        ui::ui().message(QStringLiteral("La clave de ") + que +
                             QStringLiteral(" no puede ir sin datos, verifique por favor....."),
                         ui::Icon::Information, kTitulo);
        return QString();
    };
    // Only the box of the chosen level is checked for data. At municipality level, for example, a
    // blank state box is not reported here and simply fails the state look-up below.
    const QString *caja = e.nivel == NivelLugar::Estado         ? &e.estado
                          : e.nivel == NivelLugar::Jurisdiccion ? &e.jurisdiccion
                                                                : &e.municipio;
    if (caja->trimmed().isEmpty())
        return vacia(e.nivel == NivelLugar::Estado         ? QStringLiteral("Estado")
                     : e.nivel == NivelLugar::Jurisdiccion ? QStringLiteral("Jurisdicción")
                                                           : QStringLiteral("Municipio"));
    bool hay = false;
    const QString estado = primeraColumna(
        db, QStringLiteral("SELECT Descrip FROM CatEstados WHERE EDO = ?"), {e.S()}, &hay, error);
    // An unknown state or a failed query gives the empty text. Callers tell the two apart by the
    // error.
    if (!hay) return {};
    const QString cabeza = QStringLiteral("ESTADO: ") + estado;
    if (e.nivel == NivelLugar::Estado) return cabeza;
    if (e.nivel == NivelLugar::Jurisdiccion) {
        const QString jur = primeraColumna(
            db, QStringLiteral("SELECT DESCRIP FROM CatJurisd WHERE EDO = ? AND JUR = ?"),
            {e.S(), e.J()}, &hay, error);
        // An unknown jurisdiction gives the empty text, while an unknown municipality, below,
        // falls back to the state heading alone.
        return hay ? cabeza + QStringLiteral(",   JURISD: ") + jur : QString();
    }
    const QString mpo =
        primeraColumna(db, QStringLiteral("SELECT Descrip FROM CatMpo WHERE EDO = ? AND MPO = ?"),
                       {e.S(), e.M()}, &hay, error);
    return hay ? cabeza + QStringLiteral(",    MPO: ") + mpo : cabeza;
}

}  // namespace duvo::concentrated_reports
