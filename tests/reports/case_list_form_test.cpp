// The window "Informes": the leave checks of its boxes with scripted pickers and
// boxes, the Preliminar checks, and the window itself (opening, keys, Esc).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/masked_edit.h"
#include "reports/case_list_form.h"
#include "reports/report_run.h"
#include "reports/windows/case_list_window.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {

// Fixture for every test below: a scratch database under home_ with the schema and small
// catalogues loaded, plus session start parameters. ui_ and pickers_ record message boxes, status
// text, beeps and picker openings, and they hand out the answers each test queues.
class CaseListForm : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        // The schema must exist before the inserts below, which fill only the catalogues the
        // checks look up.
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        // State 09 has municipalities 002 and 003. Site 12 belongs to IMSS and site 13 has no
        // institution. Both CLUES are IMSS units in 09, so the CLUES picker for site 12 lists them
        // in that order.
        for (const char *s : {
                 "INSERT INTO CatEstados VALUES ('09','CIUDAD DE MEXICO'),('15','MEXICO'),('36','ESTADOS UNIDOS "
                 "MEXICANOS'),('88','NO APLICA')",
                 "INSERT INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('09','002','AZCAPOTZALCO'),('09','003','COYOACAN')",
                 "INSERT INTO CATDEREC VALUES ('00','NO APLICA'),('01','NINGUNA'),('02','IMSS')",
                 "INSERT INTO CatSitios VALUES ('12','HOSPITAL IMSS','IMSS'),('13','HOGAR',NULL)",
                 "INSERT INTO CATCLUES (CLUES, NOM_UNI, INST, CVE_ENT) VALUES ('DFIMS000012','HOSPITAL GENERAL "
                 "1','IMSS','09'),('DFIMS000013','CLINICA 2','IMSS','09')",
             }) {
            // Each insert is asserted so that a missing catalogue row stops the test here, not in
            // a confusing check later.
            ASSERT_TRUE(db::exec(db_, QString::fromLatin1(s), {}, &e)) << db::errorText(e).toStdString();
        }
        // The window test expects state 09 and its catalogue name in the boxes on opening, so the
        // configured state must be set before any window is built.
        StartParameters p = session().startParameters();
        p.sAnoActual = "2014";
        p.sEstadoActual = "09";
        session().setStartParameters(p);
    }

    // Declared before db_, so it is destroyed after the database handle, by the reverse order of
    // member destruction.
    test::TempHome home_;
    ui::ScriptedUi ui_;
    // Records each picker it opens in opened and takes its replies from answers, in queue order.
    catalog::ScriptedPickerOpener pickers_;
    QSqlDatabase db_;
};

// Each case fills the boxes, queues the picker replies, and runs validaCajaCasos on one box. It
// then compares the verdict, every field, the picker count, the first message, the focus and the
// label.
TEST_F(CaseListForm, LeaveChecks) {
    using catalog::PickerAnswer;
    // Braced CamposCasos values fill estado, municipio, derecho, sitio and clues in that order,
    // and fields left out stay blank. For example, {"09", "", "01"} sets the affiliation to 01.
    struct Caso {
        const char *nombre;
        CajaCasos caja;
        CamposCasos antes;
        QList<PickerAnswer> eleccion;
        // A case that opens a picker expects false even when a choice lands in the box, and so
        // does the refusal for a blank state.
        bool acepta;
        CamposCasos despues;
        int pickers;                 // pickers opened
        QString mensaje{};           // message box shown, if any
        FocoCasos foco = FocoCasos::Ninguno;
        QString etiqueta{};          // label override
    };
    const QString clues =
        "Para seleccionar una CLUES primero seleccione el\nSITIO DE OCURRENCIA de la defunción";
    // In "unknown CLUES", site 12 gives institution IMSS, so the picker lists DFIMS000012 and
    // DFIMS000013, and at(1) takes the second one. In "affiliation 00", byKey("02") puts 02 into
    // the box.
    const QList<Caso> casos = {
        {"state 99 is every state", CajaCasos::Estado, {"99"}, {}, true, {"99"}, 0, {}, FocoCasos::Ninguno, "TODO"},
        {"state 9 is written 09", CajaCasos::Estado, {"9"}, {}, true, {"09"}, 0},
        {"state 36 is in the catalogue", CajaCasos::Estado, {"36"}, {}, true, {"36"}, 0},
        {"state 88 opens the picker, the choice lands in the box", CajaCasos::Estado, {"88"},
         {PickerAnswer::byKey("15")}, false, {"15"}, 1},
        {"blank state opens the picker; cancelled, the box stays blank", CajaCasos::Estado, {""},
         {PickerAnswer::cancel()}, false, {""}, 1},
        {"affiliation 1 is written 01", CajaCasos::Derecho, {"09", "", "1"}, {}, true, {"09", "", "01"}, 0},
        {"affiliation 00 is refused", CajaCasos::Derecho, {"09", "", "00"}, {PickerAnswer::byKey("02")}, false,
         {"09", "", "02"}, 1},
        {"blank affiliation", CajaCasos::Derecho, {"09"}, {}, true, {"09"}, 0},
        {"site 99 is refused", CajaCasos::Sitio, {"09", "", "", "99"}, {PickerAnswer::cancel()}, false,
         {"09", "", "", "99"}, 1},
        {"CLUES with the site blank is emptied", CajaCasos::Clues, {"09", "", "", "", "DFIMS000012"}, {}, true,
         {"09"}, 0, clues, FocoCasos::Sitio},
        {"CLUES of the catalogue", CajaCasos::Clues, {"09", "", "", "12", "DFIMS000012"}, {}, true,
         {"09", "", "", "12", "DFIMS000012"}, 0},
        {"unknown CLUES: picker of the site's institution", CajaCasos::Clues, {"09", "", "", "12", "X1"},
         {PickerAnswer::at(1)}, false, {"09", "", "", "12", "DFIMS000013"}, 1},
        {"municipality with the state blank", CajaCasos::Municipio, {"", "2"}, {}, false, {"", "2"}, 0,
         "Primero tiene que seleccionar al Estado.", FocoCasos::Estado},
        {"municipality 2 is written 002", CajaCasos::Municipio, {"09", "2"}, {}, true, {"09", "002"}, 0},
        {"unknown municipality: the state's municipalities", CajaCasos::Municipio, {"09", "777"},
         {PickerAnswer::byKey("003")}, false, {"09", "003"}, 1},
    };
    for (const Caso &c : casos) {
        // Both recorders are reset so that messages().value(0) and opened.size() describe only
        // this case.
        ui_.clear();
        pickers_.opened.clear();
        pickers_.answers.clear();
        for (const PickerAnswer &a : c.eleccion) pickers_.answers.enqueue(a);
        // A copy, because the check writes padded or chosen codes back into the fields, for
        // example 9 becomes 09.
        CamposCasos campos = c.antes;
        const SalidaCasos s = validaCajaCasos(c.caja, campos);
        EXPECT_EQ(s.acepta, c.acepta) << c.nombre;
        EXPECT_EQ(campos.estado, c.despues.estado) << c.nombre;
        EXPECT_EQ(campos.municipio, c.despues.municipio) << c.nombre;
        EXPECT_EQ(campos.derecho, c.despues.derecho) << c.nombre;
        EXPECT_EQ(campos.sitio, c.despues.sitio) << c.nombre;
        EXPECT_EQ(campos.clues, c.despues.clues) << c.nombre;
        EXPECT_EQ(pickers_.opened.size(), c.pickers) << c.nombre;
        // value(0) yields an empty string when no box was shown, which matches the default
        // mensaje.
        EXPECT_EQ(ui_.messages().value(0), c.mensaje) << c.nombre;
        EXPECT_EQ(s.foco, c.foco) << c.nombre;
        EXPECT_EQ(s.etiqueta.value_or(QString()), c.etiqueta) << c.nombre;
        // A code refused by a catalogue look-up says so in the panel (the
        // picker empties it when it closes).
        if (!c.acepta && c.pickers && c.caja != CajaCasos::Estado && c.caja != CajaCasos::Municipio) {
            EXPECT_EQ(ui_.statusHistory.value(0), "Clave Inexistente") << c.nombre;
        }
    }
}

// Descriptions come from the catalogues loaded in SetUp. Unknown codes give "CVE INEXISTENTE" for
// the state but an empty text for the other boxes.
TEST_F(CaseListForm, DescriptionsAndDates) {
    CamposCasos c{"09", "002", "02", "12", "DFIMS000012"};
    EXPECT_EQ(descripcionCajaCasos(CajaCasos::Estado, c), "CIUDAD DE MEXICO");
    EXPECT_EQ(descripcionCajaCasos(CajaCasos::Municipio, c), "AZCAPOTZALCO");
    EXPECT_EQ(descripcionCajaCasos(CajaCasos::Derecho, c), "IMSS");
    EXPECT_EQ(descripcionCajaCasos(CajaCasos::Sitio, c), "HOSPITAL IMSS");
    EXPECT_EQ(descripcionCajaCasos(CajaCasos::Clues, c), "HOSPITAL GENERAL 1");
    c = {"77", "999", "55", "77", "ZZ"};
    EXPECT_EQ(descripcionCajaCasos(CajaCasos::Estado, c), "CVE INEXISTENTE");
    for (CajaCasos k : {CajaCasos::Municipio, CajaCasos::Derecho, CajaCasos::Sitio, CajaCasos::Clues})
        EXPECT_EQ(descripcionCajaCasos(k, c), "");

    // Dates: a blank box passes; an end before the start sends the focus back.
    CamposCasos d{"09", "", "", "", "", "10/05/2014", "__/__/____"};
    // "__/__/____" is the blank mask, so the end date counts as empty and the check passes without
    // a message.
    EXPECT_TRUE(validaFechaCasos(1, d).acepta);
    EXPECT_TRUE(ui_.messages().isEmpty());
    // An end before the start is still accepted, but the focus goes to the start date and a
    // warning is shown.
    d.fechaFinal = "01/05/2014";
    const SalidaCasos s = validaFechaCasos(1, d);
    EXPECT_TRUE(s.acepta);
    EXPECT_EQ(s.foco, FocoCasos::FechaInicial);
    EXPECT_EQ(ui_.lastMessage(), "La Fecha de Inicial no puede ser mayor a la Fecha de Final, verifique");
    ui_.clear();
    // 31/02/2014 is not a real date, so the box is refused.
    d.fechaFinal = "31/02/2014";
    EXPECT_FALSE(validaFechaCasos(1, d).acepta);
}

// Only a complete, ordered period or no start date at all lets the report go on. A start without
// an end is refused like a reversed period.
TEST_F(CaseListForm, PreliminarChecksThePeriod) {
    struct Caso {
        QString del, al;
        bool corre;
    };
    const QList<Caso> casos = {
        {"10/05/2014", "01/05/2014", false},  // start after end
        {"10/05/2014", "__/__/____", false},  // start without end
        {"__/__/____", "01/05/2014", true},   // only the end: no period
        {"01/05/2014", "01/05/2014", true},
    };
    for (const Caso &c : casos) {
        ui_.clear();
        // Queued so that a run which reaches its save dialog gets a cancel instead of waiting.
        ui_.files.enqueue(QString());  // a file dialog, were one shown, is cancelled
        FocoCasos foco;
        const bool corre = preliminarCasos(db_, ListaCasos::Epidemiologicas,
                                           {"09", "", "", "", "", c.del, c.al}, &foco);
        EXPECT_EQ(corre, c.corre) << c.del.toStdString() << c.al.toStdString();
        // A run that goes on finds no death here and says so.
        EXPECT_EQ(ui_.messages().contains(kSinDefunciones), c.corre);
        if (!c.corre) {
            // Refusals of the period use a critical box under the reports title.
            EXPECT_EQ(ui_.lastBox()->title, "Reportes del Certificado de Defunción");
            EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
        }
    }
}

// After an empty run leaves kSinDefunciones in the status, a later run that finds rows must clear
// it.
TEST_F(CaseListForm, TheNoDeathsStatusGoesWhenTheNextRunFindsDeaths) {
    const CamposCasos d{"09", "", "", "", "", "__/__/____", "__/__/____"};
    FocoCasos foco;
    ASSERT_TRUE(preliminarCasos(db_, ListaCasos::Epidemiologicas, d, &foco));
    ASSERT_EQ(ui_.status(), kSinDefunciones);

    // One death in state 09 dated 10/03/2014 makes the blank period find a row, so the run reaches
    // the save question.
    ASSERT_TRUE(db::exec(db_, "INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFTIPFORM, DEFFECH_DEF, "
                              "DEFENT_HAB, DEFENT_DEF, DEFVEREPI) VALUES ('09', '000000001', '1', "
                              "'10/03/2014', '09', '09', '1')"));
    ui_.clear();
    ui_.files.enqueue(QString());  // where to save: cancelled
    ASSERT_TRUE(preliminarCasos(db_, ListaCasos::Epidemiologicas, d, &foco));
    // The question was the last thing the run did: the status is the one it was asked under.
    ASSERT_EQ(ui_.calls.last().kind, "saveFile");
    EXPECT_EQ(ui_.status(), "");
}

// The window opens with the first option checked, the configured state 09 and its name, blank date
// masks and an empty CLUES box.
TEST_F(CaseListForm, WindowOpensWithTheConfiguredState) {
    frmRepDatProd w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Informes");
    EXPECT_TRUE(w.optTipo[0]->isChecked());
    EXPECT_EQ(w.txtdatos[0]->text(), "09");
    // State box 0 shows its description in label 6.
    EXPECT_EQ(w.lblDatos[6]->text(), "CIUDAD DE MEXICO");
    EXPECT_EQ(w.mskDatos[0]->text(), "__/__/____");
    EXPECT_EQ(w.txtdatos[3]->text(), "");

    // The CLUES box takes letters upper-cased; the others refuse them with a beep.
    w.txtdatos[3]->setFocus();
    QTest::keyClicks(w.txtdatos[3], "df1");
    EXPECT_EQ(w.txtdatos[3]->text(), "DF1");
    // Snapshot so that only the beep caused by the letter below is counted.
    const int beeps = ui_.beeps;
    w.txtdatos[1]->setFocus();
    // "a" is refused with one beep and "1" is kept, so the box ends with "1".
    QTest::keyClicks(w.txtdatos[1], "a1");
    EXPECT_EQ(w.txtdatos[1]->text(), "1");
    EXPECT_EQ(ui_.beeps, beeps + 1);
    // Typing raises the description.
    QTest::keyClicks(w.txtdatos[2], "12");
    // Site box 2 pairs with label 3, and the code 12 shows the site name from CatSitios.
    EXPECT_EQ(w.lblDatos[3]->text(), "HOSPITAL IMSS");

    // Esc asks; No stays, Yes closes.
    ui_.answers.enqueue(ui::Answer::No);
    QTest::keyClick(w.txtdatos[1], Qt::Key_Escape);
    EXPECT_EQ(ui_.lastMessage(), "¿Desea terminar esta operación?");
    EXPECT_TRUE(w.isVisible());
    ui_.answers.enqueue(ui::Answer::Yes);
    QTest::keyClick(w.txtdatos[1], Qt::Key_Escape);
    // Only the Yes answer hides the window. The No before it left the window visible.
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
