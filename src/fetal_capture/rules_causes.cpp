// Field rules of the cause section (item 15, six lines of description, kind of
// cause and ICD-10 code; item 16, the basic cause). Leaving a code box checks
// the line's description and kind, then the code: an empty code or one the
// ICD-10 catalogue lacks opens the ICD-10 picker (its answer, or nothing when
// it is closed without a choice, replaces the box), a code shorter than four
// characters is refused with a message; a code flagged for international
// notification is then pointed out. Where the capture place and level do not
// check causes, only the requirement of line Part I a) stands. Entering a code
// box changes nothing, and a stored certificate's codes are never looked up.

#include <QSqlError>

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/ui/ui.h"
#include "death_record/lookups.h"
#include "fetal_capture/causes.h"
#include "fetal_capture/fetal_rule_table.h"
#include "fetal_capture/folio_sheet.h"

namespace duvo::fetal_capture {

namespace {

using namespace regla;

const QString kCodigoA = QStringLiteral("txt_15_CIE_a");
const QString kDescripcionA = QStringLiteral("txt_15_a");
const QString kBasica = QStringLiteral("txt_16");

bool causasRevisadas() {
    return PermiteValidarCausas(LugarPerfil::deSesion());
}

// The line value the ICD-10 picker is opened with: the kind list's position
// for a line (1 for the first kind), "3" for the basic cause. Every line gets
// the picker: a position the picker has no list for asks for the basic
// cause's list, which is the same list of fetal codes.
QString renglonDe(int posicion) {
    return posicion >= 1 && posicion <= 3 ? QString::number(posicion) : QStringLiteral("3");
}

// ValidaCausaCIE: the code of a box checked, the picker offered for an empty
// or unknown code. A database error ends the check; the box keeps its text.
void validaCausaCIE(FetalController &c, const QString &caja, const QString &renglon) {
    FormaCapturaFetal &f = c.forma();
    const QString t = texto(c, caja).trimmed();
    if (!t.isEmpty()) {
        if (t.size() < 4) {
            ui::ui().msgBox(
                QStringLiteral("La causa debe ser de 4 dígitos, verifique por favor....."),
                ui::Icon::Critical, ui::Buttons::OK, QString());
            f.enfoca(caja);
            return;
        }
        QSqlError e;
        const QString d = death_record::fnDescripcionCIE10(texto(c, caja), &e);
        if (e.isValid() || d != catalog::cveInexistente()) return;
    }
    catalog::ListaDetRequest pedido;
    pedido.iCampoListaDet = 1000;
    pedido.bSeleccionListaDet = true;
    pedido.sRenglonCausaFetal = renglon;
    QSqlError e;
    const auto fila = catalog::prSeleccionaListaDet(pedido, &e);
    if (e.isValid()) return;
    const auto destino = catalog::targetListaDet(1000);
    f.ponTexto(caja, !fila ? QString() : destino ? catalog::valueFor(*fila, *destino) : fila->key);
}

void notificacion(FetalController &c, const QString &caja) {
    QSqlError e;
    const QString aviso = fnNotificacionInternacional(db::cnBD(), texto(c, caja), &e);
    if (!e.isValid() && !aviso.isEmpty())
        ui::ui().msgBox(aviso, ui::Icon::Information, ui::Buttons::OK, QString());
}

bool faltaLineaA(FetalController &c) {
    if (!texto(c, kCodigoA).isEmpty()) return false;
    aviso({QStringLiteral("Necesitas llenar los campor de la Parte I inciso a)")});
    c.forma().enfoca(kDescripcionA);
    return true;
}

// Leaving a line's code box.
void saleLinea(FetalController &c, const LineaCausa &l, bool primera) {
    const QString descripcion = QString::fromLatin1(l.descripcion);
    const QString tipo = QString::fromLatin1(l.tipo);
    const QString codigo = QString::fromLatin1(l.codigo);
    const QString renglon = renglonDe(sbBuscaValorCbo(
        c.entradas(tipo), clave(c, tipo) == kSinSeleccion ? kEntradaVacia : clave(c, tipo)));
    if (!primera && faltaLineaA(c)) return;
    if (!causasRevisadas()) return;
    if (texto(c, descripcion).isEmpty()) {
        aviso({QStringLiteral("Necesita escribir: la Descripción de las Causa")});
        c.forma().enfoca(descripcion);
        return;
    }
    if (sinRespuesta(c, tipo)) {
        aviso({QStringLiteral("Necesita seleccionar: la Causa Fue")});
        c.forma().enfoca(tipo);
        return;
    }
    validaCausaCIE(c, codigo, renglon);
    notificacion(c, codigo);
}

}  // namespace

void registraReglasCausas(TablaReglasFetal &t) {
    bool primera = true;
    for (const LineaCausa &l : lineasCausa()) {
        t.regla(QString::fromLatin1(l.codigo)).perder = [&l, primera](FetalController &c) {
            saleLinea(c, l, primera);
        };
        primera = false;
    }
    t.regla(kBasica).perder = [](FetalController &c) {
        if (faltaLineaA(c)) return;
        if (!causasRevisadas()) return;
        validaCausaCIE(c, kBasica, QStringLiteral("3"));
        notificacion(c, kBasica);
    };
}

}  // namespace duvo::fetal_capture
