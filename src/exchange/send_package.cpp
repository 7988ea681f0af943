#include "exchange/send_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/work_folder.h"
#include "formats/archive.h"

namespace duvo::exchange {

namespace {

FalloEnvio deSql(const QSqlError &e) { return {db::errorNumber(e), db::errorDescription(e)}; }

// The basic cause is an external cause.
const QString kCausaExterna = QStringLiteral(
    "(d.DEFCAUSABAS LIKE 'V%' OR d.DEFCAUSABAS LIKE 'W%' OR d.DEFCAUSABAS LIKE 'X%' "
    "OR d.DEFCAUSABAS LIKE 'Y%')");

// The state condition of both sends: none for the national states 36 and 99
// or an empty box.
void agregaEstado(const QString &estado, QStringList *partes, QVariantList *valores) {
    if (estado.isEmpty() || estado == QLatin1String("36") || estado == QLatin1String("99"))
        return;
    *partes << QStringLiteral("d.CEDOCAPT = ?");
    *valores << estado;
}

bool lleno(const QString &t) { return !t.trimmed().isEmpty(); }

// The capture-stamp conditions of profile `perfil` over the table alias `a`
// (d for the certificates, b for their reception history).
Condicion condicionSellos(const SeleccionLugar &s, const QString &a) {
    QStringList partes;
    QVariantList valores;
    const auto par = [&](const QString &columna, const QString &valor) {
        if (!lleno(valor)) return;
        partes << QStringLiteral("(%1.%2_CRE = ? OR %1.%2 = ?)").arg(a, columna);
        valores << valor << valor;
    };
    const QString &p = s.perfil;
    if (p == QLatin1String("0")) {
        par(QStringLiteral("DEFINSTCAPT"), s.sitio);
    } else if (p == QLatin1String("1")) {
        par(QStringLiteral("DEFINSTCAPT"), s.sitio);
        par(QStringLiteral("DEFEDOCAPT"), s.entidad);
    } else if (p == QLatin1String("2")) {
        par(QStringLiteral("DEFEDOCAPT"), s.entidad);
        par(QStringLiteral("DEFJURCAPT"), s.jurisdiccion);
    } else if (p == QLatin1String("3")) {
        par(QStringLiteral("DEFCLUESCAPT"), s.clues);
    } else if (p == QLatin1String("4")) {
        // The forensic service of the state office, then its municipality.
        if (lleno(s.entidad)) {
            partes << QStringLiteral("((%1.DEFEDOCAPT_CRE = ? AND %1.DEFNIVCAPT_CRE = '4') OR "
                                     "(%1.DEFEDOCAPT = ? AND %1.DEFNIVCAPT = '4'))")
                          .arg(a);
            valores << s.entidad << s.entidad;
            if (s.municipio != QLatin1String("777")) par(QStringLiteral("DEFMPOCAPT"), s.municipio);
        }
    }
    return {partes.join(QStringLiteral(" AND ")), valores};
}

// The parts of a CREATE TABLE statement's list between its parentheses, split
// at the commas outside parentheses and quotes: the columns, then the table's
// constraints. Each comment becomes a blank and each part is trimmed, so that
// a part can stand at the end of another statement. Nothing when the list is
// not closed or something other than blanks and comments follows it (table
// options such as WITHOUT ROWID).
std::optional<QStringList> partesDefinicion(const QString &sql) {
    QStringList partes;
    QString parte;
    int nivel = 0;
    bool cerrada = false;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar sigue = i + 1 < n ? sql.at(i + 1) : QChar();
        QString pieza;
        if (c == QLatin1Char('-') && sigue == QLatin1Char('-')) {
            const qsizetype fin = sql.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? n : fin;
            pieza = QStringLiteral(" ");
        } else if (c == QLatin1Char('/') && sigue == QLatin1Char('*')) {
            const qsizetype fin = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? n : fin + 1;
            pieza = QStringLiteral(" ");
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            // A doubled quote inside closes this piece and opens the next:
            // the text comes out the same.
            const qsizetype fin = sql.indexOf(c == QLatin1Char('[') ? QLatin1Char(']') : c, i + 1);
            if (fin < 0) return std::nullopt;
            pieza = sql.mid(i, fin - i + 1);
            i = fin;
        } else if (cerrada) {
            if (!c.isSpace()) return std::nullopt;
            continue;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
            if (nivel == 1) continue;
            pieza = c;
        } else if (c == QLatin1Char(')')) {
            --nivel;
            if (nivel < 0) return std::nullopt;
            if (nivel == 0) {
                partes << parte.trimmed();
                cerrada = true;
                continue;
            }
            pieza = c;
        } else if (c == QLatin1Char(',') && nivel == 1) {
            partes << parte.trimmed();
            parte.clear();
            continue;
        } else {
            pieza = c;
        }
        if (cerrada) {
            if (!pieza.trimmed().isEmpty()) return std::nullopt;
        } else if (nivel > 0) {
            parte += pieza;
        }
    }
    if (!cerrada) return std::nullopt;
    return partes;
}

// SQLite works out every derived column of a row it inserts, also those it
// never stores (a date of death in ISO form, its day, month and year...):
// for a package's certificates that doubles the time of the copy. When the
// table's definition allows it, the certificates go into a table of their
// stored columns alone, and each derived column is added afterwards with
// ALTER TABLE ... ADD COLUMN: a derived column computed when read is not in
// the records, so adding it reads no row, and the table ends with the columns
// the full definition gives, in the same order (SQLite appends each added
// column to the definition's text).
struct TablaEnPartes {
    QString guardadas;      // CREATE TABLE of the stored columns alone
    QStringList derivadas;  // each derived column's definition, in order
};

// The columns of the temporary table `tabla` as SQLite lists them (name, type,
// not null, default, key, kind), with its indexes; empty when it cannot be read.
QStringList formaDeTabla(QSqlDatabase d, const QString &tabla) {
    QStringList out;
    for (const char *pragma : {"table_xinfo", "index_list"}) {
        QSqlQuery q(d);
        if (!q.exec(QStringLiteral("PRAGMA temp.") + QLatin1String(pragma) + QLatin1Char('(') + db::ident(tabla) +
                    QLatin1Char(')')))
            return {};
        while (q.next()) {
            QStringList campos{QLatin1String(pragma)};
            for (int i = 1; i < q.record().count(); ++i)
                campos << (q.value(i).isNull() ? QStringLiteral("\\0") : q.value(i).toString());
            out << campos.join(QChar(0x1f));
        }
    }
    return out;
}

// Whether the table `definicion` makes (a definition without its key) can be
// made in two steps, and how: its list holds columns alone, its derived
// columns come after every stored one and none is stored itself, no column is
// the row id or has a key or index of its own. Tried on empty temporary tables
// of `mem` first (an added column has SQLite read its schema again: the
// temporary one is empty), where the two steps must give the very columns the
// definition gives.
std::optional<TablaEnPartes> enPartes(QSqlDatabase mem, const QString &tabla, const QString &definicion) {
    const std::optional<QStringList> partes = partesDefinicion(definicion);
    if (!partes) return std::nullopt;
    const auto crea = [](const QString &nombre, const QStringList &columnas, bool temporal) {
        return QLatin1String(temporal ? "CREATE TEMP TABLE " : "CREATE TABLE ") + db::ident(nombre) +
               QStringLiteral(" (") + columnas.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    const QString entera = QStringLiteral("duvo_ensayo_entera");
    const QString aPartes = QStringLiteral("duvo_ensayo_partes");
    if (!db::exec(mem, crea(entera, *partes, true))) return std::nullopt;
    // table_xinfo's hidden: 0 a stored column, 2 a derived one computed when
    // read, 3 a derived one stored.
    qsizetype guardadas = 0;
    qsizetype derivadas = 0;
    {
        QSqlQuery q(mem);
        if (!q.exec(QStringLiteral("PRAGMA temp.table_xinfo(") + db::ident(entera) + QLatin1Char(')')))
            return std::nullopt;
        while (q.next()) {
            const int oculta = q.value(6).toInt();
            if (q.value(5).toInt() != 0) return std::nullopt;  // the row id or a key
            if (oculta == 0 && derivadas == 0)
                ++guardadas;
            else if (oculta == 2)
                ++derivadas;
            else
                return std::nullopt;
        }
    }
    if (derivadas == 0 || guardadas + derivadas != partes->size()) return std::nullopt;
    const QStringList forma = formaDeTabla(mem, entera);
    if (forma.isEmpty() || std::any_of(forma.begin(), forma.end(), [](const QString &f) {
            return f.startsWith(QLatin1String("index_list"));
        }))
        return std::nullopt;
    TablaEnPartes r{crea(tabla, partes->mid(0, guardadas), false), partes->mid(guardadas)};
    if (!db::exec(mem, crea(aPartes, partes->mid(0, guardadas), true))) return std::nullopt;
    for (const QString &c : r.derivadas)
        if (!db::exec(mem, QStringLiteral("ALTER TABLE temp.") + db::ident(aPartes) + QStringLiteral(" ADD COLUMN ") + c))
            return std::nullopt;
    if (formaDeTabla(mem, aPartes) != forma) return std::nullopt;
    return r;
}

// The definitions (CREATE TABLE) of schema.sql's tables, read back from a
// scratch database in memory, without their keys: a package table has the
// columns of ours (types, collations, defaults) and no key or index. With
// `partes`, also how the certificates' table (the first of `tablas`) is made
// in two steps, when it can be (see TablaEnPartes).
std::optional<FalloEnvio> definiciones(const QStringList &tablas, QStringList *sentencias,
                                       std::optional<TablaEnPartes> *partes) {
    FalloEnvio fallo;
    const bool ok = db::leeEsquemaEnMemoria(
        [&](QSqlDatabase mem) {
            QSqlError e;
            for (const QString &t : tablas) {
                const QVariant sql = db::scalar(
                    mem, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                    {t}, &e);
                if (e.isValid()) break;
                *sentencias << db::definicionSinLlave(sql.toString());
            }
            if (!e.isValid() && partes) *partes = enPartes(mem, tablas.first(), sentencias->first());
            return e;
        },
        &fallo.numero, &fallo.descripcion);
    if (ok) return std::nullopt;
    return fallo;
}

const QString kGenera = QStringLiteral(
    "CREATE TABLE GENERADEFUNCIONES (AnoActual VARCHAR(4), Clues_Captura VARCHAR(11), "
    "EstadoActual VARCHAR(2), FechaCierre VARCHAR(10), JurActual VARCHAR(2), "
    "Lugar_Captura VARCHAR(2), Mpo_Captura VARCHAR(3), Perfil_Acceso VARCHAR(1))");

// Rows of DEFUNCIONES taken per statement, so that the progress moves and the
// windows stay painted during a large send.
constexpr qint64 kBloque = 20000;

std::optional<FalloEnvio> llena(QSqlDatabase d, const OrdenPaquete &orden) {
    // The fetal certificates travel with their deletion log, so that the
    // receiver's replacement cancels the fetal folios deleted here.
    QStringList copias;
    if (orden.conFetales) copias << QStringLiteral("DEFFETAL") << QStringLiteral("DEFFETALBorradosCancelados");
    copias << QStringLiteral("DEFUNCIONESBorradosCancelados");
    const QStringList tablas = QStringList{QStringLiteral("DEFUNCIONES")} + copias;
    const QList<Condicion> &cs = orden.condiciones;
    // The first condition takes every row: the later ones find none left.
    const bool todas = cs.isEmpty() || cs.first().sql.isEmpty();
    // A selection of the certificates goes row by row, into their stored
    // columns first when the definition allows it (see TablaEnPartes); the
    // whole table, as its records.
    QStringList sentencias;
    std::optional<TablaEnPartes> dosPasos;
    if (auto f = definiciones(tablas, &sentencias, todas ? nullptr : &dosPasos)) return f;

    QSqlError err;
    db::Transaction tx(d);
    if (!tx.ok()) return deSql(tx.error());
    for (int i = 0; i < sentencias.size(); ++i)
        if (!db::exec(d, i == 0 && dosPasos ? dosPasos->guardadas : sentencias.at(i), {}, &err)) return deSql(err);
    if (!db::exec(d, kGenera, {}, &err)) return deSql(err);

    const auto lista = [&](const QString &tabla, const QString &alias) {
        QStringList cols;
        for (const QString &c : db::columns(d, tabla))
            cols << (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + db::ident(c);
        return cols.join(QStringLiteral(", "));
    };
    // A whole table of the working database laid out as the package's (the
    // same columns in the same order) comes over record by record without
    // being decoded: SQLite's transfer between tables of one layout. False
    // when SQLite cannot take that path; then nothing was copied (the failed
    // statement undoes itself) and the copy by columns follows.
    const auto forma = [&](const char *esquema, const QString &tabla) {
        QStringList cols;
        QSqlQuery q(d);
        if (q.exec(QStringLiteral("PRAGMA ") + QLatin1String(esquema) + QStringLiteral(".table_xinfo(") +
                   db::ident(tabla) + QLatin1Char(')')))
            while (q.next())
                cols << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString() + QLatin1Char(' ') +
                            q.value(6).toString();
        return cols;
    };
    const auto entera = [&](const QString &tabla) {
        const QStringList nuestra = forma("main", tabla);
        return !nuestra.isEmpty() && nuestra == forma("origen", tabla) &&
               db::exec(d, QStringLiteral("INSERT INTO main.") + db::ident(tabla) + QStringLiteral(" SELECT * FROM origen.") +
                               db::ident(tabla));
    };

    // The selected death certificates. Each row of the source is taken once,
    // by the first condition it meets (a condition that is Null for it is not
    // met), so that the package needs no key to hold each record once. The
    // package holds the rows of the first condition, then those of the
    // second, and so on, each condition's rows in the source's row id order:
    // the receiver keeps the first row of a folio it meets twice.
    //
    // The source is read block by block of its row ids, each block statement
    // walking its rows by row id (NOT INDEXED): an index on a condition's
    // column would have each block walk the whole of that column's value
    // instead of its own rows, and give them in the index's order.
    const QString destino = lista(QStringLiteral("DEFUNCIONES"), {});
    const QString origen = lista(QStringLiteral("DEFUNCIONES"), QStringLiteral("d"));
    const QString bloque = QStringLiteral(" FROM origen.DEFUNCIONES d NOT INDEXED WHERE ");
    const auto entre = QStringLiteral("d.rowid BETWEEN ? AND ?");
    const auto parentesis = [](const Condicion &c) {
        return c.sql.isEmpty() ? QStringLiteral("1") : QLatin1Char('(') + c.sql + QLatin1Char(')');
    };
    // The ends of the source's row ids, each read from one end of the table's
    // b-tree (an aggregate over both would scan every row).
    QSqlQuery rango(d);
    if (!db::execQuery(rango,
                       QStringLiteral("SELECT (SELECT rowid FROM origen.DEFUNCIONES ORDER BY rowid LIMIT 1), "
                                      "(SELECT rowid FROM origen.DEFUNCIONES ORDER BY rowid DESC LIMIT 1)"),
                       {}, &err))
        return deSql(err);
    rango.next();
    const qint64 primero = rango.value(0).toLongLong();
    const qint64 ultimo = rango.value(1).isNull() ? primero - 1 : rango.value(1).toLongLong();
    rango = QSqlQuery();
    const qint64 n = todas ? 1 : cs.size();
    // The package's row ids of the later conditions' rows when they are read
    // in the same pass: condition k's row r stands at k * span + r - primero
    // + 1, after every row of the conditions before it.
    const bool unaPasada = n > 1 && primero >= 0 && ultimo - primero < std::numeric_limits<qint64>::max() / n;
    const qint64 span = unaPasada ? ultimo - primero + 1 : 0;
    // Each pass (one, or one per condition) goes over the row ids block by
    // block; a block starts at the first row id after the previous one, so
    // that a stretch of row ids without rows costs nothing.
    const qint64 pasadas = unaPasada ? 1 : n;
    qint64 pasada = 0;
    QSqlQuery siguiente(d);
    if (!siguiente.prepare(QStringLiteral("SELECT rowid FROM origen.DEFUNCIONES WHERE rowid > ? ORDER BY rowid LIMIT 1")))
        return deSql(siguiente.lastError());
    const auto porBloques = [&](const QString &sql, const QVariantList &valores) -> std::optional<FalloEnvio> {
        QSqlQuery q(d);
        if (!q.prepare(sql)) return deSql(q.lastError());
        for (qint64 desde = primero; ultimo >= primero;) {
            // Unsigned: the distance from a negative row id may pass the
            // largest one.
            const qint64 hasta = quint64(ultimo) - quint64(desde) < quint64(kBloque) ? ultimo : desde + kBloque - 1;
            QVariantList v = valores;
            v << desde << hasta;
            for (int i = 0; i < v.size(); ++i) q.bindValue(i, v.at(i));
            if (!q.exec()) return deSql(q.lastError());
            if (orden.avance)
                orden.avance(int(90 * (double(pasada) + (double(hasta) - double(primero) + 1) /
                                                             (double(ultimo) - double(primero) + 1)) /
                                 double(pasadas)));
            if (hasta == ultimo) break;
            siguiente.bindValue(0, hasta);
            if (!siguiente.exec()) return deSql(siguiente.lastError());
            if (!siguiente.next()) break;
            desde = siguiente.value(0).toLongLong();
        }
        siguiente.finish();
        ++pasada;
        return std::nullopt;
    };
    const QString insercion = QStringLiteral("INSERT INTO main.DEFUNCIONES (") + destino + QStringLiteral(") SELECT ") + origen;
    CopiaDefunciones copia = dosPasos ? CopiaDefunciones::EnPartes : CopiaDefunciones::Completa;
    if (cs.isEmpty()) {
        // Nothing selected: the table stays empty.
    } else if (todas && entera(QStringLiteral("DEFUNCIONES"))) {
        // Every record: the table whole.
        copia = CopiaDefunciones::Transferida;
        if (orden.avance) orden.avance(90);
    } else if (unaPasada) {
        // One pass: each row goes in with the row id of its condition's place
        // (a row met by none of the conditions before the last is the last's).
        QString cual = QStringLiteral("CASE");
        QVariantList valoresCual;
        QStringList alguna;
        QVariantList valores;
        for (int k = 0; k < cs.size(); ++k) {
            if (k + 1 < cs.size()) {
                cual += QStringLiteral(" WHEN ") + parentesis(cs.at(k)) + QStringLiteral(" THEN ") + QString::number(k);
                valoresCual += cs.at(k).valores;
            }
            alguna << parentesis(cs.at(k));
            valores += cs.at(k).valores;
        }
        cual += QStringLiteral(" ELSE ") + QString::number(cs.size() - 1) + QStringLiteral(" END");
        if (auto f = porBloques(QStringLiteral("INSERT INTO main.DEFUNCIONES (rowid, ") + destino +
                                    QStringLiteral(") SELECT ") + cual + QStringLiteral(" * ? + d.rowid - ?, ") + origen +
                                    bloque + QLatin1Char('(') + alguna.join(QStringLiteral(" OR ")) +
                                    QStringLiteral(") AND ") + entre,
                                valoresCual + QVariantList{span, primero - 1} + valores))
            return f;
    } else {
        // One condition (or row ids too far apart for one pass): a pass for
        // each condition, over the rows no condition before it took.
        QStringList previas;
        QVariantList valoresPrevios;
        for (qint64 k = 0; k < n; ++k) {
            const Condicion &c = cs.at(int(k));
            QStringList partes;
            if (!c.sql.isEmpty()) partes << parentesis(c);
            partes << previas << entre;
            if (auto f = porBloques(insercion + bloque + partes.join(QStringLiteral(" AND ")), c.valores + valoresPrevios))
                return f;
            if (c.sql.isEmpty()) break;
            previas << QStringLiteral("NOT coalesce(") + parentesis(c) + QStringLiteral(", 0)");
            valoresPrevios += c.valores;
        }
    }

    if (dosPasos)
        for (const QString &c : dosPasos->derivadas)
            if (!db::exec(d, QStringLiteral("ALTER TABLE main.DEFUNCIONES ADD COLUMN ") + c, {}, &err))
                return deSql(err);
    if (const auto &o = observaCopia()) o(copia, d);

    // The fetal certificates and the deletion logs, whole.
    for (const QString &t : copias) {
        if (entera(t)) continue;
        const QString cols = lista(t, {});
        if (!db::exec(d,
                      QStringLiteral("INSERT INTO main.") + db::ident(t) + QStringLiteral(" (") + cols +
                          QStringLiteral(") SELECT ") + cols + QStringLiteral(" FROM origen.") +
                          db::ident(t),
                      {}, &err))
            return deSql(err);
    }

    // The sender's settings, as the session holds them now.
    const StartParameters &p = orden.parametros;
    const QString perfil = p.iPerfilAcceso >= 0 ? QString::number(p.iPerfilAcceso) : QString();
    if (!db::exec(d,
                  QStringLiteral("INSERT INTO GENERADEFUNCIONES (AnoActual, Clues_Captura, "
                                 "EstadoActual, FechaCierre, JurActual, Lugar_Captura, "
                                 "Mpo_Captura, Perfil_Acceso) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {p.sAnoActual, p.sCluesCaptura, p.sEstadoActual, p.sFechaCierre, p.sJurActual,
                   p.sLugarCaptura, p.sMpoCaptura, perfil},
                  &err))
        return deSql(err);
    if (!tx.commit(&err)) return deSql(err);
    if (orden.avance) orden.avance(95);
    return std::nullopt;
}

}  // namespace

QString medioNombreBD(const QString &sNombreBD) {
    // "\DUVO" or "/DUVO" first (five characters), ".mdb" last.
    return sNombreBD.mid(5, sNombreBD.size() - 9);
}

ArchivosEnvio nombraEnvio(const QString &sNombreBD, const QDateTime &cuando,
                          const QString &carpetaDestino) {
    ArchivosEnvio a;
    a.raiz = medioNombreBD(sNombreBD) + QLatin1Char('_') +
             cuando.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('_') +
             cuando.toString(QStringLiteral("HHmmss"));
    a.nombreBase = QStringLiteral("ENVIOCD") + a.raiz + QStringLiteral(".mdb");
    a.rutaBase = QDir(paths::datosDir()).filePath(a.nombreBase);
    a.nombreZip = QStringLiteral("ENVIOCD") + a.raiz + QStringLiteral(".ZIP");
    a.rutaZip = QDir(carpetaDestino).filePath(a.nombreZip);
    return a;
}

QList<Condicion> condicionesCompletas(const SeleccionLugar &s) {
    QList<Condicion> out;
    // 1. The record's own place.
    {
        QStringList partes;
        QVariantList valores;
        agregaEstado(s.estado, &partes, &valores);
        const auto col = [&](const char *columna, const QString &valor) {
            if (!lleno(valor)) return;
            partes << QStringLiteral("d.%1 = ?").arg(QLatin1String(columna));
            valores << valor;
        };
        const QString &p = s.perfil;
        if (p == QLatin1String("0")) {
            col("DEFSITIO", s.sitio);
        } else if (p == QLatin1String("1")) {
            col("DEFSITIO", s.sitio);
            col("DEFENT_DEF", s.entidad);
        } else if (p == QLatin1String("2")) {
            col("DEFENT_DEF", s.entidad);
            col("DEFJUR_DEF", s.jurisdiccion);
        } else if (p == QLatin1String("3")) {
            col("DEFCLUES", s.clues);
        } else if (p == QLatin1String("4")) {
            partes << QStringLiteral("d.DEFSITIO = '44'");
        }
        out << Condicion{partes.join(QStringLiteral(" AND ")), valores};
    }
    if (s.perfil.isEmpty()) return out;
    // 2. The capture place that created or last changed the record.
    out << condicionSellos(s, QStringLiteral("d"));
    // 3. The capture places of its reception history.
    const Condicion b = condicionSellos(s, QStringLiteral("b"));
    out << Condicion{QStringLiteral("EXISTS (SELECT 1 FROM origen.DEFUNCIONES_BITACORA b WHERE "
                                    "b.DEFFOLIO = d.DEFFOLIO") +
                         (b.sql.isEmpty() ? QString() : QStringLiteral(" AND ") + b.sql) +
                         QLatin1Char(')'),
                     b.valores};
    return out;
}

std::optional<QList<Condicion>> condicionesCausasExternas(const QString &estado,
                                                          const QString &desde,
                                                          const QString &hasta,
                                                          QString *error) {
    const QDate d0 = QDate::fromString(desde.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate d1 = QDate::fromString(hasta.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d0.isValid() || !d1.isValid()) {
        if (error)
            *error = QStringLiteral("El periodo del envío no es una fecha válida: ") +
                     (d0.isValid() ? hasta : desde);
        return std::nullopt;
    }
    QList<Condicion> out;
    // 1. Dates of death within the period (a coded date has no ISO form).
    {
        QStringList partes;
        QVariantList valores;
        agregaEstado(estado, &partes, &valores);
        partes << QStringLiteral("d.DEFFECH_DEF_ISO BETWEEN ? AND ?") << kCausaExterna;
        valores << d0.toString(Qt::ISODate) << d1.toString(Qt::ISODate);
        out << Condicion{partes.join(QStringLiteral(" AND ")), valores};
    }
    // 2. Ignored and not-specified dates of the period's year and months.
    {
        QStringList partes;
        QVariantList valores;
        agregaEstado(estado, &partes, &valores);
        const QString anio = desde.mid(6, 4);
        QVariantList fechas = {QStringLiteral("99/99/9999"), QStringLiteral("99/99/") + anio,
                               QStringLiteral("88/88/8888")};
        for (int m = d0.month(); m <= d1.month(); ++m)
            fechas << QStringLiteral("99/%1/").arg(m, 2, 10, QLatin1Char('0')) + anio;
        QStringList marcas;
        for (int i = 0; i < fechas.size(); ++i) marcas << QStringLiteral("?");
        partes << QStringLiteral("d.DEFFECH_DEF IN (") + marcas.join(QStringLiteral(", ")) +
                      QLatin1Char(')')
               << kCausaExterna;
        valores << fechas;
        out << Condicion{partes.join(QStringLiteral(" AND ")), valores};
    }
    return out;
}

std::optional<FalloEnvio> escribePaquete(const OrdenPaquete &orden) {
    if (QFileInfo::exists(orden.rutaBase) && !QFile::remove(orden.rutaBase))
        return FalloEnvio{EACCES, QStringLiteral("No se pudo reemplazar ") + orden.rutaBase};
    if (!QFileInfo::exists(orden.rutaBD))
        return FalloEnvio{ENOENT, QStringLiteral("No existe la base de datos ") + orden.rutaBD};
    const QString conn = QStringLiteral("duvo_envio_paquete");
    std::optional<FalloEnvio> fallo;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        d.setDatabaseName(orden.rutaBase);
        if (!d.open()) {
            fallo = deSql(d.lastError());
        } else {
            QSqlQuery q(d);
            // The package is re-read before it leaves; a crash leaves it to be
            // written again by the next send, which names a file of its own.
            q.exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
            // The package's schema changes only through SQL's own statements:
            // a direct write to it, which could leave a malformed file, is
            // refused on this connection.
            if (::sqlite3 *h = db::sqliteHandle(d)) sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            if (!db::execQuery(q, QStringLiteral("ATTACH DATABASE ? AS origen"), {orden.rutaBD}))
                fallo = deSql(q.lastError());
            if (!fallo) {
                fallo = llena(d, orden);
                q.exec(QStringLiteral("DETACH DATABASE origen"));
            }
            q = QSqlQuery();
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return fallo;
}

std::function<void(CopiaDefunciones, QSqlDatabase)> &observaCopia() {
    static std::function<void(CopiaDefunciones, QSqlDatabase)> f;
    return f;
}

std::function<std::optional<FalloEnvio>(const QString &)> &inyectaFallaEmpaque() {
    static std::function<std::optional<FalloEnvio>(const QString &)> f;
    return f;
}

std::optional<FalloEnvio> empacaEnvio(const QString &rutaBase, const QString &rutaZip) {
    if (const auto &f = inyectaFallaEmpaque())
        if (auto fallo = f(rutaZip)) return fallo;
    const QString miembro = QFileInfo(rutaBase).fileName();
    QString error;
    if (!formats::writeZip(rutaZip, {formats::ZipMember{miembro, rutaBase, {}}}, &error))
        return FalloEnvio{EIO, error};

    // The archive as the receiver will see it: one member, the database's
    // name, the same bytes.
    const auto revisado = [&]() -> std::optional<FalloEnvio> {
        QList<formats::ArchiveEntry> miembros;
        if (!formats::listArchive(rutaZip, &miembros, &error)) return FalloEnvio{EIO, error};
        const qint64 tam = QFileInfo(rutaBase).size();
        if (miembros.size() != 1 || miembros.first().name != miembro ||
            (miembros.first().size >= 0 && miembros.first().size != tam))
            return FalloEnvio{EIO, QStringLiteral("El archivo ") + rutaZip +
                                       QStringLiteral(" no contiene la base de datos del envío.")};
        bool iguales = false;
        if (!formats::memberMatchesFile(rutaZip, miembro, rutaBase, &iguales, &error)) return FalloEnvio{EIO, error};
        if (!iguales)
            return FalloEnvio{EIO, QStringLiteral("El archivo ") + rutaZip +
                                       QStringLiteral(" no coincide con la base de datos del envío.")};
        return std::nullopt;
    }();
    if (revisado) QFile::remove(rutaZip);  // a spoiled archive must not travel
    return revisado;
}

std::optional<FalloEnvio> cuentaPaquete(const QString &rutaBase, CuentasEnvio *cuentas) {
    const QString conn = QStringLiteral("duvo_envio_cuenta");
    std::optional<FalloEnvio> fallo;
    QString error;
    if (!db::openFile(rutaBase, conn, &error)) return FalloEnvio{ENOENT, error};
    {
        QSqlDatabase d = QSqlDatabase::database(conn);
        QSqlError e;
        *cuentas = {};
        cuentas->defunciones =
            db::scalar(d, QStringLiteral("SELECT count(*) FROM DEFUNCIONES"), {}, &e).toLongLong();
        if (!e.isValid() && db::tableExists(d, QStringLiteral("DEFFETAL")))
            cuentas->fetales =
                db::scalar(d, QStringLiteral("SELECT count(*) FROM DEFFETAL"), {}, &e).toLongLong();
        if (e.isValid()) fallo = deSql(e);
    }
    db::closeConnection(conn);
    return fallo;
}

void borraPaquete(const QString &rutaBase) {
    if (QFileInfo::exists(rutaBase)) QFile::remove(rutaBase);
}

ResultadoEnvio generaEnvio(OrdenPaquete orden, const ArchivosEnvio &a, const QString &rutaDatos) {
    ResultadoEnvio r;
    // Part files of our archive writer (".ENVIOCD<stem>.ZIP.<8 hex>.part")
    // left in the destination by a killed send of this installation: only
    // those it recorded, for the destination may be a folder other
    // workstations send to as well.
    static const QRegularExpression parte = temporal::formaDe(QStringLiteral("ENVIOCD.+\\.ZIP"), temporal::Clase::Part);
    RegistroTemporal::barreCarpeta(QFileInfo(a.rutaZip).absolutePath(), parte, rutaDatos, true);

    CarpetaTrabajo trabajo(QStringLiteral("envio"), rutaDatos);
    if (!trabajo.valida()) {
        r.fallo = FalloEnvio{EACCES, trabajo.error()};
        return r;
    }
    orden.rutaBase = trabajo.filePath(a.nombreBase);
    if ((r.fallo = escribePaquete(orden))) return r;
    if ((r.fallo = empacaEnvio(orden.rutaBase, a.rutaZip))) {
        // The whole database stays with the user, under its own name in Datos.
        QFile::remove(a.rutaBase);
        r.baseConservada = QFile::rename(orden.rutaBase, a.rutaBase);
        return r;
    }
    r.fallo = cuentaPaquete(orden.rutaBase, &r.cuentas);
    return r;
}

}  // namespace duvo::exchange
