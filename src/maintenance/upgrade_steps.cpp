/*
 * Brings one DUVO database file from its user_version up to a target version, one step at a time.
 * actualizaArchivo sorts out what the file is, opens it on a private URI connection (busy timeout,
 * optional heartbeat and statement log), and for each version v runs the step whose desde is v.
 * Each step runs in its own exclusive transaction, together with a foreign-key check and the new
 * user_version, so a failure leaves the file at the last version committed. A step is either an
 * SQL script read from the seed folder's upgrades directory or a table rebuild, which
 * sentenciasReconstruccion turns into a list of statements. When step 1 meets a repeated key, the
 * result becomes a stop that names the folios involved.
 */
#include "maintenance/upgrade_steps.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"

namespace duvo::maintenance {

namespace {

const QString kDefunciones = QStringLiteral("DEFUNCIONES");

// The raw handle is used only when the driver reports an SQLite handle type. Otherwise it is null,
// and callers skip the native setup: timeout, progress handler and trace.
sqlite3 *handleOf(const QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

// The primary result code of a database error (SQLITE_BUSY, SQLITE_CONSTRAINT...).
int codigo(const QSqlError &e) {
    // abre turns on extended result codes, and the low byte gives the primary code back:
    // SQLITE_BUSY_SNAPSHOT (517) & 0xff is 5, which is SQLITE_BUSY.
    return db::errorNumber(e) & 0xff;
}

bool enUso(const QSqlError &e) {
    const int c = codigo(e);
    return c == SQLITE_BUSY || c == SQLITE_LOCKED;
}

bool ejecuta(QSqlDatabase db, const QString &sql, QSqlError *e) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    if (e) *e = q.lastError();
    return false;
}

// A statement without its "--" comments (quoted text is kept as it is).
QString sinComentarios(const QString &sql) {
    // Tracks whether the scan is inside quotes, so "--" inside a text is kept. A doubled quote
    // closes the quote and opens it again, which keeps it too. A comment runs up to its line end,
    // and only the newline stays: "a -- x\nb" becomes "a \nb".
    QString out;
    QChar comilla;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() &&
                   sql.at(i + 1) == QLatin1Char('-')) {
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n')) ++i;
            out += QLatin1Char('\n');
            continue;
        }
        out += c;
    }
    return out;
}

// The column names a CREATE TABLE statement defines, read by creating it in a
// private in-memory database.
bool columnasDeDefinicion(const QString &definicion, QStringList *out, QString *error) {
    // A UUID-named connection never clashes with another. The inner scope destroys every
    // QSqlDatabase and QSqlQuery on it before removeDatabase, which Qt requires if the removal is
    // to be clean.
    const QString conn =
        QStringLiteral("duvo_definicion_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        mem.setDatabaseName(QStringLiteral(":memory:"));
        if (!mem.open()) {
            *error = db::errorText(mem.lastError());
        } else {
            QSqlQuery q(mem);
            if (!q.exec(definicion)) {
                *error = db::errorText(q.lastError());
            } else if (q.exec(
                           QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")) &&
                       q.next()) {
                const QString t = q.value(0).toString();
                // Finishes the query on sqlite_master before db::columns reads the same
                // connection.
                q.finish();
                *out = db::columns(mem, t);
                // A table with no column names counts as a failure, with its own text.
                ok = !out->isEmpty();
                if (!ok) *error = QStringLiteral("La definición no tiene columnas");
            } else {
                *error = QStringLiteral("La definición no crea ninguna tabla");
            }
            q = QSqlQuery();
            mem.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

// One open file of the pass, on a connection of its own.
class ConexionArchivo {
public:
    explicit ConexionArchivo(const QString &ruta)
        : nombre_(QStringLiteral("duvo_estructura_") +
                  QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        // The file URI is fully encoded, so characters such as '?', '#' or spaces in the path are
        // not taken as URI syntax.
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
        // mode=rw: SQLite opens the file only if it exists and never creates it.
        db_.setDatabaseName(QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded) +
                            QStringLiteral("?mode=rw"));
        db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    }
    ~ConexionArchivo() {
        // The progress handler and the trace carry this object as their context, so they are
        // detached before it goes away.
        if (sqlite3 *h = handleOf(db_)) {
            sqlite3_progress_handler(h, 0, nullptr, nullptr);
            sqlite3_trace_v2(h, 0, nullptr, nullptr);
        }
        db_.close();
        // The member copy is dropped so that no QSqlDatabase refers to the connection when
        // removeDatabase runs.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre_);
    }
    ConexionArchivo(const ConexionArchivo &) = delete;
    ConexionArchivo &operator=(const ConexionArchivo &) = delete;

    bool abre(int esperaMs, QSqlError *e) {
        if (!db_.open()) {
            *e = db_.lastError();
            return false;
        }
        sqlite3 *h = handleOf(db_);
        if (h) {
            // Extended codes let enUso and the messages tell the kind of lock apart. The busy
            // timeout makes SQLite wait up to esperaMs for a lock held by another connection
            // before it returns BUSY.
            sqlite3_extended_result_codes(h, 1);
            sqlite3_busy_timeout(h, esperaMs);
        }
        db::registerFunctions(db_);
        return true;
    }

    // Calls the heartbeat from inside long statements, at most every 100 ms.
    void conLatido(const Latido &latido) {
        latido_ = latido;
        sqlite3 *h = handleOf(db_);
        if (!h || !latido_) return;
        reloj_.start();
        // SQLite calls progreso every 10000 virtual-machine instructions. The clock check in
        // progreso limits the heartbeat to one call per 100 ms.
        sqlite3_progress_handler(h, 10000, &ConexionArchivo::progreso, this);
    }

    // Records every statement run on the connection.
    void conBitacora(QStringList *bitacora) {
        bitacora_ = bitacora;
        sqlite3 *h = handleOf(db_);
        if (h && bitacora_) sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &ConexionArchivo::traza, this);
    }

    QSqlDatabase db() const { return db_; }

private:
    static int progreso(void *p) {
        auto *self = static_cast<ConexionArchivo *>(p);
        if (self->reloj_.elapsed() >= 100) {
            self->latido_();
            self->reloj_.restart();
        }
        // Zero lets the statement go on; a non-zero value would interrupt it.
        return 0;
    }
    static int traza(unsigned, void *p, void *stmt, void *x) {
        auto *self = static_cast<ConexionArchivo *>(p);
        const char *sql = static_cast<const char *>(x);
        // Statements of trigger programs are reported as "-- ..." comments.
        if (!sql || (sql[0] == '-' && sql[1] == '-')) return 0;
        // With its bound values written in, so the statement can be run again as text.
        char *expandido = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
        // When the expansion gives nothing, the text as written is logged instead. sqlite3_free
        // accepts null.
        self->bitacora_->append(QString::fromUtf8(expandido ? expandido : sql).trimmed());
        sqlite3_free(expandido);
        return 0;
    }

    QString nombre_;
    QSqlDatabase db_;
    // Empty: no progress handler is installed.
    Latido latido_;
    QElapsedTimer reloj_;
    // Not owned: the list must outlive the connection while the trace is installed.
    QStringList *bitacora_ = nullptr;
};

// Step 1 rebuilds DEFUNCIONES so that each key column reads COALESCE(column, ''). A unique-key
// violation is marked registrosInvalidos, with up to 20 folios, and actualizaArchivo turns that
// mark into a Detenido result. The folio query runs inside the step's transaction, before the
// rollback. If the folio query fails, the list is just empty. The script of missing tables runs
// only after a successful rebuild.
ResultadoPaso pasoLlaveDefunciones(QSqlDatabase db) {
    Reconstruccion r;
    QString error;
    if (!reconstruccionLlaveDefunciones(&r, &error)) return ResultadoPaso::falla(error);
    ResultadoPaso res = reconstruyeTabla(db, r);
    if (!res.ok && db::isUniqueViolation(res.error)) {
        // Certificates that differ only by a null against an empty text: the
        // new key would repeat. They are named, and the file keeps its version.
        res.registrosInvalidos = true;
        QSqlError e;
        res.folios = foliosLlaveRepetida(db, 20, &e);
    }
    if (!res.ok) return res;
    // The tables that joined version 1 after its first databases were made.
    return ejecutaScript(db, QStringLiteral("01_tablas_faltantes.sql"));
}

}  // namespace

// The step's own problem text comes first, then the database error; with neither, the text is
// empty.
QString ResultadoPaso::texto() const {
    if (!problema.isEmpty()) return problema;
    if (error.type() != QSqlError::NoError) return db::errorText(error);
    return {};
}

// Step 2: the derived columns of DEFUNCIONES become generated columns, so they
// can never disagree with the stored dates and cause; their stale stored values
// go with the rebuild. Then the index on year and month of death.
ResultadoPaso pasoDerivadasDefunciones(QSqlDatabase db) {
    Reconstruccion r;
    QString error;
    if (!reconstruccionDerivadasDefunciones(&r, &error)) return ResultadoPaso::falla(error);
    ResultadoPaso res = reconstruyeTabla(db, r);
    if (!res.ok) return res;
    QSqlError e;
    // IF NOT EXISTS keeps this from failing when the old table already had the index and the
    // rebuild restored it from its saved text.
    if (!db::exec(db,
                  QStringLiteral("CREATE INDEX IF NOT EXISTS IX_DEFUNCIONES_DEFANO_DEF ON "
                                 "DEFUNCIONES (DEFANO_DEF, DEFMES_DEF)"),
                  {}, &e))
        return ResultadoPaso::falla(e);
    return ResultadoPaso::bien();
}

// Step 3: the pivot-table source table and its two views.
static ResultadoPaso pasoTablaDinamica(QSqlDatabase db) {
    return ejecutaScript(db, QStringLiteral("03_tabla_dinamica.sql"));
}

// Step 4: the log of MMDS packages.
static ResultadoPaso pasoPaquetesMMDS(QSqlDatabase db) {
    return ejecutaScript(db, QStringLiteral("04_paquetes_mmds.sql"));
}

// Step 5: the GBD list's window columns.
static ResultadoPaso pasoListaGBD(QSqlDatabase db) {
    return ejecutaScript(db, QStringLiteral("05_lista_gbd.sql"));
}

// actualizaArchivo looks a step up by its first number, desde, and the step leads to desde + 1.
// The order of the list does not matter; if two steps shared a desde, the later one would be used.
// A file at version 2 with a target of 6 runs steps 2, 3, 4 and 5.
const std::vector<PasoEstructura> &pasosEstructura() {
    static const std::vector<PasoEstructura> pasos = {
        {1,
         QStringLiteral("DEFUNCIONES: las diez columnas de la llave sin nulos; las bitácoras de "
                        "borrados fetales y de actualización de catálogos cuando faltan"),
         &pasoLlaveDefunciones},
        {2,
         QStringLiteral("DEFUNCIONES: la causa y las partes de las fechas de nacimiento y de "
                        "defunción se calculan de las columnas guardadas; fecha de defunción ISO"),
         &pasoDerivadasDefunciones},
        {3,
         QStringLiteral("TABDIN_DUVO, la tabla de la tabla dinámica, y sus consultas TD_1 y TD_2"),
         &pasoTablaDinamica},
        {4, QStringLiteral("DEF_PAQUETESMMDS, la lista de paquetes para MMDS"), &pasoPaquetesMMDS},
        {5,
         QStringLiteral("LISTAGBD: las columnas que muestra la ventana de la lista GBD"),
         &pasoListaGBD},
    };
    return pasos;
}

// For each version, the columns that version added to a table.
const std::vector<ColumnasNuevas> &columnasNuevas() {
    static const std::vector<ColumnasNuevas> nuevas = {
        {2, QStringLiteral("DEFUNCIONES"), {QStringLiteral("DEFFECH_DEF_ISO")}},
        {5, QStringLiteral("LISTAGBD"),
         {QStringLiteral("VAR"), QStringLiteral("GRUPO"), QStringLiteral("TOTALES"), QStringLiteral("CATEGORIA"),
          QStringLiteral("SUBCATEGOR"), QStringLiteral("DESCRISUBC"), QStringLiteral("CIE_10")}},
    };
    return nuevas;
}

// Matches the table name without case and gathers the columns of every version: "listagbd" gives
// the seven columns of version 5.
QStringList columnasAgregadas(const QString &tabla) {
    QStringList r;
    for (const ColumnasNuevas &n : columnasNuevas())
        if (n.tabla.compare(tabla, Qt::CaseInsensitive) == 0) r << n.columnas;
    return r;
}

QString rutaPaso(const QString &archivo) {
    return paths::seedDir() + QStringLiteral("/upgrades/") + archivo;
}

bool leePaso(const QString &archivo, QString *texto, QString *error) {
    QFile f(rutaPaso(archivo));
    // On failure texto is left untouched, and error is filled only when given. On success the
    // whole file is read as UTF-8.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se pudo leer el paso de actualización ") + f.fileName() +
                     QStringLiteral(": ") + f.errorString();
        return false;
    }
    *texto = QString::fromUtf8(f.readAll());
    return true;
}

ResultadoPaso ejecutaScript(QSqlDatabase db, const QString &archivo) {
    QString texto, error;
    if (!leePaso(archivo, &texto, &error)) return ResultadoPaso::falla(error);
    QSqlError e;
    // A read failure and a failing statement both come back as a failed step, which the caller
    // rolls back with the rest of the step.
    if (!db::execScript(db, texto, &e)) return ResultadoPaso::falla(e);
    return ResultadoPaso::bien();
}

// ------------------------------------------------------------ table rebuilds

bool sentenciasReconstruccion(QSqlDatabase db, const Reconstruccion &r, QStringList *out,
                              QString *error) {
    out->clear();
    // The definition under a work name: only the name after CREATE TABLE changes.
    static const QRegularExpression cabeza(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(IF\\s+NOT\\s+EXISTS\\s+)?(\"?)(\\w+)\\2"),
        QRegularExpression::CaseInsensitiveOption);
    // Comments and a trailing ';' are removed so the header pattern sees CREATE TABLE at the start
    // and the tail can be reused as it is.
    QString definicion = sinComentarios(r.definicion).trimmed();
    if (definicion.endsWith(QLatin1Char(';'))) definicion.chop(1);
    const QRegularExpressionMatch m = cabeza.match(definicion);
    // The name after CREATE TABLE (quoted or not, with or without IF NOT EXISTS) must be r.tabla,
    // compared without case. Otherwise the statements would rebuild another table.
    if (!m.hasMatch() || m.captured(3).compare(r.tabla, Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("La definición no crea la tabla ") + r.tabla;
        return false;
    }
    const QString nueva = r.tabla + QStringLiteral("__nueva");
    QStringList columnasNuevas;
    // The new column names come from SQLite parsing the definition in memory, not from reading the
    // text.
    if (!columnasDeDefinicion(definicion, &columnasNuevas, error)) return false;
    const QStringList columnasViejas = db::columns(db, r.tabla);
    if (columnasViejas.isEmpty()) {
        *error = QStringLiteral("No existe la tabla ") + r.tabla;
        return false;
    }

    // What the old table carries with it: its indexes and triggers (the key's
    // own index has no text: the constraint makes it again), and every view,
    // which may read the table; views come back in the order they were made.
    QStringList indices, vistas, borraVistas;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QSqlError e;
        // Rows whose sql is NULL are indexes made by constraints; the rebuilt table's constraints
        // make them again. Ordering by rowid keeps their order of creation.
        if (!db::execQuery(q,
                           QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', "
                                          "'trigger') AND tbl_name = ? COLLATE NOCASE AND sql IS "
                                          "NOT NULL ORDER BY rowid"),
                           {r.tabla}, &e)) {
            *error = db::errorText(e);
            return false;
        }
        while (q.next()) indices << q.value(0).toString();
        if (!db::execQuery(q,
                           QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' "
                                          "ORDER BY rowid"),
                           {}, &e)) {
            *error = db::errorText(e);
            return false;
        }
        while (q.next()) {
            // Drops are prepended, so views go in reverse order of creation, before the views they
            // may be built on. Their texts come back afterwards in the original order.
            borraVistas.prepend(QStringLiteral("DROP VIEW ") + db::ident(q.value(0).toString()));
            vistas << q.value(1).toString();
        }
    }

    // Copy by column name: a column of the new table takes its expression, or
    // the old column of that name; a new column without either takes its default.
    QStringList destino{QStringLiteral("rowid")}, origen{QStringLiteral("rowid")};
    for (const QString &c : columnasNuevas) {
        const QString expr = r.expresiones.value(c.toUpper());
        if (!expr.isEmpty()) {
            destino << db::ident(c);
            origen << expr;
        } else if (columnasViejas.contains(c, Qt::CaseInsensitive)) {
            destino << db::ident(c);
            origen << db::ident(c);
        }
    }

    *out << QStringLiteral("PRAGMA legacy_alter_table = ON");
    *out << borraVistas;
    *out << QStringLiteral("CREATE TABLE ") + db::ident(nueva) + definicion.mid(m.capturedEnd(0));
    *out << QStringLiteral("INSERT INTO ") + db::ident(nueva) + QStringLiteral(" (") +
                destino.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ") +
                origen.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + db::ident(r.tabla) +
                QStringLiteral(" ORDER BY rowid");
    *out << QStringLiteral("DROP TABLE ") + db::ident(r.tabla);
    *out << QStringLiteral("ALTER TABLE ") + db::ident(nueva) + QStringLiteral(" RENAME TO ") +
                db::ident(r.tabla);
    *out << indices << vistas;
    *out << QStringLiteral("PRAGMA legacy_alter_table = OFF");
    return true;
}

// Stops at the first failing statement. Legacy mode is turned off again, since a failure in the
// middle of the list would leave it on for this connection. The rest is undone by the caller's
// rollback.
ResultadoPaso reconstruyeTabla(QSqlDatabase db, const Reconstruccion &r) {
    QStringList sentencias;
    QString error;
    if (!sentenciasReconstruccion(db, r, &sentencias, &error)) return ResultadoPaso::falla(error);
    for (const QString &s : sentencias) {
        QSqlError e;
        if (!ejecuta(db, s, &e)) {
            ejecuta(db, QStringLiteral("PRAGMA legacy_alter_table = OFF"), nullptr);
            return ResultadoPaso::falla(e);
        }
    }
    return ResultadoPaso::bien();
}

// ------------------------------------------------------------ step 1

const QStringList &columnasLlaveDefunciones() {
    static const QStringList c = {
        QStringLiteral("CEDOCAPT"),         QStringLiteral("DEFFOLIO"),
        QStringLiteral("DEFFECH_DEF"),      QStringLiteral("DEFNIVCAPT_CRE"),
        QStringLiteral("DEFINSTCAPT_CRE"),  QStringLiteral("DEFEDOCAPT_CRE"),
        QStringLiteral("DEFJURCAPT_CRE"),   QStringLiteral("DEFMPOCAPT_CRE"),
        QStringLiteral("DEFCLUESCAPT_CRE"), QStringLiteral("DEFTIPFORM")};
    return c;
}

bool reconstruccionLlaveDefunciones(Reconstruccion *r, QString *error) {
    r->tabla = kDefunciones;
    r->expresiones.clear();
    if (!leePaso(QStringLiteral("01_defunciones_llave.sql"), &r->definicion, error)) return false;
    // Each key column is read with NULL turned into an empty text. Two certificates that differ
    // only by a NULL against an empty text then share the new key.
    for (const QString &c : columnasLlaveDefunciones())
        r->expresiones.insert(c, QStringLiteral("COALESCE(%1, '')").arg(c));
    return true;
}

bool reconstruccionDerivadasDefunciones(Reconstruccion *r, QString *error) {
    r->tabla = kDefunciones;
    r->expresiones.clear();
    return leePaso(QStringLiteral("02_defunciones_derivadas.sql"), &r->definicion, error);
}

QStringList foliosLlaveRepetida(QSqlDatabase db, int limite, QSqlError *error) {
    QStringList grupo;
    // The same COALESCE as the rebuild, with NOCASE. For example, two rows alike except for a NULL
    // against an empty DEFTIPFORM form a group of two, and their folio is listed. On a query
    // error, error is set and the list comes back empty.
    for (const QString &c : columnasLlaveDefunciones())
        grupo << QStringLiteral("COALESCE(%1, '') COLLATE NOCASE").arg(c);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList folios;
    if (!db::execQuery(q,
                       QStringLiteral("SELECT DISTINCT COALESCE(DEFFOLIO, '') FROM DEFUNCIONES "
                                      "GROUP BY ") +
                           grupo.join(QStringLiteral(", ")) +
                           QStringLiteral(" HAVING count(*) > 1 ORDER BY 1 LIMIT ?"),
                       {limite}, error))
        return folios;
    while (q.next()) folios << q.value(0).toString();
    return folios;
}

// ------------------------------------------------------------ one file

ResultadoArchivo actualizaArchivo(const QString &ruta, const std::vector<PasoEstructura> &pasos,
                                  int destino, const Latido &latido, QStringList *bitacora,
                                  int esperaMs) {
    // A negative target means the program's own schema version.
    if (destino < 0) destino = db::schemaVersion();
    ResultadoArchivo res;
    res.ruta = ruta;
    auto omite = [&](const QString &motivo) {
        res.estado = EstadoArchivo::Omitido;
        res.motivo = motivo;
        return res;
    };

    const QFileInfo fi(ruta);
    // The link check comes first: exists() follows a link, so a broken link is reported as a link
    // and not as "ya no existe".
    if (fi.isSymLink()) return omite(QStringLiteral("es un enlace a otro archivo"));
    if (!fi.exists()) return omite(QStringLiteral("ya no existe"));
    if (!fi.isFile()) return omite(QStringLiteral("no es un archivo"));
    // Only a file whose contents look like SQLite goes on; every other kind is left out with its
    // reason.
    switch (db::sniff(ruta)) {
    case db::FileKind::Missing: return omite(QStringLiteral("ya no existe"));
    case db::FileKind::Empty: return omite(QStringLiteral("está vacío"));
    case db::FileKind::Jet: return omite(QStringLiteral("es una base de datos de Access"));
    case db::FileKind::Other: return omite(QStringLiteral("no es una base de datos"));
    case db::FileKind::SQLite: break;
    }

    ConexionArchivo cx(ruta);
    QSqlError e;
    if (!cx.abre(esperaMs, &e))
        return omite(QStringLiteral("no se pudo abrir (") + db::errorText(e) + QLatin1Char(')'));
    QSqlDatabase db = cx.db();

    // Reading the schema also rolls back what a killed program left half done.
    const QVariant tablas = db::scalar(
        db,
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                       "('DEFUNCIONES', 'DUVOCfgIni') COLLATE NOCASE"),
        {}, &e);
    if (!tablas.isValid()) {
        if (enUso(e)) return omite(QStringLiteral("está en uso por otro programa o sesión"));
        return omite(QStringLiteral("no es una base de datos válida o está dañado (") +
                     db::errorText(e) + QLatin1Char(')'));
    }
    // Both DEFUNCIONES and DUVOCfgIni must exist; a count of one or zero means the file is not one
    // of this program's databases.
    if (tablas.toInt() != 2) return omite(QStringLiteral("no es una base de datos del DUVO"));
    const int version = db::userVersion(db);
    res.versionInicial = res.versionFinal = version;
    // An equal version is AlDia with no change, and a newer one is left out. Only an older file is
    // opened for writing.
    if (version == destino) {
        res.estado = EstadoArchivo::AlDia;
        return res;
    }
    if (version > destino)
        return omite(QStringLiteral("tiene una estructura más nueva (versión ") +
                     QString::number(version) + QStringLiteral(") que esta versión del DUVO"));

    // The heartbeat and the log are attached only when at least one step will run.
    cx.conLatido(latido);
    cx.conBitacora(bitacora);
    // From version 1 with a target of 3, the step from 1 runs and commits, then the step from 2
    // does. versionFinal follows each commit.
    for (int v = version; v < destino; ++v) {
        const PasoEstructura *paso = nullptr;
        for (const PasoEstructura &p : pasos)
            if (p.desde == v) paso = &p;
        if (!paso) {
            // A missing step at the first version leaves the file untouched, so it is left out. At
            // a later version earlier steps are already committed, so the file is Fallido at
            // version v.
            if (v == version)
                return omite(QStringLiteral("tiene una estructura desconocida (versión ") +
                             QString::number(v) + QLatin1Char(')'));
            res.estado = EstadoArchivo::Fallido;
            res.motivo = QStringLiteral("no hay paso de actualización desde la versión ") +
                         QString::number(v);
            return res;
        }
        // One transaction per step, which also writes the new version.
        if (!ejecuta(db, QStringLiteral("BEGIN EXCLUSIVE"), &e)) {
            // A lock at the first step means nothing changed, so the file is left out. At a later
            // step it is Fallido, because earlier steps stay committed.
            if (v == version && enUso(e))
                return omite(QStringLiteral("está en uso por otro programa o sesión"));
            res.estado = EstadoArchivo::Fallido;
            res.motivo = enUso(e) ? QStringLiteral("está en uso por otro programa o sesión")
                                  : db::errorText(e);
            return res;
        }
        ResultadoPaso r = paso->aplica(db);
        if (r.ok) {
            // Rows that no longer meet a foreign key are a failed step too.
            QSqlQuery fk(db);
            if (!fk.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
                r = ResultadoPaso::falla(fk.lastError());
            } else if (fk.next()) {
                // Column 2 of foreign_key_check's rows is the referenced table. The first row
                // found is enough to fail the step.
                r = ResultadoPaso::falla(
                    QStringLiteral("quedarían registros sin su referencia en ") +
                    fk.value(2).toString());
            }
            fk.finish();
        }
        // The version is written inside the step's transaction, so the changes and the new version
        // are committed together or not at all.
        if (r.ok && !ejecuta(db, QStringLiteral("PRAGMA user_version = %1").arg(v + 1), &e))
            r = ResultadoPaso::falla(e);
        if (r.ok && !ejecuta(db, QStringLiteral("COMMIT"), &e)) r = ResultadoPaso::falla(e);
        if (!r.ok) {
            // The rollback undoes both the step and the version, and the file stays at v, which
            // versionFinal already holds.
            ejecuta(db, QStringLiteral("ROLLBACK"), nullptr);
            if (r.registrosInvalidos) {
                res.estado = EstadoArchivo::Detenido;
                res.folios = r.folios;
                res.motivo = QStringLiteral(
                    "tiene registros que infringen las reglas de la nueva "
                    "estructura");
            } else {
                res.estado = EstadoArchivo::Fallido;
                res.motivo = QStringLiteral("no se pudo actualizar de la versión ") +
                             QString::number(v) + QStringLiteral(" (") + r.texto() +
                             QLatin1Char(')');
            }
            return res;
        }
        res.versionFinal = v + 1;
    }
    res.estado = EstadoArchivo::Actualizado;
    return res;
}

}  // namespace duvo::maintenance
