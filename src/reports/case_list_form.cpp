/*
 * Implements the rules of the "Informes" window: box labels from catalogue look-ups, the check
 * made when a code or date box is left, and the period check before a list runs. A code check
 * formats the typed code, looks it up, and on a miss refuses the box and opens a picker whose
 * choice is written back into the CamposCasos. A look-up answers catalog::cveInexistente() for a
 * missing code, which encontrado tests. preliminarCasos repeats the period checks before it hands
 * the fields to prGeneraCasosEpidemiologia or prGeneraMuertesMaternas.
 */
#include "reports/case_list_form.h"

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/dates.h"
#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::reportes {

namespace {

const QString kClaveInexistente = QStringLiteral("Clave Inexistente");

bool encontrado(const QString &descripcion) { return descripcion != catalog::cveInexistente(); }

// A look-up's answer for a label: nothing when the code is not there.
QString etiquetaDe(const QString &descripcion) { return encontrado(descripcion) ? descripcion : QString(); }

// With sinNoAplica, a typed "0" or "00" is formatted to "00" and then cleared before the look-up,
// and "00" also goes in the look-up's list. The leaving check uses this, so it never accepts the
// affiliation "00".
QString buscaDerecho(const QString &texto, bool sinNoAplica) {
    QString clave = formateaClave(texto, 2);
    if (sinNoAplica && clave == QLatin1String("00")) clave.clear();
    return catalog::fnDescripcionCatalogo(catalog::lookup(QStringLiteral("CATDEREC"), QStringLiteral("LLAVEDER"),
                                                          clave, sinNoAplica ? QStringList{QStringLiteral("00")}
                                                                             : QStringList{}));
}

QString buscaSitio(const QString &texto) {
    return catalog::fnDescripcionCatalogo(
        catalog::lookup(QStringLiteral("CatSitios"), QStringLiteral("IdSitio"), texto));
}

// CLUES codes are looked up as typed, with no formatting; with sin9997, "9997" goes in the
// look-up's list.
QString buscaClues(const QString &texto, bool sin9997) {
    catalog::CatalogLookup l = catalog::lookup(QStringLiteral("CatCLUES"), QStringLiteral("CLUES"), texto,
                                               sin9997 ? QStringList{QStringLiteral("9997")} : QStringList{});
    // The description is read from the unit's name column, NOM_UNI.
    l.column = QStringLiteral("NOM_UNI");
    return catalog::fnDescripcionCatalogo(l);
}

// A refused code: beep and the panel's "Clave Inexistente".
void claveInexistente() {
    ui::ui().beep();
    ui::ui().setStatus(kClaveInexistente);
}

// Writes a picker's choice into the box the target names.
void escribeEleccion(const std::optional<catalog::PickedRow> &fila, const std::optional<catalog::PickTarget> &t,
                     QString &caja) {
    if (fila && t) caja = catalog::valueFor(*fila, *t);
}

}  // namespace

QString tituloReportesCertificado() { return QStringLiteral("Reportes del Certificado de Defunción"); }
QString preguntaTerminarCasos() { return QStringLiteral("¿Desea terminar esta operación?"); }

// Only the CLUES box takes letters, and only upper-case A to Z besides the digits.
ui::CharClass claseCajaCasos(CajaCasos caja) {
    if (caja == CajaCasos::Clues) {
        ui::CharClass c;
        c.characters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + ui::kDigits;
        return c;
    }
    return ui::CharClass::digits();
}

int largoCajaCasos(CajaCasos caja) {
    switch (caja) {
    case CajaCasos::Clues: return 11;
    case CajaCasos::Municipio: return 3;
    default: return 2;
    }
}

// Trims the text and reads it as a number, so leading zeros go and no digit is cut. With ancho 2:
// " 7 " gives "07", "007" gives "07" and "123" stays "123". Empty, non-numeric or negative text
// comes back untouched, blanks included.
QString formateaClave(const QString &texto, int ancho) {
    const QString t = texto.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (t.isEmpty() || !ok || n < 0) return texto;
    return QString::number(n).rightJustified(ancho, QLatin1Char('0'));
}

QString descripcionCajaCasos(CajaCasos caja, const CamposCasos &c) {
    switch (caja) {
    // A missing state is not passed through etiquetaDe, so its label shows the look-up's own
    // answer.
    case CajaCasos::Estado: return catalog::fnDescripcionEstado(formateaClave(c.estado, 2), 0);
    case CajaCasos::Derecho: return etiquetaDe(buscaDerecho(c.derecho, false));
    case CajaCasos::Sitio: return etiquetaDe(buscaSitio(c.sitio));
    case CajaCasos::Clues: return etiquetaDe(buscaClues(c.clues, false));
    case CajaCasos::Municipio:
        return etiquetaDe(catalog::fnDescripcionMunicipio(formateaClave(c.estado, 2), formateaClave(c.municipio, 3), 0));
    }
    return {};
}

SalidaCasos validaCajaCasos(CajaCasos caja, CamposCasos &c) {
    SalidaCasos s;
    switch (caja) {
    case CajaCasos::Estado: {
        if (c.estado == QLatin1String("99")) {
            s.etiqueta = QStringLiteral("TODO");
            return s;
        }
        const QString clave = formateaClave(c.estado, 2);
        if (encontrado(catalog::fnDescripcionEstado(clave, 0))) {
            c.estado = clave;
            return s;
        }
        // A missing state opens the state picker with no beep or status text.
        s.acepta = false;
        escribeEleccion(catalog::prSeleccionaEstados(0), catalog::targetSelEstado(28), c.estado);
        return s;
    }
    case CajaCasos::Derecho: {
        // An empty affiliation, site, CLUES or municipality box is accepted as is.
        if (c.derecho.trimmed().isEmpty()) return s;
        // This look-up refuses "00", and the picker's query leaves it out as well. The code is
        // formatted only once it is found.
        if (encontrado(buscaDerecho(c.derecho, true))) {
            c.derecho = formateaClave(c.derecho, 2);
            return s;
        }
        s.acepta = false;
        claveInexistente();
        escribeEleccion(catalog::prSeleccionaCatalogo(
                            58, {QStringLiteral("Select * From CATDEREC Where LLAVEDER<>'00' Order by LLAVEDER"), {}}),
                        catalog::targetSelCat(58), c.derecho);
        return s;
    }
    case CajaCasos::Sitio: {
        if (c.sitio.trimmed().isEmpty()) return s;
        const QString clave = formateaClave(c.sitio, 2);
        if (encontrado(buscaSitio(clave))) {
            c.sitio = clave;
            return s;
        }
        s.acepta = false;
        claveInexistente();
        escribeEleccion(
            catalog::prSeleccionaCatalogo(62, {QStringLiteral("Select * From CatSitios Order by IdSitio"), {}}),
            catalog::targetSelCat(62), c.sitio);
        return s;
    }
    case CajaCasos::Clues: {
        if (c.clues.trimmed().isEmpty()) return s;
        // A CLUES needs a site. The box is still accepted, but the CLUES is emptied and the focus
        // goes to the site box.
        if (c.sitio.trimmed().isEmpty()) {
            ui::ui().beep();
            ui::ui().msgBox(QStringLiteral("Para seleccionar una CLUES primero seleccione el\nSITIO DE OCURRENCIA de la "
                                           "defunción"),
                            ui::Icon::Critical, ui::Buttons::OK);
            c.clues.clear();
            s.foco = FocoCasos::Sitio;
            return s;
        }
        // A CLUES that is found stays as typed. "9997" is refused here even though the label
        // look-up accepts it.
        if (encontrado(buscaClues(c.clues, true))) return s;
        s.acepta = false;
        claveInexistente();
        // The picker's list depends on the site's institution; when the site has no INST row, an
        // empty institution is bound.
        const QString inst = catalog::firstValue(
            db::cnBD(),
            QStringLiteral("Select INST From CatSitios Where IdSitio = ?"), {c.sitio.trimmed()},
            QStringLiteral("INST"), nullptr);
        const QString institucion = encontrado(inst) ? inst : QString();
        escribeEleccion(catalog::prSeleccionaCatalogo(
                            66, {QStringLiteral("Select CLUES, NOM_UNI as Descrip From CatCLUES Where CLUES <> '9997' "
                                                "and CVE_ENT='99' or CVE_ENT=? And INST=? Order by CLUES"),
                                 {c.estado.trimmed(), institucion}}),
                        catalog::targetSelCat(66), c.clues);
        return s;
    }
    case CajaCasos::Municipio: {
        if (c.municipio.trimmed().isEmpty()) return s;
        // A municipality needs a state: the box is refused and the focus goes to the state box.
        if (c.estado.trimmed().isEmpty()) {
            ui::ui().msgBox(QStringLiteral("Primero tiene que seleccionar al Estado."), ui::Icon::Information,
                            ui::Buttons::OK, QStringLiteral("Reportes DUVO"));
            s.acepta = false;
            s.foco = FocoCasos::Estado;
            return s;
        }
        const QString clave = formateaClave(c.municipio, 3);
        if (encontrado(catalog::fnDescripcionMunicipio(formateaClave(c.estado, 2), clave, 0))) {
            c.municipio = clave;
            return s;
        }
        s.acepta = false;
        escribeEleccion(catalog::prSeleccionaMunicipios(c.estado.trimmed(), 0), catalog::targetSelMpo(15),
                        c.municipio);
        return s;
    }
    }
    return s;
}

SalidaCasos validaFechaCasos(int indice, CamposCasos &c) {
    SalidaCasos s;
    // Index 0 is the start box; any other index means the end box.
    QString &texto = indice == 0 ? c.fechaInicial : c.fechaFinal;
    if (fechaCasosEnBlanco(texto)) return s;
    // An unreadable date keeps the focus but shows no message here.
    if (!fnValidaFecha(texto, false)) {
        s.acepta = false;
        return s;
    }
    if (indice == 1) {
        // A blank end box is not compared: otherwise an operator passing through
        // both blank boxes would be sent back to the start box for ever.
        const QDate d1 = leeFechaCasos(c.fechaInicial);
        const QDate d2 = leeFechaCasos(c.fechaFinal);
        // When either box does not read as a date, or the end comes before the start, a message is
        // shown and the focus is sent to the start box. The end box itself is still accepted.
        if (!d1.isValid() || !d2.isValid() || d2 < d1) {
            ui::ui().msgBox(QStringLiteral("La Fecha de Inicial no puede ser mayor a la Fecha de Final, verifique"),
                            ui::Icon::Critical, ui::Buttons::OK, tituloReportesCertificado());
            s.foco = FocoCasos::FechaInicial;
        }
    }
    return s;
}

bool preliminarCasos(QSqlDatabase db, ListaCasos lista, const CamposCasos &c, FocoCasos *foco) {
    // The focus starts as Ninguno, so any early return leaves a defined value.
    if (foco) *foco = FocoCasos::Ninguno;
    // With a blank start box nothing is checked here, even when an end date is typed; the period
    // is then left to the filter.
    if (!fechaCasosEnBlanco(c.fechaInicial)) {
        const QDate d1 = leeFechaCasos(c.fechaInicial);
        const QDate d2 = leeFechaCasos(c.fechaFinal);
        if (fechaCasosEnBlanco(c.fechaFinal) || !d1.isValid() || !d2.isValid()) {
            // The period cannot be compared: nothing runs.
            ui::ui().msgBox(fechaCasosEnBlanco(c.fechaFinal)
                                ? QStringLiteral("Falta la Fecha Final del periodo, verifique")
                                : QStringLiteral("El periodo no tiene fechas completas, verifique"),
                            ui::Icon::Critical, ui::Buttons::OK, tituloReportesCertificado());
            // A missing end date leaves the focus where it is; an incomplete period sends it to
            // the start box.
            if (foco) *foco = fechaCasosEnBlanco(c.fechaFinal) ? FocoCasos::Ninguno : FocoCasos::FechaInicial;
            return false;
        }
        if (d2 < d1) {
            ui::ui().msgBox(QStringLiteral("La Fecha de Inicial no puede ser mayor a la Fecha de Final, verifique"),
                            ui::Icon::Critical, ui::Buttons::OK, tituloReportesCertificado());
            if (foco) *foco = FocoCasos::FechaInicial;
            return false;
        }
    }
    // True only means the list was started. A cancel or a failure inside the run is shown there
    // and still returns true.
    if (lista == ListaCasos::Epidemiologicas)
        prGeneraCasosEpidemiologia(db, c);
    else
        prGeneraMuertesMaternas(db, c);
    return true;
}

}  // namespace duvo::reportes
