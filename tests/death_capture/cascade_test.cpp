// The change and click reactions of the capture window's fields and their
// dependent blocks, run by the controller over a form without widgets.
#include "capture_fixture.h"

namespace duvo::capture::test {

TEST_F(ControllerTest, AgeKeyFillsTheAge) {
    // The loop below names each case `c`, which hides the fixture's controller member of that
    // name, so the controller is reached through the alias `f` inside it.
    CaptureController &f = c;
    struct Case {
        const char *key;
        const char *age;
        bool ageOn;
        const char *occupation;
        bool occupationOn;
        const char *label;
    };
    const Case cases[] = {
        {"9", "999", false, "", true, "NO ESPECIFICADO"},
        {"8", "888", false, "", true, "NO APLICA"},
        {"1", "", true, "88", false, "DÍAS"},
        {"3", "", true, "", true, "AÑOS"},
        {"5", "", true, "", true, ""},  // the age key never shows "5"
    };
    for (const Case &c : cases) {
        // Each case starts from an emptied form and types an age of 45 before the key, so the
        // checks show whether a key overwrites a typed age (9 gives 999, 8 gives 888, both
        // disabled) or empties it and leaves it open (1, 3 and 5).
        f.LimpiaDatos_CertDef();
        f.setTxt(10, "45");
        f.setTxt(9, c.key);
        EXPECT_EQ(t(10), c.age) << c.key;
        EXPECT_EQ(on(10), c.ageOn) << c.key;
        EXPECT_EQ(t(8), c.occupation) << c.key;
        EXPECT_EQ(on(8), c.occupationOn) << c.key;
        EXPECT_EQ(label(17), c.label) << c.key;
    }
    // Emptying the key clears the label shown for it, whatever the last case left there.
    f.setTxt(9, "");
    EXPECT_EQ(label(17), "");
}

// One box at most per case. When it shows, kinship field 95 is emptied. Key 2 with kinship 03 and
// key 3 with 07 draw different texts, and key 3 with 05 draws none.
TEST_F(ControllerTest, AgeKeyWarnsAboutTheInformantsKinship) {
    CaptureController &f = c;
    struct Case {
        const char *key, *kinship;
        const char *message;  // nullptr: no box, kinship kept
    };
    const Case cases[] = {
        {"2", "03",
         "Actualizar la información del campo 25. Parentesco con el(la) fallecido(a), ya que no es "
         "congruente con la edad."},
        {"3", "07", "Actualizar la información del campo 25. Parentesco con el(la) fallecido(a)."},
        {"3", "05", nullptr},
    };
    for (const Case &c : cases) {
        // Clearing the scripted Ui first makes messages() count only this case's boxes.
        sui.clear();
        f.LimpiaDatos_CertDef();
        f.setTxt(95, c.kinship);
        f.setTxt(9, c.key);
        if (c.message) {
            // ASSERT stops the case before lastBox() is dereferenced when no box was shown.
            ASSERT_EQ(sui.messages().size(), 1);
            EXPECT_EQ(sui.lastMessage(), c.message);
            EXPECT_EQ(sui.lastBox()->title, "Certificado de Defunción");
            EXPECT_EQ(t(95), "");
        } else {
            EXPECT_TRUE(sui.messages().isEmpty());
            EXPECT_EQ(t(95), c.kinship);
        }
    }
}

// Field 113 fills field 11 only while bModoAlta is set: the first change, made while browsing,
// leaves 11 empty. Once keying, 7 writes 000 and 8 leaves a typed 250 as it is.
TEST_F(ControllerTest, AgeAndWeightRulesActOnlyWhileKeying) {
    CaptureController &f = c;
    f.setTxt(113, "70");
    EXPECT_EQ(t(11), "");  // browsing: nothing filled
    f.bModoAlta = true;
    f.LimpiaDatos_CertDef();
    f.setTxt(113, "7");
    EXPECT_EQ(t(11), "000");
    EXPECT_TRUE(f.bCambioPorCodigo);
    f.setTxt(11, "250");
    f.setTxt(113, "8");
    EXPECT_EQ(t(11), "250");

    struct Case {
        const char *kinship, *age;
        bool kept;
    };
    const Case cases[] = {
        {"04", "95", false}, {"06", "85", false}, {"06", "80", true}, {"04", "90", true}};
    for (const Case &c : cases) {
        f.setTxt(9, "3");
        f.setTxt(8, "05");
        f.setTxt(95, c.kinship);
        // Reset here so the check at the end of the loop proves that this very change of age set
        // the flag again.
        f.bCambioPorCodigo = false;
        f.setTxt(10, c.age);
        // Age limits differ by kinship. With 04, 95 empties the kinship and 90 keeps it. With 06,
        // 85 empties it and 80 keeps it.
        EXPECT_EQ(t(95).isEmpty(), !c.kept) << c.kinship << " " << c.age;
        EXPECT_EQ(t(8), "");  // the age empties occupation, civil status, work, schooling
        EXPECT_TRUE(f.bCambioPorCodigo);
    }
}

// Each state field is set to 01 first, so emptying it is a real change. Every listed lower field,
// the colony included, must then be empty.
TEST_F(ControllerTest, PlaceCascadesEmptyTheLowerLevels) {
    CaptureController &f = c;
    struct Case {
        int state;
        std::vector<int> lower;
    };
    const Case cases[] = {{15, {16, 17, 7}}, {25, {26, 27, 118, 110}}, {29, {30, 31, 28}}};
    for (const Case &c : cases) {
        f.setTxt(c.state, "01");
        for (int k : c.lower) f.setTxt(k, "X");
        f.setTxt(c.state, "");
        for (int k : c.lower) EXPECT_EQ(t(k), "") << c.state << " empties " << k;
    }
    // A new registration state writes 888 and 8888 below it.
    f.setTxt(106, "01");
    EXPECT_EQ(t(107), "888");
    EXPECT_EQ(t(108), "8888");
    EXPECT_EQ(label(89), "AGUASCALIENTES");
    // Municipality 888: residence excludes it, the injury place shows it.
    f.setTxt(15, "01");
    f.setTxt(16, "888");
    EXPECT_EQ(label(21), "");
    f.setTxt(29, "01");
    f.setTxt(30, "888");
    EXPECT_EQ(label(84), "NO APLICA");
    // State 34 has no description as a place of death (mode 3) but has one as residence.
    f.setTxt(25, "34");
    EXPECT_EQ(label(29), "");
    f.setTxt(15, "34");
    EXPECT_EQ(label(20), "OTROS PAÍSES LATINOAMERICANOS");
}

// The check is called by hand after each code is typed. For a state field s, the municipality is
// s+1 and the locality s+2. The colony field comes from the map below, and jurisdiction 110 only
// belongs to state 25. Codes 99 and 00 write filler values and leave the fields open; 33, 34 and
// 35 write 888 values and disable them.
TEST_F(ControllerTest, StateCodesFillOrFreeTheirPlaceBlock) {
    CaptureController &f = c;
    struct Case {
        int state;
        const char *code;
        const char *mpo, *loc, *colonia, *jur;
        bool enabled;
    };
    const Case cases[] = {
        {15, "99", "999", "9999", "SE IGNORA", nullptr, true},
        {15, "00", "000", "0000", "NO ESPECIFICADO", nullptr, true},
        {15, "34", "888", "8888", "NO APLICA", nullptr, false},
        {25, "99", "999", "9999", "SE IGNORA", "99", true},
        {25, "00", "000", "0000", "NO ESPECIFICADO", "00", true},
        {25, "33", "888", "8888", "NO APLICA", "88", false},
        {29, "35", "888", "8888", "NO APLICA", nullptr, false},
        {106, "99", "999", "9999", nullptr, nullptr, true},
        {106, "35", "888", "8888", nullptr, nullptr, false},
    };
    // Colony field of each state block, since it does not follow the s+1, s+2 pattern.
    const std::map<int, int> colonia = {{15, 7}, {25, 118}, {29, 28}};
    for (const Case &c : cases) {
        f.LimpiaDatos_CertDef();
        f.setTxt(c.state, c.code);
        f.ValGeograficos_333435_a_8s(c.state);
        EXPECT_EQ(t(c.state + 1), c.mpo) << c.state << "=" << c.code;
        EXPECT_EQ(t(c.state + 2), c.loc) << c.state << "=" << c.code;
        EXPECT_EQ(on(c.state + 1), c.enabled);
        EXPECT_EQ(on(c.state + 2), c.enabled);
        if (c.colonia) {
            EXPECT_EQ(t(colonia.at(c.state)), c.colonia) << c.state << "=" << c.code;
            EXPECT_EQ(on(colonia.at(c.state)), c.enabled);
        }
        if (c.jur) {
            EXPECT_EQ(t(110), c.jur);
            EXPECT_EQ(on(110), c.enabled);
        }
    }
    // An ordinary state frees the fields again and keeps what is in them.
    f.setTxt(15, "34");
    f.ValGeograficos_333435_a_8s(15);
    f.setTxt(15, "01");  // the change reaction empties the lower levels
    f.setTxt(16, "888");
    f.ValGeograficos_333435_a_8s(15);
    EXPECT_TRUE(on(16));
    EXPECT_EQ(t(16), "888");
}

// The same table is run on three unit fields, each with its duration at unit+1. The label index is
// 109 plus (unit-36)/4: 36 gives 109, 52 gives 113 and 80 gives 120.
TEST_F(ControllerTest, CauseTimeUnitsFillTheDuration) {
    CaptureController &f = c;
    struct Case {
        const char *unit, *duration;
        bool enabled;
        const char *label;
    };
    const Case cases[] = {{"8", "888", false, ""},
                          {"9", "999", false, "NO ESPECIFICADO"},
                          {"2", "", true, "MESES"},
                          {"", "", true, ""},
                          {"5", "", true, "INMEDIATO"}};
    for (int unit : {36, 52, 80}) {
        const int j = (unit - 36) / 4;
        for (const Case &c : cases) {
            // A unit and a duration of 12 are typed first, so each case shows whether the new unit
            // wipes the duration or keeps it empty but open. The read-only mark must mirror the
            // enabled state.
            f.setTxt(unit, "7");
            f.setTxt(unit + 1, "12");
            f.setTxt(unit, c.unit);
            EXPECT_EQ(t(unit + 1), c.duration) << unit << " unit " << c.unit;
            EXPECT_EQ(on(unit + 1), c.enabled);
            EXPECT_EQ(form.readOnly[unit + 1], !c.enabled);
            EXPECT_EQ(label(109 + j), c.label) << unit << " unit " << c.unit;
            // The unit is emptied after each case so the next one starts from the same state.
            f.setTxt(unit, "");
        }
    }
}

TEST_F(ControllerTest, SiteAndClues) {
    CaptureController &f = c;
    // Any change of the site, even while browsing, empties and enables unit and CLUES.
    f.setTxt(23, "UNIDAD");
    f.setTxt(117, "ASSSA000001");
    EXPECT_EQ(label(62), "HOSPITAL GENERAL");
    // Field 23 is disabled first, so the check after the site change proves the change enabled it
    // again.
    f.setEnabledTxt(23, false);
    f.setTxt(22, "02");
    EXPECT_EQ(label(50), "SECRETARIA DE SALUD");
    EXPECT_EQ(t(23), "");
    EXPECT_EQ(t(117), "");
    EXPECT_TRUE(on(23));
    // Browsing: the CLUES leaves the place of death alone.
    f.setTxt(25, "09");
    f.setTxt(117, "ASSSA000001");
    EXPECT_EQ(t(25), "09");
    // Keying with site 02 resets the place of death to the configured state.
    f.bModoAlta = true;
    f.bCambioPorCodigo = true;
    f.setTxt(24, "CALLE");
    f.setTxt(26, "002");
    f.setTxt(117, "XX");
    EXPECT_EQ(t(24), "");
    EXPECT_EQ(t(25), "01");
    EXPECT_EQ(t(26), "");
    // Site 11 (home) keeps it.
    f.setTxt(22, "11");
    f.setTxt(24, "CASA");
    f.setTxt(117, "9999");
    EXPECT_EQ(t(24), "CASA");

    // The capture unit's data fills the place of death and its jurisdiction.
    f.ObtenDatosCLUES("ASSSA000001");
    EXPECT_EQ(t(22), "02");
    EXPECT_EQ(t(23), "HOSPITAL GENERAL");
    EXPECT_EQ(t(117), "ASSSA000001");
    EXPECT_EQ(t(24), "AV. UNO 100");
    EXPECT_EQ(t(25), "01");
    EXPECT_EQ(t(26), "001");
    EXPECT_EQ(t(27), "0001");
    EXPECT_EQ(t(118), "NO ESPECIFICADO");
    EXPECT_EQ(t(110), "01");
    f.setTxt(23, "KEPT");
    // An unknown CLUES leaves the unit name typed just before it untouched.
    f.ObtenDatosCLUES("9999");
    EXPECT_EQ(t(23), "KEPT");
}

TEST_F(ControllerTest, PresumedTypeFillsOrFreesTheInjuryBlock) {
    CaptureController &f = c;
    // Order of the injury block's fields, matched position by position to each case's values
    // array.
    const int block[] = {32, 29, 30, 31, 28};
    struct Case {
        const char *type;
        std::array<const char *, 5> values;
        bool blockOn;
        const char *aggressor;
        bool aggressorOn;
    };
    // Type 1 empties and opens the block and locks aggressor 90 at 88. Types 2 and 3 fill and lock
    // the block. The aggressor is left open and empty for 2, and locked at 88 for 3.
    const Case cases[] = {
        {"1", {"", "", "", "", ""}, true, "88", false},
        {"2", {"NO APLICA", "88", "888", "8888", "NO APLICA"}, false, "", true},
        {"3", {"NO APLICA", "88", "888", "8888", "NO APLICA"}, false, "88", false},
    };
    for (const Case &c : cases) {
        for (int k : block) f.setTxt(k, "X");
        f.setTxt(87, c.type);
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(t(block[n]), c.values[n]) << "type " << c.type << " field " << block[n];
            EXPECT_EQ(on(block[n]), c.blockOn);
        }
        EXPECT_EQ(t(90), c.aggressor);
        EXPECT_EQ(on(90), c.aggressorOn);
        // Type emptied between cases. The block test after the loop depends on that emptying not
        // undoing what type 2 wrote.
        f.setTxt(87, "");
    }
    // Emptying the type changes nothing but its label.
    f.setTxt(87, "2");
    f.setTxt(87, "");
    EXPECT_EQ(label(71), "");
    EXPECT_EQ(t(29), "88");
}

TEST_F(ControllerTest, OptionBoxesDriveTheirBlocks) {
    CaptureController &f = c;
    // Browsing: a click does nothing.
    f.setTxt(35, "CAUSA");
    f.setChk(4, 1);
    EXPECT_EQ(t(35), "CAUSA");
    f.setChk(4, 0);

    // Adding: the violent-death box fills the block and the civil registry (where
    // nothing was keyed), or empties the block.
    f.bModoAlta = true;
    // A value keyed in 103 before the click must survive the fill, while the other registry fields
    // get their 8 values.
    f.setTxt(103, "123");
    // The box is checked then unchecked: unchecking fills the block with not-applicable values and
    // closes frame 2 without leaving bCambioPorCodigo set.
    f.setChk(1, 1);
    f.setChk(1, 0);
    EXPECT_EQ(t(87), "8");
    EXPECT_EQ(t(89), "88");
    EXPECT_EQ(t(92), "NO APLICA");
    EXPECT_EQ(t(31), "8888");
    EXPECT_EQ(t(103), "123");
    EXPECT_EQ(t(104), "88888");
    EXPECT_EQ(t(106), "88");
    EXPECT_EQ(f.msk(4), "88/88/8888");
    EXPECT_FALSE(form.frames[2]);
    EXPECT_FALSE(f.bCambioPorCodigo);
    // Checking again empties the eleven block fields and reopens the frame, but leaves the
    // registry value 104 that the fill wrote.
    f.setChk(1, 1);
    for (int k : {87, 88, 89, 90, 91, 92, 32, 28, 29, 30, 31}) EXPECT_EQ(t(k), "") << k;
    EXPECT_EQ(t(104), "88888");
    EXPECT_TRUE(form.frames[2]);

    // Editing: it only switches the frame.
    f.bModoAlta = false;
    f.bModoCambios = true;
    f.setTxt(87, "3");
    f.setChk(1, 0);
    EXPECT_FALSE(form.frames[2]);
    EXPECT_EQ(t(87), "3");

    // The ICD box: unchecking empties the thirteen code fields, checking only disables the
    // violent-death box.
    f.setTxt(38, "A09X");
    f.setTxt(83, "A09X");
    f.setChk(0, 1);
    EXPECT_FALSE(f.chkOn(1));
    EXPECT_EQ(t(38), "A09X");
    f.setChk(0, 0);
    EXPECT_EQ(t(38), "");
    EXPECT_EQ(t(83), "");
    EXPECT_FALSE(on(38));
    EXPECT_TRUE(f.chkOn(1));

    // The rectified case empties the cause block and the surveillance boxes either way.
    for (int state : {1, 0}) {
        f.setTxt(35, "CAUSA");
        f.setTxt(83, "A09X");
        f.setChk(2, 1);
        f.setChk(3, 1);
        f.setChk(4, state);
        EXPECT_EQ(t(35), "");
        EXPECT_EQ(t(83), "");
        EXPECT_EQ(f.chk(2), 0);
        EXPECT_EQ(f.chk(3), 0);
    }

    // Injury letters tick the violent-death box, small letters do not.
    struct Case {
        int field;
        const char *code;
        int ticked;
    };
    const Case cases[] = {
        {38, "V892", 1}, {83, "X59X", 1}, {42, "v892", 0}, {46, "A09X", 0}, {38, "", 0}};
    for (const Case &c : cases) {
        for (int k : {38, 42, 46, 83}) f.setTxt(k, "");
        f.setTxt(c.field, c.code);
        f.ValidaAuxCIE1_AccV();
        EXPECT_EQ(f.chk(1), c.ticked) << c.code;
    }

    // This age check writes fixed values into five fields and locks each one.
    f.ValidaAuxEdad1();
    for (auto [k, v] : std::vector<std::pair<int, QString>>{
             {112, "8"}, {8, "88"}, {18, "8"}, {13, "8"}, {19, "01"}}) {
        EXPECT_EQ(t(k), v);
        EXPECT_FALSE(on(k));
    }
}

// Each case stores values as if loaded, then runs the generic lock. Exactly the listed fields must
// end disabled, every other index from 0 to 120 enabled, and the listed values written.
TEST_F(ControllerTest, LoadedRecordLocks) {
    CaptureController &f = c;
    struct Case {
        std::vector<std::pair<int, const char *>> stored;
        std::vector<int> disabled;
        std::vector<std::pair<int, const char *>> written;
    };
    const Case cases[] = {
        {{{112, "8"}}, {112}, {}},
        {{{113, "999"}}, {11}, {}},
        {{{114, "9"}}, {115}, {}},
        {{{9, "9"}}, {10}, {}},
        {{{6, "000000000"}}, {6}, {}},
        {{{15, "35"}}, {16, 17, 7}, {{16, "888"}, {17, "8888"}, {7, "NO APLICA"}}},
        {{{19, "88"}, {8, "88"}, {18, "8"}}, {19, 8, 18}, {}},
        {{{20, "99"}, {21, "123"}, {116, "02"}}, {21, 116}, {{21, "NO APLICA"}, {116, "00"}}},
        {{{117, "ASSSA000001"}}, {23}, {}},
        {{{117, "9997"}}, {117, 23}, {}},
        {{{25, "34"}},
         {26, 27, 118, 110},
         {{26, "888"}, {27, "8888"}, {118, "NO APLICA"}, {110, "88"}}},
        {{{33, "8"}, {34, "8"}, {84, "8"}, {85, "8"}, {86, "8"}, {95, "88"}, {120, "8"}},
         {33, 34, 84, 85, 86, 95, 120},
         {}},
        {{{96, "5"}}, {97}, {{97, "8888888"}}},
        {{{96, "4"}}, {97}, {{97, "8888888"}}},
        {{{44, "8"}, {80, "9"}}, {45, 81}, {}},
    };
    for (const Case &c : cases) {
        f.LimpiaDatos_CertDef();
        for (auto [k, v] : c.stored) f.setTxt(k, v);
        // The time units' own reactions disable the duration; give it back to see the lock.
        for (int k = 0; k < 121; ++k) f.habilitaCampo(k);
        f.Validacion_de_Bloqueo_Generica();
        for (int k = 0; k < 121; ++k) {
            const bool shouldBeOff =
                std::find(c.disabled.begin(), c.disabled.end(), k) != c.disabled.end();
            EXPECT_EQ(on(k), !shouldBeOff) << "field " << k << " after " << c.stored.front().first;
        }
        for (auto [k, v] : c.written) EXPECT_EQ(t(k), v) << k;
    }
    // 9998 and 9999 leave the unit's name enabled.
    for (const char *clues : {"9998", "9999"}) {
        f.LimpiaDatos_CertDef();
        f.setTxt(117, clues);
        f.Validacion_de_Bloqueo_Generica();
        EXPECT_TRUE(on(23));
        EXPECT_TRUE(on(117));
    }
}

// Each case types unit, age and kinship, queues one answer and runs the kinship check. The number
// of boxes and the state of schooling 19 and occupation 8 depend on the age. An answer of No at
// age 13 draws a second box and empties kinship 03. At age 7, kinship 02 is not kept even on Yes.
TEST_F(ControllerTest, AgeDependentKinshipSchoolingAndOccupation) {
    CaptureController &f = c;
    struct Case {
        const char *unit, *age, *kinship;
        ui::Answer answer;
        int boxes;
        bool kinshipKept;
        const char *schooling;
        bool schoolingOn;
        const char *occupation;
        bool occupationOn;
    };
    const Case cases[] = {
        {"3", "13", "03", ui::Answer::Yes, 1, true, "", true, "", true},
        {"3", "13", "03", ui::Answer::No, 2, false, "", true, "", true},
        {"3", "12", "01", ui::Answer::Yes, 0, true, "", true, "", true},
        {"3", "7", "02", ui::Answer::Yes, 1, false, "", true, "88", false},
        {"3", "8", "02", ui::Answer::Yes, 0, true, "", true, "88", false},
        {"3", "3", "05", ui::Answer::Yes, 0, true, "88", false, "88", false},
        // Months: nothing here (the age key itself made the occupation not applicable).
        {"2", "3", "03", ui::Answer::Yes, 0, true, "", true, "88", false},
    };
    for (const Case &c : cases) {
        sui.clear();
        f.LimpiaDatos_CertDef();
        f.setTxt(9, c.unit);
        f.setTxt(10, c.age);
        f.setTxt(95, c.kinship);
        sui.answers.enqueue(c.answer);
        f.prValidaParentescoEdad();
        // Answers not used by the case are dropped so they cannot answer a box in the next one.
        sui.answers.clear();
        EXPECT_EQ(sui.messages().size(), c.boxes) << c.age << " " << c.kinship;
        EXPECT_EQ(t(95) == c.kinship, c.kinshipKept) << c.age << " " << c.kinship;
        EXPECT_EQ(t(19), c.schooling) << c.age;
        EXPECT_EQ(on(19), c.schoolingOn) << c.age;
        EXPECT_EQ(t(8), c.occupation) << c.age;
        EXPECT_EQ(on(8), c.occupationOn) << c.age;
    }
    // An older age gives schooling, occupation and work back.
    f.setTxt(9, "3");
    f.setTxt(10, "2");
    f.prValidaParentescoEdad();
    f.setTxt(10, "11");
    f.prValidaParentescoEdad();
    EXPECT_TRUE(on(19));
    EXPECT_TRUE(on(8));
    EXPECT_TRUE(on(18));
    EXPECT_EQ(t(19), "");
    // The question names the kinship right after the colon and blank.
    sui.clear();
    f.setTxt(10, "40");
    f.setTxt(95, "01");
    sui.answers.enqueue(ui::Answer::Yes);
    f.prValidaParentescoEdad();
    EXPECT_EQ(sui.messages().value(0),
              "¿Es correcto el parentesco del fallecido seleccionado?: 01");
}

}  // namespace duvo::capture::test
