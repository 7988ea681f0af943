#include "maintenance/catalog_update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

#include <memory>

#include "common/db/database.h"
#include "common/db/value_checks.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/work_folder.h"
#include "common/session.h"
#include "formats/archive.h"
#include "formats/package_db.h"

namespace duvo::maintenance {

namespace {

const QString kLista = QStringLiteral("ListaCatalogos.txt");
constexpr qint64 kListaLimit = 1 << 20;
const QString kAlias = QStringLiteral("duvo_paquete");

QString uniqueConnection(const QString &what) {
    return QStringLiteral("duvo_catalogos_") + what + QLatin1Char('_') +
           QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A connection of the update's own, closed and removed on scope exit.
class OwnConnection {
public:
    explicit OwnConnection(const QString &what) : name_(uniqueConnection(what)) {}
    ~OwnConnection() { db::closeConnection(name_); }
    bool open(const QString &path, QString *error) { return db::openFile(path, name_, error); }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

UpdateError sqlError(const QSqlError &e, const QString &context = {}) {
    QString d = db::errorDescription(e);
    if (!context.isEmpty()) d += QStringLiteral(" (") + context + QStringLiteral(")");
    const int n = db::errorNumber(e);
    return {n == 0 ? -1 : n, d};
}

// The kind of value a declared column type holds. SQLite's affinity rules
// decide, with dates told apart from the numbers SQLite takes them for: the
// Access reader declares its dates DATETIME and keeps them as text.
enum class Clase { Numero, Texto, Fecha, Binario, Libre };

Clase claseDe(const QString &declared) {
    const QString t = declared.toUpper();
    if (t.trimmed().isEmpty()) return Clase::Libre;
    if (t.contains(QLatin1String("INT"))) return Clase::Numero;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Clase::Texto;
    if (t.contains(QLatin1String("BLOB"))) return Clase::Binario;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME"))) return Clase::Fecha;
    return Clase::Numero;  // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL, BOOLEAN ...
}

// Whether a package column of kind `de` may fill a column of kind `a`. A
// column without a declared type on either side takes anything (its values
// are judged one by one); a number column also takes a text column, whose
// values must each be a number; a text column takes dates (the text the
// Access reader gives them, and what targets made from Access packages hold).
bool clasesCompatibles(Clase de, Clase a) {
    return de == a || de == Clase::Libre || a == Clase::Libre ||
           (a == Clase::Numero && de == Clase::Texto) || (a == Clase::Texto && de == Clase::Fecha);
}

// The SQLite type a column of ours gets for a declared type of the package:
// one of a fixed list by its kind (and, for numbers, its affinity), so that
// no text of the package is ever pasted into SQL. A column declared without a
// type stays without one.
QString tipoSeguro(const QString &declared) {
    const QString t = declared.toUpper();
    switch (claseDe(declared)) {
    case Clase::Libre: return {};
    case Clase::Texto: return QStringLiteral("TEXT");
    case Clase::Binario: return QStringLiteral("BLOB");
    case Clase::Fecha: return QStringLiteral("DATETIME");
    case Clase::Numero: break;
    }
    if (t.contains(QLatin1String("INT"))) return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

// ------------------------------------------------------------------ definitions

// One column of a target table as its definition declares it.
struct ColumnaDestino {
    QString nombre;
    QString tipo;   // as declared
    Clase clase = Clase::Libre;
    int ancho = -1; // VARCHAR(n)
    bool notNull = false;
};

// A target table's definition: what it is made again with.
struct Definicion {
    QString createSql;
    QStringList indexSql;
    QList<ColumnaDestino> columnas;

    const ColumnaDestino *columna(const QString &name) const {
        for (const ColumnaDestino &c : columnas)
            if (c.nombre.compare(name, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    }
    // What tells two definitions apart.
    QString firma() const { return createSql + QLatin1Char('\n') + indexSql.join(QLatin1Char('\n')); }
};

// The definition of the table `table` (any letter case) in the main schema of
// db, with its spelling there; false when db has no such table.
bool leeDefinicion(QSqlDatabase db, const QString &table, Definicion *out, QString *spelling) {
    QSqlQuery q(db);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'table' "
                                      "AND name = ? COLLATE NOCASE"),
                       {table}) ||
        !q.next() || q.value(1).toString().isEmpty())
        return false;
    Definicion d;
    *spelling = q.value(0).toString();
    d.createSql = q.value(1).toString();
    QSqlQuery ix(db);
    db::execQuery(ix,
                  QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                 "AND sql IS NOT NULL"),
                  {*spelling});
    while (ix.next()) d.indexSql << ix.value(0).toString();
    const QHash<QString, db::TipoColumna> tipos = db::tiposColumnas(db, *spelling);
    QSqlQuery c(db);
    if (!c.exec(QStringLiteral("PRAGMA main.table_info(") + db::ident(*spelling) + ')')) return false;
    while (c.next()) {
        ColumnaDestino col;
        col.nombre = c.value(1).toString();
        col.tipo = c.value(2).toString();
        col.clase = claseDe(col.tipo);
        col.ancho = tipos.value(col.nombre.toUpper()).ancho;
        col.notNull = c.value(3).toInt() != 0;
        d.columnas << col;
    }
    *out = d;
    return !d.columnas.isEmpty();
}

// The definition of a target made from the package's own columns: their
// kinds (tipoSeguro) and their NOT NULL, so that a later package is judged
// by them.
Definicion definicionDelPaquete(const QString &target, const QList<formats::PackageColumn> &cols) {
    Definicion d;
    QStringList defs;
    for (const formats::PackageColumn &c : cols) {
        ColumnaDestino col;
        col.nombre = c.name;
        col.tipo = tipoSeguro(c.sqlType);
        col.clase = claseDe(col.tipo);
        col.notNull = c.notNull;
        d.columnas << col;
        QString def = db::ident(c.name);
        if (!col.tipo.isEmpty()) def += QLatin1Char(' ') + col.tipo;
        if (col.notNull) def += QStringLiteral(" NOT NULL");
        defs << def;
    }
    d.createSql = QStringLiteral("CREATE TABLE ") + db::ident(target) + QStringLiteral(" (") +
                  defs.join(QStringLiteral(", ")) + ')';
    return d;
}

// ------------------------------------------------------------------ schema

// The tables of schema.sql as SQLite keeps them.
struct SchemaTable {
    QString name;
    Definicion def;
};

class SchemaTables {
public:
    bool load(QString *error) {
        QFile f(db::schemaPath());
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("No se pudo leer ") + db::schemaPath();
            return false;
        }
        const QString script = QString::fromUtf8(f.readAll());
        const QString conn = uniqueConnection(QStringLiteral("esquema"));
        bool ok = false;
        {
            QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            mem.setDatabaseName(QStringLiteral(":memory:"));
            QSqlError e;
            if (mem.open() && db::execScript(mem, script, &e)) {
                ok = true;
                QSqlQuery q(mem);
                q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
                while (q.next()) {
                    SchemaTable t;
                    if (leeDefinicion(mem, q.value(0).toString(), &t.def, &t.name))
                        tables_.insert(t.name.toUpper(), t);
                }
            } else if (error) {
                *error = QStringLiteral("No se pudo leer ") + db::schemaPath() +
                         QStringLiteral(": ") + db::errorText(e.isValid() ? e : mem.lastError());
            }
            mem.close();
        }
        QSqlDatabase::removeDatabase(conn);
        return ok;
    }
    const SchemaTable *find(const QString &name) const {
        const auto it = tables_.constFind(name.toUpper());
        return it == tables_.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, SchemaTable> tables_;
};

// Columns a schema table fills from another source column when the package
// lacks its own: the principal-causes window reads descrip, the concentrated
// reports Desprinc, and a package brings one or both.
QString fallbackColumn(const QString &table, const QString &column) {
    if (table.compare(QLatin1String("PRINCAU"), Qt::CaseInsensitive) != 0) return {};
    if (column.compare(QLatin1String("Desprinc"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("descrip");
    if (column.compare(QLatin1String("descrip"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Desprinc");
    return {};
}

// ------------------------------------------------------------------ plan

// One entry as it will run on a database: the source in the staged package
// database, the target's definition and the column lists of the copy.
struct Plan {
    CatalogEntry entry;
    QString source;             // spelling in the staged database
    QString target;             // the schema's spelling, the database's, or the entry's
    bool esquema = false;       // a table of schema.sql
    QList<formats::PackageColumn> paquete;  // the source's columns
    Definicion def;             // what the target is made again with
    QStringList targetColumns;  // INSERT list
    QStringList sourceColumns;  // SELECT list, parallel
    QStringList sourceTypes;    // the source columns' declared types, parallel
    QStringList missingColumns; // columns of the target the package does not bring

    // A numeric column takes only numbers (or blanks), stored as the numbers
    // they name.
    bool numeric(const QString &column) const {
        const ColumnaDestino *c = def.columna(column);
        return c && c->clase == Clase::Numero;
    }

    QString label() const {
        return QStringLiteral("CAT%1: %2;%3").arg(entry.number).arg(entry.source, entry.target);
    }
};

// What tells apart two ways of making the targets: their definitions.
QString firmaDe(const QList<Plan> &plans) {
    QString f;
    for (const Plan &p : plans) f += p.def.firma() + QLatin1Char('\n');
    return f;
}

// Fills the column lists of `p` for the target definition d (names compared
// without regard to letter case). An error when the package lacks a column
// the definition declares NOT NULL, or every column of the target.
UpdateError resuelve(Plan &p, const Definicion &d) {
    p.def = d;
    p.targetColumns.clear();
    p.sourceColumns.clear();
    p.sourceTypes.clear();
    p.missingColumns.clear();
    const auto fuente = [&](const QString &name) -> const formats::PackageColumn * {
        for (const formats::PackageColumn &c : p.paquete)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    };
    for (const ColumnaDestino &col : d.columnas) {
        const formats::PackageColumn *from = fuente(col.nombre);
        if (!from) {
            const QString alt = fallbackColumn(p.target, col.nombre);
            if (!alt.isEmpty()) from = fuente(alt);
        }
        if (!from) {
            p.missingColumns << col.nombre;
            if (col.notNull)
                return {err::kArchivo, QStringLiteral("La tabla %1 del paquete no tiene la columna %2 que requiere "
                                                      "%3 (CAT%4)")
                                           .arg(p.source, col.nombre, p.target)
                                           .arg(p.entry.number)};
            continue;
        }
        p.targetColumns << col.nombre;
        p.sourceColumns << from->name;
        p.sourceTypes << from->sqlType;
    }
    if (p.targetColumns.isEmpty())
        return {err::kArchivo, QStringLiteral("La tabla %1 del paquete no tiene ninguna columna de %2 (CAT%3)")
                                   .arg(p.source, p.target)
                                   .arg(p.entry.number)};
    return {};
}

bool validTargetName(const QString &t) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(t).hasMatch() && !t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// ------------------------------------------------------------------ one database

// prActualizaCatalogo: replaces every planned table of one database in one
// transaction. tableDone is called after each entry, inside the transaction.
UpdateError replaceTables(const QString &dbPath, const QString &stagingPath,
                          const QList<Plan> &plans, const std::function<void(int)> &tableDone) {
    OwnConnection c(QStringLiteral("base"));
    QString openError;
    if (!c.open(dbPath, &openError))
        return {QFileInfo::exists(dbPath) ? err::kNoEsBase : err::kArchivo, openError};
    QSqlDatabase db = c.db();
    {
        // Nothing of the package's own schema may run functions of ours.
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    }
    QSqlError e;
    if (!db::registraEsNumero(db))
        return {err::kNoEsBase, QStringLiteral("No se pudo preparar la copia de los catálogos")};
    if (!db::exec(db, QStringLiteral("ATTACH DATABASE ? AS ") + kAlias, {stagingPath}, &e))
        return sqlError(e);
    UpdateError result;
    {
        db::Transaction t(db);
        if (!t.ok()) {
            result = sqlError(t.error());
        } else {
            int done = 0;
            for (const Plan &p : plans) {
                const QString target = QStringLiteral("main.") + db::ident(p.target);
                QStringList tcols, scols;
                for (const QString &col : p.targetColumns) tcols << db::ident(col);
                // A numeric column of ours takes the number a value names (Null
                // when blank), by the rule the values were checked by.
                for (int i = 0; i < p.sourceColumns.size(); ++i)
                    scols << (p.numeric(p.targetColumns.at(i))
                                  ? QStringLiteral("numero_de(") + db::ident(p.sourceColumns.at(i)) + ')'
                                  : db::ident(p.sourceColumns.at(i)));
                QStringList statements;
                statements << QStringLiteral("DROP TABLE IF EXISTS ") + target;
                statements << p.def.createSql;
                statements << p.def.indexSql;
                statements << QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") +
                                  tcols.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                                  scols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                                  kAlias + QLatin1Char('.') + db::ident(p.source);
                for (const QString &s : statements) {
                    if (!db::exec(db, s, {}, &e)) {
                        result = sqlError(e, p.label());
                        break;
                    }
                }
                if (result.isSet()) break;
                if (tableDone) tableDone(++done);
            }
            if (!result.isSet() && !t.commit(&e)) result = sqlError(e);
        }
    }
    db::exec(db, QStringLiteral("DETACH DATABASE ") + kAlias);
    return result;
}

// How a declared type is named in a message.
QString nombreTipo(const QString &declared) {
    return declared.trimmed().isEmpty() ? QStringLiteral("sin tipo") : declared.trimmed();
}

// The values of the package against the columns they go into, as the
// reception checks a package, by the target's definition: a value of a
// package column whose kind the target's column does not take (a date in a
// number column); a number (or blank) in a numeric column; in a text or date
// column no binary value, and in a date column no number, and a text no
// longer than its VARCHAR width; a value in every NOT NULL column (a blank
// number is none). `scratch` is a database of the update's own to run the
// checks on. The first such value stops the update with its table, row and
// column named.
UpdateError revisaValores(const QString &scratch, const QString &stagingPath,
                          const QList<Plan> &plans) {
    OwnConnection c(QStringLiteral("revisa"));
    QString openError;
    if (!c.open(scratch, &openError)) return {err::kArchivo, openError};
    QSqlDatabase db = c.db();
    QSqlError e;
    if (!db::registraEsNumero(db) ||
        !db::exec(db, QStringLiteral("ATTACH DATABASE ? AS ") + kAlias, {stagingPath}, &e))
        return e.isValid() ? sqlError(e) : UpdateError{err::kNoEsBase, QStringLiteral("No se pudo revisar el paquete")};
    enum class Forma { Danado, SinValor, OtroTipo };
    struct Motivo {
        Forma forma;
        QString texto;
        int columna;
    };
    UpdateError result;
    for (const Plan &p : plans) {
        QStringList condiciones, casos;
        QList<Motivo> motivos;
        for (int i = 0; i < p.targetColumns.size(); ++i) {
            const ColumnaDestino *t = p.def.columna(p.targetColumns.at(i));
            if (!t) continue;
            const QString v = db::ident(p.sourceColumns.at(i));
            const auto agrega = [&](const QString &cond, Forma forma, const QString &texto = {}) {
                casos << QStringLiteral("WHEN %1 THEN %2").arg(cond).arg(motivos.size());
                condiciones << cond;
                motivos << Motivo{forma, texto, i};
            };
            if (!clasesCompatibles(claseDe(p.sourceTypes.at(i)), t->clase)) {
                // Not a value of this column can go in; NULL has no kind.
                agrega(QStringLiteral("%1 IS NOT NULL").arg(v), Forma::OtroTipo);
            } else if (t->clase == Clase::Numero) {
                // Blank (numero_de gives Null) or a finite number.
                agrega(QStringLiteral("(typeof(%1) NOT IN ('integer', 'null') AND "
                                      "numero_de(%1) IS NOT NULL AND NOT es_numero(%1))")
                           .arg(v),
                       Forma::Danado, QStringLiteral("no es un número"));
            } else if (t->clase == Clase::Texto || t->clase == Clase::Fecha) {
                agrega(QStringLiteral("typeof(%1) = 'blob'").arg(v), Forma::Danado,
                       QStringLiteral("es un valor binario"));
                if (t->clase == Clase::Fecha)
                    agrega(QStringLiteral("typeof(%1) IN ('integer', 'real')").arg(v), Forma::Danado,
                           QStringLiteral("no es una fecha"));
                if (t->ancho >= 0)
                    agrega(QStringLiteral("length(%1) > %2").arg(v).arg(t->ancho), Forma::Danado,
                           QStringLiteral("tiene más de %1 caracteres").arg(t->ancho));
            }
            if (t->notNull)
                agrega((t->clase == Clase::Numero ? QStringLiteral("numero_de(%1)") : QStringLiteral("%1")).arg(v) +
                           QStringLiteral(" IS NULL"),
                       Forma::SinValor);
        }
        if (condiciones.isEmpty()) continue;
        QSqlQuery q(db);
        const QString sql = QStringLiteral("SELECT n, motivo FROM (SELECT row_number() OVER () AS n, "
                                           "CASE %1 END AS motivo FROM %2.%3) WHERE motivo IS NOT "
                                           "NULL LIMIT 1")
                                .arg(casos.join(QLatin1Char(' ')), kAlias, db::ident(p.source));
        if (!q.exec(sql)) {
            result = sqlError(q.lastError(), p.label());
            break;
        }
        if (q.next()) {
            const Motivo &m = motivos.at(q.value(1).toInt());
            const qlonglong fila = q.value(0).toLongLong();
            const QString &columna = p.targetColumns.at(m.columna);
            QString texto;
            switch (m.forma) {
            case Forma::SinValor:
                texto = QStringLiteral("La tabla %1 del paquete no tiene valor en la fila %2, columna %3, que "
                                       "requiere %4 (CAT%5)")
                            .arg(p.source)
                            .arg(fila)
                            .arg(columna, p.target)
                            .arg(p.entry.number);
                break;
            case Forma::OtroTipo:
                texto = QStringLiteral("La tabla %1 del paquete tiene en la fila %2, columna %3, un valor de tipo "
                                       "%4, y esa columna de %5 es de tipo %6 (CAT%7)")
                            .arg(p.source)
                            .arg(fila)
                            .arg(columna, nombreTipo(p.sourceTypes.at(m.columna)), p.target,
                                 nombreTipo(p.def.columna(columna)->tipo))
                            .arg(p.entry.number);
                break;
            case Forma::Danado:
                texto = QStringLiteral("La tabla %1 del paquete tiene un valor dañado en la fila %2, columna %3: "
                                       "%4 (CAT%5)")
                            .arg(p.source)
                            .arg(fila)
                            .arg(columna, m.texto)
                            .arg(p.entry.number);
                break;
            }
            result = {err::kTipos, texto + QStringLiteral("; no se actualizó ningún catálogo")};
            break;
        }
    }
    db::exec(db, QStringLiteral("DETACH DATABASE ") + kAlias);
    return result;
}

// ------------------------------------------------------------------ package

class Updater {
public:
    Updater(const UpdateOptions &o, const ProgressFn &p) : opts_(o), progress_(p) {}

    UpdateResult run(const QString &archivePath) {
        r_.inicio = session().now();
        report({});
        if (prepare(archivePath)) walk();
        r_.termino = session().now();
        return r_;
    }

private:
    bool stop(UpdateStage stage, UpdateError e, bool unsafe = false) {
        r_.failure = UpdateFailure{stage, unsafe, std::move(e)};
        return false;
    }
    void report(const UpdateProgress &p) {
        if (progress_) progress_(p);
    }

    bool prepare(const QString &archivePath) {
        // The archive: every member must be safe to carry.
        const QString path = archivePath.trimmed();
        if (!QFileInfo(path).isFile())
            return stop(UpdateStage::Archive,
                        {err::kArchivo, QStringLiteral("No se encontró el archivo ") + path});
        QList<formats::ArchiveEntry> members;
        QString msg;
        if (!formats::listArchive(path, &members, &msg))
            return stop(UpdateStage::Archive, {err::kNoEsBase, msg});
        static const QRegularExpression working(QStringLiteral("^DUVO.*\\.mdb$"),
                                                QRegularExpression::CaseInsensitiveOption);
        QList<formats::ArchiveEntry> listas;
        for (const formats::ArchiveEntry &m : members) {
            QString problem = formats::memberProblem(m, opts_.memberLimit);
            if (problem.isEmpty() && working.match(m.name).hasMatch())
                problem = QStringLiteral("tiene el nombre de una base de datos de trabajo");
            if (!problem.isEmpty()) {
                const QString who = m.name.isEmpty() ? QStringLiteral("un archivo")
                                                     : QStringLiteral("el archivo \"") + m.name +
                                                           QStringLiteral("\", que");
                return stop(UpdateStage::Archive,
                            {err::kRuta, QStringLiteral("El paquete contiene ") + who +
                                             QLatin1Char(' ') + problem +
                                             QStringLiteral("; no se actualizó ningún catálogo")},
                            true);
            }
            if (m.name.compare(kLista, Qt::CaseInsensitive) == 0) listas << m;
        }
        if (listas.size() > 1)
            return stop(UpdateStage::Archive,
                        {err::kRuta, QStringLiteral("El paquete contiene más de un archivo ") +
                                         kLista + QStringLiteral("; no se actualizó ningún "
                                                                 "catálogo")},
                        true);

        // The operation's private work folder for what is taken out of the
        // archive; what a killed run left there goes first.
        tmp_ = std::make_unique<CarpetaTrabajo>(QStringLiteral("catalogos"), opts_.workDir);
        if (!tmp_->valida()) return stop(UpdateStage::Archive, {err::kRuta, tmp_->error()});

        // The control file.
        if (listas.isEmpty())
            return stop(UpdateStage::ControlFile,
                        {err::kArchivo, QStringLiteral("No se encontró el archivo ") + kLista +
                                            QStringLiteral(" en el paquete")});
        if (listas.first().size > kListaLimit)
            return stop(UpdateStage::ControlFile,
                        {err::kRuta, kLista + QStringLiteral(" excede el tamaño permitido")});
        if (!formats::extractMember(path, listas.first().name, tmp_->path(),
                                    QStringLiteral("lista.txt"), kListaLimit, &msg))
            return stop(UpdateStage::ControlFile, {err::kArchivo, msg});
        QFile lf(tmp_->filePath(QStringLiteral("lista.txt")));
        if (!lf.open(QIODevice::ReadOnly))
            return stop(UpdateStage::ControlFile,
                        {err::kArchivo, QStringLiteral("No se pudo leer ") + kLista});
        ListaCatalogos lista;
        UpdateError e;
        const bool listaOk = lista.lee(lf.readAll(), &e);
        r_.baseDatos = lista.valor(QStringLiteral("BASEDATOS"));
        r_.actualiza = lista.valor(QStringLiteral("ACTUALIZA"));
        if (!listaOk) return stop(UpdateStage::ControlFile, e);

        // The entries.
        QList<CatalogEntry> entries;
        if (!entradasCatalogo(lista, &entries, &e)) return stop(UpdateStage::Package, e);
        QSet<QString> targets;
        for (const CatalogEntry &en : entries) {
            if (!validTargetName(en.target))
                return stop(UpdateStage::Package,
                            {err::kArgumento,
                             QStringLiteral("La tabla destino \"%1\" de la entrada CAT%2 no es un "
                                            "nombre de tabla válido")
                                 .arg(en.target)
                                 .arg(en.number)});
            if (tablaProtegida(en.target))
                return stop(UpdateStage::Package,
                            {err::kArgumento,
                             QStringLiteral("La tabla %1 de la entrada CAT%2 no es un catálogo y no "
                                            "se reemplaza")
                                 .arg(en.target)
                                 .arg(en.number)});
            if (targets.contains(en.target.toUpper()))
                return stop(UpdateStage::Package,
                            {err::kClaveRepetida,
                             QStringLiteral("La tabla destino %1 aparece en más de una entrada "
                                            "(CAT%2)")
                                 .arg(en.target)
                                 .arg(en.number)});
            targets.insert(en.target.toUpper());
        }

        // The package database.
        const QString name = r_.baseDatos;
        if (name.isEmpty())
            return stop(UpdateStage::Package,
                        {err::kArchivo, kLista + QStringLiteral(" no indica la base de datos del "
                                                                "paquete (BASEDATOS)")});
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name == QLatin1String(".") || name == QLatin1String(".."))
            return stop(UpdateStage::Package,
                        {err::kRuta, QStringLiteral("El nombre de la base de datos del paquete no "
                                                    "es válido: ") +
                                         name});
        QString member;
        for (const formats::ArchiveEntry &m : members)
            if (m.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (!member.isEmpty())
                    return stop(UpdateStage::Archive,
                                {err::kRuta, QStringLiteral("El paquete contiene más de un "
                                                            "archivo ") +
                                                 name + QStringLiteral("; no se actualizó ningún "
                                                                       "catálogo")},
                                true);
                member = m.name;
            }
        if (member.isEmpty())
            return stop(UpdateStage::Package,
                        {err::kArchivo, QStringLiteral("No se encontró el archivo ") + name +
                                            QStringLiteral(" en el paquete")});
        // Under its own (plain) name, in a folder of its own, so that messages
        // name the file the office sent.
        const QString packageDir = tmp_->filePath(QStringLiteral("paquete"));
        QDir().mkpath(packageDir);
        const QString packagePath = QDir(packageDir).filePath(member);
        if (!formats::extractMember(path, member, packageDir, member, opts_.memberLimit, &msg))
            return stop(UpdateStage::Package, {err::kArchivo, msg});
        auto pkg = formats::PackageDb::open(packagePath, &msg);
        if (!pkg) return stop(UpdateStage::Package, {err::kNoEsBase, msg});

        // Every source, checked against its target.
        QString schemaError;
        if (!schema_.load(&schemaError)) return stop(UpdateStage::Package, {err::kArchivo, schemaError});
        for (const CatalogEntry &en : entries) {
            Plan p;
            p.entry = en;
            p.source = pkg->findTable(en.source);
            if (p.source.isEmpty())
                return stop(UpdateStage::Package,
                            {err::kArchivo, QStringLiteral("No se encontró la tabla %1 en la base "
                                                           "de datos del paquete (CAT%2)")
                                                .arg(en.source)
                                                .arg(en.number)});
            QList<formats::PackageColumn> cols;
            if (!pkg->columns(p.source, &cols, &msg))
                return stop(UpdateStage::Package, {err::kNoEsBase, msg});
            if (cols.isEmpty())
                return stop(UpdateStage::Package,
                            {err::kArchivo, QStringLiteral("La tabla %1 del paquete no tiene "
                                                           "columnas")
                                                .arg(p.source)});
            p.paquete = cols;
            const SchemaTable *schema = schema_.find(en.target);
            p.esquema = schema != nullptr;
            p.target = schema ? schema->name : en.target;
            e = resuelve(p, schema ? schema->def : definicionDelPaquete(p.target, cols));
            if (e.isSet()) return stop(UpdateStage::Package, e);
            plans_ << p;
        }

        // An Access package is staged into a SQLite file of ours; a SQLite one is
        // read where it lies.
        if (pkg->format() == formats::PackageDbFormat::SQLite) {
            staging_ = packagePath;
        } else {
            staging_ = tmp_->filePath(QStringLiteral("paquete.sqlite"));
            if (!stage(*pkg, &e)) return stop(UpdateStage::Package, e);
        }
        pkg.reset();

        // A target outside the schema keeps the definition it has in each
        // database: the plans as they run there.
        if (!planesPorBase(&e)) return stop(UpdateStage::Package, e);

        // The whole package once on a scratch database, for each way the
        // walk makes its tables.
        const QString scratch = tmp_->filePath(QStringLiteral("prueba.sqlite"));
        {
            QFile f(scratch);
            f.open(QIODevice::WriteOnly);
        }
        // The values first: a value a column refuses is told as such, not as
        // the failed statement of the trial.
        for (const QList<Plan> &plans : variantes_) {
            e = revisaValores(scratch, staging_, plans);
            if (!e.isSet()) e = replaceTables(scratch, staging_, plans, {});
            if (e.isSet()) break;
        }
        if (!e.isSet()) e = catalogoVaciado(scratch);
        if (e.isSet()) return stop(UpdateStage::Package, e);
        QFile::remove(scratch);
        return true;
    }

    // variantes_ and varianteDe_: the plans as they run on each database of
    // the walk. The first variant makes every target outside the schema from
    // the package's columns (where a database lacks it, or cannot be read:
    // the walk says why); a database that has such a target gets a variant
    // with its definition. False with e set when the package cannot fill a
    // database's definition (a NOT NULL column it lacks).
    bool planesPorBase(UpdateError *e) {
        variantes_ = {plans_};
        varianteDe_.clear();
        bool fuera = false;
        for (const Plan &p : plans_) fuera = fuera || !p.esquema;
        if (!fuera) return true;
        for (const QString &b : bases()) {
            OwnConnection c(QStringLiteral("definicion"));
            QString msg;
            if (!c.open(QDir(datosDir()).filePath(b), &msg)) continue;
            QList<Plan> plans = plans_;
            for (Plan &p : plans) {
                Definicion d;
                QString nombre;
                if (p.esquema || !leeDefinicion(c.db(), p.entry.target, &d, &nombre)) continue;
                p.target = nombre;
                *e = resuelve(p, d);
                if (e->isSet()) {
                    e->description += QStringLiteral(" en ") + b;
                    return false;
                }
            }
            int v = 0;
            while (v < variantes_.size() && firmaDe(variantes_.at(v)) != firmaDe(plans)) ++v;
            if (v == variantes_.size()) variantes_ << plans;
            varianteDe_.insert(b, v);
        }
        return true;
    }

    // Copies every listed source of an Access package into staging_.
    bool stage(formats::PackageDb &pkg, UpdateError *e) {
        OwnConnection c(QStringLiteral("paquete"));
        {
            QFile f(staging_);
            f.open(QIODevice::WriteOnly);
        }
        QString msg;
        if (!c.open(staging_, &msg)) {
            *e = {err::kNoEsBase, msg};
            return false;
        }
        QSqlDatabase db = c.db();
        db::Transaction t(db);
        QSet<QString> done;
        for (Plan &p : plans_) {
            const QString key = p.source.toUpper();
            if (done.contains(key)) continue;
            done.insert(key);
            QList<formats::PackageColumn> cols;
            if (!pkg.columns(p.source, &cols, &msg)) {
                *e = {err::kNoEsBase, msg};
                return false;
            }
            QStringList defs, marks;
            for (const formats::PackageColumn &col : cols) {
                const QString tipo = tipoSeguro(col.sqlType);
                defs << (tipo.isEmpty() ? db::ident(col.name) : db::ident(col.name) + QLatin1Char(' ') + tipo);
                marks << QStringLiteral("?");
            }
            QSqlError se;
            if (!db::exec(db, QStringLiteral("CREATE TABLE ") + db::ident(p.source) +
                                  QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
                                  QStringLiteral(")"),
                          {}, &se)) {
                *e = sqlError(se);
                return false;
            }
            QSqlQuery ins(db);
            if (!ins.prepare(QStringLiteral("INSERT INTO ") + db::ident(p.source) +
                             QStringLiteral(" VALUES (") + marks.join(QStringLiteral(", ")) +
                             QStringLiteral(")"))) {
                *e = sqlError(ins.lastError());
                return false;
            }
            bool ok = true;
            const bool read = pkg.readRows(p.source, [&](const QVariantList &row) {
                for (int i = 0; i < row.size(); ++i) ins.bindValue(i, row.at(i));
                if (!ins.exec()) {
                    *e = sqlError(ins.lastError(), p.source);
                    ok = false;
                }
                return ok;
            }, &msg);
            if (!ok) return false;
            if (!read) {
                *e = {err::kNoEsBase, msg};
                return false;
            }
        }
        QSqlError ce;
        if (!t.commit(&ce)) {
            *e = sqlError(ce);
            return false;
        }
        return true;
    }

    QString datosDir() const { return opts_.datosDir.isEmpty() ? paths::datosDir() : opts_.datosDir; }
    QStringList bases() const { return opts_.onlyBases.isEmpty() ? basesDeDatos(datosDir()) : opts_.onlyBases; }

    // A package table without rows would leave its catalogue empty, and one
    // without a column would leave that column empty: refused when a
    // database of the walk has rows in that catalogue, or values in that
    // column, today (a damaged package reads as an empty table, or a table
    // with a renamed column, as easily as a missing one). scratch holds the
    // package's tables as the walk would make them.
    UpdateError catalogoVaciado(const QString &scratch) const {
        OwnConnection s(QStringLiteral("vacios"));
        QString msg;
        if (!s.open(scratch, &msg)) return {err::kNoEsBase, msg};
        QSqlError e;
        QSet<int> vacias;  // plans whose package table has no rows
        for (int i = 0; i < plans_.size(); ++i) {
            const Plan &p = plans_.at(i);
            const QVariant n = db::scalar(s.db(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") +
                                                      db::ident(p.target) + ')',
                                          {}, &e);
            if (e.isValid()) return sqlError(e, p.label());
            if (n.toInt() == 0) vacias.insert(i);
        }
        for (const QString &b : bases()) {
            const QList<Plan> &plans = variantes_.at(varianteDe_.value(b));
            bool revisar = !vacias.isEmpty();
            for (const Plan &p : plans) revisar = revisar || !p.missingColumns.isEmpty();
            if (!revisar) continue;
            OwnConnection c(QStringLiteral("vacio"));
            if (!c.open(QDir(datosDir()).filePath(b), &msg)) continue;  // the walk says why
            for (int i = 0; i < plans.size(); ++i) {
                const Plan &p = plans.at(i);
                const QString T = db::ident(p.target);
                // Whether the catalogue has a row (where: with a value in that column) today;
                // no such table or column reads as none.
                const auto hay = [&](const QString &donde) {
                    QSqlError be;
                    const QVariant v = db::scalar(c.db(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + T +
                                                              donde + ')',
                                                  {}, &be);
                    return !be.isValid() && v.toInt() != 0;
                };
                if (vacias.contains(i)) {
                    if (!hay({})) continue;
                    return {err::kArchivo,
                            QStringLiteral("No se actualizó ningún catálogo: el catálogo %1 del paquete no "
                                           "tiene registros y dejaría vacía la tabla %2 de %3 (CAT%4)")
                                .arg(p.source, p.target, b)
                                .arg(p.entry.number)};
                }
                // The target lacks in this database what its table has today
                // and the package's does not bring.
                for (const QString &col : p.missingColumns) {
                    const QString C = db::ident(col);
                    if (!hay(QStringLiteral(" WHERE ") + C + QStringLiteral(" IS NOT NULL AND CAST(") + C +
                             QStringLiteral(" AS TEXT) <> ''")))
                        continue;
                    return {err::kArchivo,
                            QStringLiteral("No se actualizó ningún catálogo: la tabla %1 del paquete no tiene "
                                           "la columna %2 y dejaría sin valores esa columna del catálogo %3 "
                                           "de %4 (CAT%5)")
                                .arg(p.source, col, p.target, b)
                                .arg(p.entry.number)};
                }
            }
        }
        return {};
    }

    void walk() {
        const QString dir = datosDir();
        const QStringList bases = this->bases();
        const int total = int(bases.size());
        for (int i = 0; i < total; ++i) {
            const QString &b = bases.at(i);
            UpdateProgress p;
            p.base = b;
            p.index = i;
            p.total = total;
            p.tables = int(plans_.size());
            p.stage = UpdateProgress::Stage::DatabaseStarted;
            report(p);
            DatabaseOutcome o;
            o.base = b;
            o.error = replaceTables(QDir(dir).filePath(b), staging_, variantes_.at(varianteDe_.value(b)),
                                    [&](int done) {
                UpdateProgress t = p;
                t.stage = UpdateProgress::Stage::TableReplaced;
                t.table = done;
                report(t);
            });
            o.updated = !o.error.isSet();
            r_.databases << o;
            p.stage = UpdateProgress::Stage::DatabaseFinished;
            p.table = o.updated ? p.tables : 0;
            p.outcome = &r_.databases.last();
            report(p);
        }
    }

    UpdateOptions opts_;
    ProgressFn progress_;
    UpdateResult r_;
    std::unique_ptr<CarpetaTrabajo> tmp_;
    SchemaTables schema_;
    QList<Plan> plans_;
    QList<QList<Plan>> variantes_;
    QHash<QString, int> varianteDe_;  // database of the walk -> its variant (absent: the first)
    QString staging_;
};

}  // namespace

QString UpdateFailure::where() const {
    switch (stage) {
    case UpdateStage::ControlFile: return QStringLiteral("prObtieneListaCatalogos");
    case UpdateStage::Package: return QStringLiteral("prActualizaCatalogo");
    case UpdateStage::Archive: break;
    }
    return QStringLiteral("Actualiza Catalogos");
}

bool UpdateResult::allUpdated() const {
    if (failure) return false;
    for (const DatabaseOutcome &d : databases)
        if (!d.updated) return false;
    return true;
}

QString UpdateResult::detalle() const {
    if (failure) return failure->error.logged(failure->where());
    for (const DatabaseOutcome &d : databases)
        if (!d.updated) return d.error.logged(QStringLiteral("prActualizaCatalogo"));
    return {};
}

UpdateResult actualizaCatalogos(const QString &archivePath, const UpdateOptions &options,
                                const ProgressFn &progress) {
    Updater u(options, progress);
    return u.run(archivePath);
}

QStringList basesDeDatos(const QString &datosDir) {
    QDir d(datosDir);
    return d.entryList({QStringLiteral("DUVO*.mdb")}, QDir::Files,
                       QDir::Name | QDir::IgnoreCase);
}

bool tablaProtegida(const QString &table) {
    static const QStringList t{
        QStringLiteral("DEFUNCIONES"), QStringLiteral("DEFFETAL"),
        QStringLiteral("DUVOCfgIni"), QStringLiteral("Usuarios"),
        QStringLiteral("DEFUNCIONESMovimientos"), QStringLiteral("DEFUNCIONESBorradosCancelados"),
        QStringLiteral("DEFFETALBorradosCancelados"), QStringLiteral("DEFUNCIONES_BITACORA"),
        QStringLiteral("DEFUNCIONES_BITACORA_FETAL"),
        QStringLiteral("BITENVIO"), QStringLiteral("BITRECEP"),
        QStringLiteral("ActualizaCatalogos"), QStringLiteral("DEF_PAQUETESMMDS")};
    return t.contains(table, Qt::CaseInsensitive);
}

bool escribeBitacora(QSqlDatabase db, const UpdateResult &r, QSqlError *err) {
    return db::exec(db,
                    QStringLiteral("INSERT INTO ActualizaCatalogos (NombreArchivo, Version, Detalle) "
                                   "VALUES (?, ?, ?)"),
                    {r.baseDatos, r.actualiza, r.detalle()}, err);
}

bool faltanCatalogosBase(const QString &path) {
    OwnConnection c(QStringLiteral("revision"));
    QString msg;
    if (!c.open(path, &msg)) return true;
    QSqlError e;
    const QVariant v = db::scalar(c.db(),
                                  QStringLiteral("SELECT EXISTS (SELECT 1 FROM CatSitios) AND "
                                                 "EXISTS (SELECT 1 FROM CATCLUES)"),
                                  {}, &e);
    return e.isValid() || v.toInt() == 0;
}

}  // namespace duvo::maintenance
