#pragma once
// The fetal field rules with the place, health-unit and site catalogues and
// the pickers scripted (with nothing queued a picker is closed without a
// choice).

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "rules_fixture.h"

namespace duvo::fetal_capture::test {

class LugaresPrueba : public ReglasFetalPrueba {
public:
    void SetUp() override {
        ReglasFetalPrueba::SetUp();
        QSqlError e;
        ASSERT_TRUE(db::execScript(
            db, duvo::test::fixtureText(QStringLiteral("fetal_places_catalogs.sql")), &e))
            << s(db::errorText(e));
    }

    QString etiqueta(const char *l) const { return forma.etiquetas.value(q(l)); }
    // Keys `valor` into the box and leaves it as Tab would: the leave check,
    // then (when it lets go) the rule of the box left.
    bool deja(const char *c, const QString &valor) {
        forma.textos[q(c)] = valor;
        return deja(c);
    }
    bool deja(const char *c) {
        forma.foco = q(c);
        if (!ctl->alSalir(q(c))) return false;
        ctl->alPerder(q(c));
        return true;
    }
    void f(const char *c, int key) {
        ctl->tecla(q(c), key, false);
        ctl->tecla(q(c), key, true);
    }
    // The keys of the rows the last picker listed.
    QStringList listadas() const {
        QStringList r;
        if (const auto *p = picker.last())
            for (const auto &fila : catalog::ScriptedPickerOpener::rowsOf(*p)) r << fila.key;
        return r;
    }

    catalog::ScriptedPickerOpener picker;
};

}  // namespace duvo::fetal_capture::test
