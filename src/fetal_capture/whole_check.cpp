/*
 * Checks a whole fetal death certificate held in a `FormaFetal`, step by step in item order:
 * folio, product, place of expulsion, causes, mother, then the rest of the mother and the
 * certifier. Each step returns true to go on. The first failure shows a message box, or a question
 * answered No, then records the step number and the control to focus in the result and stops the
 * run. Some steps also write to the form or list controls to disable, even when they fail, so the
 * caller gets back both a verdict and changes to apply. `ValidaDatosCertDefFetal` is the only
 * entry point, and it builds a fresh `Revision` for each call.
 */
#include "fetal_capture/whole_check.h"

#include <algorithm>

#include "common/session.h"
#include "common/ui/ui.h"
#include "death_record/checks.h"
#include "fetal_capture/causes.h"
#include "fetal_capture/folio_sheet.h"
#include "fetal_capture/pick_lists.h"

namespace duvo::fetal_capture {

// Fills the context from the current session: the working database's year, today's date, and
// whether the profile's place allows causes to be validated. `estadoConyugalTieneClave` is not set
// here.
ContextoRevision ContextoRevision::deSesion() {
    ContextoRevision c;
    c.sAnoActual = session().sAnoActual;
    c.hoy = session().today();
    c.permiteValidarCausas = PermiteValidarCausas(LugarPerfil::deSesion());
    return c;
}

namespace {

// The run: each step answers true to go on.
class Revision {
public:
    // Keeps references to the form and the context, so both must outlive the run.
    // `ValidaDatosCertDefFetal` keeps them alive for the length of its call.
    Revision(FormaFetal &f, const ContextoRevision &c) : f_(f), c_(c) {}

    // Set by the failing step, or marked ok at the end of `corre`. It also gathers side effects
    // such as disabled controls, `buscaClues` and `topVentana`, whatever the outcome.
    ResultadoRevision r;

    QString txt(const char *c) const { return f_.txt(QString::fromLatin1(c)); }
    int cbo(const char *c) const { return f_.cbo(QString::fromLatin1(c)); }
    void setTxt(const char *c, const QString &v) { f_.texto[QString::fromLatin1(c)] = v; }
    void setCbo(const char *c, int v) { f_.lista[QString::fromLatin1(c)] = v; }
    // Reads a text box as an integer through `fnValorEntero` for the range checks that follow.
    int valor(const char *c) const { return fnValorEntero(txt(c)); }

    // A list on its blank entry, or with none selected.
    bool sinRespuesta(const char *c) const { return cbo(c) < 0; }
    // Both helpers strip the text with `quitaEspacios` first, so only what that leaves counts as
    // content or length.
    bool blanco(const char *c) const { return quitaEspacios(txt(c)).isEmpty(); }
    int largo(const char *c) const { return static_cast<int>(quitaEspacios(txt(c)).size()); }

    // Error form: information box, the focus on `foco`, the run ends.
    bool error(int paso, const char *foco, const QStringList &lineas) {
        // Lines are joined with carriage returns into one information box. The method always
        // returns false through `termina`, so a step can write `return error(...)`.
        ui::ui().msgBox(lineas.join(QLatin1Char('\r')), ui::Icon::Information, ui::Buttons::OK,
                        tituloValidacion());
        return termina(paso, foco);
    }
    // A null `foco` records an empty focus. Step 19 relies on this because the unit list is opened
    // afterwards instead of moving the focus.
    bool termina(int paso, const char *foco) {
        r.ok = false;
        r.paso = paso;
        r.foco = foco ? QString::fromLatin1(foco) : QString();
        return false;
    }
    // Question form: Yes goes on; No puts the focus on `foco` and ends the run.
    bool pregunta(int paso, const char *foco, const QString &texto) {
        // Yes returns true and leaves `r` untouched, so the run carries on past the doubtful
        // value.
        if (ui::ui().msgBox(texto, ui::Icon::None, ui::Buttons::YesNo, QStringLiteral("Atención")) ==
            ui::Answer::Yes)
            return true;
        return termina(paso, foco);
    }
    // Shows a notice only; the run goes on after it.
    void aviso(const QStringList &lineas) {
        ui::ui().msgBox(lineas.join(QLatin1Char('\r')), ui::Icon::Information, ui::Buttons::OK,
                        tituloValidacion());
    }
    // The name is added at most once, even if several steps disable the same control.
    void deshabilita(const char *c) {
        const QString n = QString::fromLatin1(c);
        if (!r.deshabilitados.contains(n)) r.deshabilitados << n;
    }

    static QString fecha(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

    bool corre();

private:
    bool folio();
    bool producto();
    bool lugarExpulsion();
    bool causas();
    bool madre();
    bool restoMadreYCertificante();

    // An address block: street, colonia, state, municipality, locality.
    bool domicilio(int pasoInicial, const char *item, const char *calle, const char *colonia,
                   const char *estado, const char *municipio, const char *localidad);

    FormaFetal &f_;
    const ContextoRevision &c_;
};

// Step 1 requires exactly 9 characters. Step 2 compares the first two characters as strings with
// the year's last two: with `sAnoActual` "2024" the year part is "24", so a folio starting "25"
// fails. This works because both sides are two characters long.
bool Revision::folio() {
    const QString folio = txt("txtFolio");
    if (folio.size() != 9) return error(1, "txtFolio", {QStringLiteral("Debe de ser de 9 dígitos")});
    if (folio.left(2) > c_.sAnoActual.mid(2, 2))
        return error(2, "txtFolio",
                     {QStringLiteral("Los 2 primeros Números del Folio del Certificado no pueden ser "
                                     "mayores al año de la base actual ")});
    return true;
}

bool Revision::producto() {
    if (sinRespuesta("cbo_1"))
        return error(3, "cbo_1",
                     {QStringLiteral("Error Pregunta 1)"), QStringLiteral("Debe Seleccionar una opción: Sexo")});

    // Gestational age must be 1–46, 88 or 99, so 47 fails step 4. Values of 1–9 or 43–46 are
    // allowed only after a Yes: 5 or 44 asks, and No stops at step 4 on `txt_2`.
    const int edad = valor("txt_2");
    if (!((edad >= 1 && edad <= 46) || edad == 88 || edad == 99))
        return error(4, "txt_2",
                     {QStringLiteral("Error Pregunta 2)"), QStringLiteral("Edad Gestacional Erronea"),
                      QStringLiteral("Los rangos permitidos son de 1-46 ó"),
                      QStringLiteral("88 (No especificado) ó 99 (Se ignora) ")});
    if ((edad >= 1 && edad <= 9) || (edad >= 43 && edad <= 46))
        if (!pregunta(4, "txt_2",
                      QStringLiteral("El dato ingresado de la Edad Gestacional es : ") + txt("txt_2") +
                          QStringLiteral("\r Este dato es correcto? ")))
            return false;

    // Weight must be 20–8000, 8888 or 9999. A weight of 6001–8000 needs a Yes to go on, so 7000
    // asks and 5000 does not.
    const int peso = valor("txt_3");
    if (!((peso >= 20 && peso <= 8000) || peso == 8888 || peso == 9999))
        return error(5, "txt_3",
                     {QStringLiteral("Error Pregunta 3)"),
                      QStringLiteral("El Peso capturado es de: ") + txt("txt_3"),
                      QStringLiteral("Los rangos permitidos son de 20-8000 ó"),
                      QStringLiteral("8888 (No especificado) ó 9999 (Se ignora) ")});
    if (peso >= 6001 && peso <= 8000)
        if (!pregunta(5, "txt_3",
                      QStringLiteral("El dato ingresado en el Peso es : ") + txt("txt_3") +
                          QStringLiteral("\r Este dato es correcto? ")))
            return false;

    if (sinRespuesta("cbo_4"))
        return error(6, "cbo_4",
                     {QStringLiteral("Error Pregunta 4)"),
                      QStringLiteral("Debe Seleccinar una opción: De un embarazo ")});
    // Multiple births only get a reminder and do not stop the run.
    if (cbo("cbo_4") == claves::kProductoMultiple1 || cbo("cbo_4") == claves::kProductoMultiple2)
        aviso({QStringLiteral("Pregunta 4)"),
               QStringLiteral("Recuerde que debe de llenar un certificado por cada producto muerto")});

    // Step 7 fails here, but it still sets the consultations box to "00" and disables it before
    // returning false.
    if (sinRespuesta("cbo_5_1")) {
        error(7, "cbo_5_1",
              {QStringLiteral("Error Pregunta 5)"),
               QStringLiteral("Debe Seleccionar una opción: Atención Prenatal")});
        setTxt("txt_5_2", QStringLiteral("00"));
        deshabilita("txt_5_2");
        return false;
    }
    if (cbo("cbo_5_1") == claves::kSi) {
        // Under prenatal care "Sí", a value that reads as 0 is rewritten as "00" before the range
        // check. Consultations must then be 0–18, 88 or 99, so 19 fails step 8.
        if (valor("txt_5_2") == 0) setTxt("txt_5_2", QStringLiteral("00"));
        const int consultas = valor("txt_5_2");
        if (!((consultas >= 0 && consultas <= 18) || consultas == 88 || consultas == 99))
            return error(8, "txt_5_2",
                         {QStringLiteral("Error Pregunta 5.2)"),
                          QStringLiteral("El total de consultas recibidas capturado es de: ") + txt("txt_5_2"),
                          QStringLiteral("Los rangos permitidos son de 00-18 ó"),
                          QStringLiteral("88 (No especificado) ó 99 (Se ignora)")});
    } else {
        // Any other prenatal answer fixes consultations at "00" and disables the box.
        setTxt("txt_5_2", QStringLiteral("00"));
        deshabilita("txt_5_2");
    }

    if (sinRespuesta("cbo_6"))
        return error(9, "cbo_6",
                     {QStringLiteral("Error Pregunta 6)"),
                      QStringLiteral("Debe Seleccionar una opción: Este Embarazo fue ")});
    if (sinRespuesta("cbo_7"))
        return error(10, "cbo_7",
                     {QStringLiteral("Error Pregunta 7)"),
                      QStringLiteral("Debe Seleccionar una opción: La Muerte Fetal Ocurrió ")});
    if (sinRespuesta("cbo_7_1"))
        return error(11, "cbo_7_1",
                     {QStringLiteral("Error Pregunta 7.1)"),
                      QStringLiteral("Debe Seleccionar una opción: Estado de la Piel")});

    // The expulsion date is checked only when it is valid, so an unset date passes step 12.
    if (f_.fecha8.isValid() && f_.fecha8 > c_.hoy)
        return error(12, "dtpFecha_8",
                     {QStringLiteral("Error Pregunta 8)"),
                      QStringLiteral("La fecha de la Expulsión o Extracción no debe de ser mayor a la "
                                     "fecha del día de hoy: "),
                      QStringLiteral("Capturada: ") + fecha(f_.fecha8) + QStringLiteral("  > ") +
                          QStringLiteral("Fecha hoy: ") + fecha(c_.hoy)});
    return true;
}

// Uses five consecutive steps, from `paso` to `paso+4`, in the order street, colonia, state,
// municipality, locality. For item 9 with `paso` 13 these are steps 13 to 17. The sub-item numbers
// in the messages (.5, .4, .3) follow the form's numbering, not the step order.
bool Revision::domicilio(int paso, const char *item, const char *calle, const char *colonia,
                         const char *estado, const char *municipio, const char *localidad) {
    const QString pregunta = QStringLiteral("Error Pregunta ") + QString::fromLatin1(item);
    const QString puede = QStringLiteral("Puede ser: No especificado ó Se ignora");
    if (blanco(calle))
        return error(paso, calle,
                     {pregunta + QStringLiteral(".1)"), QStringLiteral("Calle y número debe de tener datos "), puede});
    if (blanco(colonia))
        return error(paso + 1, colonia,
                     {pregunta + QStringLiteral(".2)"), QStringLiteral("Colonia debe de tener datos "), puede});
    if (blanco(estado)) {
        // A missing state clears municipality and locality, so they cannot outlive the entry they
        // depend on.
        error(paso + 2, estado,
              {pregunta + QStringLiteral(".5)"), QStringLiteral("Debe Seleccionar: Entidad Federativa ")});
        setTxt(municipio, QLatin1String(""));
        setTxt(localidad, QLatin1String(""));
        return false;
    }
    if (blanco(municipio)) {
        // A missing municipality clears only the locality.
        error(paso + 3, municipio,
              {pregunta + QStringLiteral(".4)"), QStringLiteral("Debe Seleccionar: Municipio ")});
        setTxt(localidad, QLatin1String(""));
        return false;
    }
    if (blanco(localidad))
        return error(paso + 4, localidad,
                     {pregunta + QStringLiteral(".3)"), QStringLiteral("Debe Seleccionar: Localidad ")});
    return true;
}

bool Revision::lugarExpulsion() {
    // The place of expulsion uses steps 13–17. The site and unit checks that follow take steps
    // 18–26.
    if (!domicilio(13, "9", "txt_9_1", "txt_9_2", "txt_9_5", "txt_9_4", "txt_9_3")) return false;

    if (sinRespuesta("cbo_10")) {
        // With no site chosen, the unit name and CLUES are both cleared, matching the site field's
        // own rules.
        error(18, "cbo_10",
              {QStringLiteral("Error Pregunta 10)"),
               QStringLiteral("Debe seleccionar: Sitio de Expulsión o Extracción ")});
        setTxt("txt_10_1", QLatin1String(""));
        setTxt("txt_10_2", QLatin1String(""));
        return false;
    }
    if (blanco("txt_10_2")) {
        // The unit list comes after the box; whatever is chosen there, this run fails.
        error(19, nullptr, {QStringLiteral("Error Pregunta 10.2)"), QStringLiteral("Debe seleccionar: CLUES ")});
        // Tells the caller to look up the CLUES after the box is closed.
        r.buscaClues = true;
        return false;
    }
    // Only a blank unit name fails step 20, whatever its length.
    if (blanco("txt_10_1"))
        return error(20, "txt_10_1",
                     {QStringLiteral("Error Pregunta 10.1)"),
                      QStringLiteral("Debe escribir: Nombre de la Unidad Médica, al menos 2 letras ")});

    if (sinRespuesta("cbo_11"))
        return error(21, "cbo_11",
                     {QStringLiteral("Error Pregunta 11)"),
                      QStringLiteral("Debe seleccionar: ¿Quien atendio la Expulsión o Extracción? ")});
    if (sinRespuesta("cbo_12"))
        return error(22, "cbo_12",
                     {QStringLiteral("Error Pregunta 12)"),
                      QStringLiteral("Debe seleccionar: Si se Trata de un Aborto este Fue  ")});
    if (sinRespuesta("cbo_13"))
        return error(23, "cbo_13",
                     {QStringLiteral("Error Pregunta 13)"),
                      QStringLiteral("Debe seleccionar: Procedimiento para la Explisión o Extracción  ")});
    // The "other" procedure key requires its specification text.
    if (cbo("cbo_13") == claves::kProcedimientoOtro && blanco("txt_13"))
        return error(24, "txt_13",
                     {QStringLiteral("Error Pregunta 13)"),
                      QStringLiteral("Debe especificar: Otro Tipo de Procedimiento ")});
    if (sinRespuesta("cbo_14_1"))
        return error(25, "cbo_14_1",
                     {QStringLiteral("Error Pregunta 14.1)"), QStringLiteral("Debe seleccionar: Violencia ")});
    // Kinship is required only when violence is answered "Sí".
    if (cbo("cbo_14_1") == claves::kSi && sinRespuesta("cbo_14_2"))
        return error(26, "cbo_14_2",
                     {QStringLiteral("Error Pregunta 14.2)"), QStringLiteral("Debe seleccionar: Parentesco  ")});
    return true;
}

bool Revision::causas() {
    // `topVentana` is set before the permission check, so it holds this value even when causes are
    // skipped or pass.
    r.topVentana = -8000;
    // Without permission the whole step is skipped, including the basic cause check on `txt_16`.
    if (!c_.permiteValidarCausas) return true;
    // Each cause line is validated with its description, type and code. The first line that fails
    // shows its own message and stops at step 28, with the focus `ValidaCausas` names.
    for (const LineaCausa &l : lineasCausa()) {
        const ResultadoCausa rc = ValidaCausas(f_.txt(QString::fromLatin1(l.descripcion)),
                                               f_.cbo(QString::fromLatin1(l.tipo)),
                                               f_.txt(QString::fromLatin1(l.codigo)), l);
        if (!rc.ok) {
            ui::ui().msgBox(rc.mensaje, ui::Icon::Information, ui::Buttons::OK, tituloValidacion());
            r.ok = false;
            r.paso = 28;
            r.foco = rc.foco;
            return false;
        }
    }
    // Blanks count as a code here.
    if (txt("txt_16").isEmpty())
        return error(28, "txt_16",
                     {QStringLiteral("Error Pregunta 16)"), QStringLiteral(" Debe seleccionar una causa básica ")});
    return true;
}

// Built once and shared by steps 34 and 35. The empty entries become blank lines in the box.
const QStringList &mensajeCurp() {
    static const QStringList l = {
        QStringLiteral("La CURP no está conformada correctamente, deben"),
        QStringLiteral("ser 18 caracteres con el siguiente ordenamiento:"),
        QString(),
        QStringLiteral(" CCCC ###### C CC CCC A A"),
        QString(),
        QStringLiteral("C = 'Caracteres de la A a la Z'"),
        QStringLiteral("# = 'Números del 0 al 9'"),
        QStringLiteral("A = Caracteres de la A a la Z y números del 0 al 9")};
    return l;
}

bool Revision::madre() {
    if (blanco("txt_17n"))
        return error(30, "txt_17n",
                     {QStringLiteral("Error Pregunta 17)"),
                      QStringLiteral("El Nombre de la madre, se debe especificar ")});
    // Both surnames need at least two characters after stripping, so "A" fails while "Li" passes.
    if (largo("txt_17p") < 2)
        return error(31, "txt_17p",
                     {QStringLiteral("Error Pregunta 17)"),
                      QStringLiteral("El apellido paterno de la madre, debe de ser minimo de 2 caracteres ")});
    if (largo("txt_17m") < 2)
        return error(32, "txt_17m",
                     {QStringLiteral("Error Pregunta 17)"),
                      QStringLiteral("El apellido materno de la madre, debe de ser minimo de 2 caracteres ")});

    const QString curp = quitaEspacios(txt("txt_18"));
    if (curp.isEmpty()) return error(33, "txt_18", {QStringLiteral("La CURP no puede ir sin datos")});
    // The CURP must be 18 characters unless it reads exactly "NO ESPECIFICADO" or "SE IGNORA".
    // Only 18-character values reach the structural check of step 35.
    if (curp.size() != 18 && curp != QLatin1String("NO ESPECIFICADO") &&
        curp != QLatin1String("SE IGNORA"))
        return error(34, "txt_18", mensajeCurp());
    if (curp.size() == 18 && !death_record::fnValidaCURP(curp)) return error(35, "txt_18", mensajeCurp());

    if (sinRespuesta("cbo_19"))
        return error(36, "cbo_19",
                     {QStringLiteral("Error Pregunta 19)"), QStringLiteral("Debe Seleccionar: Nacionalidad")});
    if (sinRespuesta("cbo_20"))
        return error(37, "cbo_20",
                     {QStringLiteral("Error Pregunta 20)"),
                      QStringLiteral("Debe Seleccionar: ¿Habla alguna lengua Indigena?")});

    const int edad = valor("txt_21");
    // The mother's age must be 10–54, 88 or 99, so 9 or 55 fails step 38.
    if (!((edad >= 10 && edad <= 54) || edad == 88 || edad == 99))
        return error(38, "txt_21",
                     {QStringLiteral("Error Pregunta 21)"),
                      QStringLiteral("el rango de la edad es mayor o igual a 10, o menor o igual a 54, "
                                     "88 (No especificado) o 99 (Se ignora)")});
    // The aggressor's kinship is read even when violence was answered No. The question is asked
    // only for ages 10–13 with a kinship in `kParentescosNoMenor`.
    const int agresor = cbo("cbo_14_2");
    const auto &noMenor = claves::kParentescosNoMenor;
    if (edad >= 10 && edad <= 13 &&
        std::find(std::begin(noMenor), std::end(noMenor), agresor) != std::end(noMenor))
        if (!pregunta(39, "txt_21",
                      QStringLiteral("Favor de verificar 21): En menores de 14 años el parentesco de "
                                     "presunto agresor de la 14.2 no puede ser: \r Esposo(a)\r Hijo(a) \r"
                                     " Ex-esposo(a)\r Nieto(a)\r Es correcto? \r")))
            return false;

    if (sinRespuesta("cbo_22"))
        return error(40, "cbo_22",
                     {QStringLiteral("Error Pregunta 22)"), QStringLiteral("Debe Seleccionar: Estado conyugal ")});
    // Ages 88 and 99 are not below 14, so only real ages of 10–13 reach this question. For
    // example, age 12 and married, answered Yes, sets marital status to `kEstadoConyugalSeIgnora`
    // and goes on.
    if (cbo("cbo_22") == claves::kEstadoConyugalCasada && edad < 14) {
        // No sends the focus to item 20, as the window always has.
        if (!pregunta(41, "cbo_20",
                      QStringLiteral("Error Pregunta 22)\rSe modificara el estado conyugal a -9 Se "
                                     "ignora- ya que no puede estar casada al ser menor de 14 años ")))
            return false;
        // The "se ignora" key is used when no checker is given or the checker accepts it.
        // Otherwise the list is left on its blank entry.
        const bool hay = !c_.estadoConyugalTieneClave ||
                         c_.estadoConyugalTieneClave(claves::kEstadoConyugalSeIgnora);
        setCbo("cbo_22", hay ? claves::kEstadoConyugalSeIgnora : kEntradaVacia);
    }

    // The mother's address uses steps 42–46.
    if (!domicilio(42, "23", "txt_23_1", "txt_23_2", "txt_23_5", "txt_23_4", "txt_23_3")) return false;
    return true;
}

bool Revision::restoMadreYCertificante() {
    // Set on entry, so any failure from here on reports this value instead of the one set by
    // `causas`.
    r.topVentana = -14500;
    if (sinRespuesta("cbo_24"))
        return error(48, "cbo_24",
                     {QStringLiteral("Error Pregunta 24)"), QStringLiteral("Debe Seleccionar: Escolaridad ")});
    // Professional schooling with a mother's age below 21 needs a Yes. Ages 88 and 99 never ask.
    if (cbo("cbo_24") == claves::kEscolaridadProfesional && valor("txt_21") < 21)
        if (!pregunta(49, "cbo_24",
                      QStringLiteral("Pregunta 24)\rSelecciono Profesional en la ocupación y tiene: ") +
                          txt("txt_21") + QStringLiteral("como edad \rEs correcto este dato ?")))
            return false;

    // There are three kinds of test. `Lista` fails with no answer, `Blanco` fails on an empty box,
    // and `Nombre` fails under two characters after stripping.
    struct Paso {
        int paso;
        const char *control;
        enum { Lista, Blanco, Nombre } prueba;
        const char *pregunta;
        const char *texto;
    };
    // Steps 50–55 run in table order, and the first failure wins.
    static const Paso pasos50[] = {
        {50, "cbo_25", Paso::Lista, "Error Pregunta 25)", "Debe Seleccionar: Ocupación habitual "},
        {51, "cbo_25_1", Paso::Lista, "Error Pregunta 25.1)", "Debe Seleccionar: Trabaja actualmente "},
        {52, "cbo_26", Paso::Lista, "Error Pregunta 26)", "Debe Seleccionar: Afiliación a Servicios de Salud "},
        {53, "txt_26_1", Paso::Blanco, "Error Pregunta 26.1)", "Número de Seguridad o Afiliación debe tener datos "},
        {54, "txt_27_1", Paso::Blanco, "Error Pregunta 27.1)", "Número de Nacidos Vivos debe tener datos "},
        {55, "txt_27_2", Paso::Blanco, "Error Pregunta 27.2)", "Número de Nacidos Muertos debe tener datos "},
    };
    // Steps 59–67 cover the informant and the certifier.
    static const Paso pasos59[] = {
        {59, "txt_29n", Paso::Blanco, "Error Pregunta 29)", "El Nombre del Informante, se debe especificar "},
        {60, "txt_29p", Paso::Nombre, "Error Pregunta 29)", "El apellido paterno del informante, debe de ser minimo de 2 caracteres "},
        {61, "txt_29m", Paso::Nombre, "Error Pregunta 29)", "El apellido materno del informante, debe de ser minimo de 2 caracteres "},
        {62, "cbo_30", Paso::Lista, "Error Pregunta 30)", "Debe seleccionar: Parentesco con el (la) fallecido (a)"},
        {63, "cbo_31", Paso::Lista, "Error Pregunta 31)", "Debe seleccionar: Certificada por"},
        {64, "txt_32", Paso::Blanco, "Error Pregunta 32)", "Debe escribir la Cédula del Certificante "},
        {65, "txt_33n", Paso::Blanco, "Error Pregunta 33)", "El Nombre del Certificante, se debe especificar "},
        {66, "txt_33p", Paso::Nombre, "Error Pregunta 33)", "El apellido paterno del certificante, debe de ser minimo de 2 caracteres "},
        {67, "txt_33m", Paso::Nombre, "Error Pregunta 33)", "El apellido materno del certificante, debe de ser minimo de 2 caracteres "},
    };
    // Generic over the array, so the same loop serves both tables of different lengths. It stops
    // at the first failing entry.
    auto corre = [&](const auto &lista) {
        for (const Paso &p : lista) {
            const bool falla = p.prueba == Paso::Lista    ? sinRespuesta(p.control)
                               : p.prueba == Paso::Blanco ? blanco(p.control)
                                                          : largo(p.control) < 2;
            if (falla)
                return error(p.paso, p.control,
                             {QString::fromUtf8(p.pregunta), QString::fromUtf8(p.texto)});
        }
        return true;
    };
    if (!corre(pasos50)) return false;
    // Steps 54 and 55 have already made sure both counts are present. A sum of 20 + 6 = 26 fails
    // step 56, while 20 + 5 passes.
    if (valor("txt_27_1") + valor("txt_27_2") > 25)
        return error(56, "txt_27_1",
                     {QStringLiteral("Error Pregunta 27)"),
                      QStringLiteral("la suma de nacidos vivos y muertos no debe de pasar de 25 (favor de verificar) ")});
    if (sinRespuesta("cbo_28"))
        return error(57, "cbo_28",
                     {QStringLiteral("Error Pregunta 28)"), QStringLiteral("Debe seleccionar: ¿Vive la Madre? ")});
    // When the mother is not living, her death certificate folio is required.
    if (cbo("cbo_28") == claves::kMadreNoVive && blanco("txt_28_1"))
        return error(58, "txt_28_1",
                     {QStringLiteral("Error Pregunta 28.1 )"),
                      QStringLiteral("Debe especificar el Número de folio de Certificado de Defunción ")});
    if (!corre(pasos59)) return false;

    // The certifier's address uses steps 68–72.
    if (!domicilio(68, "34", "txt_34_1", "txt_34_2", "txt_34_5", "txt_34_4", "txt_34_3")) return false;
    // Only a blank phone fails here; the number of digits is not counted.
    if (blanco("txt_35"))
        return error(73, "txt_35",
                     {QStringLiteral("Error Pregunta 35)"),
                      QStringLiteral("Debe escribir el número de teléfono (al menos 5 dígitos) ")});
    if (sinRespuesta("cbo_36"))
        return error(74, "cbo_36", {QStringLiteral("Error Pregunta 36)"), QStringLiteral("Debe seleccionar: Firma")});

    // The certification date is checked only when it is valid, like the expulsion date.
    if (f_.fecha37.isValid() && f_.fecha37 > c_.hoy)
        return error(75, "dtpFecha_37",
                     {QStringLiteral(" Error Pregunta 37)"),
                      QStringLiteral("La fecha de la Certificación debe ser  menor o igual a la del día de hoy : "),
                      fecha(f_.fecha37) + QStringLiteral("  > ") + fecha(c_.hoy)});
    return true;
}

bool Revision::corre() {
    // Short-circuit evaluation keeps item order, so the lowest failing step is the one reported
    // and later steps never run.
    if (!folio() || !producto() || !lugarExpulsion() || !causas() || !madre() ||
        !restoMadreYCertificante())
        return false;
    // Only a full pass resets `topVentana` to 0, marks ok and clears the step number.
    r.topVentana = 0;
    r.ok = true;
    r.paso = 0;
    return true;
}

}  // namespace

// The result is returned by value. The form may already have been changed, for example
// consultations set to "00" or the marital status replaced, even when the run fails.
ResultadoRevision ValidaDatosCertDefFetal(FormaFetal &forma, const ContextoRevision &ctx) {
    Revision rev(forma, ctx);
    rev.corre();
    return rev.r;
}

}  // namespace duvo::fetal_capture
