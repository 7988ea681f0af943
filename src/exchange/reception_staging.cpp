// The checked copy of a SQLite package into the staging file and the states
// its records carry.

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <future>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <vector>

#include "common/db/schema.h"
#include "exchange/package_checks.h"
#include "exchange/reception_steps.h"

namespace duvo::exchange::recepcion {

namespace {

// The checks of every row of a package's certificate table on a connection
// of their own (read-only, trusting nothing the package's schema names), so
// that they can run beside the staging copy.
struct RevisionAparte {
    bool ok = false;
    qint64 filas = 0;
    HallazgosFilas hallazgos;
    // Whether some folio comes more than once (byte for byte); unknown when
    // it could not be read.
    std::optional<bool> repetidos;
};

// Runs a statement that gives one row, handing it to `fila`; false when it
// fails or gives another number of rows.
bool unaFila(sqlite3 *h, const QString &sql, const std::function<void(sqlite3_stmt *)> &fila) {
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *q = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(h, u.constData(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
        fila(q);
        ok = sqlite3_step(q) == SQLITE_DONE;
    }
    sqlite3_finalize(q);
    return ok;
}

// Whether some folio of the package's table comes more than once, byte for byte.
std::optional<bool> foliosRepetidos(const QString &ruta, const QString &tabla, const QString &folio) {
    std::optional<bool> r;
    sqlite3 *h = abreParaRevisar(ruta);
    if (h)
        unaFila(h,
                QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.") + db::ident(tabla) + QStringLiteral(" GROUP BY ") +
                    db::ident(folio) + QStringLiteral(" COLLATE BINARY HAVING count(*) > 1)"),
                [&](sqlite3_stmt *q) { r = sqlite3_column_int(q, 0) != 0; });
    sqlite3_close(h);
    return r;
}

// The `parte`-th of `partes` runs of rowids of the table, in rowid order
// (the order of a plain scan): the runs split the span between the least and
// the greatest rowid alike, the first and the last open-ended, so together
// they take every row once.
RevisionAparte revisaAparte(const QString &ruta, const QString &tabla, const ReglasFilas &reglas, int parte,
                            int partes) {
    RevisionAparte r;
    const QString T = QStringLiteral("main.") + db::ident(tabla);
    sqlite3 *h = abreParaRevisar(ruta);
    if (h) {
        QString tramo = QStringLiteral("1");
        bool vacia = false;
        qint64 menor = 0, mayor = 0;
        const bool ok = partes <= 1 || unaFila(h, QStringLiteral("SELECT min(rowid), max(rowid) FROM ") + T,
                                               [&](sqlite3_stmt *q) {
                                                   vacia = sqlite3_column_type(q, 0) == SQLITE_NULL;
                                                   menor = sqlite3_column_int64(q, 0);
                                                   mayor = sqlite3_column_int64(q, 1);
                                               });
        if (ok && partes > 1) {
            // In unsigned arithmetic: the span of any two rowids fits.
            const quint64 paso = (quint64(mayor) - quint64(menor)) / quint64(partes);
            const auto limite = [&](int i) { return QString::number(qint64(quint64(menor) + paso * quint64(i))); };
            if (vacia)
                tramo = parte == 0 ? QStringLiteral("1") : QStringLiteral("0");
            else if (parte == 0)
                tramo = QStringLiteral("p.rowid < ") + limite(1);
            else if (parte == partes - 1)
                tramo = QStringLiteral("p.rowid >= ") + limite(parte);
            else
                tramo = QStringLiteral("p.rowid >= ") + limite(parte) + QStringLiteral(" AND p.rowid < ") +
                        limite(parte + 1);
        }
        RevisorFilas revisor(reglas);
        if (ok && revisor.registra(h)) {
            r.ok = unaFila(h,
                           QStringLiteral("SELECT count(*) FROM ") + T + QStringLiteral(" p WHERE ") + tramo +
                               QStringLiteral(" AND ") + revisor.condicion(QStringLiteral("p")),
                           [&](sqlite3_stmt *q) { r.filas = sqlite3_column_int64(q, 0); });
            r.hallazgos = revisor.hallazgos();
        }
    }
    sqlite3_close(h);
    return r;
}

// The findings of the runs one after the other, as one scan would gather
// them: up to ten folios of each kind, each once, and each pair of states
// once, in the order they come.
void sigue(RevisionAparte *a, const RevisionAparte &b) {
    a->ok = a->ok && b.ok;
    a->filas += b.filas;
    HallazgosFilas &h = a->hallazgos;
    const HallazgosFilas &s = b.hallazgos;
    const auto mas = [](QStringList *l, const QStringList &m) {
        for (const QString &f : m)
            if (l->size() < 10 && !l->contains(f)) *l << f;
    };
    mas(&h.anchos, s.anchos);
    mas(&h.numeros, s.numeros);
    for (const QString &c : s.columnasNumeros)
        if (!h.columnasNumeros.contains(c)) h.columnasNumeros << c;
    mas(&h.llaves, s.llaves);
    mas(&h.anos, s.anos);
    for (const auto &p : s.estados)
        if (!h.estados.contains(p)) h.estados << p;
    h.otraForma = h.otraForma || s.otraForma;
}

// The checks of a package's records split over a few threads, each on its
// own run of rows; their findings are those of one scan.
RevisionAparte revisaEnPartes(const QString &ruta, const QString &tabla, const ReglasFilas &reglas) {
    const int partes = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 3);
    const QString folio = reglas.columnas.value(reglas.folio).nombre;
    std::future<std::optional<bool>> repetidos;
    try {
        repetidos = std::async(std::launch::async, foliosRepetidos, ruta, tabla, folio);
    } catch (const std::system_error &) {  // no thread to be had: when awaited
        repetidos = std::async(std::launch::deferred, foliosRepetidos, ruta, tabla, folio);
    }
    // The first run here, the others on threads of their own.
    std::vector<std::future<RevisionAparte>> f;
    for (int i = 1; i < partes; ++i) {
        try {
            f.push_back(std::async(std::launch::async, revisaAparte, ruta, tabla, reglas, i, partes));
        } catch (const std::system_error &) {  // no thread to be had: when awaited
            f.push_back(std::async(std::launch::deferred, revisaAparte, ruta, tabla, reglas, i, partes));
        }
    }
    RevisionAparte r = revisaAparte(ruta, tabla, reglas, 0, partes);
    for (auto &x : f) sigue(&r, x.get());
    r.repetidos = repetidos.get();
    return r;
}

// The table's definition as the schema file gives it; empty when it cannot
// be read.
QString definicionPropia(const QString &tabla) {
    QString definicion;
    int numero = 0;
    QString texto;
    if (!db::leeEsquemaEnMemoria(
            [&](QSqlDatabase mem) {
                QSqlError e;
                definicion = db::scalar(mem,
                                        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                        {tabla}, &e)
                                 .toString();
                return e;
            },
            &numero, &texto))
        return {};
    return definicion;
}

}  // namespace

void Recepcion::leeDefinicionAparte() {
    try {
        definicion_ = std::async(std::launch::async, definicionPropia, t_.paquete);
    } catch (const std::system_error &) {  // no thread to be had: when needed
        definicion_ = std::async(std::launch::deferred, definicionPropia, t_.paquete);
    }
}

// The capture state and the state of occurrence of the staged records, each
// distinct pair once.
bool Recepcion::leeEstados(QSqlDatabase st, QSqlError *error) {
    QSqlQuery q(st);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT DISTINCT coalesce(CAST(") + db::ident(t_.version) +
                           QStringLiteral(" AS TEXT), ''), coalesce(CAST(") + db::ident(t_.lugar) +
                           QStringLiteral(" AS TEXT), '') FROM main.") + db::ident(t_.paquete),
                       {}, error))
        return false;
    estadosRegistro_.clear();
    while (q.next()) estadosRegistro_ << EstadosRegistro{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return true;
}

// A SQLite package: attached read-only to the staging connection, checked
// set-wise (width, number, year, key) and copied with one INSERT ... SELECT per
// table. Names come from the fixed column sets; SQLite matches them to the
// package's spelling without regard to case.
std::optional<ResultadoRecepcion> Recepcion::copiaSqlite(QSqlDatabase st, const QHash<QString, int> &pos,
                                                         const QHash<QString, Tipo> &tipos) {
    const auto formato = [&](const QString &detalle) {
        return rechazo(kFormato + QStringLiteral("\r\r") + detalle, kTituloEnvio, int(ui::Icon::Critical));
    };
    QSqlError se;
    // The staging file is thrown away on any failure: no need to sync it.
    if (!db::exec(st, QStringLiteral("PRAGMA trusted_schema = OFF"), {}, &se) ||
        !db::exec(st, QStringLiteral("PRAGMA synchronous = OFF"), {}, &se))
        return fallaSql(se);
    const QString uri = QUrl::fromLocalFile(base_).toString(QUrl::FullyEncoded) +
                        QStringLiteral("?mode=ro");
    if (!db::exec(st, QStringLiteral("ATTACH DATABASE ? AS paquete"), {uri}, &se))
        return formato(db::errorText(se));
    struct Desata {
        QSqlDatabase st;
        ~Desata() {
            QSqlQuery q(st);
            q.exec(QStringLiteral("DETACH DATABASE paquete"));
        }
    } desata{st};

    const QString P = QStringLiteral("paquete.") + db::ident(t_.paquete);
    const QStringList copia = columnasCopia(o_.fetal);
    const auto col = [](const QString &c) { return QStringLiteral("p.") + db::ident(c); };
    const auto texto = [&](const QString &c) { return QStringLiteral("CAST(") + col(c) + QStringLiteral(" AS TEXT)"); };

    // What each copied column reads as (text columns as text, a blank number
    // as Null) and what it is checked for. The capture state and the state of
    // occurrence come first: the checking function sees them in one call.
    ReglasFilas reglas;
    reglas.anoEntero = o_.fetal;
    reglas.anoReceptor = o_.receptor.sAnoActual;
    QHash<QString, int> indice;  // upper-cased name -> index in reglas.columnas
    const auto revisada = [&](const QString &c) {
        const QString u = c.toUpper();
        if (!pos.contains(u)) return -1;
        auto it = indice.constFind(u);
        if (it != indice.constEnd()) return *it;
        reglas.columnas << ColumnaRevisada{c};
        return *indice.insert(u, int(reglas.columnas.size()) - 1);
    };
    reglas.version = revisada(t_.version);
    reglas.lugar = revisada(t_.lugar);
    reglas.ano = revisada(o_.fetal ? QStringLiteral("PRODANIO") : QStringLiteral("DEFFECH_DEF"));
    reglas.folio = revisada(t_.folio);
    for (const QString &k : t_.llave) {
        ColumnaRevisada &c = reglas.columnas[revisada(k)];  // the keys are there: checked above
        c.nula = true;
        c.vacia = !t_.lugarVacio.contains(k);
    }
    QStringList valores;
    for (const QString &c : copia) {
        const int i = revisada(c);
        if (i < 0) {
            valores << QStringLiteral("NULL");
            continue;
        }
        const Tipo tp = tipos.value(c.toUpper());
        if (tp.numerico) {
            reglas.columnas[i].numerico = true;
            // A stored number as it is; a text or blob as the number it
            // names, Null when blank, by the rule the checks judge it by.
            valores << QStringLiteral("CASE WHEN typeof(") + col(c) +
                           QStringLiteral(") IN ('integer', 'real', 'null') THEN ") + col(c) +
                           QStringLiteral(" ELSE numero_de(") + col(c) + QStringLiteral(") END");
        } else {
            reglas.columnas[i].ancho = tp.ancho;
            valores << texto(c);
        }
    }
    RevisorFilas revisor(reglas);
    if (!revisor.registra(st) || !db::registraEsNumero(st))
        return falla(1, QStringLiteral("No se pudo preparar la revisión del envío"));

    // One pass over the package: the copy checks every row it copies; a
    // package with a wrong value is refused and its copy rolled back.
    db::Transaction tx(st);
    if (!tx.ok()) return fallaSql(tx.error());
    int filas = 0;
    const QString T = QStringLiteral("main.") + db::ident(t_.paquete);
    bool copiado = false;
    HallazgosFilas h;
    if (intentaCrudo_) {
        // The checks read the package on a connection of their own while its
        // records come over whole; a value the copy by columns would change
        // sends the package through that copy instead, checked anew.
        std::future<RevisionAparte> aparte;
        try {
            aparte = std::async(std::launch::async, revisaEnPartes, base_, t_.paquete, reglas);
        } catch (const std::system_error &) {  // no thread to be had: after the transfer
            aparte = std::async(std::launch::deferred, revisaEnPartes, base_, t_.paquete, reglas);
        }
        const bool transferido = transfiereCrudo(st);
        if (transferido) {
            const RevisionAparte rv = aparte.get();
            if (rv.ok && !rv.hallazgos.otraForma) {
                copiado = true;
                filas = int(rv.filas);
                h = rv.hallazgos;
                foliosRepetidos_ = rv.repetidos;
            } else if (!db::exec(st, QStringLiteral("DROP TABLE ") + T, {}, &se) ||
                       !db::exec(st, tablaStaging(), {}, &se)) {
                return fallaSql(se);
            }
        }
    }
    if (!copiado && !db::exec(st, QStringLiteral("INSERT INTO ") + T + " (" + lista(copia) +
                                      QStringLiteral(") SELECT ") + valores.join(QStringLiteral(", ")) +
                                      QStringLiteral(" FROM ") + P + QStringLiteral(" p WHERE ") +
                                      revisor.condicion(QStringLiteral("p")),
                              {}, &se, &filas))
        return formato(db::errorText(se));
    if (!copiado) h = revisor.hallazgos();
    const auto folios = [](const QStringList &l) { return l.join(QStringLiteral(", ")); };
    if (!h.anchos.isEmpty() || !h.numeros.isEmpty())
        return rechazo(mensajeValores(h.anchos, h.numeros, h.columnasNumeros), kTituloEnvio, int(ui::Icon::Critical));
    if (!h.anos.isEmpty()) return rechazo(kAno, kTituloRecepcion, int(ui::Icon::Critical), false);
    if (!h.llaves.isEmpty()) return rechazo(kLlave, ui::defaultTitle(), int(ui::Icon::Critical));
    registros_ = filas;
    estadosRegistro_.clear();
    for (const auto &e : h.estados) estadosRegistro_ << EstadosRegistro{e.first, e.second};

    // The sender's cancellations (the folio only is used); a fetal package
    // without its cancellation table cancels nothing (a death package without
    // its deletion log was refused before).
    if (const QString tc = paquete_->findTable(t_.cancelados); !tc.isEmpty()) {
        QList<formats::PackageColumn> cc;
        QString err;
        bool hay = false;
        if (paquete_->columns(tc, &cc, &err))
            for (const auto &c : cc)
                if (c.name.compare(t_.folio, Qt::CaseInsensitive) == 0) hay = true;
        if (!hay) return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
        const QString F = QStringLiteral("CAST(p.") + db::ident(t_.folio) + QStringLiteral(" AS TEXT)");
        const QString C = QStringLiteral(" FROM paquete.") + db::ident(tc) + QStringLiteral(" p WHERE p.") +
                          db::ident(t_.folio) + QStringLiteral(" IS NOT NULL");
        QSqlQuery q(st);
        QSqlError qe;
        if (!db::execQuery(q, QStringLiteral("SELECT DISTINCT substr(") + F + QStringLiteral(", 1, 20)") + C +
                                  QStringLiteral(" AND length(") + F + QStringLiteral(") > ") +
                                  QString::number(anchoFolio(tipos, t_.folio)) + QStringLiteral(" LIMIT 10"),
                           {}, &qe))
            return formato(db::errorText(qe));
        QStringList largos;
        while (q.next()) largos << q.value(0).toString();
        q = QSqlQuery();
        if (!largos.isEmpty())
            return rechazo(kFormato + QStringLiteral("\r\rValores más largos que su campo en los folios: ") +
                               folios(largos),
                           kTituloEnvio, int(ui::Icon::Critical));
        if (!db::exec(st, QStringLiteral("INSERT INTO main.") + db::ident(t_.cancelados) + QStringLiteral(" SELECT ") + F + C,
                      {}, &se))
            return formato(db::errorText(se));
    }
    QSqlError ce;
    if (!tx.commit(&ce)) return fallaSql(ce);
    return std::nullopt;
}

// The staging copy of a package whose certificate table is laid out as ours
// (the same columns in the same order, with the same types, collations,
// defaults and derived columns) takes its records whole, without decoding
// them: SQLite's transfer of records between tables of one layout. The
// staging table then has our own definition without its key, so that no index
// comes from the package. True only when SQLite took that path; otherwise the
// staging table is put back as it was and nothing is copied.
bool Recepcion::transfiereCrudo(QSqlDatabase st) {
    const QString definicion =
        db::definicionSinLlave(definicion_.valid() ? definicion_.get() : definicionPropia(t_.paquete));
    if (definicion.isEmpty()) return false;
    const QString T = db::ident(t_.paquete);
    QSqlError se;
    const auto deshace = [&] {
        db::exec(st, QStringLiteral("DROP TABLE IF EXISTS main.") + T);
        db::exec(st, tablaStaging());
        return false;
    };
    if (!db::exec(st, QStringLiteral("DROP TABLE main.") + T, {}, &se)) return false;
    if (!db::exec(st, definicion, {}, &se) ||
        db::scalar(st, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'index'")).toInt() != 0)
        return deshace();

    const QVariant hv = st.driver()->handle();
    if (!hv.isValid() || qstrcmp(hv.typeName(), "sqlite3*") != 0) return deshace();
    sqlite3 *h = *static_cast<sqlite3 *const *>(hv.data());
    // Each column as SQLite compares it for the transfer, the name besides.
    const auto columnas = [&](const char *esquema, QStringList *l) {
        QSqlQuery q(st);
        if (!db::execQuery(q, QStringLiteral("PRAGMA ") + QLatin1String(esquema) + QStringLiteral(".table_xinfo(") + T + ')'))
            return false;
        const QByteArray tabla = t_.paquete.toUtf8();
        while (q.next()) {
            const QByteArray nombre = q.value(1).toString().toUtf8();
            const char *orden = nullptr;
            if (sqlite3_table_column_metadata(h, esquema, tabla.constData(), nombre.constData(), nullptr, &orden,
                                              nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
            const QVariant d = q.value(4);
            *l << QStringList{q.value(1).toString().toUpper(), q.value(2).toString().toUpper(), q.value(3).toString(),
                              d.isNull() ? QStringLiteral("\\0") : d.toString(), q.value(6).toString(),
                              QString::fromUtf8(orden).toUpper()}
                      .join(QChar(0x1f));
        }
        return !l->isEmpty();
    };
    QStringList nuestras, suyas;
    if (!columnas("main", &nuestras) || !columnas("paquete", &suyas) || nuestras != suyas) return deshace();

    // The transfer runs a handful of steps a record; a copy value by value, at
    // least one a column.
    sqlite3_stmt *q = nullptr;
    const QByteArray sql = (QStringLiteral("INSERT INTO main.") + T + QStringLiteral(" SELECT * FROM paquete.") + T).toUtf8();
    bool entero = false;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_DONE) {
        const qint64 pasos = sqlite3_stmt_status(q, SQLITE_STMTSTATUS_VM_STEP, 0);
        entero = pasos < 16 * (sqlite3_changes64(h) + 8);
    }
    sqlite3_finalize(q);
    return entero || deshace();
}

}  // namespace duvo::exchange::recepcion
