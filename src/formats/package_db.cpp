#include "formats/package_db.h"

#include "formats/package_db_access.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace duvo::formats {

namespace {

QString quoted(const QString &name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString sqlErrorText(const QSqlError &e) {
    QString d = e.databaseText();
    if (d.isEmpty()) d = e.driverText();
    return e.nativeErrorCode().isEmpty() ? d : e.nativeErrorCode() + QStringLiteral(" - ") + d;
}

// A SQLite package, opened read-only on a connection of its own.
class SqlitePackageDb : public PackageDb {
public:
    explicit SqlitePackageDb(const QString &path)
        : PackageDb(PackageDbFormat::SQLite, path),
          conn_(QStringLiteral("duvo_package_") +
                QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

    ~SqlitePackageDb() override {
        {
            QSqlDatabase db = QSqlDatabase::database(conn_, false);
            if (db.isValid()) db.close();
        }
        QSqlDatabase::removeDatabase(conn_);
    }

    bool open(QString *error) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn_);
        db.setDatabaseName(path_);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            if (error) *error = sqlErrorText(db.lastError());
            return false;
        }
        QSqlQuery q(db);
        // Plain tables only: a view or a virtual table would run the package's
        // own SQL when read.
        if (!q.exec(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                "ESCAPE '\\' AND upper(substr(ltrim(sql), 1, 20)) <> 'CREATE VIRTUAL TABLE' "
                "ORDER BY rowid"))) {
            if (error)
                *error = QStringLiteral("El archivo ") + QFileInfo(path_).fileName() +
                         QStringLiteral(" no es una base de datos válida o está dañado (") +
                         sqlErrorText(q.lastError()) + QStringLiteral(")");
            return false;
        }
        while (q.next()) tables_ << q.value(0).toString();
        return true;
    }

    bool columns(const QString &table, QList<PackageColumn> *out, QString *error) override {
        const QString t = findTable(table);
        if (t.isEmpty()) {
            if (error) *error = QStringLiteral("No existe la tabla ") + table;
            return false;
        }
        QSqlQuery q(QSqlDatabase::database(conn_));
        if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoted(t) + QStringLiteral(")"))) {
            if (error) *error = sqlErrorText(q.lastError());
            return false;
        }
        QList<PackageColumn> cols;
        while (q.next()) cols << PackageColumn{q.value(1).toString(), q.value(2).toString()};
        if (out) *out = cols;
        return true;
    }

    bool readRows(const QString &table, const RowFn &fn, QString *error) override {
        const QString t = findTable(table);
        if (t.isEmpty()) {
            if (error) *error = QStringLiteral("No existe la tabla ") + table;
            return false;
        }
        QSqlQuery q(QSqlDatabase::database(conn_));
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM ") + quoted(t))) {
            if (error) *error = sqlErrorText(q.lastError());
            return false;
        }
        const int n = q.record().count();
        QVariantList row;
        while (q.next()) {
            row.clear();
            for (int i = 0; i < n; ++i) {
                const QVariant v = q.value(i);
                row << (v.isNull() ? QVariant() : v);
            }
            if (!fn(row)) return true;
        }
        if (q.lastError().isValid()) {
            if (error) *error = sqlErrorText(q.lastError());
            return false;
        }
        return true;
    }

private:
    QString conn_;
};

}  // namespace

PackageDbFormat sniffPackageDb(const QString &path) {
    QFile f(path);
    if (!f.exists()) return PackageDbFormat::Missing;
    if (!f.open(QIODevice::ReadOnly)) return PackageDbFormat::Unreadable;
    const QByteArray head = f.read(0x20);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return PackageDbFormat::SQLite;
    if (head.size() >= 0x15 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")) {
        // The engine version byte: 0 Jet 3, 1 Jet 4.
        switch (static_cast<unsigned char>(head.at(0x14))) {
        case 0: return PackageDbFormat::Jet3;
        case 1: return PackageDbFormat::Jet4;
        default: return PackageDbFormat::OtherAccess;
        }
    }
    if (head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB")) return PackageDbFormat::OtherAccess;
    return PackageDbFormat::Unknown;
}

QString formatName(PackageDbFormat f) {
    switch (f) {
    case PackageDbFormat::SQLite: return QStringLiteral("SQLite");
    case PackageDbFormat::Jet3: return QStringLiteral("Access 97 (Jet 3)");
    case PackageDbFormat::Jet4: return QStringLiteral("Access 2000 (Jet 4)");
    case PackageDbFormat::OtherAccess: return QStringLiteral("Access 2007 o posterior");
    case PackageDbFormat::Missing: return QStringLiteral("inexistente");
    case PackageDbFormat::Unreadable: return QStringLiteral("ilegible");
    case PackageDbFormat::Unknown: break;
    }
    return QStringLiteral("desconocido");
}

QString PackageDb::findTable(const QString &name) const {
    for (const QString &t : tables_)
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
    return {};
}

std::unique_ptr<PackageDb> PackageDb::open(const QString &path, QString *error) {
    const QString file = QFileInfo(path).fileName();
    auto fail = [&](const QString &m) -> std::unique_ptr<PackageDb> {
        if (error) *error = m;
        return nullptr;
    };
    switch (sniffPackageDb(path)) {
    case PackageDbFormat::Missing:
        return fail(QStringLiteral("No existe el archivo ") + path);
    case PackageDbFormat::Unreadable:
        return fail(QStringLiteral("No se pudo leer el archivo ") + path);
    case PackageDbFormat::Unknown:
        return fail(QStringLiteral("El archivo ") + file +
                    QStringLiteral(" no es una base de datos válida o está dañado."));
    case PackageDbFormat::OtherAccess:
        return fail(QStringLiteral("El archivo ") + file +
                    QStringLiteral(" es una base de datos de Access 2007 o posterior; sólo se "
                                   "leen bases de datos de Access 97 y Access 2000."));
    case PackageDbFormat::SQLite: {
        auto db = std::make_unique<SqlitePackageDb>(path);
        if (!db->open(error)) return nullptr;
        return db;
    }
    case PackageDbFormat::Jet3:
    case PackageDbFormat::Jet4:
        return openAccessPackageDb(path, sniffPackageDb(path), error);
    }
    return nullptr;
}

}  // namespace duvo::formats
