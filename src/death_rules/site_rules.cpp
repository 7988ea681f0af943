// The rules of the site of death, the medical unit's name, the CLUES and the
// jurisdiction of the place of death, and the jurisdiction list.

#include "death_rules/site_rules.h"

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "death_rules/place_rules.h"
#include "death_rules/rule_table.h"

namespace duvo::death_rules {

namespace {

const QString kNoAplica = QStringLiteral("NO APLICA");
const QString kSinUnidad = QStringLiteral("9997");

// Codes for a municipality that is not known or not specified: the coded
// jurisdictions 00 and 99 are admitted for them.
bool municipioCodificado(const QString &mpo) {
    return mpo == QLatin1String("999") || mpo == QLatin1String("000");
}

// The sites without a medical unit (the home among them): the unit's name and
// CLUES do not apply and are locked.
void sinUnidad(CaptureController &c) {
    c.bCambioPorCodigo = true;
    c.setTxt(23, kNoAplica);
    c.setEnabledTxt(23, false);
    c.setTxt(117, kSinUnidad);
    c.setEnabledTxt(117, false);
}

bool sitioSinUnidad(const QString &sitio) {
    return sitio == QLatin1String("00") || sitio == QLatin1String("10") ||
           sitio == QLatin1String("12") || sitio == QLatin1String("99");
}

// The home: offers to copy the residence into the place of death. The order
// matters, since a place field's change empties the fields below it.
void preguntaHogar(Contexto &ctx) {
    CaptureController &c = ctx.c;
    c.bCambioPorCodigo = true;
    const bool copia =
        mensaje(QStringLiteral("El sitio de ocurrencia es el hogar, ¿desea copiar los datos de "
                               "residencia habitual para el sitio de la defunción?"),
                ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
    const int destino[] = {24, 25, 26, 27, 118};
    const int origen[] = {14, 15, 16, 17, 7};
    for (int k = 0; k < 5; ++k) c.setTxt(destino[k], copia ? c.txt(origen[k]) : QString());
    if (copia)
        c.form().setFocus(CaptureController::txtId(110));
    else
        c.bCambioPorCodigo = false;
}

bool reglaSitio(Contexto &ctx) {
    CaptureController &c = ctx.c;
    const QString codigo = rellenaCeros(ctx.campo(), 2);
    QSqlError err;
    const Busqueda b = busqueda(
        catalog::fnDescripcionCatalogo(
            catalog::lookup(QStringLiteral("CatSitios"), QStringLiteral("IdSitio"), codigo), {},
            &err),
        err);
    if (b == Busqueda::Fallo) return fallaLectura(ctx);
    if (b == Busqueda::Inexistente) {
        return pasoClaveInexistente(
            ctx, 26,
            {QStringLiteral("SELECT IdSitio, Descrip, Inst FROM CatSitios ORDER BY IdSitio"), {}});
    }
    if (ctx.silent) {
        c.setTxt(22, codigo);
        if (sitioSinUnidad(codigo.trimmed())) sinUnidad(c);
        return true;
    }
    ctx.escribe(22, codigo);
    ctx.pasa();
    const QString t = codigo.trimmed();
    if (sitioSinUnidad(t)) {
        sinUnidad(c);
        c.bCambioPorCodigo = false;
    } else if (t == QLatin1String("11")) {
        const bool pregunta = c.SComparaV != QLatin1String("11");
        if (pregunta) preguntaHogar(ctx);
        // After a Yes the flag stays raised until the next rule's pass step;
        // the copies have been made either way.
        const bool marca = c.bCambioPorCodigo;
        sinUnidad(c);
        c.bCambioPorCodigo = pregunta ? marca : false;
    }
    c.SComparaV = c.txt(22);
    return true;
}

bool reglaUnidadMedica(Contexto &ctx) {
    const QString t = ctx.campo();
    if (t.isEmpty()) {
        if (!ctx.silent) {
            ctx.c.bCambioPorCodigo = true;
            ctx.cancel = true;
        }
        ui::ui().beep();
        mensaje(QStringLiteral("El nombre de la unidad no puede ir sin datos....."));
        return false;
    }
    if (t.trimmed().size() < 2) {
        mensaje(QStringLiteral("Nombre incorrecto."), ui::Icon::Information, ui::Buttons::OK,
                QString());
        if (!ctx.silent) {
            ctx.c.bCambioPorCodigo = true;
            ctx.cancel = true;
        }
        ui::ui().beep();
        return false;
    }
    if (!ctx.silent) ctx.pasa();
    return true;
}

// The institution of the site keyed: empty when the site has none.
QString institucionSitio(const QString &sitio) {
    QSqlError err;
    const QString inst = catalog::firstValue(
        db::cnBD(), QStringLiteral("SELECT INST FROM CatSitios WHERE IDSitio = ?"), {sitio},
        QStringLiteral("INST"), &err);
    if (err.isValid() || inst == catalog::cveInexistente()) return {};
    return inst;
}

bool reglaCLUES(Contexto &ctx) {
    CaptureController &c = ctx.c;
    const QString codigo = ctx.campo();
    catalog::CatalogLookup q =
        catalog::lookup(QStringLiteral("CatCLUES"), QStringLiteral("CLUES"), codigo, {kSinUnidad});
    q.column = QStringLiteral("NOM_UNI");
    QSqlError err;
    const Busqueda b = busqueda(catalog::fnDescripcionCatalogo(q, {}, &err), err);
    if (b == Busqueda::Fallo) return fallaLectura(ctx);
    if (b == Busqueda::Inexistente) {
        catalog::SqlQuery lista;
        if (!ctx.silent) {
            // The units of the site's institution and those offered for every site.
            lista = {QStringLiteral("SELECT CLUES, NOM_UNI AS Descrip FROM CatCLUES "
                                    "WHERE CLUES <> '9997' AND (INST = ? OR INST = 'TOD') "
                                    "ORDER BY CLUES"),
                     {institucionSitio(c.txt(22).trimmed())}};
        }
        return pasoClaveInexistente(ctx, 28, lista);
    }
    if (ctx.silent) return true;
    c.bCambioPorCodigo = true;
    if (codigo == QLatin1String("9998")) {
        c.setTxt(23, QString());
        c.setEnabledTxt(23, true);
        c.form().setFocus(CaptureController::txtId(23));
    } else if (codigo == QLatin1String("9999")) {
        c.setTxt(23, QStringLiteral("NO ESPECIFICADO"));
        c.setEnabledTxt(23, false);
    } else {
        // A failed read has been reported: the field is held, so that a place
        // filled only in part is not taken for a complete one.
        if (!c.ObtenDatosCLUES(codigo)) {
            ctx.cancel = true;
            return false;
        }
        c.setEnabledTxt(23, false);
    }
    ctx.pasa();
    return true;
}

bool reglaJurisdiccion(Contexto &ctx) {
    CaptureController &c = ctx.c;
    if (ctx.txt(26).trimmed().isEmpty()) {
        mensaje(
            QStringLiteral("Es necesario que indique el municipio correspondiente al domicilio "
                           "donde ocurrió la defunción"));
        ctx.cancel = false;
        c.form().setFocus(CaptureController::txtId(26));
        if (ctx.silent) ctx.directo = true;
        return true;
    }
    const QString codigo = rellenaCeros(ctx.campo(), 2);
    QSqlError err;
    const Busqueda b =
        busqueda(catalog::fnDescripcionJurisdiccion(ctx.txt(25), codigo, ctx.txt(26), &err), err);
    if (b == Busqueda::Fallo) return fallaLectura(ctx);
    if (b == Busqueda::Inexistente) {
        if (ctx.silent) return false;
        return pasoClaveInexistente(ctx, 42, ValidaJuris(c, 2), false);
    }
    if (ctx.silent) return true;
    ctx.escribe(110, codigo);
    ctx.pasa();
    return true;
}

}  // namespace

catalog::SqlQuery ValidaJuris(const CaptureController &c, int iPaso) {
    if (iPaso != 2) return {};
    const QString excluidas = municipioCodificado(c.txt(26)) ? QStringLiteral("('88')")
                                                             : QStringLiteral("('00','88','99')");
    return {
        QStringLiteral("SELECT CATJURISD.JUR, CATJURISD.DESCRIP AS Descrip, CatJurisdMpo.MPO "
                       "FROM CATJURISD INNER JOIN CatJurisdMpo "
                       "ON CATJURISD.JUR = CatJurisdMpo.JUR AND CATJURISD.EDO = CatJurisdMpo.EDO "
                       "WHERE CATJURISD.JUR NOT IN ") +
            excluidas +
            QStringLiteral(" AND CATJURISD.EDO = ? AND CatJurisdMpo.MPO = ? "
                           "ORDER BY CATJURISD.JUR"),
        {c.txt(25), c.txt(26)}};
}

void registraSitio(TablaReglas &t) {
    t.texto(22, reglaSitio);
    t.texto(23, reglaUnidadMedica);
    t.texto(110, reglaJurisdiccion);
    t.texto(117, reglaCLUES);
}

}  // namespace duvo::death_rules
