// The export query window, its result window and the printed list as drawn:
// the column lists and their buttons, Esc, the grid over the chosen columns
// with its caption, and the list handed to the report preview.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include "modal_driver.h"
#include "reports_engine/report_service.h"
#include "search_fixture.h"
#include "search_queries/windows/gen_consultas_window.h"

namespace duvo::search::test {
namespace {

// Fixture with three certificates, each named "N" plus its folio; only the folio ending in 2 gets
// DEFSEXO 2, so a run for DEFSEXO = 1 finds two rows, 120000001 and 120000003.
class GenConsultasWindows : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        // Resets the shared exported-query state, so statements and format left by an earlier test
        // do not reach this one.
        consultaExportada() = ConsultaExportada();
        for (const char *f : {"120000003", "120000001", "120000002"})
            insert({{"DEFFOLIO", f}, {"DEFNOMBRE", QString("N") + f}, {"DEFSEXO", QString(f).endsWith('2') ? "2" : "1"}});
    }
    // Stops the modal driver at the end of each test, before the fixture's members are destroyed.
    void TearDown() override { driver.stop(); }
    duvo::test::ModalDriver driver;
};

TEST_F(GenConsultasWindows, ColumnButtonsAndEscWorkOnTheChosenList) {
    frmGenConsultas w(db_);
    w.show();
    // More than ten source columns means the two single adds below stay well within the list.
    ASSERT_GT(w.lstOrigen->count(), 10);
    EXPECT_EQ(w.lstOrigen->currentRow(), 0);
    EXPECT_TRUE(w.optFormato.at(0)->isChecked());
    w.cmdSeleccion.at(0)->click();
    // Each add moves the source cursor one row down, so repeated clicks choose consecutive
    // columns.
    EXPECT_EQ(w.lstOrigen->currentRow(), 1) << "the selection moves to the next column";
    w.cmdSeleccion.at(0)->click();
    EXPECT_EQ(w.lstSeleccion->count(), 2);
    // Button 2 removes the row selected in the chosen list; with no row selected it only shows the
    // message.
    w.cmdSeleccion.at(2)->click();  // nothing selected in the chosen list
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("No ha seleccionado ningún campo"));
    // Button 1 chooses every source column at once and leaves the source cursor on the last row.
    w.cmdSeleccion.at(1)->click();
    EXPECT_EQ(w.lstSeleccion->count(), w.lstOrigen->count());
    EXPECT_EQ(w.lstOrigen->currentRow(), w.lstOrigen->count() - 1);
    // Esc in the source list empties the chosen list but does not close the window.
    QTest::keyClick(w.lstOrigen, Qt::Key_Escape);
    EXPECT_EQ(w.lstSeleccion->count(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(GenConsultasWindows, ARunShowsTheGridInTheChosenColumnOrder) {
    frmGenConsultas w(db_);
    w.show();
    w.lstOrigen->setCurrentItem(w.lstOrigen->findItems("DEFNOMBRE", Qt::MatchExactly).value(0));
    w.cmdSeleccion.at(0)->click();
    w.lstOrigen->setCurrentRow(1);  // DEFFOLIO
    w.cmdSeleccion.at(0)->click();
    w.criterio->cboField->setCurrentText("DEFSEXO");
    w.criterio->cboValue->setCurrentText("1");
    w.cboOrderByField->setCurrentText("DEFFOLIO");
    // Format button 1 is the Excel choice, which the result window's label shows below as "E x c e
    // l".
    w.optFormato.at(1)->setChecked(true);
    QStringList headers, first;
    bool workTableWhileOpen = false, stillOpen = false;
    QString caption, formato;
    // The handler runs when the run click shows the result window; its captures are only checked
    // after that click returns.
    driver.next<frmMuestraGenCons>([&](frmMuestraGenCons &r) {
        caption = r.windowTitle();
        formato = r.lblDatos.at(0)->text();
        QAbstractItemModel *m = r.dbgSeleccion->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            headers << m->headerData(c, Qt::Horizontal).toString();
            first << m->index(0, c).data().toString();
        }
        // Toolbar button 4 moves to the last row, so with two men the caption goes from "1 de 2"
        // to "2 de 2".
        r.tbrDatos_ButtonClick(4);
        caption += " / " + r.windowTitle();
        // The work table GenConsul lives as long as the result window is open.
        workTableWhileOpen = db::tempTableExists(db_, "GenConsul");
        // A refused target keeps the window open; the next export still works.
        ui_.files.enqueue(db_.databaseName());
        // Button 6 saves; the first queued target is the working database itself, which is
        // refused.
        r.tbrDatos_ButtonClick(6);
        stillOpen = r.isVisible();
        ui_.files.enqueue(home_.file("mujeres.xlsx"));
        // The second save goes to a workbook in the home folder and must succeed after the
        // refusal.
        r.tbrDatos_ButtonClick(6);
    });
    w.cmdRunQuery->click();
    EXPECT_TRUE(workTableWhileOpen);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(QFile::exists(home_.file("mujeres.xlsx")));
    EXPECT_FALSE(db::tempTableExists(db_, "GenConsul")) << "dropped when the result window closes";
    EXPECT_EQ(headers, (QStringList{"DEFNOMBRE", "DEFFOLIO"}));
    // Ordered by DEFFOLIO, the first man is 120000001, with name N120000001 in the first chosen
    // column.
    EXPECT_EQ(first, (QStringList{"N120000001", "120000001"}));
    EXPECT_EQ(formato, "E x c e l");
    EXPECT_EQ(caption, "Muestra Consulta. Registro: 1 de 2 / Muestra Consulta. Registro: 2 de 2");
}

TEST_F(GenConsultasWindows, ThePrintedListGoesToThePreviewTitledAndTheWorkTableGoes) {
    GeneradorConsultas g(db_);
    g.agrega("DEFFOLIO");
    g.agrega("DEFNOMBRE");
    ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "1", {}, "DEFFOLIO", false, FormatoSalida::Imprimir),
              GeneradorConsultas::Resultado::Imprimir);
    // The recorder collects each report preview shown while it exists, so its list can be checked
    // instead of a window.
    report::RecordingPresenter rec;
    // The title answered in the input box that ImprimeReporte asks for.
    ui_.inputs.enqueue(QStringLiteral("Hombres del año"));
    ASSERT_TRUE(ImprimeReporte(db_));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].request.windowTitle, QStringLiteral("Reporte de Selección - DUVO"));
    const QString text = rec.last()->allText();
    EXPECT_TRUE(text.contains("Hombres del año"));
    // The DEFFOLIO order of the run holds in the printed text: 120000001 before 120000003.
    EXPECT_LT(text.indexOf("120000001"), text.indexOf("120000003"));
    EXPECT_TRUE(text.contains("DEFNOMBRE"));
    // The woman 120000002 is left out, so two men are counted.
    EXPECT_TRUE(text.contains("Total de Registros = 2")) << text.toStdString();
    EXPECT_TRUE(rec.shown[0].request.definition->landscape);
    EXPECT_FALSE(db::tempTableExists(db_, "GenConsul"));
}

// Among thirty columns whose captions cannot fit side by side, a name with
// accents prints whole: the captions break before a value does.
TEST_F(GenConsultasWindows, AmongThirtyColumnsANameWithAccentsPrintsWhole) {
    // Emptied so the single certificate below is the only row printed.
    ASSERT_TRUE(db::exec(db_, "DELETE FROM DEFUNCIONES"));
    insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "NÚÑEZ"}, {"DEFAPEPATER", "GÜEMES"}, {"DEFSEXO", "1"}});
    GeneradorConsultas g(db_);
    ASSERT_TRUE(g.agrega("DEFNOMBRE"));
    ASSERT_TRUE(g.agrega("DEFAPEPATER"));
    // Tops the choice up to thirty columns, skipping the two already chosen so no repeat is
    // refused.
    for (const QString &c : g.columnas().nombres())
        if (g.seleccion().size() < 30 && c != "DEFNOMBRE" && c != "DEFAPEPATER") g.agrega(c);
    ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "1", {}, {}, false, FormatoSalida::Imprimir),
              GeneradorConsultas::Resultado::Imprimir);
    report::RecordingPresenter rec;
    ui_.inputs.enqueue(QStringLiteral("Lista"));
    ASSERT_TRUE(ImprimeReporte(db_));
    ASSERT_EQ(rec.shown.size(), 1);
    const QString text = rec.last()->allText();
    // The two accented values print whole and next to each other, not broken across lines.
    EXPECT_TRUE(text.contains("NÚÑEZ | GÜEMES")) << text.toStdString();
}

// The text pdftotext reads from a PDF (-raw: in the order it was drawn, so the
// lines of a wrapped cell follow one another), its blanks made single.
QString textoDelPdf(const QString &pdf, const QStringList &opciones) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), opciones + QStringList{pdf, QStringLiteral("-")});
    // Waits up to sixty seconds; on timeout the failure is recorded and whatever output was read
    // is still returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The printed list sizes each column from every value it prints, over all
// rows: saved as a PDF, every value of every row reads whole, and no word lies
// past the right margin, when the longest value is in the last row, when a
// cause text is 80 characters long and when twelve columns cannot fit side by
// side (their long values wrap inside their cells).
TEST_F(GenConsultasWindows, ThePrintedListPrintsEveryValueWholeInsideTheMargins) {
    // Skips rather than fails when the PDF reader is not on the PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QStringList paternos = {"RUIZ", "PÉREZ", "GONZÁLEZ", "HERNÁNDEZ", "RODRÍGUEZ"};
    const QString causa = QStringLiteral(
        "INSUFICIENCIA RENAL CRONICA TERMINAL SECUNDARIA A NEFROPATIA DIABETICA SEVERA, E");
    // The case needs exactly 80 characters, so a change to the text is caught here.
    ASSERT_EQ(causa.size(), 80);
    ASSERT_TRUE(db::exec(db_, "DELETE FROM DEFUNCIONES"));
    {
        // One transaction holds the 300 inserts.
        db::Transaction tx(db_);
        for (int i = 0; i < 300; ++i) {
            // The longest surnames sit only in the last row, so a width taken from the first rows
            // would cut them.
            const bool ultima = i == 299;
            insert({{"DEFFOLIO", QString::number(120000000 + i)},
                    {"DEFAPEPATER", ultima ? QString("HERNÁNDEZ DE LA GARZA") : paternos.at(i % 5)},
                    {"DEFAPEMATER", ultima ? QString("GONZÁLEZ") : paternos.at((i + 1) % 3)},
                    {"DEFNOMBRE", i % 7 ? QString("ANA") : QString("MARÍA GUADALUPE")},
                    {"DEFSEXO", i % 2 ? "1" : "2"},
                    {"DEFEDAD", 4000 + i % 90},
                    {"DEFENT_DEF", "14"},
                    {"DESCAUSA1", i == 150 ? causa : QString("NEUMONIA")},
                    {"DESCAUSA2", i == 298 ? causa : QString("SEPSIS")},
                    {"DESCAUSA3", i == 10 ? causa : QString()},
                    {"DEFDOM_HAB", i % 50 ? QString("CALLE %1").arg(i) : causa},
                    {"DEFCOL_HAB", QString("COLONIA JARDINES DEL BOSQUE NORTE %1").arg(i)},
                    {"DEFCAUSABAS", "J189"}});
        }
        ASSERT_TRUE(tx.commit());
    }
    const QStringList nueve = {"DEFFOLIO", "DEFAPEPATER", "DEFAPEMATER", "DEFNOMBRE", "DEFSEXO",
                               "DEFEDAD", "DEFENT_DEF", "DESCAUSA1", "DEFCAUSABAS"};
    struct Case {
        const char *name;
        QStringList columnas;
    } cases[] = {
        {"nine columns, the longest surnames in the last row", nueve},
        {"twelve columns that cannot fit side by side",
         nueve + QStringList{"DESCAUSA2", "DEFDOM_HAB", "DEFCOL_HAB"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        GeneradorConsultas g(db_);
        for (const QString &c : k.columnas) ASSERT_TRUE(g.agrega(c));
        // Sex is only 1 or 2 here, so "<> 9" selects all 300 rows, in folio order.
        ASSERT_EQ(g.ejecuta("DEFSEXO", "<>", "9", {}, "DEFFOLIO", false, FormatoSalida::Imprimir),
                  GeneradorConsultas::Resultado::Imprimir);
        report::RecordingPresenter rec;
        ui_.inputs.enqueue(QStringLiteral("Lista"));
        ASSERT_TRUE(ImprimeReporte(db_));
        ASSERT_EQ(rec.shown.size(), 1);
        const QString pdf = home_.file("lista.pdf");
        ASSERT_TRUE(rec.last()->writePdf(pdf));

        const QString texto = textoDelPdf(pdf, {"-raw"}).simplified();
        QSqlQuery q(db_);
        // The same columns read straight from the table, in the same order, give the values the
        // PDF must contain.
        ASSERT_TRUE(q.exec("SELECT " + k.columnas.join(", ") + " FROM DEFUNCIONES ORDER BY DEFFOLIO"));
        int filas = 0;
        for (; q.next(); ++filas)
            for (int c = 0; c < k.columnas.size(); ++c) {
                // Blanks are made single on both sides, so a value wrapped over lines still
                // matches as one string.
                const QString v = q.value(c).toString().simplified();
                EXPECT_TRUE(texto.contains(v)) << k.columnas[c].toStdString() << " of row " << filas
                                               << ": " << v.toStdString();
            }
        EXPECT_EQ(filas, 300);
        EXPECT_TRUE(texto.contains("Total de Registros = 300"));

        // Each word's box in points: nothing past the right margin (12 mm).
        const QString cajas = textoDelPdf(pdf, {"-bbox"});
        // The -bbox output gives the page width and each word's right edge, in points.
        static const QRegularExpression pagina(R"re(<page width="([\d.]+)")re");
        static const QRegularExpression palabra(
            R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>([^<]*)<)re");
        const double ancho = pagina.match(cajas).captured(1).toDouble();
        ASSERT_GT(ancho, 700);  // landscape
        int palabras = 0;
        for (auto it = palabra.globalMatch(cajas); it.hasNext(); ++palabras) {
            const auto m = it.next();
            // 12 mm is 12 / 25.4 * 72, about 34.0 points, plus 0.5 of slack; on a page 792 points
            // wide no word may end past about 758.5.
            EXPECT_LE(m.captured(1).toDouble(), ancho - 12 / 25.4 * 72 + 0.5) << m.captured(2).toStdString();
        }
        // More words than cells shows the word pattern really matched the output, so the margin
        // check was not empty.
        EXPECT_GT(palabras, 300 * k.columnas.size());
    }
}

}  // namespace
}  // namespace duvo::search::test
