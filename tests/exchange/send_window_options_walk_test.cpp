// The send window walked by keys: every profile its user may type into
// "Perfil:" (and those it may not, which the profile picker answers), with the
// place boxes it leaves usable as a whole set and the values it writes into
// the boxes it locks; and the frame locked for health-unit and forensic users.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "catalog_lookup/template_picker.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "exchange/windows/send_window.h"
#include "test_support.h"
#include "window_walk.h"
#include "working_db.h"

namespace duvo::exchange {
namespace {

class EnvioOpciones : public ::testing::Test {
protected:
    void SetUp() override { pruebas::abreBaseDeTrabajo(0); }
    void TearDown() override {
        catalog::cierraPlantilla();
        db::closeCnBD();
    }
    duvo::test::TempHome home;
    ui::ScriptedUi u;
};

}  // namespace

// Each row opens the window for a user of its profile, puts the focus in
// "Perfil:" as Tab does and types the profile there: the box fills and moves
// on, and its check runs (a profile the user may not choose opens the profile
// picker, which answers as the row says). Then the usable boxes (those a key
// can reach and type into: the folder takes none) and the values of the
// institution, state, jurisdiction, municipality and CLUES.
TEST_F(EnvioOpciones, EveryProfileTypedLeavesItsBoxesUsable) {
    // Box names: 4 profile, 3 institution, 0 state, 1 jurisdiction,
    // 6 municipality, 5 CLUES.
    const char *const todas = "txtDatos_0 txtDatos_1 txtDatos_3 txtDatos_4 txtDatos_5 txtDatos_6";
    const char *const de0 = "txtDatos_3 txtDatos_4";
    const char *const de1 = "txtDatos_0 txtDatos_3 txtDatos_4";
    const char *const de2 = "txtDatos_0 txtDatos_1 txtDatos_4";
    const char *const de3 = "txtDatos_0 txtDatos_3 txtDatos_4 txtDatos_5";
    const char *const de4 = "txtDatos_0 txtDatos_4 txtDatos_6";
    const struct {
        int usuario;
        const char *tecla;    // typed into the profile; nullptr: nothing typed
        const char *picker;   // nullptr: no picker; "": cancelled; else the key picked
        const char *usables;
        const char *valores;  // institution|state|jurisdiction|municipality|CLUES
    } filas[] = {
        {0, nullptr, nullptr, todas, "||||"},
        {0, "0", nullptr, de0, "|36|88|888|9997"},
        {0, "1", nullptr, de1, "||88|888|9997"},
        {0, "2", nullptr, de2, "01|||888|9997"},
        {0, "3", nullptr, de3, "||88|888|"},
        {0, "4", nullptr, de4, "08||88||9997"},
        // No such profile: the boxes keep what they were, the picker is left
        // without a choice.
        {0, "7", "", todas, "||||"},
        {1, nullptr, nullptr, todas, "||||"},
        {1, "2", nullptr, de2, "01|||888|9997"},
        {1, "3", nullptr, de3, "||88|888|"},
        {1, "4", nullptr, de4, "08||88||9997"},
        // Above the user: the defaults are written, the picker replaces them.
        {1, "0", "3", de3, "||88|888|"},
        {1, "1", "", de1, "||88|888|9997"},
        {2, nullptr, nullptr, todas, "||||"},
        {2, "3", nullptr, de3, "||88|888|"},
        {2, "4", nullptr, de4, "08||88||9997"},
        {2, "2", "4", de4, "08||88||9997"},
        {2, "0", "", de0, "|36|88|888|9997"},
        // Health unit and forensic service: the frame is locked on their area.
        {3, nullptr, nullptr, "", nullptr},
        {4, nullptr, nullptr, "", nullptr},
    };
    for (const auto &f : filas) {
        SCOPED_TRACE(testing::Message() << "user " << f.usuario << ", profile "
                                        << (f.tecla ? f.tecla : "none"));
        session().iPerfilAcceso = f.usuario;
        catalog::ScriptedPickerOpener picker;
        if (f.picker && *f.picker)
            picker.answers.enqueue(catalog::PickerAnswer::byKey(QString::fromLatin1(f.picker)));
        u.clear();
        frmEnvios w(QStringLiteral("X "));
        w.show();
        ASSERT_TRUE(duvo::test::activate(&w));
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.cmdAceptar->hasFocus(); }, 3000));
        QLineEdit *perfil = w.txtDatos[CajaPerfil];
        if (f.tecla) {
            ASSERT_TRUE(duvo::test::tabTo(perfil));
            duvo::test::typeKeys(&w, f.tecla);
            QTest::qWait(50);
        }
        EXPECT_EQ(picker.opened.size(), f.picker ? 1 : 0);
        EXPECT_EQ(duvo::test::usableEntries(&w).join(' '), QString::fromLatin1(f.usables));
        if (f.valores) {
            QStringList valores;
            for (int c : {CajaSitio, CajaEntidad, CajaJurisdiccion, CajaMunicipio, CajaClues})
                valores << w.txtDatos[c]->text();
            EXPECT_EQ(valores.join('|'), QString::fromLatin1(f.valores));
        }
        EXPECT_EQ(duvo::test::notFree(&w), "");
        w.reject();
    }
}

// Typing a profile that fixes the institution ("2": "01", "4": "08") moves
// the focus on to the state with the institution written: no box may say the
// institution is missing. The profile box moves on before its defaults are
// written, so the institution, where the move put the focus, is locked by them:
// were it locked while still empty, the state entered in its place would warn
// "Especifique la Institución".
TEST_F(EnvioOpciones, AProfileThatFixesTheInstitutionWarnsOfNothing) {
    for (const char *tecla : {"2", "4"}) {
        SCOPED_TRACE(tecla);
        u.clear();
        frmEnvios w(QStringLiteral("X "));
        w.show();
        ASSERT_TRUE(duvo::test::activate(&w));
        ASSERT_TRUE(QTest::qWaitFor([&w] { return w.cmdAceptar->hasFocus(); }, 3000));
        ASSERT_TRUE(duvo::test::tabTo(w.txtDatos[CajaPerfil]));
        duvo::test::typeKeys(&w, tecla);
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w.txtDatos[CajaEntidad]->hasFocus(); }, 3000));
        QTest::qWait(50);
        EXPECT_TRUE(u.messages().isEmpty()) << u.messages().join('|').toStdString();
        w.reject();
    }
}

}  // namespace duvo::exchange
