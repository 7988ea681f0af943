// The rules of the coded social fields and the affiliations: nationality 5,
// occupation 8, marital status 13, worked 18, schooling 19, first affiliation
// 20 and its number 21, medical attention 33, necropsy 34, indigenous language
// 112 and second affiliation 116.
//
// Ten of them share one rule: the keyed code is looked up in its catalogue
// under the codes the field excludes, and a code that does not pass opens the
// catalogue's picker without those codes. Occupation and schooling then ask
// when the code is unlikely for a deceased under 20 years; the first
// affiliation decides whether its number and the second affiliation apply; the
// second affiliation may not repeat the first.

#include <QVariantList>

#include "death_rules/coded_keys.h"
#include "death_rules/rule_table.h"

namespace duvo::death_rules {

namespace {

// One coded field: its catalogue, the codes it refuses, whether its code is
// kept in two digits, and its picker (request code and list).
struct CodificadoSocial {
    int index;
    const char *tabla;
    const char *clave;
    QStringList excluidos;
    bool dosDigitos;
    int codigo;
    const char *lista;  // the picker's statement; its '?' take `excluidos`
    bool beep;
    const char *status;
};

const char *const kClaveInexistente = "Clave Inexistente";

const CodificadoSocial *codificadoSocial(int index) {
    // clang-format off
    static const CodificadoSocial t[] = {
        {5, "CatNacionalidad", "IdNacionalidad", {}, false, 14,
         "SELECT * FROM CatNacionalidad ORDER BY IdNacionalidad", true, kClaveInexistente},
        {112, "CatLenguaIndigena", "IdLenguaIndigena", {"8"}, false, 15,
         "SELECT * FROM CatLenguaIndigena WHERE IdLenguaIndigena <> ? ORDER BY IdLenguaIndigena",
         true, kClaveInexistente},
        {13, "CatEdoConyugal", "IdEdoCivil", {"8"}, false, 13,
         "SELECT * FROM CatEdoConyugal WHERE IdEdoCivil <> ? ORDER BY IdEdoCivil", true,
         kClaveInexistente},
        {19, "CatEscolaridad", "IdEscolaridad", {"88"}, true, 19,
         "SELECT * FROM CatEscolaridad WHERE IdEscolaridad <> ? ORDER BY IdEscolaridad", true,
         kClaveInexistente},
        {8, "CATOCUHA", "LLAVEOCU", {"88"}, true, 20,
         "SELECT * FROM CATOCUHA WHERE LLAVEOCU <> ? ORDER BY LLAVEOCU", true, kClaveInexistente},
        {18, "CatSiNo", "IdSiNo", {"8"}, false, 24,
         "SELECT * FROM CatSiNo WHERE IdSiNo <> ? ORDER BY IdSiNo", true, kClaveInexistente},
        {20, "CATDEREC", "LLAVEDER", {"88"}, true, 21,
         "SELECT * FROM CATDEREC WHERE LLAVEDER <> ? ORDER BY LLAVEDER", true, kClaveInexistente},
        {116, "CATDEREC", "LLAVEDER", {"00", "01", "99"}, true, 22,
         "SELECT * FROM CATDEREC WHERE LLAVEDER NOT IN (?,?,?) ORDER BY LLAVEDER", true,
         kClaveInexistente},
        {33, "CatSiNo", "IdSiNo", {"8"}, false, 30,
         "SELECT * FROM CatSiNo WHERE IdSiNo <> ? ORDER BY IdSiNo", false, "Cve. Inexistente"},
        {34, "CatSiNo", "IdSiNo", {"8", "9"}, false, 32,
         "SELECT * FROM CatSiNo WHERE IdSiNo NOT IN (?,?) ORDER BY IdSiNo", false,
         kClaveInexistente},
    };
    // clang-format on
    for (const CodificadoSocial &m : t)
        if (m.index == index) return &m;
    return nullptr;
}

catalog::SqlQuery listaSocial(const CodificadoSocial &m) {
    QVariantList valores;
    for (const QString &v : m.excluidos) valores << v;
    return {QString::fromLatin1(m.lista), valores};
}

// Occupation and schooling of a deceased under 20 years: when the field holds
// one of `dudosos` the operator confirms it; No empties the field and keeps the
// focus in it.
void preguntaPorEdad(Contexto &ctx, const QString &que, const QStringList &dudosos) {
    const QString unidad = ctx.txt(9).trimmed();
    const QString edad = ctx.txt(10).trimmed();
    if (unidad.isEmpty() || edad.isEmpty() || unidad != QLatin1String("3")) return;
    if (!dudosos.contains(ctx.campo().trimmed())) return;
    bool numero = false;
    const int anios = edad.toInt(&numero);
    if (!numero || anios >= 20) return;
    const QString pregunta = QStringLiteral(" ¿Es correcta la ") + que +
                             QStringLiteral(" seleccionada, para la edad de ") + edad +
                             QStringLiteral(" años?");
    const ui::Answer a =
        ui::ui().msgBox(pregunta, ui::Icon::Question, ui::Buttons::YesNo, tituloRegla(), 1);
    if (a == ui::Answer::Yes) return;
    ctx.escribe(ctx.index, QString());
    ui::ui().beep();
    ctx.c.bCambioPorCodigo = true;
    ctx.cancel = true;
}

// The first affiliation decides whether its number and the second affiliation
// apply: only the codes 02 to 08 name an affiliation that has them.
void dependientesAfiliacion(Contexto &ctx, const QString &clave) {
    bool numero = false;
    const int v = clave.trimmed().toInt(&numero);
    if (numero && v >= 2 && v <= 8) {
        ctx.c.habilitaCampo(21);
        ctx.c.habilitaCampo(116);
        return;
    }
    ctx.escribe(21, QStringLiteral("NO APLICA"));
    ctx.c.setEnabledTxt(21, false);
    ctx.escribe(116, QStringLiteral("00"));
    ctx.c.setEnabledTxt(116, false);
}

bool afiliacionDistinta(Contexto &ctx) {
    if (ctx.campo().trimmed() != ctx.txt(20).trimmed()) return true;
    mensaje(QStringLiteral("La afiliación 2, no puede ser igual a la 1,\rVerifique por favor"));
    if (!ctx.silent) ctx.cancel = true;
    return false;
}

bool reglaCodificado(Contexto &ctx) {
    const CodificadoSocial *m = codificadoSocial(ctx.index);
    if (!m) return true;
    const QString texto = ctx.campo();
    QString clave = m->dosDigitos ? formato0N(texto) : texto;
    // A lone zero is no affiliation code (its two-digit form would be "00").
    if (ctx.index == 20 && texto == QLatin1String("0")) clave.clear();

    const Clave r = buscaClave(catalog::lookup(QString::fromLatin1(m->tabla),
                                               QString::fromLatin1(m->clave), clave, m->excluidos));
    if (r == Clave::Error) return ctx.rechaza();
    if (r == Clave::Inexistente) {
        pasoClaveInexistente(ctx, m->codigo, listaSocial(*m), m->beep,
                             QString::fromUtf8(m->status));
        // A code chosen in the picker is asked about as a keyed one.
        if (!ctx.silent && ctx.index == 8)
            preguntaPorEdad(ctx, QStringLiteral("ocupación habitual"), {QStringLiteral("11")});
        return false;
    }

    if (m->dosDigitos) ctx.escribe(ctx.index, clave);
    if (ctx.index == 20) dependientesAfiliacion(ctx, clave);
    if (ctx.silent) return ctx.index == 116 ? afiliacionDistinta(ctx) : true;

    if (ctx.index == 33)
        ctx.cancel = false;  // the flag stays as it is
    else
        ctx.pasa();
    switch (ctx.index) {
    case 8:
        preguntaPorEdad(ctx, QStringLiteral("ocupación habitual"), {QStringLiteral("11")});
        break;
    case 19:
        preguntaPorEdad(ctx, QStringLiteral("escolaridad"),
                        {QStringLiteral("10"), QStringLiteral("07")});
        break;
    case 116: afiliacionDistinta(ctx); break;
    default: break;
    }
    return !ctx.cancel;
}

// The affiliation number is free text; only an empty one is refused.
bool reglaNumeroAfiliacion(Contexto &ctx) {
    if (ctx.campo().trimmed().isEmpty()) {
        if (!ctx.silent) ctx.cancel = true;
        ui::ui().beep();
        mensaje(QStringLiteral("El número de afiliación no puede ir sin datos"));
        return false;
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

}  // namespace

void registraSociales(TablaReglas &t) {
    for (int i : {5, 112, 13, 19, 8, 18, 20, 116, 33, 34}) t.texto(i, reglaCodificado);
    t.texto(21, reglaNumeroAfiliacion);
}

}  // namespace duvo::death_rules
