#pragma once
// A data folder whose template DUVO0000.mdb carries a few place catalogues (as a
// template does once its catalogues are loaded), a private settings store, the
// scripted Ui and the scripted picker opener.

#include <gtest/gtest.h>

#include <QSettings>
#include <QSqlDatabase>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "startup/users.h"
#include "test_support.h"

namespace duvo::test {

// Institutions 01 (health ministry, SSA), 03 (IMSS), 08 (other public), 09
// (private), 10 (street); health units of SSA in states 14 and 01, of IMSS in
// 14, a private "NO TIENE CLUES" unit in 14, and the general units of state 99.
inline const char *kParamCatalogs = R"SQL(
INSERT INTO CatSitios (IdSitio, Descrip, Inst) VALUES
 ('00', 'NINGUNA', NULL),
 ('01', 'SECRETARIA DE SALUD', 'SSA'),
 ('03', 'IMSS', 'IMSS'),
 ('08', 'OTRA UNIDAD PUBLICA', 'OTRA'),
 ('09', 'UNIDAD MEDICA PRIVADA', 'PRIV'),
 ('10', 'VIA PUBLICA', NULL),
 ('99', 'NO ESPECIFICADO', NULL);
INSERT INTO CATCLUES (CLUES, NOM_UNI, INST, CVE_ENT, CVE_MUN) VALUES
 ('JCSSA000011', 'CENTRO DE SALUD GUADALAJARA', 'SSA', '14', '039'),
 ('JCSSA000022', 'HOSPITAL CIVIL', 'SSA', '14', '039'),
 ('ASSSA000011', 'CENTRO DE SALUD AGUASCALIENTES', 'SSA', '01', '001'),
 ('JCIMS000011', 'UMF 1 GUADALAJARA', 'IMSS', '14', '039'),
 ('JCPRI000011', 'NO TIENE CLUES', 'PRIV', '14', '039'),
 ('9997', 'NO APLICA', 'SSA', '99', '999'),
 ('9998', 'SIN UNIDAD', 'SSA', '99', '999'),
 ('9999', 'NO ESPECIFICADO', 'SSA', '99', '999');
INSERT INTO CATJURISD (EDO, JUR, DESCRIP) VALUES
 ('14', '00', 'ESTATAL'),
 ('14', '01', 'JURISDICCION I CENTRO'),
 ('14', '02', 'JURISDICCION II'),
 ('14', '88', 'NO APLICA'),
 ('01', '01', 'JURISDICCION AGUASCALIENTES');
INSERT INTO CATMPO (EDO, MPO, JUR, DESCRIP) VALUES
 ('14', '039', '01', 'GUADALAJARA'),
 ('14', '120', '02', 'ZAPOPAN'),
 ('14', '888', NULL, 'NO APLICA'),
 ('01', '001', '01', 'AGUASCALIENTES');
)SQL";

// The login window's first user of a new installation, made in the template on
// the shared connection: a supervisor in the start's profile (0), logged in,
// with the installation's first configuration still to be accepted.
inline void primerSupervisor() {
    QString e;
    users::NewUser u;
    u.Nom_Usu = QStringLiteral("ANA");
    u.password = u.confirmation = QStringLiteral("SECRETO1");
    u.Tip_Usu = users::kTipoSupervisor;
    u.Der_usu = users::kDerechoActualizar;
    u.PerfilId = 0;
    ASSERT_EQ(users::createUser(db::cnBD(), u, &e), users::Result::Ok) << e.toStdString();
    session().UsuarioActual =
        users::fnValidaUsuario(db::cnBD(), QStringLiteral("ANA"), QStringLiteral("SECRETO1")).user;
    session().bInstalacionNueva = true;
    session().bParamSinConfigurar = -1;
}

class ParamHome : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.file(QStringLiteral("config")));
        QSettings().clear();
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        {
            QSqlDatabase t = openScratch(paths::plantillaPath(), QStringLiteral("param_fixture"),
                                         QString::fromUtf8(kParamCatalogs));
            t.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("param_fixture"));
        // The template on the shared connection, as the first start has it.
        ASSERT_TRUE(db::openCnBD(paths::plantillaPath(), &e)) << e.toStdString();
        session().sRutaBD = paths::plantillaPath();
        session().sRutaDatos = paths::datosDir();
        loginAs(0);
    }
    void TearDown() override {
        catalog::cierraPlantilla();
        db::closeCnBD();
        session().reset();
    }

    void loginAs(int perfil) {
        CurrentUser u;
        u.Nom_Usu = QStringLiteral("ANA");
        u.Der_usu = users::kDerechoActualizar;
        u.PerfilId = perfil;
        session().UsuarioActual = u;
    }
    static QString stored(const QString &key) {
        return QSettings().value(QStringLiteral("ParamInicio/") + key).toString();
    }
    bool shown(const QString &text) const { return ui.messages().contains(text); }

    TempHome home;
    ui::ScriptedUi ui;
    catalog::ScriptedPickerOpener picker;
};

}  // namespace duvo::test
