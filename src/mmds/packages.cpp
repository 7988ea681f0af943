#include "mmds/packages.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo::mmds {

namespace {

// The column order here must match columnasPaquetes and the q.value(0..6) indices read in
// leePaquetes.
const QString kSelectPaquetes = QStringLiteral(
    "SELECT CONSECUTIVO, FECHA_GENERA, RECIBIDO, FOLIO_INICIAL, FOLIO_FINAL, CANTIDAD, ARCHIVO "
    "FROM DEF_PAQUETESMMDS");

// The entries directly in the folder whose names begin with "MMDS", any case.
QFileInfoList entradasMMDS(const QString &carpeta) {
    QDir d(carpeta);
    d.setNameFilters({QStringLiteral("MMDS*")});
    // Hidden and system entries are listed too, so no MMDS file escapes a reset or a name check.
    // Folders and links also come back, so callers filter by type themselves.
    d.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return d.entryInfoList();
}

// A regular file itself, not a link to one (lstat does not follow links).
bool esArchivoRegular(const QString &ruta) {
    struct stat st;
    // A failed lstat (no such path, no access) counts as not a regular file. A symlink reports
    // S_IFLNK, not S_IFREG.
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void muestraErrorSql(const QSqlError &e) {
    ui::ui().message(db::errorText(e), ui::Icon::Critical);
}

}  // namespace

// Only ASCII 0-9 pass; other Unicode digits are rejected. For example "0012" is true, while " 12"
// and "" are false.
bool soloDigitos(const QString &s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

const QStringList &columnasPaquetes() {
    static const QStringList c{QStringLiteral("CONSECUTIVO"),   QStringLiteral("FECHA_GENERA"),
                               QStringLiteral("RECIBIDO"),      QStringLiteral("FOLIO_INICIAL"),
                               QStringLiteral("FOLIO_FINAL"),   QStringLiteral("CANTIDAD"),
                               QStringLiteral("ARCHIVO")};
    return c;
}

// No padding is done here: "0012" gives "MMDS0012.dbf", and "12" would give "MMDS12.dbf".
QString archivoPaquete(const QString &consecutivo) {
    return QStringLiteral("MMDS") + consecutivo + QStringLiteral(".dbf");
}

// The column widths fit a four-digit number, a dd/mm/yyyy date and a twelve-character file name
// such as "MMDS0001.dbf". The result of exec is ignored.
void prCreaTablaPaquetesMMDS(QSqlDatabase db) {
    // The same definition as schema.sql's; an existing table is kept as it is.
    db::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS DEF_PAQUETESMMDS ("
                                "CONSECUTIVO VARCHAR(4), FECHA_GENERA VARCHAR(10), "
                                "RECIBIDO VARCHAR(2), FOLIO_INICIAL VARCHAR(9), "
                                "FOLIO_FINAL VARCHAR(9), CANTIDAD VARCHAR(4), "
                                "ARCHIVO VARCHAR(12))"));
}

bool prCreaCarpetaMMDS(const QString &carpeta) {
    const QFileInfo fi(carpeta);
    // exists() follows links, so a dangling link reports false. Checking isSymLink as well keeps
    // mkpath from being tried over that link.
    if (fi.exists() || fi.isSymLink()) {
        // isDir follows links, so a link to a folder is accepted as the folder.
        if (fi.isDir()) return true;
        ui::ui().message(QStringLiteral("%1 existe pero no es una carpeta: los paquetes para MMDS "
                                        "no se podrán escribir hasta que se quite o se renombre.")
                             .arg(QDir::toNativeSeparators(carpeta)));
        return false;
    }
    if (!QDir().mkpath(carpeta)) {
        // The number shown is whatever errno the failed mkpath left behind.
        ui::ui().message(QStringLiteral("%1 - No se pudo crear la carpeta %2")
                             .arg(errno)
                             .arg(QDir::toNativeSeparators(carpeta)));
        return false;
    }
    return true;
}

void preparaVisorMMDS(QSqlDatabase db, const QString &carpeta) {
    // A read-only session writes nothing: without the table its list is empty.
    if (session().UsuarioActual.soloConsulta()) return;
    prCreaTablaPaquetesMMDS(db);
    // The folder's result is ignored; a failure has already been shown to the user.
    prCreaCarpetaMMDS(carpeta);
}

bool leePaquetes(QSqlDatabase db, FiltroPaquetes filtro, QList<PaqueteMMDS> *out,
                 QSqlError *err) {
    // out is cleared first, so a failed query leaves it empty rather than holding stale rows.
    out->clear();
    QString sql = kSelectPaquetes;
    QVariantList valores;
    if (filtro != FiltroPaquetes::Todos) {
        sql += QStringLiteral(" WHERE RECIBIDO = ?");
        valores << (filtro == FiltroPaquetes::Recibidos ? QStringLiteral("Si")
                                                        : QStringLiteral("No"));
    }
    // Numbers are four digits, so text order is number order; rowid keeps rows
    // of one number in the order they were written.
    sql += QStringLiteral(" ORDER BY CONSECUTIVO, rowid");
    QSqlQuery q(db);
    if (!db::execQuery(q, sql, valores, err)) return false;
    while (q.next()) {
        PaqueteMMDS p;
        p.CONSECUTIVO = q.value(0).toString();
        p.FECHA_GENERA = q.value(1).toString();
        p.RECIBIDO = q.value(2).toString();
        p.FOLIO_INICIAL = q.value(3).toString();
        p.FOLIO_FINAL = q.value(4).toString();
        p.CANTIDAD = q.value(5).toString();
        p.ARCHIVO = q.value(6).toString();
        out->append(p);
    }
    return true;
}

// motivo must be non-null; it is written only on failure. Worked example: stored "0003" and "0007"
// give mayor 7 and the number "0008", and a folder entry "mmds0008.DBF" then blocks it.
std::optional<QString> siguienteConsecutivo(QSqlDatabase db, const QString &carpeta,
                                            QString *motivo) {
    if (!QFileInfo(carpeta).isDir()) {
        *motivo = QStringLiteral("No existe la carpeta de los paquetes para MMDS:\n%1")
                      .arg(QDir::toNativeSeparators(carpeta));
        return std::nullopt;
    }
    QSqlQuery q(db);
    QSqlError e;
    if (!db::execQuery(q, QStringLiteral("SELECT DISTINCT CONSECUTIVO FROM DEF_PAQUETESMMDS"), {},
                       &e)) {
        *motivo = db::errorText(e);
        return std::nullopt;
    }
    int mayor = 0;
    while (q.next()) {
        // Values are trimmed first, so " 12" is accepted as 12. "", "12a" and "12345" stop the
        // whole search.
        const QString c = q.value(0).toString().trimmed();
        if (!soloDigitos(c) || c.size() > 4) {
            *motivo = QStringLiteral("La lista de paquetes tiene un número que no es válido: "
                                     "\"%1\".")
                          .arg(c);
            return std::nullopt;
        }
        mayor = std::max(mayor, c.toInt());
    }
    // When 9999 is already used, the search stops instead of producing a five-digit number that
    // the VARCHAR(4) column and the name format cannot hold.
    if (mayor >= kUltimoConsecutivo) {
        *motivo = QStringLiteral("Ya se usaron todos los números de paquete (hasta %1).\n"
                                 "Para volver a empezar en 0001 use \"Resetear lista\".")
                      .arg(kUltimoConsecutivo);
        return std::nullopt;
    }
    // Pads to width 4 in base 10 with '0': 8 becomes "0008".
    const QString numero = QStringLiteral("%1").arg(mayor + 1, 4, 10, QLatin1Char('0'));
    const QString archivo = archivoPaquete(numero);
    for (const QFileInfo &fi : entradasMMDS(carpeta)) {
        if (fi.fileName().compare(archivo, Qt::CaseInsensitive) == 0) {
            *motivo = QStringLiteral("El paquete %1 no se puede generar: ya existe el archivo\n%2\n"
                                     "Muévalo a otra carpeta o use \"Resetear lista\".")
                          .arg(numero, QDir::toNativeSeparators(fi.absoluteFilePath()));
            return std::nullopt;
        }
    }
    return numero;
}

QString preguntaReseteo(const QString &carpeta) {
    // The empty QString entries become blank lines between the paragraphs of the question.
    return QStringList{
        QStringLiteral("La lista de archivos generados será borrada, incluyendo"),
        QStringLiteral("todos los archivos que se encuentran en el directorio: "),
        QDir::toNativeSeparators(carpeta + QLatin1Char('/')),
        QStringLiteral("y cuyo nombre empiece con el prefijo MMDS. ( MMDS*.* )"),
        QString(),
        QStringLiteral("Una vez realizada la operación no se podrá deshacer."),
        QString(),
        QStringLiteral("Se recomienda respaldar la carpeta antes de continuar."),
        QString(),
        QStringLiteral("¿Desea continuar?")}
        .join(QLatin1Char('\n'));
}

// The rows go first, in their own transaction, and files are deleted only after the commit. A
// failed delete therefore leaves every file in place, and reseteaLista then returns false.
bool reseteaLista(QSqlDatabase db, const QString &carpeta, QStringList *noBorrados,
                  QSqlError *err) {
    // noBorrados is cleared even when the table step fails.
    noBorrados->clear();
    ui::ui().setStatus(QStringLiteral("Borrando tabla"));
    {
        db::Transaction t(db);
        if (!t.ok()) {
            if (err) *err = t.error();
            return false;
        }
        if (!db::exec(db, QStringLiteral("DELETE FROM DEF_PAQUETESMMDS"), {}, err)) return false;
        if (!t.commit(err)) return false;
    }
    ui::ui().setStatus(QStringLiteral("Borrando archivos"));
    for (const QFileInfo &fi : entradasMMDS(carpeta)) {
        const QString ruta = fi.absoluteFilePath();
        // Links, folders and anything lstat cannot read are skipped, not deleted and not reported.
        if (!esArchivoRegular(ruta)) continue;
        // A file that cannot be removed is reported, but the result is still true because the list
        // itself is empty.
        if (!QFile::remove(ruta)) noBorrados->append(ruta);
    }
    return true;
}

// A function-local static that stays empty until assigned. Callers test it before calling.
std::function<void(const QString &)> &abreGeneradorMMDS() {
    static std::function<void(const QString &)> f;
    return f;
}

std::function<void()> &recepcionMMDS() {
    static std::function<void()> f;
    return f;
}

QString tituloVisorMMDS() { return QStringLiteral("Paquetes de codificación DUVO - MMDS"); }

QString tituloRegistro(int posicion, int filas) {
    return QStringLiteral("Muestra Consulta. Registro: %1 de %2").arg(posicion).arg(filas);
}

// Worked example: row 0 of 5 gives "Registro: 1 de 5". Row -1, or row 5 of 5, gives the window
// title, and so does any row of an empty list.
QString captionLista(int filaActual, int filas) {
    if (filaActual < 0 || filaActual >= filas) return tituloVisorMMDS();
    return tituloRegistro(filaActual + 1, filas);
}

// The form is held by reference and must outlive this object.
VisorMMDS::VisorMMDS(VisorMMDSForm &form, QSqlDatabase db, QString carpeta)
    : form_(form), db_(std::move(db)), carpeta_(std::move(carpeta)) {}

bool VisorMMDS::carga() {
    QList<PaqueteMMDS> filas;
    QSqlError e;
    bool leidas = true;
    {
        ui::Hourglass busy;
        // A missing table (a read-only user's list, made by nobody yet) holds no package.
        if (db::tableExists(db_, QStringLiteral("DEF_PAQUETESMMDS")))
            leidas = leePaquetes(db_, filtro_, &filas, &e);
        // On a failed read the grid is cleared instead of keeping the previous rows, and filas_
        // matches what the form shows.
        filas_ = leidas ? filas : QList<PaqueteMMDS>();
        form_.muestraPaquetes(filas_);
    }
    // The box that tells of a failed read comes with the arrow.
    if (!leidas) muestraErrorSql(e);
    return leidas;
}

void VisorMMDS::empiezaComando() {
    // The old stretch is reset before the new one is made, so its status text ends before the new
    // command writes any.
    estado_.reset();
    estado_.emplace();
}

// activa does not start a new stretch; the first activation uses the one built in place with the
// object.
void VisorMMDS::activa() { aplicaFiltro(FiltroPaquetes::Todos); }

void VisorMMDS::filtra(FiltroPaquetes filtro) {
    empiezaComando();
    aplicaFiltro(filtro);
}

void VisorMMDS::aplicaFiltro(FiltroPaquetes filtro) {
    filtro_ = filtro;
    form_.setFiltro(filtro);
    carga();
}

void VisorMMDS::nuevo() {
    empiezaComando();
    // The refusal check comes after the new stretch, so what the last command left is already gone
    // when the refusal shows.
    if (rehusaSoloConsulta(QStringLiteral("generar paquetes MMDS"), tituloVisorMMDS())) return;
    QString motivo;
    std::optional<QString> numero;
    {
        ui::Hourglass busy;
        numero = siguienteConsecutivo(db_, carpeta_, &motivo);
    }
    if (!numero) {
        ui::ui().message(motivo, ui::Icon::Critical);
        return;
    }
    if (abreGeneradorMMDS()) abreGeneradorMMDS()(*numero);
    // Back from the builder, the window shows every package again.
    aplicaFiltro(FiltroPaquetes::Todos);
}

// "&Recibe" needs both a reception hook and a user who may change data.
bool VisorMMDS::puedeRecibir() const { return bool(recepcionMMDS()) && puedeCambiar(); }

bool VisorMMDS::puedeCambiar() const { return !session().UsuarioActual.soloConsulta(); }

void VisorMMDS::recibe() {
    // With no hook it returns before empiezaComando, so the status panel keeps what the last
    // command left.
    if (!recepcionMMDS()) return;
    empiezaComando();
    recepcionMMDS()();
    // Back from the reception's windows, the list shows every package again.
    aplicaFiltro(FiltroPaquetes::Todos);
}

void VisorMMDS::resetea() {
    empiezaComando();
    if (rehusaSoloConsulta(QStringLiteral("resetear la lista de paquetes MMDS"), tituloVisorMMDS()))
        return;
    // The question deletes files for good: No is its default.
    if (!ui::ui().ask(preguntaReseteo(carpeta_), {}, true)) return;
    QStringList noBorrados;
    QSqlError e;
    bool ok = false;
    {
        ui::Hourglass busy;
        ok = reseteaLista(db_, carpeta_, &noBorrados, &e);
    }
    if (!ok) {
        muestraErrorSql(e);
        return;
    }
    carga();
    // The list of undeletable files is shown after the grid has been refreshed to its empty state.
    if (!noBorrados.isEmpty()) {
        QStringList rutas;
        for (const QString &r : noBorrados) rutas << QDir::toNativeSeparators(r);
        ui::ui().message(QStringLiteral("La lista quedó vacía, pero no se pudieron borrar estos "
                                        "archivos:\n") +
                             rutas.join(QLatin1Char('\n')),
                         ui::Icon::Critical);
    }
}

}  // namespace duvo::mmds
