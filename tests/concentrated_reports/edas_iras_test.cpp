// The EDA/IRA concentrates on a seeded fixture of a few thousand deaths on the
// edges (age units 0-4, 8, 9; ages 0, 1, 4, 5; every site and affiliation code;
// a missing sex; unknown months; the completed cause or, without it, the basic
// cause): each table equals counts worked out here by
// looping over the fixture rows. Then the run as Pre&liminar drives it: the
// report shown with its parameters, the messages of kinds without a report,
// of reversed months and of no deaths, and the trap of a failure. Nothing of a
// run stays in the database.

#include <gtest/gtest.h>

#include <random>

#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/edas_iras.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

// One fixture row as the test reads it back; '<null>' marks a column inserted as SQL NULL.
struct MuerteEdas {
    QString folio, entHab, delHab, entDef, delDef, causaComp, causaBas, clv, sitio, derecho, sexo;
    // The cause the reports compare: the completed code, else the basic cause.
    QString causa() const {
        // A blank or null completed code falls back: ' ' with basic cause J00X compares as J00X.
        return causaComp.trimmed().isEmpty() || causaComp == "<null>" ? causaBas : causaComp;
    }
    QVariant edad;
    int mes;  // 0: unknown
};

class EdasIras : public prueba::ConcDb {
protected:
    void SetUp() override {
        ConcDb::SetUp();
        // A fixed seed makes the 3000 rows the same on every run, so a failing count reproduces.
        std::mt19937 gen(48);
        // Picks uniformly from a list, so repeated entries weight the draw: unit 3 comes four
        // times in ten, and state 09 three times in four.
        auto de = [&](const QStringList &l) {
            return l[std::uniform_int_distribution<int>(0, int(l.size()) - 1)(gen)];
        };
        // Codes on both sides of the A00–A09X and J00–J22X bounds, a three-character A00, and an
        // empty code.
        const QStringList causas = {"A00X", "A001", "A090", "A09X", "A10X", "J00X",
                                    "J22X", "J300", "B010", "A00",  ""};
        const QStringList unidades = {"0", "1", "2", "3", "3", "3", "3", "4", "8", "9"};
        const QStringList sitios = {"0", "1", "2", "3",  "4",  "5",     "6",
                                    "7", "8", "9", "01", "11", "<null>"};
        const QStringList derechos = {"01", "02", "03", "04", "05", "06",    "07",
                                      "08", "09", "10", "99", "1",  "<null>"};
        const QStringList sexos = {"1", "2", "9", "<null>"};
        const QStringList ents = {"09", "09", "09", "15"};
        // 004 is not in CATMPO, so those rows belong to no jurisdiction.
        const QStringList mpos = {"002", "005", "010", "004"};
        const QList<int> edades = {0, 1, 4, 5, 30, 999};
        // A single transaction, so the 3000 inserts commit once.
        sql("BEGIN");
        for (int i = 0; i < 3000; ++i) {
            MuerteEdas m;
            // Nine digits with leading zeros, 7 giving 000000007, so text order matches insertion
            // order.
            m.folio = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
            m.entHab = de(ents);
            m.delHab = de(mpos);
            m.entDef = de(ents);
            m.delDef = de(mpos);
            // Two extra nulls and a blank make the fallback to the basic cause frequent.
            m.causaComp = de(causas + QStringList{"<null>", "<null>", " "});
            m.causaBas = de(causas);
            m.clv = de(unidades);
            m.sitio = de(sitios);
            m.derecho = de(derechos);
            m.sexo = de(sexos);
            m.edad = edades[std::uniform_int_distribution<int>(0, int(edades.size()) - 1)(gen)];
            m.mes = std::uniform_int_distribution<int>(0, 12)(gen);
            // Day 10 of the drawn month, so 3 gives 10/03/2012; month 0 gets the all-nine date.
            const QString fecha =
                m.mes == 0 ? QStringLiteral("99/99/9999")
                           : QStringLiteral("10/%1/2012").arg(m.mes, 2, 10, QLatin1Char('0'));
            auto nulo = [](const QString &s) { return s == "<null>" ? QVariant() : QVariant(s); };
            cert(m.folio, {{"DEFENT_HAB", m.entHab},
                           {"DEFDEL_HAB", m.delHab},
                           {"DEFENT_DEF", m.entDef},
                           {"DEFDEL_DEF", m.delDef},
                           {"DEFCAUSACOMP", nulo(m.causaComp)},
                           {"DEFCAUSABAS", m.causaBas},
                           {"DEFCLV_EDA", m.clv},
                           {"DEFSITIO", nulo(m.sitio)},
                           {"DEFDERECHO", nulo(m.derecho)},
                           {"DEFSEXO", nulo(m.sexo)},
                           {"DEFEDAD", m.edad},
                           {"DEFFECH_DEF", fecha}});
            muertes_ << m;
        }
        sql("COMMIT");
    }

    // The deaths a report counts, worked out from the rows.
    QList<MuerteEdas> contadas(const Elecciones &e, bool porMes) const {
        const QString de = e.diarreica ? "A00" : "J00";
        const QString a = e.diarreica ? "A09X" : "J22X";
        QStringList mposJur;
        // Mirrors the fixture's CATMPO rows; an empty list, as for jurisdiction 03, leaves the
        // whole state.
        if (e.nivel == NivelLugar::Jurisdiccion)
            for (const auto &[edo, mpo, jur] :
                 std::initializer_list<std::tuple<const char *, const char *, const char *>>{
                     {"09", "002", "01"},
                     {"09", "005", "01"},
                     {"09", "010", "02"},
                     {"09", "777", "01"},
                     {"09", "999", "02"},
                     {"15", "001", "01"}})
                if (e.S() == edo && e.J() == jur) mposJur << mpo;
        QList<MuerteEdas> r;
        for (const MuerteEdas &m : muertes_) {
            const QString causa = m.causa();
            if (causa < de || causa > a || causa.isEmpty()) continue;
            const int edad = m.edad.toInt();
            const bool menor =
                m.clv == "0" || m.clv == "1" || m.clv == "2" || (m.clv == "3" && edad < 5);
            if (!menor) continue;
            const bool hab = e.lugar == TipoLugar::Residencia;
            const QString ent = hab ? m.entHab : m.entDef, del = hab ? m.delHab : m.delDef;
            if (ent != e.S()) continue;
            if (e.nivel == NivelLugar::Municipio && del != e.M()) continue;
            if (e.nivel == NivelLugar::Jurisdiccion && !mposJur.isEmpty() && !mposJur.contains(del))
                continue;
            const bool todoElAnio = e.mesInicial == 1 && e.mesFinal == 12;
            // Months 3 to 7 keep mes 3 through 7 and drop mes 0; months 1 to 12 without porMes
            // keep everything.
            if ((porMes || !todoElAnio) && (m.mes < e.mesInicial || m.mes > e.mesFinal)) continue;
            r << m;
        }
        return r;
    }

    // Six counters in column order: 01, 02, 03, the others 04–08 and 99, codes outside the known
    // list such as 10 or 1, and 09. Each non-null code lands in exactly one counter and null rows
    // in none, though they still count in the total.
    static QList<qlonglong> derechohabiencia(const QList<MuerteEdas> &l) {
        QList<qlonglong> c(6, 0);
        const QStringList otros = {"04", "05", "06", "07", "08", "99"};
        const QStringList conocidos = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "99"};
        for (const MuerteEdas &m : l) {
            if (m.derecho == "<null>") continue;
            if (m.derecho == "01") ++c[0];
            if (m.derecho == "02") ++c[1];
            if (m.derecho == "03") ++c[2];
            if (otros.contains(m.derecho)) ++c[3];
            if (!conocidos.contains(m.derecho)) ++c[4];
            if (m.derecho == "09") ++c[5];
        }
        return c;
    }

    // Reads every column as an integer, one list per row.
    QList<QList<qlonglong>> filas(const QString &sql) {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql)) << db::errorText(q.lastError()).toStdString();
        QList<QList<qlonglong>> r;
        while (q.next()) {
            QList<qlonglong> f;
            for (int i = 0; i < q.record().count(); ++i) f << q.value(i).toLongLong();
            r << f;
        }
        return r;
    }

    // Run tables are temporary, so a leftover would show in sqlite_temp_master.
    int temporales() {
        return db::scalar(db_,
                          "SELECT count(*) FROM sqlite_temp_master WHERE name LIKE 'EDASIRAS%'")
            .toInt();
    }

    QList<MuerteEdas> muertes_;
};

// Each variant starts from the previous one, so state 9 and year 2012 carry through, and the third
// still holds jurisdiction 1 while its level is municipality.
QList<Elecciones> variantesEdas() {
    QList<Elecciones> l;
    Elecciones e;
    e.estado = "9";
    e.anio = "2012";
    l << e;  // diarrhoeal, place of death, state, whole year
    e.diarreica = false;
    e.lugar = TipoLugar::Residencia;
    e.nivel = NivelLugar::Jurisdiccion;
    e.jurisdiccion = "1";
    e.mesInicial = 3;
    e.mesFinal = 7;
    l << e;
    e.diarreica = true;
    e.lugar = TipoLugar::Defuncion;
    e.nivel = NivelLugar::Municipio;
    e.municipio = "10";
    e.mesInicial = 12;
    e.mesFinal = 12;
    l << e;
    return l;
}

TEST_F(EdasIras, TablesEqualTheCountsOfTheFixtureRows) {
    // Lives across the loop, so it collects the nine reports, three per variant, that are checked
    // after it.
    report::RecordingPresenter rec;
    int n = 0;
    for (const Elecciones &e : variantesEdas()) {
        SCOPED_TRACE(++n);
        const QList<MuerteEdas> todas = contadas(e, false);
        // A non-empty expectation keeps the table checks from passing as zero against zero.
        ASSERT_FALSE(todas.isEmpty());
        {
            ContextoReporte ctx(db_, e);
            ASSERT_EQ(prGeneraEDASIRAS_SO(ctx), FinReporte::Listo)
                << db::errorText(ctx.error).toStdString();
            qlonglong um = 0, ho = 0;
            // Site codes 0 to 8 count in TOT_UM and anything else, such as 9, 01 or 11, in TOT_HO;
            // null sites count in neither, though TOTAL includes them.
            const QStringList unidad = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
            for (const MuerteEdas &m : todas) {
                if (m.sitio == "<null>") continue;
                (unidad.contains(m.sitio) ? um : ho)++;
            }
            EXPECT_EQ(filas("SELECT TOTAL, TOT_UM, TOT_HO FROM temp.EDASIRAS_SO"),
                      (QList<QList<qlonglong>>{{todas.size(), um, ho}}));
            // The box text '9' is stored padded.
            EXPECT_EQ(db::scalar(db_, "SELECT EDO FROM temp.EDASIRAS_SO").toString(), "09");
        }
        {
            ContextoReporte ctx(db_, e);
            ASSERT_EQ(prGeneraEDASIRAS_DH_PORC(ctx), FinReporte::Listo);
            QList<qlonglong> esperada{todas.size()};
            esperada += derechohabiencia(todas);
            EXPECT_EQ(
                filas("SELECT TOTAL, TOT_ZOL, TOT_IMSS, TOT_ISSSTE, TOT_OTRO, TOT_COMB, TOT_SI "
                      "FROM temp.EDASIRAS_DH_PORC"),
                (QList<QList<qlonglong>>{esperada}));
        }
        {
            ContextoReporte ctx(db_, e);
            ASSERT_EQ(prGeneraEDASIRAS_DH(ctx), FinReporte::Listo);
            const QList<MuerteEdas> porMes = contadas(e, true);
            QList<QList<qlonglong>> esperadas;
            // One expected row per month of the span, in order, even for a month without deaths.
            for (int m = e.mesInicial; m <= e.mesFinal; ++m) {
                QList<MuerteEdas> delMes;
                for (const MuerteEdas &x : porMes)
                    if (x.mes == m) delMes << x;
                QList<qlonglong> f{m, delMes.size()};
                f += derechohabiencia(delMes);
                esperadas << f;
            }
            EXPECT_EQ(
                filas(
                    "SELECT CAST(MES AS INTEGER), TOTAL, TOT_ZOL, TOT_IMSS, TOT_ISSSTE, TOT_OTRO, "
                    "TOT_COMB, TOT_SI FROM temp.EDASIRAS_DH ORDER BY rowid"),
                esperadas);
            // MES is two-digit text: a span starting in March reads 03.
            EXPECT_EQ(db::scalar(db_, "SELECT min(MES) FROM temp.EDASIRAS_DH").toString(),
                      QStringLiteral("%1").arg(e.mesInicial, 2, 10, QLatin1Char('0')));
        }
        // Dropped so the next variant's run starts without them.
        sql("DROP TABLE temp.EDASIRAS_SO");
        sql("DROP TABLE temp.EDASIRAS_DH_PORC");
        sql("DROP TABLE temp.EDASIRAS_DH");
    }
    ASSERT_EQ(rec.shown.size(), 9);
    EXPECT_EQ(rec.shown[0].request.name, "rptEDASIRAS_SO");
    EXPECT_EQ(rec.shown[1].request.name, "rptEDASIRAS_DHPOR");
    EXPECT_EQ(rec.shown[2].request.name, "rptEDASIRAS_DHE");
    // Index 3 is the first report of the second variant: respiratory, residence, jurisdiction 1,
    // March to July.
    const QVariantMap p = rec.shown[3].request.params;
    EXPECT_EQ(p.value("TipoEnf"), "RESPIRATORIA");
    EXPECT_EQ(p.value("DescJurMpo"), "CIUDAD DE MEXICO ");
    EXPECT_EQ(p.value("Periodo"), "DE MARZO A JULIO DEL 2012");
    EXPECT_EQ(p.value("DescLugar"), "RESIDENCIA HABITUAL");
    EXPECT_EQ(rec.shown[0].request.params.value("DescLugar"), "DEFUNCION");
    // The printed shares and the institutions' names.
    const QString dhpor = rec.shown[1].document->allText();
    EXPECT_TRUE(dhpor.contains("SEGURO POPULAR")) << dhpor.toStdString();
    // 100.00 must appear among the printed shares.
    EXPECT_TRUE(dhpor.contains("100.00")) << dhpor.toStdString();
    // DUVO_CONC_SHOT=<folder> keeps the three reports as PDF files to look at.
    if (const QString carpeta = qEnvironmentVariable("DUVO_CONC_SHOT"); !carpeta.isEmpty())
        for (int i = 3; i < 6; ++i)
            rec.shown[i].document->writePdf(carpeta + "/" + rec.shown[i].request.name + ".pdf");
    // Index 5 is the monthly report of that same variant.
    const QString dhe = rec.shown[5].document->allText();
    EXPECT_TRUE(dhe.contains("ISSSTE")) << dhe.toStdString();
    // Months in calendar order, whatever their names.
    const QString cuerpo = dhe.mid(dhe.indexOf("OTRAS CLAVES"));
    EXPECT_LT(cuerpo.indexOf("MARZO"), cuerpo.indexOf("ABRIL")) << dhe.toStdString();
    EXPECT_LT(cuerpo.indexOf("JUNIO"), cuerpo.indexOf("JULIO")) << dhe.toStdString();
    EXPECT_EQ(rec.shown[5].request.title, "Mensuales por Derechohabiencia");
}

TEST_F(EdasIras, PreliminarRunsInOneTrapAndLeavesNothingBehind) {
    // Registers the engine that ejecutaReporte looks up for this window; without it, as the last
    // test shows, a window only gets the not-available message.
    installEdasIras();
    report::RecordingPresenter rec;
    Elecciones e = variantesEdas().first();
    const QString v = "frmRepEDAS_IRAS";

    // One report is shown; the status line ends empty, but its history keeps the wait text.
    e.reporte = kSitioOcurrencia;
    EXPECT_EQ(ejecutaReporte(v, e), FinReporte::Listo);
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(ui_.status(), "");
    EXPECT_TRUE(ui_.statusHistory.contains("Generando reporte, por favor espere....."));
    EXPECT_EQ(temporales(), 0);

    // Kinds without a report.
    for (int k : {2, 3, 5, 6}) {
        ui_.clear();
        e.reporte = k;
        EXPECT_EQ(ejecutaReporte(v, e), FinReporte::Detenido);
        ASSERT_EQ(ui_.messages().size(), 1) << k;
        EXPECT_TRUE(ui_.lastMessage().contains("no está disponible")) << k;
    }
    EXPECT_EQ(rec.shown.size(), 1);

    // Reversed months are refused; a period of one month is a period.
    e.reporte = kMensualesDerechohabiencia;
    // A span of one month, even December alone, runs and brings the shown reports to three.
    const struct {
        int desde, hasta;
        FinReporte fin;
    } periodos[] = {{5, 3, FinReporte::Detenido}, {3, 3, FinReporte::Listo}, {12, 12, FinReporte::Listo}};
    for (const auto &p : periodos) {
        SCOPED_TRACE(std::to_string(p.desde) + "-" + std::to_string(p.hasta));
        ui_.clear();
        e.mesInicial = p.desde;
        e.mesFinal = p.hasta;
        EXPECT_EQ(ejecutaReporte(v, e), p.fin);
        if (p.fin == FinReporte::Detenido) {
            EXPECT_EQ(ui_.lastMessage(),
                      "El mes final no puede ser menor que el inicial, por favor  verifique....");
        } else {
            EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.lastMessage().toStdString();
        }
        EXPECT_EQ(temporales(), 0);
    }
    EXPECT_EQ(rec.shown.size(), 3);

    // No deaths in the place: every kind says so, prints nothing, keeps nothing.
    e.mesInicial = 1;
    e.mesFinal = 12;
    e.nivel = NivelLugar::Municipio;
    // No fixture row uses municipality 999, so every kind finds nothing.
    e.municipio = "999";
    for (int k : {0, 1, 4}) {
        ui_.clear();
        e.reporte = k;
        EXPECT_EQ(ejecutaReporte(v, e), FinReporte::Detenido) << k;
        EXPECT_EQ(
            ui_.lastMessage(),
            "No hay registros que cumplan las condiciones establecidas, \rrevise por favor.....");
        EXPECT_EQ(ui_.lastBox()->title, "Reportes");
        EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
        EXPECT_EQ(temporales(), 0);
    }
    EXPECT_EQ(rec.shown.size(), 3);

    // A statement the database refuses: one box, the error status, nothing kept.
    ui_.clear();
    // SQLite table names ignore case, so this drops the fixture's CATMPO, and a statement that
    // reads it fails partway through the run.
    sql("DROP TABLE CatMpo");
    e.nivel = NivelLugar::Jurisdiccion;
    e.jurisdiccion = "01";
    e.reporte = kDerechohabienciaPorc;
    EXPECT_EQ(ejecutaReporte(v, e), FinReporte::Error);
    EXPECT_EQ(ui_.status(), "Error.........");
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains(" - ")) << ui_.lastMessage().toStdString();
    EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(temporales(), 0);
    EXPECT_EQ(rec.shown.size(), 3);
}

TEST_F(EdasIras, AWindowWithoutItsEngineSaysSo) {
    // frmRepListaDet has no engine installed here, so the run stops with the generic message.
    EXPECT_EQ(ejecutaReporte("frmRepListaDet", Elecciones{}), FinReporte::Detenido);
    EXPECT_EQ(ui_.lastMessage(), "Este reporte aún no está disponible en esta versión.");
}

}  // namespace
