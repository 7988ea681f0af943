// The catalogue window offscreen: keys and pastes through the box's set, a full
// box moves on, entry selects, pickers and leading zeros in the offices, the
// opener's placement, and the hidden menu under its setting.

#include "catalog_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "catalog_lookup/loaded_windows.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "catalog_lookup/windows/picker_dialog.h"
#include "catalog_admin/windows/catalog_window.h"
#include "startup/windows/main_window.h"

using namespace duvo;
using namespace duvo::catalog_admin;
using duvo::test::CatalogWindowsTest;

namespace {

// The fixture for the catalogue window, with show() and two helpers for typing and reading the
// focus.
class WindowTest : public CatalogWindowsTest {
protected:
    void SetUp() override {
        CatalogWindowsTest::SetUp();
        catalog::installPickerWindows();  // the loaded-window test
    }
    // Same as the other fixture's show(): the unique_ptr stays the only owner, and the window is
    // active before any focus check runs.
    std::unique_ptr<frmCatalogo> show(const CatalogDescriptor &d) {
        auto w = std::make_unique<frmCatalogo>(d);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->open();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Types characters outside ASCII too (QTest's key clicks take ASCII only).
    static void typeText(QWidget *w, const QString &text) {
        for (const QChar c : text) {
            // Key_unknown carrying the character as its text, so the box's filters judge the text
            // alone. Each press is sent synchronously, and no release is sent.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    }
    // Gives null when the focus is on something other than a line edit, so a comparison then fails
    // instead of crashing.
    static QLineEdit *focused() { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }
};

}  // namespace

TEST_F(WindowTest, KeysAndPastesKeepToTheBoxSet) {
    auto w = show(catEstados());
    QLineEdit *key = w->txtdatos[2], *name = w->txtdatos[3];
    key->setFocus();
    // The key box refuses a letter: it stays empty and beeps once.
    QTest::keyClicks(key, QStringLiteral("a"));
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_EQ(ui_.beeps, 1);
    // A lower-case ñ arrives as Ñ; an accented letter and a quote beep.
    w->botones[5]->trigger();  // Altas
    w->txtdatos[1]->setFocus();
    // ñ is let in as Ñ, while á and the quote each beep, which takes the count from 1 to 3.
    typeText(w->txtdatos[1], QStringLiteral("ñá'"));
    EXPECT_EQ(w->txtdatos[1]->text(), QStringLiteral("Ñ"));
    EXPECT_EQ(ui_.beeps, 3);
    w->botones[9]->trigger();  // Cancelar
    name->setFocus();
    // A paste keeps what a key would let in, and searches.
    QApplication::clipboard()->setText(QStringLiteral("jal'\tisco"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("JALISCO"));
    EXPECT_EQ(ui_.beeps, 4);
    EXPECT_EQ(w->controller().rows().count(), 1);
    // Enter is no character of the box: refused with a beep.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(ui_.beeps, 5);
}

TEST_F(WindowTest, AFullBoxMovesOnAndEntrySelectsTheText) {
    auto w = show(catEstados());
    QLineEdit *key = w->txtdatos[2];
    key->setFocus();
    // One digit leaves the box short of full: the focus stays and the grid still has 3 rows.
    QTest::keyClicks(key, QStringLiteral("1"));
    EXPECT_EQ(focused(), key);
    EXPECT_EQ(w->dbgDatos->model()->rowCount(), 3);
    // The second digit fills the key box, so the focus moves to box 3 and the search narrows to
    // one row.
    QTest::keyClicks(key, QStringLiteral("4"));
    EXPECT_EQ(focused(), w->txtdatos[3]);
    EXPECT_EQ(w->controller().rows().count(), 1);
    // The data boxes show the current row; entering one selects its text.
    EXPECT_EQ(w->txtdatos[1]->text(), QStringLiteral("JALISCO"));
    w->txtdatos[1]->setFocus();
    // Lets the queued work from the focus change run before the selection is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtdatos[1]->selectedText(), QStringLiteral("JALISCO"));
    EXPECT_TRUE(w->txtdatos[1]->isReadOnly());
    // While adding, the data boxes move on when full too.
    w->txtdatos[2]->clear();
    w->controller().txtdatos_Change(2, QString());
    w->botones[5]->trigger();  // Altas
    // Searching is off while a row is being added.
    EXPECT_FALSE(w->fraBuscar->isEnabled());
    QLineEdit *edo = w->txtdatos[0];
    edo->setFocus();
    // Two digits fill the state box, and the focus moves to box 1.
    QTest::keyClicks(edo, QStringLiteral("40"));
    EXPECT_EQ(focused(), w->txtdatos[1]);
}

TEST_F(WindowTest, TheGridMovesTheBoxesAndIsRefusedWhileEditing) {
    auto w = show(derechoHab());
    QTableView *g = w->dbgDatos;
    // Choosing grid row 2 fills the boxes from that row, so box 0 reads 03.
    g->setCurrentIndex(g->model()->index(2, 0));
    EXPECT_EQ(w->txtdatos[0]->text(), QStringLiteral("03"));
    // In Cambios the key box is disabled and the data boxes become writable.
    w->botones[6]->trigger();  // Cambios
    EXPECT_FALSE(w->txtdatos[0]->isEnabled());
    EXPECT_FALSE(w->txtdatos[1]->isReadOnly());
    // Moving the grid while editing beeps, and the current row and the boxes stay on row 2.
    g->setCurrentIndex(g->model()->index(0, 0));
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(g->currentIndex().row(), 2);
    EXPECT_EQ(w->txtdatos[0]->text(), QStringLiteral("03"));
    // Button 10 stays in the toolbar, not pressable.
    EXPECT_TRUE(w->botones[10]->isVisible());
    EXPECT_FALSE(w->botones[10]->isEnabled());
}

TEST_F(WindowTest, TheOfficesPickAndPutLeadingZeros) {
    // The scripted opener records every picker it opens and answers each one from its queue in
    // order.
    catalog::ScriptedPickerOpener pickers;
    auto w = show(catOficialias());
    w->botones[5]->trigger();  // Altas
    QLineEdit *edo = w->txtdatos[0], *mpo = w->txtdatos[1], *ofi = w->txtdatos[2];
    EXPECT_EQ(focused(), edo);
    // The answer is queued before Enter, because the picker opens and takes its answer within the
    // key click.
    pickers.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("01")));
    QTest::keyClick(edo, Qt::Key_Return);
    ASSERT_EQ(pickers.opened.size(), 1);
    EXPECT_EQ(edo->text(), QStringLiteral("01"));
    EXPECT_EQ(focused(), edo);  // a picker's write does not move on
    // A double click on the municipality box opens the second picker, which is answered with entry
    // 2.
    pickers.answers.enqueue(catalog::PickerAnswer::at(2));
    QTest::mouseDClick(mpo, Qt::LeftButton);
    ASSERT_EQ(pickers.opened.size(), 2);
    EXPECT_EQ(mpo->text(), QStringLiteral("003"));
    // 9 / 7 / 5 keyed by hand become 09 / 007 / 005 as each box is left.
    edo->setFocus();
    // selectAll makes the typed digit replace the picked value. Each padded value is checked only
    // after the focus has left its box.
    edo->selectAll();
    QTest::keyClicks(edo, QStringLiteral("9"));
    mpo->setFocus();
    EXPECT_EQ(edo->text(), QStringLiteral("09"));
    mpo->selectAll();
    QTest::keyClicks(mpo, QStringLiteral("7"));
    ofi->setFocus();
    EXPECT_EQ(mpo->text(), QStringLiteral("007"));
    QTest::keyClicks(ofi, QStringLiteral("5"));
    w->txtdatos[3]->setFocus();
    EXPECT_EQ(ofi->text(), QStringLiteral("005"));
    // The description is typed in lower case and saved upper-cased.
    QTest::keyClicks(w->txtdatos[3], QStringLiteral("oficialia cinco"));
    w->botones[8]->trigger();  // Grabar
    // Saving must raise no message; on failure the last message is printed.
    EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.lastMessage().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIP FROM CATOFI WHERE EDO = '09' AND MPO = '007' "
                                    "AND OFICIALIA = '005'"))
                  .toString(),
              QStringLiteral("OFICIALIA CINCO"));
    // After a save the key box is read-only.
    EXPECT_TRUE(edo->isReadOnly());
}

TEST_F(WindowTest, TheOpenerPlacesOneWindowPerCatalogueInTheMainWindow) {
    QString err;
    startup::mdiPrincipal main;
    // A fixed size makes the expected position from placement() repeatable.
    main.resize(1000, 700);
    main.show();
    frmCatalogo *w = prAbreCatMpos(main.mdiArea());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmCatMpos"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Catalogo de Municipios"));
    // Opening registers the form name as loaded.
    EXPECT_TRUE(catalog::fnFormaCargada(QStringLiteral("frmCatMpos")));
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    const QSize area = main.mdiArea()->viewport()->size();
    EXPECT_EQ(sub->pos(), placement(area, sub->size(), 4));
    // The window gets no maximize button.
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    // A second call returns the same window and adds no second subwindow.
    EXPECT_EQ(prAbreCatMpos(main.mdiArea()), w);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
    // Cerrar unloads it.
    w->tbrDatos_ButtonClick(9);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(catalog::fnFormaCargada(QStringLiteral("frmCatMpos")));
    // A Yes answer is queued for the scripted UI before the main window is closed.
    ui_.answers.enqueue(ui::Answer::Yes);
    main.close();
}

TEST_F(WindowTest, TheCatalogueMenuShowsOnlyUnderItsSetting) {
    auto shown = [](startup::mdiPrincipal &m) {
        return m.menu(QStringLiteral("mnuCatalogos"))->menuAction()->isVisible();
    };
    {
        startup::mdiPrincipal main;
        EXPECT_FALSE(shown(main));
        EXPECT_FALSE(main.action(QStringLiteral("mnuCat(4)"))->isVisible());
        EXPECT_FALSE(main.menu(QStringLiteral("mnuVentana"))->menuAction()->isVisible());
        EXPECT_FALSE(main.action(QStringLiteral("mnuArch(0)"))->isVisible());
        ui_.answers.enqueue(ui::Answer::Yes);
    }
    // The setting is read when a main window is built, so a new one is made to see its effect.
    QSettings().setValue(QStringLiteral("Menus/MostrarOcultos"), true);
    {
        startup::mdiPrincipal main;
        EXPECT_TRUE(shown(main));
        QAction *ofi = main.action(QStringLiteral("mnuCat(4)"));
        EXPECT_TRUE(ofi->isVisible());
        EXPECT_EQ(ofi->text(), QStringLiteral("Of&icialías"));
        EXPECT_TRUE(main.menu(QStringLiteral("mnuVentana"))->menuAction()->isVisible());
        EXPECT_TRUE(main.action(QStringLiteral("mnuArch(0)"))->isVisible());
        // The items open once the program registers their openers.
        EXPECT_FALSE(ofi->isEnabled());
        main.setHandler(QStringLiteral("mnuCat(4)"), [&] { prAbreCatOficialias(main.mdiArea()); });
        ofi->trigger();
        EXPECT_NE(main.hija(QStringLiteral("frmCatOficialias")), nullptr);
    }
    // The setting is removed so that windows built later in the run come up without the hidden
    // menus.
    QSettings().remove(QStringLiteral("Menus/MostrarOcultos"));
}
