// The report window's place lists: the place type, then states, jurisdictions,
// municipalities and CLUES, each list filled from the one above it.

#include "reports/report_form.h"
#include "reports/report_form_reads.h"

namespace duvo::reportes {

using namespace detalle;

namespace {

const QString kPais = QStringLiteral("36  ESTADOS UNIDOS MEXICANOS");

// The place columns of a place type.
struct Columnas {
    // Column names are put into the SQL text with arg; they only ever come from the three fixed
    // pairs in columnas.
    QString entidad, municipio;
};
// Any text other than Residencia or Ocurrencia, including an empty type, falls to the registration
// columns.
Columnas columnas(const QString &tipo) {
    if (tipo == QLatin1String("Residencia"))
        return {QStringLiteral("DEFENT_HAB"), QStringLiteral("DEFDEL_HAB")};
    if (tipo == QLatin1String("Ocurrencia"))
        return {QStringLiteral("DEFENT_DEF"), QStringLiteral("DEFDEL_DEF")};
    return {QStringLiteral("DEFENT_REG"), QStringLiteral("DEFDEL_REG")};
}

}  // namespace

// ------------------------------------------------------------------ place cascade

void PresentadorReportes::llenaTipos() {
    // The three place types are fixed; aplicaTipo then starts the cascade from the top.
    pon(Combo::Tipo,
        {QStringLiteral("Residencia"), QStringLiteral("Ocurrencia"), QStringLiteral("Registro")});
    aplicaTipo();
}

void PresentadorReportes::aplicaTipo() {
    // Jurisdictions and CLUES exist only for occurrence, because their queries match on the
    // occurrence columns DEFENT_DEF, DEFJUR_DEF and DEFDEL_DEF.
    const bool ocurrencia = e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia");
    e_.combo(Combo::Jurisdiccion).habilitada = ocurrencia;
    e_.combo(Combo::Clues).habilitada = ocurrencia;
    llenaEntidades();
}

void PresentadorReportes::llenaEntidades() {
    const Columnas c = columnas(e_.combo(Combo::Tipo).texto());
    // One look-up per state: the index on the state column answers each.
    QList<QStringList> filas;
    // Only catalogue states with at least one death in the type's state column are listed, in code
    // order, after kPais and kTodos.
    if (!lee(base(),
             QStringLiteral(
                 "SELECT EDO, Descrip FROM CatEstados c WHERE EXISTS (SELECT 1 FROM DEFUNCIONES d "
                 "WHERE d.%1 = c.EDO) ORDER BY EDO")
                 .arg(c.entidad),
             {}, &filas))
        return;
    pon(Combo::Entidad, items({kPais, kTodos}, filas));
    // reglaEntidad sets which lower lists are enabled for the chosen state, and may itself refill
    // them.
    reglaEntidad();
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia"))
        llenaJurisdicciones();
    else
        llenaMunicipios();
}

void PresentadorReportes::llenaJurisdicciones() {
    // The state code is the first three characters, trimmed. For example, "09  CIUDAD DE MEXICO"
    // gives "09".
    const QString e = e_.combo(Combo::Entidad).texto().left(3).trimmed();
    QList<QStringList> filas;
    // The state code is bound twice: once for the catalogue and once for the deaths.
    if (!lee(base(),
             QStringLiteral("SELECT JUR, Descrip FROM CatJurisd c WHERE c.EDO = ? AND EXISTS "
                            "(SELECT 1 FROM DEFUNCIONES d WHERE d.DEFENT_DEF = ? AND d.DEFJUR_DEF "
                            "= c.JUR) ORDER BY JUR"),
             {e, e}, &filas))
        return;
    pon(Combo::Jurisdiccion, items({kTotal, kTodos}, filas));
    reglaJurisdiccion();
    // Only occurrence continues down to municipalities from here.
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia")) llenaMunicipios();
}

void PresentadorReportes::llenaMunicipios() {
    const Columnas c = columnas(e_.combo(Combo::Tipo).texto());
    const QString e = e_.combo(Combo::Entidad).texto().left(3).trimmed();
    QList<QStringList> filas;
    // Municipalities are limited to codes that appear in the deaths of that state under the type's
    // columns; %1 is the state column and %2 the municipality column.
    if (!lee(base(),
             QStringLiteral("SELECT MPO, Descrip FROM CatMPO WHERE EDO = ? AND MPO IN "
                            "(SELECT %2 FROM DEFUNCIONES WHERE %1 = ?) ORDER BY MPO")
                 .arg(c.entidad, c.municipio),
             {e, e}, &filas))
        return;
    pon(Combo::Municipio, items({kTotal, kTodos}, filas));
    reglaMunicipio();
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia")) llenaClues();
}

void PresentadorReportes::llenaClues() {
    const QString e = e_.combo(Combo::Entidad).texto().left(3).trimmed();
    // Jurisdiction and municipality codes are read from the first four characters. For example,
    // "003  X" gives "003".
    const QString j = e_.combo(Combo::Jurisdiccion).texto().left(4).trimmed();
    const QString m = e_.combo(Combo::Municipio).texto().left(4).trimmed();
    QList<QStringList> filas;
    if (!lee(base(),
             QStringLiteral(
                 "SELECT CLUES, NOM_UNI FROM CatCLUES WHERE CLUES IN (SELECT DEFCLUES FROM "
                 "DEFUNCIONES "
                 "WHERE DEFENT_DEF = ? AND DEFJUR_DEF = ? AND DEFDEL_DEF = ?) ORDER BY CLUES"),
             {e, j, m}, &filas))
        return;
    // CLUES is the last level, so no rule follows it.
    pon(Combo::Clues, items({kTotal, kTodos}, filas));
}

void PresentadorReportes::reglaEntidad() {
    const QString t = e_.combo(Combo::Entidad).texto();
    // With the whole country or every state chosen, no lower level applies, so all three lower
    // lists are disabled.
    if (t == kTodos || t == kPais) {
        for (Combo c : {Combo::Jurisdiccion, Combo::Municipio, Combo::Clues})
            e_.combo(c).habilitada = false;
    } else if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia")) {
        e_.combo(Combo::Jurisdiccion).habilitada = true;
        llenaJurisdicciones();
    } else {
        e_.combo(Combo::Municipio).habilitada = true;
        llenaMunicipios();
    }
}

void PresentadorReportes::reglaJurisdiccion() {
    const QString t = e_.combo(Combo::Jurisdiccion).texto();
    if (t != kTodos && t != kTotal) {
        e_.combo(Combo::Municipio).habilitada = true;
        llenaMunicipios();
    } else {
        e_.combo(Combo::Municipio).habilitada = false;
        e_.combo(Combo::Clues).habilitada = false;
    }
}

void PresentadorReportes::reglaMunicipio() {
    const QString t = e_.combo(Combo::Municipio).texto();
    // CLUES is enabled only under occurrence with one specific municipality chosen.
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia") && t != kTodos &&
        t != kTotal) {
        e_.combo(Combo::Clues).habilitada = true;
        llenaClues();
    } else {
        e_.combo(Combo::Clues).habilitada = false;
    }
}

}  // namespace duvo::reportes
