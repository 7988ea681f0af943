// The backup dialog driven through its controls, and the windows' side of the
// compaction over a real child-window area: children closed through their own
// close path, a window that asks and stays stopping everything.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "backup_fixture.h"
#include "common/db/database.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "maintenance/compaction.h"
#include "maintenance/windows/backup_window.h"
#include "test_support.h"
#include "upgrade_fixture.h"

using namespace duvo;
using namespace duvo::maintenance;
using namespace duvo::maintenance::fixtures;

namespace {

// A child window that, like a certificate being keyed, asks before it closes.
class HijaQuePregunta : public QWidget {
public:
    void closeEvent(QCloseEvent *e) override {
        // The answer comes from the scripted interface. Only a yes accepts the close; ignoring it
        // leaves the subwindow in the area, and that is what makes the compaction refuse.
        if (ui::ui().ask(QStringLiteral("¿Cancelar la captura?"))) e->accept();
        else e->ignore();
    }
};

class VentanaRespaldos : public ::testing::Test {
protected:
    // The order matters: the work base must exist and its connection be open before the compaction
    // windows are installed on the main window and its area. The jurisdiction test later counts 50
    // DEFUNCIONES rows and 5 DEFFETAL rows in the copy made from this base.
    void SetUp() override {
        ASSERT_FALSE(creaBaseTrabajo(50, 5).isEmpty());
        ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));
        area = new QMdiArea(&principal);
        principal.setCentralWidget(area);
        installCompactaWindows(&principal, area);
    }
    // Closes the connection opened in SetUp, even for tests that reopen it themselves.
    void TearDown() override { db::closeCnBD(); }

    QMdiSubWindow *agregaHija(QWidget *w) {
        QMdiSubWindow *s = area->addSubWindow(w);
        // Delete-on-close makes a closed child leave subWindowList. The emptiness checks after a
        // backup or compaction depend on that.
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->show();
        return s;
    }

    duvo::test::TempHome home;
    ui::ScriptedUi u;
    QMainWindow principal;
    // The area is owned by its parent, the main window, so this pointer is never deleted here.
    QMdiArea *area = nullptr;
};

TEST_F(VentanaRespaldos, OpensWithItsCaptionsAndDefaults) {
    frmRespaldos f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Respaldos de DUVO"));
    EXPECT_EQ(f.fraReportes[2]->title(), QStringLiteral(" Nivel "));
    EXPECT_EQ(f.fraReportes[4]->title(), QStringLiteral(" Tablas "));
    EXPECT_EQ(f.optReporte[1]->text(), QStringLiteral("&Jurisdicción"));
    EXPECT_EQ(f.optReporte[3]->text(), QStringLiteral("&Defunciones y Fetales"));
    EXPECT_EQ(f.lblDatos->text(), QStringLiteral("&Guardar en :"));
    EXPECT_EQ(f.cmdUbicacion->text(), QStringLiteral("&Cambiar ubicación"));
    EXPECT_TRUE(f.cmdAceptar->isDefault());
    EXPECT_TRUE(f.optReporte[0]->isChecked());
    EXPECT_TRUE(f.optReporte[2]->isChecked());
    // The box shows native separators, so the text is converted back before comparing with the
    // data folder.
    EXPECT_EQ(QDir::fromNativeSeparators(f.txtDatos->text()), paths::datosDir());
    // The dialog offers neither a minimize nor a maximize button.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(VentanaRespaldos, JurisdictionCertificatesIntoAChosenFolderKeepTheDialogOpen) {
    const QString otra = home.file(QStringLiteral("otra"));
    QDir().mkpath(otra);
    frmRespaldos f;
    f.show();
    u.files.enqueue(otra);
    // The folder queued in the scripted interface is what the change-location button receives as
    // the chosen folder.
    QTest::mouseClick(f.cmdUbicacion, Qt::LeftButton);
    EXPECT_EQ(f.txtDatos->text(), QDir::toNativeSeparators(otra));
    // On the button's mark, whatever the width of its frame.
    const QPoint marca(6, f.optReporte[1]->height() / 2);
    // Choosing jurisdiction, then deaths and fetals, is what yields the DEFJ name in the message.
    QTest::mouseClick(f.optReporte[1], Qt::LeftButton, {}, marca);
    QTest::mouseClick(f.optReporte[3], Qt::LeftButton, {}, marca);
    QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);

    EXPECT_EQ(u.lastMessage(),
              QStringLiteral("Respaldo realizado exitosamente. Con el nombre: DEFJ1209.mdb"));
    // Unlike the default backup in the next test, this one leaves the dialog open.
    EXPECT_TRUE(f.isVisible());
    // Opens the copy itself to prove both tables were carried over with all their rows.
    Vista c(otra + QStringLiteral("/DEFJ1209.mdb"), QStringLiteral("defj"));
    EXPECT_EQ(cuenta(c.db, QStringLiteral("DEFUNCIONES")), 50);
    EXPECT_EQ(cuenta(c.db, QStringLiteral("DEFFETAL")), 5);
}

TEST_F(VentanaRespaldos, TheDefaultBackupClosesTheChildrenAndTheDialogBeforeItsMessage) {
    agregaHija(new QWidget);
    agregaHija(new QWidget);
    principal.show();
    frmRespaldos f(&principal);
    f.show();
    bool visibleAlAvisar = true;
    // The dialog's visibility is recorded at the moment the message box is shown, so the test
    // checks the order of steps and not just the end state.
    u.onShow = [&](const ui::UiCall &c) {
        if (c.kind == QLatin1String("msgBox")) visibleAlAvisar = f.isVisible();
    };
    QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
    // The hook captures locals by reference, while the scripted interface lives on in the fixture.
    // Clearing it keeps later calls away from those locals.
    u.onShow = nullptr;

    EXPECT_EQ(u.lastMessage(),
              QStringLiteral("Respaldo realizado exitosamente. Con el nombre: E1209.mdb"));
    EXPECT_FALSE(visibleAlAvisar);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // The main window must be enabled again once the children are closed and the backup is done.
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_TRUE(QFile::exists(paths::datosDir() + QStringLiteral("/E1209.mdb")));
}

TEST_F(VentanaRespaldos, AWindowThatAsksAndStaysBlocksTheCompaction) {
    agregaHija(new QWidget);
    agregaHija(new HijaQuePregunta);
    principal.show();
    // The file's bytes are taken with the connection closed, then the connection is reopened for
    // the compaction.
    db::closeCnBD();
    const QByteArray antes = bytes(session().sRutaBD);
    ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));

    // A no keeps the asking child open, so the compaction is refused.
    u.answers.enqueue(ui::Answer::No);
    EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Rechazada);
    EXPECT_EQ(u.lastMessage(), QStringLiteral("¿Cancelar la captura?"));
    EXPECT_EQ(area->subWindowList().size(), 2);  // nothing before it was closed either
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_TRUE(db::cnBDOpen());
    db::closeCnBD();
    // The refusal leaves the database file byte for byte as it was.
    EXPECT_EQ(bytes(session().sRutaBD), antes);
    ASSERT_TRUE(db::openCnBD(session().sRutaBD, nullptr));

    // A yes lets the child close. The compaction then runs, closes every child and leaves the
    // connection open.
    u.answers.enqueue(ui::Answer::Yes);
    EXPECT_EQ(prCompactaBD(), ResultadoCompacta::Compactada);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_TRUE(db::cnBDOpen());
}

// The dialog driven by its keys alone, one step after another on the same
// window: the access keys choose the level, the tables and the folder, Enter
// backs up through the default "&Aceptar", a refused or failed backup leaves
// the dialog free with its box said and its status empty, and Esc leaves.
TEST_F(VentanaRespaldos, EachKeyAndHowEachBackupEnds) {
    const QString otra = home.file(QStringLiteral("otra"));
    QDir().mkpath(otra);
    frmRespaldos f;
    f.show();
    // The dialog must be the active window, or the key clicks and access keys would not reach it.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.txtDatos->setFocus();
    const Qt::KeyboardModifiers alt = Qt::AltModifier, nada = Qt::NoModifier;
    const QString hecho = QStringLiteral("Respaldo realizado exitosamente. Con el nombre: ");
    // The cases run in order on one window, and each relies on the state the previous ones left.
    // Alt+J and Alt+D plus the folder give DEFJ on Enter; Alt+E then switches the level, giving
    // DEFE.
    const struct {
        const char *que;
        std::function<void()> prepara;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        QString mensaje;  // empty: no box
        QString estado;   // null: unchanged
    } casos[] = {
        {"Alt+J: jurisdiction", [] {}, Qt::Key_J, alt, {}, {}},
        {"Alt+D: certificates only", [] {}, Qt::Key_D, alt, {}, {}},
        {"Alt+C chooses the folder", [&] { u.files.enqueue(otra); }, Qt::Key_C, alt, {}, {}},
        {"Enter backs up", [] {}, Qt::Key_Return, nada, hecho + QStringLiteral("DEFJ1209.mdb"),
         QStringLiteral("Listo..........")},
        {"Alt+E: state", [] {}, Qt::Key_E, alt, {}, {}},
        {"Alt+A backs up", [] {}, Qt::Key_A, alt, hecho + QStringLiteral("DEFE1209.mdb"),
         QStringLiteral("Listo..........")},
        {"a folder that does not exist",
         [&] { f.txtDatos->setText(home.file(QStringLiteral("no-existe"))); }, Qt::Key_Return, nada,
         QStringLiteral("La carpeta"), {}},
        {"a copy that fails",
         [&] {
             // The file from the Alt+A case is removed, and a directory holding a child takes its
             // name, so the copy to that name fails.
             f.txtDatos->setText(otra);
             QFile::remove(otra + QStringLiteral("/DEFE1209.mdb"));
             QDir().mkpath(otra + QStringLiteral("/DEFE1209.mdb/x"));
         },
         Qt::Key_Return, nada, QStringLiteral("Error al respaldar información....."), QString("")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        c.prepara();
        // The record is cleared and the status set to a marker, so a case that should leave the
        // status alone can be told from one that changes it.
        u.clear();
        u.setStatus(QStringLiteral("antes"));
        QTest::keyClick(f.windowHandle(), c.tecla, c.mods);
        // Access keys act after a delay, so only the Alt cases wait 300 ms.
        QTest::qWait(c.mods == alt ? 300 : 0);  // an access key clicks after a moment
        QApplication::processEvents();
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(u.messages().isEmpty()) << u.lastMessage().toStdString();
        } else {
            EXPECT_TRUE(u.lastMessage().startsWith(c.mensaje)) << u.lastMessage().toStdString();
        }
        // A null expected status means unchanged. The failing copy expects an empty non-null
        // string, meaning the status is cleared.
        EXPECT_EQ(u.status(), c.estado.isNull() ? QStringLiteral("antes") : c.estado);
        // No busy state may be left behind, however the backup ended.
        EXPECT_EQ(u.busy_, 0);
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.isEnabled());
        // A backup, whichever way it ended, gives the folder box the focus back.
        if (c.tecla == Qt::Key_A || c.tecla == Qt::Key_Return) {
            EXPECT_TRUE(f.txtDatos->hasFocus());
        }
    }
    // Final state: the level chosen by Alt+E and the deaths-and-fetals tables remain selected, and
    // the folder is still the chosen one.
    EXPECT_TRUE(f.optReporte[0]->isChecked());
    EXPECT_TRUE(f.optReporte[3]->isChecked());
    EXPECT_EQ(f.txtDatos->text(), otra);
    EXPECT_TRUE(QFile::exists(otra + QStringLiteral("/DEFJ1209.mdb")));
    EXPECT_TRUE(QFile::exists(otra + QStringLiteral("/DEFE1209.mdb")) ||
                QFileInfo(otra + QStringLiteral("/DEFE1209.mdb")).isDir());
    // Alt+G takes the focus to the folder box, and Esc leaves.
    f.cmdAceptar->setFocus();
    QTest::keyClick(f.windowHandle(), Qt::Key_G, alt);
    QApplication::processEvents();
    EXPECT_TRUE(f.txtDatos->hasFocus());
    QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    // After Esc hides the dialog, it is shown and activated again so Alt+S reaches it.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(f.windowHandle(), Qt::Key_S, alt);
    // Alt+S also acts after a delay, so hiding is awaited for up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000)) << "!f.isVisible()";
}

}  // namespace
