// The detailed-list and Mexican-list windows offscreen: the Tipo options fill
// the source list, the move buttons and their refusal of a repeated entry,
// the chosen keys reaching the choices; "O&tro" with its picker and its
// fall-back to General; the title prompt.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "conc_fixture.h"
#include "concentrated_reports/detailed_list.h"
#include "concentrated_reports/windows/list_controls.h"
#include "concentrated_reports/windows/report_dialog.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

// Drives the detailed-list and Mexican-list windows and the title dialog through their widgets,
// and checks the choices and messages they produce. SetUp registers the list windows and seeds two
// chapters, two causes and one age group. abre builds a frmRepConcentrado for a window, applies
// its defaults and shows it. picker_ holds answers that are queued before the click that opens the
// picker. Buttons and lists are found by object name and radio options by their optReporte index,
// and ui_ records the last message.
class ListaVentana : public prueba::ConcDb {
protected:
    void SetUp() override {
        ConcDb::SetUp();
        installVentanasListas();
        sql("INSERT INTO Capitulo (IDCapitulo, Descrip) VALUES ('01', 'INFECCIOSAS'), ('10', "
            "'RESPIRATORIO')");
        sql("INSERT INTO LISTADET (CAUSA, DESCRIP) VALUES ('A09', 'DIARREA'), ('A000', "
            "'COLERA')");
        sql("INSERT INTO CATGPOEDAD (CveEdad, EdadInicial, EdadFinal, Descripcion) VALUES "
            "('3', 15, 24, 'DE 15 A 24 AÑOS')");
    }
    std::unique_ptr<frmRepConcentrado> abre(Ventana v) {
        auto w = std::make_unique<frmRepConcentrado>(v);
        w->ponDefaults();
        w->show();
        return w;
    }
    catalog::ScriptedPickerOpener picker_;
};

TEST_F(ListaVentana, ChaptersAndCausesAreChosenWithTheMoveButtons) {
    auto w = abre(Ventana::ListaDet);
    auto *origen = w->findChild<QListWidget *>("lstOrigen");
    auto *sel = w->findChild<QListWidget *>("lstSeleccion");
    ASSERT_TRUE(origen && sel);
    // cmdSeleccion(0) moves the selected items, 1 moves all, 2 removes the current chosen row, 3
    // empties the chosen list.
    auto boton = [&](int i) {
        return w->findChild<QPushButton *>(QStringLiteral("cmdSeleccion(%1)").arg(i));
    };
    w->optReporte.at(10)->click();  // causes
    EXPECT_EQ(origen->count(), 2);
    // Source items are key, tab and description, ordered by key.
    EXPECT_EQ(origen->item(0)->text(), "A000\tCOLERA");
    EXPECT_EQ(origen->item(1)->text(), "A09 \tDIARREA");
    origen->item(1)->setSelected(true);
    boton(0)->click();
    origen->item(1)->setSelected(true);
    // Adding the same entry again is refused with a message, and the chosen list keeps one item.
    boton(0)->click();
    EXPECT_EQ(ui_.lastMessage(), "Ya agrego este campo: A09 \tDIARREA");
    EXPECT_EQ(sel->count(), 1);
    Elecciones e = w->elecciones();
    // Causes report as kTipoCausa 2, with keys stripped of their descriptions.
    EXPECT_EQ(e.extras.value(kTipoCausa).toInt(), 2);
    EXPECT_EQ(e.extras.value(kClaves).toStringList(), QStringList{"A09"});

    w->optReporte.at(11)->click();  // chapters
    // Switching to chapters empties the chosen list.
    EXPECT_EQ(sel->count(), 0);
    boton(1)->click();
    EXPECT_EQ(sel->count(), 2);
    sel->setCurrentRow(0);
    boton(2)->click();
    // Removing row 0 ("01") leaves chapter "10".
    EXPECT_EQ(w->elecciones().extras.value(kClaves).toStringList(), QStringList{"10"});
    boton(3)->click();
    EXPECT_EQ(sel->count(), 0);
    // Esc outside the place boxes presses "<<": the chosen list empties, the
    // window stays with its other choices.
    boton(1)->click();
    QTest::keyClick(origen, Qt::Key_Escape);
    EXPECT_EQ(sel->count(), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->optReporte.at(11)->isChecked());
    // Option 12 leaves the source list empty.
    w->optReporte.at(12)->click();
    EXPECT_EQ(origen->count(), 0);

    // An empty catalogue: its message, the lists keep what they held.
    sql("DELETE FROM Capitulo");
    // Causes are loaded first, so the source holds two items when the chapter load fails.
    w->optReporte.at(10)->click();
    ui_.clear();
    w->optReporte.at(11)->click();
    EXPECT_EQ(ui_.lastMessage(), "El Catálogo de Capitulos esta vacio, verfique por favor.....");
    EXPECT_EQ(origen->count(), 2);
}

TEST_F(ListaVentana, OtherAgeGroupIsPickedOrFallsBackToGeneral) {
    auto w = abre(Ventana::ListaMX);
    QLabel *etiqueta = w->lblDatos.at(10);
    // A cancelled pick moves the choice back to option 20, General.
    picker_.answers.enqueue(catalog::PickerAnswer::cancel());
    w->optReporte.at(0)->click();
    EXPECT_TRUE(w->optReporte.at(20)->isChecked());
    EXPECT_EQ(w->elecciones().grupoEdad, GrupoEdadReporte::General);

    // Answer 0 takes the only CATGPOEDAD row, whose unit and ages fill grupoOtro and whose
    // description fills the label.
    picker_.answers.enqueue(catalog::PickerAnswer::at(0));
    w->optReporte.at(0)->click();
    EXPECT_TRUE(w->optReporte.at(0)->isChecked());
    EXPECT_EQ(etiqueta->text(), "DE 15 A 24 AÑOS");
    const Elecciones e = w->elecciones();
    EXPECT_EQ(e.grupoEdad, GrupoEdadReporte::Otro);
    EXPECT_EQ(e.grupoOtro.unidad, "3");
    EXPECT_EQ(e.grupoOtro.inferior, 15);
    EXPECT_EQ(e.grupoOtro.superior, 24);

    // Choosing option 15 blanks the label.
    w->optReporte.at(15)->click();
    EXPECT_EQ(etiqueta->text(), "");
}

TEST_F(ListaVentana, TheTitlePromptRefusesAnEmptyTitle) {
    frmMsgTitulos d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Título y Pie de Página");
    // A title of only spaces is refused, and the dialog stays open.
    d.txtTitulo->setPlainText("   ");
    d.cmdAceptar_Click();
    EXPECT_EQ(ui_.lastMessage(), "El texto del título no puede ir sin datos...");
    EXPECT_TRUE(d.isVisible());
    // optSi enables the footer box; optNo clears it.
    d.optSi->click();
    EXPECT_TRUE(d.txtPie->isEnabled());
    d.txtPie->setPlainText("PIE");
    d.optNo->click();
    EXPECT_EQ(d.txtPie->toPlainText(), "");
    d.txtTitulo->setPlainText("TITULO");
    d.cmdAceptar_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Both boxes take several lines of capitals under a vertical scroll bar, up
// to 100 characters; Enter presses "&Aceptar".
TEST_F(ListaVentana, TheTitleBoxesTakeSeveralLinesOfCapitals) {
    frmMsgTitulos d;
    d.show();
    QApplication::setActiveWindow(&d);
    const QLabel *primera = d.findChild<QLabel *>("lblDatos(0)");
    ASSERT_NE(primera, nullptr);
    EXPECT_EQ(primera->text(), "Título del Reporte");
    for (QPlainTextEdit *t : {static_cast<QPlainTextEdit *>(d.txtTitulo), static_cast<QPlainTextEdit *>(d.txtPie)}) {
        EXPECT_EQ(t->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(t->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_GE(t->height(), 2 * t->fontMetrics().lineSpacing());
    }
    d.txtTitulo->setFocus();
    // Typing 120 lower-case letters leaves 100 capitals: input is upper-cased and cut at 100.
    QTest::keyClicks(d.txtTitulo, QString(120, QLatin1Char('a')));
    EXPECT_EQ(d.txtTitulo->toPlainText(), QString(100, QLatin1Char('A')));
    EXPECT_GT(d.txtTitulo->document()->firstBlock().layout()->lineCount(), 1) << "it wraps";
    // Return accepts the dialog instead of adding a line break.
    QTest::keyClick(d.txtTitulo, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.txtTitulo->toPlainText().contains('\n'));
}

}  // namespace
