// The criteria builder's texts, the condition a run takes, the check of a
// hand-edited condition and the list of possible values.
#include <gtest/gtest.h>

#include "search_fixture.h"
#include "search_queries/condition_guard.h"
#include "search_queries/criteria.h"

namespace duvo::search::test {
namespace {

// Each test refills cols from db_ after the base SetUp, so every builder call in that test uses
// the column spellings and types of the database the fixture has just prepared.
class CriteriaTest : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        cols = ColumnasConsulta::deTabla(db_);
    }
    ColumnasConsulta cols;
};

// One row of the builder table. It holds the box text before the call, the joiner, and the column,
// operator and value given to comparacion. The last field is the box text agregaComparacion must
// return.
struct BuilderCase {
    const char *name;
    const char *box;
    Union u;
    const char *column, *op, *value;
    const char *expected;
};

TEST_F(CriteriaTest, ComparisonsJoinIntoTheCriteriaBoxAsSpecified) {
    // The leading blank is part of the expected text. '99/99/9999' is mapped to '0000-00-00'
    // before fecha_iso, so that placeholder sorts below every real date.
    const QString fecha =
        " IIF([DEFFECH_DEF]='99/99/9999','0000-00-00',fecha_iso([DEFFECH_DEF])) >= "
        "fecha_iso('01/01/2012')";
    // The first rows cover quoting. A text column's value is quoted, and a number column's value
    // stays bare unless it is not a number. Single quotes are doubled and Like is kept as typed.
    // The joiner rows show And starting a new line, while Or gets one leading blank to match And's
    // width. The last three rows show that an unknown column, an empty column or an unknown
    // operator returns the box unchanged.
    const BuilderCase cases[] = {
        {"text column quoted", "", Union::And, "DEFSEXO", "=", "2", "DEFSEXO = '2'"},
        {"number bare", "", Union::And, "DEFEDAD", ">", "60", "DEFEDAD > 60"},
        {"non-number in a number column is quoted", "", Union::And, "DEFEDAD", ">", "60 OR 1=1",
         "DEFEDAD > '60 OR 1=1'"},
        {"quotes doubled", "", Union::And, "DEFNOMBRE", "=", "O'BRIEN", "DEFNOMBRE = 'O''BRIEN'"},
        {"Like as typed", "", Union::And, "DEFNOMBRE", "Like", "JUAN%", "DEFNOMBRE Like 'JUAN%'"},
        {"empty value in a text column", "", Union::And, "DEFSEXO", "<>", "", "DEFSEXO <> ''"},
        {"column name as the table spells it", "", Union::And, "defsexo", "=", "1",
         "DEFSEXO = '1'"},
        {"And joiner", "DEFSEXO = '2'", Union::And, "DEFEDAD", ">", "60",
         "DEFSEXO = '2'\r\nAnd DEFEDAD > 60"},
        {"Or joiner", "DEFSEXO = '2'", Union::Or, "DEFSEXO", "=", "1",
         "DEFSEXO = '2'\r\n Or DEFSEXO = '1'"},
        {"unknown column leaves the box", "X", Union::And, "NOEXISTE", "=", "1", "X"},
        {"no column leaves the box", "X", Union::Or, "", "=", "1", "X"},
        {"unknown operator leaves the box", "X", Union::And, "DEFSEXO", "; DROP", "1", "X"},
    };
    // SCOPED_TRACE puts the case name on any failure inside the loop, so a failing row can be told
    // apart from the others.
    for (const BuilderCase &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(agregaComparacion(QString::fromUtf8(k.box), k.u,
                                    comparacion(cols, k.column, k.op, QString::fromUtf8(k.value))),
                  QString::fromUtf8(k.expected));
    }
    // A date-text column (its name holds FECH) compares as a date.
    EXPECT_EQ(
        agregaComparacion({}, Union::And, comparacion(cols, "DEFFECH_DEF", ">=", "01/01/2012")),
        fecha);
}

// Runs the bound form (sql plus binds) against real rows, then checks that the inline box form
// selects the same rows.
TEST_F(CriteriaTest, BuiltComparisonsBindTheirValuesAndFindTheRightRows) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFFECH_DEF", "05/03/2012"}, {"DEFNOMBRE", "O'BRIEN"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFFECH_DEF", "99/99/9999"}, {"DEFNOMBRE", "ANA"}});
    insert({{"DEFFOLIO", "120000003"}, {"DEFFECH_DEF", "31/12/2011"}, {"DEFNOMBRE", "JUAN"}});
    // Runs c.sql as the WHERE clause with c.binds bound. It returns the matching folios in folio
    // order joined by commas, or "" when no row matches.
    auto folios = [&](const Comparacion &c) {
        QSqlQuery q(db_);
        EXPECT_TRUE(db::execQuery(
            q, "SELECT DEFFOLIO FROM DEFUNCIONES WHERE " + c.sql + " ORDER BY DEFFOLIO", c.binds));
        QStringList r;
        while (q.next()) r << q.value(0).toString();
        return r.join(',');
    };
    EXPECT_EQ(folios(comparacion(cols, "DEFNOMBRE", "=", "O'BRIEN")), "120000001");
    // "99/99/9999" counts below every real date; the comparison is by date, not text.
    EXPECT_EQ(folios(comparacion(cols, "DEFFECH_DEF", ">=", "01/01/2012")), "120000001");
    // Compared as text, "31/12/2011" sorts above "01/01/2012" and "99/99/9999" sorts above both.
    // Only a date comparison puts 120000002 and 120000003 on this side.
    EXPECT_EQ(folios(comparacion(cols, "DEFFECH_DEF", "<", "01/01/2012")), "120000002,120000003");
    // Like without a wildcard matches the exact text only.
    EXPECT_EQ(folios(comparacion(cols, "DEFNOMBRE", "Like", "AN")), "");
    EXPECT_EQ(folios(comparacion(cols, "DEFNOMBRE", "Like", "AN%")), "120000002");
    // The box text of the same comparison runs to the same rows.
    const Comparacion c = comparacion(cols, "DEFFECH_DEF", ">=", "01/01/2012");
    // c.texto has the value written inline instead of bound, and it must count the same single
    // row, 120000001.
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES WHERE " + c.texto), 1);
}

TEST_F(CriteriaTest, TheRunTakesTheBoxOrTheOneComparison) {
    const Comparacion actual = comparacion(cols, "DEFSEXO", "=", "2");
    // spacesCountEmpty decides whether a blank-only box falls back to the current comparison.
    // byHand is the expected aMano, and sql is the expected condition text.
    struct Case {
        const char *name;
        const char *box;
        bool spacesCountEmpty;
        bool byHand;
        const char *sql;
    } cases[] = {
        {"empty box: the comparison", "", true, false, "\"DEFSEXO\" = ?"},
        {"spaces count as empty in the filter", "   ", true, false, "\"DEFSEXO\" = ?"},
        {"spaces are text in the export window", "   ", false, true, ""},
        {"line breaks only: no condition", "\r\n \r\n", true, true, ""},
        {"a line break becomes a blank", "  DEFSEXO = '2'\r\nAnd DEFEDAD > 60  ", true, true,
         "DEFSEXO = '2' And DEFEDAD > 60"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Example: a box of "   " with spacesCountEmpty false is taken as typed by hand and
        // trimmed to "". With true, the bound comparison "\"DEFSEXO\" = ?" is used instead. A box
        // of line breaks stays by hand even when spacesCountEmpty is true.
        const Condicion c = condicionDeEjecucion(k.box, k.spacesCountEmpty, actual);
        EXPECT_EQ(c.aMano, k.byHand);
        EXPECT_EQ(c.sql, QString::fromUtf8(k.sql));
    }
}

TEST_F(CriteriaTest, HostileConditionsAreRefusedAndChangeNothing) {
    // The single row with DEFSEXO '2' is checked again after the refused conditions, to show that
    // none of them changed the table.
    insert({{"DEFFOLIO", "120000001"}, {"DEFSEXO", "2"}, {"DEFEDAD", 70}});
    const char *hostile[] = {
        "1=1; DELETE FROM DEFUNCIONES",
        "1=1; DROP TABLE DEFUNCIONES;",
        "1=1;\nUPDATE DEFUNCIONES SET DEFSEXO = '1'",
        "DEFFOLIO IN (SELECT Nom_Usu FROM Usuarios)",
        "(SELECT count(*) FROM sqlite_master) > 0",
        "load_extension('/tmp/x') IS NULL",
        "1=1) UNION SELECT * FROM DEFUNCIONES WHERE (1=1",
        "EXISTS (SELECT 1 FROM pragma_table_info('Usuarios'))",
        "DEFSEXO = '2' AND (WITH RECURSIVE x(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM x) "
        "SELECT 1)",
        "DEFSEXO = ",
        "DEFSEXO = ?",
        "DEFSEXO = ?2",
        "DEFSEXO = :x",
        "DEFSEXO = @x",
        "DEFSEXO = $x",
        // The columns a join compares are read without the authorizer's leave.
        "EXISTS (SELECT 1 FROM (SELECT 'ANA' AS Nom_Usu) JOIN Usuarios USING (Nom_Usu))",
        "EXISTS (SELECT 1 FROM (SELECT 'ANA' AS Nom_Usu, '2' AS Der_usu) NATURAL JOIN Usuarios)",
        "EXISTS (SELECT 1 FROM (SELECT 'ANA' AS Nom_Usu) NATURAL JOIN Usuarios)",
    };
    // Each refused condition needs both ok false and a non-empty message.
    for (const char *h : hostile) {
        SCOPED_TRACE(h);
        const VerificacionCondicion v = verificaCondicion(db_, QString::fromUtf8(h));
        EXPECT_FALSE(v.ok);
        EXPECT_FALSE(v.mensaje.isEmpty());
    }
    EXPECT_TRUE(
        verificaCondicion(db_, "1=1; DELETE FROM DEFUNCIONES").mensaje.contains("más de una"));
    // A read of Usuarios gives the same two-line message that names the table, whether it is
    // direct, through JOIN USING or through NATURAL JOIN.
    for (const char *h : {"DEFFOLIO IN (SELECT Nom_Usu FROM Usuarios)",
                          "EXISTS (SELECT 1 FROM (SELECT 'ANA' AS Nom_Usu) JOIN Usuarios USING (Nom_Usu))",
                          "EXISTS (SELECT 1 FROM (SELECT 'ANA' AS Nom_Usu) NATURAL JOIN Usuarios)"})
        EXPECT_EQ(verificaCondicion(db_, h).mensaje,
                  "La condición no se puede usar: la tabla Usuarios.\nSólo se permite una condición "
                  "de consulta sobre la tabla DEFUNCIONES.")
            << h;
    // After every refused condition was checked, the row still exists with DEFSEXO '2'.
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES WHERE DEFSEXO = '2'"), 1);
    // A condition holding a parameter marker is refused with a message that mentions parámetros.
    EXPECT_TRUE(verificaCondicion(db_, "DEFSEXO = :x").mensaje.contains("parámetros"));

    // Accepted forms: reads of DEFUNCIONES itself, including a self-join and a join of a literal
    // subquery on DEFFOLIO, and a trailing -- comment. Also accepted are the date expression the
    // builder writes, calls such as upper and trim, marker characters inside string literals or a
    // comment, and the empty condition.
    const char *fine[] = {
        "DEFSEXO = 2 And DEFEDAD > 60",
        "DEFSEXO = '2' -- only women",
        "DEFFOLIO IN (SELECT DEFFOLIO FROM DEFUNCIONES WHERE DEFEDAD > 60)",
        "DEFFOLIO IN (SELECT DEFFOLIO FROM DEFUNCIONES a JOIN DEFUNCIONES b USING (DEFFOLIO))",
        "EXISTS (SELECT 1 FROM (SELECT '120000001' AS DEFFOLIO) JOIN DEFUNCIONES USING (DEFFOLIO))",
        " IIF([DEFFECH_DEF]='99/99/9999','0000-00-00',fecha_iso([DEFFECH_DEF])) >= "
        "fecha_iso('01/01/2012')",
        "upper(trim(DEFNOMBRE)) Like 'A%' Or DEFEDAD IS NULL",
        "DEFNOMBRE = '?' Or DEFNOMBRE = ':x @y $z' -- ?",
        "",
    };
    // On failure, the refusal message is printed, so the test shows why a condition that should
    // pass was rejected.
    for (const char *f : fine) {
        SCOPED_TRACE(f);
        const VerificacionCondicion v = verificaCondicion(db_, QString::fromUtf8(f));
        EXPECT_TRUE(v.ok) << v.mensaje.toStdString();
    }
    // A comment in a condition cannot reach past its end.
    EXPECT_EQ(count(sentenciaConCondicion("DEFSEXO = '1' -- ) OR (1=1")
                        .replace("SELECT *", "SELECT count(*)")),
              0);
}

TEST_F(CriteriaTest, PossibleValuesAreTheDistinctNonBlankOnesSorted) {
    // Five rows give one value each: "b", "A", blanks only, NULL, and a second "A".
    insert({{"DEFFOLIO", "1"}, {"DEFNOMBRE", "b"}});
    insert({{"DEFFOLIO", "2"}, {"DEFNOMBRE", "A"}});
    insert({{"DEFFOLIO", "3"}, {"DEFNOMBRE", "   "}});
    insert({{"DEFFOLIO", "4"}, {"DEFNOMBRE", QVariant()}});
    insert({{"DEFFOLIO", "5"}, {"DEFNOMBRE", "A"}});
    // The blank and NULL rows are dropped, the two "A" rows give one entry, and "A" sorts before
    // "b".
    EXPECT_EQ(valoresPosibles(db_, cols, "DEFNOMBRE"), QStringList({"A", "b"}));
    // A second call returns the same list as the first.
    EXPECT_EQ(valoresPosibles(db_, cols, "DEFNOMBRE"), QStringList({"A", "b"}));
    // None of the inserted rows sets DEFCURP, so the list is empty.
    EXPECT_TRUE(valoresPosibles(db_, cols, "DEFCURP").isEmpty());
    // A column name holding FROM and a comment yields an empty list; no other table's values are
    // returned.
    EXPECT_TRUE(valoresPosibles(db_, cols, "DEFNOMBRE FROM Usuarios --").isEmpty());
}

}  // namespace
}  // namespace duvo::search::test
