#include "search_queries/condition_guard.h"

#include <sqlite3.h>

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <QSqlDriver>
#include <QSqlQuery>

#include "common/db/database.h"

namespace duvo::search {

namespace {

const char kConexion[] = "duvo_condicion_lectura";

// Functions a condition may call: they compute from their arguments alone, and
// their work is bounded by the length of their arguments. Not here, among
// others: printf and format (a width or precision makes one call run for
// seconds whatever the length limit), zeroblob and randomblob (sizes of their
// own), random, group_concat, the JSON functions and the engine's own
// (sqlite_version, changes, load_extension ...). replace is here: the engine
// stops its result at the length limit and its work is at most the product of
// its arguments' lengths, both bounded by that limit; the same bounds hold for
// instr, Like and Glob. The trims are here with one argument only: a
// two-argument trim is refused (revisaRecortes, below).
const QSet<QString> &funcionesPermitidas() {
    static const QSet<QString> s = {
        // text
        "length", "lower", "upper", "ltrim", "rtrim", "trim", "substr", "substring", "instr",
        "replace", "like", "glob", "char", "unicode", "hex", "quote", "soundex",
        // number
        "abs", "round", "sign", "ceil", "ceiling", "floor", "trunc", "mod", "min", "max",
        // dates
        "date", "time", "datetime", "julianday", "strftime", "unixepoch", "fecha_iso",
        // nulls and types
        "coalesce", "ifnull", "iif", "nullif", "typeof", "likely", "unlikely", "likelihood",
        // aggregates over DEFUNCIONES in a subquery
        "count", "sum", "total", "avg"};
    return s;
}

const QSet<QString> &comparaTextos() {
    static const QSet<QString> s = {"instr", "replace", "like", "glob"};
    return s;
}

struct Rechazo {
    QString motivo;
    // Writing the schema table is what the engine asks while it sets up a
    // table function: said only when nothing names the real reason.
    bool soloEsquema = false;
    // A table or table function other than DEFUNCIONES: named once known.
    QString tabla;
    // Calls in the condition whose work is the product of two lengths: the
    // engine lets no cancel in while it computes one row, so their number
    // bounds the time of a row.
    int comparaTextos = 0;
};

bool esTablaDelSistema(const QString &t) {
    return t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

int autoriza(void *datos, int accion, const char *a, const char *b, const char *, const char *) {
    auto *rechazo = static_cast<Rechazo *>(datos);
    const QString sa = QString::fromUtf8(a ? a : "");
    const QString sb = QString::fromUtf8(b ? b : "");
    auto niega = [&](const QString &motivo) {
        if (rechazo->motivo.isEmpty() || rechazo->soloEsquema) {
            rechazo->motivo = motivo;
            rechazo->soloEsquema = false;
        }
        return SQLITE_DENY;
    };
    switch (accion) {
    case SQLITE_SELECT: return SQLITE_OK;
    case SQLITE_READ:
        if (sa.compare(QLatin1String("DEFUNCIONES"), Qt::CaseInsensitive) == 0) return SQLITE_OK;
        // The schema table as read by the same setup of a table function.
        if (rechazo->soloEsquema && esTablaDelSistema(sa)) return SQLITE_IGNORE;
        if (rechazo->motivo.isEmpty() || rechazo->soloEsquema) rechazo->tabla = sa;
        return niega(QStringLiteral("la tabla ") + sa);
    case SQLITE_FUNCTION:
        if (comparaTextos().contains(sb.toLower())) ++rechazo->comparaTextos;
        if (funcionesPermitidas().contains(sb.toLower())) return SQLITE_OK;
        return niega(QStringLiteral("la función ") + sb);
    case SQLITE_PRAGMA: return niega(QStringLiteral("la instrucción PRAGMA ") + sa);
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Asked while the engine sets up a table function: ignored here so
        // that the refusal of the function itself, asked next, names it.
        if (esTablaDelSistema(sa)) {
            if (rechazo->motivo.isEmpty()) {
                rechazo->motivo = QStringLiteral("modificar datos o tablas");
                rechazo->soloEsquema = true;
            }
            return SQLITE_IGNORE;
        }
        return niega(QStringLiteral("modificar datos o tablas"));
    case SQLITE_DROP_TABLE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_ALTER_TABLE: return niega(QStringLiteral("modificar datos o tablas"));
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return niega(QStringLiteral("abrir otras bases de datos"));
    default: return niega(QStringLiteral("una instrucción que no es de consulta"));
    }
}

// What a refused name read in the condition is: a table or view of the
// database, the engine's own table, or else a table function (pragma_...,
// json_each ...) that the engine makes up as it is named.
QString nombraTabla(sqlite3 *h, const QString &tabla) {
    if (esTablaDelSistema(tabla)) return QStringLiteral("la tabla ") + tabla;
    static const char sql[] =
        "SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE "
        "UNION ALL SELECT type FROM sqlite_temp_master WHERE name = ?1 COLLATE NOCASE";
    sqlite3_stmt *st = nullptr;
    QString tipo;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray n = tabla.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            tipo = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    if (tipo == QLatin1String("view")) return QStringLiteral("la vista ") + tabla;
    if (!tipo.isEmpty()) return QStringLiteral("la tabla ") + tabla;
    return QStringLiteral("la función de tabla ") + tabla;
}

// The two-argument trims are refused: their work is the text's length times
// the length of the set of characters to take off, which the length limit
// alone leaves at a good part of a second per call. The authorizer does not
// tell a call's arguments, the program listing (EXPLAIN) of the condition
// over the table's row ids does: each call as "name(arguments)".
QString revisaRecortes(sqlite3 *h, const QString &condicion) {
    static const QSet<QString> recortes = {"trim", "ltrim", "rtrim"};
    const QByteArray explica = (QStringLiteral("EXPLAIN SELECT rowid FROM DEFUNCIONES WHERE (\n") +
                                condicion + QStringLiteral("\n)"))
                                   .toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, explica.constData(), int(explica.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return QStringLiteral("no se pudo revisar");
    }
    QString motivo;
    while (motivo.isEmpty() && sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray op(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        if (op != "Function" && op != "PureFunc") continue;
        const QString p4 =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 5)));
        const qsizetype par = p4.indexOf(QLatin1Char('('));
        const QString nombre = p4.left(par).toLower();
        if (par > 0 && recortes.contains(nombre) && p4.mid(par + 1).chopped(1).toInt() > 1)
            motivo = QStringLiteral("la función %1 con dos argumentos (%1 con uno solo quita los "
                                    "espacios)")
                         .arg(nombre);
    }
    sqlite3_finalize(st);
    return motivo;
}

// The program listing (EXPLAIN) of a statement: for each instruction of one of
// the opcodes asked for, its P2 (a table's root page), its P3 (the database)
// and its P4 (a virtual table's address). Nothing when it cannot be compiled.
struct Apertura {
    QByteArray op;
    int raiz = 0, base = 0;
    QByteArray p4;
};
std::optional<QList<Apertura>> aperturas(sqlite3 *h, const QByteArray &sentencia) {
    const QByteArray explica = "EXPLAIN " + sentencia;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, explica.constData(), int(explica.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    QList<Apertura> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray op(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        if (op == "OpenRead" || op == "OpenWrite" || op == "ReopenIdx" || op == "VOpen")
            out.append({op, sqlite3_column_int(st, 3), sqlite3_column_int(st, 4),
                        QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 5)))});
    }
    sqlite3_finalize(st);
    return out;
}

// The name of the virtual table a statement opens at `direccion` (its listing's
// "vtab:..."): the engine keeps one instance of each virtual table per
// connection, so the statement that reads a table function or a virtual table
// of the schema by its name alone opens it at the same address. Empty when
// none does.
QString nombreDeTablaVirtual(sqlite3 *h, const QByteArray &direccion) {
    static const char sql[] =
        "SELECT name FROM pragma_module_list UNION SELECT name FROM main.sqlite_master "
        "WHERE type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%'";
    sqlite3_stmt *st = nullptr;
    QStringList nombres;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            nombres << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString &n : nombres) {
        QString citado = n;
        citado.replace(QLatin1Char('"'), QLatin1String("\"\""));
        // A module that makes no table by its name alone does not compile here.
        const auto a = aperturas(h, (QStringLiteral("SELECT 1 FROM \"") + citado +
                                     QLatin1Char('"')).toUtf8());
        if (!a) continue;
        for (const Apertura &x : *a)
            if (x.op == "VOpen" && x.p4 == direccion) return n;
    }
    return {};
}

// What the compiled statement opens besides DEFUNCIONES, from its program
// listing (EXPLAIN): each OpenRead names a table's or an index's root page,
// told here by the schema, and each VOpen a virtual table (a table function
// such as pragma_table_info or json_each, or dbstat). The authorizer is not
// asked for every column read: the columns a JOIN ... USING or a NATURAL JOIN
// compares are read without asking, so a condition could read another table
// or a table function through them alone. The first such table as the refusal
// names it ("la tabla X", "la función de tabla X"), empty when the statement
// opens none, nothing when the listing cannot be read or names a page the
// schema does not know.
std::optional<QString> otraTablaAbierta(sqlite3 *h, const QString &condicion) {
    const auto lista = aperturas(h, sentenciaConCondicion(condicion).toUtf8());
    if (!lista) return std::nullopt;
    static const char sql[] = "SELECT tbl_name FROM main.sqlite_master WHERE rootpage = ?1";
    for (const Apertura &a : *lista) {
        if (a.op == "VOpen") {
            const QString n = nombreDeTablaVirtual(h, a.p4);
            return n.isEmpty() ? QStringLiteral("una tabla virtual") : nombraTabla(h, n);
        }
        QString tabla;
        sqlite3_stmt *st = nullptr;
        if (a.base == 0 && sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(st, 1, a.raiz);
            if (sqlite3_step(st) == SQLITE_ROW)
                tabla = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        // Root page 1 is the schema table itself, which names no row of its own.
        if (tabla.isEmpty()) {
            if (a.base == 0 && a.raiz == 1) return nombraTabla(h, QStringLiteral("sqlite_master"));
            return std::nullopt;
        }
        if (tabla.compare(QLatin1String("DEFUNCIONES"), Qt::CaseInsensitive) != 0)
            return nombraTabla(h, tabla);
    }
    return QString();
}

sqlite3 *manejador(QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

VerificacionCondicion demasiadoLargo() {
    return {false, QStringLiteral("La condición tiene un texto demasiado largo: ningún texto de "
                                  "una condición puede pasar de %1 caracteres.")
                       .arg(LimitesCondicion::kTexto)};
}

VerificacionCondicion rechaza(const QString &motivo) {
    return {false, QStringLiteral("La condición no se puede usar: ") + motivo +
                       QStringLiteral(".\nSólo se permite una condición de consulta sobre la "
                                      "tabla DEFUNCIONES.")};
}

// Whether text after a statement holds nothing but blanks, ';' and comments.
bool soloBlancos(const char *resto) {
    if (!resto) return true;
    const QByteArray t(resto);
    int i = 0;
    while (i < t.size()) {
        const char c = t.at(i);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == '\0') {
            ++i;
        } else if (t.mid(i, 2) == "--") {
            const int fin = t.indexOf('\n', i);
            i = fin < 0 ? t.size() : fin + 1;
        } else if (t.mid(i, 2) == "/*") {
            const int fin = t.indexOf("*/", i + 2);
            i = fin < 0 ? t.size() : fin + 2;
        } else {
            return false;
        }
    }
    return true;
}

// Whether the condition holds the word WITH outside quotes and comments: a
// common table expression (a recursive one can run without end) is no part of
// a condition over one table.
bool usaWith(const QString &t) {
    int i = 0;
    const int n = t.size();
    while (i < n) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int fin = t.indexOf(cierre, i + 1);
            i = fin < 0 ? n : fin + 1;
        } else if (t.mid(i, 2) == QLatin1String("--")) {
            const int fin = t.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? n : fin + 1;
        } else if (t.mid(i, 2) == QLatin1String("/*")) {
            const int fin = t.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (t.at(j).isLetterOrNumber() || t.at(j) == QLatin1Char('_') ||
                             t.at(j) == QLatin1Char('$')))
                ++j;
            if (t.mid(i, j - i).compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0)
                return true;
            i = j;
        } else {
            ++i;
        }
    }
    return false;
}

VerificacionCondicion compila(sqlite3 *h, const QString &condicion) {
    if (usaWith(condicion)) return rechaza(QStringLiteral("la cláusula WITH"));
    Rechazo rechazo;
    sqlite3_set_authorizer(h, autoriza, &rechazo);
    // The condition as the WHERE part alone: anything after it is a second statement.
    const QByteArray simple =
        (QStringLiteral("SELECT * FROM DEFUNCIONES WHERE ") + condicion).toUtf8();
    sqlite3_stmt *st = nullptr;
    const char *resto = nullptr;
    auto fallo = [&]() {
        if (!rechazo.tabla.isEmpty()) {
            sqlite3_set_authorizer(h, nullptr, nullptr);
            return rechaza(nombraTabla(h, rechazo.tabla));
        }
        if (!rechazo.motivo.isEmpty() && !rechazo.soloEsquema) return rechaza(rechazo.motivo);
        if (sqlite3_errcode(h) == SQLITE_TOOBIG) return demasiadoLargo();
        const QString motor = QString::fromUtf8(sqlite3_errmsg(h));
        const QString causa = causaDeErrorEnCondicion(motor);
        return VerificacionCondicion{false, QStringLiteral("La condición tiene un error: ") +
                                                (causa.isEmpty() ? motor : causa + QLatin1Char('.'))};
    };
    // Only the setup of a table function asked for a schema write: the
    // listing check below names what it opens.
    auto rechazado = [&] { return !rechazo.motivo.isEmpty() && !rechazo.soloEsquema; };
    VerificacionCondicion r{true, {}};
    int rc = sqlite3_prepare_v2(h, simple.constData(), simple.size() + 1, &st, &resto);
    if (rc != SQLITE_OK || rechazado()) {
        r = fallo();
    } else if (!soloBlancos(resto)) {
        r = rechaza(QStringLiteral("contiene más de una instrucción"));
    } else {
        sqlite3_finalize(st);
        // As it will run: between parentheses, on lines of its own. A text that
        // compiles alone but not there (it closes the parenthesis, or adds a
        // UNION or an ORDER BY) is not a condition.
        const QByteArray entera = sentenciaConCondicion(condicion).toUtf8();
        st = nullptr;
        resto = nullptr;
        rechazo.comparaTextos = 0;
        rc = sqlite3_prepare_v2(h, entera.constData(), entera.size() + 1, &st, &resto);
        if (rc != SQLITE_OK || rechazado())
            r = fallo();
        else if (!soloBlancos(resto) || !sqlite3_stmt_readonly(st))
            r = rechaza(QStringLiteral("no es una sola condición de consulta"));
        else if (sqlite3_bind_parameter_count(st) > 0)
            r = {false, QStringLiteral("La condición no puede llevar parámetros (?, :nombre, "
                                       "@nombre o $nombre fuera de comillas): escriba cada valor "
                                       "en la condición, los textos entre comillas simples.")};
        else if (rechazo.comparaTextos > LimitesCondicion::kComparaTextos)
            r = rechaza(QStringLiteral("más de %1 llamadas a instr, replace, Like o Glob")
                            .arg(LimitesCondicion::kComparaTextos));
        else if (const QString m = revisaRecortes(h, condicion); !m.isEmpty())
            r = rechaza(m);
    }
    sqlite3_finalize(st);
    sqlite3_set_authorizer(h, nullptr, nullptr);
    if (r.ok) {
        const std::optional<QString> tabla = otraTablaAbierta(h, condicion);
        if (!tabla)
            r = rechaza(QStringLiteral("no se pudo revisar qué tablas lee"));
        else if (!tabla->isEmpty())
            r = rechaza(*tabla);
        else if (!rechazo.motivo.isEmpty())
            r = rechaza(rechazo.motivo);  // a schema write and no table function to blame
    }
    return r;
}

}  // namespace

QString causaDeErrorEnCondicion(const QString &mensaje, bool soloAlCorrer) {
    // The engine's texts as it writes them, each with what it means for the
    // one who typed the condition. \1, \2: the names and numbers the text
    // carries.
    struct Causa {
        const char *patron;
        const char *causa;
    };
    // Met while the rows are computed: the first kAlCorrer.
    constexpr int kAlCorrer = 4;
    static const Causa causas[] = {
        {"^integer overflow$",
         "un número entero pasa del límite de 9,223,372,036,854,775,807 (por ejemplo abs() o "
         "sum() de números así de grandes; total() suma sin ese límite)"},
        {"^ESCAPE expression must be a single character$",
         "el carácter de escape (ESCAPE) de un Like debe ser uno solo"},
        {"^datatype mismatch$",
         "un valor no es del tipo que se espera (LIMIT y OFFSET llevan un número entero)"},
        {"^local time unavailable$", "la hora local del equipo no está disponible"},
        // Met while the condition is compiled.
        {"^near \"(.*)\": syntax error$", "la sintaxis no es válida cerca de \"\\1\""},
        {"^unrecognized token: \"(.*)\"$", "no se reconoce \\1"},
        {"^incomplete input$",
         "la condición está incompleta (falta cerrar un paréntesis o unas comillas)"},
        {"^no such column: (.*)$", "no existe la columna \\1"},
        {"^no such table: (.*)$", "no existe la tabla \\1"},
        {"^no such function: (.*)$", "no existe la función \\1"},
        {"^no such collation sequence: (.*)$", "no existe la comparación \\1 (COLLATE)"},
        {"^ambiguous column name: (.*)$",
         "la columna \\1 es ambigua: escríbala con el nombre o el alias de su tabla"},
        {"^wrong number of arguments to function (.*)\\(\\)$",
         "la función \\1 lleva otro número de argumentos"},
        {"^too many arguments on function (.*)$", "la función \\1 lleva demasiados argumentos"},
        {"^misuse of aggregate(?: function|:) (.*)\\(\\)$",
         "la función de resumen \\1 sólo puede ir en una subconsulta (SELECT \\1(...) FROM "
         "DEFUNCIONES)"},
        {"^misuse of window function (.*)\\(\\)$",
         "la función \\1 con OVER no puede ir en una condición"},
        {"^Expression tree is too large \\(maximum depth (\\d+)\\)$",
         "anida demasiadas expresiones (a lo más \\1 niveles): divídala en varias consultas"},
        {"^parser stack overflow$", "anida demasiados paréntesis o subconsultas"},
        {"^sub-select returns (\\d+) columns - expected (\\d+)$",
         "una subconsulta da \\1 columnas donde se espera \\2"},
        {"^row value misused$", "una lista de valores entre paréntesis está en un lugar que no la admite"},
        {"^\\d+\\w* ORDER BY term out of range - should be between 1 and (\\d+)$",
         "un número de columna de ORDER BY está fuera de rango (va de 1 a \\1)"},
        {"^second argument to likelihood\\(\\) must be a constant between 0.0 and 1.0$",
         "el segundo argumento de likelihood() debe ser una constante entre 0.0 y 1.0"},
    };
    static const QList<std::pair<QRegularExpression, QString>> tabla = [] {
        QList<std::pair<QRegularExpression, QString>> t;
        for (const Causa &c : causas)
            t.append({QRegularExpression(QString::fromUtf8(c.patron)), QString::fromUtf8(c.causa)});
        return t;
    }();
    const QString m = mensaje.trimmed();
    for (int k = 0; k < (soloAlCorrer ? kAlCorrer : int(tabla.size())); ++k) {
        const auto &[re, causa] = tabla.at(k);
        const QRegularExpressionMatch r = re.match(m);
        if (!r.hasMatch()) continue;
        QString out = causa;
        for (int i = r.lastCapturedIndex(); i >= 1; --i)
            out.replace(QStringLiteral("\\%1").arg(i), r.captured(i));
        return out;
    }
    return {};
}

QString sentenciaConCondicion(const QString &condicion) {
    if (condicion.trimmed().isEmpty()) return QStringLiteral("SELECT * FROM DEFUNCIONES");
    return QStringLiteral("SELECT * FROM DEFUNCIONES WHERE (\n") + condicion +
           QStringLiteral("\n)");
}

db::Vigilancia::Limites limitesDeCondicion() {
    return {LimitesCondicion::kTexto, LimitesCondicion::kPatronLike};
}

QString comentarioEnCondicion(const QString &t) {
    const int n = int(t.size());
    for (int i = 0; i < n;) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            // A quoted text or name; a doubled quote stays inside it.
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n) {
                if (t.at(j) != cierre) {
                    ++j;
                } else if (cierre != QLatin1Char(']') && j + 1 < n && t.at(j + 1) == cierre) {
                    j += 2;
                } else {
                    break;
                }
            }
            i = j + 1;
        } else if (t.mid(i, 2) == QLatin1String("--")) {
            qsizetype fin = t.indexOf(QLatin1Char('\n'), i);
            const qsizetype cr = t.indexOf(QLatin1Char('\r'), i);
            if (fin < 0 || (cr >= 0 && cr < fin)) fin = cr;
            return (fin < 0 ? t.mid(i) : t.mid(i, fin - i)).trimmed();
        } else if (t.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fin = t.indexOf(QLatin1String("*/"), i + 2);
            return fin < 0 ? t.mid(i).trimmed() : t.mid(i, fin + 2 - i);
        } else {
            ++i;
        }
    }
    return {};
}

VerificacionCondicion verificaCriterio(QSqlDatabase db, const QString &caja,
                                       const QString &condicion) {
    QString comentario = comentarioEnCondicion(caja);
    if (comentario.isEmpty()) comentario = comentarioEnCondicion(condicion);
    if (!comentario.isEmpty()) {
        if (comentario.size() > 60) comentario = comentario.left(57) + QStringLiteral("...");
        return {false,
                QStringLiteral("La condición no puede llevar comentarios (-- o /* fuera de "
                               "comillas) y tiene este: %1\nLos renglones del criterio se unen "
                               "en uno solo, así que el comentario dejaría fuera todo lo que le "
                               "sigue. Quítelo y ejecute de nuevo.")
                    .arg(comentario)};
    }
    return verificaCondicion(db, condicion);
}

VerificacionCondicion verificaCondicion(QSqlDatabase db, const QString &condicion) {
    if (condicion.trimmed().isEmpty()) return {true, {}};
    if (condicion.size() > LimitesCondicion::kCondicion)
        return {false, QStringLiteral("La condición es demasiado larga: puede tener hasta %1 "
                                      "caracteres y tiene %2. Divídala en varias consultas más "
                                      "cortas: por ejemplo, una lista larga de folios en dos o "
                                      "más partes, cada una en su propia consulta.")
                           .arg(LimitesCondicion::kCondicion)
                           .arg(condicion.size())};
    const QString archivo = db.databaseName();
    if (archivo.isEmpty() || archivo == QLatin1String(":memory:"))
        return {false,
                QStringLiteral("No hay una base de datos abierta para revisar la condición.")};
    VerificacionCondicion r;
    {
        QSqlDatabase lectura =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConexion));
        lectura.setDatabaseName(archivo);
        lectura.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!lectura.open()) {
            r = {false, QStringLiteral("No se pudo revisar la condición: ") +
                            db::errorText(lectura.lastError())};
        } else {
            db::registerFunctions(lectura);
            sqlite3 *h = manejador(lectura);
            if (h) {
                // The limits of the run, so that what passes here does not
                // fail there for its length.
                sqlite3_limit(h, SQLITE_LIMIT_LENGTH, LimitesCondicion::kTexto);
                sqlite3_limit(h, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, LimitesCondicion::kPatronLike);
                sqlite3_limit(h, SQLITE_LIMIT_SQL_LENGTH, 4 * LimitesCondicion::kCondicion + 1000);
            }
            r = h ? compila(h, condicion)
                  : VerificacionCondicion{false,
                                          QStringLiteral("No se pudo revisar la condición.")};
            lectura.close();
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(kConexion));
    return r;
}

}  // namespace duvo::search
