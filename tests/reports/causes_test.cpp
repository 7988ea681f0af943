// Principal causes and cause lists over hand-built selections: each fixture is
// shaped for one rule, and the tables are compared row by row, in stored
// order, with tables written by hand; the printed page text is checked for the
// same rows through a whole report run.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "reports/principal_causes.h"
#include "reports/report_run.h"
#include "reports_engine/report_service.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {

class Causes : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        sql("CREATE TEMP TABLE PASOREPORTE (DEFCLV_EDA TEXT, DEFEDAD NUMERIC, Clave TEXT COLLATE NOCASE, "
            "DEFCOM_EMB TEXT, Clase INTEGER)");
    }
    void TearDown() override { borraTablasCausas(db_); }
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // n selected deaths with the basic cause clave.
    void muertes(const QString &clave, int n) {
        for (int i = 0; i < n; ++i) sql("INSERT INTO temp.PASOREPORTE (Clave) VALUES (?)", {clave});
    }
    // A catalogue code and its list code in the given column.
    void cie(const QString &clave, const QString &columna, const QVariant &lista) {
        sql("INSERT OR IGNORE INTO CatCIE10 (Clave) VALUES (?)", {clave});
        sql("UPDATE CatCIE10 SET " + columna + " = ? WHERE Clave = ?", {lista, clave});
    }
    // The table's rows in stored order as "a|b|c...", a REAL with two decimals.
    QStringList tabla(const QString &t) {
        QSqlQuery q(db_);
        QSqlError e;
        EXPECT_TRUE(db::execQuery(q, "SELECT * FROM temp." + t + " ORDER BY rowid", {}, &e))
            << db::errorText(e).toStdString();
        QStringList r;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                f << (v.isNull() ? QStringLiteral("~")
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                                                        : v.toString());
            }
            r << f.join('|');
        }
        return r;
    }
    QStringList principales(ListaCausas l, int n, qint64 *total = nullptr) {
        qint64 t = 0;
        QString error;
        EXPECT_TRUE(llenaPrincipales(db_, l, n, &t, &error)) << error.toStdString();
        if (total) *total = t;
        return tabla("REPPRINCAU");
    }
    QStringList lista(ListaCausas l, qint64 *total = nullptr) {
        qint64 t = 0;
        QString error;
        EXPECT_TRUE(llenaLista(db_, l, &t, &error)) << error.toStdString();
        if (total) *total = t;
        return tabla("REPLISTACORTA");
    }
    double sumaPorcentajes(const QString &condicion) {
        return db::scalar(db_, "SELECT sum(Porcentaje) FROM temp.REPPRINCAU WHERE " + condicion).toDouble();
    }

    test::TempHome home_;
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
};

// ------------------------------------------------------------ Mexican list

TEST_F(Causes, MexicanListGroupsSubCausesFixedRowsAndRemainder) {
    // Group 010: 0101 and 0102 tie at 3 of 10 (30 % exactly): the lower code alone.
    cie("A010", "prinmorta", "0101"), muertes("A010", 3);
    cie("A011", "prinmorta", "0102"), muertes("A011", 3);
    cie("A012", "prinmorta", "010"), muertes("A012", 4);
    // Group 020: its three largest make 5 of 25, under 30 %: no sub-cause.
    cie("B010", "prinmorta", "0201"), muertes("B010", 2);
    cie("B011", "prinmorta", "0202"), muertes("B011", 2);
    cie("B012", "prinmorta", "0203"), muertes("B012", 1);
    cie("B013", "prinmorta", " 020 "), muertes("B013", 20);  // trimmed
    // Group 030: 7 + 1 + 1 of 30 is 30 % exactly, though the floating shares
    // add up to 29.999...: three rows, the tied ones by code.
    cie("C010", "prinmorta", "0301"), muertes("C010", 7);
    cie("C012", "prinmorta", "0303"), muertes("C012", 1);
    cie("C011", "prinmorta", "0302"), muertes("C011", 1);
    cie("C013", "prinmorta", "030"), muertes("C013", 21);
    // Group 104: 1040 makes 30 % alone, 104A is added after it.
    cie("D010", "prinmorta", "1040"), muertes("D010", 6);
    cie("D011", "prinmorta", "104A"), muertes("D011", 1);
    cie("D012", "prinmorta", "104"), muertes("D012", 13);
    // Group 040 of three-character codes only.
    cie("E010", "prinmorta", "040"), muertes("E010", 8);
    // A code missing from the catalogue keeps its ICD-10 code: group Z99.
    muertes("Z999", 2);
    // 997 present, 998 absent, 999 and a code without a list code go to the remainder.
    cie("R990", "prinmorta", "997"), muertes("R990", 2);
    cie("R991", "prinmorta", "999"), muertes("R991", 3);
    cie("R992", "prinmorta", QVariant()), muertes("R992", 1);
    sql("INSERT INTO PRINCAU (principal, descrip) VALUES ('010', 'UNO'), ('020', 'DOS'), ('030', 'TRES'), "
        "('104', 'CIENTO CUATRO'), ('104A', 'SUB A'), ('997', 'MAL DEFINIDAS'), ('999', 'LAS DEMAS')");

    qint64 total = 0;
    const QStringList r = principales(ListaCausas::Mexicana, 20, &total);
    EXPECT_EQ(total, 101);
    // Z999 is the only four-character code of group Z99: its one sub-cause.
    const QStringList esperado = {
        "1|TRES|030|30|29.70",          "||0301|7|6.93", "||0302|1|0.99", "||0303|1|0.99",
        "2|DOS|020|25|24.75",
        "3|CIENTO CUATRO|104|20|19.80", "||1040|6|5.94", "|SUB A|104A|1|0.99",
        "4|UNO|010|10|9.90",            "||0101|3|2.97",
        "5||040|8|7.92",
        "6||Z99|2|1.98",                "||Z999|2|1.98",
        "  |  ||~|~",
        " |MAL DEFINIDAS|997|2|1.98",
        "  |  |998|0|0.00",
        "  |  ||~|~",
        "|LAS DEMAS|999|4|3.96",
    };
    EXPECT_EQ(r, esperado);
    // Group rows, 997, 998 and the remainder make the whole.
    EXPECT_NEAR(sumaPorcentajes("length(trim(Principal)) <> 4"), 100.0, 1e-9);
}

TEST_F(Causes, MexicanListRankCutTiesAndTheFirstTenOnly) {
    // Twelve groups, 100 down to 89 deaths, each with one sub-cause of 50 %;
    // two more groups tie at 60 (ordered by code). n = 10 keeps ten groups.
    for (int g = 0; g < 12; ++g) {
        const QString grupo = QString("G%1").arg(g, 2, 10, QChar('0'));
        cie(grupo + "X", "prinmorta", grupo + "1");
        muertes(grupo + "X", 50 - g);
        cie(grupo + "Y", "prinmorta", grupo);
        muertes(grupo + "Y", 50);
    }
    QStringList r = principales(ListaCausas::Mexicana, 20);
    QStringList grupos, subs;
    for (const QString &f : r) {
        const QStringList c = f.split('|');
        if (!c[0].trimmed().isEmpty()) grupos << c[0] + ":" + c[2];
        else if (c[2].size() == 4) subs << c[2];
    }
    EXPECT_EQ(grupos.size(), 12);
    EXPECT_EQ(grupos.first(), "1:G00");
    EXPECT_EQ(grupos.last(), "12:G11");
    // Groups from the eleventh on get no sub-cause rows.
    EXPECT_EQ(subs.size(), 10);
    EXPECT_FALSE(subs.contains("G101"));
    EXPECT_FALSE(subs.contains("G111"));

    // 104A already among the leading sub-causes is not added twice; ties at the
    // n-th by code: at most n groups.
    borraTablasCausas(db_);
    sql("DELETE FROM temp.PASOREPORTE");
    cie("D011", "prinmorta", "104A"), muertes("D011", 5);
    cie("D012", "prinmorta", "104"), muertes("D012", 5);
    cie("D013", "prinmorta", "105"), muertes("D013", 5);
    r = principales(ListaCausas::Mexicana, 1);
    EXPECT_EQ(r, (QStringList{"1||104|10|66.67", "||104A|5|33.33", "  |  ||~|~", "  |  |997|0|0.00",
                              "  |  |998|0|0.00", "  |  ||~|~", "|Las demás causas|999|5|33.33"}));
}

// ------------------------------------------------------------ GBD and OPS/OMS

TEST_F(Causes, GbdTiesAtTheLastPlaceEnterAndRow164) {
    sql("INSERT INTO GBDMORTA (LLave, lgbd165, ENFERMEDAD, princi) VALUES ('01', '1', 'UNO', 'S'), "
        "('02', '12A', 'DOCE A', 'S'), ('03', '12B', 'DOCE B', 'S'), ('04', '2', 'DOS', 'S'), "
        "('05', '50', 'NO RANKEABLE', 'N'), ('06', '164', 'MAL DEFINIDAS', 'S')");
    cie("A000", "lgbd165", "1"), muertes("A000", 5);
    cie("A001", "lgbd165", "12B"), muertes("A001", 3);
    cie("A002", "lgbd165", " 12A"), muertes("A002", 3);
    cie("A003", "lgbd165", "2"), muertes("A003", 3);
    cie("A004", "lgbd165", "50"), muertes("A004", 2);
    cie("A005", "lgbd165", "164"), muertes("A005", 2);
    muertes("Z000", 2);  // missing from the catalogue: remainder
    // Equal counts by numeric code: 2 before 12A and 12B, which tie with the
    // third on both keys, so both enter: four rows for n = 3.
    QStringList r = principales(ListaCausas::GBD, 3);
    EXPECT_EQ(r, (QStringList{"1|UNO|1|5|25.00", "2|DOS|2|3|15.00", "3|DOCE A|12A|3|15.00", "4|DOCE B|12B|3|15.00",
                              "  |  ||~|~", "|MAL DEFINIDAS|164|2|10.00", "  |  ||~|~",
                              "|Las demás causas||4|20.00"}));
    EXPECT_NEAR(sumaPorcentajes("Volumen IS NOT NULL"), 100.0, 1e-9);

    // Fewer groups than n; no 164: the separators follow each other.
    sql("DELETE FROM temp.PASOREPORTE WHERE Clave = 'A005'");
    r = principales(ListaCausas::GBD, 20);
    EXPECT_EQ(r.size(), 4 + 3);
    EXPECT_EQ(r.mid(4), (QStringList{"  |  ||~|~", "  |  ||~|~", "|Las demás causas||4|22.22"}));
}

TEST_F(Causes, OpsGroupsByNumberAndRow99) {
    sql("INSERT INTO Lista_becker (lbecker, Descrip, Codigo, princ) VALUES (3, 'TRES', 'A00-A09', 1), "
        "(12, 'DOCE', 'C00', 1), (7, 'SIETE', 'I00', 0), (99, 'MAL DEFINIDAS', 'R00-R99', 0)");
    cie("A000", "lOMSBeck", "12"), muertes("A000", 4);
    cie("A001", "lOMSBeck", "3"), muertes("A001", 4);
    cie("A002", "lOMSBeck", "7"), muertes("A002", 1);
    cie("A003", "lOMSBeck", "99"), muertes("A003", 1);
    muertes("Z000", 2);
    const QStringList r = principales(ListaCausas::OPS, 10);
    EXPECT_EQ(r, (QStringList{"1|TRES|3|4|33.33", "2|DOCE|12|4|33.33", "  |  ||~|~", "|MAL DEFINIDAS|99|1|8.33",
                              "  |  ||~|~", "|Las demás causas||3|25.00"}));
}

// ------------------------------------------------------------ lists

TEST_F(Causes, MexicanListPrefixSumsRemainderLastEmptyGroupsGone) {
    sql("INSERT INTO LISTAMX (GRUPO, DESCRIP_GRUPO, CAUSAS) VALUES ('01', 'GRUPO UNO', 'A00-A09'), "
        "('020', 'VEINTE', 'B00'), ('030', 'TREINTA', 'C00'), ('E01', 'E UNO', 'E01')");
    cie("A000", "lm_morta", "01A"), muertes("A000", 2);
    cie("A001", "lm_morta", "01B"), muertes("A001", 1);
    // Group 020 with its own code and four-character codes under it: the
    // four-character sum replaces its own count.
    cie("B000", "lm_morta", "020"), muertes("B000", 5);
    cie("B001", "lm_morta", "0201"), muertes("B001", 2);
    cie("E000", "lm_morta", "E01"), muertes("E000", 1);
    cie("R000", "lm_morta", ""), muertes("R000", 1);
    muertes("X999", 3);  // missing from the catalogue, no group of that code
    qint64 total = 0;
    const QStringList r = lista(ListaCausas::Mexicana, &total);
    EXPECT_EQ(total, 15);
    EXPECT_EQ(r, (QStringList{"A|01|GRUPO UNO|A00-A09|3", "A|020|VEINTE|B00|2", "A|E01|E UNO|E01|1",
                              "A||El resto de causas||1"}));
    // Without deaths of an empty list code the remainder stays at 0, last.
    sql("DELETE FROM temp.PASOREPORTE WHERE Clave = 'R000'");
    EXPECT_EQ(lista(ListaCausas::Mexicana).last(), "A||El resto de causas||0");
}

TEST_F(Causes, GbdAndOpsListsPrintOnlyGroupsWithDeaths) {
    sql("INSERT INTO GBDMORTA (LLave, lgbd165, ENFERMEDAD, CIE_10) VALUES ('02', '7', 'SIETE', 'B00'), "
        "('01', '9', 'NUEVE', 'A00')");
    sql("INSERT INTO Lista_becker (lbecker, Descrip, Codigo) VALUES (12, 'DOCE', 'C00'), (3, 'TRES', 'A00')");
    cie("A000", "lgbd165", "7"), cie("A000", "lOMSBeck", "3"), muertes("A000", 4);
    muertes("Z000", 1);
    // One group only: one row.
    EXPECT_EQ(lista(ListaCausas::GBD), QStringList{"02|7|SIETE|B00|4"});
    EXPECT_EQ(lista(ListaCausas::OPS), QStringList{"A|3|TRES|A00|4"});
    cie("A001", "lgbd165", "9"), cie("A001", "lOMSBeck", " 12"), muertes("A001", 2);
    EXPECT_EQ(lista(ListaCausas::GBD), (QStringList{"01|9|NUEVE|A00|2", "02|7|SIETE|B00|4"}));
    EXPECT_EQ(lista(ListaCausas::OPS), (QStringList{"A|3|TRES|A00|4", "A|12|DOCE|C00|2"}));
}

// ------------------------------------------------------------ through the run

TEST_F(Causes, TheRunPrintsEachKindAndLeavesNoWorkTable) {
    sql("DROP TABLE temp.PASOREPORTE");
    sql("INSERT INTO CatCIE10 (Clave, prinmorta, lm_morta, lgbd165, lOMSBeck) VALUES "
        "('I219', '053', '053', '12', '3'), ('R99X', '997', '', '164', '99')");
    sql("INSERT INTO PRINCAU (principal, descrip) VALUES ('053', 'ISQUEMICAS')");
    sql("INSERT INTO LISTAMX (GRUPO, DESCRIP_GRUPO, CAUSAS) VALUES ('053', 'ISQUEMICAS DEL CORAZON', 'I20-I25')");
    sql("INSERT INTO GBDMORTA (LLave, lgbd165, ENFERMEDAD, CIE_10, princi) VALUES ('1', '12', 'CORAZON', 'I20', 'S'), "
        "('2', '164', 'MAL DEFINIDAS', 'R00', 'S')");
    sql("INSERT INTO Lista_becker (lbecker, Descrip, Codigo, princ) VALUES (3, 'CIRCULATORIAS', 'I00', 1)");
    auto cert = [&](const QString &folio, const QString &causa) {
        sql("INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFTIPFORM, DEFFECH_DEF, DEFENT_HAB, DEFCLV_EDA, DEFEDAD, "
            "DEFCAUSABAS, DEFEXTEMPORANEO, DEFSEXO) VALUES ('09', ?, '1', '10/03/2012', '09', '3', 40, ?, 0, '1')",
            {folio, causa});
    };
    cert("a", "I219"), cert("b", "I219"), cert("c", "I219"), cert("d", "R99X");
    sql("CREATE TEMP TABLE rep_causas (v TEXT COLLATE NOCASE)");

    struct Quita {
        ~Quita() {
            for (const char *k : {"20 Principales Causas de Defunción", "10 Principales Causas de Defunción", "Lista"})
                registraGenerador(k, {});
        }
    } quita;
    registraReportesCausas();
    report::RecordingPresenter shown;
    Selecciones s;
    s.tipoLugar = "Residencia";
    s.entidades = {"36  ESTADOS UNIDOS MEXICANOS"};
    CorridaReporte run(db_);
    struct Caso {
        const char *reporte, *lista, *ventana;
        QStringList lineas;
    };
    const QList<Caso> casos = {
        {"20 Principales Causas de Defunción", "Lista Mexicana", "20PrinMX",
         {"ISQUEMICAS", "053", "75.00", "997", "Las demás causas", "Total de defunciones: 4"}},
        {"10 Principales Causas de Defunción", "Lista GBD", "10PrinGBD",
         {"CORAZON", "164", "25.00", "Total de defunciones: 4"}},
        {"Lista", "Lista OPS/OMS", "ListaOPS", {"CIRCULATORIAS", "I00", "Total de defunciones: 4"}},
        {"Lista", "Lista Mexicana", "ListaMX", {"ISQUEMICAS DEL CORAZON", "El resto de causas"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.reporte + std::string(" ") + c.lista);
        s.reporte = c.reporte;
        s.subReporte = c.lista;
        shown.shown.clear();
        ASSERT_TRUE(reporteDisponible(s.reporte));
        ASSERT_TRUE(run.ejecuta(s)) << ui_.lastMessage().toStdString();
        ASSERT_EQ(shown.shown.size(), 1);
        const auto &v = shown.shown[0];
        EXPECT_EQ(v.request.windowTitle, QString(c.reporte).toUpper());
        EXPECT_EQ(v.request.fileName, c.ventana);
        EXPECT_EQ(v.request.title, QString(c.reporte).toUpper());
        EXPECT_EQ(v.request.params.value("p1").toString(), QString(c.lista).toUpper());
        const QString texto = v.document->allText();
        for (const QString &l : c.lineas) EXPECT_TRUE(texto.contains(l)) << l.toStdString() << "\n" << texto.toStdString();
        // Each saves as a PDF.
        QString error;
        const QString pdf = home_.file(QString(c.ventana) + ".pdf");
        EXPECT_TRUE(v.document->writePdf(pdf, &error)) << error.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        EXPECT_EQ(db::scalar(db_, "SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' "
                                  "AND name <> 'rep_causas'").toInt(), 0);
    }
    // The OPS/OMS list shows only groups with deaths: 99 has no list row.
    EXPECT_FALSE(shown.shown[0].document->allText().contains("R00"));

    // A catalogue that cannot be read stops the run with its reason; nothing is printed.
    sql("DROP TABLE PRINCAU");
    s.reporte = "20 Principales Causas de Defunción";
    s.subReporte = "Lista Mexicana";
    shown.shown.clear();
    EXPECT_FALSE(run.ejecuta(s));
    EXPECT_TRUE(shown.shown.isEmpty());
    EXPECT_EQ(ui_.lastBox()->title, "Reportes DUVO");
    EXPECT_TRUE(ui_.lastBox()->text.contains("PRINCAU")) << ui_.lastBox()->text.toStdString();
    EXPECT_EQ(db::scalar(db_, "SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name <> 'rep_causas'")
                  .toInt(), 0);
}

}  // namespace
