#pragma once
// A working database with certificates for the backup and compaction tests,
// and a stand-in for the windows' side of the compaction.

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "maintenance/compaction.h"
#include "upgrade_fixture.h"

namespace duvo::maintenance::fixtures {

// Adds `muertes` death and `fetales` fetal certificates, folios from `desde`,
// in one statement each.
inline void agregaCertificados(QSqlDatabase d, int muertes, int fetales, int desde = 1) {
    QSqlQuery q(d);
    q.exec(QStringLiteral("BEGIN"));
    q.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %2) INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, "
                       "DEFNOMBRE, DEFAPEPATER) SELECT '09', printf('12%07d', i), '01/02/2012', "
                       "'NOMBRE ' || i, printf('APELLIDO %0200d', i) FROM n")
            .arg(desde)
            .arg(desde + muertes - 1));
    if (fetales > 0)
        q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < %2) INSERT INTO DEFFETAL (FETFOLIO, PRODSEXO) "
                              "SELECT printf('12%07d', i), '1' FROM n")
                   .arg(desde)
                   .arg(desde + fetales - 1));
    q.exec(QStringLiteral("COMMIT"));
}

// Makes the working database DUVO1209_01.mdb in Datos (year 2012, state 09)
// from the template, with certificates, and points the session at it.
inline QString creaBaseTrabajo(int muertes, int fetales) {
    QString err;
    if (!db::ensureTemplate(&err)) return {};
    Session &s = session();
    s.sAnoActual = QStringLiteral("2012");
    s.sEstadoActual = QStringLiteral("09");
    s.sRutaDatos = paths::datosDir();
    s.sNombreBD = QStringLiteral("/DUVO1209_01.mdb");
    s.sRutaBD = s.sRutaDatos + s.sNombreBD;
    QFile::remove(s.sRutaBD);
    QFile::copy(paths::plantillaPath(), s.sRutaBD);
    QFile(s.sRutaBD).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        const QString c = QStringLiteral("duvo_prueba_llena");
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c);
        d.setDatabaseName(s.sRutaBD);
        d.open();
        agregaCertificados(d, muertes, fetales);
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("duvo_prueba_llena"));
    return s.sRutaBD;
}

inline qint64 cuenta(QSqlDatabase d, const QString &tabla) {
    return db::scalar(d, QStringLiteral("SELECT count(*) FROM ") + db::ident(tabla)).toLongLong();
}

// A file opened on its own connection for a look, closed with the object.
struct Vista {
    Vista(const QString &ruta, const QString &nombre) : nombre(nombre), db(abre(ruta, nombre)) {}
    ~Vista() {
        db = QSqlDatabase();
        cierra(nombre);
    }
    QString nombre;
    QSqlDatabase db;
};

// The windows' side of the compaction, recorded.
struct EntornoPrueba : EntornoCompacta {
    bool rechaza = false;
    int cierres = 0;
    bool habilitada = true;
    QList<bool> habilitaciones;
    bool terminado = false;
    bool cierraHijas() override {
        ++cierres;
        return !rechaza;
    }
    void habilitaPrincipal(bool h) override {
        habilitada = h;
        habilitaciones << h;
    }
    void terminaPrograma() override { terminado = true; }
};

}  // namespace duvo::maintenance::fixtures
