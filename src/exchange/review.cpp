// The reviewed reception without widgets: building the review table from the
// received and the stored records, and completing the reception once the
// reviewer has decided (cancellations, locks, counts, applying the decisions).
//
// Building the review compares every received record with the stored records
// of its folio in one pass over the pairs (received JOIN stored by folio): the
// pass leaves, per folio, which comparison groups differ and which sheet-type
// and withdrawal conditions hold (temp.DEF_DIFERENCIAS); every later step is
// a set statement over the review table and that list. The number of
// statements never depends on the package.

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/review_groups.h"
#include "common/read_only.h"
#include "common/session.h"
#include "exchange/review.h"

namespace duvo::exchange {

namespace cs = db::columnsets;
namespace rg = db::reviewgroups;

namespace {

const QString kRevisa = QStringLiteral("temp.DEFUNCIONES_REVISA");
const QString kOrig = QStringLiteral("temp.DEFUNCIONESORIG");
const QString kDif = QStringLiteral("temp.DEF_DIFERENCIAS");
const QString kMantener = QStringLiteral("temp.DEF_MANTENER_CIE_EXISTENTE");

// The names of one variant.
struct Nombres {
    QString tabla;  // stored table, qualified
    QString nombre; // stored table, bare (for references inside its own UPDATE)
    QString folio;
    QString hoja;   // sheet type
};

const Nombres &nombres(bool fetal) {
    static const Nombres def{QStringLiteral("main.DEFUNCIONES"), QStringLiteral("DEFUNCIONES"),
                             QStringLiteral("DEFFOLIO"), QStringLiteral("DEFTIPFORM")};
    static const Nombres fet{QStringLiteral("main.DEFFETAL"), QStringLiteral("DEFFETAL"), QStringLiteral("FETFOLIO"),
                             QStringLiteral("idTipoHojaCertificado")};
    return fetal ? fet : def;
}

// The columns a received record carries into the stored table.
const QStringList &columnasRegistro(bool fetal) {
    return fetal ? cs::deffetal() : cs::defuncionesEscritas();
}

QString columnaDe(const QString &alias, const QString &c) {
    return alias + QLatin1Char('.') + db::ident(c);
}

QString lista(const QStringList &cols, const QString &alias = {}) {
    QStringList r;
    for (const QString &c : cols) r << (alias.isEmpty() ? db::ident(c) : columnaDe(alias, c));
    return r.join(QStringLiteral(", "));
}

// Statements run one after another; the first failure stops the rest.
class Pasos {
public:
    Pasos(QSqlDatabase cn, const ContextoRevision &ctx) : cn_(cn), ctx_(ctx) {}

    void estado(const QString &t) const {
        if (ctx_.estado && ok()) ctx_.estado(t);
    }
    bool exec(const QString &sql, const QVariantList &v = {}) {
        if (!ok()) return false;
        return db::exec(cn_, sql, v, &error_);
    }
    qint64 cuenta(const QString &sql, const QVariantList &v = {}) {
        if (!ok()) return 0;
        return qMax<qint64>(0, db::scalar(cn_, sql, v, &error_).toLongLong());
    }
    bool ok() const { return !error_.isValid(); }
    void falla(const QSqlError &e) {
        if (ok()) error_ = e;
    }
    const QSqlError &error() const { return error_; }
    QSqlDatabase cn() const { return cn_; }

private:
    QSqlDatabase cn_;
    const ContextoRevision &ctx_;
    QSqlError error_;
};

bool existeTemporal(QSqlDatabase cn, const QString &tabla) {
    return db::scalar(cn, QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = ?"),
                      {tabla})
               .toLongLong() > 0;
}

// ------------------------------------------------------------ comparisons

QString regla(const rg::Columna &c, const QString &e, const QString &r);

// A comparison rule as an SQL condition on the stored record d and the
// received record o: true when the two values differ. Text compares without
// regard to (ASCII) letter case; the numeric columns as numbers.
QString condicionDifiere(const rg::Columna &c) {
    const QString e = columnaDe(QStringLiteral("d"), c.nombre);
    const QString r = columnaDe(QStringLiteral("o"), c.nombre);
    // Under the full rule values stored alike never differ: that cheap test
    // first. The short rules count a received (or stored) Null against Null.
    if (c.regla != rg::Regla::Completa) return regla(c, e, r);
    return e + QStringLiteral(" IS NOT ") + r + QStringLiteral(" AND ") + regla(c, e, r);
}

QString regla(const rg::Columna &c, const QString &e, const QString &r) {
    switch (c.regla) {
    case rg::Regla::Completa:
        if (c.numerica) {
            const auto numero = [](const QString &x) {
                return QStringLiteral("coalesce(CAST(nullif(trim(") + x + QStringLiteral("), '') AS REAL), '')");
            };
            return numero(e) + QStringLiteral(" <> ") + numero(r);
        }
        return QStringLiteral("coalesce(") + e + QStringLiteral(", '') <> coalesce(") + r +
               QStringLiteral(", '') COLLATE NOCASE");
    case rg::Regla::Corta:
        return QLatin1Char('(') + r + QStringLiteral(" IS NULL OR ") + e + QStringLiteral(" <> ") + r +
               QStringLiteral(" COLLATE NOCASE)");
    case rg::Regla::CortaAlmacenado:
        return QLatin1Char('(') + e + QStringLiteral(" IS NULL OR ") + e + QStringLiteral(" <> ") + r +
               QStringLiteral(" COLLATE NOCASE)");
    }
    return QStringLiteral("0");
}

QString retiroRegla(const rg::CondicionRetiro &c, const QString &e, const QString &r, QVariantList *v);

// A withdrawal condition on d and o; `v` receives the values it binds.
QString retiro(const rg::CondicionRetiro &c, QVariantList *v) {
    const QString e = columnaDe(QStringLiteral("d"), c.columna);
    const QString r = columnaDe(QStringLiteral("o"), c.columna);
    // Every condition needs the two values to differ: that cheap test first.
    return e + QStringLiteral(" IS NOT ") + r + QStringLiteral(" AND ") + retiroRegla(c, e, r, v);
}

QString retiroRegla(const rg::CondicionRetiro &c, const QString &e, const QString &r, QVariantList *v) {
    const auto marcas = [](int n) {
        QStringList m;
        for (int i = 0; i < n; ++i) m << QStringLiteral("?");
        return m.join(QStringLiteral(", "));
    };
    switch (c.tipo) {
    case rg::Retiro::Vaciado:
        return QLatin1Char('(') + e + QStringLiteral(" IS NOT NULL AND ") + e + QStringLiteral(" <> '' AND (") + r +
               QStringLiteral(" IS NULL OR ") + r + QStringLiteral(" = ''))");
    case rg::Retiro::Codigo8:
        *v << QStringLiteral("8") << QStringLiteral("8");
        return QLatin1Char('(') + e + QStringLiteral(" IS NOT NULL AND ") + e + QStringLiteral(" <> ? AND ") + r +
               QStringLiteral(" = ?)");
    case rg::Retiro::BanderaApagada:
        *v << QStringLiteral("1") << QStringLiteral("0");
        return QLatin1Char('(') + e + QStringLiteral(" = ? AND (") + r + QStringLiteral(" = ? OR ") + r +
               QStringLiteral(" IS NULL))");
    case rg::Retiro::ClaveEspecial: {
        const QStringList &k = rg::clavesEspeciales();
        for (const QString &x : k) *v << x;
        for (const QString &x : k) *v << x;
        return QLatin1Char('(') + e + QStringLiteral(" IS NOT NULL AND ") + e + QStringLiteral(" NOT IN (") +
               marcas(int(k.size())) + QStringLiteral(") AND ") + r + QStringLiteral(" IN (") + marcas(int(k.size())) +
               QStringLiteral("))");
    }
    }
    return QStringLiteral("0");
}

// Whether any pair of the folio meets one of the conditions. Written as the
// condition of a CASE so that SQLite stops at the first one that holds (in a
// plain expression it would evaluate every operand of AND and OR).
QString alguna(const QStringList &condiciones) {
    return QStringLiteral("max(CASE WHEN ") + condiciones.join(QStringLiteral(" OR ")) +
           QStringLiteral(" THEN 1 ELSE 0 END)");
}

QString algunaBandera(bool fetal, bool conBloqueo) {
    QStringList t;
    for (const QString &b : rg::banderas(fetal))
        t << QStringLiteral("coalesce(") + db::ident(b) + QStringLiteral(", '') <> ''");
    if (conBloqueo) t << QStringLiteral("coalesce(registro_bloqueado, '') <> ''");
    return QLatin1Char('(') + t.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// The progress texts of the flag steps.
QString textoPaso(int paso) {
    switch (paso) {
    case 5: return QStringLiteral("Estableciendo diferencias TH...");
    case 6: return QStringLiteral("Estableciendo diferencias LC...");
    case 7: return QStringLiteral("Estableciendo diferencias CIE...");
    case 8: return QStringLiteral("Estableciendo diferencias V...");
    case 9: return QStringLiteral("Estableciendo diferencias MAT...");
    case 10: return QStringLiteral("Estableciendo diferencias ODD1...");
    case 11: return QStringLiteral("Estableciendo diferencias ODD2...");
    case 12: return QStringLiteral("Estableciendo diferencias ODD3...");
    case 13: return QStringLiteral("Estableciendo diferencias ODD4...");
    default: return {};
    }
}

}  // namespace

// ------------------------------------------------------------ the review table

bool construyeRevision(QSqlDatabase cn, const ContextoRevision &ctx, CuentasRevision *cuentas, QSqlError *error) {
    const bool fetal = ctx.fetal;
    const Nombres &n = nombres(fetal);
    const QString F = db::ident(n.folio), H = db::ident(n.hoja);
    Pasos p(cn, ctx);
    const auto termina = [&]() {
        if (!p.ok()) {
            if (error) *error = p.error();
            return false;
        }
        return true;
    };

    // 0. What a run that did not end left.
    eliminaTablasRevision(cn);
    p.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kDif);

    // 1. The table. The folio index keeps the per-folio steps and the
    // completion's look-ups from scanning it.
    p.estado(QStringLiteral("Creando tabla de revisión..."));
    QStringList def{F + QStringLiteral(" VARCHAR(9)"), QStringLiteral("todos VARCHAR(3)")};
    for (const QString &b : rg::banderas(fetal)) def << db::ident(b) + QStringLiteral(" VARCHAR(3)");
    if (!fetal) def << QStringLiteral("registro_bloqueado VARCHAR(3)");
    def << QStringLiteral("nuevo VARCHAR(3)") << QStringLiteral("accion VARCHAR(3)");
    p.exec(QStringLiteral("CREATE TABLE ") + kRevisa + QStringLiteral(" (") + def.join(QStringLiteral(", ")) +
           QLatin1Char(')'));
    p.exec(QStringLiteral("CREATE INDEX temp.IX_DEFUNCIONES_REVISA_FOLIO ON DEFUNCIONES_REVISA (") + F +
           QLatin1Char(')'));

    // 2. One row per received record, in the package's order.
    p.estado(QStringLiteral("Copiando folios a revisar..."));
    p.exec(QStringLiteral("INSERT INTO ") + kRevisa + QStringLiteral(" (") + F + QStringLiteral(") SELECT ") + F +
           QStringLiteral(" FROM ") + kOrig + QStringLiteral(" ORDER BY rowid"));

    // 3. The received count.
    p.estado(QStringLiteral("Contabilizando nuevos..."));
    const qint64 recibidos = p.cuenta(QStringLiteral("SELECT count(*) FROM ") + kOrig);

    // 4. New folios.
    p.estado(QStringLiteral("Estableciendo nuevos..."));
    p.exec(QStringLiteral("UPDATE ") + kRevisa + QStringLiteral(" SET nuevo = ? WHERE NOT EXISTS (SELECT 1 FROM ") +
               n.tabla + QStringLiteral(" d WHERE d.") + F + QStringLiteral(" = DEFUNCIONES_REVISA.") + F +
               QLatin1Char(')'),
           {QStringLiteral("N")});

    // 5-13. The comparison pass: per folio with a stored record, which step's
    // groups differ (g5 ... g13), whether a stored record is locked, the
    // sheet-type pairs the removals and the automatic actions test, and
    // whether a withdrawal condition holds. A flag is set when any pair of a
    // stored and a received record of the folio differs.
    const QList<rg::Grupo> &grupos = fetal ? rg::gruposFetales() : rg::gruposDefunciones();
    QList<int> pasos;
    QHash<int, QStringList> condiciones;
    QHash<int, const rg::Grupo *> grupoDe;
    for (const rg::Grupo &g : grupos) {
        if (!pasos.contains(g.paso)) pasos << g.paso;
        grupoDe.insert(g.paso, &g);
        for (const rg::Columna &c : g.columnas) condiciones[g.paso] << condicionDifiere(c);
    }
    QVariantList valores;
    QStringList columnasDif{F + QStringLiteral(" PRIMARY KEY")}, seleccion{QStringLiteral("o.") + F};
    for (int paso : pasos) {
        columnasDif << QStringLiteral("g") + QString::number(paso);
        seleccion << alguna(condiciones[paso]);
    }
    if (!fetal) {
        columnasDif << QStringLiteral("bloqueado");
        seleccion << alguna({QStringLiteral("d.DEFMODIFICABF = ? OR d.DEFMODIFICABE = ?")});
        valores << QStringLiteral("1") << QStringLiteral("1");
    }
    columnasDif << QStringLiteral("verde_original") << QStringLiteral("verde_verde") << QStringLiteral("original")
                << QStringLiteral("vacio");
    seleccion << alguna({QStringLiteral("o.") + H + QStringLiteral(" = ? AND d.") + H + QStringLiteral(" = ?")})
              << alguna({QStringLiteral("o.") + H + QStringLiteral(" = ? AND d.") + H + QStringLiteral(" = ?")})
              << alguna({QStringLiteral("o.") + H + QStringLiteral(" = ?")});
    valores << QStringLiteral("2") << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("2")
            << QStringLiteral("1");
    QStringList retiros;
    for (const rg::CondicionRetiro &c : fetal ? rg::retirosFetales() : rg::retirosDefunciones())
        retiros << retiro(c, &valores);
    seleccion << alguna(retiros);

    bool primero = true;
    for (int paso : pasos) {
        const rg::Grupo &g = *grupoDe.value(paso);
        p.estado(textoPaso(paso));
        if (primero) {
            primero = false;
            p.exec(QStringLiteral("CREATE TABLE ") + kDif + QStringLiteral(" (") +
                   columnasDif.join(QStringLiteral(", ")) + QStringLiteral(") WITHOUT ROWID"));
            p.exec(QStringLiteral("INSERT INTO ") + kDif + QStringLiteral(" SELECT ") +
                       seleccion.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kOrig +
                       QStringLiteral(" o JOIN ") + n.tabla + QStringLiteral(" d ON d.") + F + QStringLiteral(" = o.") +
                       F + QStringLiteral(" GROUP BY o.") + F,
                   valores);
        }
        p.exec(QStringLiteral("UPDATE ") + kRevisa + QStringLiteral(" SET ") + db::ident(g.bandera) +
                   QStringLiteral(" = ? WHERE ") + F + QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM ") +
                   kDif + QStringLiteral(" WHERE g") + QString::number(paso) + QLatin1Char(')'),
               {g.codigo});
    }
    const auto folios = [&](const QString &cual) {
        return F + QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM ") + kDif + QStringLiteral(" WHERE ") +
               cual + QLatin1Char(')');
    };

    // 14. Locked stored records that differ.
    if (!fetal) {
        p.estado(QStringLiteral("Estableciendo bloqueados B..."));
        p.exec(QStringLiteral("UPDATE ") + kRevisa + QStringLiteral(" SET registro_bloqueado = ? WHERE ") +
                   algunaBandera(false, false) + QStringLiteral(" AND ") + folios(QStringLiteral("bloqueado")),
               {QStringLiteral("B")});
    }

    // 15. Received records without differences.
    p.estado(QStringLiteral("Quitando duplicados exactos..."));
    {
        QStringList nulos;
        for (const QString &b : rg::banderas(fetal)) nulos << db::ident(b) + QStringLiteral(" IS NULL");
        if (!fetal) nulos << QStringLiteral("registro_bloqueado IS NULL");
        nulos << QStringLiteral("nuevo IS NULL");
        p.exec(QStringLiteral("DELETE FROM ") + kRevisa + QStringLiteral(" WHERE ") +
               nulos.join(QStringLiteral(" AND ")));
    }

    // 16-17. A green sheet received for a stored original that differs only
    // in the sheet type, or in it and the creation stamps.
    const auto verdeContraOriginal = [&](bool conLugar) {
        QStringList t{QStringLiteral("tipo_de_hoja = 'TH'")};
        for (const QString &b : rg::banderas(fetal)) {
            if (b == QLatin1String("tipo_de_hoja")) continue;
            if (b == QLatin1String("lugar_de_captura") && conLugar)
                t << QStringLiteral("lugar_de_captura = 'LC'");
            else
                t << QStringLiteral("coalesce(") + db::ident(b) + QStringLiteral(", '') = ''");
        }
        if (!fetal) t << QStringLiteral("coalesce(registro_bloqueado, '') = ''");
        t << folios(QStringLiteral("verde_original"));
        p.exec(QStringLiteral("DELETE FROM ") + kRevisa + QStringLiteral(" WHERE ") + t.join(QStringLiteral(" AND ")));
    };
    p.estado(QStringLiteral("Quitando Hoja verde entrante contra original sin diferencias..."));
    verdeContraOriginal(false);
    p.estado(QStringLiteral("Quitando Hoja verde entrante contra original con diferencia de lugar de captura..."));
    verdeContraOriginal(true);

    // 18. The records removed without differences.
    p.estado(QStringLiteral("Contabilizando borrados sin diferencias..."));
    const qint64 restantes = p.cuenta(QStringLiteral("SELECT count(*) FROM ") + kRevisa);

    // 19-21. Automatic actions from the two sheet types; each statement
    // overrides the one before for the folios it matches.
    p.estado(QStringLiteral("Estableciendo acción C..."));
    p.exec(QStringLiteral("UPDATE ") + kRevisa + QStringLiteral(" SET accion = ? WHERE ") +
               folios(QStringLiteral("verde_original")),
           {QStringLiteral("C")});
    p.estado(QStringLiteral("Estableciendo acción S en hoja verde contra verde..."));
    p.exec(QStringLiteral("UPDATE ") + kRevisa + QStringLiteral(" SET accion = ? WHERE ") +
               folios(QStringLiteral("verde_verde")),
           {QStringLiteral("S")});
    p.estado(QStringLiteral("Estableciendo acción S en hoja original contra verde y original..."));
    p.exec(QStringLiteral("UPDATE ") + kRevisa + QStringLiteral(" SET accion = ? WHERE ") +
               folios(QStringLiteral("original")),
           {QStringLiteral("S")});

    // 22. A replacement that would empty stored data waits for the reviewer.
    p.estado(QStringLiteral("Buscando registros que tienen información vacía contra existente..."));
    p.exec(QStringLiteral("UPDATE ") + kRevisa + QStringLiteral(" SET accion = '' WHERE accion = ? AND ") +
               folios(QStringLiteral("vacio")),
           {QStringLiteral("S")});
    p.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kDif);

    if (!termina()) return false;
    if (cuentas) {
        cuentas->recibidos = recibidos;
        cuentas->sinDiferencias = recibidos - restantes;
    }
    return true;
}

// ------------------------------------------------------------ completion

namespace {

// Inserts the received records (each once, in the package's order) that
// meet `cond`.
void insertaRecibidos(Pasos &p, bool fetal, const QString &cond, const QVariantList &v) {
    const Nombres &n = nombres(fetal);
    const QStringList &cols = columnasRegistro(fetal);
    p.exec(QStringLiteral("INSERT INTO ") + n.tabla + QStringLiteral(" (") + lista(cols) + QStringLiteral(") SELECT ") +
               lista(cols, QStringLiteral("o")) + QStringLiteral(" FROM ") + kOrig + QStringLiteral(" o WHERE ") + cond,
           v);
}

// A received record o whose folio has a review row meeting `cond`: the
// received records are read in their order, each once, and the review table
// is looked up by its folio index.
QString folioEnRevision(bool fetal, const QString &cond) {
    const QString F = db::ident(nombres(fetal).folio);
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + kRevisa + QStringLiteral(" r WHERE r.") + F + QStringLiteral(" = o.") +
           F + QStringLiteral(" AND (") + cond + QStringLiteral("))");
}

// Saves the coding of the stored records of the folios under `accion` whose
// basic cause is present.
void guardaCodificacion(Pasos &p, bool fetal, const QString &accion) {
    const Nombres &n = nombres(fetal);
    const QString F = db::ident(n.folio);
    const QStringList cols = (fetal ? rg::fetIdentificaCodificacion() : rg::defIdentificaCodificacion()) +
                             (fetal ? rg::fetCodificacion() : rg::defCodificacion());
    const QString basica = fetal ? QStringLiteral("FETCAUSACOM") : QStringLiteral("DEFCAUSABAS");
    p.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kMantener);
    p.exec(QStringLiteral("CREATE TABLE ") + kMantener + QStringLiteral(" AS SELECT ") + lista(cols, QStringLiteral("d")) +
               QStringLiteral(" FROM ") + n.tabla + QStringLiteral(" d WHERE length(coalesce(d.") + basica +
               QStringLiteral(", '')) > 0 AND d.") + F + QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM ") +
               kRevisa + QStringLiteral(" WHERE accion = ?) ORDER BY d.rowid"),
           {accion});
    p.exec(QStringLiteral("CREATE INDEX temp.IX_DEF_MANTENER_CIE_EXISTENTE_FOLIO ON DEF_MANTENER_CIE_EXISTENTE (") + F +
           QLatin1Char(')'));
}

// Writes the saved coding back: every stored record of a saved folio takes
// the coding of the folio's first saved record.
void restauraCodificacion(Pasos &p, bool fetal) {
    const Nombres &n = nombres(fetal);
    const QString F = db::ident(n.folio);
    const QStringList &cod = fetal ? rg::fetCodificacion() : rg::defCodificacion();
    p.exec(QStringLiteral("UPDATE ") + n.tabla + QStringLiteral(" SET (") + lista(cod) + QStringLiteral(") = (SELECT ") +
           lista(cod, QStringLiteral("m")) + QStringLiteral(" FROM ") + kMantener + QStringLiteral(" m WHERE m.") + F +
           QStringLiteral(" = ") + db::ident(n.nombre) + QLatin1Char('.') + F +
           QStringLiteral(" ORDER BY m.rowid LIMIT 1) WHERE ") + F + QStringLiteral(" IN (SELECT ") + F +
           QStringLiteral(" FROM ") + kMantener + QLatin1Char(')'));
}

// How the copy of data treats a column.
enum class Copia {
    Dato,          // received present and its text differs (stored Null reads as empty)
    HojaOriginal,  // both present and different, stored sheet type greater than the received one
    TipoHoja,      // both present, stored value greater than the received one
};

struct ColumnaCopia {
    QString nombre;
    Copia regla;
};

const QList<ColumnaCopia> &columnasCopia(bool fetal) {
    static const QList<ColumnaCopia> def = [] {
        QList<ColumnaCopia> r;
        for (const QString &c : cs::defDatos()) r.append({c, Copia::Dato});
        for (const QString &c : cs::defDatosHojaOriginal()) r.append({c, Copia::HojaOriginal});
        r.append({cs::defTipoHoja(), Copia::TipoHoja});
        for (const QString &c : cs::defMarcas()) r.append({c, Copia::Dato});
        return r;
    }();
    // The fetal copy keeps, as the action promises, the stored sheet type and
    // creation data (stamps and capturing state): every other column is a
    // datum.
    static const QList<ColumnaCopia> fet = [] {
        QList<ColumnaCopia> r;
        for (const QString &c : cs::fetComparadas())
            if (c != QLatin1String("idTipoHojaCertificado")) r.append({c, Copia::Dato});
        return r;
    }();
    return fetal ? fet : def;
}

// The copy of data for one folio: the folio's first stored record against its
// first received record; every stored record of the folio takes the columns
// that differ. False when a statement failed.
bool copiaDatos(Pasos &p, bool fetal, const QString &folio, QSqlQuery &e, QSqlQuery &r) {
    const Nombres &n = nombres(fetal);
    const QList<ColumnaCopia> &cols = columnasCopia(fetal);
    e.bindValue(0, folio);
    r.bindValue(0, folio);
    if (!e.exec()) {
        p.falla(e.lastError());
        return false;
    }
    if (!r.exec()) {
        p.falla(r.lastError());
        return false;
    }
    // A folio without one of its two records has nothing to copy.
    const bool hay = e.next() && r.next();
    if (!hay) {
        e.finish();
        r.finish();
        return true;
    }

    int iHoja = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].regla == Copia::TipoHoja) iHoja = i;
    const QVariant hojaE = iHoja >= 0 ? e.value(iHoja) : QVariant();
    const QVariant hojaR = iHoja >= 0 ? r.value(iHoja) : QVariant();
    const bool originalSobreCopia =
        !hojaE.isNull() && !hojaR.isNull() && hojaE.toString().compare(hojaR.toString(), Qt::CaseSensitive) > 0;

    QStringList asigna;
    QVariantList valores;
    for (int i = 0; i < cols.size(); ++i) {
        const QVariant ve = e.value(i), vr = r.value(i);
        bool copia = false;
        switch (cols[i].regla) {
        case Copia::Dato:
            copia = !vr.isNull() && vr.toString() != (ve.isNull() ? QString() : ve.toString());
            break;
        case Copia::HojaOriginal:
            copia = !ve.isNull() && !vr.isNull() && ve.toString() != vr.toString() && originalSobreCopia;
            break;
        case Copia::TipoHoja:
            copia = !ve.isNull() && !vr.isNull() && ve.toString().compare(vr.toString(), Qt::CaseSensitive) > 0;
            break;
        }
        if (copia) {
            asigna << db::ident(cols[i].nombre) + QStringLiteral(" = ?");
            valores << vr;
        }
    }
    e.finish();
    r.finish();
    if (asigna.isEmpty()) return true;
    valores << folio;
    return p.exec(QStringLiteral("UPDATE ") + n.tabla + QStringLiteral(" SET ") + asigna.join(QStringLiteral(", ")) +
                      QStringLiteral(" WHERE ") + db::ident(n.folio) + QStringLiteral(" = ?"),
                  valores);
}

// Applies the decisions: new folios, "S", "C" and "A".
void aplicaAcciones(Pasos &p, bool fetal, bool mantenerCie) {
    const Nombres &n = nombres(fetal);
    const QString F = db::ident(n.folio);
    p.estado(QStringLiteral("Copiando registros nuevos..."));

    insertaRecibidos(p, fetal, folioEnRevision(fetal, QStringLiteral("nuevo = ?")), {QStringLiteral("N")});

    const auto hay = [&](const QString &accion) {
        return p.cuenta(QStringLiteral("SELECT count(*) FROM ") + kRevisa + QStringLiteral(" WHERE accion = ?"),
                        {accion}) > 0;
    };
    if (hay(QStringLiteral("S"))) {
        if (mantenerCie) guardaCodificacion(p, fetal, QStringLiteral("S"));
        p.exec(QStringLiteral("DELETE FROM ") + n.tabla + QStringLiteral(" WHERE ") + F + QStringLiteral(" IN (SELECT ") +
                   F + QStringLiteral(" FROM ") + kRevisa + QStringLiteral(" WHERE accion = ?)"),
               {QStringLiteral("S")});
        insertaRecibidos(p, fetal, folioEnRevision(fetal, QStringLiteral("accion = ?")), {QStringLiteral("S")});
        if (mantenerCie) restauraCodificacion(p, fetal);
    }

    if (hay(QStringLiteral("C"))) {
        if (mantenerCie) guardaCodificacion(p, fetal, QStringLiteral("C"));
        QStringList folios;
        {
            QSqlQuery q(p.cn());
            q.setForwardOnly(true);
            QSqlError err;
            if (p.ok() && !db::execQuery(q,
                                         QStringLiteral("SELECT ") + F + QStringLiteral(" FROM ") + kRevisa +
                                             QStringLiteral(" WHERE accion = ? GROUP BY ") + F +
                                             QStringLiteral(" ORDER BY min(rowid)"),
                                         {QStringLiteral("C")}, &err))
                p.falla(err);
            while (p.ok() && q.next()) folios << q.value(0).toString();
        }
        QStringList nombresCopia;
        for (const ColumnaCopia &c : columnasCopia(fetal)) nombresCopia << c.nombre;
        const QString tail = QStringLiteral(" WHERE ") + F + QStringLiteral(" = ? ORDER BY rowid LIMIT 1");
        QSqlQuery e(p.cn()), r(p.cn());
        e.setForwardOnly(true);
        r.setForwardOnly(true);
        if (p.ok() && !e.prepare(QStringLiteral("SELECT ") + lista(nombresCopia) + QStringLiteral(" FROM ") + n.tabla + tail))
            p.falla(e.lastError());
        if (p.ok() && !r.prepare(QStringLiteral("SELECT ") + lista(nombresCopia) + QStringLiteral(" FROM ") + kOrig + tail))
            p.falla(r.lastError());
        for (const QString &f : folios)
            if (!p.ok() || !copiaDatos(p, fetal, f, e, r)) break;
        if (mantenerCie) restauraCodificacion(p, fetal);
    }

    // "A": the received records beside the stored ones; a folio whose
    // received records went in as new or replacing is not added again.
    insertaRecibidos(p, fetal,
                     folioEnRevision(fetal, QStringLiteral("accion = ?")) + QStringLiteral(" AND NOT ") +
                         folioEnRevision(fetal, QStringLiteral("nuevo = ? OR accion = ?")),
                     {QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("S")});
}

}  // namespace

bool completaRevision(QSqlDatabase cn, const ContextoRevision &ctx, bool mantenerCie, CuentasRevision *cuentas,
                      QSqlError *error, QString *mensaje) {
    // A user with the read-only right applies nothing, whoever calls.
    if (session().UsuarioActual.soloConsulta()) {
        if (mensaje) *mensaje = textoSoloConsulta(kAccionAplicarRevision);
        return false;
    }
    const bool fetal = ctx.fetal;
    Pasos p(cn, ctx);
    CuentasRevision c = cuentas ? *cuentas : CuentasRevision{};
    const auto fallo = [&]() {
        if (error) *error = p.error();
        return false;
    };

    p.estado(QStringLiteral("Revisando registros..."));
    // An "A" whose record repeats a stored key would be refused by the
    // table half-way: refuse before anything is written.
    {
        QSqlError e;
        const QStringList repetidos = foliosAdicionRepetida(cn, fetal, &e);
        if (e.isValid()) {
            p.falla(e);
            return fallo();
        }
        if (!repetidos.isEmpty()) {
            if (mensaje)
                *mensaje = (fetal ? QStringLiteral("Los registros de los folios siguientes no pueden adicionarse como "
                                                   "duplicados, porque ya existe en la base un registro con el mismo "
                                                   "folio:\r")
                                  : QStringLiteral("Los registros de los folios siguientes no pueden adicionarse como "
                                                   "duplicados, porque ya existe en la base un registro con la misma "
                                                   "llave (entidad, folio, fecha de defunción, lugar de captura y "
                                                   "tipo de hoja):\r")) +
                           repetidos.join(QStringLiteral(", ")) +
                           QStringLiteral("\r\rCambie la acción de esos folios, verifique.");
            return false;
        }
    }

    // 3. The received cancellations (deaths): never of a folio the package
    // carries; the locks that keep a stored record depend on who sends to whom.
    p.estado(QStringLiteral("Borrando registros cancelados..."));
    c.cancelados = 0;
    if (!fetal && existeTemporal(cn, QStringLiteral("DEF_BC"))) {
        const QString paquete = existeTemporal(cn, QStringLiteral("DEFUNCIONES_BP")) ? QStringLiteral("temp.DEFUNCIONES_BP")
                                                                                      : kOrig;
        p.exec(QStringLiteral("DELETE FROM temp.DEF_BC WHERE DEFFOLIO IN (SELECT DEFFOLIO FROM ") + paquete +
               QLatin1Char(')'));
        c.cancelados = p.cuenta(QStringLiteral("SELECT count(*) FROM temp.DEF_BC"));
        if (c.cancelados > 0) {
            QString candados;
            QVariantList v;
            if (ctx.perfilReceptor == 0 && ctx.perfilRemitente == 0) {
                // national from national: whatever the locks
            } else if (ctx.perfilReceptor == 0 && ctx.perfilRemitente == 1) {
                candados = QStringLiteral(" AND DEFMODIFICABF = ?");
                v << QStringLiteral("0");
            } else {
                candados = QStringLiteral(" AND DEFMODIFICABE = ? AND DEFMODIFICABF = ?");
                v << QStringLiteral("0") << QStringLiteral("0");
            }
            p.exec(QStringLiteral("DELETE FROM main.DEFUNCIONES WHERE DEFFOLIO IN (SELECT DEFFOLIO FROM temp.DEF_BC)") +
                       candados,
                   v);
        }
    }

    // 4-6. Locked records (deaths): the receiving level's lock, then out.
    c.bloqueados = 0;
    if (!fetal) {
        const QString bloqueadas = QStringLiteral(" WHERE DEFFOLIO IN (SELECT DEFFOLIO FROM ") + kRevisa +
                                   QStringLiteral(" WHERE registro_bloqueado = ?)");
        if (ctx.perfilReceptor == 0) {
            p.estado(QStringLiteral("Estableciendo bloqueo federal..."));
            p.exec(QStringLiteral("UPDATE main.DEFUNCIONES SET DEFMODIFICABF = ?") + bloqueadas,
                   {QStringLiteral("1"), QStringLiteral("B")});
        } else if (ctx.perfilReceptor == 1) {
            p.estado(QStringLiteral("Estableciendo bloqueo estatal..."));
            p.exec(QStringLiteral("UPDATE main.DEFUNCIONES SET DEFMODIFICABE = ?") + bloqueadas,
                   {QStringLiteral("1"), QStringLiteral("B")});
        }
        p.estado(QStringLiteral("Contabilizando descartados por bloqueo..."));
        c.bloqueados = p.cuenta(QStringLiteral("SELECT count(*) FROM ") + kRevisa +
                                    QStringLiteral(" WHERE registro_bloqueado = ?"),
                                {QStringLiteral("B")});
        p.estado(QStringLiteral("Borrando bloqueados recibidos..."));
        p.exec(QStringLiteral("DELETE FROM ") + kRevisa + QStringLiteral(" WHERE registro_bloqueado = ?"),
               {QStringLiteral("B")});
    }

    // 7. The decisions, counted before they are applied.
    const auto cuenta = [&](const QString &texto, const QString &cond, const QString &valor) {
        p.estado(texto);
        return p.cuenta(QStringLiteral("SELECT count(*) FROM ") + kRevisa + QStringLiteral(" WHERE ") + cond +
                            QStringLiteral(" = ?"),
                        {valor});
    };
    c.s = cuenta(QStringLiteral("Contabilizando acción S..."), QStringLiteral("accion"), QStringLiteral("S"));
    c.c = cuenta(QStringLiteral("Contabilizando acción C..."), QStringLiteral("accion"), QStringLiteral("C"));
    c.a = cuenta(QStringLiteral("Contabilizando acción A..."), QStringLiteral("accion"), QStringLiteral("A"));
    c.n = cuenta(QStringLiteral("Contabilizando N..."), QStringLiteral("nuevo"), QStringLiteral("N"));

    // 8. The decisions into the stored table.
    p.estado(QStringLiteral("Copiando registros..."));
    aplicaAcciones(p, fetal, mantenerCie);
    if (!p.ok()) return fallo();

    // 10. The review tables go; the reception's closing steps follow.
    eliminaTablasRevision(cn);
    if (cuentas) *cuentas = c;
    return true;
}

}  // namespace duvo::exchange
