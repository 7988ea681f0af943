// A new user's first start on an empty data folder, driven through the real
// start-up and the real start-parameter window: the boxes are filled with the
// pick lists, Aceptar creates and opens the working database, the settings and
// the status bar follow. Then the closing date is changed from the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/windows/masked_edit.h"
#include "common/working_db.h"
#include "modal_driver.h"
#include "param_fixture.h"
#include "startup/windows/main_window.h"
#include "startup/windows/param_window.h"
#include "startup/windows/startup_sequence.h"

using namespace duvo;
using catalog::PickerAnswer;
using startup::frmParamInicio;

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void type(QWidget *box, const QString &keys) {
    QTest::keyClicks(box, keys);
    settle();
}

void tab(QWidget *box) {
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
}

QString focusName() {
    QWidget *f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

class ParamFlow : public test::ParamHome {
protected:
    void SetUp() override {
        ParamHome::SetUp();
        // The start-up opens the template itself.
        db::closeCnBD();
        session().reset();
        hooks.login = [] {
            CurrentUser u;
            u.Nom_Usu = QStringLiteral("ANA");
            u.Der_usu = users::kDerechoActualizar;
            u.PerfilId = 1;
            session().UsuarioActual = u;
            return true;
        };
        hooks.screenSize = [] { return QSize(1280, 800); };
        hooks.abreParametrosInicio = &startup::prAbreParametrosInicioArranque;
        hooks.prepareWindow = [](startup::mdiPrincipal &w) {
            startup::mdiPrincipal *win = &w;
            w.setHandler(QStringLiteral("mnuHerra(9)"),
                         [win] { startup::prAbreParametrosInicioMenu(win); });
        };
    }
    void TearDown() override {
        modal.stop();
        seq.reset();
        ParamHome::TearDown();
    }

    // Runs `drive` on the start-parameter window the next time it is shown modally.
    void whenShown(std::function<void(frmParamInicio &)> drive) {
        modal.next<frmParamInicio>([drive](frmParamInicio &w) {
            settle();  // its activation
            drive(w);
        });
    }

    startup::StartupHooks hooks;
    std::unique_ptr<startup::StartupSequence> seq;
    test::ModalDriver modal;
};

}  // namespace

TEST_F(ParamFlow, FirstStartThenAClosingDateChangeFromTheMenu) {
    bool driven = false;
    whenShown([&](frmParamInicio &w) {
        driven = true;
        // First configuration: view state, the user's profile filled and locked.
        EXPECT_EQ(w.txtdatos[frmParamInicio::Box::Perfil]->text(), QStringLiteral("1"));
        EXPECT_TRUE(w.bloqueado(frmParamInicio::Box::Perfil));
        QTest::mouseClick(w.cmdAccion[2], Qt::LeftButton);  // Editar
        settle();
        ASSERT_EQ(focusName(), QStringLiteral("txtdatos_2"));
        type(w.txtdatos[frmParamInicio::Box::Ano], QStringLiteral("2012"));
        EXPECT_EQ(w.mskFechaCierre->text(), QStringLiteral("31/03/2013"));
        // The locked profile is skipped: the institution is next. An unknown
        // one opens its pick list, where the ministry is chosen.
        ASSERT_EQ(focusName(), QStringLiteral("txtdatos_3"));
        picker.answers.enqueue(PickerAnswer::byKey(QStringLiteral("01")));
        type(w.txtdatos[frmParamInicio::Box::Institucion], QStringLiteral("55"));
        EXPECT_EQ(w.txtdatos[frmParamInicio::Box::Institucion]->text(), QStringLiteral("01"));
        EXPECT_EQ(w.lblDatos[46]->text(), QStringLiteral("SECRETARIA DE SALUD"));
        tab(w.txtdatos[frmParamInicio::Box::Institucion]);
        ASSERT_EQ(focusName(), QStringLiteral("txtdatos_0"));
        // A state where the ministry has no unit: picked from the list.
        picker.answers.enqueue(PickerAnswer::byKey(QStringLiteral("14")));
        type(w.txtdatos[frmParamInicio::Box::Estado], QStringLiteral("05"));
        tab(w.txtdatos[frmParamInicio::Box::Estado]);
        EXPECT_EQ(w.txtdatos[frmParamInicio::Box::Estado]->text(), QStringLiteral("14"));
        EXPECT_EQ(w.lblDatos[3]->text(), QStringLiteral("JALISCO"));
        tab(w.txtdatos[frmParamInicio::Box::Estado]);
        // Jurisdiction, municipality and CLUES are locked for a state profile.
        ASSERT_EQ(focusName(), QStringLiteral("cmdAccion_0"));
        ui.answers.enqueue(ui::Answer::Yes);  // create the working database
        QTest::mouseClick(w.cmdAccion[0], Qt::LeftButton);
    });
    seq = std::make_unique<startup::StartupSequence>(hooks, home.file(QStringLiteral("duvo.lock")));
    ASSERT_EQ(seq->run(), startup::StartupSequence::Outcome::Running);
    ASSERT_TRUE(driven);
    EXPECT_EQ(picker.opened.size(), 2);

    const QString name = QStringLiteral("/DUVO1214_01.mdb");
    EXPECT_EQ(db::cnBD().databaseName(), paths::datosDir() + name);
    const QMap<QString, QString> keys{
        {"AnoActual", "2012"},   {"FechaCierre", "31/03/2013"}, {"Perfil_Acceso", "1"},
        {"Lugar_Captura", "01"}, {"EstadoActual", "14"},        {"JurActual", "88"},
        {"Mpo_Captura", "888"},  {"Clues_Captura", "9997"}};
    for (auto it = keys.begin(); it != keys.end(); ++it)
        EXPECT_EQ(stored(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(fnObtieneDatoCfg(QStringLiteral("Propietario")), QStringLiteral("1"));
    EXPECT_EQ(fnObtieneDatoCfg(QStringLiteral("FechaCierre")), QStringLiteral("31/03/2013"));
    startup::mdiPrincipal *main = seq->mainWindow();
    EXPECT_EQ(main->textoEntidad(), QStringLiteral("JALISCO - 2012"));
    EXPECT_EQ(main->textoBaseDatos(), QStringLiteral("DUVO1214_01.mdb"));
    EXPECT_EQ(main->reportDataFile(), paths::datosDir() + name);

    // The menu: the stored parameters shown read-only; Editar opens the closing
    // date for the ministry; Aceptar stores the new date in both places.
    ui.clear();
    driven = false;
    whenShown([&](frmParamInicio &w) {
        driven = true;
        EXPECT_FALSE(w.enEdicion());
        EXPECT_EQ(w.txtdatos[frmParamInicio::Box::Estado]->text(), QStringLiteral("14"));
        QTest::mouseClick(w.cmdAccion[2], Qt::LeftButton);
        settle();
        EXPECT_FALSE(w.bloqueado(-1));
        w.mskFechaCierre->setFocus();
        w.mskFechaCierre->setText(QStringLiteral("30/04/2013"));
        settle();
        QTest::mouseClick(w.cmdAccion[0], Qt::LeftButton);
    });
    main->action(QStringLiteral("mnuHerra(9)"))->trigger();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join('|').toStdString();
    EXPECT_EQ(stored(QStringLiteral("FechaCierre")), QStringLiteral("30/04/2013"));
    EXPECT_EQ(fnObtieneDatoCfg(QStringLiteral("FechaCierre")), QStringLiteral("30/04/2013"));
    EXPECT_EQ(session().sFechaCierre, QStringLiteral("30/04/2013"));
    EXPECT_EQ(db::cnBD().databaseName(), paths::datosDir() + name);
}

TEST_F(ParamFlow, CancelarOnFirstConfigurationEndsTheStart) {
    whenShown([](frmParamInicio &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    seq = std::make_unique<startup::StartupSequence>(hooks, home.file(QStringLiteral("duvo.lock")));
    EXPECT_EQ(seq->run(), startup::StartupSequence::Outcome::Ended);
    EXPECT_TRUE(stored(QStringLiteral("AnoActual")).isEmpty());
    EXPECT_FALSE(db::cnBDOpen());
}
