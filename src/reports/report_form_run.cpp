// The report window's run: the choices as one Selecciones value, and Reporte
// (the run through reports/report_run.h, the previews asked for past a count).

#include "reports/report_form.h"
#include "common/ui/ui.h"
#include "reports/report_form_reads.h"

namespace duvo::reportes {

using namespace detalle;

namespace {

// More previews than this are asked for first.
constexpr int kMaxVistasSinPreguntar = 20;

// A level list as the run reads it: nothing when disabled, every value item for
// "TODOS", else the chosen item.
QStringList valores(const ListaDesplegable &l, bool leida = true) {
    if (!leida || !l.habilitada) return {};
    if (l.texto() == kTodos) return l.items.mid(2);
    return {l.texto()};
}

}  // namespace

// ------------------------------------------------------------------ the run

Selecciones PresentadorReportes::selecciones() const {
    Selecciones s;
    auto c = [&](Combo x) -> const ListaDesplegable & { return e_.combo(x); };
    s.reporte = c(Combo::Reporte).texto();
    s.subReporte = c(Combo::SubReporte).texto();
    s.tipoLugar = c(Combo::Tipo).texto();
    // The state list does not go through valores: it is read even when disabled, and the chosen
    // item may be the country item.
    s.entidades = c(Combo::Entidad).texto() == kTodos ? c(Combo::Entidad).items.mid(2)
                                                      : QStringList{c(Combo::Entidad).texto()};
    s.jurisdicciones = valores(c(Combo::Jurisdiccion));
    s.municipios = valores(c(Combo::Municipio));
    s.clues = valores(c(Combo::Clues));
    s.sitios = valores(c(Combo::Sitio));
    s.derechohabiencias = valores(c(Combo::Derechohabiencia));
    // A hidden sex list makes the run restrict every combination to DEFSEXO '2'.
    s.sexoOculto = !c(Combo::Sexo).visible;
    s.sexos = valores(c(Combo::Sexo), c(Combo::Sexo).visible);

    s.edadVisible = e_.edadVisible;
    s.agrupacion = e_.edad;
    if (e_.edad == Agrupacion::Desagregada) {
        // Single years take the two numbers as the range; toInt gives 0 for text that is not a
        // number.
        s.edadDe = c(Combo::EdadUno).texto().toInt();
        s.edadA = c(Combo::EdadDos).texto().toInt();
    } else {
        const ListaDesplegable &g =
            c(e_.edad == Agrupacion::GrandesGrupos ? Combo::Grupos : Combo::Quinquenal);
        // Under groupings the visible group list is read, and a hidden list yields no age split.
        s.gruposEdad = valores(g, g.visible);
    }

    s.causasVisible = e_.causasVisible;
    if (e_.causasVisible) {
        s.tipoCausa = e_.causa == OpcionCausa::Todo       ? QStringLiteral("TODO")
                      : e_.causa == OpcionCausa::Capitulo ? QStringLiteral("CAPITULO")
                                                          : QStringLiteral("CAUSAS");
        for (const QString &it : e_.seleccion)
            s.causas << it.section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
    }
    s.notificacionesVisible = e_.notificacionesVisible;
    if (e_.notificacionesVisible)
        for (int i = 0; i < e_.notificaciones.size(); ++i)
            if (e_.marcas.value(i)) s.notificaciones << e_.notificaciones[i];

    switch (e_.periodo) {
    case OpcionPeriodo::Todo: s.periodo = Periodo::Todo; break;
    case OpcionPeriodo::Mes:
        s.periodo = Periodo::Meses;
        s.anio = c(Combo::Anio).texto();
        s.mesUno = c(Combo::MesUno).texto();
        s.mesDos = c(Combo::MesDos).texto();
        break;
    case OpcionPeriodo::Dias:
        s.periodo = Periodo::Dias;
        s.fechaInicial = e_.fechaInicial.valor;
        s.fechaFinal = e_.fechaFinal.valor;
        break;
    }
    s.extemporaneos = e_.extemporaneos;
    return s;
}

bool PresentadorReportes::generaReporte() {
    // corriendo_ keeps a second request from starting while a run is going.
    if (corriendo_) return false;
    ui::ui().beep();
    const Selecciones s = selecciones();
    // Checked here as well as in the run so that the window can move focus to the notifications.
    if (s.notificacionesVisible && s.notificaciones.isEmpty()) {
        ui::ui().msgBox(QStringLiteral("Debe seleccionar al menos una Notificacion....."),
                        ui::Icon::Information);
        if (forma_) forma_->enfocaNotificaciones();
        return false;
    }
    if (!reporteDisponible(s.reporte)) {
        ui::ui().msgBox(QStringLiteral("El reporte \"%1\" aún no está disponible.").arg(s.reporte),
                        ui::Icon::Information, ui::Buttons::OK, kTitulo);
        return false;
    }
    // One preview per combination with deaths; single years go to one workbook.
    const bool libro =
        s.edadVisible && s.agrupacion == Agrupacion::Desagregada && !idReporte(s.reporte).isEmpty();
    // Counts the combinations only to decide whether to ask; the run builds them again itself.
    const int total = combinaciones(s).size();
    // More than kMaxVistasSinPreguntar previews needs a yes first, except for single years, which
    // all go into one workbook.
    if (!libro && total > kMaxVistasSinPreguntar &&
        !ui::ui().ask(
            QStringLiteral("Estas selecciones pueden abrir hasta %1 vistas previas, una por "
                           "combinación.\n¿Desea generarlas?")
                .arg(total),
            kTitulo))
        return false;

    corriendo_ = true;
    // detener_ is cleared for this run; the progress callback returns false once it is set, which
    // stops the run between combinations.
    detener_ = false;
    if (forma_) forma_->enCorrida(true);
    bool ok = false;
    bool sinDefunciones = false;
    {
        // The hourglass and the run object end with this block, before any status or message box.
        ui::Hourglass reloj;
        CorridaReporte corrida(base());
        corrida.progreso = [this](int i, int n) {
            ui::ui().setStatus(QStringLiteral("Generando reporte %1 de %2...").arg(i + 1).arg(n));
            ui::ui().processEvents();
            return !detener_;
        };
        ok = corrida.ejecuta(s);
        // A failed run never counts as having no deaths.
        sinDefunciones = ok && corrida.combinacionesConDefunciones() == 0;
    }
    // A run that found no deaths says so once the window is out of its run.
    ui::ui().setStatus(detener_ ? QStringLiteral("Generación de reportes detenida.")
                                : sinDefunciones ? kSinDefunciones : QString());
    corriendo_ = false;
    if (forma_) forma_->enCorrida(false);
    if (sinDefunciones)
        ui::ui().msgBox(kSinDefunciones, ui::Icon::Information, ui::Buttons::OK, kTitulo);
    return ok;
}

}  // namespace duvo::reportes
