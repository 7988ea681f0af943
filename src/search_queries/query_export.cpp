/*
 * Writes the rows of GenConsul to a file in one of three forms: a SQLite database for the Access
 * option, an xlsx workbook, or a dBASE III table. exportaGenConsul checks the target and reads
 * GenConsul's columns, then builds a Destino. It calls abre, then fila for each row in rowid
 * order, then cierra, and calls descarta after any failure or cancel. asignaDatos is the window's
 * entry point: it asks for the file, makes GenConsul from consultaExportada() when the window has
 * not, exports, and shows the outcome. NavegacionResultado tracks the result window's current
 * record, and FilasGenConsul serves grid cells from GenConsul in cached blocks of 500 rows.
 */
#include "search_queries/query_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <cstdio>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/work_folder.h"
#include "common/ui/ui.h"
#include "formats/dbase.h"
#include "formats/xlsx_writer.h"
#include "search_queries/query_helpers.h"

namespace duvo::search {

namespace {

// With 5000 rows, avance is called at 0, 2000 and 4000, then with 5000 once the file is closed.
constexpr qint64 kPasoAvance = 2000;  // rows between two progress reports

// The canonical path resolves links and ".." so that two spellings of one file compare equal; it
// is empty for a file that does not exist yet, and the absolute path is used then.
QString rutaComparable(const QString &path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

struct ColumnaGen {
    QString nombre;
    QString tipo;  // declared type
};

QList<ColumnaGen> columnasGenConsul(QSqlDatabase db) {
    QList<ColumnaGen> r;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA table_info(GenConsul)")))
        while (q.next()) r.append({q.value(1).toString(), q.value(2).toString().toUpper()});
    return r;
}

// One output format: receives the rows in order.
class Destino {
public:
    virtual ~Destino() = default;
    // abre is called once before any fila and cierra once after the last row; after any false
    // result, or a cancel, the caller calls descarta instead.
    virtual bool abre(QString *error) = 0;
    virtual bool fila(const QSqlRecord &r, QString *error) = 0;
    virtual bool cierra(QString *error) = 0;  // renames onto the target
    virtual void descarta() = 0;
};

// ---- database file (SQLite) ----
class DestinoBase : public Destino {
public:
    // Writes into a temporary file first and renames it onto destino_ only in cierra.
    DestinoBase(QString destino, QString tabla, QList<ColumnaGen> cols)
        : destino_(std::move(destino)), tabla_(std::move(tabla)), cols_(std::move(cols)) {}
    // This cleans up an export that was abandoned. After a successful cierra, temp_ and conexion_
    // are already empty, so only the smart pointers are reset here.
    ~DestinoBase() override { descarta(); }
    bool abre(QString *error) override {
        temp_ = temporal::junto(destino_, temporal::Clase::Part);
        // Recorded before it exists when outside Datos: the next start removes
        // it if this run is killed.
        registro_ = std::make_unique<RegistroTemporal>(temp_);
        // temp_ is cleared before the failure so that descarta does not remove a file this object
        // never made.
        if (!registro_->valido()) {
            const QString why = registro_->error();
            temp_.clear();
            registro_.reset();
            return falla(error, why);
        }
        // A UUID makes the name unique, so this connection cannot collide with any other in Qt's
        // connection registry.
        conexion_ = QStringLiteral("exporta_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion_);
        d.setDatabaseName(temp_);
        if (!d.open()) return falla(error, d.lastError().text());
        QSqlError e;
        QStringList defs, marcas;
        for (const ColumnaGen &c : cols_) {
            defs << db::ident(c.nombre) + (c.tipo.isEmpty() ? QString() : QLatin1Char(' ') + c.tipo);
            marcas << QStringLiteral("?");
        }
        // The table name is any title (nombreTablaExportacion), always quoted.
        if (!db::exec(d, QStringLiteral("PRAGMA journal_mode=OFF"), {}, &e) ||
            !db::exec(d, QStringLiteral("CREATE TABLE ") + db::ident(tabla_) + QStringLiteral(" (") +
                             defs.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      {}, &e) ||
            !d.transaction())
            return falla(error, db::errorDescription(e.isValid() ? e : d.lastError()));
        ins_ = std::make_unique<QSqlQuery>(d);
        // The insert is prepared once and bound again for each row; the table is always quoted
        // because its name comes from the file name.
        if (!ins_->prepare(QStringLiteral("INSERT INTO ") + db::ident(tabla_) + QStringLiteral(" VALUES (") +
                           marcas.join(QStringLiteral(", ")) + QLatin1Char(')')))
            return falla(error, ins_->lastError().text());
        return true;
    }
    bool fila(const QSqlRecord &r, QString *error) override {
        // Values are bound by position. The record comes from SELECT * on GenConsul, whose columns
        // are in the same order as cols_, from which the table was made.
        for (int i = 0; i < r.count(); ++i) ins_->bindValue(i, r.value(i));
        if (!ins_->exec()) return falla(error, ins_->lastError().text());
        return true;
    }
    bool cierra(QString *error) override {
        // The query is released before the commit and before removeDatabase, so that no query
        // still holds the connection while it is removed.
        ins_.reset();
        QSqlDatabase d = QSqlDatabase::database(conexion_, false);
        if (!d.commit()) return falla(error, d.lastError().text());
        d.close();
        // d is reset to an empty handle so that no copy of the connection is alive when
        // removeDatabase runs.
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(conexion_);
        conexion_.clear();
        QString razon;
        // The rename happens only after the file is closed. On failure temp_ is still set, so the
        // caller's descarta removes the partial file.
        if (!temporal::renombra(temp_, destino_, &razon))
            return falla(error, QStringLiteral("No se pudo reemplazar el archivo ") + destino_ +
                                    QStringLiteral(": ") + razon);
        temp_.clear();
        registro_.reset();
        return true;
    }
    void descarta() override {
        ins_.reset();
        if (!conexion_.isEmpty()) {
            {
                // The inner block ends this handle before removeDatabase is called.
                QSqlDatabase d = QSqlDatabase::database(conexion_, false);
                if (d.isOpen()) {
                    d.rollback();
                    d.close();
                }
            }
            QSqlDatabase::removeDatabase(conexion_);
            conexion_.clear();
        }
        if (!temp_.isEmpty()) QFile::remove(temp_);
        temp_.clear();
        registro_.reset();
    }

private:
    // Every failure message of this writer names the target file before the reason.
    bool falla(QString *error, const QString &why) {
        if (error) *error = QStringLiteral("No se pudo escribir la base de datos ") + destino_ +
                            QStringLiteral(": ") + why;
        return false;
    }
    QString destino_, tabla_, temp_, conexion_;
    std::unique_ptr<RegistroTemporal> registro_;
    QList<ColumnaGen> cols_;
    std::unique_ptr<QSqlQuery> ins_;
};

// ---- Excel workbook ----
class DestinoExcel : public Destino {
public:
    DestinoExcel(QString destino, QList<ColumnaGen> cols)
        : destino_(std::move(destino)), cols_(std::move(cols)) {}
    bool abre(QString *error) override {
        QStringList titulos;
        for (const ColumnaGen &c : cols_) titulos << c.nombre;
        // The first row holds the GenConsul column names, on a sheet named ExcelTabla.
        return w_.open(destino_, error) && w_.addSheet(QStringLiteral("ExcelTabla"), error) &&
               w_.writeHeader(titulos, error);
    }
    bool fila(const QSqlRecord &r, QString *error) override {
        // celdas_ is reused from row to row, resized to the record's width.
        celdas_.resize(r.count());
        for (int i = 0; i < r.count(); ++i) celdas_[i] = formats::XlsxCell::fromVariant(r.value(i));
        return w_.appendRow(celdas_, error);
    }
    bool cierra(QString *error) override { return w_.close(error); }
    void descarta() override { w_.discard(); }

private:
    QString destino_;
    QList<ColumnaGen> cols_;
    formats::XlsxWriter w_;
    QList<formats::XlsxCell> celdas_;
};

// ---- dBASE III table ----
class DestinoDbase : public Destino {
public:
    DestinoDbase(QSqlDatabase db, QString destino, QList<ColumnaGen> cols)
        : db_(db), destino_(std::move(destino)), cols_(std::move(cols)) {}
    bool abre(QString *error) override {
        QList<formats::DbfField> campos;
        if (!camposDbf(&campos, error)) return false;
        // The field layout is worked out from GenConsul's data before the file is opened, so a
        // column that cannot fit fails before anything is written.
        return w_.open(destino_, campos, session().today(), error);
    }
    bool fila(const QSqlRecord &r, QString *error) override {
        valores_.resize(r.count());
        for (int i = 0; i < r.count(); ++i) valores_[i] = r.value(i);
        return w_.appendRecord(valores_, error);
    }
    bool cierra(QString *error) override { return w_.close(error); }
    void descarta() override { w_.discard(); }

private:
    // Character fields as wide as the declared width or the longest value;
    // numeric columns as numbers wide enough for every value, or character
    // fields when they hold texts that are no numbers.
    bool camposDbf(QList<formats::DbfField> *campos, QString *error) {
        // This captures the width in a declared type; for example, VARCHAR(40) gives 40.
        static const QRegularExpression ancho(QStringLiteral("\\((\\d+)\\)"));
        for (const ColumnaGen &c : cols_) {
            const QString col = db::ident(c.nombre);
            const QString txt = QStringLiteral("CAST(") + col + QStringLiteral(" AS TEXT)");
            QSqlQuery q(db_);
            // One scan per column finds five values: the longest value, the number of non-blank
            // text values, the number of reals, the most digits after the dot among reals, and the
            // longest integer part written as text. For example, 12.345 as text is 6 long with the
            // dot at 3, which gives 3 decimals, and its integer part "12" is 2 long. For -12.5 the
            // integer part "-12" is 3 long, so the sign is counted.
            const QString sql =
                QStringLiteral("SELECT MAX(LENGTH(") + col + QStringLiteral(")), ") +
                QStringLiteral("SUM(typeof(") + col + QStringLiteral(")='text' AND TRIM(") + col +
                QStringLiteral(")<>''), ") + QStringLiteral("SUM(typeof(") + col +
                QStringLiteral(")='real'), ") + QStringLiteral("MAX(CASE WHEN typeof(") + col +
                QStringLiteral(")='real' THEN LENGTH(") + txt + QStringLiteral(")-INSTR(") + txt +
                QStringLiteral(",'.') ELSE 0 END), ") + QStringLiteral("MAX(LENGTH(CAST(CAST(") + col +
                QStringLiteral(" AS INTEGER) AS TEXT))) FROM GenConsul");
            if (!q.exec(sql) || !q.next()) {
                if (error) *error = q.lastError().text();
                return false;
            }
            const int largo = q.value(0).toInt();
            // SQLite's SUM of comparisons counts the true ones; over no rows it is NULL, which
            // reads as 0 here.
            const bool textos = q.value(1).toLongLong() > 0;
            const bool reales = q.value(2).toLongLong() > 0;
            // This tests the declared type for the usual numeric affinity words, such as INTEGER,
            // NUMERIC, DOUBLE, FLOAT or DECIMAL.
            const bool numerico = c.tipo.contains(QLatin1String("INT")) ||
                                  c.tipo.contains(QLatin1String("NUM")) ||
                                  c.tipo.contains(QLatin1String("REAL")) ||
                                  c.tipo.contains(QLatin1String("DOUB")) ||
                                  c.tipo.contains(QLatin1String("FLOA")) ||
                                  c.tipo.contains(QLatin1String("DEC"));
            formats::DbfField f;
            f.name = c.nombre;
            // A numeric column holding even one non-blank text value is written as a character
            // field.
            if (numerico && !textos) {
                f.type = 'N';
                // With reals present, decimals are kept between 1 and 6. For example, an integer
                // part of 2 and 3 decimals give a length of 2 + 3 + 1 = 6.
                f.decimals = reales ? std::min(6, std::max(1, q.value(3).toInt())) : 0;
                const int entero = std::max(1, q.value(4).toInt());
                f.length = std::max(1, entero + (f.decimals > 0 ? f.decimals + 1 : 0));
                if (f.length > formats::kDbfMaxNumericLength) {
                    f.length = formats::kDbfMaxNumericLength;
                    // When the field is capped, decimals shrink to what is left after the integer
                    // digits and two more positions; they become 0 when the integer part alone
                    // fills the width.
                    f.decimals = std::min(f.decimals, f.length - 2 - entero);
                    if (f.decimals < 0) f.decimals = 0;
                }
            } else {
                f.type = 'C';
                const auto m = ancho.match(c.tipo);
                const int declarado = m.hasMatch() ? m.captured(1).toInt() : 0;
                // The widest of 1, the declared width and the longest value is taken; for example,
                // VARCHAR(40) holding a 55-character value gives 55.
                f.length = std::max({1, declarado, largo});
                if (f.length > formats::kDbfMaxCharLength) {
                    // Only values that are actually too long are refused; a declared width that is
                    // merely too large is cut to the maximum.
                    if (largo > formats::kDbfMaxCharLength) {
                        if (error)
                            *error = QStringLiteral("La columna %1 tiene textos de más de %2 "
                                                    "caracteres, que dBASE no admite")
                                         .arg(c.nombre)
                                         .arg(formats::kDbfMaxCharLength);
                        return false;
                    }
                    f.length = formats::kDbfMaxCharLength;
                }
            }
            campos->append(f);
        }
        return true;
    }

    QSqlDatabase db_;
    QString destino_;
    QList<ColumnaGen> cols_;
    formats::DbfWriter w_;
    QList<QVariant> valores_;
};

}  // namespace

QString filtroExportacion(FormatoSalida f) {
    // default covers Dbase, and also Imprimir, which has no file.
    switch (f) {
    case FormatoSalida::Access: return QStringLiteral("Base de datos (*.mdb)");
    case FormatoSalida::Excel: return QStringLiteral("Microsoft Excel (*.xlsx)");
    default: return QStringLiteral("Archivo Dbase (*.dbf)");
    }
}

QString extensionExportacion(FormatoSalida f) {
    switch (f) {
    case FormatoSalida::Access: return QStringLiteral("mdb");
    case FormatoSalida::Excel: return QStringLiteral("xlsx");
    default: return QStringLiteral("dbf");
    }
}

QString textoFormato(FormatoSalida f) {
    switch (f) {
    case FormatoSalida::Access: return QStringLiteral("A c c e s s");
    case FormatoSalida::Excel: return QStringLiteral("E x c e l");
    default: return QStringLiteral("D b a s e");
    }
}

// Returns the reason the path cannot be a target, or an empty string when it can. The path may not
// be the template database, the working database or the file of any open connection.
QString problemaDestino(const QString &path) {
    if (path.trimmed().isEmpty()) return QStringLiteral("No se indicó el archivo de destino.");
    const QFileInfo fi(path);
    if (fi.isDir()) return QStringLiteral("El destino ") + path + QStringLiteral(" es una carpeta.");
    if (!fi.absoluteDir().exists())
        return QStringLiteral("No existe la carpeta ") + fi.absolutePath() + QLatin1Char('.');
    const QString destino = rutaComparable(path);
    if (destino == rutaComparable(paths::plantillaPath()))
        return QStringLiteral("No se puede exportar sobre la base de datos plantilla ") + path +
               QLatin1Char('.');
    const QString trabajo = db::cnBD().databaseName();
    if (!trabajo.isEmpty() && destino == rutaComparable(trabajo))
        return QStringLiteral("No se puede exportar sobre la base de datos de trabajo ") + path +
               QLatin1Char('.');
    // Every connection in Qt's registry is checked, exports in progress included; ":memory:" is
    // skipped because it names no file.
    for (const QString &n : QSqlDatabase::connectionNames()) {
        const QSqlDatabase d = QSqlDatabase::database(n, false);
        if (!d.databaseName().isEmpty() && d.databaseName() != QLatin1String(":memory:") &&
            destino == rutaComparable(d.databaseName()))
            return QStringLiteral("No se puede exportar sobre la base de datos abierta ") + path +
                   QLatin1Char('.');
    }
    return {};
}

QString nombreTablaExportacion(const QString &path) {
    // The table name is the file name up to its first dot; for example, lista.v2.mdb gives lista,
    // and .mdb gives an empty name.
    const QString nombre = QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
    // SQLite keeps the names that begin with "sqlite_" for itself; any other
    // name is written quoted.
    if (nombre.isEmpty() || nombre.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return {};
    return nombre;
}

ResultadoExportacion exportaGenConsul(QSqlDatabase db, FormatoSalida f, const QString &destino,
                                      const AvanceExportacion &avance) {
    ResultadoExportacion r;
    const QString problema = problemaDestino(destino);
    if (!problema.isEmpty()) {
        r.error = problema;
        return r;
    }
    const QList<ColumnaGen> cols = columnasGenConsul(db);
    if (cols.isEmpty()) {
        r.error = QStringLiteral("No existe la tabla de la consulta.");
        return r;
    }
    // Each Destino writes to the absolute path.
    const QString ruta = QFileInfo(destino).absoluteFilePath();
    std::unique_ptr<Destino> d;
    switch (f) {
    case FormatoSalida::Access: {
        const QString tabla = nombreTablaExportacion(ruta);
        if (tabla.isEmpty()) {
            r.error = QStringLiteral("El nombre del archivo %1 no sirve como nombre de tabla: "
                                     "escriba un nombre antes del primer punto que no empiece "
                                     "con \"sqlite_\".")
                          .arg(QFileInfo(ruta).fileName());
            return r;
        }
        d = std::make_unique<DestinoBase>(ruta, tabla, cols);
        break;
    }
    case FormatoSalida::Excel: d = std::make_unique<DestinoExcel>(ruta, cols); break;
    case FormatoSalida::Dbase: d = std::make_unique<DestinoDbase>(db, ruta, cols); break;
    case FormatoSalida::Imprimir: r.error = QStringLiteral("Formato no válido."); return r;
    }
    // The total is counted before writing and is used only in the progress reports.
    const qint64 total = db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GenConsul")).toLongLong();
    if (!d->abre(&r.error)) {
        d->descarta();
        return r;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM GenConsul ORDER BY rowid"))) {
        r.error = q.lastError().text();
        d->descarta();
        return r;
    }
    // The first report, with 0 rows, lets the operator cancel before any row is written; avance
    // returning false means cancel.
    if (avance && !avance(0, total)) {
        r.cancelado = true;
        d->descarta();
        return r;
    }
    while (q.next()) {
        if (!d->fila(q.record(), &r.error)) {
            d->descarta();
            return r;
        }
        ++r.filas;
        if (avance && r.filas % kPasoAvance == 0 && !avance(r.filas, total)) {
            r.cancelado = true;
            d->descarta();
            return r;
        }
    }
    // next() also returns false when a read fails, so lastError tells a failure apart from the end
    // of the rows.
    if (q.lastError().isValid()) {
        r.error = q.lastError().text();
        d->descarta();
        return r;
    }
    // The read on GenConsul is finished before the target is closed, so no statement stays active
    // on db.
    q.finish();
    if (!d->cierra(&r.error)) {
        d->descarta();
        return r;
    }
    // The last report carries the full count; its answer is ignored because nothing is left to
    // cancel.
    if (avance) avance(r.filas, total);
    r.ok = true;
    return r;
}

// Buttons 1–4 are first, previous, next and last. The method returns true when a move runs past an
// edge, or for any of these buttons when there are no rows; for example, with 10 rows at pos_ 9,
// button 3 stays at 9 and returns true. Any other button returns false.
bool NavegacionResultado::mueve(int boton) {
    if (filas_ <= 0) return boton >= 1 && boton <= 4;
    switch (boton) {
    case 1: pos_ = 0; return false;
    case 2:
        if (pos_ <= 0) {
            pos_ = 0;
            return true;
        }
        --pos_;
        return false;
    case 3:
        if (pos_ >= filas_ - 1) {
            pos_ = filas_ - 1;
            return true;
        }
        ++pos_;
        return false;
    case 4: pos_ = filas_ - 1; return false;
    }
    return false;
}

QString NavegacionResultado::titulo() const {
    // pos_ counts from 0, and the title shows it counting from 1.
    return QStringLiteral("Muestra Consulta. Registro: %1 de %2").arg(pos_ + 1).arg(filas_);
}

ResultadoGuardar asignaDatos(QSqlDatabase db, const AvanceExportacion &avance) {
    const QString titulo = QStringLiteral("Exportar Datos");
    const ConsultaExportada &ce = consultaExportada();
    const FormatoSalida f = ce.formato;
    const QString ext = extensionExportacion(f);
    // The dialog proposes DB1 with the format's extension in the data folder.
    QString ruta = ui::ui().saveFile(titulo, QDir(paths::datosDir()).filePath(QStringLiteral("DB1.") + ext),
                                     filtroExportacion(f));
    // An empty file name means the chosen path ended in a folder separator.
    if (ruta.isEmpty() || QFileInfo(ruta).fileName().isEmpty()) return ResultadoGuardar::Cancelado;
    if (QFileInfo(ruta).suffix().isEmpty()) {
        // The dialog adds no extension; the name gets the format's, and a file
        // of that name was not asked about yet.
        ruta += QLatin1Char('.') + ext;
        if (QFileInfo::exists(ruta) &&
            ui::ui().msgBox(QStringLiteral("El archivo ") + ruta +
                                QStringLiteral(" ya existe. ¿Desea reemplazarlo?"),
                            ui::Icon::Question, ui::Buttons::YesNo, titulo) != ui::Answer::Yes)
            return ResultadoGuardar::Cancelado;
    }
    const QString problema = problemaDestino(ruta);
    if (!problema.isEmpty()) {
        ui::ui().msgBox(problema, ui::Icon::Critical, ui::Buttons::OK, titulo);
        return ResultadoGuardar::Fallo;
    }
    ResultadoExportacion r;
    {
        std::optional<ui::Hourglass> reloj(std::in_place);
        QSqlError err;
        // propia is true when the window has not already made GenConsul; the table is then made
        // here from the make-table statement and dropped once this file is written.
        const bool propia = !db::tempTableExists(db, tablaGenConsul());
        // && short-circuits, so creaGenConsul runs only when the table is missing.
        if (propia && !creaGenConsul(db, ce.sSQLConsultaInto, ce.bindsInto, ce.columnas, &err)) {
            // The box that tells of the failure comes with the arrow.
            reloj.reset();
            if (!muestraErrorDeCorrida(err))
                ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK, titulo);
            return ResultadoGuardar::Fallo;
        }
        // Errors and cancels come back in r; the hourglass ends with this block, before any
        // message is shown.
        r = exportaGenConsul(db, f, ruta, avance);
        // Rows made only for this file go with it.
        if (propia) eliminaGenConsul(db);
    }
    if (r.ok) return ResultadoGuardar::Exportado;
    if (r.cancelado) {
        ui::ui().msgBox(QStringLiteral("Se canceló la exportación; no se escribió el archivo."),
                        ui::Icon::Information, ui::Buttons::OK, titulo);
        return ResultadoGuardar::Cancelado;
    }
    ui::ui().msgBox(QStringLiteral("No se pudo exportar la consulta.\n") + r.error, ui::Icon::Critical,
                    ui::Buttons::OK, titulo);
    return ResultadoGuardar::Fallo;
}

FilasGenConsul::FilasGenConsul(QSqlDatabase db) : db_(db) {
    for (const ColumnaGen &c : columnasGenConsul(db)) nombres_ << c.nombre;
    // The row count is taken once; rows added to GenConsul later are not seen.
    filas_ = db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM GenConsul")).toLongLong();
}

QVariant FilasGenConsul::valor(qint64 fila, int columna) {
    constexpr qint64 kBloque = 500;
    if (fila < 0 || fila >= filas_) return {};
    // Row numbers count from 0 and rowids from 1. For example, fila 1234 is in block 2, which is
    // loaded as rowids 1001–1500, and is entry 234 of that block.
    const qint64 b = fila / kBloque;
    auto it = bloques_.find(b);
    if (it == bloques_.end()) {
        QList<QVariantList> bloque;
        {
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            // GenConsul is made in one statement, so its row ids run from 1 in
            // the query's order.
            if (db::execQuery(q,
                              QStringLiteral("SELECT * FROM GenConsul WHERE rowid BETWEEN ? AND ? "
                                             "ORDER BY rowid"),
                              {b * kBloque + 1, (b + 1) * kBloque}))
                while (q.next()) {
                    QVariantList r;
                    // Each cached row keeps as many values as GenConsul had columns when this
                    // object was built.
                    for (int i = 0; i < nombres_.size(); ++i) r << q.value(i);
                    bloque << r;
                }
        }
        // At most 8 blocks are kept; the oldest one loaded is dropped first, however recently it
        // was read.
        if (orden_.size() >= 8) bloques_.remove(orden_.takeFirst());
        orden_ << b;
        it = bloques_.insert(b, bloque);
    }
    // A block whose query failed is cached empty, so its cells, like an out-of-range column, read
    // as a null QVariant.
    return it->value(int(fila - b * kBloque)).value(columna);
}

}  // namespace duvo::search
