// The pivot-table source: one row per certificate, month names, code and
// description columns, the group labels against a sequence of one UPDATE per
// rule, the all-or-nothing refill and the menu item's texts.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTimer>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/read_only.h"
#include "common/testing/scripted_ui.h"
#include "reports/pivot_table.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {

// Each test gets this fixture: a scratch database under home_ with the schema applied and a few
// catalogue rows. cert adds certificates, corre runs the fill, and valor, cuenta and filas read
// TABDIN_DUVO back.
class PivotTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The database is opened under the db::kCnBD connection name. The event-loop test opens
        // this same file a second time, as "otra".
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        // The keys mix a zero-padded '01' with an unpadded '2', and 88 and 99 have rows of their
        // own. The first test expects months 01 and 02 both to find their names, while 88 and 99
        // still come out as N.E. rather than these catalogue names.
        sql("INSERT INTO CATMESES (IDMES, MES) VALUES ('01','ENERO'), ('2','FEBRERO'), ('03','MARZO'), "
            "('88','OCHENTA Y OCHO'), ('99','NOVENTA Y NUEVE')");
        // These codes match cert's defaults (state 09, municipality 002, locality 0001, cause
        // I219), so a default certificate gets a description in every one of those columns.
        sql("INSERT INTO CatEstados (EDO, DESCRIP) VALUES ('09','CIUDAD DE MEXICO'), ('15','MEXICO')");
        sql("INSERT INTO CatSexo (IdSexo, Descrip) VALUES ('1','HOMBRE'), ('2','MUJER')");
        sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I219','INFARTO')");
        sql("INSERT INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('09','002','AZCAPOTZALCO')");
        sql("INSERT INTO CatLocal (EDO, MPO, LOC, DESCRIP) VALUES ('09','002','0001','AZCAPOTZALCO')");
        sql("INSERT INTO CatJurisd (EDO, JUR, DESCRIP) VALUES ('09','02','AZCAPOTZALCO')");
        sql("INSERT INTO CATCLUES (CLUES, NOM_UNI) VALUES ('DFSSA000001','HOSPITAL UNO')");
    }
    // Runs one statement with bound values and reports the driver error and the statement text on
    // failure. A failed ASSERT inside a helper returns only from the helper; the calling test
    // keeps going with the failure recorded.
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(db_, s, v, &e)) << db::errorText(e).toStdString() << s.toStdString();
    }
    // A certificate with a folio of its own; `cols` overrides the defaults.
    void cert(QVariantMap cols) {
        // The folio always comes from the counter, so a caller's DEFFOLIO is replaced: the first
        // certificate gets "1", the next "2", and so on.
        cols.insert("DEFFOLIO", QString::number(++folio_));
        auto def = [&](const char *c, const QVariant &v) {
            // Only absent keys take a default. An explicit QVariant() from the caller stays, so
            // the "no code at all" case stores NULL in DEFSEXO, not "1".
            if (!cols.contains(c)) cols.insert(c, v);
        };
        def("CEDOCAPT", "09");
        def("DEFTIPFORM", "1");
        def("DEFFECH_DEF", "10/03/2012");
        def("DEFENT_HAB", "09");
        def("DEFDEL_HAB", "002");
        def("DEFLOC_HAB", "0001");
        def("DEFCLV_EDA", "3");
        def("DEFEDAD", 40);
        def("DEFCAUSABAS", "I219");
        def("DEFSEXO", "1");
        QStringList n, m;
        QVariantList v;
        // One loop fills the names, placeholders and values together, so they line up whatever
        // order the map iterates in.
        for (auto it = cols.cbegin(); it != cols.cend(); ++it) n << it.key(), m << "?", v << it.value();
        sql("INSERT INTO DEFUNCIONES (" + n.join(',') + ") VALUES (" + m.join(',') + ")", v);
    }
    // Runs the fill with empty second and third arguments. Without a caller's pointer, the error
    // lands in x and is dropped.
    bool corre(QSqlError *e = nullptr) {
        QSqlError x;
        return generaTablaDinamica(db_, {}, {}, e ? e : &x);
    }
    // The value of a column in the n-th row (from 1): rows carry no folio, and
    // the fill keeps the certificates' order.
    QVariant valor(int n, const QString &col) {
        // col is spliced into the SQL, so a caller may pass an expression such as the residence
        // concatenation. OFFSET n-1 means n=1 reads the first row by rowid.
        return db::scalar(db_, "SELECT " + col + " FROM TABDIN_DUVO ORDER BY rowid LIMIT 1 OFFSET ?",
                          {n - 1});
    }
    // t is spliced after FROM, so callers can append a WHERE clause, as the sqlite_master checks
    // do.
    int cuenta(const QString &t) { return db::scalar(db_, "SELECT count(*) FROM " + t).toInt(); }
    // Renders every row as its first 51 columns joined by '|', with NULL written as "<null>". Two
    // snapshots then compare value by value, nulls included.
    QStringList filas() {
        QStringList out;
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec("SELECT * FROM TABDIN_DUVO ORDER BY rowid"));
        while (q.next()) {
            QStringList f;
            // A NULL and an empty string give different text here, so a refill that turned one
            // into the other would show up as a difference.
            for (int i = 0; i < 51; ++i) f << (q.isNull(i) ? "<null>" : q.value(i).toString());
            out << f.join('|');
        }
        return out;
    }

    // Members are destroyed in reverse order: db_ goes first, then ui_, then home_.
    test::TempHome home_;
    // The menu-item calls below are checked through this object: lastBox, status, statusHistory,
    // beeps, busy_ and messages.
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
    // Starts at 0; cert pre-increments it, so folios start at 1.
    int folio_ = 0;
};

// One certificate per case, all filled in a single run. Case i is checked against row i+1, so the
// test depends on the fill keeping the insertion order.
TEST_F(PivotTable, EdgeCasesOfMonthGroupsAndDescriptions) {
    struct Caso {
        const char *nombre;
        QVariantMap cols;
        const char *columna;
        QVariant esperado;
    };
    // Worked examples. 100 kg first matches "De 95 a 100 Kgs" and is then overwritten by the later
    // "DEFPESOKG>99" rule. 1 m 100 cm falls outside every height band and ends as N.E. "9 " is the
    // code, a blank and no description. " " is a NULL code with a NULL description.
    const QList<Caso> casos = {
        {"month 99", {{"DEFFECH_DEF", "99/99/9999"}}, "MES_DEF", "N.E."},
        {"month 88", {{"DEFFECH_DEF", "88/88/8888"}}, "MES_DEF", "N.E."},
        {"month 01 in a catalogue keyed '01'", {{"DEFFECH_DEF", "05/01/2012"}}, "MES_DEF", "ENERO"},
        {"month 02 in a catalogue keyed '2'", {{"DEFFECH_DEF", "05/02/2012"}}, "MES_DEF", "FEBRERO"},
        {"month without catalogue row", {{"DEFFECH_DEF", "05/07/2012"}}, "MES_DEF", "N.E."},
        {"age 2 years", {{"DEFEDAD", 2}}, "GPO_DEDAD", "1 a 4"},
        {"unit 0", {{"DEFCLV_EDA", "0"}, {"DEFEDAD", 30}}, "GPO_DEDAD", "Menor de un año"},
        {"unit 1", {{"DEFCLV_EDA", "1"}, {"DEFEDAD", 23}}, "GPO_DEDAD", "Menor de un año"},
        {"unit 2", {{"DEFCLV_EDA", "2"}, {"DEFEDAD", 5}}, "GPO_DEDAD", "Menor de un año"},
        {"unit 4", {{"DEFCLV_EDA", "4"}, {"DEFEDAD", 11}}, "GPO_DEDAD", "Menor de un año"},
        {"age 0 years", {{"DEFEDAD", 0}}, "GPO_DEDAD", "N.E."},
        {"age 121 years", {{"DEFEDAD", 121}}, "GPO_DEDAD", "N.E."},
        {"age 120 years", {{"DEFEDAD", 120}}, "GPO_DEDAD", "85 y más"},
        {"age 84 years", {{"DEFEDAD", 84}}, "GPO_DEDAD", "80 a 84"},
        {"unit 9", {{"DEFCLV_EDA", "9"}, {"DEFEDAD", 40}}, "GPO_DEDAD", "N.E."},
        {"age 888", {{"DEFEDAD", 888}}, "GPO_DEDAD", "N.E."},
        {"age 999", {{"DEFEDAD", 999}}, "GPO_DEDAD", "S.I."},
        {"weight 2 kg 499 g", {{"DEFPESOKG", 2}, {"DEFPESOM", 499}}, "GPO_DPESO", "Menos de 2,500 gramos"},
        {"weight 2 kg 500 g", {{"DEFPESOKG", 2}, {"DEFPESOM", 500}}, "GPO_DPESO", "De 2.5 a menos de 10 Kgs"},
        {"weight 100 kg: the later rule wins", {{"DEFPESOKG", 100}, {"DEFPESOM", 0}}, "GPO_DPESO", "Mas de 100 Kgs"},
        {"weight 888", {{"DEFPESOKG", 888}}, "GPO_DPESO", "N.E."},
        {"weight 999", {{"DEFPESOKG", 999}}, "GPO_DPESO", "S.I."},
        {"no weight", {}, "GPO_DPESO", "N.E."},
        {"height 0 m 60 cm", {{"DEFTALLA_MT", 0}, {"DEFTALLA_CM", 60}}, "GPO_DTALLA", "De 60 a 74 cms"},
        {"height 1 m 50 cm, label with two blanks", {{"DEFTALLA_MT", 1}, {"DEFTALLA_CM", 50}}, "GPO_DTALLA", "De 1.46 a  1.60 mts"},
        {"height 1 m 100 cm", {{"DEFTALLA_MT", 1}, {"DEFTALLA_CM", 100}}, "GPO_DTALLA", "N.E."},
        {"height 88", {{"DEFTALLA_MT", 88}}, "GPO_DTALLA", "N.E."},
        {"height 99", {{"DEFTALLA_MT", 99}}, "GPO_DTALLA", "S.I."},
        {"code with catalogue row", {{"DEFSEXO", "2"}}, "D_SEXO", "2 MUJER"},
        {"code without catalogue row", {{"DEFSEXO", "9"}}, "D_SEXO", "9 "},
        {"no code at all", {{"DEFSEXO", QVariant()}}, "D_SEXO", " "},
        {"cause with its ICD-10 name", {}, "D_CAUSABAS", "I219 INFARTO"},
        {"residence: locality, municipality, state", {}, "D_LOCAL_RES || D_MPODEL_RES || D_EDO_RES",
         "0001 AZCAPOTZALCO002 AZCAPOTZALCO09 CIUDAD DE MEXICO"},
        {"jurisdiction of occurrence by state and jurisdiction",
         {{"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "02"}}, "D_JURISD_OCURR", "02 AZCAPOTZALCO"},
        {"unit name without its code", {{"DEFCLUES", "DFSSA000001"}}, "D_UNIDAD_MEDICA", "HOSPITAL UNO"},
        {"capture state", {}, "EDO_CAPTURA", "09 CIUDAD DE MEXICO"},
        {"every row counts one", {}, "DEFUNCIONES", 1},
    };
    // Every case is inserted before the single run, in list order.
    for (const Caso &c : casos) cert(c.cols);
    QSqlError e;
    ASSERT_TRUE(corre(&e)) << db::errorText(e).toStdString();
    // One row per certificate, with none dropped for a missing catalogue row.
    ASSERT_EQ(cuenta("TABDIN_DUVO"), casos.size());
    for (int i = 0; i < casos.size(); ++i) {
        const Caso &c = casos.at(i);
        // The case name is printed with any mismatch, because a row number alone would not say
        // which case failed.
        EXPECT_EQ(valor(i + 1, c.columna).toString(), c.esperado.toString()) << c.nombre;
    }
    // The placeholders never reach the table.
    EXPECT_EQ(db::scalar(db_, "SELECT count(*) FROM TABDIN_DUVO WHERE GPO_DEDAD IN ('EDADES') "
                              "OR GPO_DPESO = 'PESOS' OR GPO_DTALLA = 'TALLA' OR MES_DEF IS NULL")
                  .toInt(),
              0);
}

// The group columns of the fill against the sequence of UPDATE statements that
// assigned them one rule at a time, run literally on the same rows.
TEST_F(PivotTable, GroupsMatchTheSequenceOfUpdates) {
    // The grid gives 8×15 = 120 age rows, 14×4 = 56 weight rows and 7×12 = 84 height rows, plus
    // one more row: 261 certificates. The values sit on both sides of each rule edge, for example
    // 499/500 g, 44/45 cm, 84/85 and 120/121 years. NULLs and the non-numeric "X" are included
    // too.
    const QVariantList unidades = {"0", "1", "2", "3", "4", "8", "9", QVariant()};
    const QVariantList edades = {QVariant(), 0, 1, 2, 4, 5, 9, 44, 84, 85, 120, 121, 888, 999, "X"};
    const QVariantList kilos = {QVariant(), 0, 1, 2, 3, 9, 10, 94, 95, 99, 100, 101, 888, 999};
    const QVariantList gramos = {QVariant(), 0, 499, 500};
    const QVariantList metros = {QVariant(), 0, 1, 2, 3, 88, 99};
    const QVariantList centimetros = {QVariant(), 0, 15, 16, 44, 45, 60, 61, 74, 75, 99, 100};
    for (const QVariant &u : unidades)
        for (const QVariant &a : edades) cert({{"DEFCLV_EDA", u}, {"DEFEDAD", a}});
    for (const QVariant &k : kilos)
        for (const QVariant &g : gramos) cert({{"DEFPESOKG", k}, {"DEFPESOM", g}});
    for (const QVariant &m : metros)
        for (const QVariant &c : centimetros) cert({{"DEFTALLA_MT", m}, {"DEFTALLA_CM", c}});
    // A certificate with an empty key column is still a row.
    cert({{"DEFMPOCAPT_CRE", ""}, {"DEFCLUESCAPT_CRE", ""}});
    ASSERT_TRUE(corre());
    ASSERT_EQ(cuenta("TABDIN_DUVO"), cuenta("DEFUNCIONES"));
    // The run also leaves TD_1 and TD_2 holding one row per certificate.
    EXPECT_EQ(cuenta("TD_1"), cuenta("DEFUNCIONES"));
    EXPECT_EQ(cuenta("TD_2"), cuenta("DEFUNCIONES"));

    // Keeps the fill's labels keyed by rowid before the updates below overwrite the same rows.
    sql("CREATE TEMP TABLE casos AS SELECT rowid AS r, GPO_DEDAD, GPO_DPESO, GPO_DTALLA FROM TABDIN_DUVO");
    // Every row starts from the placeholders, so a catch-all rule testing for 'EDADES', 'PESOS' or
    // 'TALLA' only picks rows that no earlier rule labelled.
    sql("UPDATE TABDIN_DUVO SET GPO_DEDAD = 'EDADES', GPO_DPESO = 'PESOS', GPO_DTALLA = 'TALLA'");
    QStringList u;
    // Only the text is built here. The order of u is the order of execution, and a later matching
    // rule overwrites an earlier one. Labels are spliced between quotes and contain none
    // themselves.
    auto upd = [&](const QString &col, const QString &label, const QString &cond) {
        u << "UPDATE TABDIN_DUVO SET " + col + "= '" + label + "' WHERE " + cond;
    };
    // Units 0, 1, 2 and 4 take this label whatever the age. The "unit 1, age 23" case relies on
    // that.
    upd("GPO_DEDAD", "Menor de un año", "DEFCLV_EDA IN ('0','1','2','4')");
    upd("GPO_DEDAD", "1 a 4", "DEFCLV_EDA='3' AND DEFEDAD BETWEEN 1 AND 4");
    // lo runs 5, 10, …, 80: 16 bands from "5 a 9" to "80 a 84".
    for (int lo = 5; lo <= 80; lo += 5)
        upd("GPO_DEDAD", QString("%1 a %2").arg(lo).arg(lo + 4),
            QString("DEFCLV_EDA='3' AND DEFEDAD BETWEEN %1 AND %2").arg(lo).arg(lo + 4));
    upd("GPO_DEDAD", "85 y más", "DEFCLV_EDA='3' AND DEFEDAD BETWEEN 85 AND 120");
    upd("GPO_DEDAD", "N.E.", "DEFCLV_EDA='3' AND DEFEDAD =888");
    upd("GPO_DEDAD", "S.I.", "DEFCLV_EDA='3' AND DEFEDAD =999");
    // Unit 9 and a NULL unit match no rule above, so only the catch-all on the next line labels
    // them N.E.
    upd("GPO_DEDAD", "N.E.", "DEFCLV_EDA='8'");
    // This has to come after every age rule. Otherwise ages such as 121 or "X" would be labelled
    // N.E. and then left as they are.
    upd("GPO_DEDAD", "N.E.", "GPO_DEDAD='EDADES' OR GPO_DEDAD IS NULL");
    // A NULL DEFPESOM fails ">=0", so 1 kg with no grams stays 'PESOS' until the catch-all gives
    // it N.E.
    upd("GPO_DPESO", "Menos de 2,500 gramos", "DEFPESOKG BETWEEN 0 AND 1 AND DEFPESOM>=0");
    upd("GPO_DPESO", "Menos de 2,500 gramos", "DEFPESOKG=2 AND DEFPESOM<500");
    // ">499" is the exact complement of "<500", so at 2 kg, 499 g and 500 g land in different
    // bands.
    upd("GPO_DPESO", "De 2.5 a menos de 10 Kgs", "DEFPESOKG=2 AND DEFPESOM>499");
    upd("GPO_DPESO", "De 2.5 a menos de 10 Kgs", "DEFPESOKG BETWEEN 3 AND 9");
    for (int lo = 10; lo <= 90; lo += 5)
        upd("GPO_DPESO", QString("De %1 a %2 Kgs").arg(lo).arg(lo + 4),
            QString("DEFPESOKG BETWEEN %1 AND %2").arg(lo).arg(lo + 4));
    // 95–100 kg get this label, but the next rule rewrites 100 and everything above it.
    upd("GPO_DPESO", "De 95 a 100 Kgs", "DEFPESOKG BETWEEN 95 AND 100");
    upd("GPO_DPESO", "Mas de 100 Kgs", "DEFPESOKG>99");
    // After "DEFPESOKG>99", both 888 and 999 carry "Mas de 100 Kgs", so the catch-all would miss
    // them. These two explicit rules are what turn them into N.E. and S.I.
    upd("GPO_DPESO", "N.E.", "DEFPESOKG=888");
    upd("GPO_DPESO", "N.E.", "GPO_DPESO='PESOS' OR GPO_DPESO IS NULL");
    upd("GPO_DPESO", "S.I.", "DEFPESOKG=999");
    // 60 cm matches both the 45–60 and the 60–74 rule. The later one wins, which is why the first
    // test expects "De 60 a 74 cms". The extra blanks inside BETWEEN do not matter, but the
    // labels' double blanks must match exactly.
    upd("GPO_DTALLA", "Menos de 45 cms", "DEFTALLA_MT=0 AND DEFTALLA_CM<45");
    upd("GPO_DTALLA", "De 45 a 60 cms", "DEFTALLA_MT=0 AND DEFTALLA_CM BETWEEN 45 AND 60");
    upd("GPO_DTALLA", "De 60 a 74 cms", "DEFTALLA_MT=0 AND DEFTALLA_CM BETWEEN  60 AND 74");
    upd("GPO_DTALLA", "De 75 a 99 cms", "DEFTALLA_MT=0 AND DEFTALLA_CM BETWEEN  75 AND 99 ");
    upd("GPO_DTALLA", "De 1 a 1.15 mts", "DEFTALLA_MT=1 AND DEFTALLA_CM BETWEEN  0 AND 15");
    upd("GPO_DTALLA", "De 1.16 a 1.30 mts", "DEFTALLA_MT=1 AND DEFTALLA_CM BETWEEN  16 AND 30");
    upd("GPO_DTALLA", "De 1.31 a 1.45 mts", "DEFTALLA_MT=1 AND DEFTALLA_CM BETWEEN 31 AND 45 ");
    upd("GPO_DTALLA", "De 1.46 a  1.60 mts", "DEFTALLA_MT=1 AND DEFTALLA_CM BETWEEN 46 AND 60");
    upd("GPO_DTALLA", "De 1.61 a  1.75 mts", "DEFTALLA_MT=1 AND DEFTALLA_CM BETWEEN  61 AND 75");
    upd("GPO_DTALLA", "De 1.76 a  1.99 mts", "DEFTALLA_MT=1 AND DEFTALLA_CM BETWEEN  76 AND 99");
    // 2 m takes this label whatever the centimetres. 3 m matches no rule and ends as N.E.
    upd("GPO_DTALLA", "2 o más mts", "DEFTALLA_MT =2 ");
    // 99 m matches nothing above, so this rule first gives it N.E. and the next one rewrites it to
    // S.I.
    upd("GPO_DTALLA", "N.E.", "DEFTALLA_MT=88 OR GPO_DTALLA='TALLA' OR GPO_DTALLA IS NULL");
    upd("GPO_DTALLA", "S.I.", "DEFTALLA_MT=99");
    // Runs the rules in the order they were added.
    for (const QString &s : u) sql(s);

    QSqlQuery q(db_);
    // Pairs the fill's labels (c) with the sequence's labels (t) by rowid. Columns 7–12 carry the
    // inputs for the failure message.
    ASSERT_TRUE(q.exec("SELECT c.r, c.GPO_DEDAD, t.GPO_DEDAD, c.GPO_DPESO, t.GPO_DPESO, c.GPO_DTALLA, "
                       "t.GPO_DTALLA, t.DEFCLV_EDA, t.DEFEDAD, t.DEFPESOKG, t.DEFPESOM, t.DEFTALLA_MT, "
                       "t.DEFTALLA_CM FROM temp.casos AS c JOIN TABDIN_DUVO AS t ON t.rowid = c.r"));
    int n = 0;
    while (q.next()) {
        ++n;
        const std::string fila = QString("edad %1 %2, peso %3 %4, talla %5 %6")
                                     .arg(q.value(7).toString(), q.value(8).toString(), q.value(9).toString(),
                                          q.value(10).toString(), q.value(11).toString(), q.value(12).toString())
                                     .toStdString();
        EXPECT_EQ(q.value(1).toString(), q.value(2).toString()) << fila;
        EXPECT_EQ(q.value(3).toString(), q.value(4).toString()) << fila;
        EXPECT_EQ(q.value(5).toString(), q.value(6).toString()) << fila;
    }
    // Every certificate must have been compared, not just the rows the join happened to find.
    EXPECT_EQ(n, cuenta("DEFUNCIONES"));
}

TEST_F(PivotTable, AFailureInTheMiddleKeepsThePreviousRows) {
    // Five plain certificates give the first snapshot of five rows.
    for (int i = 0; i < 5; ++i) cert({});
    ASSERT_TRUE(corre());
    const QStringList antes = filas();
    ASSERT_EQ(antes.size(), 5);

    // The fourth new certificate (i == 3) is the only one with sex 2. The trigger aborts when that
    // row reaches TABDIN_DUVO, the ninth of ten.
    for (int i = 0; i < 5; ++i) cert({{"DEFSEXO", i == 3 ? "2" : "1"}});
    // In the database itself: the menu item refills on a connection of its own.
    sql("CREATE TRIGGER falla BEFORE INSERT ON TABDIN_DUVO WHEN NEW.D_SEXO = '2 MUJER' "
        "BEGIN SELECT RAISE(ABORT, 'falla forzada'); END");
    QSqlError e;
    // The run must fail with the trigger's own message and leave the five earlier rows untouched,
    // not five old rows mixed with new ones.
    EXPECT_FALSE(corre(&e));
    EXPECT_TRUE(db::errorText(e).contains("falla forzada")) << db::errorText(e).toStdString();
    EXPECT_EQ(filas(), antes);

    // The menu item shows the failure and leaves the rows as they were.
    reportes::prGeneraTablaDinamica();
    const auto box = ui_.lastBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->icon, ui::Icon::Critical);
    EXPECT_EQ(box->title, "DUVO");
    // The driver message comes before " - " and the fixed text follows after a '\r'.
    EXPECT_TRUE(box->text.endsWith(" - falla forzada\rError al generar la tabla dinámica....."))
        << box->text.toStdString();
    // Along with the box, the status line ends as "Error.....".
    EXPECT_EQ(ui_.status(), "Error.....");
    EXPECT_EQ(filas(), antes);

    // Without the failure the next run replaces every row.
    sql("DROP TRIGGER falla");
    // With the trigger gone, the ten certificates replace the five old rows.
    ASSERT_TRUE(corre());
    EXPECT_EQ(cuenta("TABDIN_DUVO"), 10);
}

// Without triggers the run fills a fresh table and puts it in TABDIN_DUVO's
// place: the declaration (types, collations, constraints), the indexes and the
// views over it stay; a failure keeps the old table and leaves nothing behind.
TEST_F(PivotTable, TheFreshTableTakesTheOldOnesPlaceOrNothingChanges) {
    // Rebuilds TABDIN_DUVO from its own stored declaration plus a CHECK constraint, so that a
    // sex-2 row fails through a constraint instead of a trigger.
    QString decl = db::scalar(db_, "SELECT sql FROM sqlite_master WHERE name = 'TABDIN_DUVO'").toString();
    // The clause goes before the last ')', so it joins the column list as a table constraint.
    decl.insert(decl.lastIndexOf(')'), ", CHECK (D_SEXO <> '2 MUJER')");
    sql("DROP TABLE TABDIN_DUVO");
    sql(decl);
    sql("CREATE INDEX TABDIN_SEXO ON TABDIN_DUVO (D_SEXO)");
    sql("CREATE VIEW VISTA_TABDIN AS SELECT D_SEXO, count(*) AS n FROM TABDIN_DUVO GROUP BY D_SEXO");
    // Compares only the text from the first '(' onward, the column list and constraints, without
    // the text before it where the table is named.
    auto cuerpo = [&] {
        const QString t = db::scalar(db_, "SELECT sql FROM sqlite_master WHERE name = 'TABDIN_DUVO'").toString();
        return t.mid(t.indexOf('('));
    };
    const QString antesCuerpo = cuerpo();
    // The run changes how the connection deletes and renames only for its own
    // statements: afterwards, failed or not, the settings are the caller's.
    sql("PRAGMA secure_delete = ON");
    auto ajustes = [&] {
        return db::scalar(db_, "PRAGMA secure_delete").toString() + '|' +
               db::scalar(db_, "PRAGMA legacy_alter_table").toString();
    };
    const QString antesAjustes = ajustes();
    ASSERT_EQ(antesAjustes, "1|0");
    for (int i = 0; i < 3; ++i) cert({});
    ASSERT_TRUE(corre());
    // A second run has to replace a table that already holds rows, not only fill an empty one.
    ASSERT_TRUE(corre());  // a second run replaces a full table
    EXPECT_EQ(ajustes(), antesAjustes);
    const QStringList antes = filas();
    ASSERT_EQ(antes.size(), 3);
    // The CHECK added above survives the swap, because the whole body text is unchanged.
    EXPECT_EQ(cuerpo(), antesCuerpo);
    EXPECT_EQ(cuenta("sqlite_master WHERE type = 'index' AND name = 'TABDIN_SEXO'"), 1);
    // The view still resolves against the new table and counts all three rows under "1 HOMBRE".
    EXPECT_EQ(db::scalar(db_, "SELECT n FROM VISTA_TABDIN WHERE D_SEXO = '1 HOMBRE'").toInt(), 3);

    // This certificate violates the CHECK, so the next run fails inside the fresh table.
    cert({{"DEFSEXO", "2"}});
    QSqlError e;
    EXPECT_FALSE(corre(&e));
    EXPECT_TRUE(db::errorText(e).contains("CHECK")) << db::errorText(e).toStdString();
    EXPECT_EQ(filas(), antes);
    // Only one table matches TABDIN%, so the failed run left no half-filled table behind.
    EXPECT_EQ(cuenta("sqlite_master WHERE name LIKE 'TABDIN%' AND type = 'table'"), 1);
    EXPECT_EQ(cuenta("sqlite_master WHERE type = 'index' AND name = 'TABDIN_SEXO'"), 1);
    EXPECT_EQ(ajustes(), antesAjustes);

    // A caller's FAST (read back as 2) is put back as FAST, not as plain on.
    sql("DELETE FROM DEFUNCIONES WHERE DEFSEXO = '2'");
    // FAST reads back as 2. The test expects exactly 2 afterwards, not 1.
    sql("PRAGMA secure_delete = FAST");
    ASSERT_TRUE(corre());
    EXPECT_EQ(ajustes(), "2|0");
}

TEST_F(PivotTable, TheMenuItemShowsItsTextsAndASecondRunReplacesTheRows) {
    cert({});
    cert({{"DEFFECH_DEF", "01/02/2012"}});
    // Two runs over the same two certificates must leave 2 rows, not 4.
    reportes::prGeneraTablaDinamica();
    reportes::prGeneraTablaDinamica();
    EXPECT_EQ(cuenta("TABDIN_DUVO"), 2);

    // Each run posts avisosTablaDinamica() and then the closing line, so two runs give the list
    // twice over.
    QStringList esperado = avisosTablaDinamica();
    esperado << "Generación de Tabla Dinámica finalizada - Proceda a actualizar la tabla dinámica que lee "
                "TABDIN_DUVO.";
    EXPECT_EQ(ui_.statusHistory, esperado + esperado);
    EXPECT_EQ(esperado.first(), "Inicia generación de tabla dinámica");
    // One beep per run.
    EXPECT_EQ(ui_.beeps, 2);
    const auto box = ui_.lastBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->icon, ui::Icon::Information);
    EXPECT_EQ(box->title, "DUVO");
    // It names what the spreadsheet reads: the table and the working database.
    EXPECT_EQ(box->text,
              "Generación de Tabla Dinámica finalizada.\rProceda a actualizar la tabla dinámica de su hoja "
              "de cálculo, que lee la tabla TABDIN_DUVO de la base de datos " +
                  QDir::toNativeSeparators(db_.databaseName()) + ", para consultar la información.");
    // After both runs the busy count is back to zero.
    EXPECT_EQ(ui_.busy_, 0);
}

// The refill runs while the event loop goes on: another connection holds the
// file's write lock until a timer of this thread lets it go, so the run can only
// end if timers keep firing meanwhile (no heartbeat is given to paint with).
TEST_F(PivotTable, TheEventLoopRunsWhileTheTableIsRefilled) {
    for (int i = 0; i < 3; ++i) cert({});
    // A second connection to the same file, used only to hold the lock.
    QSqlDatabase otra = test::openScratch(home_.file("DUVO1209.mdb"), "otra");
    ASSERT_TRUE(otra.isOpen());
    {
        QSqlQuery q(otra);
        // Takes the write lock before the refill starts, so the refill has to wait for it.
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
    }
    int latidos = 0;
    QTimer reloj;
    // With a 20 ms tick, the COMMIT comes on the fifth tick, about 100 ms after start at the
    // earliest. It comes only if this thread's timers fire while generaTablaDinamicaAparte is
    // still running.
    reloj.setInterval(20);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (++latidos == 5) QSqlQuery(otra).exec("COMMIT");
    });
    reloj.start();
    QStringList avisos;
    QSqlError e;
    // The callback gathers each status text the run posts. The empty third argument is the
    // heartbeat the comment above mentions.
    EXPECT_TRUE(generaTablaDinamicaAparte(db_, [&](const QString &t) { avisos << t; }, {}, &e))
        << db::errorText(e).toStdString();
    // Five ticks means the lock was released from within the run, so the event loop kept turning.
    EXPECT_GE(latidos, 5);
    EXPECT_EQ(avisos, avisosTablaDinamica());
    EXPECT_EQ(cuenta("TABDIN_DUVO"), 3);
    // The local handle is dropped before the connection is closed, so no QSqlDatabase copy of
    // "otra" is left.
    otra = QSqlDatabase();
    db::closeConnection("otra");
}

}  // namespace

TEST_F(PivotTable, AReadOnlyUserIsRefusedTheRebuild) {
    cert({});
    // A normal run first, giving one row to check against later.
    reportes::prGeneraTablaDinamica();
    ASSERT_EQ(cuenta("TABDIN_DUVO"), 1);
    cert({});
    // While soloConsulta lives, the menu item must refuse. Its only message is textoSoloConsulta
    // for this action.
    duvo::test::SoloConsulta soloConsulta;
    ui_.clear();
    reportes::prGeneraTablaDinamica();
    EXPECT_EQ(ui_.messages(), QStringList{textoSoloConsulta(QStringLiteral("generar la tabla dinámica"))});
    // The second certificate was never filled in, so the row count stays at one.
    EXPECT_EQ(cuenta("TABDIN_DUVO"), 1);
}

// A refused rebuild, and one that failed, leave the next rebuild of the same
// run free to run and to say how it went.
TEST_F(PivotTable, ARefusedOrFailedRebuildDoesNotSilenceTheNextOne) {
    // The prefix of the success box's text.
    const QString hecho = QStringLiteral("Generación de Tabla Dinámica finalizada.");
    cert({});
    {
        // The scope ends before the next call, so the user can write again there.
        duvo::test::SoloConsulta soloConsulta;
        reportes::prGeneraTablaDinamica();
        EXPECT_EQ(ui_.messages(), QStringList{textoSoloConsulta(QStringLiteral("generar la tabla dinámica"))});
    }
    ui_.clear();
    reportes::prGeneraTablaDinamica();
    // Exactly one message, the success box: the earlier refusal leaves nothing that blocks or
    // hides this report.
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages().constFirst().startsWith(hecho)) << ui_.messages().join('|').toStdString();
    EXPECT_EQ(cuenta("TABDIN_DUVO"), 1);

    // A failure (the month catalogue gone) is told, and the run after it works.
    sql("ALTER TABLE CATMESES RENAME TO CATMESES_FUERA");
    // Clears the recorded messages so that only this run's message is counted.
    ui_.clear();
    // With the month catalogue renamed away, the run fails and says so in its single message.
    reportes::prGeneraTablaDinamica();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages().constFirst().contains(QStringLiteral("Error al generar la tabla dinámica")));
    sql("ALTER TABLE CATMESES_FUERA RENAME TO CATMESES");
    // Two certificates now exist, so the successful run leaves two rows.
    cert({});
    ui_.clear();
    reportes::prGeneraTablaDinamica();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages().constFirst().startsWith(hecho));
    EXPECT_EQ(cuenta("TABDIN_DUVO"), 2);
}
