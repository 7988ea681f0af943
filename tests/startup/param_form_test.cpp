// The start-parameter rules without a window, over a form of plain texts and
// locks: what each profile locks and fills, the checks on entering a box, the
// boxes Aceptar asks for, and Cancelar's result.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <optional>

#include <QDir>
#include <QFile>

#include "maintenance/catalog_update.h"
#include "param_fixture.h"
#include "startup/param_form.h"

using namespace duvo;
using namespace duvo::startup;

namespace {

// Texts and locks by box; a change of text runs the change rules, as the
// window's boxes do.
class FakeForm : public ParametrosInicioForm {
public:
    // The controller under test, built over this form. escribe hands each change of a box to it,
    // and its rules read and write the form back through the overrides below.
    ControladorParamInicio control{*this};
    // Text of each box by box number. A box never written reads as an empty QString through
    // value().
    QMap<int, QString> textos;
    // Locked boxes. Tests assign the whole set to start a case with given locks.
    QSet<int> bloqueadas;
    // Description texts by label number, as descripcion leaves them.
    QMap<int, QString> etiquetas;
    // Last box a rule sent the focus to. It stays empty while no rule has moved the focus, which
    // the tests read as the focus staying put.
    std::optional<int> enfocada;
    bool edicion = false;
    // Filled only by cierra, so an empty value means the rules did not close the form.
    std::optional<ResultadoParamInicio> resultado;

    QString texto(int caja) const override { return textos.value(caja); }
    // An unchanged text returns before anything is stored, so a rule that writes a box's current
    // value starts no further change rules. A negative box number stores its text without running
    // alCambiar.
    void escribe(int caja, const QString &text) override {
        if (textos.value(caja) == text) return;
        textos[caja] = text;
        if (caja >= 0) control.alCambiar(caja);
    }
    bool bloqueado(int caja) const override { return bloqueadas.contains(caja); }
    // Locking inserts the box and unlocking removes it. Repeating either changes nothing, since a
    // QSet holds one entry per box.
    void bloquea(int caja, bool locked) override {
        if (locked)
            bloqueadas.insert(caja);
        else
            bloqueadas.remove(caja);
    }
    // Keeps only the latest box, so a test sees where a chain of rules finally left the focus.
    void enfoca(int caja) override { enfocada = caja; }
    void descripcion(int etiqueta, const QString &text) override { etiquetas[etiqueta] = text; }
    void muestraEdicion(bool e) override { edicion = e; }
    bool enEdicion() const override { return edicion; }
    void cierra(ResultadoParamInicio r) override { resultado = r; }
};

// ParamHome supplies the ui, picker, session and loginAs that these tests use; ParamForm adds
// nothing to it.
class ParamForm : public test::ParamHome {};

TEST_F(ParamForm, EachProfileLocksAndFillsItsBoxes) {
    // Institution, state, jurisdiction, municipality, CLUES: "" is an open box.
    struct Caso {
        const char *perfil;
        QStringList valores;
    };
    // One row for each of profiles 0 to 4. For example, profile "2" fixes institution 01,
    // municipality 888 and CLUES 9997, and leaves state and jurisdiction open and empty.
    const QList<Caso> casos{
        {"0", {"", "36", "88", "888", "9997"}},
        {"1", {"", "", "88", "888", "9997"}},
        {"2", {"01", "", "", "888", "9997"}},
        {"3", {"", "", "88", "888", ""}},
        {"4", {"08", "", "88", "", "9997"}},
    };
    // Same order as each row's valores, so valores[i] is the expected text of cajas[i].
    const int cajas[] = {CajaInstitucion, CajaEstado, CajaJurisdiccion, CajaMunicipio, CajaClues};
    for (const Caso &c : casos) {
        FakeForm f;
        // Leftovers of another profile are cleared and open boxes unlocked.
        f.textos[CajaEstado] = QStringLiteral("14");
        // Every box starts locked and the state holds 14. A row passes only if its profile's
        // set-up both clears the leftover and unlocks each open box.
        f.bloqueadas = {CajaInstitucion, CajaEstado, CajaJurisdiccion, CajaMunicipio, CajaClues};
        // Writing the profile box runs alCambiar(CajaPerfil), which applies that profile's set-up
        // to the five boxes.
        f.escribe(CajaPerfil, QString::fromLatin1(c.perfil));
        for (int i = 0; i < 5; ++i) {
            const QString &v = c.valores.at(i);
            EXPECT_EQ(f.texto(cajas[i]), v) << c.perfil << " box " << cajas[i];
            // A box is expected to be locked exactly when its row gives it a fixed value.
            EXPECT_EQ(f.bloqueado(cajas[i]), !v.isEmpty()) << c.perfil << " box " << cajas[i];
        }
    }
    // An unknown profile clears the boxes and keeps their locks.
    FakeForm f;
    f.textos[CajaEstado] = QStringLiteral("14");
    f.bloqueadas = {CajaEstado};
    // Profile 7 has no row in the table above.
    f.escribe(CajaPerfil, QStringLiteral("7"));
    EXPECT_EQ(f.texto(CajaEstado), QString());
    // The lock set is compared whole: nothing was locked or unlocked.
    EXPECT_EQ(f.bloqueadas, QSet<int>{CajaEstado});
}

TEST_F(ParamForm, EnteringABoxNeedsTheBoxesBeforeIt) {
    struct Caso {
        int caja;
        QMap<int, QString> llenas;
        int falta;  // -2: enters
        const char *mensaje;
    };
    // Each row fills only the boxes it lists. The CLUES rows show that institution 01 with state
    // 14 still needs the jurisdiction, while institution 03 with state 14 may enter.
    const QList<Caso> casos{
        {CajaPerfil, {}, CajaAno, "Especifique el Año"},
        {CajaInstitucion, {{CajaAno, "2012"}}, CajaPerfil, "Especifique el Perfil"},
        {CajaMunicipio, {{CajaPerfil, "3"}}, CajaInstitucion, "Especifique la Institución"},
        {CajaJurisdiccion, {}, CajaEstado, "Especifique la Entidad Federativa"},
        {CajaClues, {{CajaInstitucion, "03"}}, CajaEstado, "Especifique la Entidad Federativa"},
        {CajaClues, {{CajaInstitucion, "01"}, {CajaEstado, "14"}}, CajaJurisdiccion,
         "Especifique la Jurisdicción Sanitaria"},
        {CajaClues, {{CajaInstitucion, "03"}, {CajaEstado, "14"}}, -2, ""},
        {CajaAno, {}, -2, ""},
    };
    for (const Caso &c : casos) {
        // Messages are cleared for each row, so each check sees only that row's message.
        ui.clear();
        FakeForm f;
        f.textos = c.llenas;
        // alEntrar returns whether the box may be entered. When it may not, the rule shows one
        // message and moves the focus.
        const bool entra = f.control.alEntrar(c.caja);
        EXPECT_EQ(entra, c.falta == -2) << "box " << c.caja;
        if (entra) {
            EXPECT_TRUE(ui.messages().isEmpty());
            // An allowed entry leaves enfocada empty: the rules did not move the focus.
            EXPECT_FALSE(f.enfocada.has_value());
            continue;
        }
        EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(c.mensaje)}) << "box " << c.caja;
        // A refused entry sends the focus to the first missing box, which is c.falta.
        EXPECT_EQ(f.enfocada, c.falta) << "box " << c.caja;
    }
}

TEST_F(ParamForm, AceptarAsksForTheProfilesBoxesAndOpensALockedOne) {
    // Logged in as user 1. The third row shows that profile 0 is above this user.
    loginAs(1);
    struct Caso {
        QMap<int, QString> llenas;
        int caja;
        const char *mensaje;
    };
    const QList<Caso> casos{
        {{}, CajaAno, "Especifique el año a capturar"},
        {{{CajaAno, "2012"}}, CajaPerfil, "Es necesario que defina un perfil de captura"},
        {{{CajaAno, "2012"}, {CajaPerfil, "0"}}, CajaPerfil,
         "No puede configurar el sistema con un perfil superior al del usuario."},
        {{{CajaAno, "2012"}, {CajaPerfil, "1"}}, CajaInstitucion, "Especifique la Institución"},
        {{{CajaAno, "2012"}, {CajaPerfil, "2"}}, CajaEstado, "Especifique la Entidad Federativa"},
        {{{CajaAno, "2012"}, {CajaPerfil, "3"}, {CajaEstado, "14"}, {CajaInstitucion, "03"}},
         CajaClues, "Especifique la CLUES"},
        {{{CajaAno, "2012"}, {CajaPerfil, "4"}, {CajaEstado, "14"}}, CajaMunicipio,
         "Especifique la localización del Servicio Médico Forense"},
    };
    for (const Caso &c : casos) {
        ui.clear();
        FakeForm f;
        f.textos = c.llenas;
        // Only the box that Aceptar should ask for is locked, so the test can check that Aceptar
        // unlocks it before focusing it.
        f.bloqueadas = {c.caja};
        // Button 0 is Aceptar. A refusal shows one message, unlocks and focuses the box, and
        // leaves the form open.
        f.control.boton(0);
        EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(f.enfocada, c.caja) << c.mensaje;
        EXPECT_FALSE(f.bloqueado(c.caja)) << c.mensaje;
        // No result: a refused Aceptar does not close the form.
        EXPECT_FALSE(f.resultado.has_value()) << c.mensaje;
    }
}

TEST_F(ParamForm, CancelarEndsTheProgramOnlyOnAFirstConfiguration) {
    // bParamSinConfigurar -1 marks a first configuration; 0 marks one already configured.
    for (const int modo : {-1, 0}) {
        session().bParamSinConfigurar = modo;
        FakeForm f;
        // Button 1 is Cancelar.
        f.control.boton(1);
        EXPECT_EQ(f.resultado, modo == 0 ? ResultadoParamInicio::Cancelado
                                         : ResultadoParamInicio::TerminarPrograma);
    }
}

TEST_F(ParamForm, APickListWithNothingToOfferLetsTheFocusGo) {
    // Profile 4 fixes institution 08, of which the template has no health unit:
    // no state can be offered. The box is emptied and left, so that the
    // operator is not held there with Cancelar as the only way out.
    const QString kSinDatos = QStringLiteral("No hay datos en el Catálogo, verifique por favor.....");
    FakeForm f;
    // Each write runs the change rules in keying order: the year, then profile 4, which fixes
    // institution 08, then state 14.
    f.escribe(CajaAno, QStringLiteral("2012"));
    f.escribe(CajaPerfil, QStringLiteral("4"));
    f.escribe(CajaEstado, QStringLiteral("14"));
    // The check returns true although the state was not accepted. With an empty list the box is
    // emptied and the focus may leave.
    EXPECT_TRUE(f.control.validaCampo(CajaEstado));
    // The field is not marked rejected, so nothing holds the focus in it.
    EXPECT_FALSE(f.control.bCampoRechazado);
    EXPECT_EQ(f.texto(CajaEstado), QString());
    EXPECT_EQ(ui.lastMessage(), kSinDatos);
    // No picker opened, because there was no row to offer.
    EXPECT_TRUE(picker.opened.isEmpty());
    // Aceptar still asks for the state.
    ui.clear();
    // With the state emptied, Aceptar still refuses and asks for it.
    f.control.boton(0);
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("Especifique la Entidad Federativa")});
    EXPECT_FALSE(f.resultado.has_value());

    // A list that has rows still holds the focus until a code is taken.
    ui.clear();
    FakeForm g;
    g.escribe(CajaAno, QStringLiteral("2012"));
    // Profile 1 with institution 01 gives a state list that has rows, so state 09 opens the
    // picker.
    g.escribe(CajaPerfil, QStringLiteral("1"));
    g.escribe(CajaInstitucion, QStringLiteral("01"));
    g.escribe(CajaEstado, QStringLiteral("09"));
    // The fixture's picker has no queued answer here, so the list ends without a choice and the
    // check returns false.
    EXPECT_FALSE(g.control.validaCampo(CajaEstado));  // the picker is cancelled
    EXPECT_TRUE(g.control.bCampoRechazado);
    EXPECT_EQ(picker.opened.size(), 1);
    // A cancelled list leaves the typed code in the box.
    EXPECT_EQ(g.texto(CajaEstado), QStringLiteral("09"));
}

// A new installation configured with the sample catalogue package, box by box
// as the operator keys them, for every profile.
TEST(SampleConfiguration, EveryProfileCanBeConfiguredFromEmptyDataFolders) {
    // Sets the users' hash cost to its minimum before any case makes its supervisor.
    users::setHashCost(users::HashCost::Minimum);
    struct Caso {
        int perfil;
        // Each pair is keyed after the year and the profile, in the order given, since entering a
        // box needs the boxes before it.
        QList<QPair<int, QString>> cajas;  // in keying order
        // Name of the working database that Aceptar is expected to create in the data folder for
        // this profile.
        const char *archivo;
    };
    const Caso casos[] = {
        {0, {{CajaInstitucion, "01"}}, "DUVO1236_01.mdb"},
        {1, {{CajaInstitucion, "01"}, {CajaEstado, "01"}}, "DUVO1201_01.mdb"},
        {2, {{CajaEstado, "01"}, {CajaJurisdiccion, "02"}}, "DUVO1201_0102.mdb"},
        {3, {{CajaInstitucion, "02"}, {CajaEstado, "14"}, {CajaClues, "JCIMS000011"}},
         "DUVO1214_JCIMS000011.mdb"},
        {4, {{CajaEstado, "14"}, {CajaMunicipio, "039"}}, "DUVO1214_SEMEFO039.mdb"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.perfil);
        // A fresh temporary home for each case, so every profile starts from empty data folders.
        test::TempHome home;
        // Settings are pointed into this home's config file and then cleared, so no parameters
        // stored by an earlier case are read back.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.file(QStringLiteral("config")));
        QSettings().clear();
        // Each case has its own scripted ui and picker, so messages and opened lists are counted
        // per case.
        ui::ScriptedUi ui;
        catalog::ScriptedPickerOpener picker;  // any pick list opened fails below
        session().reset();
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        maintenance::UpdateOptions o;
        // Only the template base DUVO0000.mdb is updated from the sample package.
        o.onlyBases = {QStringLiteral("DUVO0000.mdb")};
        ASSERT_FALSE(maintenance::actualizaCatalogos(QStringLiteral(DUVO_SAMPLE_PACKAGE), o).failure);
        // The template is opened on the shared connection and recorded as the session's database
        // before the supervisor is made.
        ASSERT_TRUE(db::openCnBD(paths::plantillaPath(), &e)) << e.toStdString();
        session().sRutaBD = paths::plantillaPath();
        session().sRutaDatos = paths::datosDir();
        ASSERT_NO_FATAL_FAILURE(test::primerSupervisor());

        FakeForm f;
        // Activation runs first and edit state second. The boxes are keyed only after both.
        f.control.activa();
        f.control.entraEdicion();
        // Keys one box as an operator does. The box must be open, the write runs the change rules,
        // the leave check must accept the text, and then alSalir runs. An ASSERT failure here ends
        // only this call of the lambda, not the whole case.
        auto teclea = [&](int caja, const QString &texto) {
            ASSERT_FALSE(f.bloqueado(caja)) << "box " << caja;
            f.escribe(caja, texto);
            ASSERT_TRUE(f.control.validaCampo(caja))
                << "box " << caja << ": " << ui.messages().join(QStringLiteral(" | ")).toStdString();
            f.control.alSalir(caja);
        };
        teclea(CajaAno, QStringLiteral("2012"));
        teclea(CajaPerfil, QString::number(c.perfil));
        for (const auto &[caja, texto] : c.cajas) teclea(caja, texto);
        // No box needed a pick list: each keyed code was accepted as typed.
        EXPECT_TRUE(picker.opened.isEmpty());
        // Yes is queued for Aceptar's question about creating the working database.
        ui.answers.enqueue(ui::Answer::Yes);  // create the working database
        f.control.boton(0);
        // Aplicado means Aceptar passed every check and applied the parameters.
        EXPECT_EQ(f.resultado, ResultadoParamInicio::Aplicado)
            << ui.messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(QFile::exists(paths::datosDir() + QLatin1Char('/') + QLatin1String(c.archivo)))
            << QDir(paths::datosDir()).entryList().join(QLatin1Char(' ')).toStdString();
        // The session's current user ends with the configured profile.
        EXPECT_EQ(session().UsuarioActual.PerfilId, c.perfil);
        // Both connections are closed before the next case opens its own template in a new home.
        catalog::cierraPlantilla();
        db::closeCnBD();
    }
    // Resets the session once all cases are done, leaving no configured user behind.
    session().reset();
}

}  // namespace
