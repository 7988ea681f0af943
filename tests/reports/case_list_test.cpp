// The case lists: the case filter, the surveillance and maternal death lists
// written as workbooks and read back, and the run around them (dialog, status
// texts, failures).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "formats/xlsx_reader.h"
#include "reports/case_list.h"
#include "reports/report_run.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {

// Each case runs one field set through fnArmaFiltroCasos and expects a valid filter whose text
// holds "?" placeholders with the bound values in the same order. State 36 or 99 alone adds no
// condition, a CLUES code counts only together with a site, and a period needs both dates.
TEST(CaseFilter, BuildsBoundConditions) {
    struct Caso {
        const char *nombre;
        CamposCasos campos;
        QString texto;
        QVariantList valores;
    };
    // The period compares the ISO column, so the typed dates are bound converted: "01/01/2014" to
    // "31/12/2014" becomes "2014-01-01" and "2014-12-31".
    const QString periodo = "DEF.DEFFECH_DEF_ISO BETWEEN ? AND ?";
    const QList<Caso> casos = {
        {"all blank", {"", "", "", "", "", "__/__/____", "__/__/____"}, "", {}},
        {"state 36 stands for all", {"36", "", "", "", "", "", ""}, "", {}},
        {"state 99 stands for all", {"99", "", "", "", "", "", ""}, "", {}},
        {"state", {"09", "", "", "", "", "", ""}, "DEF.DEFENT_DEF = ?", {"09"}},
        {"municipality with state 36 keeps the state",
         {"36", "002", "", "", "", "", ""}, "DEF.DEFENT_DEF = ? AND DEF.DEFDEL_DEF = ?", {"36", "002"}},
        {"state, affiliation, site and CLUES",
         {"09", "", "02", "12", "DFSSA000012", "", ""},
         "DEF.DEFENT_DEF = ? AND DEF.DEFDERECHO = ? AND DEF.DEFSITIO = ? AND DEF.DEFCLUES = ?",
         {"09", "02", "12", "DFSSA000012"}},
        {"CLUES without site is ignored", {"", "", "", "", "DFSSA000012", "", ""}, "", {}},
        {"only the end date: no period", {"", "", "", "", "", "__/__/____", "31/12/2014"}, "", {}},
        {"state, site and period",
         {"09", "", "", "12", "", "01/01/2014", "31/12/2014"},
         "DEF.DEFENT_DEF = ? AND DEF.DEFSITIO = ? AND " + periodo, {"09", "12", "2014-01-01", "2014-12-31"}},
    };
    for (const Caso &c : casos) {
        const FiltroCasos f = fnArmaFiltroCasos(c.campos);
        EXPECT_TRUE(f.valido) << c.nombre;
        EXPECT_EQ(f.texto, c.texto) << c.nombre;
        EXPECT_EQ(f.valores, c.valores) << c.nombre;
        // sufijo() is the text prefixed with " AND ", ready to append to a query that already has
        // a WHERE, and is a null string when there is no condition.
        EXPECT_EQ(f.sufijo(), c.texto.isEmpty() ? QString() : " AND " + c.texto) << c.nombre;
    }
    // 31 February is no real date, so the filter is refused and its error names the date as typed.
    const FiltroCasos malo = fnArmaFiltroCasos({"", "", "", "", "", "31/02/2014", "01/03/2014"});
    EXPECT_FALSE(malo.valido);
    EXPECT_TRUE(malo.error.contains("31/02/2014"));
}

// Gives each test a scratch database with the schema applied and small catalogues, plus helpers
// that add certificates and read written workbooks back by header name.
class CaseListDb : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        // A failed schema makes SetUp stop, so no test runs on a half-built database.
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        sql("INSERT INTO CatSexo VALUES ('1','HOMBRE'),('2','MUJER')");
        sql("INSERT INTO CatTipoEdad VALUES ('2','MESES'),('3','AÑOS')");
        sql("INSERT INTO CatEstados VALUES ('09','CIUDAD DE MEXICO'),('15','MEXICO')");
        sql("INSERT INTO CATDEREC VALUES ('02','IMSS')");
        sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('A009','COLERA, NO ESPECIFICADO')");
        // A379 appears under two surveillance categories, which the surveillance test expects to
        // turn one certificate into two rows.
        sql("INSERT INTO CatVig_Epi (Causas, Vigilancia) VALUES ('A009','COLERA'),('A379','TOS FERINA'),"
            "('A379','TOS FERINA GRAVE')");
        sql("INSERT INTO CatVig_Epi2 (Causas) VALUES ('J189')");
        sql("INSERT INTO CATMETRAMOS (CAUSA) VALUES ('I10X')");
    }
    // A failing ASSERT here leaves only this helper; the test is marked failed and carries on.
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // The capture state, folio and form type are always set. Every other column falls back to a
    // 40-year-old man who died on 10/03/2014 in state 09, with basic cause I219 and affiliation
    // 02, unless the caller supplies it.
    void cert(const QString &folio, QVariantMap cols) {
        cols.insert("CEDOCAPT", "09");
        cols.insert("DEFFOLIO", folio);
        cols.insert("DEFTIPFORM", "1");
        auto def = [&](const char *c, const QVariant &v) {
            if (!cols.contains(c)) cols.insert(c, v);
        };
        def("DEFFECH_DEF", "10/03/2014");
        def("DEFENT_HAB", "09");
        def("DEFENT_DEF", "09");
        def("DEFCLV_EDA", "3");
        def("DEFEDAD", 40);
        def("DEFCAUSABAS", "I219");
        def("DEFSEXO", "1");
        def("DEFDERECHO", "02");
        QStringList n, m;
        QVariantList v;
        // Names, placeholders and values come from one pass over the map, so the INSERT's columns
        // and bound values stay in step.
        for (auto it = cols.cbegin(); it != cols.cend(); ++it) n << it.key(), m << "?", v << it.value();
        sql("INSERT INTO DEFUNCIONES (" + n.join(',') + ") VALUES (" + m.join(',') + ")", v);
    }
    // A read sheet with its header.
    struct XlsxSheet {
        formats::XlsxSheetData d;
        // Looks a name up in the header row. An unknown name gives -1, and value(-1) yields an
        // empty QVariant, so an unknown column reads as empty cells rather than crashing.
        int col(const QString &n) const { return int(d.rows.value(0).indexOf(QVariant(n))); }
        QStringList columna(const QString &n) const {
            QStringList r;
            const int c = col(n);
            for (int i = 1; i < d.rows.size(); ++i) r << d.rows[i].value(c).toString();
            return r;
        }
        // fila counts data rows from 0, so fila 0 is the sheet's second row, just under the
        // header.
        QVariant celda(int fila, const QString &n) const { return d.rows.value(fila + 1).value(col(n)); }
    };
    // A failed read is recorded but not fatal, and returns an empty sheet.
    XlsxSheet hoja(const QString &ruta, const QString &nombre) {
        formats::XlsxSheetData d;
        QString e;
        EXPECT_TRUE(formats::readXlsxSheet(ruta, nombre, &d, &e)) << e.toStdString();
        return {d};
    }
    // The tests use this to check that writing a list drops every temporary work table it made.
    QStringList tablasTemporales() {
        QStringList r;
        QSqlQuery q(db_);
        q.exec("SELECT name FROM sqlite_temp_master WHERE type = 'table'");
        while (q.next()) r << q.value(0).toString();
        return r;
    }
    // The default field set filters nothing.
    ResultadoCasos escribe(ListaCasos l, const QString &ruta, const CamposCasos &c = {}) {
        return escribeCasos(db_, l, c, ruta);
    }

    // Declared first, so the temporary home outlives the database opened inside it.
    test::TempHome home_;
    // Records messages, boxes, status texts and dialog calls, and hands out the file names and
    // answers queued by a test.
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
};

// The rows expected are folio 1 once, although four rules match it, then 2, 3, 5, and 6 twice.
// Folio 4 is too old, 7 is unmarked and 8 falls outside state 09.
TEST_F(CaseListDb, SurveillanceListRules) {
    // Basic cause and two lines under surveillance, and the mark: four rules, one row.
    cert("000000001", {{"DEFCAUSABAS", "A009"}, {"CAUSA1", "A009"}, {"CAUSA2", "A009"}, {"DEFVEREPI", "1"}});
    // A cause under surveillance only for children under five.
    cert("000000002", {{"CAUSA1A", "J189"}, {"DEFCLV_EDA", "2"}, {"DEFEDAD", 11}});
    // J189 counts only under five: 4 years is selected, while the next certificate at exactly 5
    // years is not.
    cert("000000003", {{"DEFCAUSABAS", "J189"}, {"DEFEDAD", 4}});
    cert("000000004", {{"DEFCAUSABAS", "J189"}, {"DEFEDAD", 5}});
    // Marked without a surveillance cause.
    cert("000000005", {{"DEFVEREPI", "1"}});
    // A code listed twice in CatVig_Epi under two categories: two rows.
    cert("000000006", {{"CAUSA3", "A379"}});
    // Nothing to select.
    cert("000000007", {{"DEFVEREPI", "0"}});
    // Marked but outside the state filtered below.
    cert("000000008", {{"DEFVEREPI", "1"}, {"DEFENT_DEF", "15"}});

    const QString ruta = home_.file("EPIDEMIOLOGICAS.xlsx");
    const ResultadoCasos r = escribe(ListaCasos::Epidemiologicas, ruta, {"09", "", "", "", "", "", ""});
    ASSERT_TRUE(r.ok) << r.descripcion.toStdString();
    QStringList hojas;
    QString e;
    ASSERT_TRUE(formats::listXlsxSheets(ruta, &hojas, &e));
    EXPECT_EQ(hojas, QStringList{"ExcelTabla"});
    const XlsxSheet h = hoja(ruta, "ExcelTabla");
    // The header must have exactly 92 columns; the surveillance descriptions sit at 78–90 and the
    // mark is last.
    ASSERT_EQ(h.d.rows.value(0).size(), 92);
    QStringList cabecera;
    for (const QVariant &v : h.d.rows[0]) cabecera << v.toString();
    EXPECT_EQ(cabecera, columnasEpidemiologia());
    EXPECT_EQ(cabecera[78], "CAUSA1_VigEpid");
    EXPECT_EQ(cabecera[90], "CAUBAS_VigEpid");
    EXPECT_EQ(cabecera[91], "DEFVEREPI");
    EXPECT_EQ(h.columna("DEFFOLIO"),
              (QStringList{"000000001", "000000002", "000000003", "000000005", "000000006", "000000006"}));
    EXPECT_EQ(h.columna("CAUBAS_VigEpid"), (QStringList{"COLERA", "", "", "", "", ""}));
    EXPECT_EQ(h.columna("CAUSA1_VigEpid"), (QStringList{"COLERA", "", "", "", "", ""}));
    EXPECT_EQ(h.columna("CAUSA1A_VigEpid"), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(h.columna("CAUSA3_VigEpid"), (QStringList{"", "", "", "", "TOS FERINA", "TOS FERINA GRAVE"}));
    // Readable codes: "code - description", a missing description gives "code - ".
    EXPECT_EQ(h.celda(0, "DESC_SEXO"), QVariant(QString("1 - HOMBRE")));
    EXPECT_EQ(h.celda(0, "CAUSA_BAS"), QVariant(QString("A009 - COLERA, NO ESPECIFICADO")));
    // I219 has no CatCIE10 row, so its description part is empty.
    EXPECT_EQ(h.celda(1, "CAUSA_BAS"), QVariant(QString("I219 - ")));
    // An empty code still gives the separator, " - ".
    EXPECT_EQ(h.celda(0, "CERTIFCADA_POR"), QVariant(QString(" - ")));
    EXPECT_EQ(h.celda(0, "ENT_OCUR"), QVariant(QString("09 - CIUDAD DE MEXICO")));
    // Numbers where the table declares them, text with its zeros elsewhere.
    EXPECT_EQ(h.celda(1, "DEFEDAD"), QVariant(11.0));
    EXPECT_EQ(h.celda(0, "DEFDERECHO"), QVariant(QString("02")));
    EXPECT_EQ(h.celda(0, "DEFFOLIO").typeId(), QMetaType::QString);
    EXPECT_TRUE(tablasTemporales().isEmpty());
}

// The expected Alt Probable sheet holds M01, M03, M04, M06, M08, M09 and M10, and Met Ramos holds
// M05 and M06. M02 at 50 and M07, whose age is in months, are left out. M03 and M04 enter only
// through the maternal mark.
TEST_F(CaseListDb, MaternalListRules) {
    auto mujer = [](int edad, QVariantMap m) {
        m.insert("DEFSEXO", "2");
        m.insert("DEFEDAD", edad);
        return m;
    };
    cert("M01", mujer(30, {{"DEFCAUSABAS", "O95X"}, {"DEFDURANTE", "2"}}));  // two rules, one row
    cert("M02", mujer(50, {{"DEFCAUSABAS", "O95X"}}));                       // too old
    cert("M03", mujer(11, {{"DEFCAUSABAS", "O95X"}, {"DEFVERMAT", "1"}}));   // too young, marked
    cert("M04", {{"DEFVERMAT", "1"}});                                        // a marked man
    cert("M05", mujer(25, {{"DEFCAUSABAS", "I10X"}}));                       // second list only
    cert("M06", mujer(30, {{"DEFCAUSABAS", "I10X"}, {"DEFTPO_EMB", "1"}}));  // both lists
    cert("M07", mujer(30, {{"DEFCAUSABAS", "O95X"}, {"DEFCLV_EDA", "2"}}));  // age in months
    cert("M08", mujer(30, {{"CAUSA2A", "O020"}}));                           // obstetric cause line
    cert("M09", mujer(30, {{"DEFCAUSABAS", "B202"}, {"DEFDURANTE", "1"}}));  // HIV in pregnancy
    cert("M10", mujer(30, {{"DEFCAUSABAS", "F532"}}));                       // listed cause range

    const QString ruta = home_.file("MATERNAS.xlsx");
    const ResultadoCasos r = escribe(ListaCasos::Maternas, ruta);
    ASSERT_TRUE(r.ok) << r.descripcion.toStdString();
    QStringList hojas;
    QString e;
    ASSERT_TRUE(formats::listXlsxSheets(ruta, &hojas, &e));
    EXPECT_EQ(hojas, (QStringList{"Alt Probable", "Met Ramos"}));
    const XlsxSheet alt = hoja(ruta, "Alt Probable");
    const XlsxSheet met = hoja(ruta, "Met Ramos");
    // Both sheets share 83 columns, the last being LISTA, whose values keep their exact spaces.
    ASSERT_EQ(alt.d.rows.value(0).size(), 83);
    EXPECT_EQ(alt.d.rows[0].last(), QVariant(QString("LISTA")));
    EXPECT_EQ(alt.columna("DEFFOLIO"), (QStringList{"M01", "M03", "M04", "M06", "M08", "M09", "M10"}));
    EXPECT_EQ(met.columna("DEFFOLIO"), (QStringList{"M05", "M06"}));
    EXPECT_EQ(alt.columna("LISTA").value(0), "ALT PROBABLE ");
    EXPECT_EQ(met.columna("LISTA").value(0), " MET RAMOS ");
    EXPECT_EQ(alt.celda(0, "DEFDURANTE"), QVariant(QString("2")));
    EXPECT_TRUE(tablasTemporales().isEmpty());
}

// With no case, the writer reports sinCasos and zero rows and creates no file. It leaves an
// existing workbook and a same-named table in the main database as they were.
TEST_F(CaseListDb, AListWithoutDeathsWritesNoWorkbook) {
    // A work table left in the working database by an older program is not touched.
    sql("CREATE TABLE main.EPIDEMIOLOGIA (DEFFOLIO TEXT)");
    sql("INSERT INTO main.EPIDEMIOLOGIA VALUES ('viejo')");
    // A death in neither list.
    cert("000000001", {});
    const QString epi = home_.file("e.xlsx"), mat = home_.file("m.xlsx");
    {
        QFile f(mat);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Runs the same checks for both lists; hayCasos must agree with the writer on zero rows.
    for (const auto &[lista, ruta] : {std::pair{ListaCasos::Epidemiologicas, epi}, std::pair{ListaCasos::Maternas, mat}}) {
        const ResultadoCasos r = escribe(lista, ruta);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.sinCasos);
        EXPECT_EQ(r.filas, 0);
        const ResultadoCasos hay = hayCasos(db_, lista, {});
        EXPECT_TRUE(hay.ok);
        EXPECT_EQ(hay.filas, 0);
    }
    EXPECT_FALSE(QFile::exists(epi));
    QFile f(mat);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_EQ(db::scalar(db_, "SELECT COUNT(*) FROM main.EPIDEMIOLOGIA").toInt(), 1);
    EXPECT_TRUE(tablasTemporales().isEmpty());

    // A maternal death in the second list only: both sheets, the first with its headings alone.
    cert("M05", {{"DEFSEXO", "2"}, {"DEFEDAD", 25}, {"DEFCAUSABAS", "I10X"}});
    // The one maternal death counts for the maternal list only, not for surveillance.
    EXPECT_EQ(hayCasos(db_, ListaCasos::Maternas, {}).filas, 1);
    EXPECT_EQ(hayCasos(db_, ListaCasos::Epidemiologicas, {}).filas, 0);
    const ResultadoCasos r = escribe(ListaCasos::Maternas, mat);
    ASSERT_TRUE(r.ok) << r.descripcion.toStdString();
    EXPECT_FALSE(r.sinCasos);
    // A sheet without cases still gets its header row, so Alt Probable has one row and Met Ramos
    // has two.
    EXPECT_EQ(hoja(mat, "Alt Probable").d.rows.size(), 1);
    EXPECT_EQ(hoja(mat, "Met Ramos").d.rows.size(), 2);
    EXPECT_EQ(hoja(mat, "Met Ramos").d.rows[0].size(), 83);
}

// An unmarked death is no surveillance case, so the run only shows and sets the no-deaths text. It
// opens no save dialog and writes nothing to Datos.
TEST_F(CaseListDb, ARunWithoutDeathsSaysSoAndAsksForNoFile) {
    cert("000000001", {});
    QDir(home_.path()).mkpath("Datos");
    prGeneraCasosEpidemiologia(db_, {});
    EXPECT_EQ(ui_.messages(), QStringList{kSinDefunciones});
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(ui_.status(), kSinDefunciones);
    for (const auto &c : ui_.calls) EXPECT_NE(c.kind, "saveFile");
    EXPECT_TRUE(QDir(home_.file("Datos")).entryList(QDir::Files).isEmpty());

    // A filter that selects none of the deaths there are says the same.
    cert("000000002", {{"DEFVEREPI", "1"}});
    // Clears what the fake interface recorded, so the next checks see only this run.
    ui_.clear();
    // State 15 matches neither certificate, so a filter that empties the selection gives the same
    // outcome as no deaths at all.
    prGeneraCasosEpidemiologia(db_, {"15", "", "", "", "", "", ""});
    EXPECT_EQ(ui_.messages(), QStringList{kSinDefunciones});
    EXPECT_TRUE(QDir(home_.file("Datos")).entryList(QDir::Files).isEmpty());
}

// Dates that are no real dates (99/05/2014, 31/02/2014, 99/99/9999) fall inside no period. They
// appear only when the blank start date turns the period off.
TEST_F(CaseListDb, PeriodUsesTheRealDateOfDeath) {
    for (const auto &[folio, fecha] : QList<std::pair<QString, QString>>{{"P1", "05/09/1999"},
                                                                          {"P2", "15/06/1990"},
                                                                          {"P3", "99/05/2014"},
                                                                          {"P4", "31/02/2014"},
                                                                          {"P5", "01/01/2014"},
                                                                          {"P6", "02/01/2014"},
                                                                          {"P7", "99/99/9999"}})
        cert(folio, {{"DEFFECH_DEF", fecha}, {"DEFVEREPI", "1"}});
    struct Caso {
        QString del, al;
        QStringList folios;
    };
    // The dates are compared as dates, so 05/09/1999 lies inside 1990–1999. The range is
    // inclusive: from 01/01/2014 to 01/01/2014 keeps P5.
    const QList<Caso> casos = {
        {"01/01/1990", "31/12/1999", {"P1", "P2"}},
        {"01/01/2014", "31/12/2014", {"P5", "P6"}},
        {"01/01/2014", "01/01/2014", {"P5"}},
        {"__/__/____", "01/01/2014", {"P1", "P2", "P3", "P4", "P5", "P6", "P7"}},
    };
    for (const Caso &c : casos) {
        // Each case writes over the same workbook, so only the current selection is read back.
        const QString ruta = home_.file("p.xlsx");
        ASSERT_TRUE(escribe(ListaCasos::Epidemiologicas, ruta, {"", "", "", "", "", c.del, c.al}).ok);
        EXPECT_EQ(hoja(ruta, "ExcelTabla").columna("DEFFOLIO"), c.folios) << c.del.toStdString();
    }
}

// Dropping a catalogue the rules read makes writing fail after selection begins. The old file must
// keep its bytes, and no temporary table or extra workbook, hidden files included, may remain.
TEST_F(CaseListDb, FailureKeepsTheOldWorkbook) {
    cert("000000001", {{"DEFVEREPI", "1"}, {"DEFVERMAT", "1"}});
    const QString ruta = home_.file("EPIDEMIOLOGICAS.xlsx");
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A catalogue the rules read is missing.
    sql("DROP TABLE CatVig_Epi2");
    // The failure text must name the missing table, in any letter case.
    const ResultadoCasos r = escribe(ListaCasos::Epidemiologicas, ruta);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.descripcion.contains("CatVig_Epi2", Qt::CaseInsensitive)) << r.descripcion.toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_TRUE(tablasTemporales().isEmpty());
    EXPECT_EQ(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden).filter(".xlsx"),
              QStringList{"EPIDEMIOLOGICAS.xlsx"});
    // A folder that does not exist is refused before anything is built.
    EXPECT_FALSE(escribe(ListaCasos::Maternas, home_.file("nada/MATERNAS.xlsx")).ok);
}

// Goes through the save dialog with queued answers: a cancel, a name without extension, the same
// name refused as a replacement, then a failure.
TEST_F(CaseListDb, RunAsksForTheFileAndReports) {
    cert("000000001", {{"DEFVEREPI", "1"}, {"DEFVERMAT", "1"}});
    QDir(home_.path()).mkpath("Datos");
    // Cancelled: nothing is written or said.
    ui_.files.enqueue(QString());
    prGeneraCasosEpidemiologia(db_, {});
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_TRUE(ui_.statusHistory.isEmpty());
    ASSERT_EQ(ui_.calls.size(), 1);
    EXPECT_EQ(ui_.calls[0].kind, "saveFile");
    EXPECT_EQ(ui_.calls[0].title, "Exportar Datos");
    EXPECT_TRUE(ui_.calls[0].text.endsWith("Datos/EPIDEMIOLOGICAS.xlsx")) << ui_.calls[0].text.toStdString();

    // A name without extension gets ".xlsx".
    ui_.clear();
    const QString sin = home_.file("Datos/MATERNAS");
    // The queued name lacks ".xlsx"; the run appends it, and the three status texts are checked
    // exactly as spelled.
    ui_.files.enqueue(sin);
    prGeneraMuertesMaternas(db_, {});
    EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.messages().join('|').toStdString();
    EXPECT_EQ(ui_.statusHistory, (QStringList{"Generando casos de Muertes Maternas",
                                              "Fin de proceso - Creaciòn archivo excel", "Proceso Teminado"}));
    QStringList hojas;
    QString e;
    EXPECT_TRUE(formats::listXlsxSheets(sin + ".xlsx", &hojas, &e)) << e.toStdString();

    // The same name again: the replacement is asked for; No keeps the file.
    ui_.clear();
    const QDateTime antes = QFileInfo(sin + ".xlsx").lastModified();
    ui_.files.enqueue(sin);
    // The single message is the replacement question; answering No leaves the workbook's
    // modification time unchanged.
    ui_.answers.enqueue(ui::Answer::No);
    prGeneraMuertesMaternas(db_, {});
    EXPECT_EQ(ui_.messages().size(), 1);
    // The end of the run before goes from the status once this run has found deaths.
    EXPECT_EQ(ui_.statusHistory, QStringList{""});
    EXPECT_EQ(QFileInfo(sin + ".xlsx").lastModified(), antes);

    // A failure: the stop box titled "Reportes" and "Error......".
    ui_.clear();
    // Without CATMETRAMOS the maternal run fails after the file name is chosen. It shows a
    // critical box, ends the status with "Error......" and creates no file.
    sql("DROP TABLE CATMETRAMOS");
    ui_.files.enqueue(home_.file("Datos/M2.xlsx"));
    prGeneraMuertesMaternas(db_, {});
    EXPECT_EQ(ui_.lastBox()->title, "Reportes");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(ui_.statusHistory.last(), "Error......");
    EXPECT_FALSE(QFile::exists(home_.file("Datos/M2.xlsx")));
}

}  // namespace
