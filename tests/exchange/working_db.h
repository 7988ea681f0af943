#pragma once
// The working database the send and reception tests start from: a fresh copy of
// the template as DUVO1209_01.mdb in the data folder, opened as this session's
// database for an office of state 09 in 2012 with the given profile.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QString>

#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"

namespace duvo::exchange::pruebas {

inline void abreBaseDeTrabajo(int perfil) {
    QString err;
    catalog::cierraPlantilla();
    ASSERT_TRUE(db::ensureTemplate(&err)) << err.toStdString();
    Session &s = session();
    s.sAnoActual = QStringLiteral("2012");
    s.sEstadoActual = QStringLiteral("09");
    s.iPerfilAcceso = perfil;
    s.sRutaDatos = paths::datosDir();
    s.sNombreBD = QStringLiteral("/DUVO1209_01.mdb");
    s.sRutaBD = s.sRutaDatos + s.sNombreBD;
    ASSERT_TRUE(QFile::copy(paths::plantillaPath(), s.sRutaBD));
    QFile(s.sRutaBD).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(db::openCnBD(s.sRutaBD, &err)) << err.toStdString();
}

// An empty database with the program's schema, DUVO1209.mdb in the data folder,
// opened as this session's database: what the log browsers read.
inline void abreBaseVacia() {
    ASSERT_TRUE(QDir().mkpath(paths::datosDir()));
    const QString bd = QDir(paths::datosDir()).filePath(QStringLiteral("DUVO1209.mdb"));
    ASSERT_TRUE(QFile(bd).open(QIODevice::WriteOnly));
    QString err;
    ASSERT_TRUE(db::openCnBD(bd, &err)) << err.toStdString();
    QSqlError e;
    ASSERT_TRUE(db::applySchema(db::cnBD(), &e)) << e.text().toStdString();
}

}  // namespace duvo::exchange::pruebas
