#pragma once
// A data folder with the template and a few working databases, and packages
// made on the spot: a package database from SQL text (or an Access file), a
// control file, zipped together.

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/work_folder.h"
#include "formats/archive.h"
#include "maintenance/catalog_update.h"
#include "test_support.h"

namespace duvo::test {

// Rows every working database starts with, so that a test can tell old
// catalogues from new ones.
inline const char *kOldCatalogs = R"SQL(
INSERT INTO CATMPO (EDO, MPO, JUR, DESCRIP) VALUES ('01', '001', '01', 'VIEJO UNO'), ('01', '002', '01', 'VIEJO DOS');
INSERT INTO CatSitios (IdSitio, Descrip, Inst) VALUES ('01', 'VIEJA SSA', 'SSA');
)SQL";

// A zip written member by member with libarchive itself, so that a test can put
// in what our own writer refuses: "../" and absolute names, links.
struct RawMember {
    QByteArray name;
    QByteArray data;
    QByteArray linkTarget;  // set: a symbolic link
};
inline void writeRawZip(const QString &path, const QList<RawMember> &members) {
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
    for (const RawMember &m : members) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.constData());
        archive_entry_set_perm(e, 0644);
        if (!m.linkTarget.isEmpty()) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, m.linkTarget.constData());
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_size(e, m.data.size());
        }
        ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
        if (m.linkTarget.isEmpty() && !m.data.isEmpty())
            archive_write_data(a, m.data.constData(), size_t(m.data.size()));
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

class PackageHome : public ::testing::Test {
protected:
    void SetUp() override {
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        addOld(paths::plantillaPath());
        for (const char *name : {"DUVO1214.mdb", "DUVO1201_01.mdb"}) {
            const QString p = datos(QString::fromLatin1(name));
            ASSERT_TRUE(db::buildTemplate(p, &e)) << e.toStdString();
            addOld(p);
        }
        // Not a working database: never touched.
        QFile other(datos(QStringLiteral("otro.mdb")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("no es una base de datos de trabajo");
    }

    static QString datos(const QString &name) { return QDir(paths::datosDir()).filePath(name); }

    static void addOld(const QString &path) {
        const QString conn = QStringLiteral("old_") + QUuid::createUuid().toString();
        openScratch(path, conn, QString::fromUtf8(kOldCatalogs));
        db::closeConnection(conn);
    }

    // Values of a query on a database file, one text per row (columns joined by "|").
    static QStringList rows(const QString &path, const QString &sql) {
        const QString conn = QStringLiteral("rows_") + QUuid::createUuid().toString();
        QStringList out;
        {
            QString e;
            EXPECT_TRUE(db::openFile(path, conn, &e)) << e.toStdString();
            QSqlQuery q(QSqlDatabase::database(conn));
            EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": "
                                     << db::errorText(q.lastError()).toStdString();
            while (q.next()) {
                QStringList cols;
                for (int i = 0; i < q.record().count(); ++i)
                    cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << cols.join(QLatin1Char('|'));
            }
        }
        db::closeConnection(conn);
        return out;
    }

    // Fingerprint of every file of Datos (name -> hash).
    static QMap<QString, QByteArray> datosFingerprint() {
        QMap<QString, QByteArray> m;
        const QDir d(paths::datosDir());
        for (const QString &f : d.entryList(QDir::Files | QDir::Hidden)) {
            QFile file(d.filePath(f));
            file.open(QIODevice::ReadOnly);
            m.insert(f, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
        }
        return m;
    }

    // Folders the update may have left in the data folder.
    // What an update left in the data folder's work folder.
    static QStringList leftovers() {
        return QDir(CarpetaTrabajo::raiz())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A SQLite package database from SQL text.
    QString packageDb(const QString &sql) {
        const QString path = home.file(QStringLiteral("pkg-%1.db").arg(++made_));
        const QString conn = QStringLiteral("pkg_") + QUuid::createUuid().toString();
        openScratch(path, conn, sql);
        db::closeConnection(conn);
        return path;
    }

    // A zip holding the control file and the package database under dbName.
    QString zip(const QByteArray &lista, const QString &dbPath,
                const QString &dbName = QStringLiteral("catalogos.mdb")) {
        const QString path = home.file(QStringLiteral("paquete-%1.zip").arg(++made_));
        QList<formats::ZipMember> m{{QStringLiteral("ListaCatalogos.txt"), {}, lista}};
        if (!dbPath.isEmpty()) m << formats::ZipMember{dbName, dbPath, {}};
        QString e;
        EXPECT_TRUE(formats::writeZip(path, m, &e)) << e.toStdString();
        return path;
    }

    TempHome home;
    int made_ = 0;
};

// The package of the usual cases: CatSexo replaced by the table of the same
// name, CATMPO by a table of another name.
inline const char *kPackageSql = R"SQL(
CREATE TABLE CatSexo (IdSexo TEXT, Descrip TEXT);
INSERT INTO CatSexo VALUES ('1', 'HOMBRE NUEVO'), ('2', 'MUJER NUEVA'), ('9', 'NO ESPECIFICADO NUEVO');
CREATE TABLE MPOS_2024 (edo TEXT, mpo TEXT, jur TEXT, descrip TEXT, extra TEXT);
INSERT INTO MPOS_2024 VALUES ('01', '001', '01', 'NUEVO UNO', 'x'), ('01', '003', '02', 'NUEVO TRES', 'y'),
 ('14', '039', '01', 'NUEVO GDL', 'z');
)SQL";

inline const QByteArray kLista =
    "BASEDATOS|catalogos.mdb\r\nACTUALIZA|VERSION 2024.1\r\nCATCOUNT|2\r\n"
    "CAT1|CatSexo;CatSexo\r\nCAT2|MPOS_2024;CATMPO\r\n";

}  // namespace duvo::test
