// CURP form, ICD-10 code reasons and the record module's look-ups.

#include "death_record/checks.h"
#include "death_record/lookups.h"
#include "record_fixture.h"

namespace duvo::death_record::test {
namespace {

// Tests the CURP position-class check, the ICD-10 code check that returns a reason code, and the
// catalogue description look-ups of the death-record module. The CURP test calls a plain function
// on strings. The ICD-10 and look-up tests run against the catalogue database of the RecordDb
// fixture, through the Cie10 and Lookups subclasses. Table-driven cases stream their name or input
// on failure, so a failing row can be identified. Some tests also read the session's
// incomplete-date flag and the scripted message boxes.
TEST(ValidaCURP, PositionClasses) {
    // Each case pairs an input with whether every position it has fits its class. The short, empty
    // and overlong rows show that length alone never refuses a CURP.
    struct Caso { const char *curp; bool ok; } casos[] = {
        {"GOLM800101HDFRPR09", true},
        {"golm800101hdfrpr09", true},   // upper-cased before the test
        {"GOLM800101MDFRPRA9", true},   // 17 and 18: letter or digit
        {"GOLM800101XDFRPR0Z", true},
        {"GOLM800101ADFRPR09", false},  // 11 only H, M, X
        {"GOLM800101 DFRPR09", false},
        {"GOLM80O101HDFRPR09", false},  // 5 to 10 digits only
        {"G0LM800101HDFRPR09", false},  // 1 to 4 letters only
        {"GOLM800101HDFRP109", false},  // 12 to 16 letters only
        {"GOÑM800101HDFRPR09", false},  // Ñ belongs to no class
        {"GÓLM800101HDFRPR09", false},
        {"GOLM80", true},               // shorter: the positions it has fit
        {"", true},
        {"GOLM800101HDFRPR09??", true}, // judged on the first 18
        {"NO ESPECIFICADO", false},
    };
    // Decoding as UTF-8 makes Ñ and Ó one character each, so those rows fail on the class of that
    // single position.
    for (const Caso &c : casos)
        EXPECT_EQ(fnValidaCURP(QString::fromUtf8(c.curp)), c.ok) << c.curp;
}

// Groups the ICD-10 tests under their own name while they share the RecordDb catalogue.
class Cie10 : public RecordDb {};

TEST_F(Cie10, ReasonTable) {
    // Fields, in order: case name, code, sex key, age-unit key and age, whether the code is the
    // basic cause, the duration's unit key and amount, and the expected reason.
    struct Caso {
        const char *nombre;
        const char *clave;
        int sexo, claveEdad, edad;
        bool basica;
        int claveTiempo, tiempo;
        int razon;
    };
    // Rows that share a code differ in one input, to pin down which reason each input triggers.
    // For E100 at age 60 in unit 3, a duration of 20 gives kCie10EdadMayor, but a duration of 5
    // gives kCie10InicioFuera. The basic-cause rows fix the order of the flag checks: the asterisk
    // is tested before the not-a-basic-cause flag, and that flag before removal.
    const Caso casos[] = {
        {"passes", "A000", 1, 3, 40, false, 3, 2, kCie10Valido},
        {"not in the catalogue", "ZZZZ", 1, 3, 40, false, 0, 0, kCie10Inexistente},
        {"males only, sex not specified", "C61X", 9, 3, 60, false, 1, 10, kCie10Sexo},
        {"males only, female", "C61X", 2, 3, 60, false, 1, 10, kCie10Sexo},
        {"males only, male", "C61X", 1, 3, 60, false, 1, 10, kCie10Valido},
        {"age unit finer than the lower limit", "E100", 1, 2, 5, false, 1, 3, kCie10UnidadMenor},
        {"same unit, below the lower limit", "E100", 2, 3, 10, false, 1, 3, kCie10EdadMenor},
        {"same unit, above the upper limit", "E100", 2, 3, 60, false, 3, 20, kCie10EdadMayor},
        {"onset outside the interval", "E100", 2, 3, 60, false, 3, 5, kCie10InicioFuera},
        {"onset below the interval", "E100", 2, 3, 20, false, 3, 10, kCie10InicioFuera},
        {"age unit coarser than the upper limit", "P070", 1, 3, 2, false, 1, 1, kCie10UnidadMayor},
        {"same unit, above the upper limit in days", "P070", 1, 1, 28, false, 1, 1, kCie10EdadMayor},
        {"minutes against zero hours", "P070", 1, 4, 30, false, 4, 10, kCie10Valido},
        {"minutes rank below hours: too young", "P071", 1, 4, 30, false, 4, 10, kCie10UnidadMenor},
        {"minutes are not too old for a limit in days", "P072", 1, 4, 30, false, 4, 10, kCie10Valido},
        {"hours within days", "P071", 1, 0, 5, false, 0, 2, kCie10Valido},
        {"age not specified skips the limits", "A000", 1, 9, 999, false, 0, 0, kCie10Valido},
        {"age not applicable skips the limits", "E100", 1, 8, 888, false, 0, 0, kCie10Valido},
        {"perinatal since birth: duration = age", "P070", 1, 3, 5, false, 3, 5, kCie10Valido},
        {"perinatal since birth: duration = age - 1", "P070", 1, 3, 5, false, 3, 4, kCie10Valido},
        {"perinatal not since birth", "P070", 1, 3, 5, false, 3, 3, kCie10UnidadMayor},
        {"non-numeric lower limit is no limit", "Q000", 1, 3, 5, false, 1, 3, kCie10Valido},
        {"non-numeric lower limit, upper still holds", "Q000", 1, 3, 12, false, 1, 3, kCie10EdadMayor},
        {"asterisk code on a cause line", "G01X", 1, 3, 40, false, 1, 3, kCie10Valido},
        {"asterisk code as basic cause, before No_CBD", "G01X", 1, 3, 40, true, 0, 0, kCie10Asterisco},
        {"not a basic cause, before the removal flag", "R99X", 1, 3, 40, true, 0, 0, kCie10NoCausaBasica},
        {"removed code as basic cause", "B99Z", 1, 3, 40, true, 0, 0, kCie10Eliminado},
        {"removed code on a cause line", "B99Z", 1, 3, 40, false, 1, 3, kCie10Valido},
        {"flags compare exactly ('t' is no asterisk)", "I10X", 1, 3, 40, true, 0, 0, kCie10Valido},
    };
    // An empty record holds no cause lines, so every row here is judged only on the arguments
    // passed.
    const RegistroCertDef vacio;
    for (const Caso &c : casos) {
        QSqlError e;
        // Passing an error slot keeps any database failure out of the message boxes. The next
        // expectation confirms that no row took that path.
        EXPECT_EQ(fnValidaCodigoCIE10(QString::fromLatin1(c.clave), c.sexo, c.claveEdad, c.edad, c.basica,
                                      c.claveTiempo, c.tiempo, vacio, &e),
                  c.razon)
            << c.nombre;
        EXPECT_EQ(e.type(), QSqlError::NoError) << c.nombre;
    }
}

TEST_F(Cie10, IncompleteDateSkipsEveryCheckButTheCatalogue) {
    session().bFechaIncompleta = true;
    const RegistroCertDef r;
    EXPECT_EQ(fnValidaCodigoCIE10(QStringLiteral("ZZZZ"), 1, 3, 40, false, 0, 0, r), kCie10Inexistente);
    // C61X is for males only, so sex 2 would give kCie10Sexo if the flag were not set.
    EXPECT_EQ(fnValidaCodigoCIE10(QStringLiteral("C61X"), 2, 3, 1, true, 0, 0, r), kCie10Valido);
}

TEST_F(Cie10, PerinatalBasicCauseCarriedSinceBirthOnACauseLine) {
    RegistroCertDef r;
    // Age key 3 and age 5 in the record's age boxes are what a cause line's duration is compared
    // with.
    r.txtdatos[9] = QStringLiteral("3");
    r.txtdatos[10] = QStringLiteral("5");
    // Without such a line the code's own limits apply.
    EXPECT_EQ(fnValidaCodigoCIE10(QStringLiteral("P070"), 1, 3, 5, true, 0, 0, r), kCie10UnidadMayor);
    // Line I c), first entry: code, duration equal to the age, same unit.
    r.txtdatos[causaIndice(2, 0, 3)] = QStringLiteral("P070");
    r.txtdatos[causaIndice(2, 0, 2)] = QStringLiteral("5");
    r.txtdatos[causaIndice(2, 0, 1)] = QStringLiteral("3");
    EXPECT_EQ(fnValidaCodigoCIE10(QStringLiteral("P070"), 1, 3, 5, true, 0, 0, r), kCie10Valido);
    // The duration must read exactly as the age box.
    r.txtdatos[causaIndice(2, 0, 2)] = QStringLiteral("05");
    // The comparison is on text, so 05 no longer matches 5, and P070's own upper limit refuses
    // again.
    EXPECT_EQ(fnValidaCodigoCIE10(QStringLiteral("P070"), 1, 3, 5, true, 0, 0, r), kCie10UnidadMayor);
}

// A catalogue that cannot be read stops the check with the error; no code, and
// no incomplete date, makes it answer "valid" then.
TEST_F(Cie10, DatabaseErrorIsNeverValid) {
    const RegistroCertDef r;
    // Renaming the table makes every CatCIE10 query fail while the connection stays usable.
    ASSERT_TRUE(db::exec(db, QStringLiteral("ALTER TABLE CatCIE10 RENAME TO CatCIE10_fuera")));
    // Both flag values are tried, because the incomplete-date path skips the other checks but must
    // still report the error.
    for (const bool incompleta : {false, true}) {
        session().bFechaIncompleta = incompleta;
        QSqlError e;
        EXPECT_EQ(fnValidaCodigoCIE10(QStringLiteral("A000"), 1, 3, 40, true, 0, 0, r, &e), kCie10ErrorBD);
        EXPECT_TRUE(e.isValid());
        EXPECT_TRUE(scripted.messages().isEmpty());  // the caller shows it
        // Without a place for the error, the check shows it itself.
        EXPECT_EQ(fnValidaCodigoCIE10(QStringLiteral("A000"), 1, 3, 40, true, 0, 0, r), kCie10ErrorBD);
        ASSERT_EQ(scripted.messages().size(), 1);
        // The shown message has to name the table that could not be read.
        EXPECT_TRUE(scripted.lastMessage().contains(QStringLiteral("CatCIE10"))) << s(scripted.lastMessage());
        EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Critical);
        EXPECT_EQ(scripted.lastBox()->title, QStringLiteral("Certificados de Defunción"));
        // Clearing the log lets the second pass again expect exactly one message.
        scripted.clear();
    }
}

// Groups the description look-up tests while they share the RecordDb catalogue.
class Lookups : public RecordDb {};

TEST_F(Lookups, DescriptionsAndNotFoundTexts) {
    EXPECT_EQ(fnDescripcionCIE10(QStringLiteral("A000")), "COLERA DEBIDO A VIBRIO CHOLERAE 01");
    EXPECT_EQ(fnDescripcionCIE10(QStringLiteral("ZZZZ")), "CVE INEXISTENTE");
    EXPECT_EQ(fnDescripcionCIE10(QStringLiteral("   ")), "");
    EXPECT_EQ(fnDescripcionCIE10(QStringLiteral(" A000")), "CVE INEXISTENTE");  // blanks are kept
    EXPECT_EQ(fnDescripcionTipoEdad(QStringLiteral("4")), "MINUTOS");
    EXPECT_EQ(fnDescripcionTipoEdad(QString()), "");
    EXPECT_EQ(fnDescripcionSexo(QStringLiteral("2")), "MUJER");
    EXPECT_EQ(fnDescripcionSexo(QString()), "CVE INEXISTENTE");  // no blank test: queried
    EXPECT_EQ(fnDescripcionSiNo(QStringLiteral("1")), "SI");
    EXPECT_EQ(fnDescripcionSiNo(QStringLiteral("8")), "CVE INEXISTENTE");  // not applicable refused
    EXPECT_EQ(fnDescripcionSitio(QStringLiteral("11")), "HOGAR");
    EXPECT_EQ(fnDescripcionOcupacion(QStringLiteral("41")), "COMERCIANTES");
    EXPECT_EQ(fnDescripcionOcupacion(QStringLiteral("99")), "");  // null text reads empty
    EXPECT_EQ(fnDescripcionOcupacion(QStringLiteral("O'")), "CVE INEXISTENTE");  // a quote is a value
    // No look-up, whether found or not found, shows a message box.
    EXPECT_TRUE(scripted.messages().isEmpty());
}

// The descending order makes the expected text the one from the first row returned.
TEST_F(Lookups, ObtenDescripcionRunsTheGivenStatement) {
    EXPECT_EQ(fnObtenDescripcion(QStringLiteral("SELECT Descrip FROM CatSexo ORDER BY IdSexo DESC")),
              "NO ESPECIFICADO");
    // The value is bound to the placeholder, so a key with no row gives the catalogue's own text
    // for that case.
    EXPECT_EQ(fnObtenDescripcion(QStringLiteral("SELECT Descrip FROM CatSexo WHERE IdSexo = ?"),
                                 {QStringLiteral("7")}),
              "CLAVE INEXISTENTE");
    EXPECT_EQ(fnObtenDescripcion(QStringLiteral("  ")), "");
    // A failing statement reaches the caller.
    QSqlError e;
    EXPECT_EQ(fnObtenDescripcion(QStringLiteral("SELECT Descrip FROM NoHay"), {}, &e), "");
    EXPECT_NE(e.type(), QSqlError::NoError);
    // When an error slot is given, the failure stays with the caller and no box is shown.
    EXPECT_TRUE(scripted.messages().isEmpty());
}

}  // namespace
}  // namespace duvo::death_record::test
