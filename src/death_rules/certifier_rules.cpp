// The rules of the informant's kinship 95 and of the certifier: kind 96,
// professional licence 97, given names 98, address 99, surnames 101 and 102,
// telephone 119 and whether the certificate is signed 120.
//
// The kinship is judged against the deceased's age: a small child cannot be
// the spouse or the parent of the informant, nor a very old person the
// informant's grandchild, so each age band leaves some kinships out, in the
// look-up and in the picker alike.

#include <QVariantList>

#include "death_rules/coded_keys.h"
#include "death_rules/rule_table.h"

namespace duvo::death_rules {

namespace {

// ---------------------------------------------------------------- kinship

// The kinships that do not fit the deceased's age, read from the age unit and
// the age. Only an age in years narrows the band; any unit other than years,
// not applicable or not specified (hours, days, months, minutes, or none yet)
// is a child under ten.
QStringList parentescosNoAptos(const QString &unidadTexto, const QString &edadTexto) {
    static const QStringList base{QStringLiteral("88")};
    static const QStringList menor10{QStringLiteral("01"), QStringLiteral("02"),
                                     QStringLiteral("03"), QStringLiteral("07"),
                                     QStringLiteral("13"), QStringLiteral("88")};
    static const QStringList mayor80{QStringLiteral("06"), QStringLiteral("88")};
    static const QStringList mayor90{QStringLiteral("04"), QStringLiteral("06"),
                                     QStringLiteral("88")};
    const QString u = unidadTexto.trimmed();
    if (u != QLatin1String("3") && u != QLatin1String("8") && u != QLatin1String("9"))
        return menor10;
    if (u != QLatin1String("3")) return base;
    bool numero = false;
    const int edad = edadTexto.trimmed().toInt(&numero);
    // An age in years that is not a number yet (its own rule refuses it) does
    // not narrow the band.
    if (!numero) return base;
    if (edad > 90) return mayor90;
    if (edad > 80) return mayor80;
    if (edad < 10) return menor10;
    return base;
}

bool reglaParentesco(Contexto &ctx) {
    const QString clave = formato0N(ctx.campo().trimmed());
    const QStringList noAptos = parentescosNoAptos(ctx.txt(9), ctx.txt(10));
    const Clave r = buscaClave(catalog::lookup(QStringLiteral("CatParentesco"),
                                               QStringLiteral("IdParent"), clave, noAptos));
    if (r == Clave::Error) return ctx.rechaza();
    if (r == Clave::Existe) {
        ctx.escribe(95, clave);
        if (!ctx.silent) ctx.pasa();
        return true;
    }
    if (ctx.silent) {
        mensaje(QStringLiteral("El parentesco del informante no corresponde con la edad del "
                               "fallecido"),
                ui::Icon::Critical, ui::Buttons::OK, QString());
        ui::ui().setStatus(QStringLiteral("Clave Inexistente"));
        return false;
    }
    // The picker offers only the kinships that fit this age.
    QStringList marcas;
    QVariantList valores;
    for (const QString &k : noAptos) {
        marcas << QStringLiteral("?");
        valores << k;
    }
    const catalog::SqlQuery lista{QStringLiteral("SELECT * FROM CatParentesco WHERE IdParent NOT "
                                                 "IN (") +
                                      marcas.join(QLatin1Char(',')) +
                                      QStringLiteral(") ORDER BY IdParent"),
                                  valores};
    return pasoClaveInexistente(ctx, 34, lista, false);
}

// ---------------------------------------------------------------- certifier kind and licence

const QString kSinCedula = QStringLiteral("8888888");

// Only a physician (kinds 1, 2 and 3) has a professional licence: any other
// kind locks the licence as not applicable, and a physician's licence that
// still holds the not-applicable code is emptied so that it must be keyed.
bool reglaCertificadoPor(Contexto &ctx) {
    const Clave r = buscaClave(catalog::lookup(QStringLiteral("CatCertifica"),
                                               QStringLiteral("IdCertifica"), ctx.campo()));
    if (r == Clave::Error) return ctx.rechaza();
    if (r == Clave::Inexistente)
        return pasoClaveInexistente(
            ctx, 36, {QStringLiteral("SELECT * FROM CatCertifica ORDER BY IdCertifica"), {}},
            false);
    const QString t = ctx.campo().trimmed();
    const bool medico =
        t == QLatin1String("1") || t == QLatin1String("2") || t == QLatin1String("3");
    ctx.c.bCambioPorCodigo = true;
    if (medico) {
        ctx.c.setEnabledTxt(97, true);
        ctx.c.form().setReadOnly(97, false);
        if (ctx.txt(97) == kSinCedula) ctx.escribe(97, QString());
    } else {
        ctx.c.setEnabledTxt(97, false);
        ctx.escribe(97, kSinCedula);
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaCedula(Contexto &ctx) {
    const QString texto = ctx.campo();
    // A licence of blanks is no licence either.
    if (texto.trimmed().isEmpty()) {
        ui::ui().beep();
        mensaje(QStringLiteral("El número de cédula del certificante no puede ir sin datos"));
        if (!ctx.silent) ctx.cancel = true;
        return false;
    }
    if (texto.trimmed().size() < 7) ctx.escribe(97, formatoCeros(texto, 7));
    if (!ctx.silent) ctx.pasa();
    return true;
}

// ---------------------------------------------------------------- names, address, telephone

// The texts that stand for "unknown" or "not specified" and are no name or
// address.
bool esClaveSinDato(const QString &t) {
    static const QStringList claves{QStringLiteral("SE IGNORA"), QStringLiteral("NO ESPECIFICADO"),
                                    QStringLiteral("SEIGNORA"),  QStringLiteral("NOESPECIFICADO"),
                                    QStringLiteral("S.I."),      QStringLiteral("N.E."),
                                    QStringLiteral("SI"),        QStringLiteral("NE"),
                                    QStringLiteral("SI."),       QStringLiteral("NE."),
                                    QStringLiteral("S.I"),       QStringLiteral("N.E")};
    return claves.contains(t);
}

bool rechazoCertificante(Contexto &ctx, const QString &text) {
    ui::ui().beep();
    mensaje(text);
    if (!ctx.silent) ctx.cancel = true;
    return false;
}

// Given names 98 and paternal surname 101.
bool reglaNombreCertificante(Contexto &ctx) {
    const QString palabra =
        ctx.index == 98 ? QStringLiteral("Nombre") : QStringLiteral("Apellido paterno");
    const QString sinDatos =
        palabra +
        QStringLiteral(" no puede ir sin datos o con las claves de no especificado o se ignora");
    const QString incorrectos = QStringLiteral("Datos incorrectos, revise por favor");
    const QString crudo = ctx.campo();
    const QString t = crudo.trimmed();
    // "S I" and "N E" are refused as the operator leaves the field only.
    const bool espaciado =
        !ctx.silent && (crudo == QLatin1String("S I") || crudo == QLatin1String("N E"));
    if (crudo.isEmpty() || esClaveSinDato(crudo) || espaciado || t.size() < 2)
        return rechazoCertificante(ctx, sinDatos);
    if (t.size() == 2) {
        if (t.at(0) == t.at(1) || t.contains(QLatin1Char('.')))
            return rechazoCertificante(ctx, incorrectos);
        if (!ctx.silent) ctx.pasa();
        return true;
    }
    if (ComparaCaracteres(t)) return rechazoCertificante(ctx, incorrectos);
    ctx.escribe(ctx.index, t);
    if (!ctx.silent) ctx.pasa();
    return true;
}

// Maternal surname 102: only an empty surname is refused, in both modes, so the
// F3 fill "NO ESPECIFICADO" (a certifier without one) is kept when saving too.
bool reglaMaternoCertificante(Contexto &ctx) {
    if (ctx.campo().trimmed().isEmpty())
        return rechazoCertificante(
            ctx, QStringLiteral("El apellido materno del certificante no puede ir sin datos....."));
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaDomicilioCertificante(Contexto &ctx) {
    const QString t = ctx.campo().trimmed();
    if (t.isEmpty() || esClaveSinDato(t))
        return rechazoCertificante(ctx, QStringLiteral("El Domicilio del certificante no puede ir "
                                                       "sin datos o con las claves de no "
                                                       "especificado o se ignora"));
    if (!ctx.silent) ctx.pasa();
    return true;
}

bool reglaTelefonoCertificante(Contexto &ctx) {
    const QString texto = ctx.campo();
    if (texto.isEmpty())
        return rechazoCertificante(
            ctx,
            QStringLiteral("El número de teléfono del certificante no puede ir sin datos....."));
    if (texto.size() < 7) {
        mensaje(QStringLiteral("La longitud del campo no debe ser menor de 7 dígitos."),
                ui::Icon::None, ui::Buttons::OK, QString());
        if (ctx.silent)
            ctx.directo = true;  // the pass stops where the focus is
        else
            ctx.cancel = true;
        return false;
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

// ---------------------------------------------------------------- signed

bool reglaFirmado(Contexto &ctx) {
    static const QStringList fuera{QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("9")};
    const Clave r = buscaClave(
        catalog::lookup(QStringLiteral("CatSiNo"), QStringLiteral("IdSiNo"), ctx.campo(), fuera));
    if (r == Clave::Error) return ctx.rechaza();
    if (r == Clave::Inexistente)
        return pasoClaveInexistente(
            ctx, 38,
            {QStringLiteral("SELECT * FROM CatSiNo WHERE IdSiNo NOT IN (?,?,?) ORDER BY IdSiNo"),
             {fuera.at(0), fuera.at(1), fuera.at(2)}},
            false, QStringLiteral("Cve. Inexistente"));
    ctx.cancel = false;  // the flag stays as it is
    return true;
}

}  // namespace

void registraCertificante(TablaReglas &t) {
    t.texto(95, reglaParentesco);
    t.texto(96, reglaCertificadoPor);
    t.texto(97, reglaCedula);
    t.texto(98, reglaNombreCertificante);
    t.texto(101, reglaNombreCertificante);
    t.texto(102, reglaMaternoCertificante);
    t.texto(99, reglaDomicilioCertificante);
    t.texto(119, reglaTelefonoCertificante);
    t.texto(120, reglaFirmado);
}

}  // namespace duvo::death_rules
