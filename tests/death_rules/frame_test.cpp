// The rule frame: guards, dispatch, the common steps, ComparaCaracteres.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "death_rules/rule_table.h"
#include "rules_fixture.h"

namespace duvo::death_rules::test {

TEST(ComparaCaracteres, RepeatedLeadingCharacters) {
    const struct {
        const char *text;
        bool repeated;
    } cases[] = {
        {"", false},       {"A", false},   {"AA", true},    {"AB", false},
        {"AAA", true},     {"AAAB", true}, {"AAB", false},  {"ABA", false},
        {"  AAA  ", true}, {" A ", false}, {"JUAN", false}, {"XXX PEREZ", true},
    };
    for (const auto &k : cases)
        EXPECT_EQ(ComparaCaracteres(QString::fromLatin1(k.text)), k.repeated) << k.text;
}

TEST_F(RulesTest, TextRulesRunOnlyInAddOrEditModeOutsideTheTransitions) {
    browse();
    form.texts[109] = "";
    EXPECT_TRUE(c.reglaCampo(109));  // browse mode: nothing runs
    EXPECT_TRUE(sui.messages().isEmpty());

    adding();
    for (bool *flag : {&c.bPreparaAlta, &c.bFinEdicion}) {
        *flag = true;
        EXPECT_TRUE(c.reglaCampo(109));
        EXPECT_TRUE(c.reglaFecha(1));  // cancelling from a date is never refused
        *flag = false;
    }
    EXPECT_TRUE(sui.messages().isEmpty());
    EXPECT_FALSE(c.reglaCampo(109));
    EXPECT_EQ(s(sui.lastMessage()), "El Folio de Control no puede ir sin datos");
}

TEST_F(RulesTest, FieldsWithoutARuleAreLeftUntouched) {
    adding();
    c.bCambioPorCodigo = false;
    for (int i : {83, 111, 38, 82, -1, 121}) {
        EXPECT_TRUE(txtdatos_Validate(c, i)) << i;
        EXPECT_FALSE(c.bCambioPorCodigo) << "interactive " << i;
    }
    for (int i : {35, 38, 83, 111, 121}) {
        c.bCambioPorCodigo = false;
        EXPECT_TRUE(ControlesValidacion(c, i)) << i;
        EXPECT_TRUE(c.bCambioPorCodigo) << "silent " << i;
    }
    EXPECT_TRUE(ControlesValidacionFechas(c, 5));
    EXPECT_TRUE(ControlesValidacionFechas(c, -1));
    EXPECT_EQ(sui.beeps, 0);
}

TEST_F(RulesTest, ADisabledFieldPassesSilentlyAndTheFlagIsRaisedAfterEveryRun) {
    adding();
    form.texts[109] = "";
    c.setEnabledTxt(109, false);
    c.bCambioPorCodigo = false;
    EXPECT_TRUE(ControlesValidacion(c, 109));
    EXPECT_TRUE(c.bCambioPorCodigo);
    EXPECT_TRUE(sui.messages().isEmpty());

    // Enabled and failing: the rule's box, then the frame's beep and focus.
    c.setEnabledTxt(109, true);
    c.bCambioPorCodigo = false;
    EXPECT_FALSE(ControlesValidacion(c, 109));
    EXPECT_TRUE(c.bCambioPorCodigo);
    EXPECT_EQ(sui.beeps, 1);
    EXPECT_TRUE(form.focusOnTxt(109));

    // Passing: the value is padded and the flag is still raised.
    form.texts[109] = "42";
    c.bCambioPorCodigo = false;
    EXPECT_TRUE(ControlesValidacion(c, 109));
    EXPECT_EQ(s(t(109)), "000000042");
    EXPECT_TRUE(c.bCambioPorCodigo);
}

TEST_F(RulesTest, UnknownKeyStepInBothModes) {
    adding();
    catalog::ScriptedPickerOpener picker;
    picker.answers.enqueue(catalog::PickerAnswer::byKey("2"));
    const catalog::SqlQuery lista{
        "SELECT IdSiNo, Descrip FROM CatSiNo WHERE IdSiNo <> ? ORDER BY IdSiNo", {"8"}};
    QString statusWhileOpen;
    picker.onOpen = [&](const catalog::PickerSetup &) { statusWhileOpen = sui.status(); };

    // Interactive: one beep, the status text while the picker is open, the key
    // written into the field the request code names, the focus kept.
    Contexto ctx{c, 34, false};
    c.bCambioPorCodigo = false;
    EXPECT_FALSE(pasoClaveInexistente(ctx, 32, lista, false));
    EXPECT_TRUE(ctx.cancel);
    EXPECT_EQ(sui.beeps, 0);
    EXPECT_EQ(s(statusWhileOpen), "Clave Inexistente");
    EXPECT_EQ(sui.status(), "");
    EXPECT_EQ(s(t(34)), "2");
    EXPECT_TRUE(c.bCambioPorCodigo);

    Contexto ctx2{c, 4, false};
    picker.answers.enqueue(catalog::PickerAnswer::cancel());
    pasoClaveInexistente(ctx2, 4, lista);
    EXPECT_EQ(sui.beeps, 1);

    // Silent: no picker, the status text stays for the operator.
    Contexto quiet{c, 4, true};
    const int opened = picker.opened.size();
    EXPECT_FALSE(pasoClaveInexistente(quiet, 4, lista));
    EXPECT_EQ(picker.opened.size(), opened);
    EXPECT_EQ(sui.beeps, 2);
    EXPECT_EQ(s(sui.status()), "Clave Inexistente");
}

TEST_F(RulesTest, DateErrorTrapReportsAndKeepsTheFocus) {
    adding();
    putDate(0, "10/06/1966");
    putDate(1, "09/06/2012");
    form.texts[9] = "3";
    form.texts[10] = "4X";
    EXPECT_FALSE(c.reglaFecha(1));
    ASSERT_NE(sui.lastBox(), nullptr);
    EXPECT_EQ(s(sui.lastMessage()),
              "13 -- No coinciden los tipos\rError en los datos o están incompletos");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");

    // Silent: the field fails without the focus moving to it.
    form.focused = capture::CaptureController::txtId(5);
    EXPECT_FALSE(ControlesValidacionFechas(c, 1));
    EXPECT_TRUE(form.focusOnTxt(5));
}

TEST(RuleTable, EveryRowIsInsideTheWindowsArrays) {
    const TablaReglas &t = tablaReglas();
    EXPECT_EQ(t.textoDe(121), nullptr);
    EXPECT_EQ(t.fechaDe(5), nullptr);
    for (int i : {83, 111}) {
        EXPECT_EQ(t.textoDe(i)->interactiva, nullptr) << i;
        EXPECT_EQ(t.textoDe(i)->silenciosa, nullptr) << i;
    }
    for (int i = 0; i < 5; ++i) EXPECT_NE(t.fechaDe(i)->silenciosa, nullptr) << i;
}

}  // namespace duvo::death_rules::test

namespace duvo::death_rules::test {

// A status a refusing rule sets tells what its field still needs: it stays
// while other fields are keyed and goes once that field's rule passes, or is
// refused for another reason; a text set later by another step stays.
TEST_F(RulesTest, ARulesStatusGoesWhenItsFieldPasses) {
    const QString blanco = "La edad no puede ir en blanco, verifique....";
    adding();
    form.texts[9] = "3";
    form.texts[10] = "";
    EXPECT_FALSE(c.reglaCampo(10));
    ASSERT_EQ(s(sui.status()), s(blanco));
    // Fields on with rules of their own that pass leave it alone.
    form.texts[4] = "1";
    EXPECT_TRUE(c.reglaCampo(4));
    EXPECT_EQ(s(sui.status()), s(blanco));
    form.texts[10] = "40";
    EXPECT_TRUE(c.reglaCampo(10));
    EXPECT_EQ(s(sui.status()), "");

    // A later text of another step is not the rule's to take away.
    form.texts[10] = "";
    EXPECT_FALSE(c.reglaCampo(10));
    sui.setStatus("Buscando...");
    form.texts[10] = "40";
    EXPECT_TRUE(c.reglaCampo(10));
    EXPECT_EQ(s(sui.status()), "Buscando...");

    // The whole-record pass too: the silent age rule clears its own text.
    sui.setStatus(QString());
    form.texts[10] = "";
    EXPECT_FALSE(ControlesValidacion(c, 10));
    EXPECT_EQ(s(sui.status()), s(blanco));
    form.texts[10] = "40";
    EXPECT_TRUE(ControlesValidacion(c, 10));
    EXPECT_EQ(s(sui.status()), "");

    // A date that was no date and is then left empty: its box says why, and
    // the status no longer says "Error en la fecha".
    putDate(0, "31/02/1990");
    EXPECT_FALSE(c.reglaFecha(0));
    ASSERT_EQ(s(sui.status()), "Error en la fecha");
    putDate(0, "__/__/____");
    EXPECT_FALSE(c.reglaFecha(0));
    EXPECT_EQ(s(sui.lastMessage()), "Error en la Fecha, no puede ir sin datos");
    EXPECT_EQ(s(sui.status()), "");
}

}  // namespace duvo::death_rules::test
