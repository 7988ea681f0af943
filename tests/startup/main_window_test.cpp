// The main window: menus, status bar, capture-window exclusion, closing,
// toolbar images and the statistics-office mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/qt_ui.h"
#include "startup/windows/main_window.h"
#include "test_support.h"

using duvo::session;
using duvo::startup::mdiPrincipal;
using duvo::ui::Answer;
using duvo::ui::Icon;
using duvo::ui::ScriptedUi;

namespace {

// The state row '14' and the configuration row for 2012 are what the entity panel later shows as
// "JALISCO - 2012".
const char *kWorkingDb =
    "CREATE TABLE CatEstados (EDO TEXT, DESCRIP TEXT);"
    "INSERT INTO CatEstados VALUES ('14', 'JALISCO');"
    "CREATE TABLE DUVOCfgIni (IdSistema INTEGER, NombreBD TEXT, Propietario INTEGER,"
    " TipoBase INTEGER, Anio INTEGER, FechaCierre TEXT);"
    "INSERT INTO DUVOCfgIni VALUES (1, 'DUVO1214_01.mdb', 1, 0, 2012, '2012-03-31');";

// Fixture: a working database file in a temporary home, the session pointing at it and the main
// connection open on it before the main window is built. Boxes go to the scripted ui.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        working = home.file(QStringLiteral("DUVO1214_01.mdb"));
        // The scratch connection only builds the file and is closed at once, leaving the main
        // connection (cnBD) as the only one open on it.
        duvo::test::openScratch(working, QStringLiteral("setup"), QString::fromLatin1(kWorkingDb));
        duvo::db::closeConnection(QStringLiteral("setup"));
        session().sAnoActual = QStringLiteral("2012");
        session().sEstadoActual = QStringLiteral("14");
        session().sNombreBD = QStringLiteral("/DUVO1214_01.mdb");
        session().sRutaBD = working;
        QString err;
        // The session fields are set before the window is built, so everything the window reads at
        // construction already points at the working database.
        ASSERT_TRUE(duvo::db::openCnBD(working, &err)) << err.toStdString();
        w = std::make_unique<mdiPrincipal>();
    }
    void TearDown() override {
        // The window goes first, while the connection it may use is still open.
        w.reset();
        duvo::db::closeCnBD();
    }

    // A second database with a configuration row of the given kind.
    QString otherDb(const QString &name, int tipoBase) {
        // The configuration row takes its TipoBase from the caller. The INEGI tests treat 1 as an
        // acceptable database and 0 as one to refuse.
        const QString p = home.file(name);
        duvo::test::openScratch(
            p, QStringLiteral("other"),
            QStringLiteral("CREATE TABLE DUVOCfgIni (IdSistema INTEGER, NombreBD TEXT,"
                           " Propietario INTEGER, TipoBase INTEGER, Anio INTEGER,"
                           " FechaCierre TEXT);"
                           "INSERT INTO DUVOCfgIni VALUES (1, '%1', 0, %2, 2011, '2011-03-31');")
                .arg(name)
                .arg(tipoBase));
        duvo::db::closeConnection(QStringLiteral("other"));
        return p;
    }

    // The file behind the main connection, used to see which database is live.
    QString cnBDFile() { return duvo::db::cnBD().databaseName(); }

    duvo::test::TempHome home;
    ScriptedUi ui;
    QString working;
    std::unique_ptr<mdiPrincipal> w;
};

// A child window whose own close asks (and refuses): the capture exclusion must
// unload it without asking.
class AskingChild : public QWidget {
public:
    explicit AskingChild(const QString &name) { setObjectName(name); }
    // While refuse is set the close event is ignored, so the window stays. asked counts every
    // close attempt, so a test can tell whether the main window tried.
    bool refuse = true;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent *e) override {
        ++asked;
        if (refuse) e->ignore();
    }
};

}  // namespace

TEST_F(MainWindowTest, MenusCarryEveryItemWithCaptionShortcutAndVisibility) {
    struct Row {
        const char *name;
        const char *caption;
        bool visible;
        const char *shortcut;
    };
    const Row rows[] = {
        {"mnuArch(0)", "Abrir &base de INEGI", false, ""},
        {"mnuArch(1)", "&Salir", true, ""},
        {"mnuCat(0)", "&Estados", true, ""},
        {"mnuCat(1)", "&Jurisdicciones", true, ""},
        {"mnuCat(2)", "&Municipios", true, ""},
        {"mnuCat(3)", "&Localidades", true, ""},
        {"mnuCat(6)", "Lista &Detallada", true, ""},
        {"mnuCat(7)", "Lista &Uno", true, ""},
        {"mnuCat(9)", "Lista Me&xicana", true, ""},
        {"mnuCat(10)", "Principales &Causas", true, ""},
        {"mnuCat(12)", "&Ocupación Habitual", true, ""},
        {"mnuCat(13)", "Deroc&hohabiencia", true, ""},
        {"mnuCat(15)", "P&rogramas Prioritarios", true, ""},
        {"mnuCat(16)", "P&adecimientos", true, ""},
        {"mnuES(0)", "&Estado", true, ""},
        {"mnuES(1)", "&Jurisdicción", true, ""},
        {"mnuES(2)", "&Municipio", true, ""},
        {"mnuNacVR(0)", "&Estado", true, ""},
        {"mnuNacVR(1)", "&Jurisdicción", true, ""},
        {"mnuNacVR(2)", "&Municipio", true, ""},
        {"mnuCat(20)", "&Semanas Epidemiológicas", true, ""},
        {"mnuCat(22)", "&Grupos de Edad", true, ""},
        {"mnuCat(23)", "Lista &GBD", true, ""},
        {"mnuCap(0)", "&Certificado de Defunción", true, "Ctrl+D"},
        {"mnuCap(1)", "Certificado de Muerte &Fetal", true, "Ctrl+F"},
        {"mnuRpt(1)", "&Reportes", true, ""},
        {"mnuRpt(12)", "Causas Epidemiológicas y &Muertes Maternas", true, ""},
        {"mnuRpt(14)", "&Genera Tabla Dinámica", true, ""},
        {"mnuHerra(0)", "&Respaldar Base de Datos", true, ""},
        {"mnuHerra(1)", "Compactar &Base de Datos", true, ""},
        {"mnuHerra(2)", "&Actualizar catálogos", true, ""},
        {"mnuHerra(4)", "&Envío", true, ""},
        {"mnuHerra(5)", "Re&cepción", true, ""},
        {"mnuHerra(7)", "&Usuarios", false, ""},
        {"mnuHerra(9)", "&Parámetros de Inicio", true, ""},
        {"mnuHerra(11)", "Codificación automatizada MMDS", true, ""},
        {"mnuAyuda(0)", "&Ayuda", true, ""},
        {"mnuAyuda(2)", "Acerca de...", true, ""},
    };
    // Each listed item is checked for caption, visibility and shortcut. An empty shortcut string
    // means no shortcut at all. The index gaps are separators, checked below.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QAction *a = w->action(QString::fromLatin1(r.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(a->isVisible(), r.visible);
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(r.shortcut));
    }
    for (const char *sep : {"mnuCat(5)", "mnuCat(8)", "mnuCat(11)", "mnuCat(14)", "mnuCat(17)",
                            "mnuCat(19)", "mnuCat(21)", "mnuRpt(13)", "mnuHerra(3)",
                            "mnuHerra(6)", "mnuHerra(10)", "mnuAyuda(1)"}) {
        ASSERT_NE(w->action(QString::fromLatin1(sep)), nullptr) << sep;
        EXPECT_TRUE(w->action(QString::fromLatin1(sep))->isSeparator()) << sep;
    }
    // mnuHerra(8) is neither a captioned row nor a separator; it is only required to be hidden.
    EXPECT_FALSE(w->action(QStringLiteral("mnuHerra(8)"))->isVisible());

    // Bar order; Catálogos and Ventana are not shown.
    QStringList bar, shown;
    // Every top-level menu is collected, hidden ones too, so the bar order is checked apart from
    // which menus show.
    for (QAction *m : w->menuBar()->actions()) {
        bar << m->text();
        if (m->isVisible()) shown << m->text();
    }
    EXPECT_EQ(bar, (QStringList{"&Archivo", "&Catálogos", "&Captura", "&Reportes",
                                "&Herramientas", "&Ventana", "A&yuda"}));
    EXPECT_EQ(shown, (QStringList{"&Archivo", "&Captura", "&Reportes", "&Herramientas",
                                  "A&yuda"}));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - DUVO")));
}

TEST_F(MainWindowTest, ItemsWithoutAnOpenerAreDisabledUntilOneIsRegistered) {
    QAction *envio = w->action(QStringLiteral("mnuHerra(4)"));
    EXPECT_FALSE(envio->isEnabled());
    // A disabled QAction ignores trigger(), so no handler runs.
    envio->trigger();  // nothing happens, nothing crashes

    int opened = 0;
    // Registering an opener enables the item. Registering nullptr disables it again.
    w->setHandler(QStringLiteral("mnuHerra(4)"), [&] { ++opened; });
    EXPECT_TRUE(envio->isEnabled());
    envio->trigger();
    EXPECT_EQ(opened, 1);

    w->setHandler(QStringLiteral("mnuHerra(4)"), nullptr);
    EXPECT_FALSE(envio->isEnabled());

    // The window's own items work without an opener.
    EXPECT_TRUE(w->action(QStringLiteral("mnuArch(1)"))->isEnabled());
    EXPECT_TRUE(w->action(QStringLiteral("mnuAyuda(0)"))->isEnabled());
    w->action(QStringLiteral("mnuAyuda(0)"))->trigger();
    ASSERT_NE(ui.lastBox(), nullptr);
    EXPECT_EQ(ui.lastBox()->text, QStringLiteral("Ayuda en construcción......"));
    EXPECT_EQ(ui.lastBox()->icon, Icon::Information);
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("DUVO"));
}

TEST_F(MainWindowTest, CaptureWindowsExcludeEachOtherThroughTheirCloseQuestion) {
    QPointer<AskingChild> death, fetal;
    int fetalOpened = 0;
    // Each handler builds a child and shows it through mostrarHija, then moves the frame it
    // returns.
    w->setHandler(QStringLiteral("mnuCap(0)"), [&] {
        death = new AskingChild(QStringLiteral("frmCapCerDef"));
        w->mostrarHija(death)->move(120, 80);
    });
    w->setHandler(QStringLiteral("mnuCap(1)"), [&] {
        ++fetalOpened;
        fetal = new AskingChild(QStringLiteral("frmCapCerDefFetal"));
        w->mostrarHija(fetal)->move(200, 150);
    });
    w->show();

    w->action(QStringLiteral("mnuCap(0)"))->trigger();
    ASSERT_TRUE(death);
    EXPECT_EQ(w->hija(QStringLiteral("frmCapCerDef")), death.data());

    // The operator keeps the certificate being keyed: nothing else happens.
    w->action(QStringLiteral("mnuCap(1)"))->trigger();
    EXPECT_EQ(death->asked, 1);
    EXPECT_TRUE(death);
    EXPECT_EQ(fetalOpened, 0);

    // Let go: the capture window goes, the fetal window opens at the top left.
    death->refuse = false;
    // Once the close is accepted, the death window is gone and the fetal handler runs. Its frame
    // is expected at (0,0) even though the handler moved it to (200,150).
    w->action(QStringLiteral("mnuCap(1)"))->trigger();
    EXPECT_TRUE(death.isNull());
    ASSERT_TRUE(fetal);
    EXPECT_EQ(fetal->parentWidget()->pos(), QPoint(0, 0));

    // And the other way round.
    w->action(QStringLiteral("mnuCap(0)"))->trigger();
    EXPECT_EQ(fetal->asked, 1);
    EXPECT_TRUE(fetal);
    fetal->refuse = false;
    w->action(QStringLiteral("mnuCap(0)"))->trigger();
    EXPECT_TRUE(fetal.isNull());
    ASSERT_TRUE(death);
    // Left accepting, so later attempts to close it are not refused.
    death->refuse = false;
}

// Alt+letter in an active child window acts on the child's own control even
// when a menu of the main window has the same letter; other letters still open
// their menu.
TEST_F(MainWindowTest, AnActiveChildsAccessKeysWinOverTheMenus) {
    auto *child = new QWidget;
    auto *alta = new QPushButton(QStringLiteral("&Alta"), child);
    auto *clave = new QLabel(QStringLiteral("&Clave:"), child);
    auto *caja = new QLineEdit(child);
    // With the buddy set, Alt+C on the label moves focus to the line edit.
    clave->setBuddy(caja);
    auto *v = new QVBoxLayout(child);
    v->addWidget(alta);
    v->addWidget(clave);
    v->addWidget(caja);
    int altas = 0;
    QObject::connect(alta, &QPushButton::clicked, [&altas] { ++altas; });
    w->show();
    w->mostrarHija(child);
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    alta->setFocus();

    // Alt+A matches both the button and "&Archivo". Pressing it twice checks that the second press
    // still reaches the button, not the menu.
    for (int vez = 0; vez < 2; ++vez) {  // Qt would hand a shared key round
        QTest::keyClick(w.get(), Qt::Key_A, Qt::AltModifier);
        QTest::qWait(300);  // a button's key presses it after a moment
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(altas, vez + 1);
    }
    // Alt+C likewise must not open Captura.
    QTest::keyClick(w.get(), Qt::Key_C, Qt::AltModifier);  // "&Captura" too
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(caja->hasFocus());

    // R belongs to no child control, so Reportes opens. It is closed again so no popup outlives
    // the test.
    QTest::keyClick(w.get(), Qt::Key_R, Qt::AltModifier);
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, w->menu(QStringLiteral("mnuReportes")));
    menu->close();
}

TEST_F(MainWindowTest, TheStatusTextIsPaintedAtOnce) {
    struct CuentaPintadas : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    } pintadas;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Paints still pending from showing the window are flushed before the filter is installed, so
    // only paints caused by setStatus are counted.
    QApplication::processEvents();
    w->panel(1)->installEventFilter(&pintadas);
    // Long work follows the text without going back to the event loop.
    duvo::ui::qtUi().setStatus(QStringLiteral("Compactanto Base de Datos"));
    // No event loop has run since setStatus, so a nonzero count means the panel painted inside the
    // call.
    EXPECT_GT(pintadas.n, 0);
    EXPECT_EQ(w->panel(1)->text(), QStringLiteral("Compactanto Base de Datos"));
    // The status text is reset so it does not carry over to later code.
    duvo::ui::qtUi().setStatus(QString());
}

TEST_F(MainWindowTest, ClosingAsksAndNoKeepsEverythingAsItWas) {
    auto *child = new AskingChild(QStringLiteral("frmReportes"));
    child->refuse = false;
    w->mostrarHija(child);
    w->show();
    bool ended = false;
    w->onClosed = [&] { ended = true; };

    // Answering No leaves everything as it was: the child is not even asked to close and the
    // connection stays open.
    ui.answers.enqueue(Answer::No);
    EXPECT_FALSE(w->close());
    ASSERT_NE(ui.lastBox(), nullptr);
    EXPECT_EQ(ui.lastBox()->text, QStringLiteral("¿Realmente desea salir de la aplicación del DUVO?"));
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Sistema DUVO"));
    EXPECT_EQ(ui.lastBox()->icon, Icon::Question);
    EXPECT_EQ(ui.lastBox()->buttons, duvo::ui::Buttons::YesNo);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->hija(QStringLiteral("frmReportes")), child);
    EXPECT_EQ(child->asked, 0);
    EXPECT_TRUE(duvo::db::cnBDOpen());
    EXPECT_FALSE(ended);

    // A child that refuses its own unload keeps the program running.
    child->refuse = true;
    ui.answers.enqueue(Answer::Yes);
    // Yes, but the child refuses its close: close() fails, the connection stays open and onClosed
    // is not called.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(duvo::db::cnBDOpen());
    EXPECT_FALSE(ended);

    child->refuse = false;
    ui.answers.enqueue(Answer::Yes);
    // Yes with a child that accepts: the window closes, the main connection is closed and onClosed
    // runs.
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(duvo::db::cnBDOpen());
    EXPECT_TRUE(ended);
}

TEST_F(MainWindowTest, EntityPanelShowsStateAndYearOrTheYearAlone) {
    QSqlError err;
    // The error pointer is optional, and the second call below passes none.
    ASSERT_TRUE(w->prMuestraEntidadBarra(&err)) << duvo::db::errorText(err).toStdString();
    EXPECT_EQ(w->textoEntidad(), QStringLiteral("JALISCO - 2012"));
    EXPECT_EQ(w->textoBaseDatos(), QStringLiteral("DUVO1214_01.mdb"));
    EXPECT_EQ(w->panel(2)->toolTip(), QStringLiteral("Entidad"));
    EXPECT_EQ(w->panel(3)->toolTip(), QStringLiteral("Base de datos activa"));

    // No row in CatEstados has code 77, so only the year is shown.
    session().sEstadoActual = QStringLiteral("77");
    ASSERT_TRUE(w->prMuestraEntidadBarra());
    EXPECT_EQ(w->textoEntidad(), QStringLiteral("2012"));

    // A missing catalogue goes to the caller.
    duvo::db::exec(duvo::db::cnBD(), QStringLiteral("DROP TABLE CatEstados"));
    // Without CatEstados the call returns false and fills err.
    EXPECT_FALSE(w->prMuestraEntidadBarra(&err));
    EXPECT_NE(err.type(), QSqlError::NoError);
}

TEST_F(MainWindowTest, ReportMenuShowsEscapingFailuresAndGoesOn) {
    w->setHandler(QStringLiteral("mnuRpt(14)"), [] {
        duvo::ui::ui().setStatus(QStringLiteral("Generando..."));
        // The handler sets a status text and then throws a NumberedError.
        throw duvo::startup::NumberedError(3021, QStringLiteral("No hay registro actual."));
    });
    w->action(QStringLiteral("mnuRpt(14)"))->trigger();
    ASSERT_NE(ui.lastBox(), nullptr);
    // The box text is the number, " - ", a carriage return and the message. The status text set
    // before the throw is emptied afterwards.
    EXPECT_EQ(ui.lastBox()->text, QStringLiteral("3021 - \rNo hay registro actual."));
    EXPECT_EQ(ui.lastBox()->icon, Icon::Information);
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Reportes DUVO"));
    EXPECT_EQ(ui.status(), QString());
}

TEST_F(MainWindowTest, ToolbarImagesByMode) {
    QWidget win;
    // The toolbar is a child of win, and win is all prAsignaIconosBarra receives.
    auto *bar = new QToolBar(&win);
    bar->setObjectName(QStringLiteral("tbrDatos"));
    for (int i = 0; i < 13; ++i) bar->addAction(QString::number(i + 1));
    // Buttons are counted from 1, as the expected values below are.
    auto image = [&](int button) {
        return bar->actions().at(button - 1)->property("iTBIcon").toInt();
    };

    // Each call rewrites the iTBIcon property by mode. Button 7 gets 17 in modes 3, 1 and 0.
    duvo::startup::prAsignaIconosBarra(&win, 3);
    EXPECT_EQ(image(5), 20);
    EXPECT_EQ(image(6), 22);
    EXPECT_EQ(image(7), 17);
    EXPECT_EQ(image(13), 13);

    duvo::startup::prAsignaIconosBarra(&win, 1);
    EXPECT_EQ(image(6), 19);
    EXPECT_EQ(image(7), 17);

    duvo::startup::prAsignaIconosBarra(&win, 2);
    EXPECT_EQ(image(5), 22);

    duvo::startup::prAsignaIconosBarra(&win, 0);
    // The full assignment for mode 0, button 1 first.
    const int expected[13] = {1, 2, 3, 4, 20, 19, 16, 7, 17, 11, 18, 14, 13};
    for (int b = 1; b <= 13; ++b) EXPECT_EQ(image(b), expected[b - 1]) << b;
    EXPECT_EQ(duvo::startup::iTBIcons().size(), 22);
    EXPECT_EQ(duvo::startup::iTBIconKey(15), QStringLiteral("CONSULTA"));
}

TEST_F(MainWindowTest, StatisticsOfficeModeOpensAndReturnsToTheWorkingDatabase) {
    ASSERT_TRUE(w->prMuestraEntidadBarra());
    QAction *item = w->action(QStringLiteral("mnuArch(0)"));
    const QString inegi = otherDb(QStringLiteral("INEGI2011.mdb"), 1);
    // The chooser hook returns the prepared file in place of asking the user.
    w->fnSeleccionaBaseINEGI = [&] { return inegi; };

    // The first trigger switches the main connection to the chosen file. The item caption changes
    // to its closing form, and stbTag keeps the entity text from before.
    item->trigger();
    EXPECT_TRUE(w->modoINEGI());
    EXPECT_EQ(item->text(), QStringLiteral("&Cerrar base de INEGI"));
    EXPECT_EQ(w->textoEntidad(), QStringLiteral("INEGI - 2011"));
    EXPECT_EQ(w->textoBaseDatos(), QStringLiteral("INEGI2011.mdb"));
    EXPECT_EQ(cnBDFile(), inegi);
    EXPECT_EQ(w->stbTag, QStringLiteral("JALISCO - 2012"));
    for (const char *m : {"mnuCatalogos", "mnuCaptura", "mnuHerramientas"})
        EXPECT_FALSE(w->menu(QString::fromLatin1(m))->isEnabled()) << m;
    for (const char *m : {"mnuArchivo", "mnuReportes", "mnuAyuda"})
        EXPECT_TRUE(w->menu(QString::fromLatin1(m))->isEnabled()) << m;
    // The names of the working database stay.
    EXPECT_EQ(session().sRutaBD, working);
    // The items of the disabled menus do nothing either, though their shortcuts
    // (Ctrl+D) still reach them.
    int opened = 0;
    // Handlers are registered, yet items of disabled menus still must not run them.
    w->setHandler(QStringLiteral("mnuCap(0)"), [&] { ++opened; });
    w->setHandler(QStringLiteral("mnuHerra(9)"), [&] { ++opened; });
    w->action(QStringLiteral("mnuCap(0)"))->trigger();
    w->action(QStringLiteral("mnuHerra(9)"))->trigger();
    EXPECT_EQ(opened, 0);

    // The second trigger goes back to the working file, restores captions and panels, and empties
    // stbTag.
    item->trigger();
    EXPECT_FALSE(w->modoINEGI());
    EXPECT_EQ(item->text(), QStringLiteral("Abrir &base de INEGI"));
    EXPECT_EQ(w->textoEntidad(), QStringLiteral("JALISCO - 2012"));
    EXPECT_EQ(w->textoBaseDatos(), QStringLiteral("DUVO1214_01.mdb"));
    EXPECT_EQ(w->stbTag, QString());
    EXPECT_EQ(cnBDFile(), working);
    for (const char *m : {"mnuCatalogos", "mnuCaptura", "mnuHerramientas"})
        EXPECT_TRUE(w->menu(QString::fromLatin1(m))->isEnabled()) << m;
    w->action(QStringLiteral("mnuCap(0)"))->trigger();
    EXPECT_EQ(opened, 1);
    // The whole round trip raised no box.
    EXPECT_TRUE(ui.calls.isEmpty());
}

TEST_F(MainWindowTest, StatisticsOfficeModeRefusalsReturnToTheWorkingDatabase) {
    ASSERT_TRUE(w->prMuestraEntidadBarra());
    QAction *item = w->action(QStringLiteral("mnuArch(0)"));

    QFile junk(home.file(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists and is not empty, but it is no database.
    junk.write("this is no database at all, just some text to fill a header");
    junk.close();
    const QString noCfg = home.file(QStringLiteral("nocfg.mdb"));
    // This one is a real database, but without the configuration table.
    duvo::test::openScratch(noCfg, QStringLiteral("nocfg"), QStringLiteral("CREATE TABLE t (a);"));
    duvo::db::closeConnection(QStringLiteral("nocfg"));

    // The candidates are a database whose TipoBase is 0, the junk file, the database with no
    // configuration, and a path that does not exist. Each must end with the working database live
    // and one critical box.
    const QStringList choices = {otherDb(QStringLiteral("DUVO1109_01.mdb"), 0), junk.fileName(),
                                 noCfg, home.file(QStringLiteral("missing.mdb"))};
    for (const QString &choice : choices) {
        SCOPED_TRACE(choice.toStdString());
        ui.clear();
        w->fnSeleccionaBaseINEGI = [&] { return choice; };
        item->trigger();
        EXPECT_FALSE(w->modoINEGI());
        EXPECT_EQ(item->text(), QStringLiteral("Abrir &base de INEGI"));
        EXPECT_EQ(cnBDFile(), working);
        EXPECT_TRUE(duvo::db::cnBDOpen());
        EXPECT_EQ(w->textoEntidad(), QStringLiteral("JALISCO - 2012"));
        EXPECT_EQ(w->textoBaseDatos(), QStringLiteral("DUVO1214_01.mdb"));
        EXPECT_TRUE(w->menu(QStringLiteral("mnuCaptura"))->isEnabled());
        EXPECT_EQ(ui.messages(),
                  QStringList{QStringLiteral("No se identifica como una BD de INEGI válida para el sistema")});
        EXPECT_EQ(ui.lastBox()->icon, Icon::Critical);
    }

    // A cancelled choice changes nothing.
    ui.clear();
    // An empty path from the chooser is a cancelled choice: no box and no switch.
    w->fnSeleccionaBaseINEGI = [] { return QString(); };
    item->trigger();
    EXPECT_TRUE(ui.calls.isEmpty());
    EXPECT_EQ(cnBDFile(), working);
}
