/*
 * Builds and checks the working database's file name from the start parameters, creates that
 * database from the template, sweeps what killed runs left in Datos, and reads and writes the one
 * configuration row. prCopiaBaseDatos needs the template (db::ensureTemplate), copies it under a
 * hidden temporary name in Datos, stamps the row on a connection of its own, closes that
 * connection and only then renames the copy into place with temporal::renombra. fnObtieneDatoCfg
 * and prActualizaFechaCierre work through db::cnBD, which must already be open. Failures are shown
 * in a critical message box titled after the routine. Dates are dd/mm/yyyy in the session and ISO
 * in the table.
 */
#include "common/working_db.h"

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/work_folder.h"
#include "common/session.h"
#include "common/ui/ui.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>

namespace duvo {

namespace {

const QString kTituloCopia = QStringLiteral("DUVO - prCopiaBaseDatos");
const QString kTituloDato = QStringLiteral("DUVO - fnObtieneDatoCfg");
const QString kTituloFecha = QStringLiteral("DUVO - prActualizaFechaCierre");

// anchoredPattern makes the whole value match, not just part of it; the expression is compiled
// anew on each call.
bool parteValida(const QString &v, const char *pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)))
        .match(v)
        .hasMatch();
}

// dd/mm/yyyy -> the date, invalid when the text is no real date.
QDate fechaDeTexto(const QString &t) {
    // A date that does not exist, such as 31/02/2024, gives an invalid QDate.
    return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void muestraError(const QString &texto, const QString &titulo) {
    ui::ui().message(texto, ui::Icon::Critical, titulo);
}

}  // namespace

QString armaNombreBD(const StartParameters &p, QString *error) {
    auto refuse = [&](const QString &what, const QString &value) {
        if (error)
            *error = QStringLiteral("El parámetro de inicio ") + what + QStringLiteral(" (\"") +
                     value +
                     QStringLiteral("\") no es válido para formar el nombre de la base de datos.");
        return QString();
    };
    // Any other profile ends in the default case with an empty name and this cleared error, so no
    // reason is given.
    if (error) error->clear();
    if (!parteValida(p.sAnoActual, "[0-9]{4}")) return refuse(QStringLiteral("Año"), p.sAnoActual);
    // The year's last two digits: "2024" gives "24".
    const QString ano = p.sAnoActual.mid(2, 2);
    // An empty state passes (0 to 2 digits).
    if (!parteValida(p.sEstadoActual, "[0-9]{0,2}"))
        return refuse(QStringLiteral("Entidad"), p.sEstadoActual);
    QString sufijo;
    switch (p.iPerfilAcceso) {
    case 0:
    case 1:
        if (!parteValida(p.sLugarCaptura, "[A-Za-z0-9]{0,2}"))
            return refuse(QStringLiteral("Institución"), p.sLugarCaptura);
        sufijo = QStringLiteral("_") + p.sLugarCaptura;
        break;
    case 2:
        if (!parteValida(p.sLugarCaptura, "[A-Za-z0-9]{0,2}"))
            return refuse(QStringLiteral("Institución"), p.sLugarCaptura);
        if (!parteValida(p.sJurActual, "[0-9]{0,2}"))
            return refuse(QStringLiteral("Jurisdicción"), p.sJurActual);
        sufijo = QStringLiteral("_") + p.sLugarCaptura + p.sJurActual;
        break;
    case 3:
        if (!parteValida(p.sCluesCaptura, "[A-Za-z0-9]{0,11}"))
            return refuse(QStringLiteral("CLUES"), p.sCluesCaptura);
        sufijo = QStringLiteral("_") + p.sCluesCaptura;
        break;
    case 4:
        if (!parteValida(p.sMpoCaptura, "[0-9]{0,3}"))
            return refuse(QStringLiteral("Municipio"), p.sMpoCaptura);
        sufijo = QStringLiteral("_SEMEFO") + p.sMpoCaptura;
        break;
    default: return QString();
    }
    // For example, year "2024", state "09", profile 2, institution "SS" and jurisdiction "01" give
    // "/DUVO2409_SS01.mdb".
    return QStringLiteral("/DUVO") + ano + p.sEstadoActual + sufijo + QStringLiteral(".mdb");
}

void prArmaNombreBD() {
    Session &s = session();
    // No error pointer is passed; an empty sNombreBD is the only sign of a refusal.
    s.sNombreBD = armaNombreBD(s.startParameters());
}

bool nombreBDValido(const QString &name) {
    // The separator is optional: "/DUVO2409_SS01.mdb" and "\DUVO2409_SS01.mdb" pass, while
    // "../x.mdb" or a name with a dot inside does not.
    return parteValida(name, "[/\\\\]?DUVO[A-Za-z0-9_]*\\.mdb");
}

bool prCopiaBaseDatos(const QString &nombre, int propietario) {
    // Held in an optional so that fail can drop the hourglass before its box is shown.
    std::optional<ui::Hourglass> busy(std::in_place);
    // The box that tells of a failure comes with the arrow.
    auto fail = [&](const QString &m) {
        busy.reset();
        muestraError(m, kTituloCopia);
        return false;
    };
    if (!nombreBDValido(nombre))
        return fail(QStringLiteral("El nombre de base de datos \"") + nombre +
                    QStringLiteral("\" no es válido."));
    // The file name without its leading separator: what NombreBD keeps.
    const QString simple =
        (nombre.startsWith(QLatin1Char('/')) || nombre.startsWith(QLatin1Char('\\')))
            ? nombre.mid(1)
            : nombre;
    QString err;
    // Builds the template when it is missing.
    if (!db::ensureTemplate(&err)) return fail(err);

    const QString destino = paths::datosDir() + QLatin1Char('/') + simple;
    // Only a missing file lets creation go on; an existing database or any other kind of file is
    // refused.
    switch (db::sniff(destino)) {
    case db::FileKind::Missing: break;
    case db::FileKind::SQLite:
        return fail(QStringLiteral("La base de datos ") + simple +
                    QStringLiteral(" ya existe; no se reemplaza."));
    default:
        return fail(
            QStringLiteral("El archivo ") + simple +
            QStringLiteral(" ya existe pero no es una base de datos válida o está "
                           "dañado. No se reemplaza: retírelo o restáurelo desde un respaldo."));
    }

    // The temporary copy lies beside its target in Datos, in the hidden ".tmp" form that
    // limpiaTemporales removes after a killed run.
    const QString tmp = temporal::junto(paths::datosDir() + QLatin1Char('/') + simple, temporal::Clase::Tmp);
    // Removes only the copy and its "-journal".
    auto limpia = [&]() {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
    };
    // QFile::copy does not overwrite an existing file.
    if (!QFile::copy(paths::plantillaPath(), tmp)) {
        limpia();
        return fail(QStringLiteral("No se pudo copiar la base de datos plantilla a ") + simple);
    }
    // A copy keeps the template's mode: the working database is the user's alone.
    paths::makeFilePrivate(tmp);

    // Stamp the configuration row of the new copy, on a connection of its own.
    const QString conn = QStringLiteral("duvo_copia_bd");
    // Stays empty while every step succeeds; its text decides between renaming and cleaning up.
    QString message;
    if (!db::openFile(tmp, conn, &message)) {
        limpia();
        return fail(message);
    }
    {
        QSqlDatabase d = QSqlDatabase::database(conn, false);
        const Session &s = session();
        bool anoOk = false;
        // A year that is not a number is written as Null.
        const int ano = s.sAnoActual.trimmed().toInt(&anoOk);
        const QDate cierre = fechaDeTexto(s.sFechaCierre);
        // The order matches the placeholders of both the UPDATE and the INSERT.
        const QVariantList values{
            simple, propietario, anoOk ? QVariant(ano) : QVariant(),
            cierre.isValid() ? QVariant(cierre.toString(Qt::ISODate)) : QVariant()};
        QSqlError e;
        int rows = 0;
        // The UPDATE is tried first; zero rows means the template has no row 1, so the INSERT adds
        // it.
        if (!db::exec(d,
                      QStringLiteral("UPDATE DUVOCfgIni SET NombreBD = ?, Propietario = ?, "
                                     "TipoBase = 0, Anio = ?, FechaCierre = ? WHERE IdSistema = 1"),
                      values, &e, &rows)) {
            message = db::errorText(e);
        } else if (rows == 0 &&
                   !db::exec(d,
                             QStringLiteral("INSERT INTO DUVOCfgIni (IdSistema, NombreBD, "
                                            "Propietario, TipoBase, Anio, FechaCierre) "
                                            "VALUES (1, ?, ?, 0, ?, ?)"),
                             values, &e)) {
            message = db::errorText(e);
        }
    }
    // The connection is closed on success and on failure alike, before the file is renamed or
    // removed.
    db::closeConnection(conn);
    QString razon;
    // The rename is tried only when stamping succeeded.
    if (message.isEmpty() && !temporal::renombra(tmp, destino, &razon))
        message = QStringLiteral("No se pudo crear el archivo ") + destino + QStringLiteral(": ") + razon;
    if (!message.isEmpty()) {
        limpia();
        return fail(message);
    }
    return true;
}

int limpiaTemporales() {
    // The compaction's copy "RDO<rest>.mdb" of the working database
    // "DUVO<rest>.mdb"; the copy is renamed over its database when complete.
    static const QRegularExpression compacta(
        QStringLiteral("^RDO([A-Za-z0-9_]*\\.mdb)(-journal|-wal|-shm)?$"));
    QDir datos(paths::datosDir());
    // Recorded files and the work folder come first; their count starts n.
    int n = CarpetaTrabajo::barreAlArrancar(datos.path());
    const QStringList nombres =
        datos.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &f : nombres) {
        // With journals, so a database copy's "-journal", "-wal" and "-shm" go too.
        if (temporal::esNombre(f, true)) {
            if (datos.remove(f)) ++n;
            continue;
        }
        // Only beside the database it copies: a copy without its database
        // may be the last one of its certificates, and stays.
        const auto m = compacta.match(f);
        // The listing was taken before any removal: "RDO2409_SS01.mdb-journal" goes only when
        // "DUVO2409_SS01.mdb" was listed.
        if (m.hasMatch() && nombres.contains(QStringLiteral("DUVO") + m.captured(1)) &&
            datos.remove(f))
            ++n;
    }
    return n;
}

QString fnObtieneDatoCfg(const QString &columna) {
    static const QStringList kColumnas{
        QStringLiteral("IdSistema"), QStringLiteral("NombreBD"), QStringLiteral("Propietario"),
        QStringLiteral("TipoBase"),  QStringLiteral("Anio"),     QStringLiteral("FechaCierre")};
    QString nombre;
    // Case-insensitive and trimmed, and the canonical spelling is kept, so " fechacierre " becomes
    // "FechaCierre" and only a listed name reaches the SQL text.
    for (const QString &c : kColumnas)
        if (c.compare(columna.trimmed(), Qt::CaseInsensitive) == 0) nombre = c;
    if (nombre.isEmpty()) {
        muestraError(QStringLiteral("La tabla DUVOCfgIni no tiene la columna ") + columna,
                     kTituloDato);
        return QString();
    }
    if (!db::cnBDOpen()) {
        muestraError(QStringLiteral("La conexión a la base de datos no está abierta."),
                     kTituloDato);
        return QString();
    }
    QSqlQuery q(db::cnBD());
    if (!q.exec(QStringLiteral("SELECT ") + nombre +
                QStringLiteral(" FROM DUVOCfgIni WHERE IdSistema = 1"))) {
        muestraError(db::errorText(q.lastError()), kTituloDato);
        return QString();
    }
    // No row gives an empty result without any message.
    if (!q.next()) return QString();
    const QVariant v = q.value(0);
    if (v.isNull()) {
        muestraError(QStringLiteral("94 - Uso no válido de Null"), kTituloDato);
        return QString();
    }
    if (nombre == QLatin1String("FechaCierre")) {
        // The first ten characters hold the ISO date even when a time follows; a value that is not
        // a date comes back as stored.
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        if (d.isValid()) return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return v.toString();
}

bool prActualizaFechaCierre(const QString &fecha) {
    // The date is checked before the connection is.
    const QDate d = fechaDeTexto(fecha);
    if (!d.isValid()) {
        muestraError(QStringLiteral("La fecha de cierre \"") + fecha +
                         QStringLiteral("\" no es una fecha válida (dd/mm/aaaa)."),
                     kTituloFecha);
        return false;
    }
    if (!db::cnBDOpen()) {
        muestraError(QStringLiteral("La conexión a la base de datos no está abierta."),
                     kTituloFecha);
        return false;
    }
    QSqlError e;
    if (!db::exec(db::cnBD(),
                  QStringLiteral("UPDATE DUVOCfgIni SET FechaCierre = ? WHERE IdSistema = 1"),
                  {d.toString(Qt::ISODate)}, &e)) {
        muestraError(db::errorText(e), kTituloFecha);
        return false;
    }
    return true;
}

bool fnPermisoPerfil(int propietario, int perfil) {
    switch (perfil) {
    // For example, profile 2 may open a database owned by 3 or 4, and profile 3 only one owned by
    // 3.
    case 0: return true;
    case 1: return propietario != 0;
    case 2: return propietario != 0 && propietario != 1;
    case 3: return propietario == 3;
    case 4: return propietario == 4;
    default: return false;
    }
}

}  // namespace duvo
