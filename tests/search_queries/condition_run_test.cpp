// A condition typed by hand in the criteria box: the functions it may call and
// the reason given for what it may not, the limits it runs under (and that the
// shared connection gets its own back on every way out), its cancel, and the
// messages of a run that fails.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QSqlDriver>

#include "search_fixture.h"
#include "search_queries/cert_search.h"
#include "search_queries/condition_guard.h"
#include "search_queries/gen_consultas.h"
#include "search_queries/query_export.h"

namespace duvo::search::test {
namespace {

class HandCondition : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        insert({{"DEFFOLIO", "120000001"}, {"DEFSEXO", "2"}, {"DEFEDAD", 70},
                {"DEFNOMBRE", "ANA"}});
        insert({{"DEFFOLIO", "120000002"}, {"DEFSEXO", "1"}, {"DEFEDAD", 40},
                {"DEFNOMBRE", "JUAN"}});
    }
    sqlite3 *handle() {
        const QVariant v = db_.driver()->handle();
        return *static_cast<sqlite3 *const *>(v.data());
    }
    int limit(int which) { return sqlite3_limit(handle(), which, -1); }
    // A run of the filter window with `condition` in its criteria box.
    bool filter(const QString &condition) {
        FiltroConsulta f(db_);
        return f.ejecuta(target_, QStringLiteral("DEFSEXO"), QStringLiteral("="),
                         QStringLiteral("2"), condition);
    }
    // The browse set, noting the length limit in force when it is read.
    struct Target : FakeTarget {
        explicit Target(HandCondition &t) : t_(t) {}
        bool reopen(const QString &sql, const QVariantList &binds, QSqlError *err) override {
            lengthAtReopen = t_.limit(SQLITE_LIMIT_LENGTH);
            return FakeTarget::reopen(sql, binds, err);
        }
        HandCondition &t_;
        int lengthAtReopen = -1;
    } target_{*this};
};

TEST_F(HandCondition, OnlyTheFunctionsOfAConditionAreAllowedAndRefusalsSayWhy) {
    struct Case {
        const char *condition;
        const char *reason;  // nullptr: allowed
    } cases[] = {
        // Text, number, date and null functions, and aggregates over DEFUNCIONES.
        {"upper(trim(DEFNOMBRE)) Like 'A%' AND instr(DEFNOMBRE, 'N') > 0", nullptr},
        {"substr(ltrim(rtrim(DEFNOMBRE)), 1, 2) = 'AN' OR lower(DEFSEXO) = '1'", nullptr},
        {"replace(DEFNOMBRE, 'A', 'a') <> '' AND length(hex(DEFNOMBRE)) > 0", nullptr},
        {"abs(DEFEDAD - 100) + round(1.5) + floor(DEFEDAD / 10.0) > coalesce(NULL, 0)", nullptr},
        {"ifnull(nullif(DEFSEXO, ''), '9') = '2' AND iif(typeof(DEFEDAD) = 'integer', 1, 0)",
         nullptr},
        {"fecha_iso(DEFFECH_DEF) <= date('now') AND strftime('%Y', 'now') > '2000' AND "
         "julianday('now') > 0",
         nullptr},
        {"DEFEDAD = (SELECT max(DEFEDAD) FROM DEFUNCIONES) OR DEFEDAD < (SELECT avg(DEFEDAD) "
         "FROM DEFUNCIONES)",
         nullptr},
        {"CAST(DEFEDAD AS TEXT) GLOB '[47]*' AND DEFEDAD BETWEEN 1 AND 120", nullptr},
        // What a condition never needs: refused by name, before anything runs.
        {"DEFNOMBRE = printf('%.*c', 2000000000 + 0*length(DEFFOLIO), 'x')", "la función printf"},
        {"DEFNOMBRE = format('%s', DEFFOLIO)", "la función format"},
        {"length(zeroblob(300000000)) > 10", "la función zeroblob"},
        {"length(randomblob(300000000)) > 10", "la función randomblob"},
        {"random() > 0", "la función random"},
        {"(SELECT group_concat(DEFNOMBRE) FROM DEFUNCIONES) <> ''", "la función group_concat"},
        {"sqlite_version() <> ''", "la función sqlite_version"},
        {"load_extension('/tmp/x') IS NULL", "la función load_extension"},
        // A trim's set of characters makes its work the product of two lengths.
        {"rtrim(DEFNOMBRE, '.') = 'ANA'", "la función rtrim con dos argumentos"},
        {"upper(trim(DEFNOMBRE, ' .')) = 'ANA'", "la función trim con dos argumentos"},
        // Tables other than DEFUNCIONES, and table functions, by their own name.
        {"DEFFOLIO IN (SELECT Nom_Usu FROM Usuarios)", "la tabla Usuarios"},
        {"EXISTS (SELECT 1 FROM pragma_table_info('Usuarios'))",
         "la función de tabla pragma_table_info"},
        {"EXISTS (SELECT 1 FROM json_each('[1]'))", "la función de tabla json_each"},
        {"(SELECT count(*) FROM sqlite_master) > 0", "la tabla sqlite_master"},
        // Every way a table function or a virtual table can be opened, read
        // by name or only through the columns a join compares, or not read at
        // all: named by its own name, never by an alias.
        {"EXISTS (SELECT 1 FROM (SELECT 'x' AS name) NATURAL JOIN pragma_table_info('Usuarios'))",
         "la función de tabla pragma_table_info"},
        {"EXISTS (SELECT 1 FROM (SELECT 'x' AS name) NATURAL JOIN pragma_table_info('Usuarios') AS t)",
         "la función de tabla pragma_table_info"},
        {"EXISTS (SELECT 1 FROM (SELECT 0 AS key) JOIN json_each('[1]') USING (key))",
         "la función de tabla json_each"},
        {"EXISTS (SELECT 1 FROM (SELECT 0 AS key) NATURAL JOIN json_tree('[1]'))",
         "la función de tabla json_tree"},
        {"EXISTS (SELECT 1 FROM (SELECT 'x' AS name) NATURAL JOIN dbstat)", "la función de tabla dbstat"},
        {"EXISTS (SELECT 1 FROM DEFUNCIONES, pragma_index_list('DEFUNCIONES'))",
         "la función de tabla pragma_index_list"},
        {"EXISTS (SELECT 1 FROM DEFUNCIONES d JOIN pragma_database_list ON 1)",
         "la función de tabla pragma_database_list"},
        {"EXISTS (SELECT 1 FROM DEFUNCIONES d LEFT JOIN pragma_module_list m ON 0)",
         "la función de tabla pragma_module_list"},
        {"(SELECT count(*) FROM json_each('[1,2]')) > 0", "la función de tabla json_each"},
        {"DEFFOLIO IN (SELECT name FROM pragma_table_info('Usuarios'))",
         "la función de tabla pragma_table_info"},
        {"DEFFOLIO IN (SELECT DEFFOLIO FROM DEFUNCIONES WHERE EXISTS (SELECT 1 FROM (SELECT 1 AS "
         "value) NATURAL JOIN generate_series(1, 3)))",
         "generate_series"},
        // A join of DEFUNCIONES with itself opens no other table.
        {"EXISTS (SELECT 1 FROM DEFUNCIONES a JOIN DEFUNCIONES b USING (DEFFOLIO) WHERE a.rowid <> "
         "b.rowid)",
         nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.condition);
        const VerificacionCondicion v = verificaCondicion(db_, QString::fromUtf8(k.condition));
        if (!k.reason) {
            EXPECT_TRUE(v.ok) << v.mensaje.toStdString();
            continue;
        }
        EXPECT_FALSE(v.ok);
        EXPECT_TRUE(v.mensaje.contains(QString::fromUtf8(k.reason))) << v.mensaje.toStdString();
        EXPECT_FALSE(v.mensaje.contains(QStringLiteral("modificar"))) << v.mensaje.toStdString();
    }
    // Calls whose work is the product of two lengths: only so many in one row.
    QStringList likes;
    for (int i = 0; i < LimitesCondicion::kComparaTextos; ++i)
        likes << QStringLiteral("DEFNOMBRE Like '%%1%'").arg(i);
    EXPECT_TRUE(verificaCondicion(db_, likes.join(" OR ")).ok);
    const VerificacionCondicion una =
        verificaCondicion(db_, likes.join(" OR ") + " OR instr(DEFNOMBRE, 'X')");
    EXPECT_FALSE(una.ok);
    EXPECT_TRUE(una.mensaje.contains("más de 40 llamadas")) << una.mensaje.toStdString();
}

TEST_F(HandCondition, TheSearchRefusesARunawayFunctionBeforeAnythingRuns) {
    // One call of it runs for seconds where no cancel can reach.
    ui_.cancelAtCheck = 1;
    EXPECT_FALSE(filter("DEFNOMBRE = printf('%.*c', 2000000000 + 0*length(DEFFOLIO), 'x')"));
    EXPECT_TRUE(ui_.cancelables.isEmpty());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains("la función printf"));
    EXPECT_EQ(target_.reopens, 0);
}

TEST_F(HandCondition, ARunEndsOrStopsAndGivesTheConnectionItsLimitsBack) {
    const int length = limit(SQLITE_LIMIT_LENGTH);
    const int like = limit(SQLITE_LIMIT_LIKE_PATTERN_LENGTH);
    auto limitsBack = [&] {
        EXPECT_EQ(limit(SQLITE_LIMIT_LENGTH), length);
        EXPECT_EQ(limit(SQLITE_LIMIT_LIKE_PATTERN_LENGTH), like);
    };
    // A cross join of 2^40 rows, which would run for hours, stops at "Cancelar".
    ui_.cancelAtCheck = 3;
    EXPECT_FALSE(filter(condicionSinFin()));
    EXPECT_EQ(ui_.messages(), QStringList({kConsultaCancelada}));
    limitsBack();

    // A value that grows tenfold at each step ends at the run's length limit,
    // long before it could take the machine's memory, with a message in Spanish
    // and nothing else.
    ui_.clear();
    ui_.cancelAtCheck = -1;
    EXPECT_FALSE(filter(condicionQueCrece()));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains("demasiado largo")) << ui_.lastMessage().toStdString();
    EXPECT_FALSE(ui_.lastMessage().contains("Error occurred"));
    EXPECT_EQ(target_.reopens, 0);
    limitsBack();

    // A Like pattern longer than a condition needs is refused the same way.
    ui_.clear();
    EXPECT_FALSE(filter("DEFNOMBRE Like replace(replace(replace('%%%', '%', '%%%%%%%%%%'), '%', "
                        "'%%%%%%%%%%'), '%', '%%%%%%%%%%') || 'X'"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains("Like")) << ui_.lastMessage().toStdString();
    limitsBack();

    // A plain condition runs to its rows; the browse set is read under the
    // same watch and limits, since it computes the condition for every row.
    ui_.clear();
    EXPECT_TRUE(filter("trim(DEFNOMBRE) = 'JUAN'"));
    EXPECT_EQ(target_.folio(), "120000002");
    EXPECT_EQ(ui_.cancelables.size(), 1);
    EXPECT_LT(target_.lengthAtReopen, length);
    limitsBack();
}

TEST_F(HandCondition, ALongPastedListRunsAndOnlyWhatIsTooLongIsRefusedInSpanish) {
    // A literal past the length limit of a value: a Spanish message, nothing else.
    const QString huge = QStringLiteral("DEFNOMBRE = '") + QString(40000, QLatin1Char('x')) + "'";
    EXPECT_FALSE(filter(huge));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains("demasiado largo")) << ui_.lastMessage().left(200).toStdString();
    EXPECT_FALSE(ui_.lastMessage().contains("Error occurred"));
    EXPECT_EQ(target_.reopens, 0);

    // A pasted list of 2,000 quoted folios (its statement is longer than the
    // length limit of a value) finds its rows.
    ui_.clear();
    QStringList folios;
    for (int i = 0; i < 2000; ++i) folios << QStringLiteral("'%1'").arg(130000000 + i);
    folios << QStringLiteral("'120000002'");
    EXPECT_TRUE(filter("DEFFOLIO IN (" + folios.join(",\n") + ")"));
    EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.lastMessage().left(200).toStdString();
    EXPECT_EQ(target_.folio(), "120000002");
    EXPECT_EQ(target_.recordCount(), 1);

    // The longest condition allowed runs in the widest statement the export
    // query window builds around it; one character more is refused before,
    // saying how to split it.
    ui_.clear();
    GeneradorConsultas g(db_);
    g.agregaTodas();
    QString larga = QStringLiteral("DEFFOLIO IN ('120000001'");
    for (int i = 0; larga.size() < LimitesCondicion::kCondicion - 20; ++i)
        larga += QStringLiteral(", '%1'").arg(140000000 + i);
    larga += QString(LimitesCondicion::kCondicion - larga.size() - 1, QLatin1Char(' ')) + ")";
    ASSERT_EQ(larga.size(), LimitesCondicion::kCondicion);
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1", larga, "DEFFOLIO", true, FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Grid)
        << ui_.lastMessage().left(200).toStdString();
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1", larga + " AND 1", {}, false, FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains("demasiado larga")) << ui_.lastMessage().toStdString();
    EXPECT_TRUE(ui_.lastMessage().contains("Divídala")) << ui_.lastMessage().toStdString();
}

// The lines of the criteria box are joined into one before they run: a comment
// would silently drop every line after its own, so a box with one is refused,
// naming it, and nothing runs. Quoted texts and names are no comments.
TEST_F(HandCondition, ACommentInTheCriteriaBoxIsRefusedNamingIt) {
    struct Case {
        const char *box;
        const char *comment;  // "": none
    } cases[] = {
        {"DEFSEXO = '2' -- mujeres\nAnd DEFEDAD > 90", "-- mujeres"},
        {"DEFSEXO = '2' -- mujeres\r\nAnd DEFEDAD > 90", "-- mujeres"},
        {"DEFSEXO = '2' /* mujeres */ And DEFEDAD > 90", "/* mujeres */"},
        {"DEFSEXO = '2' And DEFEDAD > 90 /* sin cerrar", "/* sin cerrar"},
        {"DEFNOMBRE <> 'A--B' And DEFNOMBRE <> 'C/*D'", ""},
        {"DEFNOMBRE <> 'O''--NEIL' And \"DEFSEXO\" = '2'", ""},
        {"[DEF--X] = 1 Or DEFEDAD - -1 > 0", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.box);
        EXPECT_EQ(comentarioEnCondicion(QString::fromUtf8(k.box)), QString::fromUtf8(k.comment));
    }
    EXPECT_FALSE(filter("DEFSEXO = '2' -- mujeres\nAnd DEFEDAD > 90"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains("comentarios")) << ui_.lastMessage().toStdString();
    EXPECT_TRUE(ui_.lastMessage().contains("-- mujeres")) << ui_.lastMessage().toStdString();
    EXPECT_FALSE(ui_.lastMessage().contains("And DEFEDAD")) << ui_.lastMessage().toStdString();
    EXPECT_TRUE(ui_.cancelables.isEmpty());
    EXPECT_EQ(target_.reopens, 0);
    // The export query window refuses it the same way.
    ui_.clear();
    GeneradorConsultas g(db_);
    g.agregaTodas();
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1", "DEFEDAD > 1 /* todos */", {}, false,
                        FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains("/* todos */")) << ui_.lastMessage().toStdString();
}

// The printed list and the direct export make their rows anew under the run's
// watch: a cancel there, or a value past the length limit, says so in the same
// Spanish as the search run, never the engine's own text. The first row comes
// at once (the test run stops there); the second one runs for hours or grows
// past the limit.
TEST_F(HandCondition, ThePrintedListAndTheDirectExportSayWhyAStopInSpanish) {
    const QString primero = QStringLiteral("DEFFOLIO = '120000001' OR ");
    struct Case {
        QString condition;
        int cancelAt;
        QString message;
    } cases[] = {
        {condicionSinFin(primero), 1, kConsultaCancelada},
        {condicionQueCrece(primero), -1, QStringLiteral("demasiado largo")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.message.toStdString());
        GeneradorConsultas g(db_);
        g.agrega("DEFFOLIO");
        ui_.clear();
        ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "1", k.condition, {}, false, FormatoSalida::Imprimir),
                  GeneradorConsultas::Resultado::Imprimir)
            << ui_.lastMessage().toStdString();
        ui_.cancelAtCheck = k.cancelAt;
        ui_.inputs.enqueue(QStringLiteral("Lista"));
        QString titulo;
        QStringList columnas;
        EXPECT_FALSE(preparaReporte(db_, &titulo, &columnas));
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_TRUE(ui_.lastMessage().contains(k.message)) << ui_.lastMessage().toStdString();

        ui_.clear();
        ui_.cancelAtCheck = k.cancelAt;
        consultaExportada().formato = FormatoSalida::Excel;
        ui_.files.enqueue(home_.file("lista.xlsx"));
        EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Fallo);
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_TRUE(ui_.lastMessage().contains(k.message)) << ui_.lastMessage().toStdString();
        EXPECT_FALSE(QFile::exists(home_.file("lista.xlsx")));
        ui_.cancelAtCheck = -1;
    }
}

// A condition that passes the check and fails on a row it computes says why in
// Spanish, naming the cause, in the filter and in the export query window
// alike; the general error box of the engine's text never shows.
TEST_F(HandCondition, ARunErrorOfAConditionIsToldInSpanishNamingItsCause) {
    struct Case {
        const char *condition;
        const char *cause;
    } cases[] = {
        {"abs(-9223372036854775808) > 0", "un número entero pasa del límite"},
        {"abs(-9223372036854775807 - 1 + 0 * DEFEDAD) > 0", "un número entero pasa del límite"},
        {"(SELECT sum(DEFEDAD + 9223372036854775000) FROM DEFUNCIONES) > 0",
         "un número entero pasa del límite"},
        {"DEFNOMBRE Like 'A%' ESCAPE 'ab'", "ESCAPE"},
        {"DEFNOMBRE Like 'A%' ESCAPE DEFSEXO || DEFSEXO", "ESCAPE"},
        {"EXISTS (SELECT 1 FROM DEFUNCIONES LIMIT NULL)", "LIMIT y OFFSET llevan un número entero"},
        {"EXISTS (SELECT 1 FROM DEFUNCIONES LIMIT 1 OFFSET 'x')",
         "LIMIT y OFFSET llevan un número entero"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.condition);
        ASSERT_TRUE(verificaCondicion(db_, k.condition).ok);
        ui_.clear();
        EXPECT_FALSE(filter(k.condition));
        GeneradorConsultas g(db_);
        g.agrega("DEFFOLIO");
        EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1", k.condition, {}, false, FormatoSalida::Excel),
                  GeneradorConsultas::Resultado::Detenido);
        ASSERT_EQ(ui_.messages().size(), 2);
        for (const QString &m : ui_.messages()) {
            EXPECT_TRUE(m.startsWith("La condición no se pudo ejecutar: ")) << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(k.cause))) << m.toStdString();
        }
        EXPECT_EQ(target_.reopens, 0);
    }
}

// A condition that does not compile says why in Spanish too.
TEST_F(HandCondition, AConditionThatDoesNotCompileSaysWhyInSpanish) {
    QString profunda = QStringLiteral("DEFEDAD");
    for (int i = 0; i < 1100; ++i) profunda += QStringLiteral(" + 1");
    struct Case {
        QString condition;
        const char *cause;
    } cases[] = {
        {"DEFEDAD >", "la condición está incompleta"},
        {"DEFEDAD > > 1", "la sintaxis no es válida cerca de \">\""},
        {"DEFEDADX = 1", "no existe la columna DEFEDADX"},
        {"avg(DEFEDAD) > 1", "la función de resumen avg sólo puede ir en una subconsulta"},
        {"coalesce(DEFEDAD) = 1", "la función coalesce lleva otro número de argumentos"},
        {"DEFFOLIO IN (SELECT DEFFOLIO, DEFEDAD FROM DEFUNCIONES)",
         "una subconsulta da 2 columnas donde se espera 1"},
        {profunda + " > 0", "anida demasiadas expresiones"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.cause);
        const VerificacionCondicion v = verificaCondicion(db_, k.condition);
        EXPECT_FALSE(v.ok);
        EXPECT_TRUE(v.mensaje.startsWith(QStringLiteral("La condición tiene un error: ")))
            << v.mensaje.toStdString();
        EXPECT_TRUE(v.mensaje.contains(QString::fromUtf8(k.cause))) << v.mensaje.toStdString();
    }
}

TEST_F(HandCondition, AFailedRunSaysWhyAndNotThatNothingWasFound) {
    // Compiles, then fails on the first row it computes.
    EXPECT_FALSE(filter("abs(-9223372036854775808) > 0"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_FALSE(ui_.messages().contains(textoSinRegistros()));
    // Nothing found is still said twice, as always.
    ui_.clear();
    EXPECT_FALSE(filter("DEFSEXO = '7'"));
    EXPECT_EQ(ui_.messages().size(), 2);
    EXPECT_EQ(ui_.lastMessage(), textoSinRegistros());
}

}  // namespace
}  // namespace duvo::search::test
