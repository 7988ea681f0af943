#pragma once
// The capture controller over a form without widgets, with the death
// certificate rules installed, the configured year 2012 and the clock at
// 20/01/2013, so a date of the capture year and one of the next year's first
// weeks are both "not after today".

#include "../death_capture/capture_fixture.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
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

    // After fillRest: the places, the site and the health unit of a complete
    // certificate, as the capture catalogues hold them (written without the
    // change reactions, as a stored certificate is shown).
    void lugaresValidos() {
        const int campos[] = {15, 16, 17, 25, 26, 27, 106, 107, 108, 22, 23, 117, 110};
        const QStringList valores =
            QStringLiteral("01|001|0001|01|001|0001|01|001|0001|02|HOSPITAL GENERAL|ASSSA000001|01")
                .split(QLatin1Char('|'));
        for (int n = 0; n < 13; ++n) form.texts[campos[n]] = valores.at(n);
    }

    ReglasCertDef rules;
    ScopedOverride<capture::FieldRules> installed{capture::fieldRulesSlot(), &rules};
    duvo::test::FixedClock today{QDateTime(QDate(2013, 1, 20), QTime(9, 0))};
};

// The keys of the rows a picker would list, in order.
inline QStringList keysListed(const catalog::PickerSetup &setup) {
    QStringList out;
    for (const catalog::PickedRow &r : catalog::ScriptedPickerOpener::rowsOf(setup)) out << r.key;
    return out;
}

}  // namespace duvo::death_rules::test
