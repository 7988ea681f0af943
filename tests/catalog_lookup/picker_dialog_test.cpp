// The picker window, offscreen: prefix and contains searches, a search without a
// match, key filters, the grid's digit jump, navigation, choosing and cancelling.
#include "catalog_fixture.h"

#include "catalog_lookup/windows/picker_dialog.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest/QTest>

using namespace duvo;
using namespace duvo::catalog;
using duvo::test::CatalogTest;

namespace {
// Types characters QTest cannot name (ñ, accented vowels) as key presses.
void typeText(QWidget *w, const QString &text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
}  // namespace

class PickerDialogTest : public CatalogTest {
protected:
    std::unique_ptr<PickerDialog> open(const PickerSetup &setup) {
        auto d = std::make_unique<PickerDialog>(setup);
        QSqlError err;
        EXPECT_TRUE(d->load(&err)) << db::errorText(err).toStdString();
        d->show();
        QApplication::setActiveWindow(d.get());
        return d;
    }
    static QString key(PickerDialog &d) {
        const int r = d.currentRow();
        return r < 0 ? QString() : d.model()->pickedRow(r).key;
    }
    static QStringList keys(PickerDialog &d) {
        d.model()->fetchAll();
        QStringList out;
        for (int r = 0; r < d.model()->rowCount(); ++r) out << d.model()->pickedRow(r).key;
        return out;
    }
};

TEST_F(PickerDialogTest, PrefixSearchNarrowsAndEnterChoosesTheFirstMatch) {
    auto d = open(setupEstados(0));
    QLineEdit *edo = d->txtDatos.value(0);
    QTest::keyClicks(edo, "0");
    EXPECT_EQ(keys(*d), QStringList({"00", "01", "02", "03", "09"}));
    EXPECT_EQ(d->currentRow(), 0);
    QTest::keyClicks(edo, "9");
    EXPECT_EQ(keys(*d), QStringList({"09"}));
    // both boxes act together
    QTest::keyClick(edo, Qt::Key_Backspace);
    QTest::keyClick(edo, Qt::Key_Backspace);
    QTest::keyClicks(d->txtDatos.value(1), "ba");  // upper-cased in the box, prefix
    EXPECT_EQ(d->txtDatos.value(1)->text(), "BA");
    EXPECT_EQ(keys(*d), QStringList({"02", "03"}));
    QTest::keyClick(d->txtDatos.value(1), Qt::Key_Return);
    ASSERT_TRUE(d->chosen().has_value());
    EXPECT_EQ(d->chosen()->key, "02");
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(PickerDialogTest, EmptiedBoxKeepsTheFilter) {
    auto d = open(setupEstados(0));
    QLineEdit *edo = d->txtDatos.value(0);
    QTest::keyClicks(edo, "3");
    const QStringList filtered = keys(*d);
    EXPECT_EQ(filtered, QStringList({"30", "32", "33", "34", "35"}));
    QTest::keyClick(edo, Qt::Key_Backspace);
    EXPECT_EQ(edo->text(), "");
    EXPECT_EQ(keys(*d), filtered);
}

TEST_F(PickerDialogTest, NoMatchShowsTheMessageAndReturnsToTheRowBefore) {
    auto d = open(setupEstados(0));
    for (int i = 0; i < 3; ++i) d->buttons.value(3)->trigger();  // Siguiente
    QTest::keyClicks(d->txtDatos.value(0), "3");
    d->buttons.value(3)->trigger();  // within the filtered rows: 32
    ASSERT_EQ(key(*d), "32");
    QTest::keyClicks(d->txtDatos.value(1), "Z");  // ZACATECAS is 32: matches
    ASSERT_EQ(keys(*d), QStringList({"32"}));
    QTest::keyClicks(d->txtDatos.value(1), "Q");  // "ZQ": nothing
    ASSERT_FALSE(ui_.messages().isEmpty());
    EXPECT_EQ(ui_.lastBox()->text, "No se encontró ningún registro....");
    EXPECT_EQ(ui_.lastBox()->title, "Catálogo de Estados");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(d->txtDatos.value(0)->text(), "");
    EXPECT_EQ(d->txtDatos.value(1)->text(), "");
    EXPECT_FALSE(d->model()->searching());
    EXPECT_EQ(keys(*d).size(), 13);
    EXPECT_EQ(key(*d), "32");  // the row current before the failed search
}

TEST_F(PickerDialogTest, GenericPickerSearchesContainingTextAndJumpsByDigit) {
    auto d = open(setupCatalogo(
        28, {"Select CLUES, NOM_UNI as Descrip From CatCLUES Where CLUES <> ? Order by CLUES",
             {"9997"}}));
    EXPECT_EQ(d->windowTitle(), "Catálogos. Registro : 1 de 2");
    EXPECT_EQ(d->model()->headerData(0, Qt::Horizontal).toString(), "CLUES");
    QTest::keyClicks(d->txtDatos.value(0), "ims");  // contains, upper-cased in the box
    EXPECT_EQ(d->txtDatos.value(0)->text(), "IMS");
    EXPECT_EQ(keys(*d), QStringList({"ASIMS000015"}));
    EXPECT_EQ(d->windowTitle(), "Catálogos. Registro : 1 de 1");
    d->txtDatos.value(0)->clear();  // leaves the filter
    EXPECT_EQ(keys(*d).size(), 1);
    // a no-match returns to the whole list
    QTest::keyClicks(d->txtDatos.value(1), "Q");
    EXPECT_EQ(keys(*d).size(), 2);
    EXPECT_EQ(d->txtDatos.value(1)->text(), "");
    QTest::keyClicks(d->txtDatos.value(1), "SALUD");
    EXPECT_EQ(keys(*d), QStringList({"ASSSA000012"}));

    // digit jump in the grid: each digit searches again from the top
    auto g = open(setupCatalogo(16, {"Select * From CatTipoEdad Order by IdTipoEdad", {}}));
    QTest::keyClick(g->dbgSeleccion, Qt::Key_1);
    QTest::keyClick(g->dbgSeleccion, Qt::Key_4);
    EXPECT_EQ(key(*g), "4");
    QTest::keyClick(g->dbgSeleccion, Qt::Key_7);  // no key begins with 7
    EXPECT_EQ(g->currentRow(), -1);
    g->buttons.value(6)->trigger();  // Aceptar without a row: nothing, and closes
    EXPECT_FALSE(g->chosen().has_value());
    EXPECT_FALSE(g->isVisible());
}

// The grids take only the keys given to them: a character typed in a grid
// (a letter, or a digit outside the generic picker) finds no row; without that
// rule each of these keys would jump to a row starting with it.
TEST_F(PickerDialogTest, GridsDoNotJumpOnTypedCharacters) {
    const SqlQuery clues{"Select CLUES, NOM_UNI as Descrip From CatCLUES Where CLUES <> ? Order by CLUES",
                         {"9997"}};
    struct Caso {
        const char *nombre;
        PickerSetup setup;
        int desde;  // current row before the key
        const char *tecla;
    } casos[] = {
        {"state picker, digit", setupEstados(0), 0, "3"},
        {"locality picker, digit", setupLocalidades("01", "001", 2), 1, "0"},
        {"generic picker, letter", setupCatalogo(28, clues), 0, "a"},
        {"detailed list, letter", *setupListaDet({200, true, ""}, false), 0, "r"},
    };
    for (Caso &c : casos) {
        auto d = open(c.setup);
        d->dbgSeleccion->setFocus();
        for (int i = 0; i < c.desde; ++i) d->buttons.value(3)->trigger();
        ASSERT_EQ(d->currentRow(), c.desde) << c.nombre;
        QTest::keyClicks(d->dbgSeleccion, c.tecla);
        EXPECT_EQ(d->currentRow(), c.desde) << c.nombre;
        QTest::keyClick(d->dbgSeleccion, Qt::Key_Down);  // movement keys still move
        EXPECT_EQ(d->currentRow(), c.desde + 1) << c.nombre;
        EXPECT_TRUE(d->isVisible()) << c.nombre;
    }
}

TEST_F(PickerDialogTest, KeyFiltersAndQuotes) {
    auto d = open(setupCatalogo(16, {"Select IdTipoEdad, Descrip From CatTipoEdad", {}}));
    QLineEdit *k = d->txtDatos.value(0), *desc = d->txtDatos.value(1);
    typeText(k, "ñ");
    QTest::keyClicks(k, "'");
    EXPECT_EQ(k->text(), "");
    EXPECT_EQ(ui_.beeps, 2);
    typeText(desc, "añ");
    EXPECT_EQ(desc->text(), "AÑ");
    EXPECT_EQ(keys(*d), QStringList({"3"}));
    QTest::keyClick(desc, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ui_.beeps, 3);
    // text that arrives by pasting: only the accepted characters stay, and a
    // quote changes nothing in the search
    desc->setText("MI'NUTOS");
    EXPECT_EQ(desc->text(), "MINUTOS");
    EXPECT_EQ(keys(*d), QStringList({"4"}));
    desc->setText("' OR 1=1 --");
    for (const QString &m : ui_.messages()) EXPECT_FALSE(m.contains(" - ")) << m.toStdString();

    auto st = open(setupEstados(0));  // place pickers: digits only in key boxes
    QTest::keyClicks(st->txtDatos.value(0), "a,");
    typeText(st->txtDatos.value(1), "é,");
    EXPECT_EQ(st->txtDatos.value(0)->text(), "");
    EXPECT_EQ(st->txtDatos.value(1)->text(), "");
}

TEST_F(PickerDialogTest, NavigationBeepsAtEitherEnd) {
    auto d = open(setupLocalidades("01", "001", 2));
    const int before = ui_.beeps;
    d->buttons.value(2)->trigger();  // Anterior on the first row
    EXPECT_EQ(ui_.beeps, before + 1);
    EXPECT_EQ(d->currentRow(), 0);
    d->buttons.value(4)->trigger();  // Último
    EXPECT_EQ(key(*d), "0004");
    d->buttons.value(3)->trigger();  // Siguiente on the last row
    EXPECT_EQ(ui_.beeps, before + 2);
    EXPECT_EQ(key(*d), "0004");
    d->buttons.value(1)->trigger();
    EXPECT_EQ(key(*d), "0001");
    QTest::keyClick(d->dbgSeleccion, Qt::Key_Escape);  // Esc closes without choosing
    EXPECT_FALSE(d->chosen().has_value());
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

TEST_F(PickerDialogTest, CancelHandsNothingBack) {
    auto d = open(setupMunicipios("01", 0));
    d->buttons.value(3)->trigger();
    d->buttons.value(7)->trigger();  // Cancelar
    EXPECT_FALSE(d->chosen().has_value());
    auto e = open(setupMunicipios("01", 0));
    QTest::keyClicks(e->txtDatos.value(2), "00");
    QTest::keyClick(e->txtDatos.value(2), Qt::Key_Escape);
    EXPECT_FALSE(e->chosen().has_value());
    EXPECT_FALSE(e->isVisible());
}

TEST_F(PickerDialogTest, IcdPickerSearch) {
    auto d = open(*setupListaDet({200, true, ""}, false));
    EXPECT_EQ(d->windowTitle(), "Catalogo de la Lista Detallada.  Registro: 1 de 6");
    QLineEdit *clave = d->txtDatos.value(0), *nombre = d->txtDatos.value(1);
    QTest::keyClicks(clave, "a");
    EXPECT_EQ(keys(*d), QStringList({"A000", "A150"}));
    QTest::keyClicks(nombre, "tub");
    EXPECT_EQ(keys(*d), QStringList({"A150"}));
    // emptying the code box removes the whole filter, name box or not
    clave->clear();
    EXPECT_EQ(keys(*d).size(), 6);
    // no match: the message, the filter removed, the boxes keep their text
    nombre->clear();
    QTest::keyClicks(clave, "Q");
    EXPECT_EQ(ui_.lastMessage(), "No se encontró ningún registro....");
    EXPECT_EQ(ui_.lastBox()->title, "Catálogo de Lista Detallada");
    EXPECT_EQ(clave->text(), "Q");
    EXPECT_EQ(keys(*d).size(), 6);
    // Esc in a search box is refused with a beep and does not close
    const int beeps = ui_.beeps;
    QTest::keyClick(clave, Qt::Key_Escape);
    EXPECT_EQ(ui_.beeps, beeps + 1);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(d->dbgSeleccion, Qt::Key_Escape);  // nor in the grid
    EXPECT_TRUE(d->isVisible());
    // the fourth character moves the focus on
    clave->clear();
    clave->setFocus();
    QTest::keyClicks(clave, "R05X");
    EXPECT_EQ(keys(*d), QStringList({"R05X"}));
    EXPECT_FALSE(clave->hasFocus());
    QTest::keyClick(d->dbgSeleccion, Qt::Key_Return);
    ASSERT_TRUE(d->chosen().has_value());
    EXPECT_EQ(d->chosen()->key, "R05X");
}

TEST_F(PickerDialogTest, CausePickerBoxes) {
    auto d = open(setupCausasListaDet());
    QTest::keyClicks(d->txtDatos.value(0), "c");
    EXPECT_EQ(d->txtDatos.value(0)->text(), "C");
    EXPECT_EQ(keys(*d), QStringList({"C01", "C02", "C15"}));
    QTest::keyClicks(d->txtDatos.value(0), "0.,");  // full stop and comma refused
    EXPECT_EQ(d->txtDatos.value(0)->text(), "C0");
    EXPECT_EQ(keys(*d), QStringList({"C01", "C02"}));
    QTest::keyClicks(d->txtDatos.value(1), "tumor maligno de o");  // kept as typed
    EXPECT_EQ(d->txtDatos.value(1)->text(), "tumor maligno de o");
    EXPECT_EQ(keys(*d), QStringList({"C02"}));
    QTest::mouseDClick(d->dbgSeleccion->viewport(), Qt::LeftButton);  // no double click here
    EXPECT_TRUE(d->isVisible());
}

TEST_F(PickerDialogTest, CauseDescriptionSearchTakesPercentAndUnderscoreAsTyped) {
    exec(
        "INSERT INTO LISTADET (CAUSA, DESCRIP) VALUES ('D01', '50% DEL CUERPO QUEMADO'), "
        "('D02', '500 GRAMOS AL NACER'), ('D03', 'TIPO_A DE LA CEPA'), "
        "('D04', 'TIPOXA DE LA CEPA')");
    auto d = open(setupCausasListaDet());
    QLineEdit *desc = d->txtDatos.value(1);
    typeText(desc, "50%");
    EXPECT_EQ(keys(*d), QStringList({"D01"}));
    desc->clear();
    typeText(desc, "TIPO_");
    EXPECT_EQ(keys(*d), QStringList({"D03"}));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(PickerDialogTest, ModalOpenerReturnsTheChoiceOrNothing) {
    // The program's opener shows the window modally; the caller waits inside it.
    auto act = [this](bool choose) {
        modal_.next<PickerDialog>([choose](PickerDialog &d) {
            EXPECT_EQ(d.objectName(), "frmSelCatEstados");
            QTest::keyClicks(d.txtDatos.value(0), "15");
            if (choose)
                d.AsignaDatos();
            else
                d.buttons.value(7)->trigger();
        });
    };
    act(true);
    auto row = prSeleccionaEstados(2);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->key, "15");
    EXPECT_EQ(row->text("Descrip"), "MEXICO");
    act(false);
    EXPECT_FALSE(prSeleccionaEstados(2).has_value());
}

// A picker asked for it shows the hourglass while its rows are read and the
// ordinary pointer while the operator chooses; others leave the pointer alone.
TEST_F(PickerDialogTest, TheHourglassWhileLoadingIsOffOnceThePickerIsShown) {
    struct Registro : ui::ScriptedUi {
        QList<int> niveles;  // the hourglass's depth after each change
        void setBusy(bool busy) override {
            ScriptedUi::setBusy(busy);
            niveles << busy_;
        }
    };
    for (const bool pedido : {true, false}) {
        SCOPED_TRACE(pedido);
        Registro reg;
        PickerSetup s = setupEstados(0);
        s.hourglassWhileLoading = pedido;
        int alMostrar = -1;
        QList<int> antes;
        modal_.next<PickerDialog>([&](PickerDialog &d) {
            alMostrar = reg.busy_;
            antes = reg.niveles;
            d.buttons.value(7)->trigger();
        });
        EXPECT_FALSE(openPicker(s).has_value());
        EXPECT_EQ(alMostrar, 0);
        EXPECT_EQ(antes.contains(1), pedido);
        EXPECT_EQ(reg.busy_, 0);
    }
}

TEST_F(PickerDialogTest, TabAndEditingKeysPassInSearchBoxes) {
    auto d = open(setupEstados(0));
    QLineEdit *edo = d->txtDatos.value(0), *desc = d->txtDatos.value(1);
    edo->setFocus();
    QTest::keyClicks(edo, "09");
    const int before = ui_.beeps;
    QTest::keyClick(edo, Qt::Key_Home);
    QTest::keyClick(edo, Qt::Key_Delete);  // Delete edits like Backspace
    EXPECT_EQ(edo->text(), "9");
    QTest::keyClick(edo, Qt::Key_Tab);  // Tab moves on
    EXPECT_TRUE(desc->hasFocus());
    QTest::keyClick(desc, Qt::Key_Backtab);
    EXPECT_TRUE(edo->hasFocus());
    EXPECT_EQ(ui_.beeps, before);

    // The generic picker opens in its grid, and Tab goes on to the key box and
    // then to the description box.
    auto g = open(setupCatalogo(16, {"Select IdTipoEdad, Descrip From CatTipoEdad", {}}));
    EXPECT_TRUE(g->dbgSeleccion->hasFocus());
    QTest::keyClick(g->dbgSeleccion, Qt::Key_Tab);
    EXPECT_TRUE(g->txtDatos.value(0)->hasFocus());
    QTest::keyClick(g->txtDatos.value(0), Qt::Key_Tab);
    EXPECT_TRUE(g->txtDatos.value(1)->hasFocus());
}

TEST_F(PickerDialogTest, ColumnsAreNeverNarrowerThanTheirCaptions) {
    auto d = open(setupCatalogo(16, {"Select * From CatTipoEdad Order by IdTipoEdad", {}}));
    auto *header = d->dbgSeleccion->horizontalHeader();
    for (int c = 0; c + 1 < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << "column " << c;
    EXPECT_TRUE(header->stretchLastSection());
}
