// The report by programme and the priority-programme concentrate. The
// programme report: nine counts by age position and their populations, the
// rates printed (3 over 7 is 42857.14, 1 over 3 is 33333.33), women-only
// programmes, a missing population and the messages. The concentrate, on a
// seeded fixture of a few thousand deaths over every kind of row (ranges,
// codes, lists, unions, exclusions, causes outside the list, every age unit):
// each of the 75 rows by 20 bands equals counts worked out here from the rows.

#include <gtest/gtest.h>

#include <random>

#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/rates_priority_programmes.h"
#include "concentrated_reports/rates_programmes.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

class Programas : public prueba::ConcDb {
protected:
    void SetUp() override {
        ConcDb::SetUp();
        installGeneradoresConcentrados();
    }
    // Reads every column as a long long; NULL becomes -1, so a missing population shows as -1.
    QList<QList<qlonglong>> filas(const QString &sql) {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql)) << db::errorText(q.lastError()).toStdString();
        QList<QList<qlonglong>> r;
        while (q.next()) {
            QList<qlonglong> f;
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.value(i).isNull() ? -1 : q.value(i).toLongLong());
            r << f;
        }
        return r;
    }
    int folio_ = 0;
    // Writes one certificate dated day 10 of the given month of 2012, with the same place for
    // occurrence and residence.
    void muerte(const char *ent, const char *causa, const char *sexo, const char *unidad,
                int edad, int mes = 6, const char *mpo = "002") {
        cert(QStringLiteral("%1").arg(++folio_, 9, 10, QLatin1Char('0')),
             {{"DEFENT_DEF", ent},
              {"DEFDEL_DEF", mpo},
              {"DEFENT_HAB", ent},
              {"DEFDEL_HAB", mpo},
              {"DEFCAUSABAS", causa},
              {"DEFSEXO", sexo},
              {"DEFCLV_EDA", unidad},
              {"DEFEDAD", edad},
              {"DEFFECH_DEF", QStringLiteral("10/%1/2012").arg(mes, 2, 10, QLatin1Char('0'))}});
    }
};

TEST_F(Programas, ProgrammeCountsByPositionWithTheirRates) {
    sql("INSERT INTO LISTADET (CAUSA, DESCRIP) VALUES ('E119', 'DIABETES'), ('E109', "
        "'DIABETES 1'), ('C169', 'TUMOR DE ESTOMAGO'), ('E669', 'OBESIDAD')");
    // The 2012 state total is 7, with group columns G_0 = 3 and G_6 = 0. The 2011 row must not be
    // used, and there is no women's row.
    sql("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0, G_6, G_NE) VALUES "
        "('09', '', '', '2012', '0', 7, 3, 0, 0), ('09', '', '', '2011', '0', 100, 1, 1, 1)");
    muerte("09", "E119", "1", "3", 30);   // position 5
    muerte("09", "E109", "2", "9", 99);   // position 1 (unit other than years)
    muerte("09", "E119", "2", "3", 121);  // position 8
    muerte("09", "E669", "2", "3", 40);   // not of the programme
    muerte("15", "E119", "2", "3", 40);   // another state
    muerte("09", "C169", "1", "3", 50);   // gastric cancer of a man
    muerte("09", "C169", "2", "3", 120);  // position 7
    Elecciones e;
    e.estado = "09";
    e.anio = "2012";
    e.reporte = 3;  // Diabetes mellitus
    report::RecordingPresenter rec;
    {
        ContextoReporte ctx(db_, e);
        ASSERT_EQ(ObtenValores_PorPrograma(ctx), FinReporte::Listo)
            << db::errorText(ctx.error).toStdString();
        const QList<QList<qlonglong>> t = filas(
            "SELECT Posicion, Defunciones, Poblacion FROM temp.Enf_X_Programa ORDER BY Posicion");
        // Position 0 holds the programme's 3 deaths in state 09 against 7 inhabitants (3 / 7 gives
        // 42857.14). Position 1 holds 1 death against 3 (33333.33).
        const QList<QList<qlonglong>> esperado = {{0, 3, 7}, {1, 1, 3}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                                  {5, 1, 0}, {6, 0, 0}, {7, 0, 0}, {8, 1, 0}};
        EXPECT_EQ(t, esperado);
        const QString texto = rec.last()->allText();
        EXPECT_TRUE(texto.contains("42,857.14") || texto.contains("42857.14")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("33,333.33") || texto.contains("33333.33"));
        EXPECT_EQ(rec.shown.last().request.params.value("DescPrograma"), "Diabetes mellitus");
        EXPECT_EQ(rec.shown.last().request.params.value("Periodo"), " DE ENERO A DICIEMBRE DE 2012");
        EXPECT_EQ(rec.shown.last().request.params.value("SinPoblacion"), "");
    }
    // Gastric cancer: women only, against the women's population (none here).
    e.reporte = 1;
    {
        ContextoReporte ctx(db_, e);
        ASSERT_EQ(ObtenValores_PorPrograma(ctx), FinReporte::Listo);
        const QList<QList<qlonglong>> t = filas(
            "SELECT Defunciones, Poblacion FROM temp.Enf_X_Programa WHERE Posicion IN (0, 7) "
            "ORDER BY Posicion");
        // Only the woman's C169 death counts. With no women's row, both positions read population
        // -1.
        EXPECT_EQ(t, (QList<QList<qlonglong>>{{1, -1}, {1, -1}}));
        const QVariantMap p = rec.shown.last().request.params;
        EXPECT_EQ(p.value("DescTasa"), "Tasa por 100,000 Habitantes Mujeres");
        EXPECT_EQ(p.value("DesTipoPoblacion"), "** Población Femenina");
        EXPECT_EQ(p.value("SinPoblacion"), "Sin población registrada: ESTADO 09, año 2012, sexo Mujeres");
    }
    // Months reversed, and a programme without deaths.
    ui_.clear();
    e.mesInicial = 5;
    e.mesFinal = 3;
    // Reversed months stop the run before any count.
    EXPECT_EQ(ejecutaReporte("frmRepPorProg", e, db_), FinReporte::Detenido);
    EXPECT_EQ(ui_.lastMessage(),
              "El mes final no puede ser menor que el inicial, por favor  verifique....");
    e.mesInicial = 1;
    e.mesFinal = 12;
    e.reporte = 4;
    EXPECT_EQ(ejecutaReporte("frmRepPorProg", e, db_), FinReporte::Detenido);
    EXPECT_EQ(ui_.lastMessage(),
              "No existen registros que cumplan las condiciones establecidas, Verifique por "
              "favor.....");
    // Runs that stopped leave the "Error" status; only the two successful runs showed a report.
    EXPECT_EQ(ui_.status(), "Error.........");
    EXPECT_EQ(rec.shown.size(), 2);
    // The programme's causes for the grid.
    QSqlError err;
    // Programme 3 lists the two diabetes causes; programme 4 has none.
    const auto c = causasPrograma(db_, 3, &err);
    EXPECT_EQ(c.size(), 2);
    EXPECT_TRUE(causasPrograma(db_, 4, &err).isEmpty());
}

// One drawn death, kept so the expected bands can be recounted.
struct MuerteProgramas {
    QString causa, sexo, unidad;
    int edad, mes;
};

TEST_F(Programas, PriorityRowsAndBandsEqualTheCountsOfTheFixtureRows) {
    // Causes with their programme; Y999 has no row in the list.
    const QList<QPair<QString, QString>> causas = {
        {"E43X", "01"}, {"J050", "01"}, {"J201", "01"}, {"J150", "01"}, {"J069", "01"},
        {"P220", "01"}, {"A000", "08"}, {"O800", "02"}, {"O990", "02"}, {"O96X", "02"},
        {"A34X", "02"}, {"C530", "02"}, {"B200", "02"}, {"F530", "02"}, {"I460", "03"},
        {"I219", "03"}, {"I10X", "03"}, {"C169", "03"}, {"I509", "03"}, {"K703", "09"},
        {"F102", "09"}, {"F112", "09"}, {"F101", "09"}, {"J449", "09"}, {"W870", "10"},
        {"X250", "10"}, {"W640", "10"}, {"V010", "11"}, {"Y450", "11"}, {"X420", "11"},
        {"R99X", "12"}, {"I469", "12"}, {"Z000", "99"}, {"A090", "99"}, {"Y999", ""}};
    QHash<QString, QString> programa;
    for (const auto &[c, p] : causas) {
        programa[c] = p;
        if (!p.isEmpty())
            sql("INSERT INTO LISTADET (CAUSA, PROG_SUST1) VALUES (?, ?)", {c, p});
    }
    sql("INSERT INTO PROGRAMA (PROG_SUS, DESCRIP) VALUES ('01', 'SALUD DEL NIÑO'), ('02', "
        "'SALUD REPRODUCTIVA')");
    std::mt19937 gen(110);
    // Unit "3" is drawn half the time. The ages include band edges (4/5, 84/85, 120/121) and the
    // codes 998 and 999.
    const QStringList unidades = {"0", "1", "2", "3", "3", "3", "3", "3", "4", "9"};
    const QList<int> edades = {0, 1, 4, 5, 9, 37, 64, 84, 85, 120, 121, 998, 999};
    QList<MuerteProgramas> muertes;
    sql("BEGIN");
    for (int i = 0; i < 3000; ++i) {
        MuerteProgramas m{causas[std::uniform_int_distribution<int>(0, int(causas.size()) - 1)(gen)].first,
                 QString::number(std::uniform_int_distribution<int>(1, 2)(gen)),
                 unidades[std::uniform_int_distribution<int>(0, int(unidades.size()) - 1)(gen)],
                 edades[std::uniform_int_distribution<int>(0, int(edades.size()) - 1)(gen)],
                 std::uniform_int_distribution<int>(1, 12)(gen)};
        // Every death is in state 09 with a month between 1 and 12; the choices below keep women
        // from March to October.
        muerte("09", m.causa.toLatin1().constData(), m.sexo.toLatin1().constData(),
               m.unidad.toLatin1().constData(), m.edad, m.mes);
        muertes << m;
    }
    sql("COMMIT");
    Elecciones e;
    e.estado = "09";
    e.anio = "2012";
    e.sexo = "2";
    e.mesInicial = 3;
    e.mesFinal = 10;
    report::RecordingPresenter rec;
    ContextoReporte ctx(db_, e);
    ASSERT_EQ(prGeneraConcProgPrior(ctx), FinReporte::Listo) << db::errorText(ctx.error).toStdString();
    QString columnas = "Renglon, Total";
    for (int b = 0; b < 20; ++b) columnas += QString(", B%1").arg(b);
    const QList<QList<qlonglong>> hay =
        filas("SELECT " + columnas + " FROM temp.TOTALES_PROGPRIOR ORDER BY Renglon");

    // Worked out here: a death is in a row when the row is 1, or its cause's
    // programme is the row's and one part holds the cause, not excluded.
    QList<QList<qlonglong>> esperado;
    for (const RenglonPrioritario &r : renglonesPrioritarios()) {
        // Slot 0 is the row number, slot 1 the total, and slots 2–21 are bands B0–B19.
        QList<qlonglong> f(22, 0);
        f[0] = r.numero;
        for (const MuerteProgramas &m : muertes) {
            if (m.sexo != "2" || m.mes < 3 || m.mes > 10) continue;
            bool dentro = r.numero == 1;
            for (const PartePrioritaria &p : r.partes)
                if (programa[m.causa] == p.programa &&
                    (p.desde.isEmpty() || (m.causa >= p.desde && m.causa <= p.hasta)))
                    dentro = true;
            // An exclusion removes a cause even from row 1, which otherwise takes every death.
            if (r.excluidas.contains(m.causa)) dentro = false;
            if (!dentro) continue;
            ++f[1];
            int b = -1;
            // Units 0–2 go to band 0. Unit 3 ages 1–4 go to band 1. Ages 5–84 go to five-year
            // bands 2–17, e.g. 37 gives 2 + 32 / 5 = 8 and 84 gives 17. Ages 85–120 go to band 18.
            // Other cases count only in the total.
            if (m.unidad == "0" || m.unidad == "1" || m.unidad == "2") b = 0;
            else if (m.unidad == "3" && m.edad >= 1 && m.edad <= 4) b = 1;
            else if (m.unidad == "3" && m.edad >= 5 && m.edad <= 84) b = 2 + (m.edad - 5) / 5;
            else if (m.unidad == "3" && m.edad >= 85 && m.edad <= 120) b = 18;
            if (b >= 0) ++f[2 + b];
            // Age 999 goes to B19 whatever its unit, besides any band above.
            if (m.edad == 999) ++f[21];
        }
        esperado << f;
    }
    EXPECT_EQ(hay.size(), 75);
    EXPECT_EQ(hay, esperado);
    // The rows the cases name.
    auto fila = [&](int n) {
        for (const auto &f : hay)
            if (f[0] == n) return f;
        return QList<qlonglong>();
    };
    EXPECT_GT(fila(19)[1], 0);
    EXPECT_GT(fila(80)[1], 0);
    // These numbers have no row in the table.
    for (int n : {2, 18, 24, 42, 45, 51, 62, 67, 69, 79, 81, 84, 87}) EXPECT_TRUE(fila(n).isEmpty()) << n;
    const QVariantMap p = rec.shown.last().request.params;
    EXPECT_EQ(p.value("CveSexo"), "Femenino");
    EXPECT_EQ(p.value("DescSeccion"), "ENTIDAD DE DEFUNCIÓN");
    EXPECT_EQ(p.value("Periodo"), "DE MARZO A OCTUBRE DEL 2012");
    // A place without deaths, and reversed months, say so.
    ui_.clear();
    Elecciones v = e;
    // State 15 has no deaths in the fixture.
    v.estado = "15";
    EXPECT_EQ(ejecutaReporte("frmRepProgPrior", v, db_), FinReporte::Detenido);
    EXPECT_TRUE(ui_.lastMessage().startsWith("No existen registros"));
    v.mesInicial = 11;
    EXPECT_EQ(ejecutaReporte("frmRepProgPrior", v, db_), FinReporte::Detenido);
    EXPECT_TRUE(ui_.lastMessage().startsWith("El mes final"));
    // Only the first run of this test showed a report.
    EXPECT_EQ(rec.shown.size(), 1);
}

}  // namespace
