// The place chains (residence, place of death, place of injury, civil
// registry): padding, the fills of the coded states and municipalities, the
// pickers of codes not found, the focus sent back to a blank higher field, and
// the colonia, street and registry number fields.

#include <algorithm>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "death_record/field_model.h"
#include "death_rules/place_rules.h"
#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {

using catalog::PickerAnswer;
using catalog::PickerKind;

// One place chain as the field indices of its state, municipality, locality and colonia boxes;
// colonia -1 marks a chain without one, and beep says whether the interactive rule beeps once
// before opening that chain's picker, as CodesNotFoundOpenTheirChainsPicker checks.
struct Cadena {
    const char *nombre;
    int estado, municipio, localidad, colonia;
    bool beep;
};
// The four chains in the column order of PickersListTheCodesEachChainAdmits' admitted arrays
// (residence, death, injury, registry); CodedStatesFillTheirChain finds a chain by its state
// field, so each estado must be unique.
const Cadena kCadenas[] = {
    {"residencia", 15, 16, 17, 7, true},
    {"defuncion", 25, 26, 27, 118, true},
    {"lesion", 29, 30, 31, 28, true},
    {"registro", 106, 107, 108, -1, false},
};

class PlaceTest : public RulesTest {
protected:
    // The catalogue script must load before adding(), since every look-up below reads those
    // tables; on failure the database error text is printed.
    void SetUp() override {
        RulesTest::SetUp();
        QSqlError e;
        ASSERT_TRUE(
            db::execScript(db::cnBD(), duvo::test::fixtureText("death_rules/lugares.sql"), &e))
            << db::errorText(e).toStdString();
        adding();
        // The injury chain opens only for a violent death: every place field
        // starts open here.
        for (int i : {7,  14, 15, 16,  17,  24,  25,  26,  27,  28,  29,
                      30, 31, 32, 103, 104, 105, 106, 107, 108, 110, 118})
            c.setEnabledTxt(i, true);
    }
    // The keys a picker would list.
    static QStringList claves(const catalog::PickerSetup &setup) {
        QStringList out;
        // Same keys, in the same order, as keysListed in the rules fixture returns.
        for (const catalog::PickedRow &r : catalog::ScriptedPickerOpener::rowsOf(setup))
            out << r.key;
        return out;
    }
    // Reads the description label tied to field i through death_record::txtCampo, where a found
    // code's name is written.
    QString descripcion(int i) { return label(death_record::txtCampo(i)->lblDatos); }

    // Records each picker setup opened and serves the queued answers; tests clear opened before a
    // rule call so its size counts only that call's pickers.
    catalog::ScriptedPickerOpener pickers;
};

}  // namespace

// rellenaCeros trims the text and, when it is all digits, writes its number padded to the width: "
// 9 " gives "09", "007" at width 2 gives "07", and "123" at width 2 keeps all three digits; empty
// text stays empty and any text with a non-digit ("AB", "1A") comes back unchanged.
TEST(PlacePadding, CodesArePaddedAsNumbers) {
    const struct {
        const char *text;
        int width;
        const char *expected;
    } cases[] = {
        {"5", 2, "05"},   {"7", 3, "007"},  {"12", 4, "0012"}, {"12", 5, "00012"},
        {" 9 ", 2, "09"}, {"007", 2, "07"}, {"123", 2, "123"}, {"0", 3, "000"},
        {"", 2, ""},      {"AB", 2, "AB"},  {"1A", 5, "1A"},   {"123456", 5, "123456"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(s(rellenaCeros(QString::fromLatin1(k.text), k.width)), k.expected)
            << k.text << " / " << k.width;
}

// A code found in its catalogue passes and is rewritten padded to its field's width (states 2,
// municipalities 3, localities 4, fields 103 and 104 five, 105 left at seven digits, "A1"
// unchanged), with no picker, no beep and bCambioPorCodigo still false.
TEST_F(PlaceTest, FoundCodesAreRewrittenPaddedWithTheirDescription) {
    const struct {
        int field;
        const char *typed, *expected;
    } cases[] = {
        {15, "9", "09"},      {16, "1", "001"},    {17, "12", "0012"},
        {25, "9", "09"},      {26, "2", "002"},    {27, "1", "0001"},
        {29, "9", "09"},      {30, "1", "001"},    {31, "12", "0012"},
        {106, "9", "09"},     {107, "1", "001"},   {108, "1", "0001"},
        {103, "12", "00012"}, {104, "7", "00007"}, {105, "1234567", "1234567"},
        {103, "A1", "A1"},
    };
    // The cases run in order, so each state is already "09" when its municipality and locality are
    // looked up under it.
    for (const auto &k : cases) {
        c.setTxt(k.field, k.typed);
        // Cleared before each rule call so beeps counts only this case.
        sui.clear();
        EXPECT_TRUE(c.reglaCampo(k.field)) << k.field;
        EXPECT_EQ(s(t(k.field)), k.expected) << k.field;
        EXPECT_TRUE(pickers.opened.isEmpty()) << k.field;
        EXPECT_EQ(sui.beeps, 0) << k.field;
        EXPECT_FALSE(c.bCambioPorCodigo) << k.field;
    }
    // After the loop the residence labels hold the names the lugares.sql fixture gives to 09, 001
    // and 0012, and label 96, which the registry chain writes, holds the municipality's name.
    EXPECT_EQ(s(descripcion(15)), "CIUDAD DE MÉXICO");
    EXPECT_EQ(s(descripcion(16)), "AZCAPOTZALCO");
    EXPECT_EQ(s(descripcion(17)), "SAN JUAN");
    EXPECT_EQ(s(label(96)), "AZCAPOTZALCO");
}

// Certain typed state codes fill the municipality and locality with fixed codes and, where the
// chain has one, the colonia text; residence "34" writes 888, 8888 and NO APLICA and must leave
// the fields off, and the death chain also copies the state code into field 110.
TEST_F(PlaceTest, CodedStatesFillTheirChain) {
    const struct {
        int state;
        const char *code, *mpo, *loc, *colonia, *jur;
        bool enabled;
    } cases[] = {
        {15, "99", "999", "9999", "SE IGNORA", nullptr, true},
        {15, "00", "000", "0000", "NO ESPECIFICADO", nullptr, true},
        {15, "34", "888", "8888", "NO APLICA", nullptr, false},
        {25, "99", "999", "9999", "SE IGNORA", "99", true},
        {25, "00", "000", "0000", "NO ESPECIFICADO", "00", true},
        {29, "99", "999", "9999", "SE IGNORA", nullptr, true},
        {106, "00", "000", "0000", nullptr, nullptr, true},
    };
    for (const auto &k : cases) {
        // Dereferenced without a check: every case's state must be an estado in kCadenas.
        const Cadena &ch = *std::find_if(std::begin(kCadenas), std::end(kCadenas),
                                         [&](const Cadena &x) { return x.estado == k.state; });
        c.setTxt(k.state, k.code);
        ASSERT_TRUE(c.reglaCampo(k.state)) << k.state << " " << k.code;
        EXPECT_EQ(s(t(ch.municipio)), k.mpo) << k.state << " " << k.code;
        EXPECT_EQ(s(t(ch.localidad)), k.loc);
        EXPECT_EQ(on(ch.municipio), k.enabled);
        EXPECT_EQ(on(ch.localidad), k.enabled);
        if (k.colonia) {
            EXPECT_EQ(s(t(ch.colonia)), k.colonia);
            EXPECT_EQ(on(ch.colonia), k.enabled);
        }
        if (k.jur) {
            EXPECT_EQ(s(t(110)), k.jur);
        }
    }
    // Residence "34" then "09": the window emptied the chain, the rule frees it.
    c.setTxt(15, "34");
    ASSERT_TRUE(c.reglaCampo(15));
    c.setTxt(15, "09");
    ASSERT_TRUE(c.reglaCampo(15));
    // The municipality, locality and colonia that "34" filled come back empty once a real state is
    // accepted.
    for (int i : {16, 17, 7}) {
        EXPECT_TRUE(on(i)) << i;
        EXPECT_EQ(s(t(i)), "") << i;
    }
}

// Death-chain state 33 fails the interactive rule and opens the state picker, which lists 09 but
// not 33; the silent pass accepts the same code, writes 888, 8888, NO APLICA and 88 into fields
// 26, 27, 118 and 110, and beeps nothing.
TEST_F(PlaceTest, StoredStateOfDeathAbroadPassesSilentlyButNotWhenKeyed) {
    c.setTxt(25, "33");
    EXPECT_FALSE(c.reglaCampo(25));
    ASSERT_NE(pickers.last(), nullptr);
    EXPECT_EQ(pickers.last()->kind, PickerKind::Estados);
    EXPECT_FALSE(claves(*pickers.last()).contains("33"));
    EXPECT_TRUE(claves(*pickers.last()).contains("09"));

    // Drops the interactive rule's beep so the zero below is the silent pass's alone.
    sui.clear();
    EXPECT_TRUE(ControlesValidacion(c, 25));
    EXPECT_EQ(s(t(26)), "888");
    EXPECT_EQ(s(t(27)), "8888");
    EXPECT_EQ(s(t(118)), "NO APLICA");
    EXPECT_EQ(s(t(110)), "88");
    for (int i : {26, 27, 118, 110}) EXPECT_FALSE(on(i)) << i;
    EXPECT_EQ(sui.beeps, 0);
}

TEST_F(PlaceTest, CodesNotFoundOpenTheirChainsPicker) {
    // Each step enqueues one answer and clears opened first, so a size of 1 means exactly one
    // picker for that rule call.
    for (const Cadena &ch : kCadenas) {
        SCOPED_TRACE(ch.nombre);
        // An empty state: the state picker; the chosen state lands in the field,
        // which keeps the focus, and the rule runs again when it is left.
        c.setTxt(ch.estado, "");
        pickers.opened.clear();
        pickers.answers.enqueue(PickerAnswer::byKey("09"));
        sui.clear();
        EXPECT_FALSE(c.reglaCampo(ch.estado));
        ASSERT_EQ(pickers.opened.size(), 1);
        EXPECT_EQ(pickers.last()->kind, PickerKind::Estados);
        EXPECT_EQ(s(t(ch.estado)), "09");
        EXPECT_EQ(sui.beeps, ch.beep ? 1 : 0);
        EXPECT_EQ(s(sui.status()), "");
        EXPECT_TRUE(sui.messages().isEmpty());
        EXPECT_TRUE(c.bCambioPorCodigo);
        // The second call passes because the picked key is now a code found in the catalogue.
        EXPECT_TRUE(c.reglaCampo(ch.estado));

        // An unknown municipality: the municipality picker of that state.
        c.setTxt(ch.municipio, "5");
        pickers.opened.clear();
        pickers.answers.enqueue(PickerAnswer::byKey("002"));
        sui.clear();
        EXPECT_FALSE(c.reglaCampo(ch.municipio));
        ASSERT_EQ(pickers.opened.size(), 1);
        EXPECT_EQ(pickers.last()->kind, PickerKind::Municipios);
        // The municipality picker of state 09 lists 001 but not 777 or 888.
        const QStringList mpos = claves(*pickers.last());
        EXPECT_TRUE(mpos.contains("001"));
        EXPECT_FALSE(mpos.contains("777"));
        EXPECT_FALSE(mpos.contains("888"));
        EXPECT_EQ(mpos.contains("999"), ch.beep);  // the registry refuses 999 too
        EXPECT_EQ(s(t(ch.municipio)), "002");
        EXPECT_EQ(sui.beeps, ch.beep ? 1 : 0);
        EXPECT_TRUE(c.reglaCampo(ch.municipio));

        // An unknown locality: the locality picker of that municipality.
        c.setTxt(ch.localidad, "77");
        pickers.opened.clear();
        pickers.answers.enqueue(PickerAnswer::cancel());
        sui.clear();
        EXPECT_FALSE(c.reglaCampo(ch.localidad));
        ASSERT_EQ(pickers.opened.size(), 1);
        EXPECT_EQ(pickers.last()->kind, PickerKind::Localidades);
        // Under 09/002 the fixture holds the single locality 0001.
        EXPECT_EQ(claves(*pickers.last()), QStringList{"0001"});
        // Closing the picker without a choice leaves the field as it was.
        EXPECT_EQ(s(t(ch.localidad)), "77");
        EXPECT_EQ(sui.beeps, ch.beep ? 1 : 0);
    }
}

// For each chain an empty state opens its state picker; then for each code, its presence in that
// list must equal whether the rule accepts it typed, and an accepted code opens no picker: "99" is
// listed in all but the registry, "33" and "35" only in residence, "36" and "88" in none.
TEST_F(PlaceTest, PickersListTheCodesEachChainAdmits) {
    // state code -> admitted by the state picker of residence, death, injury, registry
    const struct {
        const char *code;
        bool admitted[4];
    } cases[] = {
        {"00", {true, true, true, true}},     {"32", {true, true, true, true}},
        {"33", {true, false, false, false}},  {"35", {true, false, false, false}},
        {"36", {false, false, false, false}}, {"88", {false, false, false, false}},
        {"99", {true, true, true, false}},
    };
    // n indexes kCadenas and admitted together, so kCadenas must keep the order of the admitted
    // columns.
    for (int n = 0; n < 4; ++n) {
        c.setTxt(kCadenas[n].estado, "");
        pickers.opened.clear();
        EXPECT_FALSE(c.reglaCampo(kCadenas[n].estado));
        ASSERT_EQ(pickers.opened.size(), 1);
        const QStringList listed = claves(*pickers.last());
        for (const auto &k : cases) {
            EXPECT_EQ(listed.contains(k.code), k.admitted[n])
                << kCadenas[n].nombre << " " << k.code;
            // The look-up admits what the picker lists.
            c.setTxt(kCadenas[n].estado, k.code);
            pickers.opened.clear();
            EXPECT_EQ(c.reglaCampo(kCadenas[n].estado), k.admitted[n])
                << kCadenas[n].nombre << " " << k.code;
            EXPECT_EQ(pickers.opened.isEmpty(), k.admitted[n]);
        }
    }
}

// The registry chain refuses 99, 999 and 9999 without beeping and writes CVE INEXISTENTE to label
// 96; each valid level is set first, since a municipality is looked up under its state and a
// locality under both.
TEST_F(PlaceTest, RegistryRefusesTheUnknownCodesWithoutABeep) {
    c.setTxt(106, "99");
    EXPECT_FALSE(c.reglaCampo(106));
    c.setTxt(106, "09");
    ASSERT_TRUE(c.reglaCampo(106));
    c.setTxt(107, "999");
    EXPECT_FALSE(c.reglaCampo(107));
    c.setTxt(107, "001");
    ASSERT_TRUE(c.reglaCampo(107));
    c.setTxt(108, "9999");
    EXPECT_FALSE(c.reglaCampo(108));
    EXPECT_EQ(s(label(96)), "CVE INEXISTENTE");
    EXPECT_EQ(sui.beeps, 0);
    // The silent rule writes the label too, and fails with the frame's beep only.
    sui.clear();
    EXPECT_FALSE(ControlesValidacion(c, 108));
    EXPECT_EQ(s(label(96)), "CVE INEXISTENTE");
    EXPECT_EQ(sui.beeps, 1);
    // The locality of the other chains admits 8888 and 9999.
    form.texts[15] = "09";
    form.texts[16] = "001";
    c.setTxt(17, "9999");
    EXPECT_TRUE(c.reglaCampo(17));
    c.setTxt(17, "8888");
    EXPECT_TRUE(c.reglaCampo(17));
}

// Municipality 999 fills locality 9999 in every chain, the death chain also colonia SE IGNORA and
// jurisdiction 99; 000 fills 0000, NO ESPECIFICADO and 00 in the death chain but leaves the
// residence locality empty.
TEST_F(PlaceTest, CodedMunicipalitiesFillTheLocality) {
    const struct {
        int mpo;
        const char *code, *loc, *colonia, *jur;
    } cases[] = {
        {16, "999", "9999", "", nullptr},       {30, "999", "9999", "", nullptr},
        {26, "999", "9999", "SE IGNORA", "99"}, {26, "000", "0000", "NO ESPECIFICADO", "00"},
        {16, "000", "", "", nullptr},
    };
    for (const auto &k : cases) {
        // mpo - 1 is the chain's state field (15, 25 or 29), set to 09 so the municipality code is
        // looked up under it.
        form.texts[k.mpo - 1] = "09";
        c.setTxt(k.mpo, k.code);
        ASSERT_TRUE(c.reglaCampo(k.mpo)) << k.mpo << " " << k.code;
        EXPECT_EQ(s(t(k.mpo + 1)), k.loc) << k.mpo << " " << k.code;
        // The colonia field of the municipality's chain, from kCadenas: 16 to 7, 26 to 118, 30 to
        // 28.
        const int colonia = k.mpo == 16 ? 7 : k.mpo == 26 ? 118 : 28;
        EXPECT_EQ(s(t(colonia)), k.colonia) << k.mpo << " " << k.code;
        if (k.jur) {
            EXPECT_EQ(s(t(110)), k.jur);
        }
        // The silent rule fills alike.
        form.texts[k.mpo + 1] = "";
        EXPECT_TRUE(ControlesValidacion(c, k.mpo));
        EXPECT_EQ(s(t(k.mpo + 1)), k.loc) << "silent " << k.mpo << " " << k.code;
    }
}

// When the state, or for a locality the state or municipality, is blank (a single space counts),
// the rule passes and moves the focus to that blank field, with no picker, box, beep or status;
// rows with focus -1 expect the rule to fail instead, as it looks the code up.
TEST_F(PlaceTest, ABlankHigherFieldTakesTheFocusBack) {
    const struct {
        int field;
        const char *state, *mpo;
        bool silent;
        int focus;  // -1: the rule looks the code up instead
    } cases[] = {
        // municipality: both modes, but not the registry's
        {16, "", "", false, 15},
        {26, " ", "", false, 25},
        {30, "", "", false, 29},
        {16, "", "", true, 15},
        {26, "", "", true, 25},
        {30, "", "", true, 29},
        {107, "", "", false, -1},
        // locality, interactive: all four chains
        {17, "", "001", false, 15},
        {17, "09", "", false, 16},
        {27, "", "", false, 25},
        {27, "09", " ", false, 26},
        {31, "09", "", false, 30},
        {108, "", "001", false, 106},
        {108, "09", "", false, 107},
        // locality, silent: only the injury and the registry
        {31, "", "", true, 29},
        {31, "09", "", true, 30},
        {108, "09", "", true, 107},
        {17, "", "", true, -1},
        {27, "09", "", true, -1},
    };
    for (const auto &k : cases) {
        // Fields up to 17 belong to residence, up to 27 to death, up to 31 to injury, the rest to
        // the registry; 108, for example, maps to state 106, and estado + 1 is the municipality.
        const int estado = k.field <= 17 ? 15 : k.field <= 27 ? 25 : k.field <= 31 ? 29 : 106;
        form.texts[estado] = k.state;
        form.texts[estado + 1] = k.mpo;
        // A municipality case holds its own mpo text; a locality holds 0001, so only the blank
        // higher field decides the outcome.
        form.texts[k.field] = k.field == estado + 1 ? k.mpo : "0001";
        // The focus starts on the field being left, so focusOnTxt(k.focus) shows that the rule
        // moved it.
        form.focused = CaptureController::txtId(k.field);
        pickers.opened.clear();
        sui.clear();
        const bool ok = k.silent ? ControlesValidacion(c, k.field) : c.reglaCampo(k.field);
        if (k.focus < 0) {
            EXPECT_FALSE(ok) << k.field << (k.silent ? " silent" : "");
            continue;
        }
        EXPECT_TRUE(ok) << k.field << (k.silent ? " silent" : "");
        EXPECT_TRUE(form.focusOnTxt(k.focus)) << k.field << (k.silent ? " silent" : "");
        EXPECT_TRUE(pickers.opened.isEmpty());
        EXPECT_TRUE(sui.calls.isEmpty()) << k.field;  // no box, no beep, no status
    }
}

// An empty place text fails with a Critical box titled Certificado de Defunción and one beep, the
// registry numbers 103 to 105 with an Exclamation box; spaces alone pass in colonia 7 but fail for
// the domicile 14 and the street 32.
TEST_F(PlaceTest, FreeTextPlaceFieldsMustHoldText) {
    const struct {
        int field;
        const char *text;
        const char *message;  // nullptr: passes
        ui::Icon icon;
    } cases[] = {
        {7, "", "La Colonia no puede ir sin datos.....", ui::Icon::Critical},
        {28, "", "La Colonia no puede ir sin datos.....", ui::Icon::Critical},
        {118, "", "La colonia no puede ir sin datos.....", ui::Icon::Critical},
        {7, "   ", nullptr, ui::Icon::None},
        {14, "   ", "El Domicilio no puede ir sin datos.....", ui::Icon::Critical},
        {24, "", "El Domicilio no puede ir sin datos.....", ui::Icon::Critical},
        {32, " ", "La calle y número del domicilio no puede ir sin datos.....", ui::Icon::Critical},
        {14, "CALLE 1", nullptr, ui::Icon::None},
        {103, "", "El número de oficialía o juzgado no puede ir sin datos.....",
         ui::Icon::Exclamation},
        {104, "", "El número de libro no puede ir sin datos.....", ui::Icon::Exclamation},
        {105, "", "El número de acta no puede ir sin datos.....", ui::Icon::Exclamation},
    };
    for (const auto &k : cases) {
        form.texts[k.field] = k.text;
        sui.clear();
        const bool left = c.reglaCampo(k.field);
        if (!k.message) {
            EXPECT_TRUE(left) << k.field;
            EXPECT_TRUE(sui.calls.isEmpty()) << k.field;
            EXPECT_TRUE(ControlesValidacion(c, k.field));
            continue;
        }
        EXPECT_FALSE(left) << k.field;
        ASSERT_NE(sui.lastBox(), nullptr) << k.field;
        EXPECT_EQ(s(sui.lastMessage()), k.message);
        EXPECT_EQ(sui.lastBox()->icon, k.icon) << k.field;
        EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
        EXPECT_EQ(sui.beeps, 1);
        // Silently: the same box, its beep and the frame's, the focus on the field.
        sui.clear();
        // The focus is moved away first so focusOnTxt(k.field) proves that the silent pass put it
        // back.
        form.focused = CaptureController::txtId(0);
        EXPECT_FALSE(ControlesValidacion(c, k.field));
        EXPECT_EQ(s(sui.lastMessage()), k.message);
        EXPECT_EQ(sui.beeps, 2);
        EXPECT_TRUE(form.focusOnTxt(k.field));
    }
}

// The silent pass never opens a picker: a missing or unknown code fails without a message, puts
// the focus on the field and sets bCambioPorCodigo, beeping twice in the residence, death and
// injury chains and once in the registry, matching the beep flag in kCadenas.
TEST_F(PlaceTest, SilentChainsFailWithoutAPicker) {
    const struct {
        int field;
        const char *state, *mpo, *value;
        int beeps;
    } cases[] = {
        {15, "", "", "", 2},       {25, "", "", "88", 2},    {29, "", "", "34", 2},
        {106, "", "", "99", 1},    {16, "09", "", "777", 2}, {107, "09", "", "999", 1},
        {17, "09", "001", "5", 2}, {27, "", "", "0001", 2},
    };
    for (const auto &k : cases) {
        const int estado = k.field <= 17 ? 15 : k.field <= 27 ? 25 : k.field <= 31 ? 29 : 106;
        form.texts[estado] = k.state;
        // A state case sets only the state; other cases also set the municipality above them.
        if (k.field != estado) form.texts[estado + 1] = k.mpo;
        form.texts[k.field] = k.value;
        sui.clear();
        pickers.opened.clear();
        EXPECT_FALSE(ControlesValidacion(c, k.field)) << k.field << " " << k.value;
        EXPECT_TRUE(pickers.opened.isEmpty());
        EXPECT_EQ(sui.beeps, k.beeps) << k.field;
        EXPECT_TRUE(sui.messages().isEmpty());
        EXPECT_TRUE(form.focusOnTxt(k.field));
        EXPECT_TRUE(c.bCambioPorCodigo);
    }
    // A locked field passes without its rule.
    form.texts[16] = "";
    c.setEnabledTxt(16, false);
    EXPECT_TRUE(ControlesValidacion(c, 16));
}

// With no locality under 09/002 the locality rule shows the empty-catalogue message and opens no
// picker.
TEST_F(PlaceTest, AnEmptyListOrAFailedReadHoldsTheField) {
    // No locality under the municipality: the picker's own message, no list.
    ASSERT_TRUE(db::exec(db::cnBD(), "DELETE FROM CATLOCAL WHERE EDO = '09' AND MPO = '002'"));
    form.texts[15] = "09";
    form.texts[16] = "002";
    form.texts[17] = "5";
    EXPECT_FALSE(c.reglaCampo(17));
    EXPECT_EQ(s(sui.lastMessage()),
              "El Catálogo de Localidades esta vacio, por favor verifique.....");
    EXPECT_TRUE(pickers.opened.isEmpty());

    // A database error is shown and neither passes the code nor opens a picker.
    ASSERT_TRUE(db::exec(db::cnBD(), "DROP TABLE CATMPO"));
    // 001 is a code the municipality table would hold, so the failure comes only from the dropped
    // table.
    form.texts[16] = "001";
    for (bool silent : {false, true}) {
        sui.clear();
        EXPECT_FALSE(silent ? ControlesValidacion(c, 16) : c.reglaCampo(16));
        ASSERT_EQ(sui.messages().size(), 1);
        EXPECT_TRUE(sui.lastMessage().contains(" - ")) << s(sui.lastMessage());
        EXPECT_TRUE(pickers.opened.isEmpty());
        // The locality keeps the "5" from the first part: the failed read wrote nothing below.
        EXPECT_EQ(s(t(17)), "5");
    }
}

}  // namespace duvo::death_rules::test
