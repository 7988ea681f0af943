// The rules of the maternal block (item 22: 84 to 86) and of the
// accidental or violent death block (item 23: 87 to 92). Which of these fields
// are free, locked or filled with not-applicable values is decided by the age,
// the sex and the violent-death box; these rules check the values alone, and
// refuse a not-applicable key the operator types, though the window writes it
// itself.

#include "catalog_lookup/lookups.h"
#include "death_rules/rule_table.h"
#include "death_rules/shared_constants.h"

namespace duvo::death_rules {

namespace {

// A coded field of the two blocks: its catalogue, the keys its look-up
// refuses, and the request code of its picker (which lists the same keys).
struct Codificado {
    int index;
    const char *tabla;
    const char *clave;
    QStringList rechazadas;
    int codigo;
};

const Codificado *codificado(int index) {
    static const Codificado tabla[] = {
        {84, "CatEmbarazo", "IdEmbarazo", {"8"}, 316},
        {85, "CatSiNo", "IdSiNo", {"8", "9"}, 317},
        {86, "CatSiNo", "IdSiNo", {"8", "9"}, 318},
        {87, "CatPresuntoAcc", "IdPresuntoAcc", {"8"}, 44},
        {88, "CatSiNo", "IdSiNo", {"8"}, 46},
        {89, "CatLugarAcc", "IdLugarAcc", {"88"}, 48},
        // The kinship look-up refuses nothing; its picker leaves out 88.
        {90, "CatParentesco", "IdParent", {}, 90},
    };
    for (const Codificado &c : tabla)
        if (c.index == index) return &c;
    return nullptr;
}

catalog::SqlQuery listaDe(const Codificado &c, const QStringList &fuera) {
    const QString clave = QLatin1String(c.clave);
    QString sql = QStringLiteral("SELECT * FROM ") + QLatin1String(c.tabla);
    QVariantList valores;
    if (!fuera.isEmpty()) {
        QStringList marcas;
        for (const QString &k : fuera) {
            marcas << QStringLiteral("?");
            valores << k;
        }
        sql += QStringLiteral(" WHERE ") + clave + QStringLiteral(" NOT IN (") +
               marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY ") + clave;
    return {sql, valores};
}

bool existe(const Codificado &c, const QString &valor) {
    const catalog::CatalogLookup q =
        catalog::lookup(QLatin1String(c.tabla), QLatin1String(c.clave), valor, c.rechazadas);
    return catalog::fnDescripcionCatalogo(q) != kInexistente;
}

// 84 to 89: the key as keyed, looked up under the field's limits.
bool reglaCatalogo(Contexto &ctx) {
    const Codificado &c = *codificado(ctx.index);
    if (existe(c, ctx.campo())) {
        if (!ctx.silent) {
            ctx.cancel = false;
            if (ctx.index == 88) ctx.c.bCambioPorCodigo = false;
        }
        return true;
    }
    return pasoClaveInexistente(ctx, c.codigo, listaDe(c, c.rechazadas), false);
}

// The kinship key with two digits at least ("5" becomes "05"); a text that is
// not a number, or empty, is kept as it is.
QString claveParentesco(const QString &text) {
    const QString t = text.trimmed();
    bool numero = !t.isEmpty();
    for (QChar ch : t) numero = numero && ch.isDigit();
    if (!numero) return t;
    return QStringLiteral("%1").arg(t.toLongLong(), 2, 10, QLatin1Char('0'));
}

// 90: the kinship of the possible aggressor, padded to two digits. The padded
// key is written back in both modes, so the stored key is the catalogue's.
bool reglaParentescoAgresor(Contexto &ctx) {
    const Codificado &c = *codificado(90);
    const QString k = claveParentesco(ctx.campo());
    if (existe(c, k)) {
        if (k != ctx.campo()) ctx.escribe(90, k);
        if (!ctx.silent) ctx.pasa();
        return true;
    }
    return pasoClaveInexistente(ctx, c.codigo, listaDe(c, {QStringLiteral("88")}), false);
}

// A required free text left empty: interactively Cancel, a beep and the box;
// silently a beep and the box (the frame's failure beeps again).
bool faltaTexto(Contexto &ctx, const QString &text) {
    if (!ctx.silent) ctx.rechaza();
    ui::ui().beep();
    mensaje(text);
    return false;
}

// 91: the number of the public prosecutor's record. A number is padded with
// zeros to sixteen digits; any other text (a record number with letters, or
// the not-applicable text the window writes) is kept as keyed.
bool reglaActaMinisterio(Contexto &ctx) {
    const QString t = ctx.campo().trimmed();
    if (t.isEmpty())
        return faltaTexto(ctx, QStringLiteral("El número de acta de defunción del ministerio "
                                              "público, no puede ir sin datos....."));
    bool digitos = true;
    for (QChar ch : t) digitos = digitos && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (digitos && t.size() < 16) ctx.escribe(91, QString(16 - t.size(), QLatin1Char('0')) + t);
    if (!ctx.silent) ctx.pasa();
    return true;
}

// 92: the situation in which the injury happened; any text.
bool reglaSituacionLesion(Contexto &ctx) {
    if (ctx.campo().isEmpty())
        return faltaTexto(ctx, QStringLiteral("La situación, circunstancia o motivos en que se "
                                              "produjo la lesión, no puede ir sin datos....."));
    if (!ctx.silent) ctx.pasa();
    return true;
}

}  // namespace

void registraBloques(TablaReglas &t) {
    for (int i = 84; i <= 89; ++i) t.texto(i, reglaCatalogo);
    t.texto(90, reglaParentescoAgresor);
    t.texto(91, reglaActaMinisterio);
    t.texto(92, reglaSituacionLesion);
}

}  // namespace duvo::death_rules
