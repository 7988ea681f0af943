#include "maintenance/safe_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/work_folder.h"

namespace duvo::maintenance {

namespace {

FalloCopia deErrno(int err, const QString &que) {
    return {err, que + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err))};
}

std::optional<FalloCopia> inyecta(PasoCopia paso, const QString &temporal) {
    if (const auto &f = inyectaFallaCopia()) return f(paso, temporal);
    return std::nullopt;
}

void borraTemporal(const QString &temporal) {
    QFile::remove(temporal);
    QFile::remove(temporal + QStringLiteral("-journal"));
    QFile::remove(temporal + QStringLiteral("-wal"));
    QFile::remove(temporal + QStringLiteral("-shm"));
}

int conexionesAbiertas = 0;

QString nombreConexion(const char *que) {
    return QStringLiteral("duvo_copia_%1_%2").arg(QLatin1String(que)).arg(++conexionesAbiertas);
}

// A private connection to a file, closed and removed with the object.
class Conexion {
public:
    Conexion(const QString &ruta, bool soloLectura, const char *que) : nombre_(nombreConexion(que)) {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
        d.setDatabaseName(ruta);
        if (soloLectura) d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!d.open()) error_ = d.lastError();
    }
    ~Conexion() {
        {
            QSqlDatabase d = QSqlDatabase::database(nombre_, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(nombre_);
    }
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(nombre_, false); }
    bool abierta() const { return !error_.isValid(); }
    const QSqlError &error() const { return error_; }

private:
    QString nombre_;
    QSqlError error_;
};

// Tables of the main schema, in name order (SQLite's own excluded).
QStringList tablas(QSqlDatabase d, QSqlError *err) {
    QStringList out;
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                               "AND name NOT LIKE 'sqlite%' ORDER BY name"))) {
        if (err) *err = q.lastError();
        return out;
    }
    while (q.next()) out << q.value(0).toString();
    return out;
}

// The size a copy of the source may take: every page of the file.
qint64 tamanoOrigen(QSqlDatabase d) {
    QSqlQuery q(d);
    qint64 pages = 0, size = 0;
    if (q.exec(QStringLiteral("PRAGMA page_count")) && q.next()) pages = q.value(0).toLongLong();
    if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next()) size = q.value(0).toLongLong();
    return pages * size;
}

QString megas(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

}  // namespace

FalloCopia deSql(const QSqlError &e) {
    return {db::errorNumber(e), db::errorDescription(e)};
}

std::function<qint64(const QString &)> &espacioLibre() {
    static std::function<qint64(const QString &)> f = &espacioLibreReal;
    return f;
}

qint64 espacioLibreReal(const QString &carpeta) {
    QStorageInfo si(carpeta);
    return si.isValid() ? si.bytesAvailable() : -1;
}

InyectaFallaCopia &inyectaFallaCopia() {
    static InyectaFallaCopia f;
    return f;
}

std::optional<FalloCopia> sincroniza(const QString &ruta) {
    const QByteArray name = QFile::encodeName(ruta);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return deErrno(errno, ruta);
    const int r = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    // Some file systems refuse to flush a folder; the data is still safe there.
    if (r != 0 && err != EINVAL && err != EROFS) return deErrno(err, ruta);
    return std::nullopt;
}

std::optional<FalloCopia> revisaCopia(QSqlDatabase origen, QSqlDatabase copia, bool completa) {
    // 11 is SQLite's "database disk image is malformed".
    const int kCorrupta = 11;
    QSqlQuery q(copia);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) return deSql(q.lastError());
    QStringList problemas;
    while (q.next()) problemas << q.value(0).toString();
    if (problemas != QStringList{QStringLiteral("ok")})
        return FalloCopia{kCorrupta, QStringLiteral("La copia no pasó la revisión de integridad: ") +
                                         problemas.mid(0, 3).join(QStringLiteral("; "))};

    QSqlError err;
    const int vOrigen = db::scalar(origen, QStringLiteral("PRAGMA user_version"), {}, &err).toInt();
    if (err.isValid()) return deSql(err);
    const int vCopia = db::scalar(copia, QStringLiteral("PRAGMA user_version"), {}, &err).toInt();
    if (err.isValid()) return deSql(err);
    if (vOrigen != vCopia)
        return FalloCopia{kCorrupta, QStringLiteral("La versión de la copia (%1) no es la del "
                                                    "original (%2).").arg(vCopia).arg(vOrigen)};

    const QStringList enOrigen = tablas(origen, &err);
    if (err.isValid()) return deSql(err);
    const QStringList enCopia = tablas(copia, &err);
    if (err.isValid()) return deSql(err);
    if (completa && enOrigen != enCopia)
        return FalloCopia{kCorrupta, QStringLiteral("La copia no tiene las tablas del original.")};
    const QSet<QString> origenes(enOrigen.begin(), enOrigen.end());
    for (const QString &t : enCopia) {
        if (!origenes.contains(t))
            return FalloCopia{kCorrupta, QStringLiteral("La copia tiene una tabla de más: ") + t};
        // Names read from the files' own schema, quoted as identifiers.
        const QString cuenta = QStringLiteral("SELECT count(*) FROM ") + db::ident(t);
        const qint64 a = db::scalar(origen, cuenta, {}, &err).toLongLong();
        if (err.isValid()) return deSql(err);
        const qint64 b = db::scalar(copia, cuenta, {}, &err).toLongLong();
        if (err.isValid()) return deSql(err);
        if (a != b)
            return FalloCopia{kCorrupta, QStringLiteral("La tabla %1 de la copia tiene %2 registros "
                                                        "y la original %3.")
                                             .arg(t)
                                             .arg(b)
                                             .arg(a)};
    }
    return std::nullopt;
}

std::optional<FalloCopia> copiaSegura(const OrdenCopia &orden) {
    const QFileInfo destino(orden.destino);
    const QString carpeta = destino.absolutePath();
    const QString temporal =
        !orden.temporal.isEmpty()
            ? orden.temporal
            : temporal::junto(orden.destino, temporal::Clase::Tmp);

    // 0. The folder and its free space; nothing is written before both pass.
    if (auto f = inyecta(PasoCopia::Carpeta, temporal)) return f;
    const QFileInfo fc(carpeta);
    if (!fc.exists()) return deErrno(ENOENT, carpeta);
    if (!fc.isDir()) return deErrno(ENOTDIR, carpeta);
    if (::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) != 0)
        return deErrno(errno, carpeta);
    if (destino.isDir()) return deErrno(EISDIR, orden.destino);

    std::optional<Conexion> propia;
    QSqlDatabase origen = orden.conexion;
    if (!origen.isValid() || !origen.isOpen()) {
        if (db::sniff(orden.origen) != db::FileKind::SQLite)
            return FalloCopia{ENOENT, QStringLiteral("No existe la base de datos o no es válida: ") +
                                          orden.origen};
        propia.emplace(orden.origen, true, "origen");
        if (!propia->abierta()) return deSql(propia->error());
        origen = propia->db();
    }

    if (auto f = inyecta(PasoCopia::Espacio, temporal)) return f;
    const qint64 necesario = tamanoOrigen(origen);
    const qint64 libre = espacioLibre()(carpeta);
    if (libre >= 0 && libre < necesario)
        return FalloCopia{ENOSPC, QStringLiteral("No hay espacio suficiente en %1: la copia necesita "
                                                 "%2 y hay %3 libres.")
                                      .arg(QDir::toNativeSeparators(carpeta), megas(necesario),
                                           megas(libre))};

    // 1. The copy, under the temporary name. Copies of this target left by a
    // killed run go first (with their records): in Datos, every one; outside
    // it, only those this installation recorded, for the folder may be shared
    // with other accounts or workstations backing up to the same name, whose
    // copies being written look the same. Then a copy outside Datos is
    // recorded before it is written, so that the next start removes it when
    // this run is killed.
    borraTemporal(temporal);
    if (orden.temporal.isEmpty())
        RegistroTemporal::barreCarpeta(
            carpeta, temporal::formaDe(QRegularExpression::escape(destino.fileName()), temporal::Clase::Tmp),
            {}, !paths::dentroDeDatos(orden.destino));
    const RegistroTemporal registro(temporal);
    if (!registro.valido()) return FalloCopia{EACCES, registro.error()};
    auto falla = [&](FalloCopia f) -> std::optional<FalloCopia> {
        borraTemporal(temporal);
        return f;
    };
    if (auto f = inyecta(PasoCopia::Copia, temporal)) return falla(*f);
    if (orden.escribe) {
        if (auto f = orden.escribe(origen, temporal)) return falla(*f);
    } else {
        QSqlQuery q(origen);
        if (!db::execQuery(q, QStringLiteral("VACUUM INTO ?"), {temporal})) {
            const QSqlError e = q.lastError();
            return falla(deSql(e));
        }
    }

    // 2. The check, on a connection of its own to the new file.
    if (auto f = inyecta(PasoCopia::Revision, temporal)) return falla(*f);
    {
        Conexion copia(temporal, true, "revision");
        if (!copia.abierta()) return falla(deSql(copia.error()));
        if (auto f = revisaCopia(origen, copia.db(), orden.completa)) return falla(*f);
    }

    // 3. Flushed, renamed over the target, the folder flushed.
    if (auto f = inyecta(PasoCopia::Sincroniza, temporal)) return falla(*f);
    if (auto f = sincroniza(temporal)) return falla(*f);
    if (auto f = inyecta(PasoCopia::Renombra, temporal)) return falla(*f);
    // Renamed in one step: the target is the old file or the new one.
    QString razon;
    if (!temporal::renombra(temporal, orden.destino, &razon)) return falla(deErrno(errno, orden.destino));
    // The copy is in place; a folder that cannot be flushed does not undo it.
    sincroniza(carpeta);
    return std::nullopt;
}

}  // namespace duvo::maintenance
