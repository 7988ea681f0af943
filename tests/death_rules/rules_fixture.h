#pragma once
// The capture controller over a form without widgets, with the death
// certificate rules installed, the configured year 2012 and the clock at
// 20/01/2013, so a date of the capture year and one of the next year's first
// weeks are both "not after today".

#include "../death_capture/capture_fixture.h"
#include "death_rules/rule_frame.h"

namespace duvo::death_rules::test {

using capture::test::s;

class RulesTest : public capture::test::ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        session().sAnoActual = "2012";
        session().sTipoHojaSel = "1";
    }

    // Add mode as Alta leaves it, without the sheet-type question.
    void adding() {
        browse();
        c.bModoAlta = true;
        c.bModoCambios = false;
        c.bPreparaAlta = c.bFinEdicion = false;
        form.frames.fill(true);  // the sections open, as the set-up leaves them
    }
    void putDate(int i, const QString &text) { form.dates[i] = text; }

    ReglasCertDef rules;
    ScopedOverride<capture::FieldRules> installed{capture::fieldRulesSlot(), &rules};
    duvo::test::FixedClock today{QDateTime(QDate(2013, 1, 20), QTime(9, 0))};
};

}  // namespace duvo::death_rules::test
