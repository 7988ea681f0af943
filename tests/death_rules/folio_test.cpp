// The folio and control-folio rules and the duplicate-folio boxes.

#include "death_rules/folio_rules.h"
#include "rules_fixture.h"

namespace duvo::death_rules::test {

namespace {
// Title expected on every box in this file except the edit-from-original notice, which carries
// ui::defaultTitle(); the duplicate-folio boxes use it as well as the refusals.
const char *const kRefused = "Certificado de Defunción";

// Keeps only the message-box calls, in the order they were made, so boxes(sui)[i] is the i-th box
// even when status-bar calls were recorded between them.
QVector<ui::UiCall> boxes(const ui::ScriptedUi &sui) {
    QVector<ui::UiCall> out;
    for (const ui::UiCall &k : sui.calls)
        if (k.kind == "msgBox") out << k;
    return out;
}
}  // namespace

// The rows follow the order of the folio checks: empty, bad starting series, wrong length, a year
// above the configured one, then a passing folio and an older model that is accepted with a
// notice.
TEST_F(RulesTest, FolioChecksInOrder) {
    const struct {
        const char *folio;
        const char *message;  // nullptr: passes with no box
    } cases[] = {
        {"", "El Folio no puede ir sin datos....."},
        {"010000001", "La serie de inicio del Folio es inválido"},
        {"00", "La serie de inicio del Folio es inválido"},
        {"0312", "La serie de inicio del Folio es inválido"},
        {"04000001", "El Folio debe ser de 9 dígitos"},
        {"130000001",
         "El año del folio del Certificado de Defunción \rno puede ser MAYOR al configurado en "
         "la base de datos"},
        {"120000001", nullptr},
        {"040000001",
         "El modelo de certificado que está capturando (04) es MENOR al año configurado  \r para "
         "esta base de datos (2012), sin embargo se permitirá su captura."},
    };
    // Add mode, so leaving field 0 runs the folio rule.
    adding();
    for (const auto &k : cases) {
        sui.clear();
        form.texts[0] = QString::fromLatin1(k.folio);
        // reglaCampo(0) is the interactive rule run when the operator leaves the folio; its result
        // says whether the focus may leave.
        const bool left = c.reglaCampo(0);
        if (!k.message) {
            EXPECT_TRUE(left) << k.folio;
            EXPECT_TRUE(sui.messages().isEmpty()) << k.folio;
            continue;
        }
        ASSERT_NE(sui.lastBox(), nullptr) << k.folio;
        EXPECT_EQ(s(sui.lastMessage()), k.message);
        EXPECT_EQ(s(sui.lastBox()->title), kRefused);
        // Only a nine-digit folio starting "04" gets the notice. "040000001" passes with an
        // Information box and no beep, while "04000001" has eight digits and is refused with a
        // Critical box and one beep.
        const bool notice = QByteArray(k.folio).startsWith("04") && strlen(k.folio) == 9;
        EXPECT_EQ(left, notice) << k.folio;
        EXPECT_EQ(sui.lastBox()->icon, notice ? ui::Icon::Information : ui::Icon::Critical);
        EXPECT_EQ(sui.beeps, notice ? 0 : 1) << k.folio;
        if (!notice) {
            // The silent rule refuses it with the same box, then the frame beeps.
            sui.clear();
            // ControlesValidacion is the silent rule of the whole-record pass; after sui.clear()
            // its single beep is counted on its own.
            EXPECT_FALSE(ControlesValidacion(c, 0)) << k.folio;
            EXPECT_EQ(s(sui.lastMessage()), k.message);
            EXPECT_EQ(sui.beeps, 1);
        }
    }
    // Editing never runs the folio rule when the field is left.
    c.bModoAlta = false;
    c.bModoCambios = true;
    form.texts[0] = "";
    sui.clear();
    EXPECT_TRUE(c.reglaCampo(0));
    EXPECT_TRUE(sui.messages().isEmpty());
}

// Two stored rows, and only the first has this folio, so exactly one duplicate box is expected.
TEST_F(RulesTest, OneStoredCertificateIsOfferedForEditingOrConsulting) {
    insert({{"DEFFOLIO", "120000007"},
            {"DEFFOLIOCO", "000000001"},
            {"DEFCAUSABAS", "A09X"},
            {"DEFFECH_DEF", "02/02/2012"}});
    insert({{"DEFFOLIO", "120000001"}});
    adding();
    form.texts[0] = "120000007";
    // No means consult: the stored certificate is loaded in browse mode, as the checks below show.
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_TRUE(c.reglaCampo(0));
    ASSERT_EQ(sui.messages().size(), 1);
    // The box lists the stored row. With DEFCAUSABAS set it reads "Codificado = Si", and the date
    // comes from DEFFECH_DEF.
    EXPECT_EQ(s(sui.lastMessage()),
              "Los Datos de este Registro ya existen. \r\r"
              "Entidad        = 01\rFolio             = 120000007\r"
              "Folio de control  = 000000001\rTipo de hoja = CERTIFICADO ORIGINAL (HOJA BLANCA)\r"
              "Codificado    = Si\rFecha Defunción = 02/02/2012\r"
              "\rSi desea editar este registro oprima SI\r\rSi solo desea consultarlo oprima NO\r\r"
              "Si desea cancelar y corregir el folio oprima CANCELAR");
    EXPECT_EQ(sui.lastBox()->buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Exclamation);
    EXPECT_EQ(s(sui.lastBox()->title), kRefused);
    EXPECT_EQ(sui.beeps, 1);
    // Consulted: browse mode on the stored certificate.
    EXPECT_FALSE(c.editando());
    EXPECT_EQ(s(t(0)), "120000007");

    // Yes with an original sheet on both sides: edit mode on it.
    adding();
    // Sheet type "1" in the session, and a stored row without DEFTIPFORM, which the first box
    // shows as an original sheet.
    session().sTipoHojaSel = "1";
    form.texts[0] = "120000007";
    sui.clear();
    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(c.reglaCampo(0));
    // Yes gives this Information notice, then edit mode on the stored row, whose key
    // llaveMostrada() reports.
    EXPECT_EQ(s(sui.lastMessage()),
              "El certificado ya fué capturado previamente desde original, corrija los datos si "
              "es necesario");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(s(sui.lastBox()->title), s(ui::defaultTitle()));
    EXPECT_TRUE(c.bModoCambios);
    EXPECT_EQ(s(c.llaveMostrada().DEFFOLIO), "120000007");
}

// Three rows share one folio and differ only in control folio, so the boxes are numbered 1 to 3 in
// their titles.
TEST_F(RulesTest, SeveralStoredCertificatesAreOfferedOneAtATime) {
    for (const char *co : {"000000001", "000000002", "000000003"})
        insert({{"DEFFOLIO", "120000009"}, {"DEFFOLIOCO", co}});
    adding();
    form.texts[0] = "120000009";
    // Cancel on every box: the folio keeps the focus.
    for (int i = 0; i < 3; ++i) sui.answers.enqueue(ui::Answer::Cancel);
    // Cancel on all three boxes: the rule refuses, add mode stays, the focus stays on the folio
    // and bCambioPorCodigo is raised.
    EXPECT_FALSE(c.reglaCampo(0));
    ASSERT_EQ(sui.messages().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s(boxes(sui)[i].title),
                  QString("DUVO - REGISTRO %1 DE 3").arg(i + 1).toStdString());
    }
    EXPECT_TRUE(sui.messages()[1].startsWith(
        "El sistema encontró 3 registros con el número de folio: 120000009\r"
        "para revisar los registros coincidentes oprima el botón CANCELAR\r"
        "hasta recorrer la lista completa.\r\rREGISTRO 2 DE 3\r\r"
        "Entidad        = 01\rFolio             = 120000009\rFolio de control  = 000000002\r"));
    EXPECT_TRUE(sui.messages()[1].endsWith(
        "Si desea seguir revisando los registros o corregir el folio oprima CANCELAR\r"
        "hasta que no haya más coincidencias"));
    EXPECT_TRUE(c.bModoAlta);
    EXPECT_TRUE(form.focusOnTxt(0));
    EXPECT_TRUE(c.bCambioPorCodigo);

    // No on the second: that very certificate is shown, whatever the browse order.
    sui.clear();
    // Cancel on the first box and No on the second: the second row, with control folio "000000002"
    // in field 109, is shown in browse mode, and iBuscaMultiplePaso goes back to 0.
    sui.answers.enqueue(ui::Answer::Cancel);
    sui.answers.enqueue(ui::Answer::No);
    EXPECT_TRUE(c.reglaCampo(0));
    EXPECT_FALSE(c.editando());
    EXPECT_EQ(s(t(109)), "000000002");
    EXPECT_EQ(c.iBuscaMultiplePaso, 0);
}

TEST_F(RulesTest, EditingIsOfferedOnlyWhereChangesAreAllowed) {
    // Under profile 1, DEFMODIFICABF "1" on the first row gives it a consult-only OK/Cancel box;
    // the second row, without it, gets Yes/No/Cancel.
    insert({{"DEFFOLIO", "120000011"}, {"DEFFOLIOCO", "000000001"}, {"DEFMODIFICABF", "1"}});
    insert({{"DEFFOLIO", "120000011"}, {"DEFFOLIOCO", "000000002"}});
    session().iPerfilAcceso = 1;
    session().UsuarioActual.PerfilId = 1;
    adding();
    form.texts[0] = "120000011";
    // The first is locked at federal level: consult only. The second may be edited.
    sui.answers.enqueue(ui::Answer::Cancel);
    sui.answers.enqueue(ui::Answer::Cancel);
    EXPECT_FALSE(c.reglaCampo(0));
    ASSERT_EQ(sui.messages().size(), 2);
    EXPECT_EQ(boxes(sui)[0].buttons, ui::Buttons::OKCancel);
    EXPECT_TRUE(sui.messages()[0].contains("Si desea consultar este registro oprima SI"));
    EXPECT_EQ(boxes(sui)[1].buttons, ui::Buttons::YesNoCancel);

    // Profile 3 with one stored certificate: a stop box, and the folio is corrected.
    insert({{"DEFFOLIO", "120000012"}, {"DEFTIPFORM", "2"}});
    // Under profile 3 one stored row gives a Critical OK box and the rule returns false. With no
    // control folio, cause or date stored, the box has no control-folio or date line and reads
    // "Codificado = No"; DEFTIPFORM "2" reads as a recovered sheet.
    session().iPerfilAcceso = 3;
    form.texts[0] = "120000012";
    sui.clear();
    EXPECT_FALSE(c.reglaCampo(0));
    EXPECT_EQ(s(sui.lastMessage()),
              "Los Datos de este Registro ya existen. \r\rEntidad        = 01\r"
              "Folio             = 120000012\r"
              "Tipo de hoja = CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)\rCodificado    = No");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(sui.lastBox()->buttons, ui::Buttons::OK);
}

TEST_F(RulesTest, EditingAnOriginalFromACopyOnlyShowsIt) {
    // A row stored from an original (DEFTIPFORM "1") while the session keys sheet type "2": Yes
    // gets a notice, and the certificate is shown in browse mode instead of being edited.
    insert({{"DEFFOLIO", "120000013"}, {"DEFTIPFORM", "1"}});
    session().sTipoHojaSel = "2";
    adding();
    form.texts[0] = "120000013";
    sui.answers.enqueue(ui::Answer::Yes);
    EXPECT_TRUE(c.reglaCampo(0));
    EXPECT_EQ(s(sui.lastMessage()),
              "El certificado que está intentando editar ya fué capturado desde un formato "
              "ORIGINAL, por lo tanto no se permitirá la edición");
    EXPECT_FALSE(c.editando());
    EXPECT_EQ(s(t(0)), "120000013");
}

TEST_F(RulesTest, SilentFolioRuleAcceptsAStoredFolio) {
    insert({{"DEFFOLIO", "120000014"}});
    adding();
    form.texts[0] = "120000014";
    // The silent folio rule passes a folio that is already stored, with no duplicate boxes.
    EXPECT_TRUE(ControlesValidacion(c, 0));
    EXPECT_TRUE(sui.messages().isEmpty());
}

TEST_F(RulesTest, ControlFolioIsPaddedOrRefused) {
    adding();
    form.texts[109] = "123";
    // The flag is raised beforehand so the test can show that the passing rule lowers it.
    c.bCambioPorCodigo = true;
    EXPECT_TRUE(c.reglaCampo(109));
    // The control folio is left-padded with zeros to nine digits: "123" becomes "000000123".
    EXPECT_EQ(s(t(109)), "000000123");
    EXPECT_FALSE(c.bCambioPorCodigo);  // the pass step

    // Blanks alone count as empty: three spaces are refused with a Critical box and one beep.
    form.texts[109] = "   ";
    EXPECT_FALSE(c.reglaCampo(109));
    EXPECT_EQ(s(sui.lastMessage()), "El Folio de Control no puede ir sin datos");
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(sui.beeps, 1);
}

}  // namespace duvo::death_rules::test
