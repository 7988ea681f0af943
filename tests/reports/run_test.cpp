// The report run's pieces: combinations, filters as row sets, headings and
// titles, the notification check, a forced failure and the lint of the shipped
// age-table definitions.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "formats/xlsx_reader.h"
#include "reports/report_run.h"
#include "reports_engine/report_service.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {

// Starting selection for most cases: the detailed list by residence over the whole country, entry
// 36. Every other field keeps its default.
Selecciones base() {
    Selecciones s;
    s.reporte = "Lista Detallada";
    s.tipoLugar = "Residencia";
    s.entidades = {"36  ESTADOS UNIDOS MEXICANOS"};
    return s;
}

// Collects the window identifier that encabezados builds for each combination, in the order
// combinaciones yields them, so a case can compare the whole list at once.
QStringList ventanas(const Selecciones &s) {
    QStringList r;
    for (const Combinacion &c : combinaciones(s)) r << encabezados(s, c).ventana;
    return r;
}

TEST(ReportCombinations, EdgeCases) {
    struct Caso {
        const char *nombre;
        std::function<void(Selecciones &)> ajusta;
        QStringList ventanas;
    };
    // Each case starts from base(), applies its adjustment and lists the expected identifiers. An
    // empty list means that no combination is produced.
    const QList<Caso> casos = {
        {"whole country, everything TOTAL: one combination, no entity code",
         [](Selecciones &) {}, {"Detallada"}},
        {"entity TODOS gives the states, never the whole country",
         [](Selecciones &s) { s.entidades = {"09  CIUDAD DE MEXICO", "15  MEXICO"}; }, {"Detallada09", "Detallada15"}},
        {"entity TODOS without states: no combination", [](Selecciones &s) { s.entidades = {}; }, {}},
        {"a level at TODOS without items behaves as TOTAL", [](Selecciones &s) { s.sitios = {}; }, {"Detallada"}},
        {"site outside sex",
         [](Selecciones &s) {
             // Two sites times two sexes give four identifiers, with the site varying slowest.
             // Each identifier appends the site code followed by O, then the sex code followed by
             // S; for example, 01O2S is site 01 with sex 2.
             s.sitios = {"01  HOSPITAL", "02  HOGAR"};
             s.sexos = {"1  HOMBRE", "2  MUJER"};
         },
         {"Detallada01O1S", "Detallada01O2S", "Detallada02O1S", "Detallada02O2S"}},
        {"hidden sex: women, no sex pieces",
         [](Selecciones &s) {
             // Even with a sex listed, hiding sex leaves the single identifier without a sex
             // piece.
             s.sexoOculto = true;
             s.sexos = {"1  HOMBRE"};
         },
         {"Detallada"}},
        {"five-year groups at TODOS in order, TOTAL adds no code",
         [](Selecciones &s) {
             // Age pieces start with E: under one reads <1, 1 to 4 reads 1_4 and 100 or more reads
             // >100. The ignored and unspecified groups read _S.I and _N.E.
             s.agrupacion = Agrupacion::Quinquenal;
             s.gruposEdad = {"Menores de 1 Año", "1 - 4 Años", "100 y Más Años", "Se Ignora", "No Especificada"};
         },
         {"DetalladaE<1", "DetalladaE1_4", "DetalladaE>100", "DetalladaE_S.I", "DetalladaE_N.E"}},
        {"grand group TOTAL: one combination, empty code",
         [](Selecciones &s) { s.gruposEdad = {"TOTAL"}; }, {"Detallada"}},
        {"every level's code piece, in level order",
         [](Selecciones &s) {
             // The expected identifier joins, in this order: state 09, jurisdiction 03 with J,
             // municipality 002 with M, the CLUES code, affiliation 01 with D, and the age piece
             // E>65.
             s.entidades = {"09  CIUDAD DE MEXICO"};
             s.jurisdicciones = {"03  JURISDICCION TRES"};
             s.municipios = {"002  AZCAPOTZALCO"};
             s.clues = {"DFSSA000012  HOSPITAL GENERAL"};
             s.derechohabiencias = {"01  NINGUNA"};
             s.gruposEdad = {"Los Adultos Mayores (65 a Años o Más)"};
         },
         {"Detallada0903J002MDFSSA00001201DE>65"}},
        {"a short CLUES keeps its name out of the code",
         [](Selecciones &s) { s.clues = {"DF1  CENTRO"}; }, {"DetalladaDF1"}},
    };
    // SCOPED_TRACE labels any failure inside the loop with the case's name.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Selecciones s = base();
        c.ajusta(s);
        EXPECT_EQ(ventanas(s), c.ventanas);
    }
    // Display names are rewritten, not copied: '15 - 19 Años' becomes '15 a 19 Años', and the
    // whole-country entry keeps only its name, without the 36.
    Selecciones s = base();
    s.agrupacion = Agrupacion::Quinquenal;
    s.gruposEdad = {"15 - 19 Años"};
    EXPECT_EQ(combinaciones(s).first().nom[Edad], "15 a 19 Años");
    EXPECT_EQ(combinaciones(base()).first().nom[Entidad], "ESTADOS UNIDOS MEXICANOS");
}

TEST(ReportHeadings, FromTheExamples) {
    Selecciones s = base();
    Combinacion c = combinaciones(s).first();
    Encabezados h = encabezados(s, c);
    // With nothing else chosen, p2 names the place type and the country, p1 and p4 stay empty, and
    // p3 is a single space.
    EXPECT_EQ(h.p2, " POR RESIDENCIA - ESTADOS UNIDOS MEXICANOS");
    EXPECT_EQ(h.p3, " ");
    EXPECT_EQ(h.p4, "");
    EXPECT_EQ(h.p1, "");
    EXPECT_EQ(h.titulo, "LISTA DETALLADA");

    s.tipoLugar = "Ocurrencia";
    s.entidades = {"09  Ciudad de Mexico"};
    s.jurisdicciones = {"03  Centro"};
    s.municipios = {"002  Azcapotzalco"};
    s.sexos = {"2  MUJER"};
    s.agrupacion = Agrupacion::Quinquenal;
    s.gruposEdad = {"15 - 19 Años"};
    s.periodo = Periodo::Meses;
    s.anio = "2012";
    s.mesUno = "01 ENERO";
    s.mesDos = "03 MARZO";
    s.extemporaneos = true;
    h = encabezados(s, combinaciones(s).first());
    // The entity name comes out in upper case, but the jurisdiction and municipality keep the case
    // they were given, with two spaces after each colon.
    EXPECT_EQ(h.p2, " POR OCURRENCIA - ENTIDAD: CIUDAD DE MEXICO- JURISDICCION:  Centro - MUNICIPIO:  Azcapotzalco");
    // The sex appears in the plural (MUJERES), and the age group '15 - 19 Años' reads '15 A 19
    // AÑOS'.
    EXPECT_EQ(h.p3, "  - MUJERES - 15 A 19 AÑOS");
    // A month period drops the month numbers (01 ENERO becomes ENERO), and choosing extemporaneous
    // records adds the suffix.
    EXPECT_EQ(h.p4, "INFORMACIÓN DE ENERO A MARZO DE 2012 (INCLUYE EXTEMPORANEOS)");

    s.clues = {"DFSSA000012  Hospital General"};
    s.sitios = {"01  Hospital"};
    s.derechohabiencias = {"01  Ninguna"};
    s.sexos = {"9  NO ESPECIFICADO"};
    s.gruposEdad = {"No Especificada"};
    s.notificacionesVisible = true;
    s.notificaciones = {"Notificación Obligatoria", "Notificación Inmediata Obstétrica"};
    s.periodo = Periodo::Dias;
    s.fechaInicial = QDate(2012, 1, 5);
    s.fechaFinal = QDate(2012, 2, 7);
    s.extemporaneos = false;
    h = encabezados(s, combinaciones(s).first());
    // Once a CLUES is chosen, p2 holds only the upper-cased CLUES entry. Site, affiliation, sex,
    // age and notifications then all move into p3.
    EXPECT_EQ(h.p2, "DFSSA000012  HOSPITAL GENERAL");
    EXPECT_EQ(h.p3, " - OCURRENCIA: HOSPITAL - DERECHOHABIENCIA:   NINGUNA - SEXO:  NO ESPECIFICADO  EDAD: NO ESPECIFICADA"
                    " - NOTIFICACIÓN OBLIGATORIA, INMEDIATA OBSTÉTRICA");
    // A day period writes both dates as dd/MM/yyyy, with two spaces on each side.
    EXPECT_EQ(h.p4, "INFORMACIÓN DEL  05/01/2012  AL  07/02/2012");
    // The first name stays whole, and the later names lose their leading 'Notificación', joined by
    // ', '.
    EXPECT_EQ(nombreNotificacion({"Notificación Internacional", "Notificación Obligatoria"}),
              "Notificación Internacional, Obligatoria");

    Selecciones t = base();
    t.periodo = Periodo::Todo;
    t.extemporaneos = true;
    t.subReporte = "01  Salud infantil";
    h = encabezados(t, combinaciones(t).first());
    EXPECT_EQ(h.p4, " (INCLUYE EXTEMPORANEOS)");
    EXPECT_EQ(h.p1, "01  SALUD INFANTIL");

    // The definition name depends on both the kind and the grouping; for example, Maternas with
    // five-year groups maps to the plain rptDUVO_QUINQUENAL.
    EXPECT_EQ(definicionReporte("Vigilancia Epidemiologica", Agrupacion::Quinquenal), "rptDUVO_PROGRAMAS_QUINQUENAL");
    EXPECT_EQ(definicionReporte("Lista Detallada", Agrupacion::GrandesGrupos), "rptDUVO_GRANDES_GRUPOS_DETALLADA");
    EXPECT_EQ(definicionReporte("Maternas", Agrupacion::Quinquenal), "rptDUVO_QUINQUENAL");
    EXPECT_EQ(definicionReporte("Grandes Grupos GBD", Agrupacion::GrandesGrupos), "rptDUVO_GBD_GRANDES_GRUPOS");
    EXPECT_EQ(definicionReporte("IRAS", Agrupacion::GrandesGrupos), "rptDUVO_IRAS_EDAS");
}

// ---------------------------------------------------------------- on a database

class ReportDb : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        // folios() refills this table from s.causas before each query. NOCASE makes SQLite compare
        // its values without regard to ASCII letter case.
        sql("CREATE TEMP TABLE rep_causas (v TEXT COLLATE NOCASE)");
    }
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // Inserts one certificate. CEDOCAPT, DEFFOLIO and DEFTIPFORM are always overwritten, while
    // each default below applies only when the caller did not give that column.
    void cert(const QString &folio, QVariantMap cols) {
        cols.insert("CEDOCAPT", "09");
        cols.insert("DEFFOLIO", folio);
        cols.insert("DEFTIPFORM", "1");
        auto def = [&](const char *c, const QVariant &v) {
            if (!cols.contains(c)) cols.insert(c, v);
        };
        def("DEFFECH_DEF", "10/03/2012");
        def("DEFENT_HAB", "09");
        def("DEFCLV_EDA", "3");
        def("DEFEDAD", 40);
        def("DEFCAUSABAS", "I219");
        def("DEFEXTEMPORANEO", 0);
        def("DEFSEXO", "1");
        QStringList n, m;
        QVariantList v;
        // Names, placeholders and values come from a single walk of the map, so the three lists
        // stay aligned. The comma operator appends to all three lists in one statement.
        for (auto it = cols.cbegin(); it != cols.cend(); ++it) n << it.key(), m << "?", v << it.value();
        sql("INSERT INTO DEFUNCIONES (" + n.join(',') + ") VALUES (" + m.join(',') + ")", v);
    }
    // Runs each combination's filter as the WHERE clause and concatenates the folios. Within one
    // combination the folios are sorted, but the whole list is not, and a row matched by two
    // combinations appears twice.
    QStringList folios(const Selecciones &s) {
        sql("DELETE FROM temp.rep_causas");
        for (const QString &c : s.causas) sql("INSERT INTO temp.rep_causas VALUES (?)", {c});
        QStringList r;
        for (const Combinacion &c : combinaciones(s)) {
            const Filtro f = armaFiltro(s, c);
            QSqlQuery q(db_);
            QSqlError e;
            // The filter's text follows WHERE and its values bind to its placeholders. A failed
            // query prints the filter text.
            EXPECT_TRUE(db::execQuery(q, "SELECT DEFFOLIO FROM DEFUNCIONES WHERE " + f.texto + " ORDER BY DEFFOLIO",
                                      f.valores, &e))
                << db::errorText(e).toStdString() << f.texto.toStdString();
            while (q.next()) r << q.value(0).toString();
        }
        return r;
    }

    test::TempHome home_;
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
};

TEST_F(ReportDb, FilterSelectsTheRowsOfItsConditions) {
    // The example: Residencia, state 09, municipality 002, affiliation 01, 1-4
    // years, months 1 to 6 of 2012, extemporaneous records left out.
    cert("a", {{"DEFDEL_HAB", "002"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 3}, {"DEFFECH_DEF", "15/06/2012"}});
    cert("b", {{"DEFDEL_HAB", "002"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 3}, {"DEFFECH_DEF", "01/07/2012"}});
    cert("c", {{"DEFDEL_HAB", "002"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 5}});
    cert("d", {{"DEFDEL_HAB", "002"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 1}, {"DEFEXTEMPORANEO", QVariant()}});
    cert("e", {{"DEFDEL_HAB", "002"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 1}, {"DEFFECH_DEF", "99/03/2012"}});
    cert("f", {{"DEFDEL_HAB", "002"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 4}, {"DEFCAUSABAS", "I21"}});
    cert("g", {{"DEFDEL_HAB", "003"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 4}});
    cert("h", {{"DEFDEL_HAB", "002"}, {"DEFDERECHO", "01"}, {"DEFEDAD", 2}, {"DEFFECH_DEF", "99/99/9999"}});
    Selecciones s = base();
    s.reporte = "Lista";
    s.entidades = {"09  CIUDAD DE MEXICO"};
    s.municipios = {"002  AZCAPOTZALCO"};
    s.derechohabiencias = {"01  NINGUNA"};
    s.agrupacion = Agrupacion::Quinquenal;
    s.gruposEdad = {"1 - 4 Años"};
    s.periodo = Periodo::Meses;
    s.anio = "2012";
    s.mesUno = "01 ENERO";
    s.mesDos = "06 JUNIO";
    // Only a and e pass. b died in July, after the period; c is 5 years old; d has a NULL
    // extemporaneous flag, which is left out; g lives in municipality 003; h has no usable month
    // or year. e still counts because its month, March 2012, is known even though its day is 99.
    EXPECT_EQ(folios(s), (QStringList{"a", "e"}));
}

TEST_F(ReportDb, FilterEdgeCases) {
    // Residents of 33 and 88 are dropped from the whole country by residence, but they come back
    // by occurrence.
    cert("res33", {{"DEFENT_HAB", "33"}});
    cert("res88", {{"DEFENT_HAB", "88"}});
    cert("res15", {{"DEFENT_HAB", "15"}, {"DEFENT_DEF", "09"}});
    cert("o150", {{"DEFCAUSABAS", "O150"}, {"DEFSEXO", "2"}});
    cert("b20x", {{"DEFCAUSABAS", "B200"}, {"DEFSEXO", "2"}, {"DEFCOM_EMB", "2"}});
    cert("b20n", {{"DEFCAUSABAS", "B200"}, {"DEFSEXO", "2"}});
    // 31 February is an impossible date. It still counts for a February months query, but never
    // for a days query.
    cert("a000", {{"DEFCAUSABAS", "A000"}, {"DEFFECH_DEF", "31/02/2012"}});
    cert("d1", {{"DEFFECH_DEF", "05/01/2012"}});
    cert("d2", {{"DEFFECH_DEF", "06/01/2012"}});
    cert("vacia", {{"DEFCAUSABAS", ""}});
    cert("age65", {{"DEFEDAD", 65}});
    // The notifications case expects a000 and o150, the two causes marked T here. The chapter case
    // finds o150 through chapter 15.
    sql("INSERT INTO CatCIE10 (Clave, capitulo, Nob, Ninmtobs) VALUES ('A000','01','T',''), ('O150','15','','T'), "
        "('I219','09','','')");
    struct Caso {
        const char *nombre;
        std::function<void(Selecciones &)> ajusta;
        QStringList esperados;
    };
    // These are the rows that pass the default filter. Besides res33 and res88, vacia is absent
    // because of its empty cause, and it stays absent from the occurrence case too.
    const QStringList todos = {"a000", "age65", "b20n", "b20x", "d1", "d2", "o150", "res15"};
    // Reading the cases: state by occurrence finds only res15, the one row whose DEFENT_DEF is 09.
    // Maternas keeps b20x, whose DEFCOM_EMB is 2, and drops b20n. The 65-year case asks for two
    // groups, yet age65 appears once, so it falls in no 45 to 64 group. EDAS under five finds
    // nothing because every row is 40 or 65 years old.
    const QList<Caso> casos = {
        {"country by residence leaves out 33, 88", [](Selecciones &) {}, todos},
        {"country by occurrence: no entity condition",
         [](Selecciones &s) { s.tipoLugar = "Ocurrencia"; },
         QStringList{"a000", "age65", "b20n", "b20x", "d1", "d2", "o150", "res15", "res33", "res88"}},
        {"state by occurrence", [](Selecciones &s) { s.tipoLugar = "Ocurrencia"; s.entidades = {"09  CDMX"}; },
         QStringList{"res15"}},
        {"one cause",
         [](Selecciones &s) { s.causasVisible = true; s.tipoCausa = "CAUSAS"; s.causas = {"A000"}; }, {"a000"}},
        {"a cause with a quote matches nothing and breaks nothing",
         [](Selecciones &s) { s.causasVisible = true; s.tipoCausa = "CAUSAS"; s.causas = {"A0'0"}; }, {}},
        {"chapter", [](Selecciones &s) { s.causasVisible = true; s.tipoCausa = "CAPITULO"; s.causas = {"15"}; },
         {"o150"}},
        {"chapter option without items: every cause",
         [](Selecciones &s) { s.causasVisible = true; s.tipoCausa = "CAPITULO"; }, todos},
        {"notifications", [](Selecciones &s) {
             s.notificacionesVisible = true;
             s.notificaciones = {"Notificación Obligatoria", "Notificación Inmediata Obstétrica"};
         }, {"a000", "o150"}},
        {"Maternas: O codes, B20-B24 with complication", [](Selecciones &s) { s.reporte = "Maternas"; },
         {"b20x", "o150"}},
        {"days: a one-day period",
         [](Selecciones &s) { s.periodo = Periodo::Dias; s.fechaInicial = s.fechaFinal = QDate(2012, 1, 5); },
         {"d1"}},
        {"days: first after last selects nothing",
         [](Selecciones &s) { s.periodo = Periodo::Dias; s.fechaInicial = QDate(2012, 1, 6); s.fechaFinal = QDate(2012, 1, 5); },
         {}},
        {"months: an impossible day with a known month counts",
         [](Selecciones &s) { s.periodo = Periodo::Meses; s.anio = "2012"; s.mesUno = "02 FEBRERO"; s.mesDos = "02 FEBRERO"; },
         {"a000"}},
        {"days: an impossible date never matches",
         [](Selecciones &s) { s.periodo = Periodo::Dias; s.fechaInicial = QDate(2012, 2, 1); s.fechaFinal = QDate(2012, 3, 31); },
         {"age65", "b20n", "b20x", "o150", "res15"}},
        {"65 years is an older adult only",
         [](Selecciones &s) { s.gruposEdad = {"Los Adultos Mayores (65 a Años o Más)", "Los Adultos Maduros (45 a 64 Años)"}; },
         {"age65"}},
        {"EDAS under five", [](Selecciones &s) { s.reporte = "EDAS"; s.edadVisible = false; }, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Selecciones s = base();
        c.ajusta(s);
        EXPECT_EQ(folios(s), c.esperados);
    }
    // Extemporaneous left out: NULL stays out too.
    sql("UPDATE DEFUNCIONES SET DEFEXTEMPORANEO = NULL WHERE DEFFOLIO = 'd1'");
    sql("UPDATE DEFUNCIONES SET DEFEXTEMPORANEO = 1 WHERE DEFFOLIO = 'd2'");
    Selecciones s = base();
    // folios is called again after each change, and it refills the cause table every time.
    EXPECT_FALSE(folios(s).contains("d1"));
    EXPECT_FALSE(folios(s).contains("d2"));
    s.extemporaneos = true;
    EXPECT_TRUE(folios(s).contains("d1"));
    EXPECT_TRUE(folios(s).contains("d2"));
}

TEST_F(ReportDb, NotificationsRequiredAndForcedFailureLeaveNoPreviewAndNoTable) {
    cert("x", {});
    sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I219', 'INFARTO')");
    report::RecordingPresenter shown;
    Selecciones s = base();
    s.reporte = "Notificaciones";
    s.notificacionesVisible = true;
    // The test reuses one run object through every attempt below, failures included.
    CorridaReporte run(db_);
    EXPECT_FALSE(run.ejecuta(s));
    EXPECT_EQ(ui_.lastBox()->text, "Debe seleccionar al menos una Notificacion.....");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);

    // A programme table that cannot be read stops the run with its error.
    sql("DROP TABLE PROGRAMADETALLE");
    s = base();
    s.reporte = "Programas Prioritarios";
    s.subReporte = "01  SALUD";
    EXPECT_FALSE(run.ejecuta(s));
    EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(ui_.lastBox()->text.contains("PROGRAMADETALLE")) << ui_.lastBox()->text.toStdString();
    EXPECT_TRUE(shown.shown.isEmpty());
    // Even rep_causas, which SetUp created, must be gone from the temp schema after the failed
    // run.
    for (const char *t : {"PASOREPORTE", "REPLISTADO", "rep_causas"})
        EXPECT_EQ(db::scalar(db_, "SELECT count(*) FROM sqlite_temp_master WHERE name = ?", {t}).toInt(), 0) << t;

    // A definition that fails to render stops the run too, and nothing is shown.
    s = base();
    // A definition directory that does not exist makes rendering fail. The empty path is restored
    // before the working run below.
    report::reports().setDefinitionDir(home_.file("no-existe"));
    EXPECT_FALSE(run.ejecuta(s));
    report::reports().setDefinitionDir(QString());
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");

    // And a working run prints, leaving no work table and nothing in the file.
    s = base();
    int pasos = 0, total = 0;
    // progreso receives a zero-based index and the total. Returning true lets the run continue.
    run.progreso = [&](int i, int n) {
        pasos = i + 1;
        total = n;
        return true;
    };
    ASSERT_TRUE(run.ejecuta(s)) << ui_.lastMessage().toStdString();
    // The base selection yields one combination, so the callback runs once, with index 0 and total
    // 1.
    EXPECT_EQ(pasos, 1);
    EXPECT_EQ(total, 1);
    ASSERT_EQ(shown.shown.size(), 1);
    // Captioned with the report's title; the identifier names the PDF.
    EXPECT_EQ(shown.shown[0].request.windowTitle, "LISTA DETALLADA");
    EXPECT_EQ(shown.shown[0].request.fileName, "Detallada");
    EXPECT_EQ(shown.shown[0].request.title, "LISTA DETALLADA");
    // After a successful run, no temp table other than rep_causas may remain.
    EXPECT_EQ(db::scalar(db_, "SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name <> 'rep_causas'")
                  .toInt(), 0);
    // Stopped between combinations when asked.
    s.sexos = {"1  HOMBRE", "2  MUJER"};
    // The callback lets index 0, the first sex, through and refuses index 1, so the run stops
    // before the second combination and ejecuta returns false.
    run.progreso = [](int i, int) { return i < 1; };
    EXPECT_FALSE(run.ejecuta(s));
}

TEST_F(ReportDb, SingleYearsGoToOneWorkbookReadBackCellByCell) {
    sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I219', 'INFARTO'), ('A090', 'DIARREA')");
    cert("m2", {{"DEFCLV_EDA", "2"}, {"DEFEDAD", 2}});
    cert("a1", {{"DEFEDAD", 1}});
    cert("a3", {{"DEFEDAD", 3}, {"DEFSEXO", "2"}});
    cert("a0", {{"DEFEDAD", 0}});  // in the range, in no age column
    cert("d5", {{"DEFEDAD", 5}, {"DEFCAUSABAS", "A090"}});
    Selecciones s = base();
    s.agrupacion = Agrupacion::Desagregada;
    s.edadDe = 0;
    s.edadA = 3;
    CorridaReporte run(db_);
    ASSERT_TRUE(run.ejecuta(s)) << ui_.lastMessage().toStdString();
    const QString ruta = rutaEdadDesagregada();
    EXPECT_EQ(ui_.messages(), QStringList{"Puede revisar su reporte en: " + ruta});
    QStringList hojas;
    QString error;
    ASSERT_TRUE(formats::listXlsxSheets(ruta, &hojas, &error)) << error.toStdString();
    EXPECT_EQ(hojas, QStringList{"EdadDesagregada"});
    formats::XlsxSheetData h;
    ASSERT_TRUE(formats::readXlsxSheet(ruta, "EdadDesagregada", &h, &error)) << error.toStdString();
    ASSERT_EQ(h.rows.size(), 2);
    EXPECT_EQ(h.rows[0], (QList<QVariant>{"Descrip", "Clave", "Totales", "EDAD0", "EDAD1", "EDAD2", "EDAD3"}));
    // Totales 4 counts m2, a1, a3 and a0. The 1 under EDAD0 is m2, whose age unit is 2; a0, with
    // unit 3 and age 0, lands in no column. EDAD2 has no death, so its cell is empty. d5, at 5
    // years, is outside 0 to 3.
    EXPECT_EQ(h.rows[1], (QList<QVariant>{"INFARTO", "I219", 4.0, 1.0, 1.0, QVariant(), 1.0}));

    // One sheet per combination, named by its identifier; a second run replaces
    // the workbook; a range of one year above 0 has no EDAD0.
    s.sexos = {"1  HOMBRE", "2  MUJER"};
    s.edadDe = s.edadA = 5;
    ui_.calls.clear();
    // Only d5 is 5 years old, and it is a man's certificate. The women's combination therefore has
    // no deaths and gets no sheet, which leaves one sheet.
    ASSERT_TRUE(run.ejecuta(s)) << ui_.lastMessage().toStdString();
    ASSERT_TRUE(formats::listXlsxSheets(ruta, &hojas, &error)) << error.toStdString();
    EXPECT_EQ(hojas, QStringList{"Detallada1S"});
    ASSERT_TRUE(formats::readXlsxSheet(ruta, "Detallada1S", &h, &error)) << error.toStdString();
    EXPECT_EQ(h.rows[0], (QList<QVariant>{"Descrip", "Clave", "Totales", "EDAD5"}));
    EXPECT_EQ(h.rows[1], (QList<QVariant>{"DIARREA", "A090", 1.0, 1.0}));
    EXPECT_EQ(ui_.messages().size(), 1);

    // Sheet names: cut to 31 characters, unique, without forbidden characters.
    QStringList usados;
    // With 1 as the second argument, the fixed name comes back whatever identifier is given.
    EXPECT_EQ(nombreHoja("x", 1, &usados), "EdadDesagregada");
    const QString largo = "Detallada0903J002MDFSSA00001201D1S";
    // largo has 34 characters. The first use is cut to 31. Because usados remembers it, the repeat
    // keeps 29 characters and adds ~2, again reaching 31.
    EXPECT_EQ(nombreHoja(largo, 2, &usados), largo.left(31));
    EXPECT_EQ(nombreHoja(largo, 2, &usados), largo.left(29) + "~2");
    // Both / and ? are replaced by _.
    EXPECT_EQ(nombreHoja("a/b?", 2, &usados), "a_b_");

    // No combination with deaths: no workbook and no message; the old one stays.
    s.edadDe = s.edadA = 90;
    ui_.calls.clear();
    ASSERT_TRUE(run.ejecuta(s));
    EXPECT_TRUE(ui_.messages().isEmpty());
    ASSERT_TRUE(formats::listXlsxSheets(ruta, &hojas, &error));
    EXPECT_EQ(hojas, QStringList{"Detallada1S"});
}

}  // namespace
