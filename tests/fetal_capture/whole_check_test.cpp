// The whole-certificate check: its refusals in order, its questions answered
// through a scripted ui(), its notices and the changes it makes on the way.

#include <functional>

#include "fetal_capture/causes.h"
#include "fetal_capture/whole_check.h"
#include "fetal_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

using Cambio = std::function<void(FormaFetal &)>;

// Returns a change that sets one text field, named in Latin-1, to a UTF-8 value.
Cambio txt(const char *c, const char *v) {
    return [=](FormaFetal &f) { f.texto[QString::fromLatin1(c)] = QString::fromUtf8(v); };
}
// Returns a change that sets a list field's key; the tables below use -1 for no entry.
Cambio cbo(const char *c, int v) {
    return [=](FormaFetal &f) { f.lista[QString::fromLatin1(c)] = v; };
}
// Runs a and then b on the same form, so when both touch one field, b's value stays.
Cambio y(Cambio a, Cambio b) {
    return [=](FormaFetal &f) { a(f); b(f); };
}

// Fixes the current year at 2025 and today at 10/03/2025, so the date and folio-year checks always
// give the same result. causas sets permiteValidarCausas, which turns the cause-line checks on or
// off (see CausesAreCheckedOnlyWhereTheCapturePlaceAllows).
ContextoRevision contexto(bool causas = true) {
    ContextoRevision c;
    c.sAnoActual = QStringLiteral("2025");
    c.hoy = QDate(2025, 3, 10);
    c.permiteValidarCausas = causas;
    return c;
}

class WholeCheck : public ::testing::Test {
protected:
    // Starts from a fresh formaCompleta(), applies the change if there is one, and runs the whole
    // check. The form, including any edits the check made to it, is copied into salida when given.
    // Each call starts over, so edits never carry from one call to the next.
    ResultadoRevision corre(const Cambio &cambio, FormaFetal *salida = nullptr,
                            const ContextoRevision &c = contexto()) {
        FormaFetal f = formaCompleta();
        if (cambio) cambio(f);
        const ResultadoRevision r = ValidaDatosCertDefFetal(f, c);
        if (salida) *salida = f;
        return r;
    }
    // Messages separate their lines with '\r'; this returns the text of the last box up to the
    // first '\r', or an empty string when no box was shown.
    QString primeraLinea() const {
        return scripted.lastBox() ? scripted.lastBox()->text.section(QLatin1Char('\r'), 0, 0) : QString();
    }
    ui::ScriptedUi scripted;
};

// The untouched complete form sets ok, reports step 0 and scroll 0, and shows no box or question.
TEST_F(WholeCheck, ACompleteCertificatePassesWithoutAnyBox) {
    const ResultadoRevision r = corre({});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.paso, 0);
    EXPECT_EQ(r.topVentana, 0);
    EXPECT_TRUE(scripted.calls.isEmpty()) << s(scripted.messages().join("|"));
}

// One broken form: the step it is refused at, the field that gets focus and the first line of its
// box.
struct Rechazo {
    const char *nombre;
    Cambio cambio;
    int paso;
    const char *foco;
    const char *linea;  // first line of the box
};

// Each case breaks the complete form and expects the first failing step in form order. Several
// cases break two fields on purpose: a future folio with no sex still stops at step 2, and no sex
// with an empty age still stops at step 3. Every cause line and the basic cause share step 28. The
// CLUES refusal sets no focus field. Steps missing from this table are not refusals; 39, 41 and 49
// appear as questions below.
TEST_F(WholeCheck, RefusalsComeInTheOrderOfTheFormWithTheirFocus) {
    const Rechazo casos[] = {
        {"folio corto", txt("txtFolio", "25000012"), 1, "txtFolio", "Debe de ser de 9 dígitos"},
        {"folio posterior", y(txt("txtFolio", "260000001"), cbo("cbo_1", -1)), 2, "txtFolio",
         "Los 2 primeros Números del Folio del Certificado no pueden ser mayores al año de la base actual "},
        {"sexo", y(cbo("cbo_1", -1), txt("txt_2", "")), 3, "cbo_1", "Error Pregunta 1)"},
        {"sexo sin seleccion", cbo("cbo_1", kSinSeleccion), 3, "cbo_1", "Error Pregunta 1)"},
        {"edad 00", txt("txt_2", "00"), 4, "txt_2", "Error Pregunta 2)"},
        {"edad 47", txt("txt_2", "47"), 4, "txt_2", "Error Pregunta 2)"},
        {"edad vacia", txt("txt_2", ""), 4, "txt_2", "Error Pregunta 2)"},
        {"peso 0019", txt("txt_3", "0019"), 5, "txt_3", "Error Pregunta 3)"},
        {"peso 8001", txt("txt_3", "8001"), 5, "txt_3", "Error Pregunta 3)"},
        {"peso 8887", txt("txt_3", "8887"), 5, "txt_3", "Error Pregunta 3)"},
        {"embarazo", cbo("cbo_4", -1), 6, "cbo_4", "Error Pregunta 4)"},
        {"atencion prenatal", cbo("cbo_5_1", -1), 7, "cbo_5_1", "Error Pregunta 5)"},
        {"consultas 19", txt("txt_5_2", "19"), 8, "txt_5_2", "Error Pregunta 5.2)"},
        {"embarazo fue", cbo("cbo_6", -1), 9, "cbo_6", "Error Pregunta 6)"},
        {"muerte ocurrio", cbo("cbo_7", -1), 10, "cbo_7", "Error Pregunta 7)"},
        {"piel", cbo("cbo_7_1", -1), 11, "cbo_7_1", "Error Pregunta 7.1)"},
        {"expulsion manana", [](FormaFetal &f) { f.fecha8 = QDate(2025, 3, 11); }, 12, "dtpFecha_8",
         "Error Pregunta 8)"},
        {"calle 9", txt("txt_9_1", "   "), 13, "txt_9_1", "Error Pregunta 9.1)"},
        {"colonia 9", txt("txt_9_2", ""), 14, "txt_9_2", "Error Pregunta 9.2)"},
        {"entidad 9", txt("txt_9_5", ""), 15, "txt_9_5", "Error Pregunta 9.5)"},
        {"municipio 9", txt("txt_9_4", ""), 16, "txt_9_4", "Error Pregunta 9.4)"},
        {"localidad 9", txt("txt_9_3", ""), 17, "txt_9_3", "Error Pregunta 9.3)"},
        {"sitio", cbo("cbo_10", -1), 18, "cbo_10", "Error Pregunta 10)"},
        {"clues", txt("txt_10_2", " "), 19, "", "Error Pregunta 10.2)"},
        {"unidad", txt("txt_10_1", ""), 20, "txt_10_1", "Error Pregunta 10.1)"},
        {"atendio", cbo("cbo_11", -1), 21, "cbo_11", "Error Pregunta 11)"},
        {"aborto", cbo("cbo_12", -1), 22, "cbo_12", "Error Pregunta 12)"},
        {"procedimiento", cbo("cbo_13", -1), 23, "cbo_13", "Error Pregunta 13)"},
        {"otro procedimiento", cbo("cbo_13", claves::kProcedimientoOtro), 24, "txt_13", "Error Pregunta 13)"},
        {"violencia", cbo("cbo_14_1", -1), 25, "cbo_14_1", "Error Pregunta 14.1)"},
        {"parentesco", y(cbo("cbo_14_1", 1), cbo("cbo_14_2", -1)), 26, "cbo_14_2", "Error Pregunta 14.2)"},
        {"linea b sin tipo", txt("txt_15_b", "HIPOXIA"), 28, "cbo_15_b", "Error Pregunta 15  Parte I-b )"},
        {"linea II-2 sin codigo", y(txt("txt_15_b_II", "X"), cbo("cbo_15_b_II", 1)), 28, "txt_15_CIE_b_II",
         "Error Pregunta 15  Parte II-2 )"},
        {"causa basica", txt("txt_16", ""), 28, "txt_16", "Error Pregunta 16)"},
        {"nombre madre", txt("txt_17n", " "), 30, "txt_17n", "Error Pregunta 17)"},
        {"paterno madre", txt("txt_17p", " A "), 31, "txt_17p", "Error Pregunta 17)"},
        {"materno madre", txt("txt_17m", ""), 32, "txt_17m", "Error Pregunta 17)"},
        {"curp vacia", txt("txt_18", "  "), 33, "txt_18", "La CURP no puede ir sin datos"},
        {"curp 17", txt("txt_18", "LOPM900101MDFPRR0"), 34, "txt_18", "La CURP no está conformada correctamente, deben"},
        {"curp sexo", txt("txt_18", "LOPM900101ZDFPRR09"), 35, "txt_18", "La CURP no está conformada correctamente, deben"},
        {"curp digito", txt("txt_18", "1OPM900101MDFPRR09"), 35, "txt_18", "La CURP no está conformada correctamente, deben"},
        {"nacionalidad", cbo("cbo_19", -1), 36, "cbo_19", "Error Pregunta 19)"},
        {"lengua", cbo("cbo_20", -1), 37, "cbo_20", "Error Pregunta 20)"},
        {"edad 09", txt("txt_21", "09"), 38, "txt_21", "Error Pregunta 21)"},
        {"edad 55", txt("txt_21", "55"), 38, "txt_21", "Error Pregunta 21)"},
        {"edad madre vacia", txt("txt_21", ""), 38, "txt_21", "Error Pregunta 21)"},
        {"conyugal", cbo("cbo_22", -1), 40, "cbo_22", "Error Pregunta 22)"},
        {"calle 23", txt("txt_23_1", ""), 42, "txt_23_1", "Error Pregunta 23.1)"},
        {"colonia 23", txt("txt_23_2", ""), 43, "txt_23_2", "Error Pregunta 23.2)"},
        {"entidad 23", txt("txt_23_5", ""), 44, "txt_23_5", "Error Pregunta 23.5)"},
        {"municipio 23", txt("txt_23_4", ""), 45, "txt_23_4", "Error Pregunta 23.4)"},
        {"localidad 23", txt("txt_23_3", ""), 46, "txt_23_3", "Error Pregunta 23.3)"},
        {"escolaridad", cbo("cbo_24", -1), 48, "cbo_24", "Error Pregunta 24)"},
        {"ocupacion", cbo("cbo_25", -1), 50, "cbo_25", "Error Pregunta 25)"},
        {"trabaja", cbo("cbo_25_1", -1), 51, "cbo_25_1", "Error Pregunta 25.1)"},
        {"afiliacion", cbo("cbo_26", -1), 52, "cbo_26", "Error Pregunta 26)"},
        {"numero afiliacion", txt("txt_26_1", ""), 53, "txt_26_1", "Error Pregunta 26.1)"},
        {"nacidos vivos", txt("txt_27_1", ""), 54, "txt_27_1", "Error Pregunta 27.1)"},
        {"nacidos muertos", txt("txt_27_2", ""), 55, "txt_27_2", "Error Pregunta 27.2)"},
        {"suma 26", y(txt("txt_27_1", "20"), txt("txt_27_2", "6")), 56, "txt_27_1", "Error Pregunta 27)"},
        {"suma con 99", txt("txt_27_1", "99"), 56, "txt_27_1", "Error Pregunta 27)"},
        {"vive madre", cbo("cbo_28", -1), 57, "cbo_28", "Error Pregunta 28)"},
        {"folio madre", y(cbo("cbo_28", claves::kMadreNoVive), txt("txt_28_1", "")), 58, "txt_28_1",
         "Error Pregunta 28.1 )"},
        {"nombre informante", txt("txt_29n", ""), 59, "txt_29n", "Error Pregunta 29)"},
        {"paterno informante", txt("txt_29p", "P"), 60, "txt_29p", "Error Pregunta 29)"},
        {"materno informante", txt("txt_29m", ""), 61, "txt_29m", "Error Pregunta 29)"},
        {"parentesco informante", cbo("cbo_30", -1), 62, "cbo_30", "Error Pregunta 30)"},
        {"certificada por", cbo("cbo_31", -1), 63, "cbo_31", "Error Pregunta 31)"},
        {"cedula", txt("txt_32", ""), 64, "txt_32", "Error Pregunta 32)"},
        {"nombre certificante", txt("txt_33n", ""), 65, "txt_33n", "Error Pregunta 33)"},
        {"paterno certificante", txt("txt_33p", "R"), 66, "txt_33p", "Error Pregunta 33)"},
        {"materno certificante", txt("txt_33m", ""), 67, "txt_33m", "Error Pregunta 33)"},
        {"calle 34", txt("txt_34_1", ""), 68, "txt_34_1", "Error Pregunta 34.1)"},
        {"colonia 34", txt("txt_34_2", ""), 69, "txt_34_2", "Error Pregunta 34.2)"},
        {"entidad 34", txt("txt_34_5", ""), 70, "txt_34_5", "Error Pregunta 34.5)"},
        {"municipio 34", txt("txt_34_4", ""), 71, "txt_34_4", "Error Pregunta 34.4)"},
        {"localidad 34", txt("txt_34_3", ""), 72, "txt_34_3", "Error Pregunta 34.3)"},
        {"telefono", txt("txt_35", ""), 73, "txt_35", "Error Pregunta 35)"},
        {"firma", cbo("cbo_36", -1), 74, "cbo_36", "Error Pregunta 36)"},
        {"certificacion manana", [](FormaFetal &f) { f.fecha37 = QDate(2025, 3, 11); }, 75, "dtpFecha_37",
         " Error Pregunta 37)"},
    };
    for (const Rechazo &c : casos) {
        // The trace names the failing case, and clearing the log keeps only this run's boxes.
        SCOPED_TRACE(c.nombre);
        scripted.clear();
        const ResultadoRevision r = corre(c.cambio);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.paso, c.paso);
        EXPECT_EQ(r.foco, c.foco);
        // Only the CLUES refusal at step 19 asks the caller to look up CLUES.
        EXPECT_EQ(r.buscaClues, c.paso == 19);
        // The scroll position depends on the step: steps up to 26 give 0, steps 27 to 46 give
        // -8000, and 47 onward give -14500. For example, step 28 gives -8000 and step 48 gives
        // -14500.
        EXPECT_EQ(r.topVentana, c.paso < 27 ? 0 : c.paso < 47 ? -8000 : -14500);
        // Each refusal shows exactly one box: an information icon, an OK button and the title
        // "Validación de datos".
        ASSERT_EQ(scripted.calls.size(), 1);
        EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Information);
        EXPECT_EQ(scripted.lastBox()->buttons, ui::Buttons::OK);
        EXPECT_EQ(scripted.lastBox()->title, "Validación de datos");
        EXPECT_EQ(primeraLinea(), QString::fromUtf8(c.linea));
    }
}

// Compares whole messages character by character, including '\r' breaks, doubled and trailing
// spaces and the original spelling. Dates are shown as dd/MM/yyyy, so 2025-03-11 is printed as
// 11/03/2025 and today as 10/03/2025.
TEST_F(WholeCheck, MessagesReadLetterForLetter) {
    const struct { Cambio cambio; const char *texto; } casos[] = {
        {txt("txt_2", "47"),
         "Error Pregunta 2)\rEdad Gestacional Erronea\rLos rangos permitidos son de 1-46 ó\r"
         "88 (No especificado) ó 99 (Se ignora) "},
        {txt("txt_3", "8001"),
         "Error Pregunta 3)\rEl Peso capturado es de: 8001\rLos rangos permitidos son de 20-8000 ó\r"
         "8888 (No especificado) ó 9999 (Se ignora) "},
        {[](FormaFetal &f) { f.fecha8 = QDate(2025, 3, 11); },
         "Error Pregunta 8)\rLa fecha de la Expulsión o Extracción no debe de ser mayor a la fecha del "
         "día de hoy: \rCapturada: 11/03/2025  > Fecha hoy: 10/03/2025"},
        {txt("txt_9_1", ""),
         "Error Pregunta 9.1)\rCalle y número debe de tener datos \rPuede ser: No especificado ó Se ignora"},
        {cbo("cbo_13", -1),
         "Error Pregunta 13)\rDebe seleccionar: Procedimiento para la Explisión o Extracción  "},
        {txt("txt_15_a", "  "), "Error Pregunta 15  Parte I-a )\rDebe poner Descripción de la causa "},
        {txt("txt_16", ""), "Error Pregunta 16)\r Debe seleccionar una causa básica "},
        {txt("txt_18", "ABC"),
         "La CURP no está conformada correctamente, deben\rser 18 caracteres con el siguiente "
         "ordenamiento:\r\r CCCC ###### C CC CCC A A\r\rC = 'Caracteres de la A a la Z'\r"
         "# = 'Números del 0 al 9'\rA = Caracteres de la A a la Z y números del 0 al 9"},
        {txt("txt_21", "9"),
         "Error Pregunta 21)\rel rango de la edad es mayor o igual a 10, o menor o igual a 54, 88 (No "
         "especificado) o 99 (Se ignora)"},
        {y(txt("txt_27_1", "20"), txt("txt_27_2", "6")),
         "Error Pregunta 27)\rla suma de nacidos vivos y muertos no debe de pasar de 25 (favor de verificar) "},
        {[](FormaFetal &f) { f.fecha37 = QDate(2025, 4, 1); },
         " Error Pregunta 37)\rLa fecha de la Certificación debe ser  menor o igual a la del día de hoy : "
         "\r01/04/2025  > 10/03/2025"},
    };
    for (const auto &c : casos) {
        scripted.clear();
        corre(c.cambio);
        EXPECT_EQ(scripted.lastMessage(), QString::fromUtf8(c.texto));
    }
}

// A value the check asks about instead of refusing outright, with the step and focus the run stops
// at when the answer is No.
struct Pregunta {
    const char *nombre;
    Cambio cambio;
    int paso;         // the question's step
    const char *foco;  // focus after No
    const char *texto;  // the question
};

// Each doubtful value gets a Yes/No box titled "Atención" with no icon. No stops the run at that
// step; Yes lets the rest of the complete form pass, with that box as the only one. The tables
// show where the question starts: gestational age 01 to 09 and 43 asks while 10 and 42 pass, and
// weight 6001 to 8000 asks while 6000 passes. A married mother of 12 or 13 is asked about and one
// of 14 is not; a professional of 20 is asked about and one of 21 or 88 is not. After No on a
// married minor, focus goes to cbo_20, not cbo_22.
TEST_F(WholeCheck, QuestionsGoOnWithYesAndStopWithNo) {
    const Pregunta casos[] = {
        {"edad 09", txt("txt_2", "09"), 4, "txt_2",
         "El dato ingresado de la Edad Gestacional es : 09\r Este dato es correcto? "},
        {"edad 01", txt("txt_2", "01"), 4, "txt_2",
         "El dato ingresado de la Edad Gestacional es : 01\r Este dato es correcto? "},
        {"edad 43", txt("txt_2", "43"), 4, "txt_2",
         "El dato ingresado de la Edad Gestacional es : 43\r Este dato es correcto? "},
        {"peso 6001", txt("txt_3", "6001"), 5, "txt_3", "El dato ingresado en el Peso es : 6001\r Este dato es correcto? "},
        {"peso 8000", txt("txt_3", "8000"), 5, "txt_3", "El dato ingresado en el Peso es : 8000\r Este dato es correcto? "},
        {"menor y agresor", y(txt("txt_21", "13"), y(cbo("cbo_14_1", 1), cbo("cbo_14_2", 2))), 39, "txt_21",
         "Favor de verificar 21): En menores de 14 años el parentesco de presunto agresor de la 14.2 no "
         "puede ser: \r Esposo(a)\r Hijo(a) \r Ex-esposo(a)\r Nieto(a)\r Es correcto? \r"},
        {"menor casada", y(txt("txt_21", "12"), cbo("cbo_22", claves::kEstadoConyugalCasada)), 41, "cbo_20",
         "Error Pregunta 22)\rSe modificara el estado conyugal a -9 Se ignora- ya que no puede estar "
         "casada al ser menor de 14 años "},
        {"casada de 13", y(txt("txt_21", "13"), cbo("cbo_22", claves::kEstadoConyugalCasada)), 41, "cbo_20",
         "Error Pregunta 22)\rSe modificara el estado conyugal a -9 Se ignora- ya que no puede estar "
         "casada al ser menor de 14 años "},
        {"profesional joven", y(txt("txt_21", "20"), cbo("cbo_24", claves::kEscolaridadProfesional)), 49,
         "cbo_24", "Pregunta 24)\rSelecciono Profesional en la ocupación y tiene: 20como edad \rEs correcto este dato ?"},
    };
    for (const Pregunta &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clear();
        // Answers are queued and each question takes the next one, so one No covers the single
        // question of the first run.
        scripted.answers << ui::Answer::No;
        ResultadoRevision r = corre(c.cambio);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.paso, c.paso);
        EXPECT_EQ(r.foco, c.foco);
        ASSERT_EQ(scripted.calls.size(), 1);
        EXPECT_EQ(scripted.lastBox()->buttons, ui::Buttons::YesNo);
        EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::None);
        EXPECT_EQ(scripted.lastBox()->title, "Atención");
        EXPECT_EQ(scripted.lastBox()->text, QString::fromUtf8(c.texto));

        scripted.clear();
        scripted.answers << ui::Answer::Yes;
        // The same change answered Yes must now pass, still with just one box.
        r = corre(c.cambio);
        EXPECT_TRUE(r.ok) << s(scripted.messages().join("|"));
        EXPECT_EQ(scripted.calls.size(), 1);
    }
}

// Boundary and special values that pass with no box at all. Weight 0020 passes where 0019 is
// refused, and a code of blanks or the short code P9 counts as a code. A folio from 24 or 00
// passes where 26 is refused against the year 2025. An invalid QDate for the expulsion date also
// passes.
TEST_F(WholeCheck, ValuesAtTheEdgesPassWithoutAQuestion) {
    const struct { const char *nombre; Cambio cambio; } casos[] = {
        {"edad 10", txt("txt_2", "10")}, {"edad 42", txt("txt_2", "42")},
        {"edad 88", txt("txt_2", "88")}, {"edad 99", txt("txt_2", "99")},
        {"peso 0020", txt("txt_3", "0020")}, {"peso 6000", txt("txt_3", "6000")},
        {"peso 8888", txt("txt_3", "8888")}, {"peso 9999", txt("txt_3", "9999")},
        {"consultas 18", txt("txt_5_2", "18")}, {"consultas 88", txt("txt_5_2", "88")},
        {"violencia no, parentesco vacio", y(cbo("cbo_14_1", 2), cbo("cbo_14_2", -1))},
        {"violencia se ignora", y(cbo("cbo_14_1", 9), cbo("cbo_14_2", -1))},
        {"sitio 10 con sus rellenos", y(cbo("cbo_10", 10), y(txt("txt_10_1", "NO APLICA"), txt("txt_10_2", "9997")))},
        {"linea sin nada mas que blancos", txt("txt_15_d", "    ")},
        {"codigo de blancos cuenta", y(txt("txt_15_b", "X"), y(cbo("cbo_15_b", 2), txt("txt_15_CIE_b", "  ")))},
        {"codigo corto", y(txt("txt_15_c", "X"), y(cbo("cbo_15_c", 3), txt("txt_15_CIE_c", "P9")))},
        {"causa basica de blancos", txt("txt_16", "    ")},
        {"nombre de una letra", txt("txt_17n", "A")},
        {"apellido de dos letras", txt("txt_17p", " AB ")},
        {"curp no especificado", txt("txt_18", "NO ESPECIFICADO")},
        {"curp se ignora", txt("txt_18", "SE IGNORA")},
        {"curp minusculas", txt("txt_18", "lopm900101mdfprr09")},
        {"madre 10", txt("txt_21", "10")}, {"madre 54", txt("txt_21", "54")},
        {"madre 88", txt("txt_21", "88")}, {"madre 99", txt("txt_21", "99")},
        {"14 anios con agresor", y(txt("txt_21", "14"), cbo("cbo_14_2", 2))},
        {"casada de 14", y(txt("txt_21", "14"), cbo("cbo_22", claves::kEstadoConyugalCasada))},
        {"profesional 21", y(txt("txt_21", "21"), cbo("cbo_24", claves::kEscolaridadProfesional))},
        {"profesional 88", y(txt("txt_21", "88"), cbo("cbo_24", claves::kEscolaridadProfesional))},
        {"suma 25", y(txt("txt_27_1", "20"), txt("txt_27_2", "5"))},
        {"madre viva con relleno", txt("txt_28_1", "0000000000")},
        {"telefono corto", txt("txt_35", "123")},
        {"certificacion hoy", [](FormaFetal &f) { f.fecha37 = QDate(2025, 3, 10); }},
        {"certificacion antes de la expulsion", [](FormaFetal &f) { f.fecha37 = QDate(2025, 1, 1); }},
        {"expulsion hoy en otro anio posible", [](FormaFetal &f) { f.fecha8 = QDate(2025, 3, 10); }},
        {"fecha guardada que no es fecha", [](FormaFetal &f) { f.fecha8 = QDate(); }},
        {"folio del anio anterior", txt("txtFolio", "240000001")},
        {"folio 00", txt("txtFolio", "000000001")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        scripted.clear();
        const ResultadoRevision r = corre(c.cambio);
        // On failure, prints the step reached and every message shown.
        EXPECT_TRUE(r.ok) << r.paso << " " << s(scripted.messages().join("|"));
        EXPECT_TRUE(scripted.calls.isEmpty());
    }
}

// Edits the check makes on the form are seen through the copy corre puts in f, and
// r.deshabilitados lists the fields the window must disable.
TEST_F(WholeCheck, ChangesMadeOnTheWayStayInTheWindow) {
    FormaFetal f;
    // No prenatal care: the visits become "00" and the box is disabled, and nothing fails.
    ResultadoRevision r = corre(y(cbo("cbo_5_1", 2), txt("txt_5_2", "07")), &f);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(f.txt(QStringLiteral("txt_5_2")), "00");
    EXPECT_EQ(r.deshabilitados, QStringList{QStringLiteral("txt_5_2")});

    // Care received with the box empty: "00", still enabled.
    r = corre(txt("txt_5_2", ""), &f);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(f.txt(QStringLiteral("txt_5_2")), "00");
    EXPECT_TRUE(r.deshabilitados.isEmpty());

    // An empty care answer also sets the visits to "00" and disables them. ok is not checked
    // because step 7 refuses an empty cbo_5_1.
    r = corre(cbo("cbo_5_1", -1), &f);
    EXPECT_EQ(f.txt(QStringLiteral("txt_5_2")), "00");
    EXPECT_EQ(r.deshabilitados, QStringList{QStringLiteral("txt_5_2")});

    // A missing state empties municipality and locality; a missing municipality the locality.
    corre(txt("txt_23_5", ""), &f);
    EXPECT_EQ(f.txt(QStringLiteral("txt_23_4")), "");
    EXPECT_EQ(f.txt(QStringLiteral("txt_23_3")), "");
    EXPECT_EQ(f.txt(QStringLiteral("txt_23_1")), "JALAPA 20");
    // The state 09 stays, and only the locality below the missing municipality is emptied.
    corre(txt("txt_34_4", ""), &f);
    EXPECT_EQ(f.txt(QStringLiteral("txt_34_5")), "09");
    EXPECT_EQ(f.txt(QStringLiteral("txt_34_3")), "");

    // A missing site empties the unit's name and CLUES.
    corre(cbo("cbo_10", -1), &f);
    EXPECT_EQ(f.txt(QStringLiteral("txt_10_1")), "");
    EXPECT_EQ(f.txt(QStringLiteral("txt_10_2")), "");

    // Yes to the married minor sets the marital status to "unknown", or to the
    // blank entry when the list has no such key.
    scripted.answers << ui::Answer::Yes;
    corre(y(txt("txt_21", "12"), cbo("cbo_22", claves::kEstadoConyugalCasada)), &f);
    EXPECT_EQ(f.cbo(QStringLiteral("cbo_22")), claves::kEstadoConyugalSeIgnora);
    ContextoRevision sinNueve = contexto();
    // Reports every key except 9 as present in the list, so the check cannot set the "unknown" key
    // and falls back to kEntradaVacia.
    sinNueve.estadoConyugalTieneClave = [](int clave) { return clave != 9; };
    scripted.answers << ui::Answer::Yes;
    corre(y(txt("txt_21", "12"), cbo("cbo_22", claves::kEstadoConyugalCasada)), &f, sinNueve);
    EXPECT_EQ(f.cbo(QStringLiteral("cbo_22")), kEntradaVacia);
    // At 14 she may be married: nothing is asked and her status stays.
    corre(y(txt("txt_21", "14"), cbo("cbo_22", claves::kEstadoConyugalCasada)), &f);
    EXPECT_EQ(f.cbo(QStringLiteral("cbo_22")), claves::kEstadoConyugalCasada);
}

// Both multiple-pregnancy keys show the question-4 notice and the run goes on, until the empty
// cbo_5_1 refuses it at step 7. That makes two boxes: the notice first, then the refusal.
TEST_F(WholeCheck, AMultiplePregnancyShowsItsNoticeAndTheRunGoesOn) {
    for (int clave : {claves::kProductoMultiple1, claves::kProductoMultiple2}) {
        scripted.clear();
        const ResultadoRevision r = corre(y(cbo("cbo_4", clave), cbo("cbo_5_1", -1)));
        EXPECT_EQ(r.paso, 7);
        ASSERT_EQ(scripted.calls.size(), 2);
        EXPECT_EQ(scripted.calls[0].text,
                  "Pregunta 4)\rRecuerde que debe de llenar un certificado por cada producto muerto");
        EXPECT_EQ(scripted.calls[0].title, "Validación de datos");
    }
}

// A missing basic cause plus a line with a cause but no description passes when the context turns
// cause checks off. The same form is refused at step 28 when the checks are on.
TEST_F(WholeCheck, CausesAreCheckedOnlyWhereTheCapturePlaceAllows) {
    const Cambio incompleta = y(txt("txt_16", ""), y(txt("txt_15_b", "X"), txt("txt_15_a", "")));
    EXPECT_TRUE(corre(incompleta, nullptr, contexto(false)).ok);
    EXPECT_EQ(corre(incompleta).paso, 28);

    // Six empty lines pass the lines, then the basic cause is missing.
    const Cambio vacias = [](FormaFetal &f) {
        // Each cause line loses its description and code, and its type is set to kEntradaVacia.
        for (const LineaCausa &l : lineasCausa()) {
            f.texto[QString::fromLatin1(l.descripcion)] = QString();
            f.texto[QString::fromLatin1(l.codigo)] = QString();
            f.lista[QString::fromLatin1(l.tipo)] = kEntradaVacia;
        }
        f.texto[QStringLiteral("txt_16")] = QString();
    };
    scripted.clear();
    // The refusal at txt_16 falls in the 27–46 band, so the scroll is -8000.
    const ResultadoRevision r = corre(vacias);
    EXPECT_EQ(r.foco, "txt_16");
    EXPECT_EQ(r.topVentana, -8000);
}

// Checks one cause line (the first, I-a) on its own. An empty line, or one of blanks with
// kSinSeleccion, passes. A type or code with no description is refused at the description. A
// description with a type but an empty code is refused at the CIE field, while a code of blanks or
// a short code passes. A description and code with no type is refused at cbo_15_a.
TEST(FetalCauses, LineCheck) {
    const LineaCausa &a = lineasCausa()[0];
    const struct {
        const char *desc;
        int tipo;
        const char *codigo;
        bool ok;
        const char *foco;
        const char *texto;
    } casos[] = {
        {"", -1, "", true, "", ""},
        {"   ", kSinSeleccion, "", true, "", ""},
        {"   ", 1, "", false, "txt_15_a", "Debe poner Descripción de la causa "},
        {"", -1, " ", false, "txt_15_a", "Debe poner Descripción de la causa "},
        {"X", 1, "", false, "txt_15_CIE_a", "Debe poner una clave CIE "},
        {"X", 1, "  ", true, "", ""},
        {"X", 1, "P9", true, "", ""},
        {"X", -1, "P95X", false, "cbo_15_a", "Debe poner La causa fue "},
    };
    for (const auto &c : casos) {
        const ResultadoCausa r = ValidaCausas(QString::fromLatin1(c.desc), c.tipo, QString::fromLatin1(c.codigo), a);
        EXPECT_EQ(r.ok, c.ok) << c.desc << "|" << c.tipo << "|" << c.codigo;
        EXPECT_EQ(r.foco, c.foco);
        // Only refusals carry a message, prefixed with the line's "Error Pregunta 15  Parte I-a )"
        // header and a '\r'.
        if (!c.ok) {
            EXPECT_EQ(r.mensaje, QStringLiteral("Error Pregunta 15  Parte I-a )\r") + QString::fromUtf8(c.texto));
        }
    }
}

// Looks codes up in the database: A000 returns the notification warning, and each of the other
// three codes returns an empty string.
TEST_F(FetalDb, InternationalNotificationWarning) {
    const QString aviso = QStringLiteral(
        "La causa capturada es de Notificación internacional, por lo que debe seguir los protocolos de "
        "Vigilancia Epidemiológica para dar aviso del caso. ");
    EXPECT_EQ(fnNotificacionInternacional(db, QStringLiteral("A000")), aviso);
    EXPECT_EQ(fnNotificacionInternacional(db, QStringLiteral("P95X")), "");
    EXPECT_EQ(fnNotificacionInternacional(db, QStringLiteral("B010")), "");
    EXPECT_EQ(fnNotificacionInternacional(db, QStringLiteral("Z999")), "");
}

}  // namespace
}  // namespace duvo::fetal_capture::test
