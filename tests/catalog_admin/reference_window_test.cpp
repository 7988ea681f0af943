// The reference tables' windows offscreen: the population window without a
// grid and with its labels, Enter by mode, an age left out of its unit's
// limits keeping the focus, and a week's start date chosen in the calendar.

#include "catalog_fixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "catalog_lookup/windows/picker_dialog.h"
#include "catalog_admin/reference_tables.h"
#include "catalog_admin/windows/catalog_window.h"

using namespace duvo;
using namespace duvo::catalog_admin;
using duvo::test::CatalogWindowsTest;

namespace {

// Each test registers the picker windows on top of the base fixture's set-up and opens its window
// through show().
class ReferenceWindowTest : public CatalogWindowsTest {
protected:
    void SetUp() override {
        CatalogWindowsTest::SetUp();
        catalog::installPickerWindows();
    }
    // show() keeps WA_DeleteOnClose off so that closing the window never deletes it under the
    // unique_ptr that owns it. It makes the window active and waits for that, because
    // QApplication::focusWidget(), which the focus checks read, reports focus only inside the
    // active window. EXPECT is used here, since gtest's ASSERT macros need a function returning
    // void.
    std::unique_ptr<frmCatalogo> show(const CatalogDescriptor &d) {
        auto w = std::make_unique<frmCatalogo>(d);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->open();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
};

}  // namespace

TEST_F(ReferenceWindowTest, PopulationShowsItsLabelsAndEnterMovesOnOnlyWhileEditing) {
    // One state-level row for state 09, sex code 2 and a total of 1234, which the labels below
    // must show as FEMENINO and 1234.
    exec(
        QStringLiteral("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0) VALUES "
                       "('09','','','2012','2',1234,1234)"));
    auto w = show(poblacion(Nivel::Estado));
    // At this level the grid is hidden and the search frame stays visible.
    EXPECT_FALSE(w->dbgDatos->isVisible());
    EXPECT_TRUE(w->fraBuscar->isVisible());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblNombreSexo"))->text(),
              QStringLiteral("FEMENINO"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblPoblacionTotal"))->text(),
              QStringLiteral("1234"));
    // The total has its caption over it.
    const QLabel *total = w->findChild<QLabel *>(QStringLiteral("lblPoblacionTotal"));
    const QLabel *titulo = nullptr;
    for (const QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Población Total")) titulo = l;
    ASSERT_NE(titulo, nullptr);
    EXPECT_TRUE(titulo->isVisible());
    // The caption's bottom edge must be at or above the total's top, and their centres must line
    // up within 2 pixels across.
    EXPECT_LE(titulo->mapToGlobal(QPoint(0, titulo->height())).y(), total->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_NEAR(titulo->mapToGlobal(titulo->rect().center()).x(),
                total->mapToGlobal(total->rect().center()).x(), 2);
    EXPECT_FALSE(w->txtdatos[1]->isEnabled());

    // Before Altas, Enter in the first box does not move the focus and costs one beep.
    w->txtdatos[0]->setFocus();
    QTest::keyClick(w->txtdatos[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtdatos[0]);
    EXPECT_EQ(ui_.beeps, 1);

    w->botones[5]->trigger();  // Altas
    EXPECT_EQ(w->txtdatos[0]->text(), QStringLiteral("09"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtdatos[0]);
    QTest::keyClick(w->txtdatos[0], Qt::Key_Return);
    // Enter from box 0 passes over boxes 1 and 2, which are disabled at the state level.
    EXPECT_EQ(QApplication::focusWidget(), w->txtdatos[3]);  // 1 and 2 closed at this level
    // A sex code typed shows its name at once.
    w->txtdatos[4]->setFocus();
    // The label changes while the box still has the focus, with no Tab or Enter.
    QTest::keyClicks(w->txtdatos[4], "1");
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblNombreSexo"))->text(), QStringLiteral("MASCULINO"));
}

TEST_F(ReferenceWindowTest, AnAgeOutOfItsUnitKeepsTheFocus) {
    // The unit with key 3 is named AÑOS, so the unit label and the refusal message both carry that
    // name.
    exec(QStringLiteral("INSERT INTO CatTipoEdad VALUES ('3','AÑOS')"));
    auto w = show(catGpoEdad());
    w->botones[5]->trigger();  // Altas: years
    // ASSERT, because every key typed below goes to box 1.
    ASSERT_EQ(QApplication::focusWidget(), w->txtdatos[1]);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblDescripcionEdad"))->text(),
              QStringLiteral("AÑOS"));
    // 0 falls outside the limits of the years unit: Tab is refused, the focus stays, and the
    // message names the unit.
    QTest::keyClicks(w->txtdatos[1], QStringLiteral("0"));
    QTest::keyClick(w->txtdatos[1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->txtdatos[1]);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("Valor incorrecto para clave de edad en AÑOS, verifique....."));
    // The box is cleared first so that 15 replaces the refused 0 instead of being appended to it.
    w->txtdatos[1]->clear();
    QTest::keyClicks(w->txtdatos[1], QStringLiteral("15"));
    QTest::keyClick(w->txtdatos[1], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->txtdatos[2]);
}

TEST_F(ReferenceWindowTest, AWeekStartsOnTheDateChosenInTheCalendar) {
    // The year and the clock are fixed so that the calendar opens on a known date, 8 February
    // 2012.
    session().sAnoActual = QStringLiteral("2012");
    session().setClock([] { return QDateTime(QDate(2012, 2, 8), QTime(10, 0)); });
    auto w = show(semanasEpid());
    auto *cmdFMA = w->findChild<QToolButton *>(QStringLiteral("cmdFMA"));
    ASSERT_NE(cmdFMA, nullptr);
    // The date button only works while adding.
    EXPECT_FALSE(cmdFMA->isEnabled());
    w->botones[5]->trigger();  // Altas
    EXPECT_TRUE(cmdFMA->isEnabled());
    cmdFMA->click();
    auto *cal = w->findChild<QCalendarWidget *>(QStringLiteral("mvFecha"));
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->selectedDate(), QDate(2012, 2, 8));
    // Emitting activated stands in for pressing Enter in the calendar.
    emit cal->activated(cal->selectedDate());  // Enter in the calendar
    // The start date is written as dd/MM/yyyy in box 2, and the week number the test expects for
    // it, 06, in box 1.
    EXPECT_EQ(w->txtdatos[2]->text(), QStringLiteral("08/02/2012"));
    EXPECT_EQ(w->txtdatos[1]->text(), QStringLiteral("06"));
    // The end date's calendar opens on the start date.
    w->findChild<QToolButton *>(QStringLiteral("cmdFecTer"))->click();
    QCalendarWidget *end = nullptr;
    // More than one calendar may carry the name mvFecha, so the loop takes the last visible one it
    // finds.
    for (auto *c : w->findChildren<QCalendarWidget *>(QStringLiteral("mvFecha")))
        if (c->isVisible()) end = c;
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->selectedDate(), QDate(2012, 2, 8));
    emit end->activated(QDate(2012, 2, 11));
    EXPECT_EQ(w->txtdatos[3]->text(), QStringLiteral("11/02/2012"));
    // The clock is restored so that later tests read the real time again.
    session().resetClock();
}
