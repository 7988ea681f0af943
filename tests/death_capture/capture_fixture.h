#pragma once
// A working database with the schema, the seed lists and small fixture
// catalogues on the shared connection, a scripted Ui, the sheet-type and folio
// dialogs answered from scripts, a fixed clock; and the capture controller over
// a form without widgets (ControllerTest) or over the real window (CaptureTest).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QVariantMap>
#include <memory>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "death_capture/capture_controller.h"
#include "death_capture/entry_aids.h"
#include "death_capture/windows/capture_window.h"
#include "death_capture/windows/masked_box.h"
#include "death_record/field_model.h"
#include "fake_form.h"
#include "search_queries/testing/folio_dialog_scripted.h"
#include "search_queries/testing/sheet_type_dialog_scripted.h"
#include "test_support.h"

namespace duvo::capture::test {

class CaptureDb : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = home.file("DUVO1201_1.mdb");
        QSqlDatabase scratch = duvo::test::openScratch(path, "capture_setup");
        QSqlError e;
        ASSERT_TRUE(db::applySchema(scratch, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::applySeeds(scratch, &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(
            db::execScript(scratch, duvo::test::fixtureText("death_capture/catalogos.sql"), &e))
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
        s.sFechaCierre = "31/12/2012";
        s.sMpoCaptura = "001";
        s.sCluesCaptura = "ASSSA000001";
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
        ASSERT_TRUE(db::exec(
            db::cnBD(),
            "INSERT INTO DEFUNCIONES (" + names.join(',') + ") VALUES (" + marks.join(',') + ")",
            values, &e))
            << db::errorText(e).toStdString();
    }

    int count(const QString &sql) { return db::scalar(db::cnBD(), sql).toInt(); }
    QString value(const QString &sql) { return db::scalar(db::cnBD(), sql).toString(); }

    // Names, CURP and birth folio as their field rules accept them (a repeated
    // letter is no name, a CURP has its own shape, a birth folio nine digits).
    static const char *valorAceptado(int i) {
        switch (i) {
        case 1: return "JUAN";
        case 2: return "PEREZ";
        case 3: return "LOPEZ";
        case 93: return "ANA";
        case 94: return "RUIZ";
        case 100: return "SOTO";
        case 12: return "NO ESPECIFICADO";
        case 6: return "888888888";
        default: return nullptr;
        }
    }

    // Fills every mandatory field not yet holding text with a value its box
    // accepts, in the order of the copy (the reactions' order), twice so that a
    // reaction that empties a later field is filled again; and the dates.
    static void fillRest(CaptureController &c) {
        for (int pass = 0; pass < 2; ++pass) {
            for (const death_record::FieldDef &d : death_record::camposCertDef()) {
                if (d.kind != death_record::ControlKind::Txt || !d.bound()) continue;
                const int i = d.index;
                const bool mandatory = (i <= 37 || (i >= 84 && i <= 120)) && i != 111;
                if (!mandatory || !c.txt(i).trimmed().isEmpty()) continue;
                if (const char *v = valorAceptado(i))
                    c.setTxt(i, v);
                else if (i == 9)
                    c.setTxt(9, "3");
                else if (i == 10)
                    c.setTxt(10, "70");
                else if (i == 4)
                    c.setTxt(4, "1");
                else {
                    const auto cls = claseCampo(i);
                    const bool digits = cls && cls->caracteres == "0123456789";
                    c.setTxt(i, QString(std::max(1, std::min(2, d.width)),
                                        digits ? QChar('1') : QChar('X')));
                }
            }
        }
        const char *dates[] = {"01/02/1940", "05/03/2012", "10:30", "05/03/2012", "07/03/2012"};
        for (int i = 0; i < 5; ++i) c.form().putDateText(i, dates[i]);
    }

    duvo::test::TempHome home;
    ui::ScriptedUi sui;
    search::ScriptedSheetTypeOpener sheets;
    search::ScriptedFolioOpener folios;
    duvo::test::FixedClock clock{QDateTime(QDate(2012, 3, 10), QTime(9, 0))};
};

// The controller over a form without widgets, as the window stands once built.
// The test fails when the controller made a widget of its own.
class ControllerTest : public CaptureDb {
protected:
    void SetUp() override {
        CaptureDb::SetUp();
        const QWidgetList before = QApplication::allWidgets();
        widgetsBefore_ = QSet<QWidget *>(before.begin(), before.end());
    }
    void TearDown() override {
        for (QWidget *w : QApplication::allWidgets())
            EXPECT_TRUE(widgetsBefore_.contains(w))
                << "a widget was made: " << w->metaObject()->className();
        CaptureDb::TearDown();
    }
    // Browsing every certificate on the first, as the menu opens the window.
    CaptureController &browse() {
        EXPECT_TRUE(c.startBrowsing());
        return c;
    }
    QString t(int i) { return c.txt(i); }
    bool on(int i) { return c.txtOn(i); }
    QString label(int n) { return form.descriptions.value(n); }

    FakeForm form;
    CaptureController c{form};

private:
    QSet<QWidget *> widgetsBefore_;
};

// The real window, not shown.
class CaptureTest : public CaptureDb {
protected:
    frmCapCerDef &window() {
        if (!w) w = std::make_unique<frmCapCerDef>();
        return *w;
    }
    // Opens the browse set on every certificate and shows the first.
    frmCapCerDef &browse() {
        frmCapCerDef &f = window();
        EXPECT_TRUE(f.controller().startBrowsing());
        return f;
    }
    QString label(int n) { return window().lblDatos.value(n)->text(); }
    QString t(int i) { return window().text(i); }

    std::unique_ptr<frmCapCerDef> w;
};

// A search typed by hand that takes every certificate at once but folio
// 120000009, for which it runs a cross join of hours: a run over it only ends
// by its cancel.
inline QString busquedaSinFinPara120000009() {
    QStringList tablas;
    for (int i = 0; i < 40; ++i) tablas << QStringLiteral("DEFUNCIONES t%1").arg(i);
    return "SELECT * FROM DEFUNCIONES WHERE (\nDEFFOLIO <> '120000009' OR EXISTS (SELECT 1 FROM " +
           tablas.join(", ") + " WHERE t0.DEFEDAD + t39.DEFEDAD < 0)\n)";
}

inline std::string s(const QString &t) {
    return t.toStdString();
}

}  // namespace duvo::capture::test
