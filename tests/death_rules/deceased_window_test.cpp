// The deceased's rules in the real capture window (offscreen), keyed as an
// operator keys them: a refusal keeps the focus, a passing value fills, frees
// or locks the fields that depend on it.

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "rules_window_fixture.h"

namespace duvo::death_rules::test {

using capture::test::s;
using search::SheetTypeAnswer;

class DeceasedWalk : public RulesWindowTest {
protected:
    void key(capture::frmCapCerDef &f, int i, const QString &text) { keyAndLeave(f, i, text); }
    bool on(capture::frmCapCerDef &f, int i) { return f.txtdatos[i]->isEnabled(); }
};

TEST_F(DeceasedWalk, RefusedNameAndCurpKeepTheFocus) {
    capture::frmCapCerDef &f = adding();
    key(f, 1, "AAA");
    EXPECT_EQ(focus(), f.txtdatos[1]);
    EXPECT_EQ(s(sui.lastMessage()), "Datos incorrectos, revise por favor");

    key(f, 1, "  ANA  ");
    EXPECT_NE(focus(), f.txtdatos[1]);
    EXPECT_EQ(s(t(1)), "ANA");

    // Eighteen characters move on by themselves; the eleventh is not H, M or X.
    sui.clear();
    key(f, 12, "PEJJ700101ZDFRNN09");
    EXPECT_EQ(focus(), f.txtdatos[12]);
    EXPECT_TRUE(sui.lastMessage().startsWith("La CURP no está conformada correctamente"));
}

TEST_F(DeceasedWalk, SexAndAgeDecideTheDependentFields) {
    capture::frmCapCerDef &f = adding();
    key(f, 4, "2");
    key(f, 9, "3");
    EXPECT_EQ(s(t(6)), "888888888");
    EXPECT_FALSE(on(f, 6));
    key(f, 10, "30");
    for (int i : {84, 85, 86}) EXPECT_TRUE(on(f, i)) << i;
    EXPECT_TRUE(f.chkOpcion[3]->isEnabled());

    // Nine years: occupation, work and marital status are not applicable and
    // locked; a girl of nine keeps the maternal block open, one of seven not.
    key(f, 10, "9");
    const std::pair<int, const char *> locked[] = {{8, "88"}, {18, "8"}, {13, "8"}};
    for (const auto &[i, v] : locked) {
        EXPECT_EQ(s(t(i)), v) << i;
        EXPECT_FALSE(on(f, i)) << i;
    }
    EXPECT_TRUE(on(f, 84));
    key(f, 10, "7");
    for (int i : {84, 85, 86}) {
        EXPECT_EQ(s(t(i)), "8") << i;
        EXPECT_FALSE(on(f, i)) << i;
    }

    // A language keyed as unknown is asked for again from five years on.
    key(f, 112, "9");
    key(f, 10, "30");
    EXPECT_EQ(focus(), f.txtdatos[112])
        << (std::find(f.txtdatos.begin(), f.txtdatos.end(), focus()) - f.txtdatos.begin());
    EXPECT_EQ(s(t(112)), "");

    // A man closes the block whatever the age.
    key(f, 10, "30");
    key(f, 4, "1");
    EXPECT_FALSE(f.chkOpcion[3]->isEnabled());
    EXPECT_FALSE(on(f, 84));
}

TEST_F(DeceasedWalk, HeavyWeightIsAskedAboutAndAboveThreeHundredRefused) {
    capture::frmCapCerDef &f = adding();
    sui.answers.enqueue(ui::Answer::Yes);
    key(f, 113, "150");
    EXPECT_EQ(s(sui.lastMessage()), "El Peso en kilos es de 150. ¿Es correcto?");
    EXPECT_NE(focus(), f.txtdatos[113]);
    EXPECT_EQ(s(t(113)), "150");

    key(f, 113, "301");
    EXPECT_EQ(focus(), f.txtdatos[113]);
    EXPECT_EQ(s(sui.lastMessage()),
              "El Peso en kilos no puede ser mayor de 300 kilos, verifique por favor");
}

}  // namespace duvo::death_rules::test
