// The site of death, the home question, the unit's name, the CLUES and the
// place of death it fills, and the jurisdiction of the place of death.

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "death_rules/site_rules.h"
#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {

using catalog::PickerAnswer;

class SiteTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        QSqlError e;
        ASSERT_TRUE(
            db::execScript(db::cnBD(), duvo::test::fixtureText("death_rules/lugares.sql"), &e))
            << db::errorText(e).toStdString();
        adding();
    }
    // Leaves the site as the operator does: the field took the focus holding
    // `before`, then `typed` was keyed.
    bool leaveSite(const QString &before, const QString &typed) {
        form.texts[22] = before;
        c.txtdatos_GotFocus(22);
        c.setTxt(22, typed);
        return c.reglaCampo(22);
    }
    void residence() {
        form.texts[14] = "CALLE 5";
        form.texts[15] = "09";
        form.texts[16] = "002";
        form.texts[17] = "0001";
        form.texts[7] = "CENTRO";
    }
    static QStringList claves(const catalog::PickerSetup &setup) {
        QStringList out;
        for (const catalog::PickedRow &r : catalog::ScriptedPickerOpener::rowsOf(setup))
            out << r.key;
        return out;
    }

    catalog::ScriptedPickerOpener pickers;
};

const char *const kHogar =
    "El sitio de ocurrencia es el hogar, ¿desea copiar los datos de residencia habitual para el "
    "sitio de la defunción?";

}  // namespace

TEST_F(SiteTest, SitesWithoutAUnitLockItsNameAndCLUES) {
    for (const char *site : {"00", "10", "12", "99", "5"}) {
        sui.clear();
        EXPECT_TRUE(leaveSite("", site)) << site;
        const bool sinUnidad = QByteArray(site) != "5";
        EXPECT_EQ(s(t(22)), sinUnidad ? site : "05");
        EXPECT_EQ(s(t(23)), sinUnidad ? "NO APLICA" : "") << site;
        EXPECT_EQ(s(t(117)), sinUnidad ? "9997" : "") << site;
        EXPECT_EQ(on(23), !sinUnidad) << site;
        EXPECT_EQ(on(117), !sinUnidad) << site;
        EXPECT_TRUE(sui.messages().isEmpty()) << site;
        EXPECT_FALSE(c.bCambioPorCodigo) << site;
        EXPECT_EQ(s(c.SComparaV), s(t(22)));
    }
    // An unknown site: the generic list of every site, the choice into the field.
    pickers.answers.enqueue(PickerAnswer::byKey("05"));
    sui.clear();
    EXPECT_FALSE(leaveSite("", "77"));
    ASSERT_NE(pickers.last(), nullptr);
    EXPECT_EQ(claves(*pickers.last()), (QStringList{"00", "02", "05", "10", "11", "12", "99"}));
    EXPECT_EQ(s(t(22)), "05");
    EXPECT_EQ(sui.beeps, 1);
    EXPECT_EQ(s(sui.statusHistory.value(0)), "Clave Inexistente");
    // Silently: the status text, two beeps; a found site makes the fills of the
    // sites without a unit, and none for the home.
    form.texts[22] = "77";
    sui.clear();
    EXPECT_FALSE(ControlesValidacion(c, 22));
    EXPECT_EQ(sui.beeps, 2);
    EXPECT_EQ(s(sui.status()), "Clave Inexistente");
    EXPECT_TRUE(pickers.opened.size() == 1);
    for (const char *site : {"10", "11"}) {
        c.setTxt(22, site);
        EXPECT_TRUE(ControlesValidacion(c, 22));
        EXPECT_EQ(s(t(23)), QByteArray(site) == "10" ? "NO APLICA" : "") << site;
    }
    EXPECT_TRUE(sui.messages().isEmpty());
}

TEST_F(SiteTest, TheHomeOffersToCopyTheResidence) {
    residence();
    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(leaveSite("05", "11"));
    ASSERT_EQ(sui.messages().size(), 1);
    EXPECT_EQ(s(sui.lastMessage()), kHogar);
    EXPECT_EQ(sui.lastBox()->buttons, ui::Buttons::YesNo);
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Question);
    EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
    const std::pair<int, const char *> copied[] = {
        {24, "CALLE 5"}, {25, "09"}, {26, "002"}, {27, "0001"}, {118, "CENTRO"}};
    for (const auto &[i, v] : copied) EXPECT_EQ(s(t(i)), v) << i;
    EXPECT_TRUE(form.focusOnTxt(110));
    EXPECT_EQ(s(t(23)), "NO APLICA");
    EXPECT_EQ(s(t(117)), "9997");
    EXPECT_FALSE(on(23));
    EXPECT_FALSE(on(117));

    // Leaving it again with "11" unchanged asks nothing.
    sui.clear();
    EXPECT_TRUE(leaveSite("11", "11"));
    EXPECT_TRUE(sui.messages().isEmpty());
    EXPECT_EQ(s(t(24)), "CALLE 5");

    // No empties the place of death.
    sui.clear();
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_TRUE(leaveSite("05", "11"));
    EXPECT_EQ(sui.messages().size(), 1);
    for (int i : {24, 25, 26, 27, 118}) EXPECT_EQ(s(t(i)), "") << i;
    EXPECT_FALSE(c.bCambioPorCodigo);
    EXPECT_EQ(s(t(23)), "NO APLICA");
    EXPECT_FALSE(on(117));
}

TEST_F(SiteTest, TheUnitNameNeedsTwoCharacters) {
    const struct {
        const char *name, *message;
        bool ownTitle;
    } cases[] = {
        {"", "El nombre de la unidad no puede ir sin datos.....", true},
        {"A", "Nombre incorrecto.", false},
        {" ", "Nombre incorrecto.", false},
        {" B ", "Nombre incorrecto.", false},
        {"HG", nullptr, false},
    };
    for (const auto &k : cases) {
        form.texts[23] = k.name;
        sui.clear();
        const bool left = c.reglaCampo(23);
        if (!k.message) {
            EXPECT_TRUE(left);
            EXPECT_TRUE(ControlesValidacion(c, 23));
            continue;
        }
        EXPECT_FALSE(left) << k.name;
        EXPECT_EQ(s(sui.lastMessage()), k.message);
        EXPECT_EQ(s(sui.lastBox()->title),
                  k.ownTitle ? "Certificado de Defunción" : s(ui::defaultTitle()));
        EXPECT_EQ(sui.lastBox()->icon, k.ownTitle ? ui::Icon::Critical : ui::Icon::Information);
        EXPECT_EQ(sui.beeps, 1);
        sui.clear();
        EXPECT_FALSE(ControlesValidacion(c, 23));
        EXPECT_EQ(s(sui.lastMessage()), k.message);
        EXPECT_EQ(sui.beeps, 2);
    }
}

TEST_F(SiteTest, ACLUESFillsThePlaceOfDeath) {
    const struct {
        const char *clues, *site, *name, *street, *loc, *jur;
    } cases[] = {
        // one jurisdiction serves 001 (99 is coded and does not count)
        {"DFSSA000010", "02", "CENTRO DE SALUD NORTE", "CALLE NORTE 1", "0001", "01"},
        // two serve 002: the jurisdiction is left as it was
        {"DFSSA000020", "02", "CENTRO DE SALUD SUR", "CALLE SUR 2", "0001", ""},
        // a unit of another institution brings its own site
        {"DFIMS000030", "05", "HOSPITAL IMSS", "AV. IMSS 3", "0012", "01"},
        // an institution without a site empties the site
        {"DFXXX000050", "", "UNIDAD SIN SITIO", "CALLE OTRA 5", "0001", "01"},
    };
    for (const auto &k : cases) {
        c.setTxt(22, "02");
        c.setTxt(117, k.clues);
        sui.clear();
        EXPECT_TRUE(c.reglaCampo(117)) << k.clues;
        EXPECT_EQ(s(t(22)), k.site) << k.clues;
        EXPECT_EQ(s(t(23)), k.name);
        EXPECT_EQ(s(t(117)), k.clues);
        EXPECT_EQ(s(t(24)), k.street);
        EXPECT_EQ(s(t(25)), "09");
        EXPECT_EQ(s(t(27)), k.loc);
        EXPECT_EQ(s(t(118)), "NO ESPECIFICADO");
        EXPECT_EQ(s(t(110)), k.jur) << k.clues;
        EXPECT_FALSE(on(23));
        EXPECT_TRUE(sui.messages().isEmpty());
        EXPECT_FALSE(c.bCambioPorCodigo);
        // The silent rule accepts it as it stands and fills nothing.
        form.texts[24] = "";
        EXPECT_TRUE(ControlesValidacion(c, 117));
        EXPECT_EQ(s(t(24)), "");
    }
}

TEST_F(SiteTest, CodedCLUESAskForTheUnitsName) {
    form.focused = CaptureController::txtId(117);
    c.setTxt(117, "9998");
    EXPECT_TRUE(c.reglaCampo(117));
    EXPECT_EQ(s(t(23)), "");
    EXPECT_TRUE(on(23));
    EXPECT_TRUE(form.focusOnTxt(23));
    c.setTxt(23, "X");
    c.setTxt(117, "9999");
    EXPECT_TRUE(c.reglaCampo(117));
    EXPECT_EQ(s(t(23)), "NO ESPECIFICADO");
    EXPECT_FALSE(on(23));
}

TEST_F(SiteTest, AnUnknownCLUESListsTheUnitsOfTheSitesInstitution) {
    const struct {
        const char *site, *clues;
        QStringList listed;
    } cases[] = {
        {"02", "DF", {"9998", "9999", "ASSSA000001", "DFSSA000010", "DFSSA000020", "DFTOD000040"}},
        {"05", "9997", {"9998", "9999", "DFIMS000030", "DFTOD000040"}},
        {"11", "X", {"9998", "9999", "DFTOD000040"}},  // the home has no institution
    };
    for (const auto &k : cases) {
        form.texts[22] = k.site;
        form.texts[117] = k.clues;
        pickers.opened.clear();
        pickers.answers.enqueue(PickerAnswer::byKey("DFTOD000040"));
        sui.clear();
        EXPECT_FALSE(c.reglaCampo(117)) << k.clues;
        ASSERT_EQ(pickers.opened.size(), 1);
        QStringList listed = claves(*pickers.last());
        listed.sort();
        QStringList expected = k.listed;
        expected.sort();
        EXPECT_EQ(listed, expected) << k.site;
        EXPECT_EQ(s(t(117)), "DFTOD000040");
        EXPECT_EQ(sui.beeps, 1);
        // Shown while the list is open (an earlier round's refusal of the
        // field left the same text, which the frame takes away first).
        EXPECT_TRUE(sui.statusHistory.contains("Clave Inexistente"))
            << sui.statusHistory.join("|").toStdString();
        // Silently the same code fails with the status text and no list.
        form.texts[117] = k.clues;
        sui.clear();
        EXPECT_FALSE(ControlesValidacion(c, 117));
        EXPECT_EQ(pickers.opened.size(), 1);
        EXPECT_EQ(s(sui.status()), "Clave Inexistente");
        EXPECT_EQ(sui.beeps, 2);
    }
}

TEST_F(SiteTest, AFailedCLUESReadIsReportedAndHoldsTheField) {
    form.texts[110] = "07";
    ASSERT_TRUE(db::exec(db::cnBD(), "DROP TABLE CatJurisdMpo"));
    c.setTxt(22, "02");
    c.setTxt(117, "DFSSA000010");
    sui.clear();
    EXPECT_FALSE(c.reglaCampo(117));
    ASSERT_EQ(sui.messages().size(), 1);
    EXPECT_TRUE(sui.lastMessage().contains(" - ")) << s(sui.lastMessage());
    EXPECT_EQ(s(sui.lastBox()->title), "Certificado de Defunción");
    // The unit's data came in; the jurisdiction is left as it was and the unit's
    // name open.
    EXPECT_EQ(s(t(24)), "CALLE NORTE 1");
    EXPECT_EQ(s(t(110)), "");
    EXPECT_TRUE(on(23));

    // The first read failing writes nothing at all.
    ASSERT_TRUE(db::exec(db::cnBD(), "DROP TABLE CATCLUES"));
    form.texts[24] = "CALLE PREVIA";
    sui.clear();
    EXPECT_FALSE(c.ObtenDatosCLUES("DFSSA000020"));
    EXPECT_EQ(sui.messages().size(), 1);
    EXPECT_EQ(s(t(24)), "CALLE PREVIA");
    EXPECT_EQ(s(t(22)), "02");
}

TEST_F(SiteTest, TheJurisdictionMustServeTheMunicipalityOfDeath) {
    const struct {
        const char *mpo, *jur;
        bool found;
        const char *padded;
    } cases[] = {
        {"001", "1", true, "01"},      {"002", "02", true, "02"}, {"001", "02", false, nullptr},
        {"001", "99", false, nullptr}, {"999", "99", true, "99"}, {"999", "88", false, nullptr},
        {"000", "0", true, "00"},
    };
    for (const auto &k : cases) {
        form.texts[25] = "09";
        form.texts[26] = k.mpo;
        form.texts[110] = k.jur;
        pickers.opened.clear();
        sui.clear();
        EXPECT_EQ(c.reglaCampo(110), k.found) << k.mpo << " " << k.jur;
        EXPECT_EQ(sui.beeps, 0);
        if (k.found) {
            EXPECT_EQ(s(t(110)), k.padded);
            EXPECT_TRUE(pickers.opened.isEmpty());
        } else {
            ASSERT_EQ(pickers.opened.size(), 1);
            EXPECT_EQ(s(sui.statusHistory.value(0)), "Clave Inexistente");
            // The list: the jurisdictions serving the municipality, coded ones
            // only for the coded municipalities.
            QStringList expected = QString(k.mpo) == "999" ? QStringList{"99"} : QStringList{"01"};
            EXPECT_EQ(claves(*pickers.last()), expected) << k.mpo;
        }
        // Silently: the same answer, with no status text and only the frame's beep.
        form.texts[110] = k.jur;
        sui.clear();
        EXPECT_EQ(ControlesValidacion(c, 110), k.found);
        EXPECT_EQ(sui.beeps, k.found ? 0 : 1);
        EXPECT_TRUE(sui.statusHistory.isEmpty());
    }

    // A blank municipality of death: the message, and the focus goes there.
    for (bool silent : {false, true}) {
        form.texts[26] = "";
        form.focused = CaptureController::txtId(110);
        sui.clear();
        EXPECT_TRUE(silent ? ControlesValidacion(c, 110) : c.reglaCampo(110));
        EXPECT_EQ(s(sui.lastMessage()),
                  "Es necesario que indique el municipio correspondiente al domicilio donde "
                  "ocurrió la defunción");
        EXPECT_TRUE(form.focusOnTxt(26));
        EXPECT_EQ(sui.beeps, 0);
    }
}

TEST_F(SiteTest, TheJurisdictionListFollowsTheMunicipality) {
    form.texts[25] = "09";
    form.texts[26] = "002";
    catalog::PickerSetup setup = catalog::setupCatalogo(42, ValidaJuris(c, 2));
    EXPECT_EQ(claves(setup), (QStringList{"01", "02"}));
    form.texts[26] = "000";
    setup = catalog::setupCatalogo(42, ValidaJuris(c, 2));
    EXPECT_EQ(claves(setup), QStringList{"00"});
    EXPECT_TRUE(ValidaJuris(c, 1).sql.isEmpty());
}

}  // namespace duvo::death_rules::test
