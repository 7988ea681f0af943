// Field rules of the mother's items over the fake form: the CURP, the age and
// its question against the aggressor's kinship, the marital status and the
// schooling against the age (questions answered Yes and No), and the lists
// that fill, lock and free the affiliation number and the folio of her death
// certificate.

#include "rules_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

// Title shared by the refusal boxes; the questions below use "Atención" instead.
const QString kTitulo = QStringLiteral("Validación de datos");
const QString kCurpVacia = QStringLiteral("La CURP no puede ir sin datos");
// '\r' separates lines inside the box text; the comparison is exact, spacing included.
const QString kCurpMal = QStringLiteral(
    "La CURP no está conformada correctamente, deben\rser 18 caracteres con el siguiente "
    "ordenamiento:\r\r CCCC ###### C CC CCC A A\r\rC = 'Caracteres de la A a la Z'\r# = "
    "'Números del 0 al 9'\rA = Caracteres de la A a la Z y números del 0 al 9");
// Refusal for an age outside 10–54 that is not 88 or 99; an empty age or 0 also gets it.
const QString kRangoEdad = QStringLiteral(
    "Error Pregunta 21)\rel rango de la edad es mayor o igual a 10, o menor o igual a 54, 88 "
    "(No especificado) o 99 (Se ignora)");
// Yes/No question about a girl's close aggressor; it ends in a trailing '\r' that the comparison
// needs.
const QString kParentesco = QStringLiteral(
    "Favor de verificar 21) : En menores de 14 años el parentesco de presunto agresor de la "
    "14.2 no puede ser: \r Esposo(a)\r Hijo(a) \r Ex-esposo(a)\r Nieto(a)\r Es correcto? \r");
// Question asked when a married status meets an age under 14 or an empty age.
const QString kConyugal = QStringLiteral(
    "Error Pregunta 22)\rSe modificara el estado conyugal a -9 Se ignora- ya que no puede estar "
    "casada al ser menor de 14 años ");
// Shown both on entering and on leaving schooling with no age keyed.
const QString kEdadNecesaria =
    QStringLiteral("Necesita escribir: la edad para realizar  la validación edad-escolaridad");

// Builds the schooling question around the age exactly as keyed, so "08" appears as "08", not "8".
QString escolaridad(const char *edad) {
    return QStringLiteral("Pregunta 24)\rSelecciono Profesional en la ocupación y tiene: ") +
           QString::fromLatin1(edad) + QStringLiteral(" como edad \rEs correcto este dato ?");
}

// Empty or blank text is refused as empty. The two fixed texts pass even with spaces around them.
// Any other text needs the 18-character pattern on the box's untrimmed text, after upper-casing.
TEST_F(ReglasFetalPrueba, CurpIsTheNotSpecifiedOrUnknownTextOrWellFormed) {
    const struct {
        const char *curp;
        const QString *mensaje;  // nullptr: accepted
    } casos[] = {
        {"", &kCurpVacia},
        {"   ", &kCurpVacia},
        {"SE IGNORA", nullptr},
        {"NO ESPECIFICADO", nullptr},
        {" SE IGNORA ", nullptr},
        {"LOPM900101MDFPRR09", nullptr},
        {"lopm900101mdfprr0a", nullptr},     // each character is upper-cased for the test
        {"LOPM900101MDFPRR0", &kCurpMal},    // 17 characters
        {"LOPM900101MDFPRR091", &kCurpMal},  // 19
        {"LOPM900101QDFPRR09", &kCurpMal},   // Q at position 11
        {"LOPMA00101MDFPRR09", &kCurpMal},   // a letter at position 5
        {"LOPM900101MDFPRR-9", &kCurpMal},
        {"ÑOPM900101MDFPRR09", &kCurpMal},
        {" LOPM900101MDFPRR09", &kCurpMal},  // 18 once trimmed, but the box's text is tested
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.curp);
        scripted.clear();
        // sale() returns true exactly when the CURP is accepted; an accepted one leaves no
        // recorded call at all.
        EXPECT_EQ(sale("txt_18", q(c.curp)), c.mensaje == nullptr);
        if (!c.mensaje) {
            EXPECT_TRUE(scripted.calls.isEmpty());
            continue;
        }
        // A refusal records exactly two calls: the beep first, then the information box with only
        // OK.
        ASSERT_EQ(scripted.calls.size(), 2);
        EXPECT_EQ(scripted.calls[0].kind, "beep");  // the beep, then the box
        EXPECT_EQ(scripted.lastBox()->text, *c.mensaje);
        EXPECT_EQ(scripted.lastBox()->title, kTitulo);
        EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Information);
        EXPECT_EQ(scripted.lastBox()->buttons, ui::Buttons::OK);
    }
}

// With 14.1 answered Yes, an age of 10–13 plus kinship 1, 2, 3 or 7 in 14.2 asks the kinship
// question. Yes accepts; No refuses with a beep. Kinship 4, an empty kinship, age 14, and 88 or 99
// even with kinship 1 or 2 pass without asking.
TEST_F(ReglasFetalPrueba, AgeOutOfRangeIsRefusedAndAGirlsCloseAggressorIsQuestioned) {
    elige("cbo_14_1", claves::kSi);
    const struct {
        const char *edad;
        int agresor;
        const char *respuesta;  // "" no question, "S" Yes, "N" No
        bool pasa;
    } casos[] = {
        {"9", kEntradaVacia, "", false},
        {"55", kEntradaVacia, "", false},
        {"", kEntradaVacia, "", false},
        {"0", kEntradaVacia, "", false},
        {"10", kEntradaVacia, "", true},
        {"54", kEntradaVacia, "", true},
        {"88", 1, "", true},
        {"99", 2, "", true},
        {"12", 2, "N", false},
        {"12", 2, "S", true},
        {"10", 1, "N", false},
        {"13", 3, "S", true},
        {"13", 7, "N", false},
        {"14", 2, "", true},
        {"12", 4, "", true},
        {"12", kEntradaVacia, "", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.edad) + " aggressor " + std::to_string(c.agresor));
        elige("cbo_14_2", c.agresor);
        scripted.clear();
        // A non-empty answer marks a case where the question is expected; the answer is queued
        // before leaving so the fake box can return it.
        const bool pregunta = *c.respuesta != 0;
        if (pregunta) scripted.answers << (*c.respuesta == 'S' ? ui::Answer::Yes : ui::Answer::No);
        EXPECT_EQ(sale("txt_21", q(c.edad)), c.pasa);
        // Exactly one beep on every refusal, including a No to the question.
        EXPECT_EQ(scripted.beeps, c.pasa ? 0 : 1);
        // The queue must be empty afterwards, proving the question consumed its answer.
        EXPECT_TRUE(scripted.answers.isEmpty());
        if (pregunta) {
            ASSERT_EQ(scripted.messages().size(), 1);
            EXPECT_EQ(scripted.lastBox()->text, kParentesco);
            EXPECT_EQ(scripted.lastBox()->title, "Atención");
            EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::None);
            EXPECT_EQ(scripted.lastBox()->buttons, ui::Buttons::YesNo);
        } else if (!c.pasa) {
            ASSERT_EQ(scripted.messages().size(), 1);
            EXPECT_EQ(scripted.lastBox()->text, kRangoEdad);
            EXPECT_EQ(scripted.lastBox()->title, kTitulo);
        } else {
            EXPECT_TRUE(scripted.messages().isEmpty());
        }
    }
    // Code 88 ("not applicable") in item 14.2 asks nothing either.
    elige("cbo_14_1", claves::kNo);
    scripted.clear();
    // With 14.1 answered No, age 12 passes silently.
    EXPECT_TRUE(sale("txt_21", QStringLiteral("12")));
    EXPECT_TRUE(scripted.messages().isEmpty());
}

// Married with age under 14, or no age, asks to switch to the unknown status. Ages 14, 88 and 99,
// and any other status, pass untouched.
TEST_F(ReglasFetalPrueba, MarriedUnder14IsAskedToBecomeUnknown) {
    const struct {
        int estado;
        const char *edad;
        bool pregunta;
    } casos[] = {
        {claves::kEstadoConyugalCasada, "13", true},
        {claves::kEstadoConyugalCasada, "", true},
        {claves::kEstadoConyugalCasada, "14", false},
        {claves::kEstadoConyugalCasada, "88", false},
        {claves::kEstadoConyugalCasada, "99", false},
        {1, "12", false},
        {kEntradaVacia, "12", false},
    };
    // Every case runs with both answers; cases that ask nothing must ignore the answer and record
    // no call.
    for (const auto &c : casos)
        for (bool si : {true, false}) {
            SCOPED_TRACE(std::to_string(c.estado) + " age '" + c.edad + (si ? "' Yes" : "' No"));
            elige("cbo_22", c.estado);
            forma.textos[QStringLiteral("txt_21")] = q(c.edad);
            // Focus starts on the list, so a Yes can be shown to keep it there while a No moves it
            // to item 20.
            forma.foco = QStringLiteral("cbo_22");
            scripted.clear();
            if (c.pregunta) scripted.answers << (si ? ui::Answer::Yes : ui::Answer::No);
            // Leaves the list as chosen, without keying anything.
            const bool pasa = sale("cbo_22");
            if (!c.pregunta) {
                EXPECT_TRUE(pasa);
                EXPECT_TRUE(scripted.calls.isEmpty());
                EXPECT_EQ(clave("cbo_22"), c.estado);
                continue;
            }
            EXPECT_EQ(scripted.lastBox()->text, kConyugal);
            EXPECT_EQ(scripted.lastBox()->title, "Atención");
            EXPECT_EQ(scripted.lastBox()->buttons, ui::Buttons::YesNo);
            EXPECT_EQ(pasa, si);
            if (si) {
                // Yes: the unknown status is chosen and the leave goes on.
                EXPECT_EQ(clave("cbo_22"), claves::kEstadoConyugalSeIgnora);
                EXPECT_EQ(forma.foco, "cbo_22");
                EXPECT_EQ(scripted.beeps, 0);
            } else {
                // No: refused, and the focus goes to item 20.
                EXPECT_EQ(clave("cbo_22"), claves::kEstadoConyugalCasada);
                EXPECT_EQ(forma.foco, "cbo_20");
                EXPECT_EQ(scripted.beeps, 1);
            }
        }
}

TEST_F(ReglasFetalPrueba, SchoolingNeedsTheAgeAndQuestionsAYoungProfessional) {
    // Reached with no age: told, and sent to the age.
    entra("cbo_24");
    // Entering schooling without an age beeps once, shows the message and sends the focus to the
    // age box.
    EXPECT_EQ(scripted.lastMessage(), kEdadNecesaria);
    EXPECT_EQ(scripted.lastBox()->title, kTitulo);
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(forma.foco, "txt_21");
    // Left with no age: the same, and refused.
    forma.foco = QStringLiteral("cbo_24");
    scripted.clear();
    EXPECT_FALSE(sale("cbo_24"));
    EXPECT_EQ(scripted.messages(), QStringList{kEdadNecesaria});
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(forma.foco, "txt_21");
    // While the rules stand still neither happens.
    ctl->bOmitirReglas = true;
    scripted.clear();
    entra("cbo_24");
    EXPECT_TRUE(sale("cbo_24"));
    EXPECT_TRUE(scripted.calls.isEmpty());
    EXPECT_EQ(forma.foco, "cbo_24");
    ctl->bOmitirReglas = false;

    // Professional schooling with an age up to 20 asks whether that is right. Ages 21, 88, 99 and
    // a non-numeric age, and any other schooling, pass without asking.
    const struct {
        int escolaridad;
        const char *edad;
        const char *respuesta;  // "" no question
        bool pasa;
    } casos[] = {
        {claves::kEscolaridadProfesional, "20", "N", false},
        {claves::kEscolaridadProfesional, "20", "S", true},
        {claves::kEscolaridadProfesional, "08", "S", true},  // the age as typed
        {claves::kEscolaridadProfesional, "21", "", true},
        {claves::kEscolaridadProfesional, "88", "", true},
        {claves::kEscolaridadProfesional, "99", "", true},
        {claves::kEscolaridadProfesional, "1A", "", true},  // not a number: no check
        {2, "12", "", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.edad) + " " + c.respuesta);
        elige("cbo_24", c.escolaridad);
        forma.textos[QStringLiteral("txt_21")] = q(c.edad);
        // Entering first matches the operator's path. The clear after it keeps entry calls out of
        // the counts.
        entra("cbo_24");
        scripted.clear();
        const bool pregunta = *c.respuesta != 0;
        if (pregunta) scripted.answers << (*c.respuesta == 'S' ? ui::Answer::Yes : ui::Answer::No);
        EXPECT_EQ(sale("cbo_24"), c.pasa);
        EXPECT_EQ(scripted.beeps, c.pasa ? 0 : 1);
        // Focus stays on schooling after either answer, unlike the marital status refusal.
        EXPECT_EQ(forma.foco, "cbo_24");
        if (pregunta) {
            ASSERT_EQ(scripted.messages().size(), 1);
            EXPECT_EQ(scripted.lastBox()->text, escolaridad(c.edad));
            EXPECT_EQ(scripted.lastBox()->title, "Atención");
            EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::None);
        } else {
            EXPECT_TRUE(scripted.messages().isEmpty());
        }
    }
}

// None fills nine zeros and locks the number. The zeros entry fills them but leaves the box
// usable. Any other entry, or the blank one, empties it and frees it.
TEST_F(ReglasFetalPrueba, AffiliationDecidesItsNumber) {
    const struct {
        int clave;
        const char *numero;
        bool usable;
    } casos[] = {
        {claves::kAfiliacionNinguna, "000000000", false},
        {claves::kAfiliacionCeros, "000000000", true},
        {3, "", true},
        {13, "", true},
        {kEntradaVacia, "", true},
    };
    // Every choice is followed by every other with text keyed in between. This shows the result
    // depends only on the new choice, never on the previous one or on what was keyed.
    for (const auto &antes : casos)
        for (const auto &c : casos) {
            SCOPED_TRACE(std::to_string(antes.clave) + " then " + std::to_string(c.clave));
            elige("cbo_26", antes.clave);
            forma.textos[QStringLiteral("txt_26_1")] = QStringLiteral("123");  // keyed meanwhile
            elige("cbo_26", c.clave);
            EXPECT_EQ(texto("txt_26_1"), q(c.numero));
            EXPECT_EQ(usable("txt_26_1"), c.usable);
        }
    // An emptied number is refused until something is keyed.
    elige("cbo_26", 3);
    // An emptied number is refused on leaving; eleven digits are accepted.
    EXPECT_FALSE(sale("txt_26_1"));
    EXPECT_TRUE(sale("txt_26_1", QStringLiteral("12345678901")));

    // Reached with no affiliation chosen: zeros, locked, the focus back on item 26.
    elige("cbo_26", kEntradaVacia);
    // Entering with no affiliation chosen fills zeros, locks the box and returns the focus to the
    // list.
    entra("txt_26_1");
    EXPECT_EQ(texto("txt_26_1"), "000000000");
    EXPECT_FALSE(usable("txt_26_1"));
    EXPECT_EQ(forma.foco, "cbo_26");
    elige("cbo_26", 3);
    entra("txt_26_1");
    EXPECT_EQ(forma.foco, "txt_26_1");
}

TEST_F(ReglasFetalPrueba, MothersDeathFolioOnlyWhenSheDied) {
    // The cleared window: ten zeros (the column takes them), locked.
    EXPECT_EQ(texto("txt_28_1"), "0000000000");
    EXPECT_FALSE(usable("txt_28_1"));
    elige("cbo_28", claves::kMadreNoVive);
    EXPECT_EQ(texto("txt_28_1"), "");
    EXPECT_TRUE(usable("txt_28_1"));
    forma.textos[QStringLiteral("txt_28_1")] = QStringLiteral("250000001");
    // Choosing Yes or the blank entry overwrites a keyed folio with ten zeros and locks it again.
    for (int otra : {claves::kSi, kEntradaVacia}) {
        SCOPED_TRACE(otra);
        elige("cbo_28", otra);
        EXPECT_EQ(texto("txt_28_1"), "0000000000");
        EXPECT_FALSE(usable("txt_28_1"));
    }
    // Reached while she lives: emptied, locked, the focus back on item 28.
    forma.bloqueados.remove(QStringLiteral("txt_28_1"));
    entra("txt_28_1");
    EXPECT_EQ(texto("txt_28_1"), "");
    EXPECT_FALSE(usable("txt_28_1"));
    EXPECT_EQ(forma.foco, "cbo_28");
    // Once she is marked as not living, entering keeps the focus in the folio.
    elige("cbo_28", claves::kMadreNoVive);
    entra("txt_28_1");
    EXPECT_EQ(forma.foco, "txt_28_1");
}

}  // namespace
}  // namespace duvo::fetal_capture::test
