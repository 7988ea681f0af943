// The whole-record pass: its order, its conditional fields, where it stops.

#include "death_rules/whole_record.h"
#include "rules_fixture.h"
#include "social_fixture.h"

namespace duvo::death_rules::test {

namespace {

using capture::CaptureController;

QString ruta(const CaptureController &c) {
    QStringList out;
    recorrePaso(c, [&out](death_record::FieldId id) {
        out << (id.kind == death_record::ControlKind::Txt ? QString::number(id.index)
                                                          : "d" + QString::number(id.index));
        return true;
    });
    return out.join(' ');
}

QString rango(int from, int to, std::initializer_list<int> skip = {}) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        if (std::find(skip.begin(), skip.end(), i) == skip.end()) out << QString::number(i);
    return out.join(' ');
}

}  // namespace

class WholeRecord : public RulesTest {
protected:
    // A complete certificate in add mode that every built rule accepts.
    void complete() {
        adding();
        capture::test::CaptureDb::fillRest(c);
        form.texts[0] = "120000001";
        form.texts[109] = "000000001";
        form.texts[9] = "3";
        form.texts[10] = "72";  // 01/02/1940 to 05/03/2012
        cargaCatalogosSociales();
        llenaSocialesYCertificante(form);
        lugaresValidos();
    }
};

TEST_F(WholeRecord, OrderAndConditionalFields) {
    complete();
    c.setChk(1, 0);
    const QString tail = rango(84, 102, {87, 88, 89, 90, 91, 92}) + " " + rango(109, 120, {111}) +
                         " " + rango(103, 108);
    EXPECT_EQ(s(ruta(c)),
              s("0 " + rango(1, 37, {28, 29, 30, 31, 32}) + " " + tail + " d0 d1 d2 d3 d4"));

    // Editing a copy-sheet certificate: no folio, no registry block or date;
    // further cause lines that hold a description; the violent block ticked
    // but not presumed an accident: 87 to 92 only.
    c.bModoAlta = false;
    c.bModoCambios = true;
    session().sTipoHojaSel = "2";
    form.texts[43] = "NEUMONIA";
    form.checks[1] = 1;
    for (int i = 87; i <= 92; ++i) c.setEnabledTxt(i, true);
    form.texts[87] = "2";
    EXPECT_EQ(s(ruta(c)), s(rango(1, 37, {28, 29, 30, 31, 32}) + " 44 45 " + rango(84, 102) + " " +
                            rango(109, 120, {111}) + " d0 d1 d2 d3"));

    // Presumed an accident: the place of injury too, where enabled.
    form.texts[87] = "1";
    for (int i = 28; i <= 32; ++i) c.setEnabledTxt(i, true);
    c.setEnabledTxt(30, false);
    EXPECT_TRUE(ruta(c).startsWith(rango(1, 29) + " 31 32 33"));
}

TEST_F(WholeRecord, ACompleteCertificatePassesAndClearsTheStatus) {
    complete();
    ui::ui().setStatus("Clave Inexistente");
    EXPECT_TRUE(c.ValidaDatosCertDef()) << s(sui.messages().join(" | "));
    EXPECT_EQ(s(sui.status()), "");
    EXPECT_TRUE(sui.messages().isEmpty());
    EXPECT_TRUE(c.bCambioPorCodigo);
}

TEST_F(WholeRecord, StopsAtTheFirstFailingFieldWithTheFocusOnIt) {
    complete();
    // A wrong birth date and a wrong death date: the birth date is met first.
    putDate(0, "01/01/1850");
    putDate(1, "01/01/2011");
    EXPECT_FALSE(c.ValidaDatosCertDef());
    EXPECT_EQ(sui.messages().size(), 1);
    EXPECT_TRUE(form.focusOn(CaptureController::mskId(0)));
    EXPECT_EQ(s(sui.status()), "Error en la fecha");

    // A text field fails before any date.
    form.texts[109] = "";
    sui.clear();
    EXPECT_FALSE(c.ValidaDatosCertDef());
    EXPECT_EQ(s(sui.lastMessage()), "El Folio de Control no puede ir sin datos");
    EXPECT_TRUE(form.focusOnTxt(109));

    // Editing: a malformed folio is not looked at.
    form.texts[109] = "000000001";
    putDate(0, "01/02/1940");
    putDate(1, "05/03/2012");
    form.texts[0] = "01";
    c.bModoAlta = false;
    c.bModoCambios = true;
    sui.clear();
    EXPECT_TRUE(c.ValidaDatosCertDef()) << s(sui.messages().join(" | "));

    // A copy sheet: an empty registration date does not stop the save; an
    // original sheet's does.
    putDate(4, "__/__/____");
    session().sTipoHojaSel = "2";
    EXPECT_TRUE(c.ValidaDatosCertDef());
    session().sTipoHojaSel = "1";
    EXPECT_FALSE(c.ValidaDatosCertDef());
    EXPECT_TRUE(form.focusOn(CaptureController::mskId(4)));
}

}  // namespace duvo::death_rules::test

namespace duvo::death_rules::test {

TEST_F(WholeRecord, GrabarRunsThePassAndSavesNothingWhenItFails) {
    complete();
    putDate(2, "25:00");
    const int before = count("SELECT COUNT(*) FROM DEFUNCIONES");
    c.cmdMenu_Click(6);  // Grabar
    EXPECT_TRUE(c.bModoAlta);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEFUNCIONES"), before);
    EXPECT_EQ(s(sui.status()), "Hora invalida....");
    EXPECT_TRUE(form.focusOn(capture::CaptureController::mskId(2)));
}

}  // namespace duvo::death_rules::test
