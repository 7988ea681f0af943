// The catalogue window without widgets: key sets, filters (hostile text
// included), the modes and their guards, the key checks and writes, where the
// cursor lands, the toolbar of each window and the offices' keys.

#include "catalog_fixture.h"

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "catalog_admin/controller.h"
#include "catalog_admin/key_sets.h"

using namespace duvo;
using namespace duvo::catalog_admin;
using duvo::test::CatalogWindowsTest;
using duvo::ui::Answer;
using duvo::ui::Icon;

namespace {

// The message a search that matches no row must leave as the last dialog; the windows show it with
// an information icon and the window's title.
const QString kNoMatchText = QStringLiteral("No se encontró ningún registro....");
// The text the Grabar check shows for an empty or all-blank box, whichever box it is.
const QString kBlankText = QStringLiteral("Este campo no puede ir en blanco");

// Types text into a box key by key, as the operator's changes arrive.
bool type(CatalogController &c, int box, const QString &text) {
    // Each call to txtdatos_Change gets the whole box content so far, not the single character, so
    // the controller sees "1" and then "14" when "14" is typed; only the answer to the last
    // keystroke is returned, telling whether the box was full and focus moved on.
    bool advanced = false;
    // Starts from what the box already holds, so typing "4" after an earlier "1" sends "14" rather
    // than "4".
    QString sofar = c.text(box);
    for (const QChar ch : text) {
        sofar += ch;
        advanced = c.txtdatos_Change(box, sofar);
    }
    return advanced;
}

}  // namespace

// ---------------------------------------------------------------- pure rules

TEST(KeySets, TypedCharactersAreUpperCasedOrRefused) {
    // A refused character is written as nullopt in kept; a kept one is given in the form the box
    // stores it, upper-cased where it is a letter.
    struct Case {
        KeySet set;
        QChar typed;
        std::optional<QChar> kept;
    };
    // Digits keeps only digits; Text upper-cases plain letters and ñ and keeps space and dot, but
    // refuses an accented vowel, the quote, "%", "_" and a carriage return; TextWildcard also
    // keeps "%" but still refuses a backslash.
    const Case cases[] = {
        {KeySet::Digits, u'7', u'7'},
        {KeySet::Digits, u'a', std::nullopt},
        {KeySet::Digits, u' ', std::nullopt},
        {KeySet::Digits, u'%', std::nullopt},
        {KeySet::Text, u'a', u'A'},
        {KeySet::Text, u'ñ', u'Ñ'},
        {KeySet::Text, u' ', u' '},
        {KeySet::Text, u'.', u'.'},
        {KeySet::Text, u'á', std::nullopt},
        {KeySet::Text, u'\'', std::nullopt},
        {KeySet::Text, u'%', std::nullopt},
        {KeySet::Text, u'_', std::nullopt},
        {KeySet::Text, u'\r', std::nullopt},
        {KeySet::TextWildcard, u'%', u'%'},
        {KeySet::TextWildcard, u'\\', std::nullopt},
    };
    for (const Case &c : cases) {
        // Labels any failure with the character under test, since the table has fifteen rows.
        SCOPED_TRACE(QString(c.typed).toStdString());
        EXPECT_EQ(admitKey(c.set, c.typed), c.kept);
    }
    // filterText reports the number of dropped characters through this out-parameter.
    int refused = 0;
    // Traced: S, a, n and the space are kept; J, o, s are kept; é, the tab, both quotes and "_"
    // are dropped (5); x and 1 are kept, giving "SAN JOSX1".
    EXPECT_EQ(filterText(KeySet::Text, QStringLiteral("San José\t'x'_1"), &refused),
              QStringLiteral("SAN JOSX1"));
    EXPECT_EQ(refused, 5);
    // "0 9a" keeps 0 and 9 and drops the space and the a; the count comes back as 2, not 7, so
    // each call sets it afresh rather than adding to it.
    EXPECT_EQ(filterText(KeySet::Digits, QStringLiteral("0 9a"), &refused), QStringLiteral("09"));
    EXPECT_EQ(refused, 2);
}

// buildFilter takes one text per search box of the window and returns a WHERE text with "?"
// placeholders and a separate list of values to bind, so typed text never becomes part of the SQL
// itself.
TEST(Filters, HostileTextIsBoundAndKeptToTheBoxSet) {
    struct Case {
        const CatalogDescriptor *d;
        QStringList texts;
        QString where;
        QVariantList values;
    };
    // Every condition has this form: a bound LIKE pattern with the backslash declared as its
    // escape character.
    const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
    // Traced: "o'ha_ra\\" loses the quote, "_" and the backslash and is upper-cased to "OHARA",
    // then gets a trailing "%"; "%ss" in a wildcard box keeps its leading "%" and becomes "%SS%";
    // 250 x's are cut to 22 before the "%"; " 1a\t" keeps only the 1; blank boxes and an all-blank
    // text add no condition, and all-blank input gives an empty WHERE and no values.
    const Case cases[] = {
        // a quote, "_" and a backslash never reach the pattern
        {&catEstados(),
         {QString(), QStringLiteral("o'ha_ra\\")},
         QStringLiteral("DESCRIP") + like,
         {QStringLiteral("OHARA%")}},
        // "%" is dropped where the box does not take it, a wildcard where it does
        {&catEstados(),
         {QString(), QStringLiteral("50%")},
         QStringLiteral("DESCRIP") + like,
         {QStringLiteral("50%")}},
        {&derechoHab(),
         {QString(), QStringLiteral("%ss")},
         QStringLiteral("Descrip") + like,
         {QStringLiteral("%SS%")}},
        // 250 characters are cut to the box's length
        {&derechoHab(),
         {QString(), QString(250, u'x')},
         QStringLiteral("Descrip") + like,
         {QString(22, u'X') + QLatin1Char('%')}},
        // pasted characters outside the set are dropped, blanks trimmed
        {&catEstados(),
         {QStringLiteral(" 1a\t"), QStringLiteral("  ")},
         QStringLiteral("EDO") + like,
         {QStringLiteral("1%")}},
        // several boxes, joined in box order, on the window's own columns
        {&catMpos(),
         {QStringLiteral("01"), QString(), QStringLiteral("0"), QStringLiteral("ag")},
         QStringLiteral("CATMPO.EDO") + like + QStringLiteral(" AND CATMPO.MPO") + like +
             QStringLiteral(" AND CATMPO.DESCRIP") + like,
         {QStringLiteral("01%"), QStringLiteral("0%"), QStringLiteral("AG%")}},
        {&catJurisd(), {QString(), QString(), QString()}, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texts.join(QLatin1Char('|')).toStdString());
        // The filter is built from the descriptor alone, with no database or window state.
        const Filter f = buildFilter(*c.d, c.texts);
        EXPECT_EQ(f.where, c.where);
        EXPECT_EQ(f.values, c.values);
    }
    EXPECT_EQ(likePrefix(QStringLiteral("A_%\\"), false), QStringLiteral("A\\_\\%\\\\%"));
    EXPECT_EQ(likePrefix(QStringLiteral("%A_"), true), QStringLiteral("%A\\_%"));
}

// placement puts the window at the free space divided by the given number: (900-300)/3 = 200 and
// (600-300)/3 = 100; with 4, (900-300)/4 = 150 and (600-200)/4 = 100; a window larger than the
// screen goes to 0,0 rather than a negative position.
TEST(Placement, AFractionOfTheFreeSpace) {
    EXPECT_EQ(placement(QSize(900, 600), QSize(300, 300), 3), QPoint(200, 100));
    EXPECT_EQ(placement(QSize(900, 600), QSize(300, 200), 4), QPoint(150, 100));
    EXPECT_EQ(placement(QSize(200, 200), QSize(300, 300), 3), QPoint(0, 0));
    // padKey left-fills with zeros up to the width, leaves a key already that long as it is, and
    // leaves an empty key empty rather than making it all zeros.
    EXPECT_EQ(padKey(QStringLiteral("9"), 2), QStringLiteral("09"));
    EXPECT_EQ(padKey(QStringLiteral("7"), 3), QStringLiteral("007"));
    EXPECT_EQ(padKey(QStringLiteral("75"), 3), QStringLiteral("075"));
    EXPECT_EQ(padKey(QStringLiteral("750"), 3), QStringLiteral("750"));
    EXPECT_EQ(padKey(QString(), 3), QString());
}

// ---------------------------------------------------------------- reading

TEST_F(CatalogWindowsTest, EachWindowListsItsRowsInKeyOrder) {
    struct Case {
        const CatalogDescriptor *d;
        // Each expected row is the texts of the window's data boxes for that row, in box order.
        QStringList rows;  // data boxes joined by "/"
    };
    const Case cases[] = {
        {&catEstados(),
         {"01/AGUASCALIENTES", "02/BAJA CALIFORNIA", "09/CIUDAD DE MEXICO", "10/DURANGO",
          "14/JALISCO", "15/MEXICO", "30/VERACRUZ", "36/EXTRANJERO"}},
        {&catJurisd(),
         {"01/01/AGUASCALIENTES", "01/02/RINCON", "09/01/ALVARO OBREGON", "09/11/IZTAPALAPA",
          "09/12/TLALPAN", "14/01/COLOTLAN"}},
        // no placeholder codes, no municipality without a jurisdiction row, one
        // with two rows listed twice
        {&catMpos(),
         {"01/01/001/AGUASCALIENTES", "01/02/001/AGUASCALIENTES", "01/02/002/ASIENTOS",
          "09/01/002/AZCAPOTZALCO"}},
        // only the configured state (09)
        {&catLocalidades(),
         {"09/002/0001/AZCAPOTZALCO", "09/002/0002/SAN JUAN TLIHUACA", "09/007/0001/IZTAPALAPA",
          "09/007/8888/NO APLICA", "09/012/0001/TLALPAN"}},
        {&catOficialias(),
         {"01/001/001/OFICIALIA UNO AGUASCALIENTES", "01/001/002/OFICIALIA DOS",
          "09/002/001/JUZGADO AZCAPOTZALCO"}},
        {&derechoHab(), {"01/NINGUNA", "02/IMSS", "03/ISSSTE", "04/PEMEX"}},
        {&progPrior(), {"01/VACUNACION UNIVERSAL", "02/SALUD REPRODUCTIVA", "05/TUBERCULOSIS"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.d->formName.toStdString());
        // Each case opens a fresh controller so no filter or mode carries over from the window
        // before.
        CatalogController c(*k.d);
        c.open();
        QStringList got;
        // Reads the rows through the grid model, so the order checked is the order the window
        // shows.
        for (int r = 0; r < c.rows().count(); ++r)
            got << c.rows().rowTexts(r).join(QLatin1Char('/'));
        EXPECT_EQ(got, k.rows);
        // After open the first row is current and its values fill the boxes; box 0 is locked
        // because the window starts in browsing mode.
        EXPECT_EQ(c.current(), 0);
        EXPECT_EQ(c.text(0), c.rows().text(0, 0));  // the first row in the boxes
        EXPECT_TRUE(c.box(0).locked);
    }
    // Reading and listing every window must raise no dialog and no beep.
    EXPECT_TRUE(ui_.calls.isEmpty());
}

// A dropped table and a table with no rows are both expected to give a window with no rows and no
// error message.
TEST_F(CatalogWindowsTest, AMissingOrEmptyTableOpensAnEmptyWindow) {
    exec(QStringLiteral("DROP TABLE CATOFI"));
    exec(QStringLiteral("DELETE FROM PROGRAMA"));
    for (const CatalogDescriptor *d : {&catOficialias(), &progPrior()}) {
        SCOPED_TRACE(d->formName.toStdString());
        CatalogController c(*d);
        c.open();
        EXPECT_EQ(c.rows().count(), 0);
        // With no rows the current index is -1, and buttons 1 to 4, the moves, are disabled.
        EXPECT_EQ(c.current(), -1);
        for (int i = 1; i <= 4; ++i) EXPECT_FALSE(c.buttonEnabled(i)) << i;
        EXPECT_TRUE(ui_.calls.isEmpty());
        // Primero and Ultimo beep, Anterior and Siguiente do nothing.
        c.tbrDatos_ButtonClick(1);
        c.run(Command::Ultimo);
        c.run(Command::Anterior);
        c.run(Command::Siguiente);
        // Only Primero and Ultimo count: two beeps, none from Anterior or Siguiente.
        EXPECT_EQ(ui_.beeps, 2);
        // A search finds nothing.
        type(c, 4 + (d == &progPrior() ? -2 : 0), QStringLiteral("1"));
        EXPECT_EQ(ui_.lastMessage(), kNoMatchText);
        // Clears the recorded calls so the next window's check that nothing was shown starts from
        // zero.
        ui_.clear();
    }
}

// The localities are limited to the state in the session when the window opens; changing the
// session afterwards and refreshing still lists state 09.
TEST_F(CatalogWindowsTest, TheLocalitiesKeepTheStateTheyOpenedWith) {
    CatalogController c(catLocalidades());
    c.open();
    session().sEstadoActual = QStringLiteral("01");
    c.run(Command::Refrescar);
    EXPECT_EQ(keys(c), QStringList(5, QStringLiteral("09")));
    // fixedValues holds the value bound for that fixed state.
    EXPECT_EQ(c.fixedValues(), QVariantList{QStringLiteral("09")});
    // A state search other than a prefix of the listed state finds nothing.
    type(c, 4, QStringLiteral("1"));
    EXPECT_EQ(ui_.lastMessage(), kNoMatchText);
    EXPECT_EQ(c.rows().count(), 5);
}

// ---------------------------------------------------------------- modes

TEST_F(CatalogWindowsTest, EachCommandActsOrIsRefusedWithABeepByMode) {
    using C = Command;
    // beeps says whether the command is refused; after is the mode expected once it has run.
    struct Case {
        Mode mode;
        Command command;
        bool beeps;
        Mode after;
    };
    // Short names keep the table of 36 cases in aligned columns.
    const Mode B = Mode::Browsing, A = Mode::Adding, Ch = Mode::Changing;
    // Browsing takes every command, Altas entering Adding and Cambios entering Changing. While
    // editing, the moves, Altas, Cambios, Refrescar and Bajas beep and change nothing. Grabar in
    // Adding stays there because the cleared boxes fail the blank check, while Grabar in Changing
    // stores the shown row and returns to browsing.
    const Case cases[] = {
        {B, C::Primero, false, B},    {B, C::Anterior, false, B},  {B, C::Siguiente, false, B},
        {B, C::Ultimo, false, B},     {B, C::Altas, false, A},     {B, C::Cambios, false, Ch},
        {B, C::Refrescar, false, B},  {B, C::Grabar, false, B},    {B, C::Cancelar, false, B},
        {B, C::Buscar, false, B},     {B, C::Bajas, false, B},     {B, C::Imprimir, false, B},
        {A, C::Primero, true, A},     {A, C::Anterior, true, A},   {A, C::Siguiente, true, A},
        {A, C::Ultimo, true, A},      {A, C::Altas, true, A},      {A, C::Cambios, true, A},
        {A, C::Refrescar, true, A},   {A, C::Bajas, true, A},      {A, C::Grabar, false, A},
        {A, C::Cancelar, false, B},   {A, C::Buscar, false, A},    {A, C::Imprimir, false, A},
        {Ch, C::Primero, true, Ch},   {Ch, C::Anterior, true, Ch}, {Ch, C::Siguiente, true, Ch},
        {Ch, C::Ultimo, true, Ch},    {Ch, C::Altas, true, Ch},    {Ch, C::Cambios, true, Ch},
        {Ch, C::Refrescar, true, Ch}, {Ch, C::Bajas, true, Ch},    {Ch, C::Grabar, false, B},
        {Ch, C::Cancelar, false, B},  {Ch, C::Buscar, false, Ch},  {Ch, C::Imprimir, false, Ch},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 command %2")
                         .arg(int(k.mode))
                         .arg(int(k.command))
                         .toStdString());
        // A fresh controller per case, so each starts in browsing at a known row.
        CatalogController c(catEstados());
        int printed = 0;
        // printHook stands in for printing; only Imprimir should call it.
        c.printHook = [&] { ++printed; };
        c.open();
        c.run(Command::Siguiente);  // the second row, so that every move can move
        if (k.mode == Mode::Adding) c.run(Command::Altas);
        if (k.mode == Mode::Changing) c.run(Command::Cambios);
        ASSERT_EQ(c.mode(), k.mode);
        const int row = c.current();
        ui_.clear();
        // One No is queued before every command, but only Bajas asks a question, so any other
        // command leaves it unused; the No makes Bajas keep the row and the row count.
        ui_.answers.enqueue(Answer::No);  // Bajas keeps the row
        c.run(k.command);
        EXPECT_EQ(ui_.beeps, k.beeps ? 1 : 0);
        EXPECT_EQ(c.mode(), k.after);
        // A refused command must not move the cursor either.
        if (k.beeps) {
            EXPECT_EQ(c.current(), row);
        }
        EXPECT_EQ(printed, k.command == Command::Imprimir ? 1 : 0);
    }
    // None of the 36 commands, Bajas and Grabar included, changed the eight stored states.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATESTADOS")).toInt(), 8);
}

TEST_F(CatalogWindowsTest, TheMovesBeepAtTheEndsAndFollowTheRows) {
    // Starts from an empty table, so the moves begin disabled and must be enabled again by the
    // re-read after Grabar.
    exec(QStringLiteral("DELETE FROM CATDEREC"));
    CatalogController c(derechoHab());
    c.open();
    EXPECT_FALSE(c.buttonEnabled(1));
    // A row added: the moves come back at the next re-read.
    c.run(Command::Altas);
    // Each Altas clears the boxes, so the key and description are typed afresh for each row.
    type(c, 0, QStringLiteral("01"));
    type(c, 1, QStringLiteral("NINGUNA"));
    c.run(Command::Grabar);
    c.run(Command::Altas);
    type(c, 0, QStringLiteral("02"));
    type(c, 1, QStringLiteral("IMSS"));
    c.run(Command::Grabar);
    // With two rows stored, all four move buttons are enabled.
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(c.buttonEnabled(i)) << i;
    ui_.clear();
    c.run(Command::Primero);
    c.run(Command::Anterior);  // at the first row: beeps and stays
    EXPECT_EQ(c.current(), 0);
    c.run(Command::Ultimo);
    c.run(Command::Siguiente);  // at the last row: beeps and stays
    EXPECT_EQ(c.current(), 1);
    // Exactly two beeps: Anterior at the first row and Siguiente at the last; Primero and Ultimo
    // moved without one.
    EXPECT_EQ(ui_.beeps, 2);
    // A grid choice while editing is refused.
    c.run(Command::Cambios);
    // Choosing a grid row while in Changing beeps and keeps the row being edited current.
    c.dbgDatos_RowChosen(0);
    EXPECT_EQ(c.current(), 1);
    EXPECT_EQ(ui_.beeps, 3);
}

TEST_F(CatalogWindowsTest, CambiosOrBajasWithoutACurrentRowBeep) {
    // With no rows there is nothing to change or delete, so both commands beep.
    exec(QStringLiteral("DELETE FROM CATESTADOS"));
    CatalogController c(catEstados());
    c.open();
    c.run(Command::Cambios);
    c.run(Command::Bajas);
    EXPECT_EQ(ui_.beeps, 2);
    EXPECT_EQ(c.mode(), Mode::Browsing);
    // No message at all, so Bajas never reached its confirmation question.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CatalogWindowsTest, AReadOnlyUserIsToldEditingIsRefused) {
    // In this fixture a user right of "2" means consult only.
    session().UsuarioActual.Der_usu = QStringLiteral("2");
    CatalogController c(catEstados());
    c.open();
    // Each editing command is refused with a message and leaves the window browsing.
    for (Command cmd : {Command::Altas, Command::Cambios, Command::Bajas}) {
        c.run(cmd);
        EXPECT_EQ(c.mode(), Mode::Browsing);
    }
    // One message per refused command, three in all, each with the exclamation icon and the
    // accented window title.
    ASSERT_EQ(ui_.messages().size(), 3);
    EXPECT_EQ(ui_.lastBox()->icon, Icon::Exclamation);
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Estados"));
    EXPECT_TRUE(ui_.lastMessage().contains(QStringLiteral("sólo tiene permiso de consulta")));
    // The refusal writes nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATESTADOS")).toInt(), 8);
}

TEST_F(CatalogWindowsTest, AltasCambiosAndCancelarSetTheBoxesAndTheFilterFrame) {
    CatalogController c(catOficialias());
    c.open();
    // Altas switches the search frame off, sets both the adding and editing flags, and opens all
    // four data boxes empty, asking for focus on the first.
    c.run(Command::Altas);
    EXPECT_FALSE(c.searchEnabled());
    EXPECT_TRUE(c.bAlta() && c.bEdicion());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(c.box(i).enabled && !c.box(i).locked) << i;
        EXPECT_TRUE(c.text(i).isEmpty()) << i;
    }
    EXPECT_EQ(c.focusRequest(), 0);
    // Cancelar turns search back on, clears both flags, locks the boxes again and shows the first
    // row, whose state key is "01".
    c.run(Command::Cancelar);
    EXPECT_TRUE(c.searchEnabled());
    EXPECT_FALSE(c.bAlta() || c.bEdicion());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(c.box(i).enabled && c.box(i).locked) << i;
    EXPECT_EQ(c.text(0), QStringLiteral("01"));

    // Cambios disables the three key boxes, so a key cannot be changed, and opens only the
    // description box, focused; bAlta stays false because no row is being added.
    c.run(Command::Cambios);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.box(i).enabled) << i;
    EXPECT_TRUE(c.box(3).enabled && !c.box(3).locked);
    EXPECT_FALSE(c.bAlta());
    EXPECT_TRUE(c.bEdicion());
    EXPECT_EQ(c.focusRequest(), 3);
    c.run(Command::Cancelar);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(c.box(i).enabled && c.box(i).locked) << i;
}

// ---------------------------------------------------------------- filters

TEST_F(CatalogWindowsTest, AFilterNarrowsAndANoMatchReturnsToTheRowBefore) {
    CatalogController c(catEstados());
    c.open();
    // From the last row (36), "1" in the key search box keeps 10, 14 and 15 and makes the first of
    // them current; focus stays on the search box.
    c.run(Command::Ultimo);
    type(c, 2, QStringLiteral("1"));
    EXPECT_EQ(keys(c), (QStringList{"10", "14", "15"}));
    EXPECT_EQ(currentKey(c), QStringLiteral("10"));
    EXPECT_EQ(c.focusRequest(), 2);
    // No key begins with 19: the message, both boxes emptied, every row, and
    // the row current before the 9.
    const bool advanced = type(c, 2, QStringLiteral("9"));
    EXPECT_EQ(ui_.lastMessage(), kNoMatchText);
    EXPECT_EQ(ui_.lastBox()->icon, Icon::Information);
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Estados"));
    EXPECT_TRUE(c.text(2).isEmpty() && c.text(3).isEmpty());
    EXPECT_EQ(c.rows().count(), 8);
    EXPECT_EQ(currentKey(c), QStringLiteral("10"));
    EXPECT_FALSE(advanced);
    EXPECT_TRUE(c.filter().empty());
    // A second digit that matches fills the box and moves on.
    type(c, 2, QStringLiteral("1"));
    EXPECT_TRUE(type(c, 2, QStringLiteral("4")));
    EXPECT_EQ(keys(c), QStringList{QStringLiteral("14")});
    // Both boxes: joined with AND.
    c.txtdatos_Change(2, QStringLiteral("1"));
    type(c, 3, QStringLiteral("MEX"));
    EXPECT_EQ(keys(c), QStringList{QStringLiteral("15")});
    // Erasing the key box empties both and shows the whole table from its first row.
    c.txtdatos_Change(2, QString());
    EXPECT_TRUE(c.text(3).isEmpty());
    EXPECT_EQ(c.rows().count(), 8);
    EXPECT_EQ(currentKey(c), QStringLiteral("01"));
}

TEST_F(CatalogWindowsTest, EachWindowFiltersOnItsOwnColumns) {
    // column picks the grid column whose values are compared, so each case checks the column that
    // shows the effect of its box.
    struct Case {
        const CatalogDescriptor *d;
        int box;
        QString typed;
        int column;
        QStringList shown;
    };
    // Traced for the jurisdictions: "1" in box 4 matches jurisdiction codes 11 and 12 but not 01,
    // showing their names; "rin" in box 5 matches RINCON alone, key 02. Case 12 of the table shows
    // that "0" in the affiliations' key box matches all four keys, and "t" without a wildcard
    // matches only the programme starting with T.
    const Case cases[] = {
        {&catEstados(), 3, QStringLiteral("mex"), 0, {"15"}},
        {&catJurisd(), 3, QStringLiteral("09"), 1, {"01", "11", "12"}},
        {&catJurisd(), 4, QStringLiteral("1"), 2, {"IZTAPALAPA", "TLALPAN"}},
        {&catJurisd(), 5, QStringLiteral("rin"), 1, {"02"}},
        {&catMpos(), 5, QStringLiteral("02"), 2, {"001", "002"}},
        {&catMpos(), 7, QStringLiteral("az"), 0, {"09"}},
        {&catLocalidades(), 5, QStringLiteral("007"), 2, {"0001", "8888"}},
        {&catLocalidades(), 6, QStringLiteral("8"), 3, {"NO APLICA"}},
        {&catLocalidades(), 7, QStringLiteral("san j"), 2, {"0002"}},
        {&catOficialias(), 5, QStringLiteral("002"), 3, {"JUZGADO AZCAPOTZALCO"}},
        {&catOficialias(), 6, QStringLiteral("002"), 3, {"OFICIALIA DOS"}},
        {&derechoHab(), 2, QStringLiteral("0"), 0, {"01", "02", "03", "04"}},
        {&derechoHab(), 3, QStringLiteral("%ss"), 0, {"02", "03"}},
        {&progPrior(), 3, QStringLiteral("%re"), 0, {"02"}},
        {&progPrior(), 3, QStringLiteral("t"), 0, {"05"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE((k.d->formName + QLatin1Char(' ') + k.typed).toStdString());
        CatalogController c(*k.d);
        c.open();
        // Each filter lands on the first matching row.
        type(c, k.box, k.typed);
        EXPECT_EQ(keys(c, k.column), k.shown);
        EXPECT_EQ(c.current(), 0);
    }
    // Every case matched at least one row, so no no-match message was raised.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CatalogWindowsTest, HostileSearchTextIsHarmless) {
    // Adds rows whose descriptions hold "_" and "%" literally, so the test can tell a wildcard
    // from a literal match.
    exec(QStringLiteral(
        "INSERT INTO CATDEREC VALUES ('08', 'A_B'), ('09', 'AXB'), ('10', '50% DESC')"));
    CatalogController c(derechoHab());
    c.open();
    // "_" never reaches the pattern: it is no character of the box.
    type(c, 3, QStringLiteral("A_"));
    EXPECT_EQ(keys(c), (QStringList{"08", "09"}));
    c.txtdatos_Change(3, QString());
    // A quote, a backslash, quoted text and an over-long text are each tried alone, emptying the
    // box between tries.
    for (const QString &t : {QStringLiteral("'"), QStringLiteral("\\"),
                             QStringLiteral("x' OR '1'='1"), QString(250, u'z')}) {
        ui_.clear();
        c.txtdatos_Change(3, t);
        // Where no dialog was shown the check falls back to the information icon; only a critical
        // box, the icon used for failures, would fail it.
        EXPECT_NE(ui_.lastBox() ? ui_.lastBox()->icon : Icon::Information, Icon::Critical)
            << t.toStdString();
        c.txtdatos_Change(3, QString());
    }
    // In the wildcard box "%" matches anything; the key box takes digits only.
    type(c, 3, QStringLiteral("50%"));
    EXPECT_EQ(keys(c), QStringList{QStringLiteral("10")});
    c.txtdatos_Change(3, QString());
    ui_.clear();
    // The key box takes digits only, so "%" is dropped, no filter applies, and all seven rows
    // (four plus three added) stay with no message.
    c.txtdatos_Change(2, QStringLiteral("%"));
    EXPECT_EQ(c.rows().count(), 7);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CatalogWindowsTest, ALoneWildcardChangesNothing) {
    CatalogController c(derechoHab());
    c.open();
    // From the last row (04), a box holding only the wildcard is expected to set no filter and
    // keep the row.
    c.run(Command::Ultimo);
    type(c, 3, QStringLiteral("%"));
    EXPECT_EQ(c.rows().count(), 4);
    EXPECT_EQ(currentKey(c), QStringLiteral("04"));
    EXPECT_TRUE(c.filter().empty());
    // whichever box changed
    type(c, 2, QStringLiteral("0"));
    EXPECT_TRUE(c.filter().empty());
    // "%" followed by text filters on the descriptions that contain it.
    c.txtdatos_Change(2, QString());
    // "%E" becomes "%E%": the descriptions containing E, keys 03 and 04.
    type(c, 3, QStringLiteral("%E"));
    EXPECT_EQ(keys(c), (QStringList{"03", "04"}));
}

TEST_F(CatalogWindowsTest, AnEmptiedFilterLandsAsEachWindowSays) {
    // The states go to the first row; the others back to the row saved by the
    // last search keystroke.
    {
        CatalogController c(catEstados());
        c.open();
        c.run(Command::Ultimo);
        // For the states, emptying the search always lands on the first row, whatever row was
        // current before the search.
        type(c, 3, QStringLiteral("J"));
        c.txtdatos_Change(3, QString());
        EXPECT_EQ(currentKey(c), QStringLiteral("01"));
    }
    {
        CatalogController c(catJurisd());
        c.open();
        c.run(Command::Ultimo);
        type(c, 3, QStringLiteral("09"));  // saved: 14/01 then 09/01
        // Setting "0" directly is one more search keystroke, made while 09/01 is current, so 09/01
        // is the row saved last and the one restored when the box is emptied.
        c.txtdatos_Change(3, QStringLiteral("0"));
        c.txtdatos_Change(3, QString());
        EXPECT_EQ(currentKey(c), QStringLiteral("09"));
        EXPECT_EQ(currentKey(c, 1), QStringLiteral("01"));
        EXPECT_EQ(c.rows().count(), 6);
        // A blank typed first: no saved row yet in a fresh window, first row.
        CatalogController d(catJurisd());
        d.open();
        d.run(Command::Ultimo);
        // A lone blank is trimmed to nothing: the box is emptied and, with nothing saved, the
        // first row becomes current.
        d.txtdatos_Change(5, QStringLiteral(" "));
        EXPECT_EQ(d.current(), 0);
        EXPECT_TRUE(d.text(5).isEmpty());
    }
}

TEST_F(CatalogWindowsTest, FullBoxesMoveOn) {
    CatalogController c(catEstados());
    c.open();
    // The key search box holds two characters: one does not move on, the second does.
    EXPECT_FALSE(type(c, 2, QStringLiteral("1")));
    EXPECT_TRUE(type(c, 2, QStringLiteral("5")));
    c.txtdatos_Change(2, QString());
    // A data box moves on only while a row is being keyed.
    EXPECT_FALSE(c.txtdatos_Change(0, QStringLiteral("15")));
    c.run(Command::Altas);
    // While adding, two digits fill the key box and a 35-character description fills its box, and
    // each reports moving on.
    EXPECT_TRUE(type(c, 0, QStringLiteral("40")));
    EXPECT_TRUE(c.txtdatos_Change(1, QString(35, u'A')));
    // After a failed check it no longer does, until Altas or Cambios again.
    c.txtdatos_Change(0, QStringLiteral("01"));
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Adding);
    EXPECT_FALSE(c.txtdatos_Change(0, QStringLiteral("41")));
}

// ---------------------------------------------------------------- checks and writes

TEST_F(CatalogWindowsTest, TheKeyCheckRefusesBlanksAndDuplicates) {
    // Each case gives the message expected, the title it is shown under and the box that should
    // get focus.
    struct Case {
        QString key, descrip;
        QString message;
        QString title;
        int focus;
    };
    // Traced: an empty key and an all-blank key both fail the blank check on box 0; a blank
    // description fails on box 1; key 09 exists and fails the duplicate check on box 0. This title
    // has no accent on the first a.
    const Case cases[] = {
        {QString(), QStringLiteral("NUEVO"), kBlankText, QStringLiteral("Catalogo de Estados"), 0},
        {QStringLiteral("  "), QStringLiteral("NUEVO"), kBlankText,
         QStringLiteral("Catalogo de Estados"), 0},
        {QStringLiteral("40"), QStringLiteral("   "), kBlankText, QStringLiteral("Catalogo de Estados"),
         1},
        {QStringLiteral("09"), QStringLiteral("OTRO"),
         QStringLiteral("Esta Clave de Estado ya existe, por favor verifique...."),
         QStringLiteral("Catalogo de Estados"), 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.key.toStdString());
        // A fresh window per case, so one failure does not change the next.
        CatalogController c(catEstados());
        c.open();
        c.run(Command::Altas);
        c.txtdatos_Change(0, k.key);
        c.txtdatos_Change(1, k.descrip);
        ui_.clear();
        c.run(Command::Grabar);
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_EQ(ui_.lastMessage(), k.message);
        EXPECT_EQ(ui_.lastBox()->icon, Icon::Critical);
        EXPECT_EQ(ui_.lastBox()->title, k.title);
        EXPECT_EQ(c.focusRequest(), k.focus);
        // After a failed check the window stays in Adding with bAlta set but bEdicion cleared.
        EXPECT_EQ(c.mode(), Mode::Adding);
        EXPECT_FALSE(c.bEdicion());
        EXPECT_TRUE(c.bAlta());
    }
    // No failed Grabar stored a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATESTADOS")).toInt(), 8);

    // The programmes' two titles differ in the accent.
    CatalogController p(progPrior());
    p.open();
    // Key 01 exists and the description is empty: the blank check answers first, under the
    // accented title.
    p.run(Command::Altas);
    p.txtdatos_Change(0, QStringLiteral("01"));
    p.run(Command::Grabar);
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Programas Prioritarios"));
    // With a description filled, the duplicate check answers, and its title has no accent.
    p.txtdatos_Change(1, QStringLiteral("X"));
    p.run(Command::Grabar);
    EXPECT_EQ(
        ui_.lastMessage(),
        QStringLiteral("Esta Clave de Programas Prioritarios ya existe, por favor verifique...."));
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catalogo de Programas Prioritarios"));
}

TEST_F(CatalogWindowsTest, GrabarWhileBrowsingChecksTheRowShownAndWritesNothing) {
    CatalogController c(derechoHab());
    c.open();
    // Browsing Grabar checks the key of the row shown, which always exists, so it reports a
    // duplicate; the window stays browsing and stores nothing.
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("Esta Clave de Derechohabiencia ya existe, por favor verifique...."));
    EXPECT_EQ(c.mode(), Mode::Browsing);
    // The offices check the key only while adding: nothing at all.
    ui_.clear();
    // The offices run their key check only while adding, so the same Grabar shows and beeps
    // nothing.
    CatalogController o(catOficialias());
    o.open();
    o.run(Command::Grabar);
    EXPECT_TRUE(ui_.calls.isEmpty());
}

TEST_F(CatalogWindowsTest, ARaceOnTheKeyShowsTheWindowsOwnDuplicateMessage) {
    // Another program stores the key between the check and the write.
    exec(
        QStringLiteral("CREATE TEMP TRIGGER race BEFORE INSERT ON CATESTADOS WHEN NEW.EDO = '40' "
                       "BEGIN INSERT INTO CATESTADOS VALUES ('40', 'OTRA'); END"));
    CatalogController c(catEstados());
    c.open();
    c.run(Command::Altas);
    c.txtdatos_Change(0, QStringLiteral("40"));
    c.txtdatos_Change(1, QStringLiteral("NUEVO"));
    c.run(Command::Grabar);
    // One message, the window's own duplicate text under its unaccented title, not a database
    // error.
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("Esta Clave de Estado ya existe, por favor verifique...."));
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catalogo de Estados"));
    EXPECT_EQ(c.mode(), Mode::Adding);
    EXPECT_EQ(c.text(1), QStringLiteral("NUEVO"));  // nothing typed is lost
    // No row with key 40 remains afterwards: the trigger's row went with the failed insert.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATESTADOS WHERE EDO = '40'")).toInt(),
              0);
}

TEST_F(CatalogWindowsTest, GrabarLandsOnTheLastRowAfterAnAddAndOnTheChangedRowAfterAChange) {
    CatalogController c(catEstados());
    c.open();
    // A key that does not sort last: the last row is not the new one.
    c.run(Command::Altas);
    // Blanks around the key and the description are trimmed before the write: "05 " is stored as
    // 05 and " COAHUILA " as COAHUILA.
    c.txtdatos_Change(0, QStringLiteral("05 "));
    c.txtdatos_Change(1, QStringLiteral(" COAHUILA "));
    c.run(Command::Grabar);
    EXPECT_EQ(c.mode(), Mode::Browsing);
    // After an add the last row (36) becomes current, not the row just added.
    EXPECT_EQ(currentKey(c), QStringLiteral("36"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIP FROM CATESTADOS WHERE EDO = '05'")).toString(),
              QStringLiteral("COAHUILA"));
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(c.box(i).locked);
    EXPECT_TRUE(c.searchEnabled());
    // A change writes the description only, with no duplicate look-up, and
    // comes back to the changed row.
    c.run(Command::Primero);
    c.run(Command::Siguiente);
    c.run(Command::Siguiente);  // 05
    c.run(Command::Cambios);
    c.txtdatos_Change(1, QStringLiteral("COAHUILA DE ZARAGOZA"));
    ui_.clear();
    c.run(Command::Grabar);
    // A change runs no duplicate look-up, so no message; the changed row, 05, stays current with
    // its new description.
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(currentKey(c), QStringLiteral("05"));
    EXPECT_EQ(c.text(1), QStringLiteral("COAHUILA DE ZARAGOZA"));
    // Cancelar after Altas drops the new row and shows the first.
    c.run(Command::Altas);
    c.txtdatos_Change(0, QStringLiteral("41"));
    // Cancelar from Adding shows the first row and stores nothing: nine rows, the eight fixture
    // states plus 05.
    c.run(Command::Cancelar);
    EXPECT_EQ(currentKey(c), QStringLiteral("01"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CATESTADOS")).toInt(), 9);
}

TEST_F(CatalogWindowsTest, AChangeToARowDeletedMeanwhileIsToldAndWritesNothing) {
    CatalogController c(progPrior());
    c.open();
    // Cambios is entered on row 01, which is then deleted behind the window.
    c.run(Command::Cambios);
    exec(QStringLiteral("DELETE FROM PROGRAMA WHERE PROG_SUS = '01'"));
    c.txtdatos_Change(1, QStringLiteral("OTRA"));
    // Grabar finds the row gone: one message, back to browsing, a re-read of the two rows left,
    // and no row with the new description.
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(c.mode(), Mode::Browsing);
    EXPECT_EQ(c.rows().count(), 2);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM PROGRAMA WHERE DESCRIP = 'OTRA'")).toInt(), 0);
}

TEST_F(CatalogWindowsTest, BajasDeletesTheStoredRowAndLandsAsEachWindowSays) {
    // States: the first row; the search is cleared.
    {
        CatalogController c(catEstados());
        c.open();
        // "1" leaves 10, 14 and 15; Siguiente makes 14 current.
        type(c, 2, QStringLiteral("1"));
        c.run(Command::Siguiente);  // 14
        // The box text does not decide what is deleted.
        c.txtdatos_Change(0, QStringLiteral("10"));
        ui_.answers.enqueue(Answer::Yes);
        c.run(Command::Bajas);
        // The question is asked with the question icon and its own title before anything is
        // deleted.
        EXPECT_EQ(ui_.lastBox()->text, QStringLiteral("¿Desea borrar el registro Actual?"));
        EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Atención"));
        EXPECT_EQ(ui_.lastBox()->icon, Icon::Question);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM CATESTADOS WHERE EDO = '14'")).toInt(), 0);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM CATESTADOS WHERE EDO = '10'")).toInt(), 1);
        // For the states a delete empties the search box, drops the filter and shows the remaining
        // seven rows from the first.
        EXPECT_TRUE(c.text(2).isEmpty());
        EXPECT_TRUE(c.filter().empty());
        EXPECT_EQ(c.rows().count(), 7);
        EXPECT_EQ(currentKey(c), QStringLiteral("01"));
        // No keeps the row.
        ui_.answers.enqueue(Answer::No);
        c.run(Command::Bajas);
        EXPECT_EQ(c.rows().count(), 7);
    }
    // Affiliations: one row on from the first, the last when one is left.
    {
        // Traced for the affiliations: from 01, deleting it leaves 02, 03, 04 and lands on the
        // second row, 03; deleting 03 leaves 02, 04 and lands on 04; with only 02 left it lands on
        // the last row, 02; deleting that leaves no row and no key.
        CatalogController c(derechoHab());
        c.open();
        QStringList landed;
        for (int i = 0; i < 4; ++i) {
            ui_.answers.enqueue(Answer::Yes);
            c.run(Command::Bajas);
            landed << currentKey(c);
        }
        EXPECT_EQ(landed, (QStringList{"03", "04", "02", ""}));
        EXPECT_EQ(c.rows().count(), 0);
    }
    // Programmes: the first row.
    {
        CatalogController c(progPrior());
        c.open();
        // For the programmes a delete from the last row, 05, lands on the first row, 01.
        c.run(Command::Ultimo);
        ui_.answers.enqueue(Answer::Yes);
        c.run(Command::Bajas);
        EXPECT_EQ(currentKey(c), QStringLiteral("01"));
    }
}

// ---------------------------------------------------------------- toolbars

TEST_F(CatalogWindowsTest, EachWindowHasItsButtons) {
    // The editing windows have thirteen buttons and the geography windows nine, with captions
    // carrying their "&" accelerators as given.
    const QStringList thirteen = {"Primero", "Anterior",   "Siguiente", "Ultimo",    "Altas",
                                  "Cambios", "Re&frescar", "Grabar",    "Cance&lar", "&Buscar",
                                  "Bajas",   "&Imprimir",  "Cerrar"};
    const QStringList nine = {"Primero",   "Anterior", "Siguiente", "Ultimo", "Re&frescar",
                              "Cance&lar", "&Buscar",  "&Imprimir", "Cerrar"};
    struct Case {
        const CatalogDescriptor *d;
        QStringList captions;
        // One letter per button, in toolbar order.
        QString enabled;  // per button: Y pressable, O off
    };
    // Every button starts enabled except button 10, &Buscar, in the affiliations and programmes
    // windows.
    const Case cases[] = {
        {&catEstados(), thirteen, "YYYYYYYYYYYYY"},
        {&catJurisd(), nine, "YYYYYYYYY"},
        {&catMpos(), nine, "YYYYYYYYY"},
        {&catLocalidades(), nine, "YYYYYYYYY"},
        {&catOficialias(), thirteen, "YYYYYYYYYYYYY"},
        {&derechoHab(), thirteen, "YYYYYYYYYOYYY"},
        {&progPrior(), thirteen, "YYYYYYYYYOYYY"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.d->formName.toStdString());
        CatalogController c(*k.d);
        c.open();
        QStringList captions;
        QString enabled;
        for (const ButtonDef &b : k.d->buttons) captions << b.caption;
        // Buttons are numbered from 1, and the visibility and enabled queries use that numbering.
        for (int i = 1; i <= k.d->buttons.size(); ++i) {
            EXPECT_TRUE(c.buttonVisible(i));
            enabled += c.buttonEnabled(i) ? u'Y' : u'O';
        }
        EXPECT_EQ(captions, k.captions);
        EXPECT_EQ(enabled, k.enabled);
        // The index one past the last button is reported as not visible.
        EXPECT_FALSE(c.buttonVisible(k.d->buttons.size() + 1));
        // A window is editable exactly when it has the thirteen-button set.
        EXPECT_EQ(k.d->editable(), k.d->buttons.size() == 13);
    }
    // The geography windows run the commands of their names by index.
    CatalogController j(catJurisd());
    j.open();
    // In the nine-button set index 4 is Ultimo: six jurisdictions, so row 5.
    j.tbrDatos_ButtonClick(4);  // Ultimo
    EXPECT_EQ(j.current(), 5);
    // Index 6 is Cance&lar, which here re-reads and returns to the first row in browsing mode.
    j.tbrDatos_ButtonClick(6);  // Cance&lar: re-read, first row
    EXPECT_EQ(j.current(), 0);
    EXPECT_EQ(j.mode(), Mode::Browsing);
    // Index 9 is Cerrar: the window is closed and its rows are released.
    j.tbrDatos_ButtonClick(9);  // Cerrar
    EXPECT_TRUE(j.isClosed());
    EXPECT_EQ(j.rows().count(), 0);
}

// ---------------------------------------------------------------- the offices

TEST_F(CatalogWindowsTest, TheOfficesStoreTheirKeysWithLeadingZeros) {
    CatalogController c(catOficialias());
    c.open();
    c.run(Command::Altas);
    // Losing focus pads each key to its width: the state "9" becomes "09" and the municipality "7"
    // becomes "007".
    c.txtdatos_Change(0, QStringLiteral("9"));
    c.txtdatos_LostFocus(0);
    c.txtdatos_Change(1, QStringLiteral("7"));
    c.txtdatos_LostFocus(1);
    EXPECT_EQ(c.text(0), QStringLiteral("09"));
    EXPECT_EQ(c.text(1), QStringLiteral("007"));
    // Grabar straight from the number box puts its zeros on too.
    c.txtdatos_Change(2, QStringLiteral("5"));
    c.txtdatos_Change(3, QStringLiteral("OFICIALIA CINCO"));
    c.run(Command::Grabar);
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRIP FROM CATOFI WHERE EDO = '09' AND MPO = '007' "
                                    "AND OFICIALIA = '005'"))
                  .toString(),
              QStringLiteral("OFICIALIA CINCO"));
    // After the add the last row is current, which is the new office 005 in key order.
    EXPECT_EQ(currentKey(c, 2), QStringLiteral("005"));  // the last office in key order
    // The same key again is refused; a change runs the blank check.
    c.run(Command::Altas);
    // The same key typed unpadded is padded before the duplicate check and refused with the
    // offices' message under their unaccented title.
    c.txtdatos_Change(0, QStringLiteral("9"));
    c.txtdatos_Change(1, QStringLiteral("7"));
    c.txtdatos_Change(2, QStringLiteral("5"));
    c.txtdatos_Change(3, QStringLiteral("OTRA"));
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(),
              QStringLiteral("Esta Clave de Oficialía ya existe, por favor verifique...."));
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catalogo de Oficialías"));
    c.run(Command::Cancelar);
    // Cambios on the first office with a blank description fails the blank check, asks for focus
    // on the description box and stays in Changing.
    c.run(Command::Cambios);
    c.txtdatos_Change(3, QStringLiteral("  "));
    c.run(Command::Grabar);
    EXPECT_EQ(ui_.lastMessage(), kBlankText);
    EXPECT_EQ(c.focusRequest(), 3);
    EXPECT_EQ(c.mode(), Mode::Changing);
}

TEST_F(CatalogWindowsTest, TheOfficesPickStateAndMunicipalityWhileAdding) {
    // The scripted opener records each picker opened and answers from its queue instead of showing
    // one.
    catalog::ScriptedPickerOpener pickers;
    CatalogController c(catOficialias());
    c.open();
    // Locked boxes: Enter beeps and no picker opens; a double-click does nothing.
    c.txtdatos_Enter(0);
    c.txtdatos_DblClick(1);
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_TRUE(pickers.opened.isEmpty());

    c.run(Command::Altas);
    // The picker will answer by choosing key 14.
    pickers.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("14")));
    c.txtdatos_Enter(0);
    ASSERT_EQ(pickers.opened.size(), 1);
    QStringList states;
    // Collects the keys the state picker offered.
    for (const auto &r : catalog::ScriptedPickerOpener::rowsOf(*pickers.last())) states << r.key;
    EXPECT_FALSE(states.contains(QStringLiteral("36")));  // mode 0: every state but 36
    EXPECT_EQ(c.text(0), QStringLiteral("14"));

    // The municipalities of the state in box 0 (none for 14: nothing opens).
    c.txtdatos_Change(0, QStringLiteral("01"));
    // The answer chooses the picker's second row, whose municipality is 002.
    pickers.answers.enqueue(catalog::PickerAnswer::at(1));
    c.txtdatos_DblClick(1);
    ASSERT_EQ(pickers.opened.size(), 2);
    EXPECT_EQ(c.text(1), QStringLiteral("002"));
    // A cancelled picker leaves the box as it was.
    c.txtdatos_Enter(1);
    EXPECT_EQ(c.text(1), QStringLiteral("002"));
    // Enter on a box without a picker beeps.
    ui_.clear();
    // Box 2 has no picker, so Enter on it beeps.
    c.txtdatos_Enter(2);
    EXPECT_EQ(ui_.beeps, 1);
}

TEST_F(CatalogWindowsTest, AFailedWriteIsShownAsNumberAndDescriptionAndKeepsTheRow) {
    // The trigger makes every insert into the programmes fail with the text "sin espacio".
    exec(
        QStringLiteral("CREATE TEMP TRIGGER full BEFORE INSERT ON PROGRAMA "
                       "BEGIN SELECT RAISE(ABORT, 'sin espacio'); END"));
    CatalogController c(progPrior());
    c.open();
    c.run(Command::Altas);
    c.txtdatos_Change(0, QStringLiteral("07"));
    c.txtdatos_Change(1, QStringLiteral("NUEVO"));
    c.run(Command::Grabar);
    // One critical message whose text ends in " - sin espacio", under the accented title; the
    // window stays in Adding and the typed description is kept.
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().endsWith(QStringLiteral(" - sin espacio")))
        << ui_.lastMessage().toStdString();
    EXPECT_EQ(ui_.lastBox()->icon, Icon::Critical);
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Catálogo de Programas Prioritarios"));
    EXPECT_EQ(c.mode(), Mode::Adding);
    EXPECT_EQ(c.text(1), QStringLiteral("NUEVO"));
}
