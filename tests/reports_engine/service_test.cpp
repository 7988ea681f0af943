// The report service: errors reach the user and nothing is shown half; each
// request carries its own values; selection is bound and limited to the
// definition's columns; every shipped definition loads and prepares against the
// schema; previews stand side by side and save PDFs.

#include "report_fixture.h"

#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScreen>
#include <QTimer>

#include "common/paths.h"

#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "reports_engine/windows/preview_window.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::test;

namespace {

// Takes one text parameter p1: the query drops the row whose Clave equals p1, or keeps every row
// when p1 is null. Only Descrip and Capitulo may be selected on, so a selection on Clave is
// refused. The page header prints p1 in brackets, giving "[B]" for p1 = B and "[]" when no value
// is given.
const QByteArray kCausas = R"({
  "parameters": {"p1": "text"},
  "data": {"sql": "SELECT Clave, Descrip, Capitulo FROM C WHERE Clave <> :p1 OR :p1 IS NULL",
           "orderBy": "Clave", "selectable": ["Descrip", "Capitulo"]},
  "bands": {"pageHeader": [{"text": "[{param:p1}]"}]},
  "table": {"columns": [{"caption": "Clave", "field": "Clave"}, {"caption": "Descripción", "field": "Descrip", "w": 40}]}
})";

// Adds to the base fixture the rptCausas definition, a table C to read, and the shared report
// service pointed at the private definitions folder. Tests read message boxes and queue file
// answers through ui, and read the documents the service presented through shown.
class ServiceTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        writeDef(QStringLiteral("rptCausas"), kCausas);
        // Rows go in out of key order (B before A), so the definition's orderBy shows in the
        // output. Two descriptions hold quotes, one of them shaped like an SQL condition, to show
        // that selection values are matched as values.
        sql(QStringLiteral("CREATE TABLE C (Clave TEXT, Descrip TEXT, Capitulo TEXT);"
                           "INSERT INTO C VALUES ('B', 'O''HARA', '01'), ('A', 'SIDA', '01'), ('C', 'TB', '02'),"
                           " ('D', 'X'' OR ''1''=''1', '03');"));
        // The service is shared across tests, so it reads this test's folder here and is pointed
        // away from it again in TearDown, before the fixture's folder is removed.
        report::reports().setDefinitionDir(defs.path());
    }
    void TearDown() override {
        report::reports().setDefinitionDir(QString());
        ReportFixture::TearDown();
    }
    // Every request runs on the fixture's rpt connection and carries the error title that error
    // boxes must show; params and sel default to empty, so each call builds a fresh request.
    report::Request request(const QVariantMap &params = {}, const QList<report::Selection> &sel = {}) {
        report::Request r = req(QStringLiteral("rptCausas"), params);
        r.connection = QStringLiteral("rpt");
        r.selection = sel;
        r.errorTitle = QStringLiteral("Reportes DUVO");
        return r;
    }
    // A request named like the printed certificate's.
    report::Request certificado() {
        report::Request r = request();
        r.windowTitle = QStringLiteral("Certificado de Defunción: 120000001 - JUAN PEREZ");
        r.fileName = QStringLiteral("Certificado de Defunción 120000001");
        return r;
    }
    QStringList rowsOf(const report::Document &d) {
        QStringList out = d.pageText(0);
        return out.mid(2);  // after the parameter line and the column header
    }
    ui::ScriptedUi ui;
    report::RecordingPresenter shown;
};

}  // namespace

TEST_F(ServiceTest, ErrorsAreShownAndNothingIsPresented) {
    struct Case {
        const char *what;
        report::Request r;
        const char *message;
    };
    report::Request missing = request();
    missing.name = QStringLiteral("rptNoExiste");
    report::Request badName = request();
    badName.name = QStringLiteral("../rptCausas");
    report::Request unknownParam = request({{QStringLiteral("p9"), 1}});
    // The column name carries an SQL statement; it must be refused like any column outside
    // selectable, and table C must still exist after all cases have run.
    report::Request badColumn = request({}, {{QStringLiteral("Clave; DROP TABLE C"), {QStringLiteral("A")}}});
    report::Request notAllowed = request({}, {{QStringLiteral("Clave"), {QStringLiteral("A")}}});
    // Definitions written mid-test land in the folder the service reads, so they can be run by
    // name at once: one with a missing table, one with a field its query lacks, and a file that is
    // not JSON.
    writeDef(QStringLiteral("rptRoto"), R"({"data": {"sql": "SELECT * FROM NoHay"}, "bands": {"detail": [{"text": "x"}]}})");
    report::Request sqlError = request();
    sqlError.name = QStringLiteral("rptRoto");
    writeDef(QStringLiteral("rptCampo"), R"({"data": {"sql": "SELECT Clave FROM C"}, "bands": {"detail": [{"field": "NoHay"}]}})");
    report::Request badField = request();
    badField.name = QStringLiteral("rptCampo");
    writeDef(QStringLiteral("rptJson"), "{ no es json");
    report::Request badJson = request();
    badJson.name = QStringLiteral("rptJson");
    const Case cases[] = {
        {"missing definition", missing, "No se encontró la definición del reporte rptNoExiste"},
        {"path in the name", badName, "Nombre de reporte inválido"},
        {"unknown parameter", unknownParam, "El reporte rptCausas no tiene el parámetro p9."},
        {"column not allowed", notAllowed, "El reporte rptCausas no permite seleccionar por la columna Clave."},
        {"injected column", badColumn, "no permite seleccionar por la columna"},
        {"sql error", sqlError, "Error al leer los datos del reporte rptRoto: 1 - no such table: NoHay"},
        {"unknown field", badField, "usa el campo NoHay, que no está en sus datos"},
        {"broken file", badJson, "La definición del reporte rptJson no es válida"},
    };
    // ui is cleared for each case, so lastBox and lastMessage belong to this run; each case must
    // end in a critical box titled with the request's errorTitle, and its message is matched as a
    // substring.
    for (const Case &c : cases) {
        ui.clear();
        EXPECT_FALSE(report::reports().run(c.r)) << c.what;
        ASSERT_NE(ui.lastBox(), nullptr) << c.what;
        EXPECT_TRUE(ui.lastMessage().contains(QString::fromUtf8(c.message))) << c.what << ": " << ui.lastMessage().toStdString();
        EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Critical);
        EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Reportes DUVO"));
    }
    // No failing case presented a document, and the injected column name left table C in place.
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_TRUE(db::tableExists(db, QStringLiteral("C")));
}

TEST_F(ServiceTest, SelectionIsBoundAndRequestsDoNotLeak) {
    // A value holding quotes is a value, never SQL.
    ASSERT_TRUE(report::reports().run(request({}, {{QStringLiteral("Descrip"), {QStringLiteral("O'HARA")}}})));
    EXPECT_EQ(rowsOf(*shown.last()), QStringList{QStringLiteral("B | O'HARA")});
    ASSERT_TRUE(report::reports().run(request({}, {{QStringLiteral("Descrip"), {QStringLiteral("X' OR '1'='1")}}})));
    EXPECT_EQ(rowsOf(*shown.last()), QStringList{QStringLiteral("D | X' OR '1'='1")});
    // IN list, ANDed with a second column (case-insensitive name), ordered by the definition.
    ASSERT_TRUE(report::reports().run(request({{QStringLiteral("P1"), QStringLiteral("B")}},
                                              {{QStringLiteral("capitulo"), {QStringLiteral("01"), QStringLiteral("02")}}})));
    EXPECT_EQ(shown.last()->pageText(0).first(), QStringLiteral("[B]"));
    EXPECT_EQ(rowsOf(*shown.last()), (QStringList{QStringLiteral("A | SIDA"), QStringLiteral("C | TB")}));
    // The next request carries nothing of the previous one.
    ASSERT_TRUE(report::reports().run(request()));
    EXPECT_EQ(shown.last()->pageText(0).first(), QStringLiteral("[]"));
    EXPECT_EQ(rowsOf(*shown.last()).size(), 4);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ServiceTest, DocumentOutlivesItsTable) {
    ASSERT_TRUE(report::reports().run(request()));
    // The table is dropped after the render, so writing the PDF can use only data the document
    // already holds; the file must begin with the %PDF header.
    db::exec(db, QStringLiteral("DROP TABLE C"));
    const QString pdf = home.file(QStringLiteral("causas.pdf"));
    ASSERT_TRUE(shown.last()->writePdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    // A folder that cannot take the file gives a reason.
    QString err;
    // A missing folder makes writePdf return false and put a reason in err.
    EXPECT_FALSE(shown.last()->writePdf(home.file(QStringLiteral("no/existe/x.pdf")), &err));
    EXPECT_FALSE(err.isEmpty());
}

TEST_F(ServiceTest, PreviewsStandSideBySideAndSavePdf) {
    auto a = render(request());
    // b selects Capitulo 02, so its document holds only row C.
    auto b = render(request({}, {{QStringLiteral("Capitulo"), {QStringLiteral("02")}}}));
    ASSERT_TRUE(a.ok() && b.ok());
    report::PreviewPresenter preview;
    report::Request ra = request(), rb = request();
    ra.windowTitle = QStringLiteral("Uno");
    rb.windowTitle = QStringLiteral("Dos");
    // Both calls to present return, the previews being non-modal, so both windows are found open
    // together among the top-level widgets; their titles are sorted because that list has no fixed
    // order.
    preview.present(a.document, ra);
    preview.present(b.document, rb);
    QList<report::PreviewWindow *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<report::PreviewWindow *>(w); p && p->isVisible()) open.append(p);
    ASSERT_EQ(open.size(), 2);
    QStringList titles = {open[0]->windowTitle(), open[1]->windowTitle()};
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Dos"), QStringLiteral("Uno")}));
    EXPECT_FALSE(open[0]->isModal());
    // Once shown, the page fills the window's width (not a thumbnail).
    QApplication::processEvents();
    const double pageWidth = open[0]->zoom() * a.document->pageDots.width();
    EXPECT_GT(pageWidth, open[0]->width() * 0.6);

    const QString pdf = home.file(QStringLiteral("vista"));
    // The queued name answers the save dialog. It is given without an extension, and the file
    // appears with .pdf appended. The next answer is empty, which counts as a cancel: savePdf
    // returns false and no message is shown.
    ui.files.enqueue(pdf);
    EXPECT_TRUE(open[0]->savePdf());
    EXPECT_TRUE(QFile::exists(pdf + QStringLiteral(".pdf")));
    ui.files.enqueue(QString());  // cancelled
    EXPECT_FALSE(open[0]->savePdf());
    EXPECT_TRUE(ui.messages().isEmpty());
    // Closed previews are deleted later through posted events, so those are flushed to leave no
    // window behind for the next test.
    for (auto *p : open) p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Esc closes a preview as it closes the program's other windows; a modal one
// (the certificate's, the query generator's list) then hands back control.
TEST_F(ServiceTest, EscClosesAPreview) {
    auto a = render(request());
    ASSERT_TRUE(a.ok());
    report::PreviewPresenter preview;
    report::Request r = request();
    r.windowTitle = QStringLiteral("Modal");
    // A modal preview makes present block in its own event loop, so the check runs from a timer
    // that fires inside that loop every 100 ms.
    r.modal = true;
    bool escCerro = false;
    QTimer pulsa;
    pulsa.setInterval(100);
    int intentos = 0;
    QObject::connect(&pulsa, &QTimer::timeout, [&] {
        QPointer<report::PreviewWindow> p;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<report::PreviewWindow *>(t); w && w->isVisible() && w->windowHandle())
                p = w;
        // Until a preview is visible and has a native window, a tick does nothing and waits for
        // the next one.
        if (!p) return;
        // The first tick sends Esc and records whether the window closed or was already deleted,
        // which nulls the QPointer. Any later tick closes the window directly, so an Esc that does
        // nothing gives a failed expectation instead of a run that never returns.
        if (intentos++ == 0) {
            QTest::keyClick(p->windowHandle(), Qt::Key_Escape);
            // The window deletes itself once closed.
            escCerro = !p || !p->isVisible();
        } else {
            p->close();  // Esc did nothing: the run must still return
        }
    });
    pulsa.start();
    preview.present(a.document, r);
    pulsa.stop();
    EXPECT_TRUE(escCerro);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A preview fits the screen it opens on, whatever size was asked for, and
// stands inside its available area.
TEST_F(ServiceTest, APreviewFitsTheScreenItOpensOn) {
    auto a = render(request());
    ASSERT_TRUE(a.ok());
    report::PreviewPresenter preview;
    // Both the default size and an oversized 3000 by 2000 must end with the whole frame inside the
    // screen's available area. Each pass closes its window and flushes the deletes, so the next
    // search finds only the new window.
    for (const QSize pedido : {QSize(), QSize(3000, 2000)}) {
        report::Request r = request();
        r.windowTitle = QStringLiteral("Grande");
        r.previewSize = pedido;
        preview.present(a.document, r);
        report::PreviewWindow *w = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<report::PreviewWindow *>(t); p && p->isVisible()) w = p;
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        const QRect area = w->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << w->frameGeometry().width() << "x" << w->frameGeometry().height() << " in "
            << area.width() << "x" << area.height();
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Guardar PDF" proposes a file named after the document in the user's
// documents folder (the home folder when there is none).
TEST_F(ServiceTest, GuardarPdfProposesANamedFileInTheDocumentsFolder) {
    // HOME and XDG_CONFIG_HOME are redirected into the temporary home so the folders are looked up
    // there; pdfFolder gives the home itself until a Documents folder exists inside it.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString casa = home.file(QStringLiteral("casa"));
    ASSERT_TRUE(QDir().mkpath(casa));
    qputenv("HOME", casa.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.file(QStringLiteral("config")).toLocal8Bit());
    EXPECT_EQ(report::pdfFolder(), casa);
    ASSERT_TRUE(QDir().mkpath(casa + QStringLiteral("/Documents")));
    EXPECT_EQ(report::pdfFolder(), casa + QStringLiteral("/Documents"));

    auto doc = render(certificado());
    ASSERT_TRUE(doc.ok());
    report::PreviewWindow preview(doc.document, QString());
    // No file answer is queued, so the save is cancelled. The last recorded call is still the save
    // dialog, proposing the certificate's fileName plus .pdf inside the documents folder.
    EXPECT_FALSE(preview.savePdf());  // cancelled
    ASSERT_FALSE(ui.calls.isEmpty());
    EXPECT_EQ(ui.calls.last().kind, QStringLiteral("saveFile"));
    EXPECT_EQ(ui.calls.last().text, casa + QStringLiteral("/Documents/Certificado de Defunción 120000001.pdf"));

    // The name: the file name given, else the caption, the title or the report's
    // name, without the characters a file name cannot hold.
    struct Case {
        const char *fileName, *windowTitle, *title, *expected;
    } cases[] = {
        {"Certificado de Defunción 120000001", "x", "y", "Certificado de Defunción 120000001.pdf"},
        {"", "Certificado de Defunción: 120000001 - JUAN", "y", "Certificado de Defunción 120000001 - JUAN.pdf"},
        {"", "", "Listado/por \"causa\"*?", "Listado por causa.pdf"},
        {"  ", "", "", "rptCausas.pdf"},
        {"../../etc/passwd", "", "", "etc passwd.pdf"},
        {"", "Certificado de Defunción: 120000001 - J. PEREZ. ", "", "Certificado de Defunción 120000001 - J. PEREZ.pdf"},
        {"", "", "Lista\tde\x01 causas...", "Lista de causas.pdf"},
    };
    // Traced: the caption's colon goes and the text after it stays; a slash becomes a space while
    // quotes, asterisk and question mark vanish; a blank fileName falls back to the report's name;
    // ../../etc/passwd loses its dots and slashes, so the name stays inside the folder; trailing
    // dots and spaces are trimmed; the tab and the control character leave one space between
    // words.
    for (const Case &c : cases) {
        report::Document d;
        d.name = QStringLiteral("rptCausas");
        d.fileName = QString::fromUtf8(c.fileName);
        d.windowTitle = QString::fromUtf8(c.windowTitle);
        d.title = QString::fromUtf8(c.title);
        EXPECT_EQ(d.proposedPdfPath(QStringLiteral("/carpeta")), QStringLiteral("/carpeta/") + QString::fromUtf8(c.expected))
            << c.expected;
    }
    // Restores the environment; an empty saved XDG_CONFIG_HOME is unset rather than set to an
    // empty value.
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The PDF a preview saves and the one it prints to a file, outside Datos, take
// the mode the user's own mask gives a new file, though the process makes its
// own files its user's alone; and printing to a file proposes what "Guardar
// PDF" proposes: the documents folder and a name other systems take.
TEST_F(ServiceTest, PdfsSavedOrPrintedToAFileTakeTheUsersMaskAndTheSameProposal) {
    const QString casa = home.file(QStringLiteral("casa"));
    const QString documentos = casa + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(documentos));
    // ScopedEnv restores both variables when the test ends.
    const ScopedEnv home_("HOME", casa.toLocal8Bit());
    const ScopedEnv config("XDG_CONFIG_HOME", home.file(QStringLiteral("config")).toLocal8Bit());
    auto doc = render(certificado());
    ASSERT_TRUE(doc.ok());
    report::PreviewWindow preview(doc.document, QString());

    // The mask is set to 022 and the previous one is kept, to be restored after printing.
    // restrictNewFilesToUser then runs as at start-up, and both files written here must still come
    // out 0644, which is 0666 less 022.
    const mode_t antes = ::umask(022);
    paths::restrictNewFilesToUser();  // as the start-up does: the user's mask is kept
    const QString guardado = documentos + QStringLiteral("/guardado.pdf");
    ui.files.enqueue(guardado);
    EXPECT_TRUE(preview.savePdf());
    QString propuesto;
    const QString impreso = documentos + QStringLiteral("/impreso.pdf");
    // printReport blocks in the print dialog's modal loop, so this zero-delay callback runs inside
    // it: it reads the file name the dialog proposes, picks the last printer entry, types the
    // target path and accepts.
    QTimer::singleShot(0, &preview, [&] {
        auto *dialogo = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        auto *archivo = dialogo->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *impresoras = dialogo->findChild<QComboBox *>(QStringLiteral("printers"));
        ASSERT_TRUE(archivo && impresoras);
        propuesto = archivo->text();
        impresoras->setCurrentIndex(impresoras->count() - 1);  // "Print to File (PDF)"
        archivo->setText(impreso);
        dialogo->accept();
    });
    preview.printReport();
    ::umask(antes);

    EXPECT_EQ(propuesto, documentos + QStringLiteral("/Certificado de Defunción 120000001.pdf"));
    // Returns the permission bits of the path, or 0 when stat fails, so a missing file also fails
    // the 0644 checks.
    const auto modo = [](const QString &ruta) {
        struct stat st {};
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
    };
    EXPECT_EQ(modo(guardado), 0644u);
    EXPECT_EQ(modo(impreso), 0644u);
    EXPECT_TRUE(test::fileBytes(impreso).startsWith("%PDF"));
    // Nothing left under a temporary name.
    EXPECT_EQ(QDir(documentos).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("guardado.pdf"), QStringLiteral("impreso.pdf")}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(' ').toStdString();
}

// Every shipped definition loads and its data query prepares against the schema
// (plus the work tables the features build before they print).
TEST(ShippedDefinitions, LoadAndPrepareAgainstTheSchema) {
    // A schema-only database in its own temporary home, under the connection name lint, apart from
    // any fixture.
    TempHome home;
    QSqlDatabase db = openScratch(home.file(QStringLiteral("schema.db")), QStringLiteral("lint"));
    QSqlError e;
    ASSERT_TRUE(db::applySchema(db, &e)) << db::errorText(e).toStdString();
    // Work tables, with the structure their builders give them.
    const char *workTables[] = {
        "CREATE TABLE Defunciones_Imprime AS SELECT * FROM DEFUNCIONES WHERE 0",
        // The age tables of the statistical reports (every column of any grouping).
        "CREATE TABLE REPLISTADO (ORDEN, Descrip, Clave, Totales, EDAD0, EDAD1, EDAD2, EDAD3, "
        "EDAD4, EDAD1_4, EDAD5_14, EDAD15_24, EDAD25_44, EDAD45_64, EDAD65, EDAD5_9, EDAD10_14, "
        "EDAD15_19, EDAD20_24, EDAD25_29, EDAD30_34, EDAD35_39, EDAD40_44, EDAD45_49, EDAD50_54, "
        "EDAD55_59, EDAD60_64, EDAD65_69, EDAD70_74, EDAD75_79, EDAD80_84, EDAD85_89, EDAD90_94, "
        "EDAD95_99, EDAD100, EDAD_SI, EDAD_NE)",
        // The principal-causes and cause-list tables.
        "CREATE TABLE REPPRINCAU (Numero, Descrip, Principal, Volumen, Porcentaje)",
        "CREATE TABLE REPLISTACORTA (ORDEN, Clave, Descrip, Causas, VOLUMEN)",

        // The EDA/IRA concentrates' TEMP tables.
        "CREATE TABLE EDASIRAS_SO (EDO, TOTAL, TOT_UM, TOT_HO)",
        "CREATE TABLE EDASIRAS_DH_PORC (EDO, TOTAL, TOT_ZOL, TOT_IMSS, TOT_ISSSTE, TOT_OTRO, "
        "TOT_COMB, TOT_SI)",
        "CREATE TABLE EDASIRAS_DH (EDO, MES, TOTAL, TOT_ZOL, TOT_IMSS, TOT_ISSSTE, TOT_OTRO, "
        "TOT_COMB, TOT_SI)",
        // The rate reports' TEMP tables.
        "CREATE TABLE PRINCAU_AGRUPA (Orden, Numero, DESCRIPCION, AGRUPA, PRINCIPAL, TOTAL)",
        "CREATE TABLE PRINCAU_POBLACION (Poblacion)",
        "CREATE TABLE PRINCAU_AGRUPA_GBD (Orden, Numero, DESCRIPCION, AGRUPA, TOTAL)",
        "CREATE TABLE PRINCAU_POBLACION_GBD (Poblacion)",
        "CREATE TABLE Enf_X_Programa (Posicion, Edo, Anio, Edad, Defunciones, Poblacion)",
        "CREATE TABLE TOTALES_PROGPRIOR (Renglon, Programa, DescPrograma, Causas, Total, B0, B1, "
        "B2, B3, B4, B5, B6, B7, B8, B9, B10, B11, B12, B13, B14, B15, B16, B17, B18, B19)",
        // The detailed-list and Mexican-list concentrates' TEMP tables.
        "CREATE TABLE LISTADETCOMPLETA (ORDEN, CAPITULO, DEFCAUSA, CAUSAC, DESCRIP, "
        "SEXO, SUMADEMenor_A1, SUMADEIGUAL_A1, SUMADEIGUAL_A2, SUMADEIGUAL_A3, "
        "SUMADEIGUAL_A4, SUMADEENTRE_5A9, SUMADEENTRE_10A14, SUMADEENTRE_15A19, "
        "SUMADEENTRE_20A24, SUMADEENTRE_25A29, SUMADEENTRE_30A34, SUMADEENTRE_35A39, "
        "SUMADEENTRE_40A44, SUMADEENTRE_45A49, SUMADEENTRE_50A54, SUMADEENTRE_55A59, "
        "SUMADEENTRE_60A64, SUMADEENTRE_65A69, SUMADEENTRE_70A74, SUMADEENTRE_75A79, "
        "SUMADEENTRE_80A84, SUMADEMAS_DE85, SUMADEEDAD_NE, SUMADETOTALXCAUSA)",
        "CREATE TABLE CONCGRUPO_LM (ORDEN, CAPITULO, GRUPO, DESCRIP, SEXO, Total, "
        "Menora_01, IGUALa_01, IGUALa_02, IGUALa_03, IGUALa_04, [05A_09], [10A_14], "
        "[15A_19], [20A_24], [25A_29], [30A_34], [35A_39], [40A_44], [45A_49], "
        "[50A_54], [55A_59], [60A_64], [65A_69], [70A_74], [75A_79], [80A_84], "
        "MASde_85, EDADNE)",
        "CREATE TABLE CONCGPOOTROS_LM (ORDEN, CAPITULO, GRUPO, DESCRIP, SEXO, Total)",
    };
    // The work tables are created with column names only and no rows, which lets queries that read
    // them prepare; a failure names its statement.
    for (const char *w : workTables) ASSERT_TRUE(db::exec(db, QString::fromUtf8(w), {}, &e)) << w;

    // Built with no folder, the source lists the shipped definitions; the certificate and each
    // statistical report named next must be among them.
    const report::DefinitionSource source;
    const QStringList names = source.names();
    EXPECT_TRUE(names.contains(QStringLiteral("rptCertificado")));
    for (const char *n : {"rptDUVO_GRANDES_GRUPOS", "rptDUVO_GRANDES_GRUPOS_DETALLADA", "rptDUVO_GBD_GRANDES_GRUPOS",
                          "rptDUVO_PROGRAMAS_GRANDES_GRUPOS", "rptDUVO_QUINQUENAL", "rptDUVO_QUINQUENAL_DETALLADA",
                          "rptDUVO_GBD_QUINQUENAL", "rptDUVO_PROGRAMAS_QUINQUENAL", "rptDUVO_IRAS_EDAS",
                          "rptDUVO_PRINCIPALES", "rptDUVO_LISTA"})
        EXPECT_TRUE(names.contains(QLatin1String(n))) << n;
    // Each definition must carry the rpt prefix, load without error and have its data query
    // prepared against the schema and work tables.
    for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_TRUE(n.startsWith(QStringLiteral("rpt")));
        QString err;
        auto def = source.load(n, &err);
        ASSERT_TRUE(def) << err.toStdString();
        EXPECT_TRUE(report::Engine::prepare(*def, db, &err)) << err.toStdString();
    }
    // The handle is released before its named connection is closed.
    db = QSqlDatabase();
    db::closeConnection(QStringLiteral("lint"));
}
