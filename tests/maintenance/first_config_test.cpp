// A fresh installation: the template has no institutions or health units, the
// first start-parameter window offers a catalogue package for the template, and
// with the sample package loaded the start parameters are accepted.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "catalog_lookup/template_picker.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "maintenance/catalog_update_form.h"
#include "startup/windows/main_window.h"
#include "startup/windows/param_window.h"
#include "startup/windows/startup_sequence.h"
#include "modal_driver.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"

using namespace duvo;
using startup::frmParamInicio;
using Box = frmParamInicio::Box;

namespace {

const QString kSamplePackage = QStringLiteral(DUVO_SAMPLE_PACKAGE);

// Five rounds of event processing let queued signals and deferred window work run before the test
// checks the result.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A SHA-1 of the whole file, compared before and after to show the file was not touched. A file
// that fails to open hashes as empty content.
QByteArray hashOf(const QString &path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

class FirstConfig : public ::testing::Test {
protected:
    // User settings go to a file inside the temporary home and are cleared, so nothing stored by
    // earlier runs reaches the start-parameter window.
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.file(QStringLiteral("config")));
        QSettings().clear();
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        // Another working database, which the first configuration leaves alone.
        ASSERT_TRUE(db::buildTemplate(paths::datosDir() + QStringLiteral("/DUVO1214.mdb"), &e));
    }
    // Resets the shared global state. The hook is cleared so that no later test calls a lambda
    // that captured this test's locals. Then the template, the main connection and the session are
    // closed or reset.
    void TearDown() override {
        modal.stop();
        startup::alMostrarPrimeraConfiguracion() = nullptr;
        catalog::cierraPlantilla();
        db::closeCnBD();
        session().reset();
    }

    // home is declared first, so it is built before and destroyed after the members that use its
    // folders. ui supplies queued answers and file names, and records messages and calls.
    test::TempHome home;
    ui::ScriptedUi ui;
    catalog::ScriptedPickerOpener picker;
    test::ModalDriver modal;
};

// Compared word for word with the first message shown. "\r\r" separates its two paragraphs.
const QString kOferta = QStringLiteral(
    "La base de datos plantilla DUVO0000.mdb no tiene instituciones o unidades médicas en sus "
    "catálogos, por lo que los parámetros de inicio no se podrán aceptar.\r\r¿Desea cargar ahora "
    "un paquete de actualización de catálogos en la plantilla?");

}  // namespace

TEST_F(FirstConfig, TheOfferLoadsAPackageIntoTheTemplateAlone) {
    ASSERT_TRUE(QFileInfo::exists(kSamplePackage));
    const QString other = paths::datosDir() + QStringLiteral("/DUVO1214.mdb");
    const QByteArray otherBefore = hashOf(other);
    QString e;
    // The template becomes the main connection, so the check on ActualizaCatalogos below reads the
    // template itself.
    ASSERT_TRUE(db::openCnBD(paths::plantillaPath(), &e));
    ui.answers << ui::Answer::Yes;
    ui.files << kSamplePackage;
    // A Yes answer and the sample package file are queued in that order. The call returns true
    // once the package is loaded.
    EXPECT_TRUE(maintenance::ofrecePaqueteCatalogos(paths::plantillaPath()));
    ASSERT_GE(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages().at(0), kOferta);
    EXPECT_TRUE(ui.messages().at(1).startsWith(QStringLiteral("Se terminó la actualización de catálogos.")));
    // The file dialog opens where the sample package lies.
    for (const ui::UiCall &c : ui.calls)
        if (c.kind == QStringLiteral("openFile")) {
            EXPECT_EQ(c.title, QStringLiteral("Catálogos"));
            EXPECT_EQ(c.text, QFileInfo(kSamplePackage).absolutePath());
        }
    EXPECT_FALSE(maintenance::faltanCatalogosBase(paths::plantillaPath()));
    // The other working database is byte for byte unchanged, so the package went into the template
    // alone.
    EXPECT_EQ(hashOf(other), otherBefore);
    EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT Version FROM ActualizaCatalogos")).toString(),
              QStringLiteral("PAQUETE DE MUESTRA DUVO 1 (NO OFICIAL)"));

    // Once the template has them, nothing is offered.
    ui.clear();
    // With the catalogues present, nothing is offered: the call returns false and makes no UI call
    // at all.
    EXPECT_FALSE(maintenance::ofrecePaqueteCatalogos(paths::plantillaPath()));
    EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(FirstConfig, DecliningTheOfferOrTheFileDialogChangesNothing) {
    const QByteArray before = hashOf(paths::plantillaPath());
    ui.answers << ui::Answer::No;
    EXPECT_FALSE(maintenance::ofrecePaqueteCatalogos(paths::plantillaPath()));
    EXPECT_EQ(ui.messages(), QStringList{kOferta});
    ui.answers << ui::Answer::Yes;
    // An empty file name stands for a cancelled file dialog. The call returns false, and the
    // template's hash shows neither refusal changed it.
    ui.files << QString();
    EXPECT_FALSE(maintenance::ofrecePaqueteCatalogos(paths::plantillaPath()));
    EXPECT_EQ(hashOf(paths::plantillaPath()), before);
}

TEST_F(FirstConfig, ANewInstallationStartsWithTheSamplePackage) {
    // Wired as the program wires it.
    startup::alMostrarPrimeraConfiguracion() = [](QWidget *window) {
        // The template is closed first, then the window is disabled while the offer runs and
        // enabled again after it.
        catalog::cierraPlantilla();
        window->setEnabled(false);
        maintenance::ofrecePaqueteCatalogos(paths::plantillaPath());
        window->setEnabled(true);
    };
    startup::StartupHooks hooks;
    hooks.login = [] {
        CurrentUser u;
        u.Nom_Usu = QStringLiteral("ANA");
        u.Der_usu = QStringLiteral("1");
        u.PerfilId = 1;
        session().UsuarioActual = u;
        return true;
    };
    hooks.screenSize = [] { return QSize(1280, 800); };
    // The real opener is used, so the startup sequence shows the actual start-parameter window,
    // and modal drives it below.
    hooks.abreParametrosInicio = &startup::prAbreParametrosInicioArranque;

    ui.answers << ui::Answer::Yes;  // load a package
    ui.files << kSamplePackage;
    bool driven = false;
    // Runs this callback on the next frmParamInicio shown modally. driven records that the
    // callback really ran.
    modal.next<frmParamInicio>([&](frmParamInicio &form) {
        frmParamInicio *w = &form;
        settle();  // the offer and the activation
        driven = true;
        QTest::mouseClick(w->cmdAccion[2], Qt::LeftButton);  // Editar
        settle();
        QTest::keyClicks(w->txtdatos[Box::Ano], QStringLiteral("2012"));
        settle();
        QTest::keyClicks(w->txtdatos[Box::Institucion], QStringLiteral("01"));
        settle();
        // The institution name comes from the sample catalogues just loaded. Without the package
        // this look-up would find nothing.
        EXPECT_EQ(w->lblDatos[46]->text(), QStringLiteral("SECRETARÍA DE SALUD (MUESTRA)"));
        QTest::keyClicks(w->txtdatos[Box::Estado], QStringLiteral("01"));
        settle();
        QTest::keyClick(w->txtdatos[Box::Estado], Qt::Key_Tab);
        settle();
        EXPECT_EQ(w->lblDatos[3]->text(), QStringLiteral("AGUASCALIENTES"));
        ui.answers << ui::Answer::Yes;  // create the working database
        // Accepting asks whether to create the working database; the queued Yes answers that
        // question.
        QTest::mouseClick(w->cmdAccion[0], Qt::LeftButton);
    });
    startup::StartupSequence seq(hooks, home.file(QStringLiteral("duvo.lock")));
    ASSERT_EQ(seq.run(), startup::StartupSequence::Outcome::Running)
        << ui.messages().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(ui.messages().contains(kOferta));
    // Typing the codes filled the labels without opening any picker window.
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_EQ(db::cnBD().databaseName(), paths::datosDir() + QStringLiteral("/DUVO1201_01.mdb"));
    // The new working database carries the sample catalogues for the capture
    // window's look-ups.
    EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT DESCRIP FROM CATMPO WHERE EDO = '01' AND MPO = '001'"))
                  .toString(),
              QStringLiteral("MUNICIPIO DE MUESTRA 001 (MUESTRA)"));
    // The new working database holds the 19 CatCIE10 rows the sample package supplies.
    EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM CatCIE10")).toInt(), 19);
}

TEST_F(FirstConfig, TheOfferIsMadeOnlyOnAFirstConfiguration) {
    QString e;
    ASSERT_TRUE(db::openCnBD(paths::plantillaPath(), &e));
    int calls = 0;
    startup::alMostrarPrimeraConfiguracion() = [&](QWidget *) { ++calls; };
    // Both modes build and show the window, but the count below shows only one of them calls the
    // first-configuration hook.
    for (int modo : {0, -1}) {
        frmParamInicio *w = startup::preparaParametrosInicio(modo);
        ASSERT_TRUE(w);
        w->show();
        settle();
        delete w;
    }
    EXPECT_EQ(calls, 1);
}
