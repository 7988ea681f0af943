// The report window's rules without widgets, on small databases: the defaults,
// what each kind shows, the place cascade, years, months and day bounds from
// coded dates, single ages, the cause moves, the notification ticks and what
// "Reporte" hands to the run.

#include <gtest/gtest.h>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "reports/report_form.h"
#include "reports_engine/report_service.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {

// Tests the report window's rules through a `PresentadorReportes` running on a scratch database,
// with no widgets. `SetUp` applies the schema and seeds the catalogues. `cert` and `fechas` then
// insert death certificates whose columns fall back to defaults. `abre` builds the presenter over
// the `Forma` double and calls `carga`, so any data inserted after `abre` is seen only when a
// later choice re-reads the base or `abre` runs again. The tests pick entries by their visible
// text through `elige`. They then check the `EstadoReportes` the window would draw, the
// `Selecciones` the run receives, and the boxes and status that `ui_` and a
// `report::RecordingPresenter` record.
class Forma : public FormaReportes {
public:
    // Counts redraw requests; `DefaultsAfterLoading` only needs at least one after `carga`.
    void refresca() override { ++refrescos; }
    // Counts focus requests; `NotificationTicks` expects exactly one when a run is refused because
    // no notification kind is ticked.
    void enfocaNotificaciones() override { ++enfoques; }
    // Appends every running-state change in order, so a run can be checked as `true` followed by
    // `false`, and a refused run as no entry at all.
    void enCorrida(bool c) override { corridas << c; }
    int refrescos = 0, enfoques = 0;
    QList<bool> corridas;
};

// Each test gets a fresh temporary home and scratch database, so only the rows seeded in `SetUp`
// are shared between tests.
class WindowRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch file is opened inside the temporary home under the connection name
        // `db::kCnBD`.
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        // A fatal assertion here ends `SetUp`, and gtest then skips the test body, so no test runs
        // on a base without its tables.
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        // Puebla (21) is in the catalogue, but it shows up in a list only when a certificate names
        // it, as the registration state in `PlaceCascade` does.
        sql("INSERT INTO CatEstados (EDO, DESCRIP) VALUES ('09','CIUDAD DE MEXICO'), "
            "('15','MEXICO'), "
            "('21','PUEBLA')");
        sql("INSERT INTO CATJURISD (EDO, JUR, DESCRIP) VALUES ('09','01','CENTRO'), "
            "('09','02','NORTE'), "
            "('15','01','TOLUCA')");
        // Municipality 999 of state 09 has no certificate, and 001 of state 21 has no catalogue
        // row; neither is ever listed.
        sql("INSERT INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('09','002','AZCAPOTZALCO'), "
            "('09','003','COYOACAN'), "
            "('15','106','TOLUCA'), ('09','999','NO EXISTE EN DEFUNCIONES')");
        // A unit is offered only under the jurisdiction and municipality of a certificate that
        // names it.
        sql("INSERT INTO CATCLUES (CLUES, NOM_UNI) VALUES ('DFSSA000012','HOSPITAL GENERAL'), "
            "('DFSSA000024','CENTRO DE SALUD')");
        // Site 03 has no certificate in any test, so it never reaches the `Sitio` list; sex 9
        // below is in the same position.
        sql("INSERT INTO CatSitios (IdSitio, Descrip) VALUES ('01','HOSPITAL'), ('02','HOGAR'), "
            "('03','VIA PUBLICA')");
        sql("INSERT INTO CATDEREC (LLAVEDER, Descrip) VALUES ('01','NINGUNA'), ('02','IMSS')");
        sql("INSERT INTO CatSexo (IdSexo, Descrip) VALUES ('1','HOMBRE'), ('2','MUJER'), ('9','NO "
            "ESPECIFICADO')");
    }
    // Runs one statement with positional bindings. A failed statement stops only this helper, not
    // the calling test, and the message carries the SQL text.
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // Inserts one certificate. `CEDOCAPT`, `DEFFOLIO` and `DEFTIPFORM` are always overwritten;
    // every other column keeps the caller's value and is filled from the defaults below only when
    // absent.
    void cert(const QString &folio, QVariantMap cols) {
        cols.insert("CEDOCAPT", "09");
        cols.insert("DEFFOLIO", folio);
        cols.insert("DEFTIPFORM", "1");
        // Inserts only keys the caller did not give, so an override such as `{"DEFSITIO","02"}`
        // survives.
        auto def = [&](const char *c, const QVariant &v) {
            if (!cols.contains(c)) cols.insert(c, v);
        };
        // A default certificate dies on 10/03/2012, lives, dies and is registered in 09/002 under
        // jurisdiction 01, and has age code 3, age 40, cause I219, site 01, sex 1 and coverage 01.
        def("DEFFECH_DEF", "10/03/2012");
        def("DEFENT_HAB", "09");
        def("DEFDEL_HAB", "002");
        def("DEFENT_DEF", "09");
        def("DEFJUR_DEF", "01");
        def("DEFDEL_DEF", "002");
        def("DEFENT_REG", "09");
        def("DEFDEL_REG", "002");
        // Code 3 is the age code whose ages appear in the single-age lists; `SingleAges` shows
        // that code 2 does not.
        def("DEFCLV_EDA", "3");
        def("DEFEDAD", 40);
        def("DEFCAUSABAS", "I219");
        def("DEFEXTEMPORANEO", 0);
        def("DEFSEXO", "1");
        def("DEFSITIO", "01");
        def("DEFDERECHO", "01");
        QStringList n, m;
        QVariantList v;
        // One pass over the map fills names, placeholders and values in the same key order, so the
        // three lists stay aligned. The comma operator keeps the three appends in one statement.
        for (auto it = cols.cbegin(); it != cols.cend(); ++it)
            n << it.key(), m << "?", v << it.value();
        sql("INSERT INTO DEFUNCIONES (" + n.join(',') + ") VALUES (" + m.join(',') + ")", v);
    }
    // Dates of death only, everything else by default.
    void fechas(const QStringList &l) {
        int i = 0;
        // Folios run f0, f1, …, so each date gets its own certificate with every other column at
        // its default.
        for (const QString &f : l) cert(QStringLiteral("f%1").arg(i++), {{"DEFFECH_DEF", f}});
    }
    // Reads the current state of a drop-down list as the presenter exposes it.
    const ListaDesplegable &c(Combo x) const { return p_->estado().combo(x); }
    // Chooses by exact visible text, then passes the index to the presenter as a click would. A
    // missing text stops only this helper and prints the list's items joined by '|'.
    void elige(Combo x, const QString &texto) {
        const int i = c(x).items.indexOf(texto);
        ASSERT_GE(i, 0) << texto.toStdString() << " not in " << c(x).items.join('|').toStdString();
        p_->elige(x, i);
    }
    void abre() {
        // Any previous presenter is replaced. `carga` reads the certificates at this moment, so
        // `DayBoundsAndTheDayRule` and `SingleAges` call `abre` again after rewriting the data.
        p_ = std::make_unique<PresentadorReportes>(db_, &forma_);
        p_->carga();
    }

    // Members are destroyed in reverse order: `p_` goes first, before the `forma_` whose address
    // it holds and before `db_`, and the temporary home goes last.
    test::TempHome home_;
    // Not passed to the presenter, yet the tests read the boxes, status, busy count and queued
    // answers of each run from it.
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
    Forma forma_;
    std::unique_ptr<PresentadorReportes> p_;
};

// Certificate b adds state 15, site 02 and sex 2, so each list gets exactly one entry beyond
// certificate a's.
TEST_F(WindowRules, DefaultsAfterLoading) {
    cert("a", {});
    cert("b", {{"DEFSITIO", "02"}, {"DEFSEXO", "2"}, {"DEFENT_HAB", "15"}});
    abre();
    EXPECT_EQ(c(Combo::Reporte).items, tiposReporte());
    EXPECT_EQ(c(Combo::Reporte).texto(), "20 Principales Causas de Defunción");
    EXPECT_EQ(c(Combo::SubReporte).items,
              (QStringList{"Lista Mexicana", "Lista GBD", "Lista OPS/OMS"}));
    EXPECT_EQ(c(Combo::SubReporte).texto(), "Lista Mexicana");
    EXPECT_EQ(c(Combo::Tipo).texto(), "Residencia");
    EXPECT_EQ(c(Combo::Entidad).items, (QStringList{"36  ESTADOS UNIDOS MEXICANOS", "TODOS",
                                                    "09  CIUDAD DE MEXICO", "15  MEXICO"}));
    EXPECT_EQ(c(Combo::Entidad).texto(), "36  ESTADOS UNIDOS MEXICANOS");
    EXPECT_EQ(c(Combo::Municipio).texto(), "TOTAL");
    // Under Residencia the municipality list stays off until a single state is chosen, and
    // jurisdiction and CLUES are left empty.
    EXPECT_FALSE(c(Combo::Municipio).habilitada);
    for (Combo x : {Combo::Jurisdiccion, Combo::Clues}) {
        EXPECT_TRUE(c(x).items.isEmpty());
        EXPECT_FALSE(c(x).habilitada);
    }
    EXPECT_EQ(c(Combo::Sitio).items, (QStringList{"TOTAL", "TODOS", "01  HOSPITAL", "02  HOGAR"}));
    EXPECT_EQ(c(Combo::Sexo).items, (QStringList{"TOTAL", "TODOS", "1  HOMBRE", "2  MUJER"}));
    for (Combo x : {Combo::Sitio, Combo::Derechohabiencia, Combo::Sexo})
        EXPECT_EQ(c(x).texto(), "TOTAL");
    const EstadoReportes &e = p_->estado();
    EXPECT_EQ(e.periodo, OpcionPeriodo::Todo);
    EXPECT_FALSE(e.mesesVisibles);
    EXPECT_FALSE(e.diasVisibles);
    EXPECT_FALSE(e.extemporaneos);
    EXPECT_EQ(e.edad, Agrupacion::GrandesGrupos);
    // The grand-group list is filled and on at load, with TOTAL chosen; the five-year list stays
    // off.
    EXPECT_EQ(c(Combo::Grupos).items.size(), 11);
    EXPECT_EQ(c(Combo::Grupos).texto(), "TOTAL");
    EXPECT_TRUE(c(Combo::Grupos).habilitada && c(Combo::Grupos).visible);
    EXPECT_FALSE(c(Combo::Quinquenal).habilitada);
    EXPECT_FALSE(e.causasVisible || e.notificacionesVisible);
    EXPECT_GE(forma_.refrescos, 1);

    // What the run gets: the whole country, no level condition, grand groups.
    const Selecciones s = p_->selecciones();
    EXPECT_EQ(s.entidades, QStringList{"36  ESTADOS UNIDOS MEXICANOS"});
    EXPECT_TRUE(s.jurisdicciones.isEmpty() && s.municipios.isEmpty() && s.clues.isEmpty());
    EXPECT_EQ(s.sitios, QStringList{"TOTAL"});
    EXPECT_EQ(s.gruposEdad, QStringList{"TOTAL"});
    EXPECT_EQ(s.subReporte, "Lista Mexicana");
    EXPECT_FALSE(s.sexoOculto);
}

// The two rows for chapter A000 and A001 share the group COLERA, and the test expects COLERA once
// in the list for "Vigilancia Epidemiologica".
TEST_F(WindowRules, WhatEachKindShows) {
    sql("INSERT INTO PROGRAMA (PROG_SUS, DESCRIP) VALUES ('01','SALUD INFANTIL'), ('02','SALUD "
        "MATERNA')");
    sql("INSERT INTO CatVig_Epi (Causas, Vigilancia, Descripcion) VALUES ('A000','COLERA','C'), "
        "('A001','COLERA','C'), ('A09X','DIARREAS','D')");
    abre();
    // One row per report kind: its sub-list, whether that list is visible, and the visibility of
    // age, the group lists (grand and five-year alike), sex, the cause frame and the notification
    // frame.
    struct Caso {
        const char *reporte;
        QStringList sub;
        bool subVisible, edad, grupos, sexo, causas, notificaciones;
    };
    const QStringList listas{"Lista Mexicana", "Lista GBD", "Lista OPS/OMS"};
    const QList<Caso> casos = {
        {"20 Principales Causas de Defunción", listas, true, true, true, true, false, false},
        {"Lista Detallada", {}, false, true, false, true, true, false},
        {"Programas Prioritarios",
         {"01  SALUD INFANTIL", "02  SALUD MATERNA"},
         true,
         true,
         false,
         true,
         false,
         false},
        {"Notificaciones", {}, false, true, false, true, false, true},
        {"Vigilancia Epidemiologica",
         {"TODAS", "COLERA", "DIARREAS"},
         true,
         true,
         false,
         true,
         false,
         false},
        {"Grandes Grupos GBD", {}, false, true, false, true, false, false},
        {"Maternas", {}, false, true, false, false, false, false},
        {"EDAS", {}, false, false, false, true, false, false},
        {"Lista", listas, true, true, true, true, false, false},
        {"IRAS", {}, false, false, false, true, false, false},
        {"10 Principales Causas de Defunción", listas, true, true, true, true, false, false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.reporte);
        elige(Combo::Reporte, QString::fromUtf8(k.reporte));
        const EstadoReportes &e = p_->estado();
        EXPECT_EQ(c(Combo::SubReporte).items, k.sub);
        EXPECT_EQ(c(Combo::SubReporte).visible, k.subVisible);
        // `value(0)` is an empty string for an empty list, so kinds without a sub-list must show
        // and hand the run an empty text.
        EXPECT_EQ(c(Combo::SubReporte).texto(), k.sub.value(0));
        EXPECT_EQ(e.edadVisible, k.edad);
        EXPECT_EQ(c(Combo::Grupos).visible, k.grupos);
        EXPECT_EQ(c(Combo::Quinquenal).visible, k.grupos);
        if (k.grupos) {
            EXPECT_TRUE(c(Combo::Grupos).habilitada && c(Combo::Quinquenal).habilitada);
        }
        EXPECT_EQ(c(Combo::Sexo).visible, k.sexo);
        EXPECT_EQ(e.causasVisible, k.causas);
        EXPECT_EQ(e.notificacionesVisible, k.notificaciones);
        EXPECT_EQ(p_->selecciones().subReporte, k.sub.value(0));
    }

    // Programme "02" hides the sex controls at once; another shows them again;
    // the run then filters on women.
    elige(Combo::Reporte, "Programas Prioritarios");
    elige(Combo::SubReporte, "02  SALUD MATERNA");
    EXPECT_FALSE(c(Combo::Sexo).visible);
    EXPECT_TRUE(p_->selecciones().sexoOculto);
    EXPECT_TRUE(p_->selecciones().sexos.isEmpty());
    elige(Combo::SubReporte, "01  SALUD INFANTIL");
    EXPECT_TRUE(c(Combo::Sexo).visible);
    // Choosing the kind again re-reads PROGRAMA, so 02 becomes the first entry, is chosen
    // automatically and hides sex at once.
    sql("DELETE FROM PROGRAMA WHERE PROG_SUS = '01'");
    elige(Combo::Reporte, "Programas Prioritarios");
    EXPECT_FALSE(c(Combo::Sexo).visible) << "first programme is 02";
    // With no programmes the sub-list is empty, the run's sub-report is "", and sex is shown
    // again.
    sql("DELETE FROM PROGRAMA");
    elige(Combo::Reporte, "Programas Prioritarios");
    EXPECT_TRUE(c(Combo::SubReporte).items.isEmpty());
    EXPECT_EQ(p_->selecciones().subReporte, "");
    EXPECT_TRUE(c(Combo::Sexo).visible);

    // A query that fails shows its error and leaves the list as it was.
    elige(Combo::Reporte, "Lista");
    // Dropping the table makes the next sub-list query fail. Clearing the recorded calls ensures
    // the box read below comes from this choice only.
    sql("DROP TABLE CatVig_Epi");
    ui_.calls.clear();
    elige(Combo::Reporte, "Vigilancia Epidemiologica");
    // Only the fixed "TODAS" entry is left, and a box titled "Reportes DUVO" names the failing
    // table.
    EXPECT_EQ(c(Combo::SubReporte).items, QStringList{"TODAS"});
    ASSERT_TRUE(ui_.lastBox());
    EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");
    EXPECT_TRUE(ui_.lastBox()->text.contains("CatVig_Epi")) << ui_.lastBox()->text.toStdString();

    // Kind "Lista Detallada" with the grand groups clicked: filled, hidden, disabled.
    elige(Combo::Reporte, "Lista Detallada");
    // The grand groups are loaded even for this kind, but the list stays hidden and off, and the
    // run gets no age groups.
    p_->eligeEdad(Agrupacion::GrandesGrupos);
    EXPECT_EQ(c(Combo::Grupos).items.size(), 11);
    EXPECT_FALSE(c(Combo::Grupos).visible || c(Combo::Grupos).habilitada);
    EXPECT_TRUE(p_->selecciones().gruposEdad.isEmpty());
}

TEST_F(WindowRules, PlaceCascade) {
    cert("a", {});
    // Certificate b dies in jurisdiction 02, municipality 003 at unit DFSSA000012. Certificate c
    // dies in 01/002 at DFSSA000024. Certificate d lives in 15/106 and is registered in 21/001.
    cert("b", {{"DEFJUR_DEF", "02"}, {"DEFDEL_DEF", "003"}, {"DEFCLUES", "DFSSA000012"}});
    cert("c", {{"DEFCLUES", "DFSSA000024"}});
    cert(
        "d",
        {{"DEFENT_HAB", "15"}, {"DEFDEL_HAB", "106"}, {"DEFENT_REG", "21"}, {"DEFDEL_REG", "001"}});
    // State 77 has no row in CatEstados, so certificate e adds nothing to the residence list.
    cert("e", {{"DEFENT_HAB", "77"}});  // no catalogue row: never listed
    abre();
    const QStringList fijos{"TOTAL", "TODOS"};

    // Residencia: a state enables and fills the municipalities; CLUES stays off.
    elige(Combo::Entidad, "09  CIUDAD DE MEXICO");
    // Every residence in 09 is municipality 002, so only 002 follows the fixed entries.
    EXPECT_EQ(c(Combo::Municipio).items, fijos + QStringList({"002  AZCAPOTZALCO"}));
    EXPECT_TRUE(c(Combo::Municipio).habilitada);
    elige(Combo::Municipio, "002  AZCAPOTZALCO");
    EXPECT_FALSE(c(Combo::Clues).habilitada || c(Combo::Jurisdiccion).habilitada);
    Selecciones s = p_->selecciones();
    EXPECT_EQ(s.entidades, QStringList{"09  CIUDAD DE MEXICO"});
    EXPECT_EQ(s.municipios, QStringList{"002  AZCAPOTZALCO"});
    EXPECT_TRUE(s.clues.isEmpty() && s.jurisdicciones.isEmpty());

    // Ocurrencia: state, then jurisdiction, then municipality, then the health units.
    elige(Combo::Tipo, "Ocurrencia");
    // Switching the kind of place resets the state to the country. It rebuilds the list from death
    // states (only 09, hence three entries) and resets every lower level to the fixed pair.
    EXPECT_EQ(c(Combo::Entidad).texto(), "36  ESTADOS UNIDOS MEXICANOS");
    EXPECT_EQ(c(Combo::Entidad).items.size(), 3);
    for (Combo x : {Combo::Jurisdiccion, Combo::Municipio, Combo::Clues}) {
        EXPECT_FALSE(c(x).habilitada);
        EXPECT_EQ(c(x).items, fijos) << "rebuilt for 36";
    }
    elige(Combo::Entidad, "09  CIUDAD DE MEXICO");
    EXPECT_TRUE(c(Combo::Jurisdiccion).habilitada);
    EXPECT_EQ(c(Combo::Jurisdiccion).items, fijos + QStringList({"01  CENTRO", "02  NORTE"}));
    EXPECT_EQ(c(Combo::Jurisdiccion).texto(), "TOTAL");
    EXPECT_FALSE(c(Combo::Municipio).habilitada);
    // The municipalities of 09 are listed even while their list is still off waiting for a
    // jurisdiction.
    EXPECT_EQ(c(Combo::Municipio).items,
              fijos + QStringList({"002  AZCAPOTZALCO", "003  COYOACAN"}));
    EXPECT_EQ(c(Combo::Clues).items, fijos);
    elige(Combo::Jurisdiccion, "01  CENTRO");
    EXPECT_TRUE(c(Combo::Municipio).habilitada);
    EXPECT_FALSE(c(Combo::Clues).habilitada);
    elige(Combo::Municipio, "002  AZCAPOTZALCO");
    EXPECT_TRUE(c(Combo::Clues).habilitada);
    // Under 01/002 only certificate c names a unit; a names none, and b is in jurisdiction 02.
    EXPECT_EQ(c(Combo::Clues).items, fijos + QStringList({"DFSSA000024  CENTRO DE SALUD"}));
    // A municipality that lies in another jurisdiction: no health unit.
    elige(Combo::Municipio, "003  COYOACAN");
    EXPECT_EQ(c(Combo::Clues).items, fijos);
    elige(Combo::Municipio, "002  AZCAPOTZALCO");
    elige(Combo::Clues, "DFSSA000024  CENTRO DE SALUD");
    s = p_->selecciones();
    EXPECT_EQ(s.jurisdicciones, QStringList{"01  CENTRO"});
    EXPECT_EQ(s.clues, QStringList{"DFSSA000024  CENTRO DE SALUD"});
    elige(Combo::Clues, "TODOS");
    EXPECT_EQ(p_->selecciones().clues, QStringList{"DFSSA000024  CENTRO DE SALUD"});

    // To Registro: back on the country, the lower levels off and not read.
    elige(Combo::Tipo, "Registro");
    EXPECT_EQ(c(Combo::Entidad).texto(), "36  ESTADOS UNIDOS MEXICANOS");
    // Registration states are 09 (certificates a, b, c, e) and 21 (certificate d), so Puebla now
    // appears while state 15 does not.
    EXPECT_EQ(c(Combo::Entidad).items, (QStringList{"36  ESTADOS UNIDOS MEXICANOS", "TODOS",
                                                    "09  CIUDAD DE MEXICO", "21  PUEBLA"}));
    for (Combo x : {Combo::Jurisdiccion, Combo::Municipio, Combo::Clues})
        EXPECT_FALSE(c(x).habilitada);
    s = p_->selecciones();
    EXPECT_TRUE(s.jurisdicciones.isEmpty() && s.municipios.isEmpty() && s.clues.isEmpty());
    elige(Combo::Entidad, "21  PUEBLA");
    EXPECT_EQ(c(Combo::Municipio).items, fijos) << "001 of state 21 has no catalogue row";

    // Entity TODOS under Ocurrencia: one report per listed state, lower levels off.
    elige(Combo::Tipo, "Ocurrencia");
    elige(Combo::Entidad, "09  CIUDAD DE MEXICO");
    elige(Combo::Entidad, "TODOS");
    for (Combo x : {Combo::Jurisdiccion, Combo::Municipio, Combo::Clues})
        EXPECT_FALSE(c(x).habilitada);
    EXPECT_EQ(p_->selecciones().entidades, QStringList{"09  CIUDAD DE MEXICO"});
}

// On an empty base every list keeps only its fixed entries. The day pickers stay off, no year is
// offered, and the chapter list is empty.
TEST_F(WindowRules, EmptyCertificates) {
    abre();
    EXPECT_EQ(c(Combo::Entidad).items, (QStringList{"36  ESTADOS UNIDOS MEXICANOS", "TODOS"}));
    EXPECT_EQ(c(Combo::Municipio).items, (QStringList{"TOTAL", "TODOS"}));
    EXPECT_EQ(c(Combo::Sitio).items, (QStringList{"TOTAL", "TODOS"}));
    p_->eligePeriodo(OpcionPeriodo::Dias);
    EXPECT_TRUE(p_->estado().diasVisibles);
    EXPECT_FALSE(p_->estado().fechaInicial.habilitado || p_->estado().fechaFinal.habilitado);
    p_->eligePeriodo(OpcionPeriodo::Mes);
    EXPECT_TRUE(c(Combo::Anio).items.isEmpty());
    EXPECT_TRUE(p_->estado().mesesVisibles && !p_->estado().diasVisibles);
    p_->eligeCausa(OpcionCausa::Capitulo);
    EXPECT_TRUE(p_->estado().origen.isEmpty());
}

TEST_F(WindowRules, YearsAndMonthsFromCodedDates) {
    // 2012 has months 03, 05, 07 and a coded 99; 2010 has 11; 2009 has only 99; 2011 has only 88;
    // and any date in year 9999 is ignored, 02/03/9999 included.
    fechas({"10/03/2012", "11/05/2012", "12/07/2012", "01/99/2012", "99/99/9999", "05/11/2010",
            "01/99/2009", "01/88/2011", "02/03/9999"});
    abre();
    p_->eligePeriodo(OpcionPeriodo::Mes);
    // 2009 has month 99 only; 9999 never.
    EXPECT_EQ(c(Combo::Anio).items, (QStringList{"2010", "2011", "2012"}));
    EXPECT_EQ(c(Combo::Anio).texto(), "2010");
    EXPECT_EQ(c(Combo::MesUno).items, QStringList{"11 NOVIEMBRE"});
    elige(Combo::Anio, "2012");
    const QStringList meses{"03 MARZO", "05 MAYO", "07 JULIO"};
    EXPECT_EQ(c(Combo::MesUno).items, meses);
    EXPECT_EQ(c(Combo::MesDos).items, meses);
    EXPECT_EQ(c(Combo::MesUno).texto(), "03 MARZO");
    EXPECT_EQ(c(Combo::MesDos).texto(), "03 MARZO");
    elige(Combo::MesUno, "05 MAYO");
    // The last-month list starts at the chosen first month, so choosing May leaves May and July.
    EXPECT_EQ(c(Combo::MesDos).items, (QStringList{"05 MAYO", "07 JULIO"}));
    elige(Combo::MesDos, "07 JULIO");
    Selecciones s = p_->selecciones();
    EXPECT_EQ(s.periodo, Periodo::Meses);
    EXPECT_EQ(s.anio, "2012");
    EXPECT_EQ(s.mesUno, "05 MAYO");
    EXPECT_EQ(s.mesDos, "07 JULIO");
    // A year whose only month is coded leaves both month lists empty.
    elige(Combo::Anio, "2011");
    EXPECT_TRUE(c(Combo::MesUno).items.isEmpty() && c(Combo::MesDos).items.isEmpty());
    // Back to the whole base: the lists stay for the next click of "Mes".
    p_->eligePeriodo(OpcionPeriodo::Todo);
    EXPECT_FALSE(p_->estado().mesesVisibles);
    EXPECT_EQ(p_->selecciones().periodo, Periodo::Todo);
}

TEST_F(WindowRules, DayBoundsAndTheDayRule) {
    struct Caso {
        const char *nombre;
        QStringList fechas;
        QDate desde, hasta;
    };
    // Bounds run from the first day of the earliest valid month to the last day of the latest. For
    // example, 15/03/2011 to 20/10/2012 gives 1 March 2011 to 31 October 2012, and dates with
    // month 99 or year 9999 are ignored.
    const QList<Caso> casos = {
        {"15/03/2011 to 20/10/2012 and unknown dates",
         {"15/03/2011", "01/07/2011", "20/10/2012", "99/99/9999", "10/99/2010"},
         QDate(2011, 3, 1),
         QDate(2012, 10, 31)},
        {"first year with month 99 only",
         {"01/99/2010", "05/02/2011", "31/12/2012"},
         QDate(2011, 2, 1),
         QDate(2012, 12, 31)},
        {"last month February of a leap year",
         {"05/02/2012"},
         QDate(2012, 2, 1),
         QDate(2012, 2, 29)},
    };
    // Each case clears the certificates and reopens, so the presenter after the loop holds the
    // February 2012 bounds.
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        sql("DELETE FROM DEFUNCIONES");
        fechas(k.fechas);
        abre();
        p_->eligePeriodo(OpcionPeriodo::Dias);
        const EstadoReportes &e = p_->estado();
        EXPECT_TRUE(e.fechaInicial.habilitado && e.fechaFinal.habilitado);
        EXPECT_EQ(e.fechaInicial.minima, k.desde);
        EXPECT_EQ(e.fechaInicial.valor, k.desde);
        EXPECT_EQ(e.fechaInicial.maxima, k.hasta);
        EXPECT_EQ(e.fechaFinal.valor, k.hasta);
        EXPECT_EQ(e.fechaFinal.maxima, k.hasta);
        EXPECT_EQ(e.fechaFinal.minima, k.desde);
    }
    // Changing the first day moves the last day back to the latest allowed.
    p_->cambiaFechaFinal(QDate(2012, 2, 10));
    EXPECT_EQ(p_->estado().fechaFinal.valor, QDate(2012, 2, 10));
    p_->cambiaFechaInicial(QDate(2012, 2, 5));
    EXPECT_EQ(p_->estado().fechaFinal.minima, QDate(2012, 2, 5));
    EXPECT_EQ(p_->estado().fechaFinal.valor, QDate(2012, 2, 29));
    const Selecciones s = p_->selecciones();
    EXPECT_EQ(s.periodo, Periodo::Dias);
    EXPECT_EQ(s.fechaInicial, QDate(2012, 2, 5));
    EXPECT_EQ(s.fechaFinal, QDate(2012, 2, 29));
}

TEST_F(WindowRules, SingleAges) {
    struct Caso {
        QList<int> edades;
        QStringList uno, dosDesdeCero;
    };
    // Expected single-age lists with the first-age list left at its first entry "0", for two sets
    // of code-3 ages; the certificate with age code 2 adds nothing to either list.
    const QList<Caso> casos = {
        {{1, 2, 5}, {"0", "1", "2", "5"}, {"0", "1", "2", "5"}},
        {{3, 7}, {"0", "3", "7"}, {"3", "7"}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.uno.join(',').toStdString());
        sql("DELETE FROM DEFUNCIONES");
        int i = 0;
        for (int e : k.edades) cert(QStringLiteral("e%1").arg(i++), {{"DEFEDAD", e}});
        cert("meses", {{"DEFCLV_EDA", "2"}, {"DEFEDAD", 4}});  // months never listed
        abre();
        // Single ages turn both group lists off and both age lists on.
        p_->eligeEdad(Agrupacion::Desagregada);
        EXPECT_FALSE(c(Combo::Grupos).habilitada || c(Combo::Quinquenal).habilitada);
        EXPECT_TRUE(c(Combo::EdadUno).habilitada && c(Combo::EdadDos).habilitada);
        EXPECT_EQ(c(Combo::EdadUno).items, k.uno);
        EXPECT_EQ(c(Combo::EdadDos).items, k.dosDesdeCero);
    }
    // The presenter from the last case is used: with 3 chosen first, the second list holds 3 and
    // 7.
    elige(Combo::EdadUno, "3");
    EXPECT_EQ(c(Combo::EdadDos).items, (QStringList{"3", "7"}));
    elige(Combo::EdadDos, "7");
    const Selecciones s = p_->selecciones();
    EXPECT_EQ(s.agrupacion, Agrupacion::Desagregada);
    EXPECT_EQ(s.edadDe, 3);
    EXPECT_EQ(s.edadA, 7);
    // Five-year groups at TODOS for a kind with group lists.
    elige(Combo::Reporte, "Lista");
    p_->eligeEdad(Agrupacion::Quinquenal);
    EXPECT_EQ(c(Combo::Quinquenal).items.size(), 26);
    EXPECT_FALSE(c(Combo::Grupos).habilitada);
    elige(Combo::Quinquenal, "TODOS");
    EXPECT_EQ(p_->selecciones().gruposEdad.size(), 24);
    EXPECT_EQ(p_->selecciones().gruposEdad.first(), "Menores de 1 Año");
}

TEST_F(WindowRules, CauseMovesKeepBothListsSorted) {
    sql("INSERT INTO Capitulo (IDCapitulo, Descrip) VALUES ('01','INFECCIOSAS'), "
        "('09','CIRCULATORIO'), "
        "('15','EMBARAZO')");
    // Z000 (chapter 21) has no certificate and J189 has a certificate but no catalogue row, so
    // neither appears, and chapter 21 is not listed.
    sql("INSERT INTO CatCIE10 (Clave, Nombre, capitulo) VALUES ('A09X','DIARREA','01'), "
        "('A000','COLERA','01'), "
        "('I219','INFARTO','09'), ('O150','ECLAMPSIA','15'), ('Z000','SIN MUERTES','21')");
    for (const char *k : {"A09X", "A000", "I219", "O150", "J189"}) cert(k, {{"DEFCAUSABAS", k}});
    abre();
    elige(Combo::Reporte, "Lista Detallada");
    p_->eligeCausa(OpcionCausa::Capitulo);
    EXPECT_EQ(p_->estado().origen,
              (QStringList{"01  INFECCIOSAS", "09  CIRCULATORIO", "15  EMBARAZO"}));
    p_->eligeCausa(OpcionCausa::Causa);
    // Causes are sorted by code, so "A000" comes before "A09X" whatever the insertion order.
    const QStringList todas{"A000  COLERA", "A09X  DIARREA", "I219  INFARTO", "O150  ECLAMPSIA"};
    EXPECT_EQ(p_->estado().origen, todas);
    // Indices refer to rows of the source list: 3 is O150 and 1 is A09X. Both move and the
    // selection stays sorted.
    p_->agrega({3, 1});
    EXPECT_EQ(p_->estado().origen, (QStringList{"A000  COLERA", "I219  INFARTO"}));
    EXPECT_EQ(p_->estado().seleccion, (QStringList{"A09X  DIARREA", "O150  ECLAMPSIA"}));
    p_->agrega({1});
    EXPECT_EQ(p_->estado().seleccion,
              (QStringList{"A09X  DIARREA", "I219  INFARTO", "O150  ECLAMPSIA"}));
    // An empty index list moves nothing.
    p_->agrega({});
    EXPECT_EQ(p_->estado().origen, QStringList{"A000  COLERA"});
    // Rows 0 and 2 of the selection (A09X and O150) return to the source in sorted order, leaving
    // I219. The run gets codes only, without their names.
    p_->quita({0, 2});
    EXPECT_EQ(p_->estado().origen,
              (QStringList{"A000  COLERA", "A09X  DIARREA", "O150  ECLAMPSIA"}));
    Selecciones s = p_->selecciones();
    EXPECT_EQ(s.tipoCausa, "CAUSAS");
    EXPECT_EQ(s.causas, QStringList{"I219"});
    p_->agregaTodas();
    EXPECT_TRUE(p_->estado().origen.isEmpty());
    EXPECT_EQ(p_->estado().seleccion, todas);
    EXPECT_EQ(p_->selecciones().causas, (QStringList{"A000", "A09X", "I219", "O150"}));
    p_->quitaTodas();
    EXPECT_EQ(p_->estado().origen, todas);
    EXPECT_TRUE(p_->selecciones().causas.isEmpty());
    // Another kind and back: the frame returns to "Todas" with both lists empty.
    p_->agrega({0});
    elige(Combo::Reporte, "Lista");
    EXPECT_FALSE(p_->selecciones().causasVisible);
    elige(Combo::Reporte, "Lista Detallada");
    EXPECT_EQ(p_->estado().causa, OpcionCausa::Todo);
    EXPECT_TRUE(p_->estado().origen.isEmpty() && p_->estado().seleccion.isEmpty());
    EXPECT_EQ(p_->selecciones().tipoCausa, "TODO");
    // Chapters on a base whose basic causes are empty: both lists empty, mode CAPITULO.
    sql("UPDATE DEFUNCIONES SET DEFCAUSABAS = ''");
    p_->eligeCausa(OpcionCausa::Capitulo);
    EXPECT_TRUE(p_->estado().origen.isEmpty());
    EXPECT_EQ(p_->selecciones().tipoCausa, "CAPITULO");
    EXPECT_TRUE(p_->selecciones().causas.isEmpty());
}

TEST_F(WindowRules, NotificationTicks) {
    cert("a", {});
    abre();
    elige(Combo::Reporte, "Notificaciones");
    // `e` is a reference into the presenter's state, so it shows every later tick without being
    // fetched again.
    const EstadoReportes &e = p_->estado();
    EXPECT_EQ(e.notificaciones, tiposNotificacion());
    EXPECT_EQ(e.marcas, QList<bool>(4, true));
    EXPECT_TRUE(e.todasNotificaciones);
    p_->marcaNotificacion(1, false);
    EXPECT_FALSE(e.todasNotificaciones);
    EXPECT_EQ(e.marcas, (QList<bool>{true, false, true, true}));
    // Clearing "Seleccionar todo" with one kind off keeps the others.
    p_->marcaTodasNotificaciones(false);
    EXPECT_EQ(e.marcas, (QList<bool>{true, false, true, true}));
    p_->marcaNotificacion(1, true);
    EXPECT_TRUE(e.todasNotificaciones);
    EXPECT_EQ(p_->selecciones().notificaciones, tiposNotificacion());
    // Cleared by hand with all ticked: none is left, and "Reporte" stops with the message.
    p_->marcaTodasNotificaciones(false);
    EXPECT_EQ(e.marcas, QList<bool>(4, false));
    // Any preview made while `shown` exists would be recorded there.
    report::RecordingPresenter shown;
    // The run is refused before starting: an information box, one focus request, no preview and no
    // running-state change.
    EXPECT_FALSE(p_->generaReporte());
    EXPECT_EQ(ui_.lastBox()->text, "Debe seleccionar al menos una Notificacion.....");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(forma_.enfoques, 1);
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_TRUE(forma_.corridas.isEmpty());
    // Choosing the kind again ticks all four.
    elige(Combo::Reporte, "Notificaciones");
    EXPECT_EQ(e.marcas, QList<bool>(4, true));
}

TEST_F(WindowRules, ReportRunsMissingKindsAndManyPreviews) {
    // Certificates a and b both match the country-wide default, so the generator below expects two
    // rows in the temporary table.
    sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I219', 'INFARTO')");
    cert("a", {});
    cert("b", {{"DEFENT_HAB", "15"}, {"DEFDEL_HAB", "106"}});
    abre();
    report::RecordingPresenter shown;

    // A principal-causes kind has no generator yet: a message, no run.
    EXPECT_FALSE(p_->generaReporte());
    EXPECT_EQ(ui_.lastBox()->text,
              "El reporte \"20 Principales Causas de Defunción\" aún no está disponible.");
    EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");
    EXPECT_TRUE(shown.shown.isEmpty());
    // Once a generator is plugged in, the run hands it each combination's deaths.
    int llamadas = 0;
    registraGenerador("20 Principales Causas de Defunción",
                      [&](QSqlDatabase db, const Selecciones &s, const Combinacion &) {
                          ++llamadas;
                          EXPECT_EQ(s.subReporte, "Lista Mexicana");
                          EXPECT_EQ(db::scalar(db, "SELECT count(*) FROM temp.PASOREPORTE").toInt(),
                                    2);
                          return true;
                      });
    EXPECT_TRUE(p_->generaReporte()) << ui_.lastMessage().toStdString();
    EXPECT_EQ(llamadas, 1);
    // Stopped (Esc or the stop button) while the first of two combinations is
    // made: the second is not.
    elige(Combo::Entidad, "TODOS");
    registraGenerador("20 Principales Causas de Defunción",
                      [&](QSqlDatabase, const Selecciones &, const Combinacion &) {
                          ++llamadas;
                          p_->detiene();
                          return true;
                      });
    EXPECT_FALSE(p_->generaReporte());
    EXPECT_EQ(llamadas, 2);
    EXPECT_EQ(ui_.status(), "Generación de reportes detenida.");
    EXPECT_FALSE(p_->corriendo());
    registraGenerador("20 Principales Causas de Defunción", {});
    elige(Combo::Entidad, "36  ESTADOS UNIDOS MEXICANOS");

    // Entity TODOS: one preview per state with deaths, progress in the status panel.
    elige(Combo::Reporte, "Grandes Grupos GBD");
    elige(Combo::Reporte, "Lista Detallada");
    // One preview per state with deaths, named by kind and state code.
    elige(Combo::Entidad, "TODOS");
    ui_.statusHistory.clear();
    ASSERT_TRUE(p_->generaReporte()) << ui_.lastMessage().toStdString();
    ASSERT_EQ(shown.shown.size(), 2);
    EXPECT_EQ(shown.shown[0].request.fileName, "Detallada09");
    EXPECT_EQ(shown.shown[1].request.fileName, "Detallada15");
    EXPECT_TRUE(ui_.statusHistory.contains("Generando reporte 2 de 2..."))
        << ui_.statusHistory.join('|').toStdString();
    // The last two running-state changes show the run turning the window's buttons off and then
    // back on, and the busy count ends at zero.
    EXPECT_EQ(forma_.corridas.mid(forma_.corridas.size() - 2), (QList<bool>{true, false}));
    EXPECT_EQ(ui_.busy_, 0);

    // More than twenty previews are asked for first; No makes none.
    shown.shown.clear();
    sql("DELETE FROM DEFUNCIONES");
    for (int i = 0; i < 12; ++i)
        cert(QStringLiteral("s%1").arg(i), {{"DEFENT_HAB", i % 2 ? "09" : "15"},
                                            {"DEFSITIO", QStringLiteral("0%1").arg(i % 3 + 1)},
                                            {"DEFDERECHO", i % 4 < 2 ? "01" : "02"},
                                            {"DEFSEXO", i % 5 < 2 ? "1" : "2"}});
    abre();
    elige(Combo::Reporte, "Lista Detallada");
    for (Combo x : {Combo::Entidad, Combo::Sitio, Combo::Derechohabiencia, Combo::Sexo})
        elige(x, "TODOS");
    EXPECT_EQ(combinaciones(p_->selecciones()).size(), 2 * 3 * 2 * 2);
    // The queued No answers the Yes/No box that a run of more than twenty previews raises; the run
    // then returns false with no preview.
    ui_.answers.enqueue(ui::Answer::No);
    EXPECT_FALSE(p_->generaReporte());
    EXPECT_EQ(ui_.lastBox()->buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(ui_.lastBox()->text.contains("24")) << ui_.lastBox()->text.toStdString();
    EXPECT_TRUE(shown.shown.isEmpty());
}

TEST_F(WindowRules, ARunThatFindsNoDeathsSaysSo) {
    sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I219', 'INFARTO')");
    cert("a", {});
    abre();
    elige(Combo::Reporte, "Lista Detallada");
    report::RecordingPresenter shown;

    // With deaths: a preview, no such word.
    ASSERT_TRUE(p_->generaReporte()) << ui_.lastMessage().toStdString();
    EXPECT_EQ(shown.shown.size(), 1);
    EXPECT_FALSE(ui_.messages().contains(kSinDefunciones));
    EXPECT_EQ(ui_.status(), QString());

    // The same selection once the deaths are gone: said in the panel and in a box.
    sql("DELETE FROM DEFUNCIONES");
    shown.shown.clear();
    std::optional<bool> corriendoAlAvisar;
    // Records whether the run was still on when the no-deaths box appeared.
    ui_.onShow = [&](const ui::UiCall &call) {
        if (call.text == kSinDefunciones) corriendoAlAvisar = p_->corriendo();
    };
    // A run with no matching deaths still returns true. The text goes to the status panel and to
    // an information box, shown only after the run has ended.
    EXPECT_TRUE(p_->generaReporte());
    EXPECT_EQ(corriendoAlAvisar, false);  // shown after the run, the buttons back
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(ui_.lastBox()->text, "No hay defunciones que cumplan las condiciones seleccionadas.");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");
    EXPECT_EQ(ui_.status(), kSinDefunciones);
}

}  // namespace
