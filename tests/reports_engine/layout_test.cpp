// Layout through the text of each rendered page: headers repeated, wrap,
// page numbers, formats, groups, blank nulls and zero divisors.

#include "report_fixture.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>

using namespace duvo;
using namespace duvo::test;

namespace {

// A paged list definition. Its page header prints the title and the p1 parameter on every page,
// and a three-column table sums its last column under a "Total" row. A report footer prints
// lnTotal as an integer, and a page footer numbers each page out of the total.
const QByteArray kList = R"({
  "page": {"size": "Letter", "margins": [12, 12, 12, 12]},
  "font": {"pt": 8},
  "parameters": {"p1": "text", "lnTotal": "int"},
  "data": {"sql": "SELECT Numero, Descrip, Volumen FROM T ORDER BY rowid", "selectable": ["Descrip", "Numero"]},
  "bands": {
    "pageHeader": [{"text": "{title}", "pt": 12, "bold": true, "align": "center"},
                   {"text": "{param:p1}", "y": 6}],
    "reportFooter": [{"text": "Total de defunciones: {param:lnTotal|int}", "y": 1}],
    "pageFooter": [{"text": "Página {page} de {pages}", "align": "right"}]
  },
  "table": {"columns": [
    {"caption": "Núm.", "field": "Numero", "w": 8, "align": "right"},
    {"caption": "Descripción", "field": "Descrip", "w": 60, "wrap": true},
    {"caption": "Defunciones", "field": "Volumen", "w": 14, "align": "right", "format": "int", "total": "sum"}],
    "totalsLabel": "Total"}
})";

// Creates table T and inserts n rows in one transaction, row i being (i, "CAUSA i", i × 1000),
// e.g. (3, "CAUSA 3", 3000); n = 0 leaves T empty. The fixture pointer is not used.
void fill(ReportFixture *f, QSqlDatabase db, int n) {
    Q_UNUSED(f);
    db::exec(db, QStringLiteral("CREATE TABLE T (Numero INTEGER, Descrip TEXT, Volumen NUMERIC)"));
    db::Transaction tx(db);
    for (int i = 1; i <= n; ++i)
        db::exec(db, QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"),
                 {i, QStringLiteral("CAUSA %1").arg(i), i * 1000});
    tx.commit();
}

// A column whose caption is its field name, with everything else left at its default.
report::Column column(const QString &field) {
    report::Column c;
    c.caption = field;
    c.field = field;
    return c;
}

int rowLines(const QStringList &text) {
    // Matches a detail row of kList as rendered: the number, " | ", "CAUSA" and its number, then
    // the next cell. Header, total and footer lines are not counted.
    static const QRegularExpression row(QStringLiteral("^\\d+ \\| CAUSA \\d+ \\| "));
    int n = 0;
    for (const QString &l : text) n += row.match(l).hasMatch() ? 1 : 0;
    return n;
}

}  // namespace

class LayoutTest : public ReportFixture {};

TEST_F(LayoutTest, HeadersRepeatAndPagesAreNumbered) {
    writeDef(QStringLiteral("rptLista"), kList);
    fill(this, db, 400);
    auto probe = ok(req(QStringLiteral("rptLista"), {{QStringLiteral("p1"), QStringLiteral("JALISCO")}}));
    ASSERT_TRUE(probe);
    // The 400-row probe measures how many detail rows fit on a page with this font and these
    // margins, so the test does not rest on a fixed count.
    const int perPage = rowLines(probe->pageText(0));
    ASSERT_GT(perPage, 20);

    // Exactly two full pages and one row on the third.
    db::exec(db, QStringLiteral("DELETE FROM T WHERE Numero > ?"), {2 * perPage + 1});
    // Keeping 2 × perPage + 1 rows gives two full pages and one row on a third; e.g. with 50 per
    // page, 101 rows are kept and the last page holds row 101.
    auto doc = ok(req(QStringLiteral("rptLista"), {{QStringLiteral("p1"), QStringLiteral("JALISCO")},
                                                   {QStringLiteral("lnTotal"), 1234567}}));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList t = doc->pageText(p);
        SCOPED_TRACE(p);
        // The first three lines of every page are the title, the p1 value and the column captions;
        // the last line is the page footer.
        EXPECT_EQ(t.value(0), QStringLiteral("TITULO DE PRUEBA"));
        EXPECT_EQ(t.value(1), QStringLiteral("JALISCO"));
        EXPECT_EQ(t.value(2), QStringLiteral("Núm. | Descripción | Defunciones"));
        EXPECT_EQ(t.last(), QStringLiteral("Página %1 de 3").arg(p + 1));
    }
    EXPECT_EQ(rowLines(doc->pageText(1)), perPage);
    EXPECT_EQ(rowLines(doc->pageText(2)), 1);
    const QStringList last = doc->pageText(2);
    // Numbers use English digit grouping, so row 101 of the example prints as "101 | CAUSA 101 |
    // 101,000".
    EXPECT_TRUE(last.contains(QStringLiteral("%1 | CAUSA %1 | %2").arg(2 * perPage + 1).arg(QLocale(QLocale::English).toString((2 * perPage + 1) * 1000))));
    // Stored order is kept: rows follow one another across pages.
    EXPECT_TRUE(doc->pageText(1).contains(QStringLiteral("%1 | CAUSA %1 | %2").arg(perPage + 1).arg(QLocale(QLocale::English).toString((perPage + 1) * 1000))));
    // Totals row and the footer with the passed total.
    const int n = 2 * perPage + 1;
    // The sum of i × 1000 for i = 1..n is n(n+1)/2 × 1000, computed in 64 bits; for n = 101 it is
    // 5,151,000.
    const qint64 sum = qint64(n) * (n + 1) / 2 * 1000;
    EXPECT_TRUE(last.contains(QStringLiteral("Total | ") + QLocale(QLocale::English).toString(sum))) << last.join('\n').toStdString();
    // The footer prints the lnTotal parameter, 1234567, not the table sum.
    EXPECT_TRUE(last.contains(QStringLiteral("Total de defunciones: 1,234,567")));
}

TEST_F(LayoutTest, WrappedCellGrowsItsRowAndPushesTheNextDown) {
    writeDef(QStringLiteral("rptLista"), kList);
    // hex(zeroblob(40)) is 80 zeros, and replacing each "00" pair with "palabra " gives 40 words,
    // far wider than the description column.
    sql(QStringLiteral("CREATE TABLE T (Numero INTEGER, Descrip TEXT, Volumen NUMERIC);"
                       "INSERT INTO T VALUES (1, 'CAUSA 1 ' || replace(hex(zeroblob(40)), '00', 'palabra '), 5);"
                       "INSERT INTO T VALUES (2, 'CAUSA 2', 7);"));
    auto doc = ok(req(QStringLiteral("rptLista")));
    ASSERT_TRUE(doc);
    const QStringList t = doc->pageText(0);
    // The row's first line carries the number, the start of the description and the volume 5; only
    // the description continues on the lines after it.
    const int first = t.indexOf(QRegularExpression(QStringLiteral("^1 \\| CAUSA 1 palabra.* \\| 5$")));
    const int second = t.indexOf(QStringLiteral("2 | CAUSA 2 | 7"));
    ASSERT_GE(first, 0) << t.join('\n').toStdString();
    ASSERT_GT(second, first + 2);  // at least two continuation lines in between
    // Every line between the two rows is a continuation of row 1's description.
    for (int i = first + 1; i < second; ++i) EXPECT_TRUE(t[i].startsWith(QStringLiteral("palabra"))) << t[i].toStdString();
    // Every word printed once, none lost at the breaks.
    EXPECT_EQ(t.mid(first, second - first).join(' ').count(QStringLiteral("palabra")), 40);
}

// A wrapped text breaks between words, or after a compound's hyphen or slash;
// only a word wider than its box is cut. The box is 25 mm of 8-point text.
TEST_F(LayoutTest, WrapBreaksBetweenWordsNeverInsideOne) {
    // One wrapped 25-wide field per row, so each page line is one line of that field.
    writeDef(QStringLiteral("rptAjuste"), R"({
      "data": {"sql": "SELECT Texto FROM A ORDER BY rowid"},
      "bands": {"detail": [{"elements": [{"field": "Texto", "w": 25, "pt": 8, "wrap": true}], "height": 1}]}
    })");
    struct Case {
        const char *text;
        QStringList lines;
    };
    // Breaks fall at spaces, after a hyphen or slash inside a word, and at CR LF or a lone CR. "99
    // - NO" shows that a free-standing hyphen stays with the text before it.
    const Case cases[] = {
        {"OPERADORES DE TRANSPORTE", {"OPERADORES DE", "TRANSPORTE"}},
        {"99 - NO ESPECIFICADO", {"99 - NO", "ESPECIFICADO"}},
        {"PARO CARDIO-RESPIRATORIO", {"PARO CARDIO-", "RESPIRATORIO"}},
        {"CHOFERES/CONDUCTORES/OPERADORES", {"CHOFERES/", "CONDUCTORES/", "OPERADORES"}},
        {"UNO\r\nDOS\rTRES", {"UNO", "DOS", "TRES"}},
    };
    sql(QStringLiteral("CREATE TABLE A (Texto TEXT)"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        sql(QStringLiteral("DELETE FROM A"));
        db::exec(db, QStringLiteral("INSERT INTO A VALUES (?)"), {QString::fromUtf8(c.text)});
        auto doc = ok(req(QStringLiteral("rptAjuste")));
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->pageText(0), c.lines);
    }
    // A word wider than the box is cut, its pieces in order and nothing lost.
    sql(QStringLiteral("DELETE FROM A; INSERT INTO A VALUES ('ELECTROENCEFALOGRAFISTA DE GUARDIA')"));
    auto doc = ok(req(QStringLiteral("rptAjuste")));
    ASSERT_TRUE(doc);
    const QStringList t = doc->pageText(0);
    ASSERT_GE(t.size(), 2) << t.join('\n').toStdString();
    // The cut keeps the letters in order: the first line plus the first character of the second is
    // still a prefix of the word.
    EXPECT_TRUE(QStringLiteral("ELECTROENCEFALOGRAFISTA").startsWith(t[0] + t[1].left(1)));
    // Gluing the first line to the rest with no space, and joining the other lines with spaces,
    // gives back the text. So the word is cut once, and its remainder starts the second line.
    EXPECT_EQ(t[0] + t.mid(1).join(QLatin1Char(' ')), QStringLiteral("ELECTROENCEFALOGRAFISTA DE GUARDIA"));
}

TEST_F(LayoutTest, FormatsNullsAndZeroDivisors) {
    writeDef(QStringLiteral("rptFormatos"), R"({
      "parameters": {"Tasa": "number", "Poblacion": "number"},
      "data": {"sql": "SELECT Caso, V, V AS D, V * :Tasa / :Poblacion AS Rate FROM F ORDER BY rowid"},
      "table": {"columns": [
        {"caption": "Caso", "field": "Caso", "w": 20},
        {"caption": "Entero", "field": "V", "w": 20, "align": "right", "format": "int"},
        {"caption": "Decimal", "field": "D", "w": 20, "align": "right", "format": "dec2"},
        {"caption": "Tasa", "field": "Rate", "w": 20, "align": "right", "format": "dec2"}]}
    })");
    struct Case {
        const char *name;
        QVariant value;
        const char *line;  // with population 1000 and rate base 100,000
    };
    // With Tasa 100000 and Poblacion 1000 the rate is V × 100, e.g. 2.5 → 250.00, and "int" rounds
    // 2.5 to 3 and 42857.142 to 42,857. A null value leaves every numeric cell blank, so its line
    // is just the name. Text prints as it is in number formats, while SQLite arithmetic takes
    // 'E14' as 0.
    const Case cases[] = {
        {"millones", 1234567, "millones | 1,234,567 | 1,234,567.00 | 123,456,700.00"},
        {"decimales", 42857.142, "decimales | 42,857 | 42,857.14 | 4,285,714.20"},
        {"redondeo", 2.5, "redondeo | 3 | 2.50 | 250.00"},
        {"cero", 0, "cero | 0 | 0.00 | 0.00"},
        {"negativo", -1500, "negativo | -1,500 | -1,500.00 | -150,000.00"},
        {"nulo", QVariant(), "nulo"},
        {"texto", QStringLiteral("E14"), "texto | E14 | E14 | 0.00"},
    };
    sql(QStringLiteral("CREATE TABLE F (Caso TEXT, V)"));
    for (const Case &c : cases) db::exec(db, QStringLiteral("INSERT INTO F VALUES (?, ?)"), {QString::fromUtf8(c.name), c.value});

    auto doc = ok(req(QStringLiteral("rptFormatos"), {{QStringLiteral("Tasa"), 100000}, {QStringLiteral("Poblacion"), 1000}}));
    ASSERT_TRUE(doc);
    const QStringList t = doc->pageText(0);
    for (const Case &c : cases) EXPECT_TRUE(t.contains(QString::fromUtf8(c.line))) << c.name << "\n" << t.join('\n').toStdString();

    // A zero population leaves every rate blank.
    doc = ok(req(QStringLiteral("rptFormatos"), {{QStringLiteral("Tasa"), 100000}, {QStringLiteral("Poblacion"), 0}}));
    ASSERT_TRUE(doc);
    // SQLite gives null for a division by zero, so the Tasa cell is blank and the whole line ends
    // after the Decimal column.
    EXPECT_TRUE(doc->pageText(0).contains(QStringLiteral("millones | 1,234,567 | 1,234,567.00")));
}

TEST_F(LayoutTest, GroupsKeepHeaderWithFirstRowAndSumTheirRows) {
    // One group on Edo, with a header and a footer whose {agg:...} values cover only that group's
    // rows, and a report footer that sums all rows.
    writeDef(QStringLiteral("rptGrupos"), R"({
      "data": {"sql": "SELECT Edo, Mpo, N FROM G ORDER BY rowid"},
      "groups": [{"field": "Edo", "header": [{"text": "Estado {field:Edo}", "bold": true}],
                  "footer": [{"text": "Subtotal {field:Edo}: {agg:sum:N|int} en {agg:count} municipios"}]}],
      "bands": {"detail": [{"field": "Mpo", "x": 5}, {"field": "N", "x": 60, "format": "int"}],
                "reportFooter": [{"text": "Total general: {agg:sum:N|int}"}]}
    })");
    sql(QStringLiteral("CREATE TABLE G (Edo TEXT, Mpo TEXT, N INTEGER)"));
    // Fill page one almost to the bottom with state 01, then start state 02.
    db::Transaction tx(db);
    // Rows 0–396 are state 01 and rows 397–399 are state 02, each with N = 1000. That gives
    // subtotals of 397,000 over 397 rows and 3,000 over 3, and a total of 400,000.
    for (int i = 0; i < 400; ++i)
        db::exec(db, QStringLiteral("INSERT INTO G VALUES (?, ?, ?)"),
                 {i < 400 - 3 ? QStringLiteral("01") : QStringLiteral("02"), QStringLiteral("M%1").arg(i), 1000});
    tx.commit();
    auto doc = ok(req(QStringLiteral("rptGrupos")));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageText(0).value(0), QStringLiteral("Estado 01"));
    const QString all = doc->allText();
    EXPECT_TRUE(all.contains(QStringLiteral("Subtotal 01: 397,000 en 397 municipios")));
    EXPECT_TRUE(all.contains(QStringLiteral("Subtotal 02: 3,000 en 3 municipios")));
    EXPECT_TRUE(all.contains(QStringLiteral("Total general: 400,000")));
    // A group header never ends a page: the line after it is its first row.
    for (int p = 0; p < doc->pageCount(); ++p) {
        const QStringList t = doc->pageText(p);
        // If "Estado 02" were the last line of a page the ASSERT would fail; otherwise the next
        // line must be M397, the group's first row.
        const int h = t.indexOf(QStringLiteral("Estado 02"));
        if (h >= 0) {
            ASSERT_LT(h + 1, t.size());
            EXPECT_EQ(t[h + 1], QStringLiteral("M397 | 1,000"));
        }
    }
}

TEST_F(LayoutTest, NewPageBeforeEachRowButNotTheFirst) {
    writeDef(QStringLiteral("rptHojas"), R"({
      "page": {"orientation": "landscape"},
      "data": {"sql": "SELECT Folio FROM H ORDER BY rowid"},
      "bands": {"detail": {"elements": [{"text": "Folio {field:Folio}"}], "newPageBefore": true},
                "pageFooter": [{"text": "Página {page} de {pages}"}]}
    })");
    sql(QStringLiteral("CREATE TABLE H (Folio TEXT); INSERT INTO H VALUES ('1'), ('2'), ('3');"));
    auto doc = ok(req(QStringLiteral("rptHojas")));
    ASSERT_TRUE(doc);
    // Three rows give three pages: the break comes only before rows 2 and 3, with no empty first
    // page.
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(doc->pageText(1), (QStringList{QStringLiteral("Folio 2"), QStringLiteral("Página 2 de 3")}));
    // Landscape makes the page wider than it is tall.
    EXPECT_GT(doc->pageDots.width(), doc->pageDots.height());
}

TEST_F(LayoutTest, EmptyDataStillPrintsHeadersAndFooters) {
    writeDef(QStringLiteral("rptLista"), kList);
    // With no rows the report still has one page, with the captions, a zero total and the footer.
    fill(this, db, 0);
    auto doc = ok(req(QStringLiteral("rptLista")));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pageCount(), 1);
    const QStringList t = doc->pageText(0);
    EXPECT_TRUE(t.contains(QStringLiteral("Núm. | Descripción | Defunciones")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total | 0")));
    EXPECT_EQ(t.last(), QStringLiteral("Página 1 de 1"));
}

TEST_F(LayoutTest, TabularDefinitionBuiltInCode) {
    sql(QStringLiteral("CREATE TABLE GenConsul (DEFFOLIO TEXT, DEFNOMBRE TEXT);"
                       "INSERT INTO GenConsul VALUES ('120000001', 'ANA'), ('120000002', 'LUIS');"));
    // The fixed clock gives the printed date 04/03/2012, day first.
    FixedClock clock(QDateTime(QDate(2012, 3, 4), QTime(10, 0)));
    report::Request r;
    r.title = QStringLiteral("MI CONSULTA");
    r.definition = report::Definition::tabular(
        QStringLiteral("Consulta"), QStringLiteral("SELECT DEFFOLIO, DEFNOMBRE FROM GenConsul"),
        {column(QStringLiteral("DEFFOLIO")), column(QStringLiteral("DEFNOMBRE"))});
    auto doc = ok(r);
    ASSERT_TRUE(doc);
    // A tabular definition lays out the title, the date, the field captions, one line per row, the
    // record count and the page footer.
    EXPECT_EQ(doc->pageText(0), (QStringList{QStringLiteral("MI CONSULTA"), QStringLiteral("Fecha : 04/03/2012"),
                                             QStringLiteral("DEFFOLIO | DEFNOMBRE"), QStringLiteral("120000001 | ANA"),
                                             QStringLiteral("120000002 | LUIS"), QStringLiteral("Total de Registros = 2"),
                                             QStringLiteral("Página 1 de 1")}));
}

// A list built in code sizes each column from every value it prints, not
// from its first row: every word of every value prints whole (a long value
// wraps inside its cell between words) and nothing passes the right margin,
// however many columns share the page; a short column takes no more than its
// caption.
TEST_F(LayoutTest, AListSizesEachColumnFromEveryValueItPrints) {
    // Used in the twelve-column case on a diagonal: column c holds it in row 19 − c, so rows 16 to
    // 19 each carry it in a different column.
    const QString causa = QStringLiteral(
        "INSUFICIENCIA RENAL CRONICA TERMINAL SECUNDARIA A NEFROPATIA DIABETICA SEVERA");
    struct Case {
        const char *name;
        int columns;
        int rows;
        // The value of column c in row r.
        std::function<QString(int, int)> value;
        bool wraps;  // some value does not fit on one line
        bool narrows = false;     // the list's font is smaller than 8 pt
        bool wholeWords = true;   // every word on one line
    } cases[] = {
        {"the longest value in the last row", 4, 40,
         [](int c, int r) {
             // The first case puts its longest values only in the last row (39), so a width taken
             // from the first row would be too narrow.
             if (c == 0) return QStringLiteral("%1").arg(120000000 + r);
             if (c == 1) return QString::fromUtf8(r == 39 ? "HERNÁNDEZ DE LA GARZA" : "RUIZ");
             if (c == 2) return QStringLiteral("1");
             return QString::fromUtf8(r == 39 ? "GONZÁLEZ" : "PÉREZ");
         },
         false},
        {"thirty short columns", 30, 3,
         [](int c, int r) { return c == 1 ? QString::fromUtf8("NÚÑEZ") : QStringLiteral("x%1").arg(r); },
         false},
        {"twelve columns of long values", 12, 20,
         [&](int c, int r) { return c < 4 && r == 19 - c ? causa : QStringLiteral("ABC %1").arg(c); },
         true},
        {"words that fit side by side only in a narrower font", 11, 2,
         [](int c, int r) { return QStringLiteral("ESPONDILITIS%1%2").arg(c).arg(r); }, false, true},
        {"sixty columns: even words break, inside the margins", 60, 2,
         [](int c, int r) { return QStringLiteral("ESPONDILITIS%1%2").arg(c).arg(r); }, true, true,
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QStringList nombres, defs, filas;
        QList<report::Column> cols;
        for (int c = 0; c < k.columns; ++c) {
            nombres << QStringLiteral("C%1").arg(c);
            cols << column(nombres.last());
        }
        // Column 2 is captioned SEXO; its value is "1" in the first case, which makes the caption
        // the widest thing in it.
        if (k.columns > 2) cols[2].caption = QStringLiteral("SEXO");
        for (int r = 0; r < k.rows; ++r) {
            QStringList vals;
            for (int c = 0; c < k.columns; ++c) vals << QLatin1Char('\'') + k.value(c, r) + QLatin1Char('\'');
            filas << QLatin1Char('(') + vals.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // L is rebuilt for each case, with one TEXT column per name and every row in one INSERT.
        sql(QStringLiteral("DROP TABLE IF EXISTS L; CREATE TABLE L (") + nombres.join(QStringLiteral(" TEXT, ")) +
            QStringLiteral(" TEXT); INSERT INTO L VALUES ") + filas.join(QLatin1Char(',')) + QLatin1Char(';'));
        report::Request r;
        r.definition = report::Definition::tabular(QStringLiteral("Lista"), QStringLiteral("SELECT * FROM L"), cols, true);
        auto doc = ok(r);
        ASSERT_TRUE(doc);
        // The right edge of the printable area in dots, with one dot of slack.
        const double derecha =
            doc->pageDots.width() - report::mmToDots(r.definition->margins.right()) + 1;
        QSet<QString> palabras, valores;
        for (int row = 0; row < k.rows; ++row)
            for (int c = 0; c < k.columns; ++c) valores.insert(k.value(c, row));
        // Only the first drawing of each text is kept; for the captions this is the header row,
        // which is used to measure column widths.
        QHash<QString, double> xDe;  // where each caption starts
        bool envuelve = false;
        for (const report::Page &p : doc->pages)
            for (const report::DrawOp &op : p.ops) {
                if (op.kind != report::DrawOp::Text) continue;
                EXPECT_LE(op.rect.right(), derecha) << op.text.toStdString();
                for (const QString &w : op.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) palabras.insert(w);
                if (!xDe.contains(op.text)) xDe.insert(op.text, op.rect.left());
                // A line that is only the start of a value: the value wrapped.
                if (!valores.contains(op.text))
                    for (const QString &v : valores) envuelve = envuelve || v.startsWith(op.text);
            }
        bool menor = false;
        // A font below 8 pt counts as narrowed. 8 pt is converted to dots with integer division,
        // less one dot of slack.
        for (const QFont &f : doc->fonts) menor = menor || f.pixelSize() < 8 * report::kDotsPerInch / 72 - 1;
        EXPECT_EQ(menor, k.narrows);
        // Skipped when wholeWords is false, the sixty-column case, where even words break.
        for (int row = 0; k.wholeWords && row < k.rows; ++row)
            for (int c = 0; c < k.columns; ++c)
                for (const QString &w : k.value(c, row).split(QLatin1Char(' ')))
                    EXPECT_TRUE(palabras.contains(w)) << "row " << row << ", column " << c << ": " << w.toStdString();
        EXPECT_EQ(envuelve, k.wraps);
        // Applies to the cases with more than three columns that neither wrap nor narrow: the
        // first case and the thirty short columns.
        if (k.columns > 3 && !k.wraps && !k.narrows) {
            // SEXO ("1") takes its caption's width and the cell's margins, no more.
            const double sexo = xDe.value(QStringLiteral("C3")) - xDe.value(QStringLiteral("SEXO"));
            report::Style cabeza;
            cabeza.bold = true;
            // That width must stay under the bold width of "SEXO" plus 3 mm, converted to dots.
            EXPECT_LT(sexo, report::mmToDots(report::anchoTextoMm(cabeza, QStringLiteral("SEXO")) + 3));
        }
    }
}
