// The catalogue update window and the run behind its Actualizar: messages, the
// status lines of several runs and the log row in the open working database.
#include <QApplication>
#include <QLabel>
#include <QWindow>
#include <functional>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "maintenance/catalog_update_form.h"
#include "maintenance/windows/catalog_update_window.h"
#include "package_fixture.h"

using namespace duvo;
using namespace duvo::maintenance;
using duvo::test::kLista;
using duvo::test::kPackageSql;

namespace {

class CatalogUpdateWindow : public test::PackageHome {
protected:
    // The base fixture's setup runs first, then the working database DUVO1214.mdb is opened from
    // datos(); if the open fails, the test stops and prints the returned error text e.
    void SetUp() override {
        PackageHome::SetUp();
        QString e;
        ASSERT_TRUE(db::openCnBD(datos(QStringLiteral("DUVO1214.mdb")), &e)) << e.toStdString();
    }
    // Closing the shared connection here means the next test's SetUp opens its own fresh one.
    void TearDown() override { db::closeCnBD(); }

    // Reads the log table through the open working connection in insertion order (rowid) and joins
    // NombreArchivo, Version and Detalle with '|'. For example, a row for catalogos.mdb with
    // version VERSION 2024.1 and no detail gives "catalogos.mdb|VERSION 2024.1|". If the query
    // fails, next() returns false and the list comes back empty.
    QStringList logRows() {
        QStringList out;
        QSqlQuery q(db::cnBD());
        q.exec(QStringLiteral("SELECT NombreArchivo, Version, Detalle FROM ActualizaCatalogos "
                              "ORDER BY rowid"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                       QLatin1Char('|') + q.value(2).toString();
        return out;
    }

    // Records each message box and dialog the code under test raises, and answers file dialogs
    // from the paths queued in ui.files. Tests read it back through messages(), lastBox() and
    // calls.
    ui::ScriptedUi ui;
    // Fixed at 10:15:00, so the start and end times in a closing message both read 10:15:00.
    test::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 15, 0))};
};

// The title expected on the boxes checked below.
const QString kTitulo = QStringLiteral("Actualización de catálogos DUVO");

}  // namespace

// A path of spaces only counts as empty: the click returns false, raises one Critical box, writes
// no log row and leaves no status lines.
TEST_F(CatalogUpdateWindow, AnEmptyBoxIsRefusedAndNothingIsLogged) {
    ActualizaCatalogosForm f;
    EXPECT_FALSE(f.cmdAceptar_Click(QStringLiteral("   ")));
    ASSERT_EQ(ui.messages(), QStringList{QStringLiteral("No ha seleccionado el archivo a recibir, verifique.")});
    EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(ui.lastBox()->title, kTitulo);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(f.lineas().isEmpty());
}

TEST_F(CatalogUpdateWindow, TwoRunsAppendTheirLinesAndEachLeavesALogRow) {
    ActualizaCatalogosForm f;
    // Builds a package archive from the control list kLista and a package database created from
    // kPackageSql.
    const QString pkg = zip(kLista, packageDb(QString::fromUtf8(kPackageSql)));
    ASSERT_TRUE(f.cmdAceptar_Click(pkg));
    const QStringList first{QStringLiteral("DUVO0000.mdb: Actualizado"),
                            QStringLiteral("DUVO1201_01.mdb: Actualizado"),
                            QStringLiteral("DUVO1214.mdb: Actualizado")};
    // One line per updated database, in the order the run produced them.
    EXPECT_EQ(f.lineas(), first);
    ASSERT_EQ(ui.messages(),
              QStringList{QStringLiteral("Se terminó la actualización de catálogos. \r\rHora de "
                                         "inicio: 10:15:00\rHora de término: 10:15:00")});
    EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(ui.lastBox()->title, kTitulo);
    // The working database's open connection sees the new tables.
    EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("SELECT Descrip FROM CATMPO WHERE MPO = '003'"))
                  .toString(),
              QStringLiteral("NUEVO TRES"));

    // A second run on the same form appends its lines after the first run's lines rather than
    // replacing them.
    ASSERT_TRUE(f.cmdAceptar_Click(pkg));
    EXPECT_EQ(f.lineas(), first + first);
    // Each run adds one row. A successful run leaves Detalle empty.
    EXPECT_EQ(logRows(), (QStringList{QStringLiteral("catalogos.mdb|VERSION 2024.1|"),
                                      QStringLiteral("catalogos.mdb|VERSION 2024.1|")}));
    // Only the open working database keeps the log.
    EXPECT_EQ(rows(paths::plantillaPath(), QStringLiteral("SELECT count(*) FROM ActualizaCatalogos")),
              QStringList{QStringLiteral("0")});
    // The form is no longer busy once the run has returned.
    EXPECT_FALSE(f.ocupado());
}

// Each failure must raise exactly one box, log its detail and leave no status lines.
TEST_F(CatalogUpdateWindow, WhatEachFailureShowsAndLogs) {
    // A plain text file with a .zip name, so it cannot be read as an archive.
    const QString text = home.file(QStringLiteral("no-es-zip.zip"));
    {
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("texto");
    }
    const QString good = packageDb(QString::fromUtf8(kPackageSql));
    // An archive that holds the database but no ListaCatalogos.txt.
    const QString onlyDb = home.file(QStringLiteral("solo-base.zip"));
    {
        QString e;
        ASSERT_TRUE(formats::writeZip(onlyDb, {{QStringLiteral("catalogos.mdb"), good, {}}}, &e));
    }
    // message is compared exactly, but detalle only as a prefix. This leaves any text after it
    // unchecked, such as whatever follows the colon in the no-archive case.
    struct Case {
        const char *name;
        QString path;
        QString message;
        ui::Icon icon;
        QString detalle;
    };
    // Failures to get the file or the archive show the generic message with a Critical icon.
    // Failures inside the package show "code - \r text" with an Information icon.
    const Case cases[] = {
        {"missing file", home.file(QStringLiteral("no.zip")),
         QStringLiteral("Error al recuperar la Base de Datos de Catalogos, verifique por favor"),
         ui::Icon::Critical,
         QStringLiteral("Actualiza Catalogos - 53: No se encontró el archivo ") + home.file(QStringLiteral("no.zip"))},
        {"no archive", text,
         QStringLiteral("Error al recuperar la Base de Datos de Catalogos, verifique por favor"),
         ui::Icon::Critical,
         QStringLiteral("Actualiza Catalogos - 26: No se pudo leer el archivo comprimido "
                        "no-es-zip.zip: ")},
        {"entry missing", zip("BASEDATOS|catalogos.mdb\r\nACTUALIZA|V'1\r\nCATCOUNT|3\r\n", good),
         QStringLiteral("9 - \rEl subíndice está fuera del intervalo (falta la entrada CAT1 en "
                        "ListaCatalogos.txt)"),
         ui::Icon::Information,
         QStringLiteral("prActualizaCatalogo - 9: El subíndice está fuera del intervalo (falta la "
                        "entrada CAT1 en ListaCatalogos.txt)")},
        {"apostrophe", zip("BASEDATOS|catalogos.mdb\r\nCATCOUNT|1\r\nCAT1|O'Brien;CatSexo\r\n", good),
         QStringLiteral("53 - \rNo se encontró la tabla O'Brien en la base de datos del paquete (CAT1)"),
         ui::Icon::Information,
         QStringLiteral("prActualizaCatalogo - 53: No se encontró la tabla O'Brien en la base de "
                        "datos del paquete (CAT1)")},
        {"control file missing", onlyDb,
         QStringLiteral("53 - \rNo se encontró el archivo ListaCatalogos.txt en el paquete"),
         ui::Icon::Information,
         QStringLiteral("prObtieneListaCatalogos - 53: No se encontró el archivo "
                        "ListaCatalogos.txt en el paquete")},
    };
    // Each case gets a fresh form and a cleared ui, so only its own box is seen. Log rows still
    // accumulate in the one working database across cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        ActualizaCatalogosForm f;
        // The click returns true even when the run fails; only an empty box made it return false.
        ASSERT_TRUE(f.cmdAceptar_Click(c.path));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages().first(), c.message);
        EXPECT_EQ(ui.lastBox()->icon, c.icon);
        // ultimo() must hold the run's record; its detalle is what the last log row must store
        // verbatim.
        ASSERT_TRUE(f.ultimo());
        const QString detalle = f.ultimo()->detalle();
        EXPECT_TRUE(detalle.startsWith(c.detalle)) << detalle.toStdString();
        // Stored exactly, apostrophes included.
        EXPECT_EQ(logRows().last().section(QLatin1Char('|'), 2), detalle);
        EXPECT_TRUE(f.lineas().isEmpty());
    }
    // Row 2 belongs to the third case ("entry missing"), whose ACTUALIZA line V'1 is stored as the
    // Version with its apostrophe intact.
    EXPECT_EQ(logRows().at(2).section(QLatin1Char('|'), 0, 1), QStringLiteral("catalogos.mdb|V'1"));
}

// A damaged database in the data folder does not stop the run. It is listed as not updated, both
// in the lines and after the closing message.
TEST_F(CatalogUpdateWindow, FailedDatabasesAreListedInTheLinesAndTheClosingMessage) {
    {
        // Plain text written under a .mdb name makes a file that is not a valid database.
        QFile f(datos(QStringLiteral("DUVO1299.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("texto");
    }
    ActualizaCatalogosForm f;
    ASSERT_TRUE(f.cmdAceptar_Click(zip(kLista, packageDb(QString::fromUtf8(kPackageSql)))));
    const QString failed = QStringLiteral("DUVO1299.mdb: No actualizado (26 - El archivo DUVO1299.mdb "
                                          "no es una base de datos válida o está dañado.)");
    // The failed database comes last among the lines, after those that were updated.
    EXPECT_EQ(f.lineas().last(), failed);
    EXPECT_EQ(ui.lastMessage(),
              QStringLiteral("Se terminó la actualización de catálogos. \r\rHora de inicio: "
                             "10:15:00\rHora de término: 10:15:00\r\rNo se actualizaron estas bases "
                             "de datos; conservan sus catálogos anteriores:\r") +
                  failed);
    // The run's log detail names the failing step and code 26 for the damaged file.
    EXPECT_EQ(logRows().last().section(QLatin1Char('|'), 2),
              QStringLiteral("prActualizaCatalogo - 26: El archivo DUVO1299.mdb no es una base de "
                             "datos válida o está dañado."));
}

// With the log table dropped, the update still completes, but the last box is a Critical one
// carrying the database's own error text.
TEST_F(CatalogUpdateWindow, AWorkingDatabaseWithoutTheLogTableSaysSo) {
    ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DROP TABLE ActualizaCatalogos")));
    ActualizaCatalogosForm f;
    ASSERT_TRUE(f.cmdAceptar_Click(zip(kLista, packageDb(QString::fromUtf8(kPackageSql)))));
    EXPECT_EQ(ui.lastMessage(), QStringLiteral("La actualización no quedó registrada en la tabla "
                                               "ActualizaCatalogos:\r1 - no such table: "
                                               "ActualizaCatalogos"));
    EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Critical);
}

// Each accepted choice returns its path and adds its file name to the caption. The empty third
// answer, standing for a cancelled dialog, returns an empty string and leaves the caption
// unchanged.
TEST_F(CatalogUpdateWindow, FileChoicesGrowTheCaptionAndACancelEmptiesTheBox) {
    ActualizaCatalogosForm f;
    ui.files << QStringLiteral("/x/uno.zip") << QStringLiteral("/y/dos.rar") << QString();
    EXPECT_EQ(f.Obten_BaseCatalogos(), QStringLiteral("/x/uno.zip"));
    // The dialog is an open-file dialog titled Catálogos, starting in the data folder.
    const ui::UiCall &call = ui.calls.last();
    EXPECT_EQ(call.kind, QStringLiteral("openFile"));
    EXPECT_EQ(call.title, QStringLiteral("Catálogos"));
    EXPECT_EQ(call.text, paths::datosDir());
    EXPECT_EQ(f.Obten_BaseCatalogos(), QStringLiteral("/y/dos.rar"));
    EXPECT_EQ(f.caption(), QStringLiteral("Catálogos - uno.zip - dos.rar"));
    EXPECT_EQ(f.Obten_BaseCatalogos(), QString());
    EXPECT_EQ(f.caption(), QStringLiteral("Catálogos - uno.zip - dos.rar"));
    EXPECT_TRUE(ui.messages().isEmpty());
}

// Drives the real window with mouse clicks: its title, the default button, choosing a file and
// running the update.
TEST_F(CatalogUpdateWindow, TheWindowDrawsTheRunAndIsLockedWhileItRuns) {
    maintenance::frmActualizaCatalogos w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Catálogos"));
    EXPECT_EQ(w.Label1[0]->text(), QStringLiteral("ACTUALIZACIÓN DE CATÁLOGOS"));
    EXPECT_TRUE(w.cmdAceptar->isDefault());
    // A chosen path longer than the box's 150 characters is kept whole.
    const QString pkg = zip(kLista, packageDb(QString::fromUtf8(kPackageSql)));
    // A 160-character directory name makes the path longer than the box's 150 characters.
    const QString deep = home.file(QString(160, QLatin1Char('d')));
    QDir().mkpath(deep);
    const QString longPath = deep + QStringLiteral("/paquete.zip");
    QFile::copy(pkg, longPath);
    ui.files << longPath;
    // The locate button takes the queued path from ui.files and fills the text box and the
    // caption.
    QTest::mouseClick(w.cmdUbicacion, Qt::LeftButton);
    EXPECT_EQ(w.txtDatos->text(), longPath);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Catálogos - paquete.zip"));

    // onShow fires when the closing box appears, which is still inside the run. So the check sees
    // whether Actualizar and Salir were both disabled at that moment.
    bool lockedDuringRun = false;
    ui.onShow = [&](const ui::UiCall &) { lockedDuringRun = !w.cmdAceptar->isEnabled() && !w.cmdSalir->isEnabled(); };
    QTest::mouseClick(w.cmdAceptar, Qt::LeftButton);
    EXPECT_TRUE(lockedDuringRun);
    // The run's lines are joined with '\n' into the third label.
    EXPECT_EQ(w.lblDatos[2]->text(), QStringLiteral("DUVO0000.mdb: Actualizado\nDUVO1201_01.mdb: "
                                                    "Actualizado\nDUVO1214.mdb: Actualizado"));
    // Actualizar is enabled again once the run returns.
    EXPECT_TRUE(w.cmdAceptar->isEnabled());
    // Salir hides the window.
    QTest::mouseClick(w.cmdSalir, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// The window driven by its keys alone, one run after another: Enter updates
// through the default "&Actualizar", Alt+E chooses the package, a refused or
// failed run leaves every control enabled with its box said, a good one
// writes its lines; Esc, Alt+S and the close box leave once it is free.
TEST_F(CatalogUpdateWindow, EachKeyAndHowEachRunEnds) {
    maintenance::frmActualizaCatalogos w;
    w.show();
    // The window must be active for key clicks sent to its handle to reach its shortcuts.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtDatos->setFocus();
    const QString pkg = zip(kLista, packageDb(QString::fromUtf8(kPackageSql)));
    const Qt::KeyboardModifiers alt = Qt::AltModifier, nada = Qt::NoModifier;
    const QString fallo = QStringLiteral("Error al recuperar la Base de Datos de Catalogos, verifique por favor");
    // The cases run in order on one window, and state carries from one to the next: Alt+E puts the
    // package into the box, and the following Enter runs it.
    const struct {
        const char *que;
        std::function<void()> prepara;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        QString mensaje;  // how the first box begins; empty: none
        bool lineas;      // the run wrote its lines
    } casos[] = {
        {"Enter with an empty box", [] {}, Qt::Key_Return, nada,
         QStringLiteral("No ha seleccionado el archivo a recibir, verifique."), false},
        {"Alt+A with a missing file", [&] { w.txtDatos->setText(home.file(QStringLiteral("no.zip"))); }, Qt::Key_A,
         alt, fallo, false},
        {"Alt+E chooses the package", [&] { ui.files << pkg; }, Qt::Key_E, alt, {}, false},
        {"Enter updates", [] {}, Qt::Key_Return, nada, QString(), true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        c.prepara();
        ui.clear();
        // Keys go to the window handle, so focus and shortcut handling pick the target.
        QTest::keyClick(w.windowHandle(), c.tecla, c.mods);
        QTest::qWait(c.mods == alt ? 300 : 0);  // an access key clicks after a moment
        QApplication::processEvents();
        if (!c.mensaje.isEmpty()) {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_TRUE(ui.messages().first().startsWith(c.mensaje)) << ui.messages().first().toStdString();
        }
        // The label shows "Actualizado" only after the good run; the refused and failed runs leave
        // it without.
        EXPECT_EQ(w.lblDatos[2]->text().contains(QStringLiteral("Actualizado")), c.lineas);
        // After every case, whether refused, failed, choosing or updating, all four controls are
        // enabled again.
        for (QWidget *b : {static_cast<QWidget *>(w.cmdUbicacion), static_cast<QWidget *>(w.txtDatos),
                           static_cast<QWidget *>(w.cmdAceptar), static_cast<QWidget *>(w.cmdSalir)})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // The busy counter must return to zero after each run.
        EXPECT_EQ(ui.busy_, 0);
        EXPECT_TRUE(w.isVisible());
    }
    // The text box still holds the package chosen by Alt+E.
    EXPECT_EQ(w.txtDatos->text(), pkg);
    // Leaving: Esc, then Alt+S, then the close box, each once it is shown again.
    for (auto sale : {std::function<void()>([&] { QTest::keyClick(w.windowHandle(), Qt::Key_Escape); }),
                      std::function<void()>([&] { QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::AltModifier); }),
                      std::function<void()>([&] { w.windowHandle()->close(); })}) {
        // Each earlier exit hides the window, so it is shown and activated again before the next
        // way out is tried.
        if (!w.isVisible()) {
            w.show();
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        sale();
        // Hiding is awaited for up to 2000 ms, since the exit may arrive through queued events.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000)) << "!w.isVisible()";
    }
}
