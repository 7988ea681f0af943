// The reference tables' windows without widgets: population (levels, total,
// keys, deletes of rows without an area), live births (level lists, keys),
// epidemiological weeks (the week of a day, the date check, the calendar's
// rules, keys) and age groups (unit limits on leaving and at Grabar, keys,
// the unit picker, the numeric prefix filter).

#include "catalog_fixture.h"

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "catalog_admin/controller.h"
#include "catalog_admin/reference_tables.h"

using namespace duvo;
using namespace duvo::catalog_admin;
using duvo::test::CatalogWindowsTest;
using duvo::ui::Answer;
using duvo::ui::Icon;

namespace {

// Sets a box as the operator's typing would.
void put(CatalogController &c, int box, const QString &text) {
    // Going through txtdatos_Change, not setting the text directly, lets the tests see the change
    // handler's effects, such as searches, labels and the status line.
    c.txtdatos_Change(box, text);
}

QDate dmy(int d, int m, int y) {
    // QDate takes the year first; this helper keeps the case tables in the day/month/year order
    // the windows show.
    return QDate(y, m, d);
}

}  // namespace

// ---------------------------------------------------------------- layout

TEST(ReferenceLayout, BoxesFollowTheTablesColumnOrder) {
    // The boxes are bound by column name; the order is the tables' own and
    // readers elsewhere rely on it.
    QStringList pob;
    // The state-level population descriptor supplies the order its data boxes are bound in.
    for (const BoxDef &b : poblacion(Nivel::Estado).dataBoxes) pob << b.column;
    QStringList expected{"Edo", "Jur", "Mpo", "Ano", "Sexod"};
    // Nineteen group columns G_0 to G_18 follow the five key columns, so data box 5 is G_0 and box
    // 23 is G_18, a mapping the later population tests use.
    for (int i = 0; i <= 18; ++i) expected << QStringLiteral("G_%1").arg(i);
    EXPECT_EQ(pob, expected);

    struct Case {
        const CatalogDescriptor *d;
        QStringList columns;
    };
    // Each further descriptor is paired with its full column list in box order.
    const Case cases[] = {
        {&nacVivos(Nivel::Municipio),
         {"Edo", "Jur", "Mpo", "Ano", "Hombres", "Mujeres", "NoEspecificado"}},
        {&semanasEpid(), {"Ano", "Semana", "FecIni", "FecTer"}},
        {&catGpoEdad(), {"CveEdad", "EdadInicial", "EdadFinal", "Descripcion"}},
    };
    for (const Case &k : cases) {
        QStringList cols;
        for (const BoxDef &b : k.d->dataBoxes) cols << b.column;
        EXPECT_EQ(cols, k.columns) << k.d->formName.toStdString();
    }
}

// ---------------------------------------------------------------- pure rules

TEST(SemanaEpidemiologica, YearBoundariesAndFiftyThreeWeekYears) {
    struct Case {
        QDate day;
        int ano, semana;
    };
    // The cases follow a Sunday-to-Saturday week that belongs to the year of its Wednesday. For
    // example, 03/01/2015 is a Saturday whose Wednesday is 31/12/2014, so it falls in week 53 of
    // 2014.
    const Case cases[] = {
        {dmy(30, 12, 2012), 2013, 1},   // a Sunday: its Wednesday is 02/01/2013
        {dmy(29, 12, 2012), 2012, 52},  // the Saturday before
        {dmy(5, 1, 2013), 2013, 1},    {dmy(6, 1, 2013), 2013, 2},    {dmy(31, 12, 2014), 2014, 53},
        {dmy(3, 1, 2015), 2014, 53},  // January days before week 1
        {dmy(4, 1, 2015), 2015, 1},    {dmy(31, 12, 2020), 2020, 53}, {dmy(2, 1, 2021), 2020, 53},
        {dmy(31, 12, 2025), 2025, 53}, {dmy(3, 1, 2026), 2025, 53},   {dmy(4, 1, 2026), 2026, 1},
        {dmy(1, 1, 2012), 2012, 1},  // a Sunday that starts week 1
        {dmy(7, 1, 2012), 2012, 1},  // its Saturday
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.day.toString(Qt::ISODate).toStdString());
        const SemanaEpid s = semanaEpidemiologica(k.day);
        EXPECT_EQ(s.ano, k.ano);
        EXPECT_EQ(s.semana, k.semana);
    }
}

TEST(FechaSemana, EachPartGetsItsMessage) {
    const QString dia = QStringLiteral("Dia incorrecto, por favor verifique");
    const QString mes = QStringLiteral("Mes incorrecto, por favor verifique");
    const QString ano = QStringLiteral("Año incorrecto, por favor verifique");
    struct Case {
        const char *text;
        QString message;  // empty: passes
    };
    // By these cases the accepted years run from 1901 to 2065, and leap days are checked:
    // 29/02/2012 passes and 29/02/2011 fails on the day. Short or one-digit-day text such as
    // "12/0" or "1/03/2012" is reported against the year.
    const Case cases[] = {
        {"31/03/2012", {}},  {"29/02/2012", {}},  {"29/02/2011", dia}, {"31/04/2012", dia},
        {"15/13/2012", mes}, {"01/01/1900", ano}, {"31/12/2066", ano}, {"01/01/1901", {}},
        {"31/12/2065", {}},  {"12/0", ano},       {"12/03/", ano},     {"aa/03/2012", dia},
        {"12/x3/2012", mes}, {"00/03/2012", dia}, {"1/03/2012", ano},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        // value_or maps "no error" to an empty string, so the passing cases compare equal to their
        // empty message.
        EXPECT_EQ(errorFechaSemana(QString::fromUtf8(k.text)).value_or(QString()), k.message);
    }
}

TEST(TotalPoblacion, BlanksCountZeroNonDigitsAndOverflowAreRefused) {
    // The nineteen groups start blank, and blanks count as zero. Surrounding spaces are tolerated,
    // so 10 plus seventeen blanks plus " 5 " gives 15.
    QStringList g(19, QString());
    g[0] = QStringLiteral("10");
    g[18] = QStringLiteral(" 5 ");
    EXPECT_EQ(totalPoblacion(g), 15);

    struct Case {
        QString text;
        int at;
    };
    // One bad text is placed in one group at a time. Each case must return false, report that
    // group's index and give a message. 2147483648 is one past INT_MAX, so it overflows on its
    // own, and Arabic-Indic digits count as non-digits.
    const Case refused[] = {{QStringLiteral("1a"), 3},
                            {QStringLiteral("-4"), 7},
                            {QStringLiteral("2147483648"), 2},
                            {QStringLiteral("١٢"), 4}};  // digits of another script
    for (const Case &k : refused) {
        SCOPED_TRACE(k.text.toStdString());
        QStringList bad = g;
        bad[k.at] = k.text;
        int where = -1;
        QString message;
        EXPECT_FALSE(totalPoblacion(bad, &where, &message));
        EXPECT_EQ(where, k.at);
        EXPECT_FALSE(message.isEmpty());
    }
    // Each group fits, their sum does not.
    QStringList big(19, QStringLiteral("200000000"));
    int where = -1;
    EXPECT_FALSE(totalPoblacion(big, &where));
    EXPECT_EQ(where, 10);
}

// ---------------------------------------------------------------- population

TEST_F(CatalogWindowsTest, PopulationLevelsListTheStateAndCloseTheirKeyBoxes) {
    // Three of the four rows belong to state 09, at the state, jurisdiction and municipality
    // areas. The fourth row belongs to state 14.
    exec(QStringLiteral(
        "INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0) VALUES "
        "('09','','','2012','2',5,5), ('09','01','','2012','1',3,3), ('14','','','2012','0',1,1),"
        "('09','','002','2012','0',2,2)"));
    struct Case {
        Nivel nivel;
        QList<int> closed;
        QString caption;
    };
    // Box 0 is the state, box 1 the jurisdiction and box 2 the municipality. Each level closes the
    // two area boxes that are not its own.
    const Case cases[] = {
        {Nivel::Estado, {1, 2}, QStringLiteral("(POR ESTADO)")},
        {Nivel::Jurisdiccion, {0, 2}, QStringLiteral("(POR JURISDICCION)")},
        {Nivel::Municipio, {0, 1}, QStringLiteral("(POR MUNICIPIO)")},
    };
    for (const Case &k : cases) {
        CatalogController c(poblacion(k.nivel));
        c.open();
        EXPECT_TRUE(c.descriptor().caption.endsWith(k.caption));
        // Every level: the configured state's rows, by sex code.
        EXPECT_EQ(keys(c, 4), (QStringList{"0", "1", "2"}));
        for (int b = 0; b < 5; ++b) EXPECT_EQ(c.box(b).enabled, !k.closed.contains(b)) << b;
        // The first row by sex is the municipality row with sex 0 and a total of 2. The labels
        // show the sex's name and that total.
        EXPECT_EQ(c.labels(), (QStringList{"AMBOS", "2"}));
    }
}

TEST_F(CatalogWindowsTest, PopulationAddFillsTheStateAndStoresTheTotal) {
    CatalogController c(poblacion(Nivel::Jurisdiccion));
    c.open();
    c.run(Command::Altas);
    // The state comes filled though its box stays closed at this level.
    EXPECT_EQ(c.text(0), QStringLiteral("09"));
    EXPECT_FALSE(c.box(0).enabled);
    EXPECT_FALSE(c.box(2).enabled);
    // Focus goes to box 1, the jurisdiction, the first open key box at this level.
    EXPECT_EQ(c.focusRequest(), 1);
    put(c, 1, QStringLiteral("11"));
    put(c, 3, QStringLiteral("2012"));
    put(c, 4, QStringLiteral("1"));
    put(c, 5, QStringLiteral("100"));
    // Box 5 is G_0 and box 23 is G_18, so the total is 100 + 7 = 107.
    put(c, 23, QStringLiteral("7"));  // the other groups stay blank
    c.run(Command::Grabar);
    ASSERT_EQ(c.mode(), Mode::Browsing) << ui_.lastMessage().toStdString();
    // A blank group such as G_1 is stored as 0. G_NE is not among the data boxes, so it stays
    // NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Edo || '|' || Jur || '|' || Mpo || '|' || Total || "
                                    "'|' || G_1 || '|' || IFNULL(G_NE, 'null') FROM POBLAC"))
                  .toString(),
              QStringLiteral("09|11||107|0|null"));
    // The labels now show sex 1's name and the new total.
    EXPECT_EQ(c.labels(), (QStringList{"MASCULINO", "107"}));
    // After Grabar the state box opens; the municipality box stays closed.
    EXPECT_TRUE(c.box(0).enabled);
    EXPECT_FALSE(c.box(2).enabled);
}

TEST_F(CatalogWindowsTest, PopulationGrabarRefusesBadGroupsAndRepeatedKeys) {
    exec(
        QStringLiteral("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0) VALUES "
                       "('09','','','2012','0',5,5)"));
    CatalogController c(poblacion(Nivel::Estado));
    c.open();
    c.run(Command::Altas);
    put(c, 3, QStringLiteral("2012"));
    put(c, 4, QStringLiteral("0"));
    // Nineteen groups of 200,000,000 overflow at group index 10, which is box 5 + 10 = 15.
    for (int b = 5; b <= 23; ++b) put(c, b, QStringLiteral("200000000"));
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Adding);
    EXPECT_EQ(c.focusRequest(), 15);  // where the sum passed the limit
    EXPECT_EQ(ui_.lastBox()->icon, Icon::Critical);
    // The refused Grabar stored nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM POBLAC")).toInt(), 1);

    // With the groups blanked, the totals are valid. Only the repeated key (09, blank areas, 2012,
    // sex 0) can refuse this Grabar.
    for (int b = 5; b <= 23; ++b) put(c, b, QString());
    ui_.clear();
    c.run(Command::Grabar);  // the same area, year and sex
    EXPECT_EQ(c.mode(), Mode::Adding);
    EXPECT_EQ(ui_.lastMessage(), c.descriptor().duplicateMessage);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM POBLAC")).toInt(), 1);
}

TEST_F(CatalogWindowsTest, PopulationChangeRecomputesTheTotalAndFiltersByPrefix) {
    exec(
        QStringLiteral("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0, G_NE) VALUES "
                       "('09','','','2012','1',5,5,9), ('09','','','2013','2',5,5,0)"));
    CatalogController c(poblacion(Nivel::Estado));
    c.open();
    c.run(Command::Cambios);
    // Cambios focuses box 5, the first group, and leaves the key boxes alone.
    EXPECT_EQ(c.focusRequest(), 5);
    put(c, 6, QStringLiteral("20"));
    c.run(Command::Grabar);
    // The new total is G_0 5 + G_1 20 = 25; the stored G_NE of 9 is not added.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Total FROM POBLAC WHERE Sexod = '1'")).toInt(), 25);

    put(c, 28, QStringLiteral("2"));  // sex filter
    EXPECT_EQ(keys(c, 4), QStringList{"2"});
    put(c, 28, QString());
    // Blanking the sex filter brings both rows back.
    EXPECT_EQ(c.rows().count(), 2);
}

// Every change of a box shows "Buscando..."; in the population window a
// search by a filled filter box and the sex's name clear it again.
TEST_F(CatalogWindowsTest, BoxChangesShowBuscandoUntilSomethingClearsIt) {
    exec(
        QStringLiteral("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0) VALUES "
                       "('09','','','2012','1',5,5), ('09','','','2013','2',5,5)"));
    CatalogController pob(poblacion(Nivel::Estado));
    pob.open();
    const QString buscando = QStringLiteral("Buscando...");
    const struct {
        int box;
        const char *text, *status;
    } cases[] = {
        {27, "2013", ""},  // a filter box: the search clears it
        {27, "", "Buscando..."},  // blanking the filter leaves it
        {27, "1999", ""},  // nothing found: cleared after the message too
    };
    for (const auto &k : cases) {
        // A non-empty status and a cleared history mean the first recorded entry is the one this
        // change wrote.
        ui_.setStatus(QStringLiteral("otro"));
        ui_.statusHistory.clear();
        put(pob, k.box, QString::fromLatin1(k.text));
        EXPECT_EQ(ui_.statusHistory.value(0), buscando) << k.box << k.text;
        EXPECT_EQ(ui_.status(), QString::fromLatin1(k.status)) << k.box << k.text;
    }
    pob.run(Command::Altas);
    ui_.statusHistory.clear();
    put(pob, 5, QStringLiteral("7"));  // an age group: it stays
    EXPECT_EQ(ui_.status(), buscando);
    put(pob, 4, QStringLiteral("2"));  // the sex shows its name and clears it
    // The history shows "Buscando..." once for box 5 and once for box 4, then the empty status
    // left after the sex's name is shown.
    EXPECT_EQ(ui_.statusHistory, (QStringList{buscando, buscando, QString()}));
    pob.run(Command::Cancelar);

    exec(QStringLiteral("INSERT INTO NVR36 (Edo, Jur, Mpo, Ano, Hombres) VALUES ('09','','','2012',2)"));
    CatalogController nac(nacVivos(Nivel::Estado));
    nac.open();
    nac.run(Command::Altas);
    // In the live births window, neither the state box 0 nor the count box 4 clears the status
    // after a change.
    for (int b : {0, 4}) {
        ui_.setStatus(QString());
        put(nac, b, QStringLiteral("1"));
        EXPECT_EQ(ui_.status(), buscando) << b;
    }
    nac.run(Command::Cancelar);
}

TEST_F(CatalogWindowsTest, PopulationDeleteRemovesOnlyTheRowWithoutAnArea) {
    // Rows stored without jurisdiction, municipality or even without a value.
    exec(
        QStringLiteral("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod) VALUES "
                       "('09','','','2012','0'), ('09','','','2012','1'),"
                       "('09','01','','2012','0'), ('09','','','2013','0')"));
    CatalogController c(poblacion(Nivel::Estado));
    c.open();
    ASSERT_EQ(c.rows().count(), 4);
    // The confirmation answer is queued before Bajas asks for it.
    ui_.answers.enqueue(Answer::Yes);
    c.run(Command::Bajas);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM POBLAC")).toInt(), 3);
    // Only the 2012 sex-0 row with both areas blank was removed. The 2012 row with a jurisdiction,
    // the sex-1 row and the 2013 row have the same blank or matching fields, yet all remain, so
    // the delete matches the full key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM POBLAC WHERE Jur = '' AND Mpo = '' "
                                    "AND Ano = '2012' AND Sexod = '0'"))
                  .toInt(),
              0);
}

// ---------------------------------------------------------------- live births

TEST_F(CatalogWindowsTest, LiveBirthLevelsListTheRowsWithTheirArea) {
    exec(
        QStringLiteral("INSERT INTO NVR36 (Edo, Jur, Mpo, Ano, Hombres) VALUES "
                       "('14','','','2012',1), ('09','01','','2012',2), ('09','','002','2012',3),"
                       "('','01','','2012',4), ('01','02','004','2012',5)"));
    struct Case {
        Nivel nivel;
        QStringList hombres;
    };
    // Each level lists the rows with a value in its own area column, sorted by key. At the
    // jurisdiction level, the row with a blank state sorts before states 01 and 09.
    const Case cases[] = {
        {Nivel::Estado, {"5", "3", "2", "1"}},   // every state, in key order
        {Nivel::Jurisdiccion, {"4", "5", "2"}},  // a row without state too
        {Nivel::Municipio, {"5", "3"}},
    };
    for (const Case &k : cases) {
        CatalogController c(nacVivos(k.nivel));
        c.open();
        EXPECT_EQ(keys(c, 4), k.hombres);
    }
}

TEST_F(CatalogWindowsTest, LiveBirthAddOpensEveryKeyBoxAndRefusesARepeatedKey) {
    exec(QStringLiteral(
        "INSERT INTO NVR36 (Edo, Jur, Mpo, Ano, Hombres) VALUES ('09','01','','2012',2)"));
    CatalogController c(nacVivos(Nivel::Jurisdiccion));
    c.open();
    // Before Altas, the state box is closed at the jurisdiction level.
    EXPECT_FALSE(c.box(0).enabled);
    c.run(Command::Altas);
    // All seven boxes, the four keys and the three counts, are open and unlocked while adding.
    for (int b = 0; b < 7; ++b) EXPECT_TRUE(c.box(b).enabled && !c.box(b).locked) << b;
    // Enter moves on in every state.
    EXPECT_TRUE(c.txtdatos_Enter(0));
    put(c, 0, QStringLiteral("09"));
    put(c, 3, QStringLiteral("2012"));
    c.run(Command::Grabar);  // no jurisdiction: the row would be listed nowhere here
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Este campo no puede ir en blanco"));
    EXPECT_EQ(c.focusRequest(), 1);
    put(c, 1, QStringLiteral("01"));
    // Box 5 is Mujeres; the non-numeric "x" is refused and focus moves to that box.
    put(c, 5, QStringLiteral("x"));
    c.run(Command::Grabar);
    EXPECT_EQ(c.focusRequest(), 5);
    put(c, 5, QStringLiteral("8"));
    // With a valid count, the key (09, 01, blank, 2012) repeats the stored row.
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(), c.descriptor().duplicateMessage);
    // Changing the year to 2013 frees the key.
    put(c, 3, QStringLiteral("2013"));
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Browsing);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Mujeres FROM NVR36 WHERE Ano = '2013'")).toInt(), 8);
    // Deleting a row without municipality removes that row only.
    ui_.answers.enqueue(Answer::Yes);
    c.run(Command::Bajas);
    // The Bajas acted on the 2013 row just added, which is the current row, so the stored 2012 row
    // is the one left.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NVR36")).toInt(), 1);
}

// ---------------------------------------------------------------- weeks

TEST_F(CatalogWindowsTest, WeekAddedThroughTheCalendar) {
    session().sAnoActual = QStringLiteral("2012");
    CatalogController c(semanasEpid());
    c.open();
    c.run(Command::Altas);
    // On Altas, the year box is filled from the session's current year.
    EXPECT_EQ(c.text(0), QStringLiteral("2012"));
    // The week and both date boxes are locked, so in this test they are filled only through
    // dateButton and dateChosen.
    EXPECT_TRUE(c.box(1).locked && c.box(2).locked && c.box(3).locked);
    // The end date needs a start date first.
    EXPECT_FALSE(c.dateButton(3));
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("LA fecha inicial no puede ir sin datos, verifique por favor...."));
    ASSERT_TRUE(c.dateButton(2));
    // Week 1 of 2012 began on Sunday 01/01. The Sundays 08, 15, 22 and 29 January follow, so 05/02
    // starts week 6.
    c.dateChosen(2, dmy(5, 2, 2012));  // a Sunday
    EXPECT_EQ(c.text(1), QStringLiteral("06"));
    EXPECT_EQ(c.text(2), QStringLiteral("05/02/2012"));

    struct Case {
        QDate end;
        QString message;  // empty: passes
        QString kept;     // what the end box holds after
    };
    const QString otra =
        QStringLiteral("La Fecha Final no corresponde a la misma semana, verifique por favor....");
    const QString menor =
        QStringLiteral("La Fecha Final no puede ser menor a la Inicial, verifique por favor....");
    // The next Sunday falls in another week and is kept despite the message. A day before the
    // start blanks the box. The start day itself and its Saturday both pass. The order matters,
    // because the last case leaves 11/02 in the box for Grabar.
    const Case cases[] = {
        {dmy(12, 2, 2012), otra, QStringLiteral("12/02/2012")},  // the next Sunday
        {dmy(4, 2, 2012), menor, QString()},
        {dmy(5, 2, 2012), {}, QStringLiteral("05/02/2012")},
        {dmy(11, 2, 2012), {}, QStringLiteral("11/02/2012")},  // its Saturday
    };
    for (const Case &k : cases) {
        ui_.clear();
        c.dateChosen(3, k.end);
        EXPECT_EQ(ui_.lastMessage(), k.message);
        EXPECT_EQ(c.text(3), k.kept);
    }
    c.run(Command::Grabar);
    ASSERT_EQ(c.mode(), Mode::Browsing) << ui_.lastMessage().toStdString();
    // The stored values are year, week, start date and end date, concatenated.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ano||Semana||FecIni||FecTer FROM SEMANAS")).toString(),
              QStringLiteral("20120605/02/201211/02/2012"));
}

TEST_F(CatalogWindowsTest, WeekStartOnASaturdayAndInAnotherYear) {
    session().sAnoActual = QStringLiteral("2013");
    CatalogController c(semanasEpid());
    c.open();
    c.run(Command::Altas);
    // 29/12/2012 belongs to week 52 of 2012: refused for 2013.
    c.dateChosen(2, dmy(29, 12, 2012));
    // Because the day belongs to another year, the start box stays empty and a critical box
    // appears.
    EXPECT_TRUE(c.text(2).isEmpty());
    EXPECT_EQ(ui_.lastBox()->icon, Icon::Critical);
    // 30/12/2012 is week 1 of 2013.
    c.dateChosen(2, dmy(30, 12, 2012));
    EXPECT_EQ(c.text(1), QStringLiteral("01"));
    // A Saturday start: only the same day ends its week.
    c.dateChosen(2, dmy(5, 1, 2013));
    ui_.clear();
    c.dateChosen(3, dmy(6, 1, 2013));
    EXPECT_FALSE(ui_.messages().isEmpty());
    ui_.clear();
    c.dateChosen(3, dmy(5, 1, 2013));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CatalogWindowsTest, WeekKeysAreUniqueWhenAddedAndWhenRenumbered) {
    exec(
        QStringLiteral("INSERT INTO SEMANAS VALUES ('2012','01','01/01/2012','07/01/2012'),"
                       "('2012','02','08/01/2012','14/01/2012')"));
    session().sAnoActual = QStringLiteral("2012");
    CatalogController c(semanasEpid());
    c.open();
    c.run(Command::Altas);
    // The 9th and 10th of January fall in week 02 (08 to 14 January), which is already stored.
    c.dateChosen(2, dmy(9, 1, 2012));
    c.dateChosen(3, dmy(10, 1, 2012));
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Esta Semana ya existe, por favor verifique...."));
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Semanas Epimediólogicas"));
    EXPECT_EQ(c.mode(), Mode::Adding);
    // Focus returns to box 0 after the repeated week is refused.
    EXPECT_EQ(c.focusRequest(), 0);
    c.run(Command::Cancelar);

    // Cambios on week 01, renumbered into week 02: refused.
    c.run(Command::Cambios);
    // Cambios acts on the current row, week 01. It closes the year box and focuses the start date.
    EXPECT_FALSE(c.box(0).enabled);
    EXPECT_EQ(c.focusRequest(), 2);
    ui_.clear();
    c.run(Command::Grabar);  // the row's own key does not count against it
    EXPECT_EQ(c.mode(), Mode::Browsing) << ui_.lastMessage().toStdString();
    c.run(Command::Cambios);
    // Dates of 8 to 9 January renumber the row into week 02, which another row already holds.
    c.dateChosen(2, dmy(8, 1, 2012));
    c.dateChosen(3, dmy(9, 1, 2012));
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Esta Semana ya existe, por favor verifique...."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SEMANAS WHERE Semana = '02'")).toInt(),
              1);
    // Into a free week it is renumbered in place.
    c.dateChosen(2, dmy(15, 1, 2012));
    c.dateChosen(3, dmy(21, 1, 2012));
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Browsing);
    EXPECT_EQ(keys(c, 1), (QStringList{"02", "03"}));
    // Bajas deletes the shown row by its stored key.
    ui_.answers.enqueue(Answer::Yes);
    c.run(Command::Bajas);  // the renumbered row is the current one
    EXPECT_EQ(keys(c, 1), QStringList{"02"});
}

TEST_F(CatalogWindowsTest, WeekDateBoxesAreCheckedWhenLeftAndGrabarChecksTheDatesAgain) {
    session().sAnoActual = QStringLiteral("2012");
    exec(QStringLiteral("INSERT INTO SEMANAS VALUES ('2012','05','29/01/2012','04/02/2012')"));
    CatalogController c(semanasEpid());
    c.open();
    put(c, 6, QStringLiteral("29/01"));  // a partial start-date filter
    ASSERT_EQ(c.rows().count(), 1);
    // Box 6 is the start-date filter. "29/01" still finds the stored row, but leaving the box
    // checks it as a full date and fails on the missing year.
    EXPECT_FALSE(c.txtdatos_Validate(6));
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Año incorrecto, por favor verifique"));
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Atención"));
    EXPECT_TRUE(c.txtdatos_Validate(4));  // the year filter is not a date
    put(c, 6, QString());
    EXPECT_TRUE(c.txtdatos_Validate(6));

    c.run(Command::Altas);
    c.dateChosen(2, dmy(5, 2, 2012));
    // Monday 13/02 is outside week 6, which runs from 05/02 to 11/02.
    c.dateChosen(3, dmy(13, 2, 2012));  // refused, but kept in the box
    ui_.clear();
    c.run(Command::Grabar);
    // Grabar checks the dates again and refuses them with its own general message.
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Error en los datos, verifique por favor...."));
    EXPECT_EQ(c.mode(), Mode::Adding);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SEMANAS")).toInt(),
              1);  // the stored one only
}

// ---------------------------------------------------------------- age groups

class GpoEdadTest : public CatalogWindowsTest {
protected:
    void SetUp() override {
        CatalogWindowsTest::SetUp();
        // The unit catalogue is replaced with five known units. The unit-5 age group has no entry
        // there, which the picker test relies on.
        exec(QStringLiteral("DELETE FROM CatTipoEdad"));
        exec(
            QStringLiteral("INSERT INTO CatTipoEdad VALUES ('0','HORAS'),('1','DIAS'),"
                           "('2','MESES'),('3','AÑOS'),('9','NO ESPECIFICADO')"));
        exec(
            QStringLiteral("INSERT INTO CATGPOEDAD VALUES ('3',1,4,'1 A 4'),('3',15,19,'15 A 19'),"
                           "('0',0,23,'HORAS'),('3',100,120,'100 Y MAS'),('5',1,2,'OTRA')"));
    }
};

TEST_F(GpoEdadTest, UnitLimitsOnLeavingAndAtGrabar) {
    struct Case {
        QString unit;
        QString value;
        bool ok;
    };
    // By these cases the limits are: years 1 to 120, hours 0 to 23 (blank allowed on leaving the
    // box), days up to 29, months up to 11, unit 9 only 999, and no limit for the unknown unit 5.
    const Case cases[] = {
        {"3", "0", false},  {"3", "1", true},   {"3", "120", true},  {"3", "121", false},
        {"3", "", false},   {"0", "0", true},   {"0", "23", true},   {"0", "24", false},
        {"0", "", true},    {"1", "29", true},  {"1", "30", false},  {"2", "11", true},
        {"2", "12", false}, {"9", "999", true}, {"9", "998", false}, {"5", "500", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE((k.unit + "/" + k.value).toStdString());
        // Leaving the lower-age box.
        CatalogController c(catGpoEdad());
        c.open();
        c.setText(0, k.unit);
        c.setText(1, k.value);
        ui_.clear();
        EXPECT_EQ(c.txtdatos_Validate(1), k.ok);
        // A message appears exactly when the value is refused.
        EXPECT_EQ(ui_.messages().isEmpty(), k.ok);
        // And through Grabar of a new group (the unit set as a stored row has it).
        c.run(Command::Altas);
        c.setText(0, k.unit);
        // For a blank case, the lower box gets 1 and only the upper box stays blank. Grabar should
        // then stop on the blank-field message instead of the unit limit.
        c.setText(1, k.value.isEmpty() ? QStringLiteral("1") : k.value);
        c.setText(2, k.value);
        put(c, 3, QStringLiteral("X"));
        ui_.clear();
        c.run(Command::Grabar);
        if (k.value.isEmpty())
            EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Este campo no puede ir en blanco"));
        else
            EXPECT_EQ(c.mode() == Mode::Browsing, k.ok) << ui_.lastMessage().toStdString();
    }
}

TEST_F(GpoEdadTest, AddFifteenToNineteenIsRefusedAsRepeatedAndAddsOtherYears) {
    CatalogController c(catGpoEdad());
    c.open();
    c.run(Command::Altas);
    // Altas fills unit 3, the years, and closes its box. It shows the unit's name and focuses the
    // lower age.
    EXPECT_EQ(c.text(0), QStringLiteral("3"));
    EXPECT_FALSE(c.box(0).enabled);
    EXPECT_EQ(c.labels(), QStringList{"AÑOS"});
    EXPECT_EQ(c.focusRequest(), 1);
    put(c, 1, QStringLiteral("15"));
    put(c, 2, QStringLiteral("14"));
    EXPECT_FALSE(c.txtdatos_Validate(2));  // the upper age below the lower
    put(c, 2, QStringLiteral("19"));
    EXPECT_TRUE(c.txtdatos_Validate(2));
    put(c, 3, QStringLiteral("15 - 19"));
    ui_.clear();
    // The range 15 to 19 already exists under unit 3, so it repeats even with a different
    // description.
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("Este Grupo de Edad ya existe, por favor verifique...."));
    EXPECT_EQ(c.mode(), Mode::Adding);
    put(c, 1, QStringLiteral("20"));
    put(c, 2, QStringLiteral("24"));
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Browsing);
    // The lower age is stored as an integer, and the description typed earlier is kept.
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(EdadInicial) || Descripcion FROM CATGPOEDAD "
                                    "WHERE EdadFinal = 24"))
                  .toString(),
              QStringLiteral("integer15 - 19"));
}

TEST_F(GpoEdadTest, ChangesAndDeletesOnlyForYears) {
    CatalogController c(catGpoEdad());
    c.open();
    ASSERT_EQ(c.text(0), QStringLiteral("0"));  // hours come first
    c.run(Command::Cambios);
    // Cambios on a group whose unit is not years is refused, and the window stays in browsing.
    // Bajas is refused the same way.
    EXPECT_EQ(c.mode(), Mode::Browsing);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("No puede modificar los grupos que la clave no sea igual a AÑOS"));
    c.run(Command::Bajas);
    EXPECT_EQ(
        ui_.lastMessage(),
        QStringLiteral("No puede Borrar los grupos que la clave de edad no sea igual a AÑOS"));
    // The next row is the years group 1 to 4. Cambios closes its lower age and focuses the
    // description.
    c.run(Command::Siguiente);
    c.run(Command::Cambios);
    EXPECT_EQ(c.mode(), Mode::Changing);
    EXPECT_FALSE(c.box(1).enabled);
    EXPECT_EQ(c.focusRequest(), 3);
    put(c, 3, QStringLiteral("UNO A CUATRO"));
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Browsing) << ui_.lastMessage().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Descripcion FROM CATGPOEDAD WHERE EdadInicial = 1 "
                                    "AND CveEdad = '3'"))
                  .toString(),
              QStringLiteral("UNO A CUATRO"));
    ui_.answers.enqueue(Answer::Yes);
    c.run(Command::Bajas);
    // Deleting the current row leaves four of the five groups.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATGPOEDAD")).toInt(), 4);

    // Esc while changing asks, and Yes cancels.
    c.run(Command::Siguiente);
    c.run(Command::Cambios);
    ui_.answers.enqueue(Answer::Yes);
    // Yes is queued before the Escape, which asks for confirmation. Escape returns true and ends
    // the change.
    EXPECT_TRUE(c.txtdatos_Escape(3));
    EXPECT_EQ(c.mode(), Mode::Browsing);
}

TEST_F(GpoEdadTest, UnknownUnitOpensThePickerAndAgesFilterByTheirDigits) {
    CatalogController c(catGpoEdad());
    c.open();
    c.run(Command::Ultimo);
    // The last row is the unit-5 group. Unit 5 is missing from CatTipoEdad, so its label reads
    // "CVE INEXISTENTE".
    ASSERT_EQ(c.text(0), QStringLiteral("5"));
    EXPECT_EQ(c.labels(), QStringList{"CVE INEXISTENTE"});
    catalog::ScriptedPickerOpener pickers;
    pickers.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("2")));
    // Validating the unknown unit opens the picker once and takes the scripted key 2 with its
    // name. The call still returns false, and the next validation passes.
    EXPECT_FALSE(c.txtdatos_Validate(0));
    ASSERT_EQ(pickers.opened.size(), 1);
    EXPECT_EQ(c.text(0), QStringLiteral("2"));
    EXPECT_EQ(c.labels(), QStringList{"MESES"});
    EXPECT_TRUE(c.txtdatos_Validate(0));

    put(c, 5, QStringLiteral("1"));  // lower ages 1, 10-19, 100-199
    // The lower-age filter matches by leading digits. It finds 1, 15 and 100 of unit 3 and the 1
    // of unit 5, and leaves out the hours group, whose lower age is 0.
    EXPECT_EQ(keys(c, 1), (QStringList{"1", "15", "100", "1"}));
    put(c, 5, QString());
    put(c, 6, QStringLiteral("2"));
    // The upper-age filter "2" keeps 23 (hours) and 2 (unit 5). The groups ending at 4, 19 and 120
    // drop out.
    EXPECT_EQ(keys(c, 2), (QStringList{"23", "2"}));
}
