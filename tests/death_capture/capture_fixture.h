#pragma once
// A working database with the schema, the seed lists and small fixture
// catalogues on the shared connection, a scripted Ui and a capture window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QVariantMap>
#include <memory>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "death_capture/windows/capture_window.h"
#include "death_capture/windows/masked_box.h"
#include "test_support.h"

namespace duvo::capture::test {

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = home.file("DUVO1201_1.mdb");
        QSqlDatabase scratch = duvo::test::openScratch(path, "capture_setup");
        QSqlError e;
        ASSERT_TRUE(db::applySchema(scratch, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::applySeeds(scratch, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::execScript(scratch, duvo::test::fixtureText("death_capture/catalogos.sql"), &e))
            << db::errorText(e).toStdString();
        scratch = QSqlDatabase();
        db::closeConnection("capture_setup");
        QString err;
        ASSERT_TRUE(db::openCnBD(path, &err)) << err.toStdString();
        Session &s = session();
        s.iPerfilAcceso = 0;
        s.sLugarCaptura = "01";
        s.sEstadoActual = "01";
        s.sJurActual = "01";
        s.UsuarioActual.Nom_Usu = "OPER";
        s.UsuarioActual.Der_usu = "1";
        s.UsuarioActual.PerfilId = 0;
    }

    // Inserts a certificate; the key columns default to a distinct row.
    void insert(QVariantMap cols) {
        static int n = 0;
        ++n;
        auto def = [&](const char *c, const QVariant &v) {
            if (!cols.contains(c)) cols.insert(c, v);
        };
        def("CEDOCAPT", "01");
        def("DEFFECH_DEF", "01/01/2012");
        def("DEFNIVCAPT_CRE", "0");
        def("DEFINSTCAPT_CRE", "01");
        def("DEFEDOCAPT_CRE", "01");
        def("DEFJURCAPT_CRE", "01");
        def("DEFMPOCAPT_CRE", "001");
        def("DEFCLUESCAPT_CRE", QString("C%1").arg(n));
        def("DEFTIPFORM", "1");
        QStringList names, marks;
        QVariantList values;
        for (auto it = cols.cbegin(); it != cols.cend(); ++it) {
            names << it.key();
            marks << "?";
            values << it.value();
        }
        QSqlError e;
        ASSERT_TRUE(db::exec(db::cnBD(),
                             "INSERT INTO DEFUNCIONES (" + names.join(',') + ") VALUES (" +
                                 marks.join(',') + ")",
                             values, &e))
            << db::errorText(e).toStdString();
    }

    frmCapCerDef &window() {
        if (!w) {
            w = std::make_unique<frmCapCerDef>();
            w->bModoAlta = w->bModoCambios = false;
        }
        return *w;
    }
    // Opens the browse set on every certificate and shows the first.
    frmCapCerDef &browse() {
        frmCapCerDef &f = window();
        EXPECT_TRUE(f.rsCertDef.open(db::cnBD(), ""));
        f.rsCertDef.MoveFirst();
        f.LimpiaDatos_CertDef();
        f.prMuestraCertDef();
        f.Actualiza_Ubicacion();
        f.prHabilitaMenuCertDef(0);
        return f;
    }
    QString label(int n) { return window().lblDatos.value(n)->text(); }
    QString t(int i) { return window().txt(i); }
    bool on(int i) { return window().txtdatos[i]->isEnabled(); }

    duvo::test::TempHome home;
    ui::ScriptedUi sui;
    std::unique_ptr<frmCapCerDef> w;
};

}  // namespace duvo::capture::test
