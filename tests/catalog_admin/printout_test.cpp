// The catalogue printouts: the request each window makes, the page the shipped
// definition lays out, the whole table whatever the window's filter, and a
// failure shown under the window's subject.

#include "catalog_fixture.h"

#include <QTemporaryDir>

#include "catalog_admin/windows/catalog_window.h"
#include "catalog_admin/windows/printouts.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::catalog_admin;
using duvo::test::CatalogWindowsTest;

// For every catalogue, the request built with the fixed value "09" must carry the fixed report
// titles, a 750 by 550 preview, an empty selection and the descriptor's own error title. Only the
// localities catalogue is expected to pass parameters. The shipped definition must then render
// without an error.
TEST_F(CatalogWindowsTest, EachPrintoutAsksForItsReportInThePreview) {
    for (const CatalogDescriptor *d : allCatalogs()) {
        SCOPED_TRACE(d->formName.toStdString());
        const report::Request r = printRequest(*d, {QStringLiteral("09")});
        EXPECT_TRUE(r.name.startsWith(QStringLiteral("rpt")));
        EXPECT_EQ(r.title, QStringLiteral("Reportes DUVO"));
        EXPECT_EQ(r.windowTitle, QStringLiteral("Reportes DUVO"));
        EXPECT_EQ(r.previewSize, QSize(750, 550));
        EXPECT_TRUE(r.selection.isEmpty());
        EXPECT_EQ(r.errorTitle, d->errorTitle);
        EXPECT_EQ(r.params.isEmpty(), d != &catLocalidades());
        const report::RenderResult res = report::reports().render(r);
        EXPECT_TRUE(res.ok()) << res.error.toStdString();
    }
}

TEST_F(CatalogWindowsTest, TheStatesPrintoutListsTheWholeTable) {
    // The clock is pinned so the header line is predictable: 14 May 2012 at 10:00 prints as "Fecha
    // : 14/05/2012".
    test::FixedClock clock(QDateTime(QDate(2012, 5, 14), QTime(10, 0)));
    // No fixed values are passed, so the request covers the whole states table.
    const report::RenderResult res = report::reports().render(printRequest(catEstados(), {}));
    ASSERT_TRUE(res.ok()) << res.error.toStdString();
    ASSERT_EQ(res.document->pageCount(), 1);
    const QStringList page = res.document->pageText(0);
    const QStringList expected = {"Reportes DUVO | Fecha : 14/05/2012",
                                  "CATÁLOGO DE ESTADOS",
                                  "Estado | Descripción",
                                  "01 | AGUASCALIENTES",
                                  "02 | BAJA CALIFORNIA",
                                  "09 | CIUDAD DE MEXICO",
                                  "10 | DURANGO",
                                  "14 | JALISCO",
                                  "15 | MEXICO",
                                  "30 | VERACRUZ",
                                  "36 | EXTRANJERO",
                                  "Total de Registros = 8",
                                  "Página 1 de 1"};
    // Eight data rows sit between the column header and the footer, so "Total de Registros = 8"
    // counts exactly the listed rows, all on the one page.
    EXPECT_EQ(page, expected);
}

TEST_F(CatalogWindowsTest, APrintoutIgnoresTheWindowsFilter) {
    report::RecordingPresenter shown;
    frmCatalogo w(catLocalidades());
    // Keeping the window alive after a close lets the test keep querying its controller.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.open();
    session().sEstadoActual = QStringLiteral("01");  // the window keeps the state it lists
    // Typing "SAN" in box 7 narrows the window to one row; the printout must not follow that.
    w.controller().txtdatos_Change(7, QStringLiteral("SAN"));
    ASSERT_EQ(w.controller().rows().count(), 1);
    w.tbrDatos_ButtonClick(8);  // &Imprimir
    ASSERT_EQ(shown.shown.size(), 1);
    // The Edo parameter is still "09", the state the window opened with, not the "01" set
    // afterwards.
    EXPECT_EQ(shown.shown.last().request.params.value(QStringLiteral("Edo")).toString(),
              QStringLiteral("09"));
    const QStringList page = shown.last()->pageText(0);
    // The printout has five rows while the window shows one, so the filter never reaches the
    // report.
    EXPECT_TRUE(page.contains(QStringLiteral("Total de Registros = 5")));
    EXPECT_TRUE(page.contains(QStringLiteral("Estado : 09")));
    EXPECT_EQ(w.controller().rows().count(), 1);  // the window stays as it was
}

TEST_F(CatalogWindowsTest, AFailedPrintoutIsShownUnderTheWindowsSubject) {
    QTemporaryDir empty;
    // An empty temporary directory holds no definition, so rendering has to fail.
    report::reports().setDefinitionDir(empty.path());
    report::RecordingPresenter shown;
    CatalogController c(catOficialias());
    c.printHook = [&] { prImprimeCatalogo(c.descriptor(), c.fixedValues()); };
    c.open();
    c.run(Command::Imprimir);
    // The directory is reset before the first ASSERT, so an early return cannot leave the empty
    // directory in place for later tests.
    report::reports().setDefinitionDir(QString());
    EXPECT_TRUE(shown.shown.isEmpty());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Oficialias"));
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    // Nothing was presented, and exactly one critical box appeared under the catalogue's title.
    // The current row is unchanged at 0.
    EXPECT_EQ(c.current(), 0);
}
