// The conditions of the concentrated reports as row sets: each builder by place
// kind, level and period selects exactly the deaths it should on a small set of
// certificates, hostile box texts stay values, weeks and date spans cross a
// month and a year end; and the place heading with its messages.

#include <gtest/gtest.h>

#include "conc_fixture.h"
#include "concentrated_reports/conditions.h"
#include "concentrated_reports/option_rows.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

// Adds eight certificates with residence and death place, date, sex, age unit and age. Folio 05
// has an all-nine date, 06 a day 99 in January, 07 municipality 004 which CATMPO lacks, 02 and 08
// die in state 15, and 04 and 08 live there.
class Conditions : public prueba::ConcDb {
protected:
    void SetUp() override {
        ConcDb::SetUp();
        struct C {
            const char *folio, *entHab, *delHab, *entDef, *delDef, *fecha, *sexo, *clv;
            int edad;
        };
        const C certs[] = {
            {"01", "09", "002", "09", "002", "15/06/2012", "1", "3", 30},
            {"02", "09", "005", "15", "001", "31/01/2012", "2", "3", 2},
            {"03", "09", "010", "09", "010", "01/02/2012", "1", "1", 5},
            {"04", "15", "001", "09", "005", "30/12/2012", "9", "9", 999},
            {"05", "09", "999", "09", "002", "99/99/9999", "2", "3", 70},
            {"06", "09", "002", "09", "010", "99/01/2012", "1", "3", 998},
            {"07", "09", "004", "09", "004", "04/02/2012", "2", "3", 15},
            {"08", "15", "001", "15", "001", "01/01/2013", "1", "3", 65},
        };
        for (const C &c : certs)
            cert(QString::fromLatin1(c.folio), {{"DEFENT_HAB", c.entHab},
                                                {"DEFDEL_HAB", c.delHab},
                                                {"DEFENT_DEF", c.entDef},
                                                {"DEFDEL_DEF", c.delDef},
                                                {"DEFFECH_DEF", c.fecha},
                                                {"DEFSEXO", c.sexo},
                                                {"DEFCLV_EDA", c.clv},
                                                {"DEFEDAD", c.edad}});
    }
};

enum class B { ListaDet, PrinCau, ProgPrior, EdasIras };

// Only state and year are set; the cases with no adjustment expect every death whose place of
// death is in state 09, from any month, so the other defaults act as place of death, state level
// and January to December.
Elecciones base() {
    Elecciones e;
    e.estado = "09";
    e.anio = "2012";
    return e;
}

TEST_F(Conditions, EachBuilderSelectsTheDeathsOfItsPlacePeriodSexAndAge) {
    struct Caso {
        const char *nombre;
        B builder;
        std::function<void(Elecciones &)> ajusta;
        QStringList esperados;
    };
    const QList<Caso> casos = {
        {"death state, whole year: no month term, unknown months count",
         B::EdasIras,
         [](Elecciones &) {},
         {"01", "03", "04", "05", "06", "07"}},
        {"residence state keyed '9' is padded",
         B::EdasIras,
         [](Elecciones &e) {
             // With residence columns, 04 and 08 live in state 15 and drop out, while 02, who died
             // in 15 but lived in 09, comes in.
             e.lugar = TipoLugar::Residencia;
             e.estado = "9";
         },
         {"01", "02", "03", "05", "06", "07"}},
        {"jurisdiction: its municipalities",
         B::EdasIras,
         [](Elecciones &e) {
             // Jurisdiction 01 holds municipalities 002, 005 and 777; the deaths placed there are
             // 01 and 05 in 002 and 04 in 005, while 06 in 010 belongs to jurisdiction 02.
             e.nivel = NivelLugar::Jurisdiccion;
             e.jurisdiccion = "1";
         },
         {"01", "04", "05"}},
        {"jurisdiction without municipalities: the whole state",
         B::ProgPrior,
         [](Elecciones &e) {
             // With no CATMPO rows for 03, the condition covers the whole state and gives the same
             // six folios as the first case.
             e.nivel = NivelLugar::Jurisdiccion;
             e.jurisdiccion = "03";
         },
         {"01", "03", "04", "05", "06", "07"}},
        {"municipality keyed '5' is 005",
         B::PrinCau,
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             e.nivel = NivelLugar::Municipio;
             e.municipio = "5";
         },
         {"02"}},
        {"a pasted quote stays a value and selects nothing",
         B::EdasIras,
         [](Elecciones &e) {
             e.nivel = NivelLugar::Municipio;
             // A quote in the box text reaches the database as a bound value: the build still
             // succeeds and no municipality matches it.
             e.municipio = "'--";
         },
         {}},
        {"a hostile state stays a value",
         B::ListaDet,
         [](Elecciones &e) { e.estado = "09' OR '1'='1"; },
         {}},
        {"February only",
         B::EdasIras,
         [](Elecciones &e) {
             // Only 03 on 01/02 and 07 on 04/02 fall in February; 02 on 31/01 and the unknown-date
             // 05 do not.
             e.mesInicial = 2;
             e.mesFinal = 2;
         },
         {"03", "07"}},
        {"monthly January to December in the detailed list: no month term",
         B::ListaDet,
         [](Elecciones &) {},
         {"01", "03", "04", "05", "06", "07"}},
        {"months in the detailed list",
         B::ListaDet,
         [](Elecciones &e) {
             // 06, dated day 99 of January, counts here because only its month is compared; 02 has
             // the right month but died in state 15.
             e.mesInicial = 1;
             e.mesFinal = 2;
         },
         {"03", "06", "07"}},
        {"dates across a month end; unknown days fall in no span",
         B::ListaDet,
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             e.periodo = TipoPeriodo::Fechas;
             // Both ends are inclusive, so 02 on 31/01 and 07 on 04/02 count, while 06's day 99
             // lies in no span.
             e.fechaDe = "31/01/2012";
             e.fechaA = "04/02/2012";
         },
         {"02", "03", "07"}},
        {"week across a month end",
         B::ListaDet,
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             e.periodo = TipoPeriodo::Semana;
             // Week '5' matches the catalog row 05, which spans 29/01 to 04/02 and gives the same
             // three folios as the date span above.
             e.semana = "5";
         },
         {"02", "03", "07"}},
        {"week across a year end, state 15",
         B::ListaDet,
         [](Elecciones &e) {
             e.estado = "15";
             e.periodo = TipoPeriodo::Semana;
             // Week 53 ends 05/01/2013, so 08, dated 01/01/2013, is selected even though the
             // chosen year is 2012.
             e.semana = "53";
         },
         {"08"}},
        {"week across a year end, state 09",
         B::ListaDet,
         [](Elecciones &e) {
             // The same week in state 09 selects 04 on 30/12/2012 and not 08, which died in state
             // 15.
             e.periodo = TipoPeriodo::Semana;
             e.semana = "53";
         },
         {"04"}},
        {"men of the residence state",
         B::ProgPrior,
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             e.sexo = "1";
         },
         {"01", "03", "06"}},
        {"infant",
         B::PrinCau,
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             // Of the residents of 09, only 03, with age unit 1, is taken as infant.
             e.grupoEdad = GrupoEdadReporte::Infantil;
         },
         {"03"}},
        {"preschool",
         B::PrinCau,
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             // 02, with age unit 3 and age 2, is the only preschool resident.
             e.grupoEdad = GrupoEdadReporte::Preescolar;
         },
         {"02"}},
        {"age not specified stays within place and sex",
         B::PrinCau,
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             e.sexo = "1";
             // Of the male residents 01, 03 and 06, only 06, with age 998, is taken as not
             // specified.
             e.grupoEdad = GrupoEdadReporte::NoEspecificado;
         },
         {"06"}},
        {"another group: years 60 to 80",
         B::PrinCau,
         [](Elecciones &e) {
             e.grupoEdad = GrupoEdadReporte::Otro;
             // 05, age 70 in unit 3, is in range; 08, age 65, is too, but it died in state 15.
             e.grupoOtro = {"3", 60, 80, "60 A 80"};
         },
         {"05"}},
        {"post-productive of every state's death place 15",
         B::PrinCau,
         [](Elecciones &e) {
             e.estado = "15";
             // Only 08, age 65 in unit 3, died in state 15 in that group; 02 also died there, but
             // at age 2.
             e.grupoEdad = GrupoEdadReporte::Posproductiva;
         },
         {"08"}},
        {"months in the priority programmes",
         B::ProgPrior,
         [](Elecciones &e) {
             // June to December keeps 01 in June and 04 in December; 06 is in January.
             e.mesInicial = 6;
             e.mesFinal = 12;
         },
         {"01", "04"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Elecciones e = base();
        c.ajusta(e);
        ResultadoCondicion r;
        switch (c.builder) {
        case B::ListaDet: r = fnArmaCondicionListaDet(db_, e); break;
        case B::PrinCau: r = fnArmaCondicionPrinCau(db_, e); break;
        case B::ProgPrior: r = fnArmaCondicionProgPrior(db_, e); break;
        case B::EdasIras: r = fnArmaCondicionEDAS_IRAS(db_, e); break;
        }
        ASSERT_TRUE(r.ok) << db::errorText(r.error).toStdString() << r.problema.toStdString();
        EXPECT_FALSE(r.semanaInexistente);
        // Fails only when the condition contains the state text itself, quote included, which
        // happens just for the hostile state and only if that text was pasted into the SQL rather
        // than bound.
        EXPECT_FALSE(r.condicion.texto.contains(QLatin1Char('\'')) &&
                     r.condicion.texto.contains(e.estado) && e.estado.contains(QLatin1Char('\'')))
            << "box text spliced into the condition";
        // The condition runs with its bound values, so what is compared is the selected rows, not
        // the SQL text.
        EXPECT_EQ(folios(r.condicion.texto, r.condicion.valores), c.esperados);
    }
}

TEST_F(Conditions, UnknownWeeksAndBadDatesAreToldBeforeAnythingIsCounted) {
    // An empty week, week 99, which SEMANAS lacks, and week 54, whose start is not a date, each
    // leave the build ok but flag the week as missing.
    for (const char *semana : {"", "99", "54"}) {
        SCOPED_TRACE(semana);
        Elecciones e = base();
        e.periodo = TipoPeriodo::Semana;
        e.semana = semana;
        const ResultadoCondicion r = fnArmaCondicionListaDet(db_, e);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.semanaInexistente);
    }
    Elecciones e = base();
    e.periodo = TipoPeriodo::Fechas;
    // 31/04/2012 is not a calendar date, so the build fails with a problem text instead of a
    // condition.
    e.fechaDe = "31/04/2012";
    e.fechaA = "01/05/2012";
    const ResultadoCondicion r = fnArmaCondicionListaDet(db_, e);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.problema.isEmpty());
}

TEST_F(Conditions, PlaceHeadings) {
    struct Caso {
        NivelLugar nivel;
        const char *estado, *jur, *mpo;
        const char *esperado;
        const char *mensaje;
    };
    // Level state pads '9'; municipality 004 is not in CATMPO, so only the state part is printed;
    // an unknown jurisdiction 07 or state 44 gives an empty heading without a message; a blank key
    // gives an empty heading and one information box. The gaps before JURISD and MPO differ in
    // width and are compared exactly.
    const Caso casos[] = {
        {NivelLugar::Estado, "9", "", "", "ESTADO: CIUDAD DE MEXICO", nullptr},
        {NivelLugar::Jurisdiccion, "09", "1", "", "ESTADO: CIUDAD DE MEXICO,   JURISD: JURIS NORTE",
         nullptr},
        {NivelLugar::Municipio, "09", "", "5",
         "ESTADO: CIUDAD DE MEXICO,    MPO: GUSTAVO A. MADERO", nullptr},
        {NivelLugar::Municipio, "09", "", "4", "ESTADO: CIUDAD DE MEXICO", nullptr},
        {NivelLugar::Jurisdiccion, "09", "07", "", "", nullptr},
        {NivelLugar::Estado, "44", "", "", "", nullptr},
        {NivelLugar::Estado, " ", "", "", "",
         "La clave de Estado no puede ir sin datos, verifique por favor....."},
        {NivelLugar::Jurisdiccion, "09", "", "", "",
         "La clave de Jurisdicción no puede ir sin datos, verifique por favor....."},
        {NivelLugar::Municipio, "09", "", "", "",
         "La clave de Municipio no puede ir sin datos, verifique por favor....."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado);
        // Cleared each time so the message count belongs to this case alone.
        ui_.clear();
        Elecciones e = base();
        e.nivel = c.nivel;
        e.estado = c.estado;
        e.jurisdiccion = c.jur;
        e.municipio = c.mpo;
        EXPECT_EQ(fnDescripcionLugarReporte(db_, e), QString::fromUtf8(c.esperado));
        if (c.mensaje) {
            ASSERT_EQ(ui_.messages().size(), 1);
            EXPECT_EQ(ui_.lastBox()->text, QString::fromUtf8(c.mensaje));
            EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");
            EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
        } else {
            EXPECT_TRUE(ui_.messages().isEmpty());
        }
    }
}

// Keys are padded with zeros to the width and surplus leading zeros are trimmed, as '009' becomes
// '09'; a longer key such as '123' stays, spaces around digits are dropped, and empty or
// non-numeric text comes back unchanged.
TEST(ConcPadding, KeysArePaddedAndOtherTextsKept) {
    EXPECT_EQ(rellena("9", 2), "09");
    EXPECT_EQ(rellena("4", 3), "004");
    EXPECT_EQ(rellena("009", 2), "09");
    EXPECT_EQ(rellena("123", 2), "123");
    EXPECT_EQ(rellena(" 7 ", 2), "07");
    EXPECT_EQ(rellena("", 2), "");
    EXPECT_EQ(rellena("A1", 2), "A1");
    EXPECT_EQ(rellena("'--", 3), "'--");
}

}  // namespace

namespace {

// Each window's option indexes mean what its frames say: the same choice has
// different indexes in different windows.
TEST(ConcChoices, OptionIndexesByWindow) {
    // The box texts are state, jurisdiction, municipality, week, date from and date to; they come
    // out padded through S(), J() and M().
    const QStringList cajas{"9", "1", "5", "05", "01/02/2012", "03/02/2012"};
    {
        // The two month arguments are zero-based: 2 and 4 give March and May.
        const Elecciones e =
            eleccionesDe(descripcion(Ventana::ListaMX), {3, 5, 11, 15}, cajas, 2, 4, -1, "2012");
        EXPECT_EQ(e.lugar, TipoLugar::Residencia);
        EXPECT_EQ(e.nivel, NivelLugar::Jurisdiccion);
        EXPECT_EQ(e.sexo, "2");
        EXPECT_EQ(e.grupoEdad, GrupoEdadReporte::Preescolar);
        EXPECT_EQ(e.mesInicial, 3);
        EXPECT_EQ(e.mesFinal, 5);
        EXPECT_EQ(e.S(), "09");
        EXPECT_EQ(e.J(), "01");
        EXPECT_EQ(e.M(), "005");
    }
    {
        // The same index numbers pick different choices here than in ListaMX.
        const Elecciones e =
            eleccionesDe(descripcion(Ventana::ProgPrior), {1, 4, 7}, cajas, 0, 11, -1, "2012");
        EXPECT_EQ(e.lugar, TipoLugar::Defuncion);
        EXPECT_EQ(e.nivel, NivelLugar::Municipio);
        EXPECT_EQ(e.sexo, "9");
    }
    {
        const Elecciones e = eleccionesDe(descripcion(Ventana::PrinCau), {22, 2, 6, 10, 0}, cajas,
                                          0, 11, -1, "2012");
        EXPECT_EQ(e.reporte, 1);  // Lista GBD
        EXPECT_EQ(e.lugar, TipoLugar::Defuncion);
        EXPECT_EQ(e.nivel, NivelLugar::Municipio);
        EXPECT_EQ(e.sexo, "1");
        EXPECT_EQ(e.grupoEdad, GrupoEdadReporte::Otro);
    }
    {
        // Here the argument 4 after the two months ends up as the report kind.
        const Elecciones e =
            eleccionesDe(descripcion(Ventana::EdasIras), {1, 2, 6}, cajas, 0, 11, 4, "2012");
        EXPECT_FALSE(e.diarreica);
        EXPECT_EQ(e.lugar, TipoLugar::Residencia);
        EXPECT_EQ(e.nivel, NivelLugar::Municipio);
        EXPECT_EQ(e.reporte, 4);
    }
    {
        const Elecciones e = eleccionesDe(descripcion(Ventana::ListaDet), {1, 3, 4, 8, 11}, cajas,
                                          0, 11, -1, "2012");
        EXPECT_EQ(e.reporte, 1);  // Lista Uno
        EXPECT_EQ(e.lugar, TipoLugar::Residencia);
        EXPECT_EQ(e.periodo, TipoPeriodo::Fechas);
        EXPECT_EQ(e.fechaDe, "01/02/2012");
        EXPECT_EQ(e.fechaA, "03/02/2012");
        EXPECT_EQ(e.semana, "05");
        EXPECT_EQ(e.extras.value("tipoCausa").toInt(), 1);
    }
    // Every window names its menu item, and every option index once.
    QStringList items;
    // Within a window, no index may appear in two groups or twice in one, and each index the
    // window opens with must be one of its options.
    for (const DescripcionVentana &d : ventanas()) {
        items << d.item;
        QList<int> vistos;
        for (const GrupoOpciones &g : d.grupos)
            for (const Opcion &o : g.opciones) {
                EXPECT_FALSE(vistos.contains(o.indice)) << d.nombre.toStdString() << o.indice;
                vistos << o.indice;
            }
        for (int i : d.abreCon) EXPECT_TRUE(vistos.contains(i)) << d.nombre.toStdString() << i;
    }
    // Six windows, listed in menu order.
    EXPECT_EQ(items, (QStringList{"mnuRpt(0)", "mnuRpt(2)", "mnuRpt(4)", "mnuRpt(6)", "mnuRpt(8)",
                                  "mnuRpt(10)"}));
}

}  // namespace
