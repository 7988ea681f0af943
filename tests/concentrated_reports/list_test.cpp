// The detailed list, Lista Uno and the Mexican list on a seeded fixture of a
// few thousand deaths (two states, jurisdictions and municipalities; every age
// unit with ages on the band edges, 998 and 999; missing sex and cause;
// unknown months; causes of several chapters and groups, one without a list
// row): the work tables equal counts made here by looping over the fixture
// rows with this file's own band list. Then the runs as Pre&liminar drives
// them: selections, messages, the printed report.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <random>

#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/detailed_list.h"
#include "concentrated_reports/mexican_list.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

// Checks the detailed list, Lista Uno and the Mexican list against tallies worked out
// independently in this file. SetUp seeds 3000 deaths from a fixed-seed generator, stores each one
// as a certificate row and keeps its own MuerteLista copy in muertes_, keyed by folio. Each
// counting test builds the selecting condition and takes the matching copies through de(). It
// tallies them with listaDet or concGrupo, which are built on bandas and suma, with sinCeros
// dropping rows whose Total is zero. It then compares that Tabla with the work table read back by
// lee, while the other tests run whole reports through ejecutaReporte and check the recorded
// requests, the printed text and the user messages.
struct MuerteLista {
    QString folio, causa, clv, sexo;  // causa: the underlying cause, "" none; sexo "" null
    QVariant edad;
    // Month 0 is written to the certificate as the date 99/99/9999.
    int mes = 0;
};

// The bands of a death: (unit, age) -> band positions 0..22.
QList<int> bandas(const MuerteLista &m) {
    QList<int> r;
    // A null age becomes -1, which matches no range below and not 999, so such a death can only
    // get band 0.
    const int edad = m.edad.isNull() ? -1 : m.edad.toInt();
    // Any non-empty unit other than "3" puts the death in band 0 whatever its age; an empty unit
    // gives no band here.
    if (!m.clv.isEmpty() && m.clv != "3") r << 0;
    if (m.clv == "3") {
        // Inclusive ranges for unit "3"; row i feeds band i + 1, e.g. age 7 matches {5, 9} at i =
        // 4 and lands in band 5. Ages 0, 151 and 998 match no row.
        const int limites[][2] = {{1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 9},   {10, 14},
                                  {15, 19}, {20, 24}, {25, 29}, {30, 34}, {35, 39}, {40, 44},
                                  {45, 49}, {50, 54}, {55, 59}, {60, 64}, {65, 69}, {70, 74},
                                  {75, 79}, {80, 84}, {85, 150}};
        for (int i = 0; i < 21; ++i)
            if (edad >= limites[i][0] && edad <= limites[i][1]) r << i + 1;
    }
    // Band 22 is tested apart from the unit, so unit "1" with age 999 counts in bands 0 and 22,
    // while unit "3" with age 999 counts only in 22.
    if (edad == 999) r << 22;
    return r;
}

// Maps a cause's first letter to its chapter key; an empty cause or an unmapped letter yields "",
// which the tallies treat as no chapter. "Z999" maps to "21", a chapter SetUp never inserts into
// Capitulo.
QString capitulo(const QString &causa) {
    static const std::map<QChar, QString> c = {{'A', "01"}, {'C', "02"}, {'I', "09"},
                                               {'J', "10"}, {'X', "20"}, {'Z', "21"}};
    auto it = c.find(causa.isEmpty() ? QChar() : causa[0]);
    return it == c.end() ? QString() : it->second;
}

// Mexican-list group and chapter of each listed cause.
const std::map<QString, std::pair<QString, QString>> kGrupos = {
    {"A090", {"01", "01A"}}, {"A09X", {"01", "01A"}}, {"A00", {"01", "01B"}},
    {"A001", {"01", "01B"}}, {"J189", {"10", "10A"}}, {"C509", {"02", "02A"}},
    {"I219", {"09", "09A"}}, {"X599", {"20", "20A"}}};

using FilaLista = std::array<qlonglong, 24>;  // Total then the 23 bands
using Tabla = std::map<std::tuple<int, QString, QString>, FilaLista>;

// Adds the list catalogues and the seeded deaths on top of ConcDb, and holds the reference tallies
// the tests compare against.
class Listas : public prueba::ConcDb {
protected:
    void SetUp() override {
        ConcDb::SetUp();
        sql("INSERT INTO Capitulo (IDCapitulo, Descrip) VALUES ('01', 'INFECCIOSAS'), ('02', "
            "'TUMORES'), ('09', 'CIRCULATORIO'), ('10', 'RESPIRATORIO'), ('20', 'EXTERNAS')");
        // LISTADET gets one row per kGrupos cause, with LM_MORTA set to its Mexican-list group;
        // "Z999" gets no row.
        for (const auto &[causa, g] : kGrupos)
            sql("INSERT INTO LISTADET (CAUSA, DESCRIP, LM_MORTA) VALUES (?, ?, ?)",
                {causa, "CAUSA " + causa, g.second});
        sql("INSERT INTO LISTAMX (CAPITULO, GRUPO, DESCRIP_GRUPO) VALUES ('01', '01A', "
            "'DIARREA'), ('01', '01B', 'COLERA DE O''HARA'), ('10', '10A', 'NEUMONIA'), ('02', "
            "'02A', 'MAMA'), ('09', '09A', 'INFARTO'), ('20', '20A', 'EXTERNAS')");
        sql("INSERT INTO CatTipoEdad (IdTipoEdad, Descrip) VALUES ('3', 'AÑOS')");
        // The fixed seed 49 makes the 3000 deaths, and so every expected table, the same on each
        // run.
        std::mt19937 gen(49);
        // Picks a uniformly random element of l; l must not be empty.
        auto de = [&](const QStringList &l) {
            return l[std::uniform_int_distribution<int>(0, int(l.size()) - 1)(gen)];
        };
        // Lower-case "a09x" goes to the certificate as written, while the copy kept here is
        // upper-cased, so the expected tallies count it as "A09X".
        const QStringList causas = {"A090", "a09x", "A00", "A001", "J189", "C509",
                                    "I219", "X599", "Z999", ""};
        // Unit "3" is five entries of twelve, so roughly 1250 deaths carry an age band from 1 to
        // 21.
        const QStringList unidades = {"0", "1", "2", "3", "3", "3", "3", "3", "4", "8", "9", ""};
        // Ages sit on band edges (4/5, 14/15, 84/85, 150/151) and include 998 and 999, which
        // bandas treats apart.
        const QList<int> edades = {0,  1,  2,  3,  4,  5,  9,   10,  14,  15,  64, 65,
                                   84, 85, 86, 150, 151, 998, 999, 999, 30, 45};
        // The empty entry stores a null DEFSEXO; such deaths are left out of the detailed-list
        // tallies and of the Mexican list's sex rows.
        const QStringList sexos = {"1", "2", "2", "9", ""};
        // Entity "09" is drawn two times in three, so most deaths fall in the state base()
        // selects.
        const QStringList ents = {"09", "09", "15"}, mpos = {"002", "005", "010", "001"};
        // The 3000 inserts run in one transaction, closed by the COMMIT after the loop.
        sql("BEGIN");
        for (int i = 0; i < 3000; ++i) {
            MuerteLista m;
            // The folio is i padded to nine digits, e.g. 42 gives "000000042".
            m.folio = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
            // Three "<null>" entries beside the ten causes give a null composite cause about 3
            // times in 13; then, or when it is blank, the copy's cause falls back to the basic
            // cause.
            const QString comp = de(causas + QStringList{"<null>", "<null>", "<null>"});
            const QString bas = de(causas);
            m.causa = (comp == "<null>" || comp.trimmed().isEmpty() ? bas : comp).toUpper();
            m.clv = de(unidades);
            m.sexo = de(sexos);
            m.edad = edades[std::uniform_int_distribution<int>(0, int(edades.size()) - 1)(gen)];
            // Month 0 to 12 inclusive.
            m.mes = std::uniform_int_distribution<int>(0, 12)(gen);
            // Days 30 and 31 of January and 1 and 2 of February (week 05 crosses the month end).
            const int dia = m.mes <= 2 ? (m.mes == 1 ? 30 + i % 2 : 1 + i % 2) : 10;
            // For example i = 7 gives "31/01/2012" in month 1, "02/02/2012" in month 2 and
            // "10/06/2012" in month 6.
            const QString fecha = m.mes == 0 ? QStringLiteral("99/99/9999")
                                             : QStringLiteral("%1/%2/2012")
                                                   .arg(dia, 2, 10, QLatin1Char('0'))
                                                   .arg(m.mes, 2, 10, QLatin1Char('0'));
            // Empty strings reach the table as SQL NULL.
            auto nulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
            // DEFCAUSACOMP keeps a drawn "" as an empty string rather than NULL, so the
            // blank-composite fall-back is exercised too.
            cert(m.folio, {{"DEFENT_HAB", de(ents)},
                           {"DEFDEL_HAB", de(mpos)},
                           {"DEFENT_DEF", de(ents)},
                           {"DEFDEL_DEF", de(mpos)},
                           {"DEFCAUSACOMP", comp == "<null>" ? QVariant() : QVariant(comp)},
                           {"DEFCAUSABAS", nulo(bas)},
                           {"DEFCLV_EDA", nulo(m.clv)},
                           {"DEFSEXO", nulo(m.sexo)},
                           {"DEFEDAD", m.edad},
                           {"DEFFECH_DEF", fecha}});
            // Each stored copy matches one certificate row, so de() can map selected folios back
            // to it.
            muertes_.insert(m.folio, m);
        }
        sql("COMMIT");
    }

    // The deaths a condition selects (the condition is tested on its own).
    QList<MuerteLista> de(const Condicion &c) {
        QList<MuerteLista> r;
        // Runs the condition through ConcDb's folios, so the expected tallies start from exactly
        // the deaths the report's condition selects.
        for (const QString &f : folios(c.texto, c.valores)) r << muertes_.value(f);
        return r;
    }

    // Reads rows shaped as ORDEN, key, SEXO and 24 counts (Total, then bands 0 to 22 in bandas
    // order); a repeated key keeps the last row, and a failed query yields an empty table after
    // the EXPECT failure.
    Tabla lee(const QString &sql) {
        Tabla t;
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next()) {
            FilaLista f{};
            for (int i = 0; i < 24; ++i) f[i] = q.value(3 + i).toLongLong();
            t[{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()}] = f;
        }
        return t;
    }

    static void suma(Tabla &t, int orden, const QString &clave, const QString &sexo,
                     const MuerteLista &m, bool total) {
        // Adds one death to the row (orden, clave, sexo): to Total only when total is set, then
        // one per band, so a death in bands 0 and 22 adds two band counts.
        FilaLista &f = t[{orden, clave, sexo}];
        if (total) ++f[0];
        for (int b : bandas(m)) ++f[1 + b];
    }
    static void sinCeros(Tabla &t) {
        // Erase returns the next iterator, so no row is skipped; rows with Total 0 drop out of the
        // comparison.
        for (auto it = t.begin(); it != t.end();)
            it = it->second[0] == 0 ? t.erase(it) : std::next(it);
    }

    // LISTADETCOMPLETA worked out here: Total is the sum of the bands.
    static Tabla listaDet(const QList<MuerteLista> &ms, bool uno) {
        Tabla t;
        for (const MuerteLista &m : ms) {
            if (m.sexo.isEmpty()) continue;  // no band counts a death without sex
            const QString cap = capitulo(m.causa);
            // Orders 1 to 3 are the grand total, the chapter and the chapter by sex; the all-sexes
            // rows use sex "0".
            suma(t, 1, "", "0", m, false);
            if (!cap.isEmpty()) {
                suma(t, 2, cap, "0", m, false);
                suma(t, 3, cap, m.sexo, m, false);
            }
            // A death with no cause has no chapter either, so it counts only in order 1.
            if (m.causa.isEmpty()) continue;
            // Lista Uno drops orders 4 and 5, the three-character groupings; "A00" and "A001"
            // share the order-4 key "A00" but stay apart in orders 6 and 7.
            if (!uno) {
                suma(t, 4, m.causa.left(3), "0", m, false);
                suma(t, 5, m.causa.left(3), m.sexo, m, false);
            }
            suma(t, 6, m.causa, "0", m, false);
            suma(t, 7, m.causa, m.sexo, m, false);
        }
        // Total is filled afterwards as the band sum, so a death in no band (unit "3", age 0) adds
        // nothing and a death in two bands adds two.
        for (auto &[k, f] : t)
            for (int i = 1; i < 24; ++i) f[0] += f[i];
        sinCeros(t);
        return t;
    }

    // CONCGRUPO_LM worked out here for a life stage (bands summed) or General.
    static Tabla concGrupo(const QList<MuerteLista> &ms, const QList<int> &etapa) {
        Tabla t;
        for (const MuerteLista &m : ms) {
            // Causes outside kGrupos, such as "Z999" or "", get an empty chapter and group and so
            // appear only in orders 1 and 2.
            auto it = kGrupos.find(m.causa);
            const QString cap = it == kGrupos.end() ? "" : it->second.first;
            const QString grupo = it == kGrupos.end() ? "" : it->second.second;
            // Here Total counts deaths, not bands: order 1 includes deaths without sex, which
            // orders 2, 4 and 6 skip.
            suma(t, 1, "", "0", m, true);
            if (!m.sexo.isEmpty()) suma(t, 2, "", m.sexo, m, true);
            if (!cap.isEmpty()) {
                suma(t, 3, cap, "0", m, true);
                if (!m.sexo.isEmpty()) suma(t, 4, cap, m.sexo, m, true);
                suma(t, 5, grupo, "0", m, true);
                if (!m.sexo.isEmpty()) suma(t, 6, grupo, m.sexo, m, true);
            }
        }
        // For a life stage, Total becomes the sum of that stage's bands, e.g. Preescolar {1, 2, 3,
        // 4} with counts 5, 3, 0, 2 gives Total 10; the other band counts stay in the row.
        if (!etapa.isEmpty())
            for (auto &[k, f] : t) {
                f[0] = 0;
                for (int b : etapa) f[0] += f[1 + b];
            }
        // Rows with no death in the stage's bands then drop out.
        sinCeros(t);
        return t;
    }

    void TearDown() override {
        // The registry outlives the test: leave these windows without an engine.
        registraGenerador("frmRepListaDet", {});
        registraGenerador("frmRepListaMX", {});
        ConcDb::TearDown();
    }

    // Every test starts from state "09" and year 2012; the other choices keep their Elecciones
    // defaults.
    static Elecciones base() {
        Elecciones e;
        e.estado = "09";
        e.anio = "2012";
        return e;
    }

    // Seeded copies keyed by folio, filled only by SetUp.
    QMap<QString, MuerteLista> muertes_;
};

// The column order must follow lee: ORDEN, key, SEXO, Total, then the 23 bands in bandas positions
// 0 to 22; the key is CAUSAC when set, otherwise CAPITULO.
const char *kLeeLD =
    "SELECT ORDEN, coalesce(CAUSAC, CAPITULO), SEXO, SUMADETOTALXCAUSA, SUMADEMenor_A1, "
    "SUMADEIGUAL_A1, SUMADEIGUAL_A2, SUMADEIGUAL_A3, SUMADEIGUAL_A4, SUMADEENTRE_5A9, "
    "SUMADEENTRE_10A14, SUMADEENTRE_15A19, SUMADEENTRE_20A24, SUMADEENTRE_25A29, "
    "SUMADEENTRE_30A34, SUMADEENTRE_35A39, SUMADEENTRE_40A44, SUMADEENTRE_45A49, "
    "SUMADEENTRE_50A54, SUMADEENTRE_55A59, SUMADEENTRE_60A64, SUMADEENTRE_65A69, "
    "SUMADEENTRE_70A74, SUMADEENTRE_75A79, SUMADEENTRE_80A84, SUMADEMAS_DE85, SUMADEEDAD_NE "
    "FROM temp.LISTADETCOMPLETA";

// Has the same shape as kLeeLD for a Mexican-list table; an empty GRUPO gives the chapter as key,
// as in concGrupo, whose group rows are orders 5 and 6.
QString leeLM(const QString &tabla) {
    return "SELECT ORDEN, CASE WHEN GRUPO <> '' THEN GRUPO ELSE CAPITULO END, SEXO, Total, "
           "Menora_01, IGUALa_01, IGUALa_02, IGUALa_03, IGUALa_04, [05A_09], [10A_14], [15A_19], "
           "[20A_24], [25A_29], [30A_34], [35A_39], [40A_44], [45A_49], [50A_54], [55A_59], "
           "[60A_64], [65A_69], [70A_74], [75A_79], [80A_84], MASde_85, EDADNE FROM temp." +
           tabla;
}

TEST_F(Listas, DetailedListAndListaUnoEqualTheFixtureCounts) {
    report::RecordingPresenter rec;
    struct Caso {
        const char *nombre;
        std::function<void(Elecciones &)> pon;
    };
    // Each case changes base() in one way (place, municipality and months, a two-day range, or a
    // week), and each runs for both reports.
    const Caso casos[] = {
        {"whole year, state of death", [](Elecciones &) {}},
        {"residence, jurisdiction 01",
         [](Elecciones &e) {
             e.lugar = TipoLugar::Residencia;
             e.nivel = NivelLugar::Jurisdiccion;
             e.jurisdiccion = "01";
         }},
        {"municipality 2, March to May",
         [](Elecciones &e) {
             e.nivel = NivelLugar::Municipio;
             e.municipio = "2";
             e.mesInicial = 3;
             e.mesFinal = 5;
         }},
        {"dates across a month end",
         [](Elecciones &e) {
             // Of the fixture days 30/01, 31/01, 01/02 and 02/02, only the middle two fall in this
             // range.
             e.periodo = TipoPeriodo::Fechas;
             e.fechaDe = "31/01/2012";
             e.fechaA = "01/02/2012";
         }},
        {"week 05", [](Elecciones &e) {
             e.periodo = TipoPeriodo::Semana;
             e.semana = "05";
         }}};
    // Ten runs in order, so rec.shown[2k] is case k's detailed list and rec.shown[2k + 1] its
    // Lista Uno; index 8 is week 05's detailed list.
    for (const Caso &c : casos)
        for (int uno = 0; uno < 2; ++uno) {
            SCOPED_TRACE(std::string(c.nombre) + (uno ? " Lista Uno" : " Lista Detallada"));
            Elecciones e = base();
            // reporte 0 is the detailed list, 1 is Lista Uno.
            e.reporte = uno;
            c.pon(e);
            // The condition only picks the expected deaths, so the comparison checks the tallies
            // rather than the selection.
            const ResultadoCondicion r = fnArmaCondicionListaDet(db_, e);
            ASSERT_TRUE(r.ok);
            const QList<MuerteLista> ms = de(r.condicion);
            // Demands at least 11 deaths, so a match cannot come from two empty tables.
            ASSERT_GT(ms.size(), 10);
            ContextoReporte ctx(db_, e);
            ASSERT_EQ(prGeneraConcListaDet(ctx), FinReporte::Listo)
                << db::errorText(ctx.error).toStdString();
            const Tabla esperado = listaDet(ms, uno);
            const Tabla hecho = lee(kLeeLD);
            EXPECT_EQ(hecho.size(), esperado.size());
            EXPECT_TRUE(hecho == esperado);
        }
    // The printed report carries the period, the cause filter and the place.
    ASSERT_FALSE(rec.shown.isEmpty());
    // rec.shown[0] is the first case: the whole year, state 09, all causes.
    const auto &p = rec.shown[0].request.params;
    EXPECT_EQ(p.value("Periodo"), "DE ENERO A DICIEMBRE DEL 2012");
    EXPECT_EQ(p.value("FiltroCausas"), "VALNE - Todas las Causas");
    EXPECT_EQ(p.value("DescJurMpo"), "ESTADO: CIUDAD DE MEXICO");
    EXPECT_EQ(rec.shown[0].request.name, "rptConcListaDet");
    EXPECT_EQ(rec.shown[1].request.name, "rptConcListaUno");
    EXPECT_EQ(rec.shown[8].request.params.value("Periodo"), "Semana Núm. 05");
    const QString texto = rec.shown[0].document->allText();
    EXPECT_TRUE(texto.contains("CAUSA A09X")) << texto.left(2000).toStdString();
    EXPECT_TRUE(texto.contains("INFECCIOSAS"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("lista.pdf");
    // The PDF goes to a temporary directory removed with dir; the size check only demands a file
    // of some substance.
    ASSERT_TRUE(rec.shown[0].document->writePdf(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(Listas, ChosenChaptersOrCausesReachTheReportAsABoundSelection) {
    // Registers the report engines so ejecutaReporte can run frmRepListaDet by name.
    installGeneradoresConcentrados();
    report::RecordingPresenter rec;
    Elecciones e = base();
    // kTipoCausa 1 selects chapters and 2 selects causes; kClaves holds the chosen keys, which
    // reach the request as one selection on CAPITULO or CAUSAC.
    e.extras.insert(kTipoCausa, 1);
    e.extras.insert(kClaves, QStringList{"01", "10"});
    ASSERT_EQ(ejecutaReporte("frmRepListaDet", e, db_), FinReporte::Listo);
    ASSERT_EQ(rec.shown.size(), 1);
    const auto &sel = rec.shown[0].request.selection;
    ASSERT_EQ(sel.size(), 1);
    EXPECT_EQ(sel[0].column, "CAPITULO");
    EXPECT_EQ(sel[0].values, (QVariantList{"01", "10"}));
    EXPECT_EQ(rec.shown[0].request.params.value("FiltroCausas"), "Capitulo(s) Seleccionado(s)");
    const QString texto = rec.shown[0].document->allText();
    // J189 is in chapter 10 and C509 in chapter 02, so only the first prints.
    EXPECT_TRUE(texto.contains("CAUSA J189"));
    EXPECT_FALSE(texto.contains("CAUSA C509"));

    e.extras.insert(kTipoCausa, 2);
    e.extras.insert(kClaves, QStringList{"A00", "A09X"});
    ASSERT_EQ(ejecutaReporte("frmRepListaDet", e, db_), FinReporte::Listo);
    EXPECT_EQ(rec.shown.last().request.selection[0].column, "CAUSAC");
    const QString causas = rec.shown.last().document->allText();
    EXPECT_TRUE(causas.contains("CAUSA A09X"));
    EXPECT_FALSE(causas.contains("CAUSA J189"));

    // A chosen chapter without rows: the no-information message.
    ui_.clear();
    e.extras.insert(kTipoCausa, 1);
    // No fixture cause maps to chapter "15".
    e.extras.insert(kClaves, QStringList{"15"});
    EXPECT_EQ(ejecutaReporte("frmRepListaDet", e, db_), FinReporte::Detenido);
    EXPECT_EQ(ui_.lastMessage(),
              "No existe información para los datos que indico, verifique por favor...");
    EXPECT_EQ(ui_.status(), "Error.........");
}

TEST_F(Listas, DetailedListMessages) {
    installGeneradoresConcentrados();
    report::RecordingPresenter rec;
    struct Caso {
        std::function<void(Elecciones &)> pon;
        const char *mensaje;
    };
    const Caso casos[] = {
        {[](Elecciones &e) { e.mesInicial = 5, e.mesFinal = 4; },
         "El mes final no puede ser menor que el inicial, por favor  verifique...."},
        {[](Elecciones &e) { e.periodo = TipoPeriodo::Fechas, e.fechaDe = "01/01/2012"; },
         "Las fechas no pueden ir sin datos, por favor  verifique...."},
        {[](Elecciones &e) {
             e.periodo = TipoPeriodo::Fechas, e.fechaDe = "02/01/2012", e.fechaA = "01/01/2012";
         },
         "La fecha inicial no puede ser mayor que la fecha final, por favor  verifique...."},
        {[](Elecciones &e) {
             // With reporte 1 (Lista Uno), the same inverted dates expect a differently worded
             // message.
             e.reporte = 1, e.periodo = TipoPeriodo::Fechas, e.fechaDe = "02/01/2012",
             e.fechaA = "01/01/2012";
         },
         "Las fecha inicial no puede ser mayor que la fecha final, por favor  verifique...."},
        {[](Elecciones &e) { e.periodo = TipoPeriodo::Semana, e.semana = "30"; },
         "No existe información para la semana que indico, verifique por favor..."},
        {[](Elecciones &e) { e.nivel = NivelLugar::Jurisdiccion, e.jurisdiccion = "02", e.mesInicial = e.mesFinal = 1, e.periodo = TipoPeriodo::Fechas, e.fechaDe = e.fechaA = "05/07/2013"; },
         "No existe información para los datos que indico, verifique por favor..."},
    };
    // Each case starts from base() with a cleared ui_ and must stop before printing.
    for (const Caso &c : casos) {
        ui_.clear();
        Elecciones e = base();
        c.pon(e);
        EXPECT_EQ(ejecutaReporte("frmRepListaDet", e, db_), FinReporte::Detenido) << c.mensaje;
        EXPECT_EQ(ui_.lastMessage(), c.mensaje);
    }
    // No case reached the presenter.
    EXPECT_TRUE(rec.shown.isEmpty());
}

TEST_F(Listas, MexicanListByLifeStageEqualsTheFixtureCounts) {
    report::RecordingPresenter rec;
    // Maps each life stage to its bandas positions; General's empty list keeps Total as the count
    // of deaths.
    const QList<std::pair<GrupoEdadReporte, QList<int>>> etapas = {
        {GrupoEdadReporte::General, {}},
        {GrupoEdadReporte::Infantil, {0}},
        {GrupoEdadReporte::Preescolar, {1, 2, 3, 4}},
        {GrupoEdadReporte::Escolar, {5, 6}},
        {GrupoEdadReporte::Productiva, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {GrupoEdadReporte::Posproductiva, {17, 18, 19, 20, 21}},
        {GrupoEdadReporte::NoEspecificado, {22}}};
    // lugar 0 is the state of death over the whole year, lugar 1 is residence in jurisdiction 01
    // from February to July; the seven stages of lugar 0 come first, so rec.shown[7] is lugar 1
    // General.
    for (int lugar = 0; lugar < 2; ++lugar)
        for (const auto &[g, bandasEtapa] : etapas) {
            SCOPED_TRACE(int(g) * 10 + lugar);
            Elecciones e = base();
            e.grupoEdad = g;
            if (lugar) {
                e.lugar = TipoLugar::Residencia;
                e.nivel = NivelLugar::Jurisdiccion;
                e.jurisdiccion = "01";
                e.mesInicial = 2;
                e.mesFinal = 7;
            }
            // The expected deaths come from the place and month conditions joined with y.
            ResultadoCondicion r = terminoLugar(db_, e);
            Condicion c = terminoMeses(e);
            c.y(r.condicion.texto, r.condicion.valores);
            const QList<MuerteLista> ms = de(c);
            ContextoReporte ctx(db_, e);
            ASSERT_EQ(prGeneraConcListaMX(ctx), FinReporte::Listo)
                << db::errorText(ctx.error).toStdString() << ctx.problema.toStdString()
                << ui_.lastMessage().toStdString();
            const Tabla esperado = concGrupo(ms, bandasEtapa);
            EXPECT_EQ(lee(leeLM("CONCGRUPO_LM")).size(), esperado.size());
            EXPECT_TRUE(lee(leeLM("CONCGRUPO_LM")) == esperado);
        }
    EXPECT_EQ(rec.shown[0].request.name, "rptConcListaMX");
    EXPECT_EQ(rec.shown[2].request.name, "rptConcLMX_PREESC");
    EXPECT_EQ(rec.shown[2].request.params.value("GrupoEdad"), "Preescolar");
    EXPECT_EQ(rec.shown[7].request.params.value("Periodo"), "DE FEBRERO A JULIO DEL 2012");
    EXPECT_EQ(rec.shown[7].request.params.value("DescLugar"), "ENTIDAD DE RESIDENCIA HABITUAL");
    // A quote in a description prints as it is.
    EXPECT_TRUE(rec.shown[0].document->allText().contains("COLERA DE O'HARA"));

    // A life-stage report prints the bands of its stage only, so the bands of
    // every printed row add up to its Total; the general one prints them all.
    const QStringList bandas = {"< 1",   "1",     "2",     "3",     "4",      "5-9",
                                "10-14", "15-19", "20-24", "25-29", "30-34",  "35-39",
                                "40-44", "45-49", "50-54", "55-59", "60-64",  "65-69",
                                "70-74", "75-79", "80-84", "85 y +", "N.E."};
    // Checks only the first seven reports, the lugar 0 run of each stage.
    for (int k = 0; k < etapas.size(); ++k) {
        const QList<int> &deLaEtapa = etapas[k].second;
        SCOPED_TRACE(rec.shown[k].request.name.toStdString());
        QStringList cabecera = {"Clave", "Descripción", "Sexo", "Total"};
        for (int b = 0; b < bandas.size(); ++b)
            if (deLaEtapa.isEmpty() || deLaEtapa.contains(b)) cabecera << bandas[b];
        const report::Document &d = *rec.shown[k].document;
        bool conCabecera = false;
        int filas = 0;
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString &linea : d.pageText(p)) {
                // Cells print separated by " | "; a line counts as a row when it has the header's
                // cell count and a sex label in the third cell.
                const QStringList c = linea.split(" | ");
                if (c == cabecera) conCabecera = true;
                if (deLaEtapa.isEmpty() || c.size() != cabecera.size() ||
                    !QStringList{"TOTAL", "HOMBRES", "MUJERES", "NO ESP."}.contains(c[2]))
                    continue;
                qlonglong suma = 0;
                // The cells from the fifth on are the stage's bands, and their sum must equal
                // Total in the fourth cell.
                for (int i = 4; i < c.size(); ++i) suma += c[i].toLongLong();
                EXPECT_EQ(suma, c[3].toLongLong()) << linea.toStdString();
                ++filas;
            }
        EXPECT_TRUE(conCabecera);
        // General skips the row check, so only the stages must print rows.
        if (!deLaEtapa.isEmpty()) {
            EXPECT_GT(filas, 0);
        }
    }
}

TEST_F(Listas, MexicanListPreescolarWomenPrintsWomenOnly) {
    installGeneradoresConcentrados();
    report::RecordingPresenter rec;
    Elecciones e = base();
    e.grupoEdad = GrupoEdadReporte::Preescolar;
    e.sexo = "2";
    ASSERT_EQ(ejecutaReporte("frmRepListaMX", e, db_), FinReporte::Listo);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].request.params.value("DescSexo"), "Mujeres");
    const QString t = rec.shown[0].document->allText();
    EXPECT_TRUE(t.contains("MUJERES"));
    EXPECT_FALSE(t.contains("HOMBRES"));
    EXPECT_FALSE(t.contains("NO ESP."));
    // A state missing from the catalogue stops with the no-information message.
    ui_.clear();
    e.estado = "31";
    EXPECT_EQ(ejecutaReporte("frmRepListaMX", e, db_), FinReporte::Detenido);
    EXPECT_EQ(ui_.lastMessage(),
              "No existe información para los datos que indico, verifique por favor...");
    // The stopped run adds no report.
    EXPECT_EQ(rec.shown.size(), 1);
    // Nothing of the run stays in the database.
    QSqlQuery q(db_);
    // The temp table is gone after the run, so selecting from it fails.
    EXPECT_FALSE(q.exec("SELECT 1 FROM temp.CONCGRUPO_LM"));
}

TEST_F(Listas, MexicanListOtherAgeGroup) {
    installGeneradoresConcentrados();
    report::RecordingPresenter rec;
    int preguntas = 0;
    // Counts the title prompts and answers each with a two-line title and a footer; the quote
    // checks that it prints as it is.
    alPedirTitulos([&]() -> std::optional<TitulosReporte> {
        ++preguntas;
        return TitulosReporte{"TITULO DE O'BRIEN\nSEGUNDA", "PIE"};
    });
    const struct {
        QString unidad;
        int de, a;
    } grupos[] = {{"3", 15, 24}, {"3", 0, 4}, {"1", 0, 30}};
    for (const auto &g : grupos) {
        Elecciones e = base();
        e.grupoEdad = GrupoEdadReporte::Otro;
        e.grupoOtro.unidad = g.unidad;
        e.grupoOtro.inferior = g.de;
        e.grupoOtro.superior = g.a;
        e.mesInicial = 3;
        e.mesFinal = 9;
        ContextoReporte ctx(db_, e);
        ASSERT_EQ(prGeneraConcListaMX(ctx), FinReporte::Listo)
            << db::errorText(ctx.error).toStdString();
        ResultadoCondicion r = terminoLugar(db_, e);
        Condicion c = terminoMeses(e);
        c.y(r.condicion.texto, r.condicion.valores);
        QList<MuerteLista> ms;
        // Expected deaths have the same unit, an age inside the inclusive range and a sex; deaths
        // without sex are left out.
        for (const MuerteLista &m : de(c)) {
            const int edad = m.edad.isNull() ? -1 : m.edad.toInt();
            if (m.clv == g.unidad && edad >= g.de && edad <= g.a && !m.sexo.isEmpty()) ms << m;
        }
        Tabla esperado = concGrupo(ms, {});
        // CONCGPOOTROS_LM is read with Total only, so each expected row keeps f[0] with zeroed
        // bands, as do the rows read below.
        for (auto &[k, f] : esperado) f = FilaLista{f[0]};
        QSqlQuery q(db_);
        Tabla hecho;
        ASSERT_TRUE(q.exec("SELECT ORDEN, CASE WHEN GRUPO <> '' THEN GRUPO ELSE CAPITULO END, "
                           "SEXO, Total FROM temp.CONCGPOOTROS_LM"));
        while (q.next())
            hecho[{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()}] =
                FilaLista{q.value(3).toLongLong()};
        EXPECT_TRUE(hecho == esperado) << g.unidad.toStdString() << g.de;
    }
    // There is one title prompt per finished run.
    EXPECT_EQ(preguntas, 3);
    ASSERT_EQ(rec.shown.size(), 3);
    const auto &p = rec.shown[0].request.params;
    EXPECT_EQ(rec.shown[0].request.name, "rptConcLMX_OGE");
    EXPECT_EQ(p.value("GrupoEdad"), "15 A 24 AÑOS");
    // Unit "1" gives "Años" where unit "3" gives "AÑOS".
    EXPECT_EQ(rec.shown[2].request.params.value("GrupoEdad"), "0 A 30 Años");
    EXPECT_EQ(p.value("sTitulo"), "TITULO DE O'BRIEN\nSEGUNDA");
    EXPECT_EQ(p.value("sPiePagina"), "PIE");
    EXPECT_TRUE(rec.shown[0].document->allText().contains("O'BRIEN"));

    // A group without deaths, and a sex without deaths in the group.
    Elecciones e = base();
    e.grupoEdad = GrupoEdadReporte::Otro;
    // Ages 200 to 300 match no fixture death.
    e.grupoOtro = {"3", 200, 300, "NADIE"};
    ui_.clear();
    EXPECT_EQ(ejecutaReporte("frmRepListaMX", e, db_), FinReporte::Detenido);
    EXPECT_EQ(ui_.lastMessage(),
              "No existe información para los datos que indico, verifique por favor...");
    EXPECT_EQ(ui_.status(), "Error.........");
    // Removing the sex-9 deaths leaves the chosen group with none of that sex.
    sql("DELETE FROM DEFUNCIONES WHERE DEFSEXO = '9'");
    e.grupoOtro = {"3", 0, 150, "TODOS"};
    e.sexo = "9";
    ui_.clear();
    EXPECT_EQ(ejecutaReporte("frmRepListaMX", e, db_), FinReporte::Detenido);
    // This stop shows a shorter status than the no-information one.
    EXPECT_EQ(ui_.status(), "Error.....");
    // Neither stopped run asked for titles.
    EXPECT_EQ(preguntas, 3);
    // An empty callback keeps the lambda, which captures the local preguntas, from being called
    // after this test.
    alPedirTitulos({});
}

}  // namespace
