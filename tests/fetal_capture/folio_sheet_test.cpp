// Folio rule and sheet type of a new or changed fetal certificate.

#include "fetal_capture/folio_sheet.h"
#include "fetal_fixture.h"
#include "search_queries/testing/sheet_type_dialog_scripted.h"

namespace duvo::fetal_capture::test {
namespace {

using search::SheetTypeAnswer;

// Each row checks that the three rule functions agree. When copiaForzada is true, cause validation
// is refused and the sheet type is "2". Otherwise validation is allowed and the type is "0". The
// same profile can go either way by place: profile 0 is forced at "05" but not at "08" or "01".
TEST(FetalSheet, CopyIsForcedByProfileAndCapturePlace) {
    const struct { int perfil; const char *lugar; bool forzada; } casos[] = {
        {0, "05", true},  {1, "02", true},  {1, "07", true},  {0, "08", false}, {0, "01", false},
        {2, "05", false}, {2, "01", false}, {3, "01", true},  {4, "09", true},
    };
    for (const auto &c : casos) {
        const LugarPerfil lp{c.perfil, QString::fromLatin1(c.lugar)};
        // Labels any failure with the row's profile and place, since all rows share one loop.
        SCOPED_TRACE(std::to_string(c.perfil) + " " + c.lugar);
        EXPECT_EQ(copiaForzada(lp), c.forzada);
        EXPECT_EQ(PermiteValidarCausas(lp), !c.forzada);
        EXPECT_EQ(AsignaTipoHoja(lp), c.forzada ? "2" : "0");
    }
}

// For a new certificate, hojaDeAlta either forces the copy without asking, or opens the sheet-type
// dialog exactly once and derives the sheet from its answer. Outside "01" any answer becomes "2".
// At "01" the answer stands. A cancel gives "0".
TEST_F(FetalDb, ANewCertificateGetsTheForcedCopyOrTheDialogsAnswer) {
    const struct {
        int perfil;
        const char *lugar;
        std::optional<const char *> respuesta;  // nothing: the dialog must not open
        const char *hoja;                        // "0": cancelled
        const char *sTipoHojaSel;                // the session's value afterwards
    } casos[] = {
        {0, "05", std::nullopt, "2", "1"},  // forced, the session keeps its earlier value
        {4, "01", std::nullopt, "2", "1"},
        {3, "01", std::nullopt, "2", "2"},  // profile 3 sets it
        {2, "05", "1", "2", "2"},           // outside "01" the answer is the copy
        {0, "08", "1", "2", "2"},
        {0, "01", "1", "1", "1"},
        {1, "01", "2", "2", "2"},
        {2, "01", "", "0", "0"},            // cancelled
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.perfil) + " " + c.lugar);
        search::ScriptedSheetTypeOpener opener;
        // The session is reset on every row so rows do not depend on each other. Starting
        // sTipoHojaSel at "1" shows whether a forced row keeps it (profiles 0 and 4) or sets it to
        // "2" (profile 3).
        session().sTipoHojaSel = QStringLiteral("1");
        session().bCapturaAlta = false;
        session().bCapturaCambios = true;  // left over by the death window: must not matter
        if (c.respuesta)
            opener.answers << (QString::fromLatin1(*c.respuesta).isEmpty()
                                   ? SheetTypeAnswer::cancel()
                                   : SheetTypeAnswer::choose(QString::fromLatin1(*c.respuesta)));
        const HojaAlta a = hojaDeAlta({c.perfil, QString::fromLatin1(c.lugar)});
        EXPECT_EQ(a.preguntada, c.respuesta.has_value());
        // ASSERT rather than EXPECT, so requests[0] is never read from an empty list.
        ASSERT_EQ(opener.requests.size(), c.respuesta ? 1 : 0);
        if (c.respuesta) {
            EXPECT_EQ(opener.requests[0].mode, search::SheetTypeMode::Adding);
            EXPECT_TRUE(session().bCapturaAlta);
        }
        // A result counts as cancelled exactly when the sheet is "0", as in the last row with its
        // empty answer.
        EXPECT_EQ(a.cancelada, QLatin1String(c.hoja) == QLatin1String("0"));
        EXPECT_EQ(a.hoja, c.hoja);
        EXPECT_EQ(session().sTipoHojaSel, c.sTipoHojaSel);
        // No row, not even the cancelled one, may show a message box.
        EXPECT_TRUE(scripted.messages().isEmpty()) << s(scripted.messages().join("|"));
    }
}

// The stored sheet is compared with the dialog answer. Going from stored "1" to "2" is refused and
// leaves hoja empty. An answer of "0" cancels. An empty stored sheet accepts any answer.
TEST(FetalSheet, AChangeMayNotBringACopyOverAnOriginal) {
    const struct { const char *guardada, *respuesta; bool cancelada, rechazada; const char *hoja; } casos[] = {
        {"1", "2", false, true, ""},
        {"2", "1", false, false, "1"},
        {"1", "1", false, false, "1"},
        {"2", "2", false, false, "2"},
        {"", "2", false, false, "2"},
        {"", "1", false, false, "1"},
        {"1", "0", true, false, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.guardada) + "->" + c.respuesta);
        const HojaCambio h = reglaHojaCambio(QString::fromLatin1(c.guardada), QString::fromLatin1(c.respuesta));
        EXPECT_EQ(h.cancelada, c.cancelada);
        EXPECT_EQ(h.rechazada, c.rechazada);
        EXPECT_EQ(h.hoja, c.hoja);
    }
    // The refusal text is compared exactly, including the carriage return and the trailing space.
    EXPECT_EQ(reglaHojaCambio(QStringLiteral("1"), QStringLiteral("2")).mensaje,
              "Error Hoja de Captura: 2\rNo se pueden realizar cambios de Hoja 2(Copia) a Hoja 1(Original) ");
}

// hojaDeCambio reads the sheet stored for the folio and then applies reglaHojaCambio to the
// dialog's answer. The folio is stored here with sheet "1".
TEST_F(FetalDb, AChangeComparesWithTheSheetStoredForTheFolioOnScreen) {
    RegistroFetal r;
    AsignaVariables(formaCompleta(), QStringLiteral("05"), &r);
    r.idTipoHojaCertificado = QStringLiteral("1");
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);

    search::ScriptedSheetTypeOpener opener;
    opener.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    // Capture place "05": the answer is the copy, refused over the stored original.
    HojaCambio h = hojaDeCambio(db, QStringLiteral("250000123"), {2, QStringLiteral("05")});
    // The refusal is reported in an Information box titled "Validación de datos", not as an error.
    EXPECT_TRUE(h.rechazada);
    ASSERT_NE(scripted.lastBox(), nullptr);
    EXPECT_EQ(scripted.lastBox()->title, "Validación de datos");
    EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Information);
    // The dialog opens in Adding mode even when a stored certificate is being changed.
    EXPECT_EQ(opener.requests.value(0).mode, search::SheetTypeMode::Adding);

    opener.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    // At "01" the answer "1" is kept, so it matches the stored original and is accepted.
    h = hojaDeCambio(db, QStringLiteral("250000123"), {2, QStringLiteral("01")});
    EXPECT_FALSE(h.rechazada);
    EXPECT_EQ(h.hoja, "1");

    // A folio with no stored sheet accepts any answer.
    opener.answers << SheetTypeAnswer::choose(QStringLiteral("2"));
    // Folio 250000999 was never inserted, so its stored sheet is empty and the copy "2" passes.
    h = hojaDeCambio(db, QStringLiteral("250000999"), {2, QStringLiteral("01")});
    EXPECT_FALSE(h.rechazada);
    EXPECT_EQ(h.hoja, "2");
}

// reglaFolio returns an empty string when the folio is accepted, otherwise the first refusal. The
// rows show the order of the checks: empty, then zero ("00000" is called zero before its length is
// checked), then nine digits, then year, then duplicate. A folio starting "15" is refused against
// year 2014, while one starting "14" passes.
TEST_F(FetalDb, FolioRuleRefusalsInOrder) {
    RegistroFetal r;
    AsignaVariables(formaCompleta(QStringLiteral("140000077")), QStringLiteral("05"), &r);
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    const QString anio = QStringLiteral("2014");
    const struct { const char *folio; const char *mensaje; } casos[] = {
        {"", "El Folio no puede ir sin datos....."},
        {"000000000", "El Folio no puede ser cero....."},
        {"00000", "El Folio no puede ser cero....."},
        {"14000001", "El Folio debe ser de 9 dígitos"},
        {"150000001", "El año del folio del Certificado de Defunción \rno puede ser MAYOR al configurado en la base de datos"},
        {"140000077", "El folio: 140000077, ya exise en la base de datos"},
        {"140000001", ""},
        {"000000001", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(reglaFolio(db, QString::fromLatin1(c.folio), anio), QString::fromUtf8(c.mensaje)) << c.folio;

    // muestraReglaFolio shows a refusal with one beep and a Critical box under the default title.
    muestraReglaFolio(reglaFolio(db, QStringLiteral("000000000"), anio));
    EXPECT_EQ(scripted.beeps, 1);
    ASSERT_NE(scripted.lastBox(), nullptr);
    EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(scripted.lastBox()->title, ui::defaultTitle());
}

}  // namespace
}  // namespace duvo::fetal_capture::test
