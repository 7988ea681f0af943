// Field rules of item 10, the site of the expulsion and its health unit: the
// site list decides whether a unit is asked for (a health institution, keys 1
// to 9) or fixed to "NO APLICA" and "9997" (any other place); a CLUES is
// looked up in the units' catalogue and fills the unit's name and the site of
// its institution; a CLUES the catalogue lacks offers the list of the units of
// the site's institution. The same look-up serves the whole-certificate check
// when it finds the CLUES blank.

#include <QSqlQuery>

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/ui/ui.h"
#include "fetal_capture/fetal_rule_table.h"
#include "fetal_capture/record_store.h"

namespace duvo::fetal_capture {

namespace {

using namespace regla;

const QString kSitio = QStringLiteral("cbo_10");
const QString kUnidad = QStringLiteral("txt_10_1");
const QString kClues = QStringLiteral("txt_10_2");
const QString kNoEsInstitucion = QStringLiteral("9997");
const QString kUnidadTecleada = QStringLiteral("9998");
const QString kUnidadNoEspecificada = QStringLiteral("9999");

bool institucion(int sitio) {
    return sitio >= 1 && sitio <= 9;
}
bool sinSitio(FetalController &c) {
    return clave(c, kSitio) < 0;
}

// ObtenDatosCLUES: the unit's site (through its institution) and name. A
// reading error leaves the controls as they were.
void datosDeUnidad(FetalController &c, const QString &clues) {
    const QString t = clues.trimmed();
    if (t == kUnidadTecleada || t == kUnidadNoEspecificada) return;
    QSqlQuery q(db::cnBD());
    q.setForwardOnly(true);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT CatSitios.IdSitio, CATCLUES.NOM_UNI FROM CATCLUES "
                                      "LEFT JOIN CatSitios ON CATCLUES.INST = CatSitios.Inst "
                                      "WHERE CATCLUES.CLUES = ?"),
                       {clues}) ||
        !q.next())
        return;
    const int valor = q.value(0).isNull() ? 0 : q.value(0).toString().trimmed().toInt();
    const QString nombreUnidad = q.value(1).isNull() ? QString() : q.value(1).toString();
    QSqlError e;
    const int sitio = fnObtenIdInstitucion(db::cnBD(), valor, &e);
    if (!e.isValid()) c.ponLista(kSitio, sitio > 0 ? sitio : kEntradaVacia);
    c.forma().ponTexto(kUnidad, nombreUnidad);
    c.forma().ponTexto(kClues, clues);
}

// The institution's abbreviation of the selected site ("" when it has none).
QString abreviatura(FetalController &c) {
    QSqlError e;
    const int sitio = clave(c, kSitio);
    const QString valor = fnObtenValorInstitucion(
        db::cnBD(), QString::number(sitio == kSinSeleccion ? kEntradaVacia : sitio), &e);
    if (e.isValid()) return QString();
    const QString idSitio = rellenaClave(valor, 2).trimmed();
    const QVariant v = db::scalar(
        db::cnBD(), QStringLiteral("SELECT Inst FROM CatSitios WHERE IdSitio = ?"), {idSitio});
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

// BuscaCLUES: the CLUES box looked up in the units' catalogue ("9997" never
// counts). A unit fills site and name; "9998" frees the name for keying;
// "9999" names it "NO ESPECIFICADO". Anything else beeps and offers the units
// of the site's institution and those of every institution; the chosen one is
// looked up in turn, and a list closed without a choice (or with nothing to
// list) leaves the CLUES empty.
void BuscaCLUES(FetalController &c) {
    FormaCapturaFetal &f = c.forma();
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        const QString clues = texto(c, kClues);
        QSqlError e;
        const QString nombreUnidad = catalog::fnDescripcionCatalogo(
            [&] {
                catalog::CatalogLookup l = catalog::lookup(
                    QStringLiteral("CATCLUES"), QStringLiteral("CLUES"), clues, {kNoEsInstitucion});
                l.column = QStringLiteral("NOM_UNI");
                return l;
            }(),
            {}, &e);
        if (e.isValid()) return;
        if (!clues.isEmpty() && nombreUnidad != catalog::cveInexistente()) {
            if (clues == kUnidadTecleada) {
                libera(c, kUnidad, QString());
                f.enfoca(kUnidad);
            } else if (clues == kUnidadNoEspecificada) {
                bloquea(c, kUnidad, QStringLiteral("NO ESPECIFICADO"));
            } else {
                datosDeUnidad(c, clues);
                f.habilitaControl(kUnidad, false);
            }
            return;
        }
        if (vuelta > 0) return;  // a listed unit is always found; nothing loops
        ui::ui().beep();
        const QString inst = abreviatura(c);
        const auto fila = catalog::prSeleccionaCatalogo(
            1000, {QStringLiteral("SELECT CLUES, NOM_UNI AS Descrip FROM CATCLUES "
                                  "WHERE CLUES <> ? AND (INST = ? OR INST = 'TOD') ORDER BY CLUES"),
                   {kNoEsInstitucion, inst}});
        const auto destino = catalog::targetSelCat(1000);
        const QString elegida = !fila     ? QString()
                                : destino ? catalog::valueFor(*fila, *destino)
                                          : fila->key;
        f.ponTexto(kClues, elegida);
        if (elegida.isEmpty()) return;
    }
}

void registraReglasSitio(TablaReglasFetal &t) {
    // The site: a health institution asks for its unit's CLUES; any other place
    // fixes the unit to "NO APLICA" and "9997".
    {
        ReglaControl &r = t.regla(kSitio);
        r.elegir = [](FetalController &c) {
            if (c.bOmitirReglas) return;
            bloquea(c, kUnidad, QString());
            c.forma().ponTexto(kClues, QString());
            const int v = clave(c, kSitio);
            if (v > 9) {
                bloquea(c, kUnidad, QStringLiteral("NO APLICA"));
                bloquea(c, kClues, kNoEsInstitucion);
            } else {
                c.forma().habilitaControl(kClues, true);
            }
        };
        // A health institution chosen: the CLUES comes next.
        r.salir = [](FetalController &c) {
            if (!institucion(clave(c, kSitio))) return true;
            c.forma().enfoca(kClues);
            return false;
        };
    }

    // The unit's name, keyed only under CLUES "9998": two characters at least.
    t.regla(kUnidad).salir = [](FetalController &c) {
        const QString v = texto(c, kUnidad);
        return v.size() < 2 || blanco(v) ? rechaza() : true;
    };

    ReglaControl &r = t.regla(kClues);
    r.f3 = kUnidadNoEspecificada;
    r.f4 = kUnidadTecleada;
    r.llenaAlSoltar = true;
    // Leaving the CLUES: no site sends the focus back to the site; a blank
    // CLUES offers the units at once.
    r.salir = [](FetalController &c) {
        if (c.bOmitirReglas && !c.bModificacionFetal) return true;
        if (sinSitio(c)) {
            c.forma().ponTexto(kUnidad, QString());
            c.forma().ponTexto(kClues, QString());
            c.forma().enfoca(kSitio);
            return false;
        }
        if (blanco(texto(c, kClues))) BuscaCLUES(c);
        return true;
    };
    // Any key up in the CLUES once the unit has a name (a unit found, "9999"
    // named, or a name keyed under "9998") moves on to item 11, through the
    // CLUES's leave rule as any move of the focus.
    r.soltar = [](FetalController &c) {
        if (texto(c, kUnidad).isEmpty()) return;
        if (!c.alSalir(kClues)) return;
        c.forma().enfoca(QStringLiteral("cbo_11"));
    };
    // Left: "9998" frees the name; any other CLUES is looked up.
    r.perder = [](FetalController &c) {
        if (sinSitio(c)) {
            c.forma().ponTexto(kUnidad, QString());
            c.forma().ponTexto(kClues, QString());
            c.forma().enfoca(kSitio);
        } else if (texto(c, kClues) == kUnidadTecleada) {
            libera(c, kUnidad, QString());
            c.forma().enfoca(kUnidad);
        } else if (!blanco(texto(c, kClues))) {
            BuscaCLUES(c);
        }
    };

    t.clues = [](FetalController &c) { BuscaCLUES(c); };
}

}  // namespace duvo::fetal_capture
