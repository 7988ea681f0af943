/*
 * Drives the fetal death certificate capture window. It keeps the mode in estado_ together with
 * the add and change flags, decides which buttons are usable, and moves data between the screen
 * (forma_), a FormaFetal snapshot and the database. Carga fills every list once; after that the
 * button commands change the mode through EstadoBotones. Field rules go to the ReglasFetal object
 * whenever one exists. When a stored certificate is shown, list values that match no entry are
 * kept in listasGuardadas_ and unreadable date and time parts in the partes members. leeForma puts
 * both back into the snapshot so that a save does not lose them.
 */
#include "fetal_capture/fetal_controller.h"

#include <QSet>

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "fetal_capture/fetal_rules.h"
#include "fetal_capture/folio_sheet.h"

namespace duvo::fetal_capture {

namespace {

const QString kFolio = QStringLiteral("txtFolio");
const QString kTituloNota = QStringLiteral("Nota:");

QSqlDatabase base() {
    return db::cnBD();
}

}  // namespace

QString tituloFetal() {
    return QStringLiteral("Certificado de Muerte Fetal");
}

// Key presses in these boxes go through sbValidaTecla; every other box just upper-cases its key
// (see teclaCaja).
bool cajaNumerica(const QString &control) {
    static const QSet<QString> cajas = {
        QStringLiteral("txtFolio"), QStringLiteral("txt_2"),    QStringLiteral("txt_3"),
        QStringLiteral("txt_5_2"),  QStringLiteral("txt_9_3"),  QStringLiteral("txt_9_4"),
        QStringLiteral("txt_9_5"),  QStringLiteral("txt_21"),   QStringLiteral("txt_23_3"),
        QStringLiteral("txt_23_4"), QStringLiteral("txt_23_5"), QStringLiteral("txt_27_1"),
        QStringLiteral("txt_27_2"), QStringLiteral("txt_28_1"), QStringLiteral("txt_32"),
        QStringLiteral("txt_34_3"), QStringLiteral("txt_34_4"), QStringLiteral("txt_34_5"),
        QStringLiteral("txt_35")};
    return cajas.contains(control);
}

// cargaFila writes the controls in this order, and escribe runs each list's rule as that list is
// written. The order therefore decides which values a rule already sees.
const QStringList &ordenDeCarga() {
    static const QStringList l = [] {
        QStringList r;
        for (const char *c :
             {// product and event, items 1 to 10
              "cbo_1", "txt_2", "txt_3", "cbo_4", "cbo_5_1", "txt_5_2", "cbo_6", "cbo_7", "cbo_7_1",
              "dtpFecha_8", "dtpHr_8", "txt_9_5", "txt_9_4", "txt_9_3", "txt_9_2", "txt_9_1",
              "cbo_10",
              // items 10.1 to 14
              "txt_10_1", "txt_10_2", "cbo_11", "cbo_12", "cbo_13", "txt_13", "cbo_14_1",
              "cbo_14_2",
              // causes: the basic cause, then each line's code, description and kind
              "txt_16", "txt_15_CIE_a", "txt_15_a", "cbo_15_a", "txt_15_CIE_b", "txt_15_b",
              "cbo_15_b", "txt_15_CIE_c", "txt_15_c", "cbo_15_c", "txt_15_CIE_d", "txt_15_d",
              "cbo_15_d", "txt_15_CIE_a_II", "txt_15_a_II", "cbo_15_a_II", "txt_15_CIE_b_II",
              "txt_15_b_II", "cbo_15_b_II",
              // mother, items 17 to 23
              "txt_17n", "txt_17p", "txt_17m", "txt_18", "cbo_19", "cbo_20", "txt_21", "cbo_22",
              "txt_23_5", "txt_23_4", "txt_23_3", "txt_23_2", "txt_23_1",
              // mother, items 24 to 28
              "cbo_25", "cbo_25_1", "txt_27_1", "txt_27_2", "cbo_24", "cbo_26", "txt_26_1",
              "cbo_28", "txt_28_1",
              // certifier and informant
              "cbo_31", "txt_32", "txt_33n", "txt_33p", "txt_33m", "txt_34_5", "txt_34_4",
              "txt_34_3", "txt_34_2", "txt_34_1", "txt_29n", "txt_29p", "txt_29m", "cbo_30",
              "txt_35", "cbo_36", "dtpFecha_37"})
            r << QString::fromLatin1(c);
        return r;
    }();
    return l;
}

// These are the place boxes after which cargaFila calls the rules' alCargar.
bool cajaDeLugar(const QString &control) {
    static const QSet<QString> cajas = {
        QStringLiteral("txt_9_5"),  QStringLiteral("txt_9_4"),  QStringLiteral("txt_9_3"),
        QStringLiteral("txt_23_5"), QStringLiteral("txt_23_4"), QStringLiteral("txt_23_3"),
        QStringLiteral("txt_34_5"), QStringLiteral("txt_34_4"), QStringLiteral("txt_34_3")};
    return cajas.contains(control);
}

const QStringList &etiquetasDeLugar() {
    static const QStringList l = {
        QStringLiteral("lbl_9_5"),  QStringLiteral("lbl_9_4"),  QStringLiteral("lbl_9_3"),
        QStringLiteral("lbl_23_5"), QStringLiteral("lbl_23_4"), QStringLiteral("lbl_23_3"),
        QStringLiteral("lbl_34_5"), QStringLiteral("lbl_34_4"), QStringLiteral("lbl_34_3")};
    return l;
}

// This is one hook for the whole process and stays empty until something sets it. While it is
// empty, EstadoBotones keeps Buscar disabled and Buscar chooses no folio.
std::function<QString(FetalController &)> &FetalController::eligeFolio() {
    static std::function<QString(FetalController &)> f;
    return f;
}

FetalController::FetalController(FormaCapturaFetal &forma) : forma_(forma) {}

// ---------------------------------------------------------------- helpers

bool FetalController::pregunta(const QString &texto) {
    // Only Yes counts as consent; any other answer is a refusal.
    return ui::ui().msgBox(texto, ui::Icon::None, ui::Buttons::YesNo, kTituloNota) ==
           ui::Answer::Yes;
}

QString FetalController::descripcionHoja(const QString &hoja) const {
    QSqlError e;
    const QString d = fnObtenDescTipoHoja(base(), hoja, &e);
    // A database error leaves the caption empty instead of showing a partial value.
    return e.isValid() ? QString() : d;
}

// Gives false when there is no folio on screen, when the user may only consult, or when the access
// profile is 3 or 4.
bool FetalController::permiteCambioBorrado() const {
    if (forma_.texto(kFolio).trimmed().isEmpty()) return false;
    const Session &s = session();
    if (s.UsuarioActual.soloConsulta()) return false;
    return s.iPerfilAcceso != 3 && s.iPerfilAcceso != 4;
}

// Cambios and Borrar say why they refuse.
bool FetalController::puedeCambiar() {
    if (permiteCambioBorrado()) {
        if (!formatoAnterior_) return true;
        // A certificate of the earlier paper form is changed only in its own window.
        ui::ui().beep();
        ui::ui().msgBox(textoFormatoAjeno(true), ui::Icon::Exclamation, ui::Buttons::OK,
                        tituloFetal());
        return false;
    }
    ui::ui().beep();
    QString why;
    if (forma_.texto(kFolio).trimmed().isEmpty())
        why = QStringLiteral("No hay un certificado en pantalla.");
    else if (session().UsuarioActual.soloConsulta())
        why = QStringLiteral(
            "El usuario actual sólo tiene permiso de consulta; no puede modificar ni "
            "borrar certificados.");
    else
        why = QStringLiteral(
            "El certificado no puede ser modificado ni borrado desde este nivel de "
            "captura.");
    ui::ui().msgBox(why, ui::Icon::Exclamation, ui::Buttons::OK, tituloFetal());
    return false;
}

void FetalController::seleccionaSinRegla(const QString &lista, int codigo) {
    // Selects the entry that sbBuscaValorCbo finds for the code in the loaded list. No rule runs
    // and the stored text is left alone.
    forma_.seleccionaLista(lista, sbBuscaValorCbo(listas_.value(lista), codigo));
}

void FetalController::ponLista(const QString &lista, int codigo) {
    // The stored text is dropped before the rule runs, so the rule and any later leeForma see the
    // new choice.
    listasGuardadas_.remove(lista);  // the list is chosen anew
    seleccionaSinRegla(lista, codigo);
    if (ReglasFetal *r = reglasFetal()) r->alElegir(*this, lista);
}

void FetalController::escribe(const QString &control, const FormaFetal &f) {
    const ControlFetal *c = controlFetal(control);
    // A name that is not a known control is ignored.
    if (!c) return;
    switch (c->tipo) {
        case TipoControl::Texto:
            forma_.ponTexto(control, f.txt(control));
            break;
        case TipoControl::Lista:
            ponLista(control, f.cbo(control));
            break;
        case TipoControl::Fecha:
            // dtpFecha_8 gets fecha8 and any other date control gets fecha37.
            forma_.ponFecha(control, control == QLatin1String("dtpFecha_8") ? f.fecha8 : f.fecha37);
            break;
        case TipoControl::Hora:
            forma_.ponHora(f.hora8);
            break;
    }
}

// Takes a snapshot of every control. For example, if a list shows its blank entry while
// listasGuardadas_ holds "7" for it, the snapshot keeps "7" in listaGuardada. An invalid date or
// time carries the parts saved by cargaFila.
FormaFetal FetalController::leeForma() const {
    FormaFetal f;
    for (const ControlFetal &c : controlesFetal()) {
        const QString n = c.name();
        switch (c.tipo) {
            case TipoControl::Texto:
                f.texto.insert(n, forma_.texto(n));
                break;
            case TipoControl::Lista: {
                const int v = forma_.lista(n);
                f.lista.insert(n, v);
                if (v == kEntradaVacia && listasGuardadas_.contains(n))
                    f.listaGuardada.insert(n, listasGuardadas_.value(n));
                break;
            }
            case TipoControl::Fecha: {
                const bool es8 = n == QLatin1String("dtpFecha_8");
                const QDate d = forma_.fecha(n);
                (es8 ? f.fecha8 : f.fecha37) = d;
                if (!d.isValid())
                    (es8 ? f.partesFecha8 : f.partesFecha37) = es8 ? partesFecha8_ : partesFecha37_;
                break;
            }
            case TipoControl::Hora:
                f.hora8 = forma_.hora();
                if (!f.hora8.isValid()) f.partesHora8 = partesHora8_;
                break;
        }
    }
    return f;
}

// ---------------------------------------------------------------- the window's life

bool FetalController::Carga() {
    QSqlDatabase db = base();
    // With no open database nothing is loaded and the window should not go on.
    if (!db.isOpen()) {
        ui::ui().msgBox(QStringLiteral("No se pudo abrir la Base de Datos"), ui::Icon::Critical,
                        ui::Buttons::OK, tituloFetal());
        return false;
    }
    // CargaCombos: every list from its catalogue, in the window's order, under
    // the hourglass; the box that tells of a failure comes with the arrow.
    std::optional<ui::Hourglass> reloj(std::in_place);
    for (const QString &n : listasEnOrdenDeCarga()) {
        ListaFetal l;
        QSqlError e;
        // Loading stops at the first list that fails; the lists loaded before it stay in listas_
        // and on screen.
        if (!cargaLista(db, controlFetal(n)->cargador, &l, &e)) {
            reloj.reset();
            ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, tituloFetal());
            return false;
        }
        listas_.insert(n, l);
        forma_.llenaLista(n, l);
    }
    // This clear comes after every list is filled, because it sets each list to its blank entry
    // through ponLista.
    LimpiaDatos_CertDefFetal();
    // As designed: frames and folio box locked and grey, Alta and Buscar usable.
    HabilitaPaneles(false);
    HabilitaFolio(false);
    EstadoBotones(EstadoFetal::Abierta);
    return true;
}

void FetalController::Activa() {
    forma_.enfocaBoton(Boton::btnNuevo);
    bModificacionFetal = false;
    HabilitaCampos(false);
}

// ---------------------------------------------------------------- window procedures

void FetalController::EstadoBotones(EstadoFetal e) {
    for (Boton b : {Boton::btnBuscar, Boton::btnModificacion, Boton::btnGuardar, Boton::btnCancelar,
                    Boton::btnEliminar})
        forma_.habilitaBoton(b, false);
    HabilitaFolio(false);
    forma_.habilitaBoton(Boton::btnNuevo, true);  // Alta is available in every state
    const bool cambia = permiteCambioBorrado();
    switch (e) {
        case EstadoFetal::Abierta:
            forma_.habilitaBoton(Boton::btnBuscar, true);
            break;
        case EstadoFetal::Buscar:
            forma_.habilitaBoton(Boton::btnCancelar, true);
            break;
        case EstadoFetal::Nuevo:
            forma_.habilitaBoton(Boton::btnGuardar, true);
            forma_.habilitaBoton(Boton::btnCancelar, true);
            HabilitaFolio(true);
            break;
        case EstadoFetal::Modificacion:
            forma_.habilitaBoton(Boton::btnGuardar, true);
            forma_.habilitaBoton(Boton::btnCancelar, true);
            forma_.habilitaBoton(Boton::btnEliminar, cambia);
            break;
        case EstadoFetal::Guardar:
            forma_.habilitaBoton(Boton::btnModificacion, cambia);
            forma_.habilitaBoton(Boton::btnCancelar, true);
            forma_.habilitaBoton(Boton::btnEliminar, cambia);
            break;
        case EstadoFetal::Cancelar:
            forma_.habilitaBoton(Boton::btnBuscar, true);
            forma_.habilitaBoton(Boton::btnModificacion, cambia);
            break;
        case EstadoFetal::Eliminar:
            forma_.habilitaBoton(Boton::btnBuscar, true);
            break;
    }
    // Buscar needs its search window.
    if (!eligeFolio()) forma_.habilitaBoton(Boton::btnBuscar, false);
    estado_ = e;
}

void FetalController::LimpiaDatos_CertDefFetal() {
    formatoAnterior_ = false;
    forma_.ponTipoFormato(QString());
    forma_.ponTexto(kFolio, QString());
    // Only text controls are emptied here; the lists are reset last, below.
    for (const ControlFetal &c : controlesFetal())
        if (c.tipo == TipoControl::Texto) forma_.ponTexto(c.name(), QString());
    for (const QString &l : etiquetasDeLugar()) forma_.ponEtiqueta(l, QString());
    // Both dates and the time start at the session's current moment, and the parts kept from a
    // stored certificate are dropped.
    const QDateTime ahora = session().now();
    forma_.ponFecha(QStringLiteral("dtpFecha_8"), ahora.date());
    forma_.ponFecha(QStringLiteral("dtpFecha_37"), ahora.date());
    forma_.ponHora(ahora.time());
    partesFecha8_.clear();
    partesHora8_.clear();
    partesFecha37_.clear();
    listasGuardadas_.clear();
    // Last of all every list goes back to its blank entry, and its rule runs
    // with the boxes it depends on already emptied.
    for (const QString &l : listasEnOrdenDeCarga()) ponLista(l, kEntradaVacia);
}

// HabilitaFolio and HabilitaCampos both set whether the folio box is enabled, so the one called
// last wins. Alta ends with HabilitaFolio(true) and Cambios with HabilitaFolio(false).
void FetalController::HabilitaFolio(bool usable) {
    forma_.habilitaControl(kFolio, usable);
    forma_.pintaFolio(usable);
}

void FetalController::HabilitaCampos(bool usable) {
    forma_.habilitaControl(kFolio, usable);
    forma_.pintaCampos(usable);
}

void FetalController::HabilitaPaneles(bool usable) {
    // Frames 1 to 5.
    for (int m = 1; m <= 5; ++m) forma_.habilitaMarco(m, usable);
    HabilitaCampos(usable);
}

// ---------------------------------------------------------------- commands

void FetalController::comando(Boton b) {
    // A disabled button's command is ignored, so a key shortcut cannot run a command its state
    // does not allow.
    if (!forma_.botonHabilitado(b)) return;
    switch (b) {
        case Boton::btnNuevo:
            Alta();
            break;
        case Boton::btnModificacion:
            Cambios();
            break;
        case Boton::btnGuardar:
            Grabar();
            break;
        case Boton::btnCancelar:
            Cancelar();
            break;
        case Boton::btnEliminar:
            Borrar();
            break;
        case Boton::btnBuscar:
            Buscar();
            break;
    }
}

void FetalController::Alta() {
    forma_.alOrigen();
    if (session().UsuarioActual.soloConsulta()) {
        ui::ui().beep();
        ui::ui().msgBox(QStringLiteral("El usuario actual sólo tiene permiso de consulta; no puede "
                                       "capturar certificados."),
                        ui::Icon::Exclamation, ui::Buttons::OK, tituloFetal());
        return;
    }
    bOmitirReglas = false;
    // A refusal here leaves the screen and the buttons as they were.
    if (!pregunta(QStringLiteral(" Desea dar de alta un nuevo folio ? "))) return;
    bAltaFetal = true;
    // "0" marks a certificate that has no stored folio yet.
    sFolioEncontrado = QStringLiteral("0");
    LimpiaDatos_CertDefFetal();

    // The sheet type: forced to the copy by the capture place and level, or asked.
    registro.idTipoHojaCertificado = QStringLiteral("0");
    const HojaAlta hoja = hojaDeAlta(LugarPerfil::deSesion(), forma_.dialogParent());
    if (hoja.cancelada) return;  // cleared, with the buttons of the state before
    registro.idTipoHojaCertificado = hoja.hoja;
    forma_.ponTipoFormato(descripcionHoja(hoja.hoja));

    EstadoBotones(EstadoFetal::Nuevo);
    HabilitaPaneles(true);
    HabilitaFolio(true);
    forma_.enfoca(kFolio);
}

void FetalController::Cambios() {
    forma_.alOrigen();
    if (!puedeCambiar()) return;
    bAltaFetal = false;
    bModificacionFetal = true;
    bOmitirReglas = false;
    // The sheet the change brings, compared with the one stored for the folio on screen.
    const HojaCambio hoja =
        hojaDeCambio(base(), forma_.texto(kFolio), LugarPerfil::deSesion(), forma_.dialogParent());
    if (hoja.cancelada || hoja.rechazada) return;
    registro.idTipoHojaCertificado = hoja.hoja;
    EstadoBotones(EstadoFetal::Modificacion);
    HabilitaPaneles(true);
    HabilitaFolio(false);  // the folio of a stored certificate is not edited
    forma_.alOrigen();
}

void FetalController::Grabar() {
    forma_.alOrigen();
    // A new certificate's folio is checked again: a key shortcut reaches Grabar
    // without leaving the folio box, and a stored folio must never be
    // overwritten by an add.
    if (estado_ == EstadoFetal::Nuevo && !txtFolio_Validate()) return;
    if (!pregunta(QStringLiteral(" Esta seguro Guardar la información ? "))) return;

    // antes is kept unchanged so that aplicaRevision writes back only the values the check
    // altered.
    const FormaFetal antes = leeForma();
    FormaFetal f = antes;
    ContextoRevision ctx = ContextoRevision::deSesion();
    const ListaFetal conyugal = listas_.value(QStringLiteral("cbo_22"));
    // The lambda holds its own copy of the cbo_22 entries and answers whether a code is one of
    // them.
    ctx.estadoConyugalTieneClave = [conyugal](int clave) {
        for (const EntradaLista &e : conyugal)
            if (e.clave == clave) return true;
        return false;
    };
    const ResultadoRevision rev = ValidaDatosCertDefFetal(f, ctx);
    // The screen is updated even when the check fails, so the operator sees the corrected values
    // and the focus lands where the problem is.
    aplicaRevision(antes, f, rev);
    if (!rev.ok) return;

    bModificacionFetal = true;
    const ResultadoGuardado g = GuardaRegistro(f);
    if (!g.ok()) return;  // told; the mode and the data stay for another try

    // The caption shows the sheet type the certificate was stored with.
    forma_.ponTipoFormato(descripcionHoja(registro.idTipoHojaCertificado));
    HabilitaPaneles(false);
    EstadoBotones(EstadoFetal::Guardar);
}

// The hourglass ends at the closing brace, so no message below is shown under it. sFolioEncontrado
// is taken whatever the outcome.
ResultadoGuardado FetalController::GuardaRegistro(const FormaFetal &f) {
    ResultadoGuardado g;
    {
        ui::Hourglass reloj;
        g = guardaRegistro(base(), f, registro, ContextoFetal::deSesion());
    }
    sFolioEncontrado = g.sFolioEncontrado;
    switch (g.accion) {
        case ResultadoGuardado::Accion::Insertado:
            HabilitaFolio(false);
            break;
        case ResultadoGuardado::Accion::FaltaFolio:
            ui::ui().msgBox(textoFaltaFolio(), ui::Icon::None, ui::Buttons::OK);
            forma_.enfoca(kFolio);
            break;
        case ResultadoGuardado::Accion::Falla:
            muestraFallaFetal(g.grabado);
            break;
        case ResultadoGuardado::Accion::Actualizado:
        case ResultadoGuardado::Accion::Ninguna:
            break;
    }
    return g;
}

void FetalController::aplicaRevision(const FormaFetal &antes, const FormaFetal &despues,
                                     const ResultadoRevision &r) {
    // What the check changed goes back to the controls.
    for (auto it = despues.texto.cbegin(); it != despues.texto.cend(); ++it)
        if (antes.texto.value(it.key()) != it.value()) forma_.ponTexto(it.key(), it.value());
    for (auto it = despues.lista.cbegin(); it != despues.lista.cend(); ++it)
        if (antes.lista.value(it.key(), kSinSeleccion) != it.value())
            ponLista(it.key(), it.value());
    for (const QString &c : r.deshabilitados) forma_.habilitaControl(c, false);
    if (r.buscaClues)
        if (ReglasFetal *reglas = reglasFetal()) reglas->buscaClues(*this);
    forma_.desplaza(r.topVentana);
    if (!r.foco.isEmpty()) forma_.enfoca(r.foco);
}

void FetalController::Cancelar() {
    forma_.alOrigen();
    // A change is under way in the "Modificacion" state even when an
    // activation has reset its flag since.
    const bool cambio = bModificacionFetal || estado_ == EstadoFetal::Modificacion;
    // If both flags are up, both questions are asked in turn. A No to either one returns with
    // nothing changed.
    if (bAltaFetal && !pregunta(QStringLiteral(" Esta seguro de cancelar la captura  ? "))) return;
    if (cambio && !pregunta(QStringLiteral(" Esta seguro de cancelar la Modificación  ? "))) return;
    // Confirmed: the field rules stand still until the next Alta or Cambios.
    bOmitirReglas = true;
    // An add is wiped, a change is reloaded from the database, and in any other state the screen
    // is kept.
    if (bAltaFetal)
        LimpiaDatos_CertDefFetal();
    else if (estado_ == EstadoFetal::Modificacion)
        // No unsaved edit stays on screen as if it were stored.
        recarga(forma_.texto(kFolio));
    EstadoBotones(EstadoFetal::Cancelar);
    HabilitaPaneles(false);
    HabilitaCampos(false);
    bAltaFetal = false;
    forma_.alOrigen();
}

bool FetalController::cierraConPregunta() {
    // Only keying that is not stored yet is asked about: after a save the add
    // flag is still up (Cancelar asks about it), but nothing would be lost.
    const bool capturando = estado_ == EstadoFetal::Nuevo || estado_ == EstadoFetal::Modificacion;
    if (!capturando) return true;
    Cancelar();
    // The window may close only if Cancelar was confirmed. A refused question leaves estado_ in
    // Nuevo or Modificacion.
    return estado_ == EstadoFetal::Cancelar;
}

void FetalController::Borrar() {
    forma_.alOrigen();
    // The add flag is cleared even when the deletion is then refused.
    bAltaFetal = false;
    const QString folio = forma_.texto(kFolio);
    // With no folio on screen the command does nothing and shows no message.
    if (folio.trimmed().isEmpty()) return;
    if (!puedeCambiar()) return;
    if (!pregunta(QStringLiteral(" desea Eliminar el Folio : ") + folio + QStringLiteral(" ? ")))
        return;
    const ResultadoGrabado res = sbEliminaFolio(base(), folio, ContextoFetal::deSesion());
    if (!res.ok) {
        muestraFallaFetal(res);  // nothing deleted: the certificate stays shown
        return;
    }
    HabilitaFolio(false);
    HabilitaPaneles(false);
    registro.sbLimpiaVariables();
    LimpiaDatos_CertDefFetal();
    EstadoBotones(EstadoFetal::Cancelar);
    forma_.enfocaBoton(Boton::btnBuscar);
    forma_.alOrigen();
}

void FetalController::Buscar() {
    forma_.alOrigen();
    // While the folio is being chosen only Cancelar is usable. If no folio is chosen (a blank one
    // included), the state stays Buscar.
    EstadoBotones(EstadoFetal::Buscar);
    sFolioSeleccionado = eligeFolio() ? eligeFolio()(*this) : QString();
    bAltaFetal = false;
    if (!sFolioSeleccionado.trimmed().isEmpty()) {
        QSqlError e;
        // The lookup error is not shown. MuestraRegistro opens whatever folio sFolioEncontrado
        // holds and reports a failure there.
        sFolioEncontrado = fnExisteFolioFetal(base(), sFolioSeleccionado.trimmed(), &e);
        forma_.ponTexto(kFolio, sFolioSeleccionado);
        MuestraRegistro();
    }
    forma_.alOrigen();
}

// ---------------------------------------------------------------- showing a stored certificate

void FetalController::cargaFila(const QSqlRecord &fila) {
    formatoAnterior_ = esFormatoAnterior(fila);
    const QVariant hoja = fila.value(QStringLiteral("idTipoHojaCertificado"));
    // A stored null sheet type becomes "0".
    registro.idTipoHojaCertificado = hoja.isNull() ? QStringLiteral("0") : hoja.toString();
    forma_.ponTipoFormato(descripcionHoja(registro.idTipoHojaCertificado));

    const FormaFetal f = formaDesdeFila(fila);
    partesFecha8_ = f.partesFecha8;
    partesHora8_ = f.partesHora8;
    partesFecha37_ = f.partesFecha37;
    forma_.ponTexto(kFolio, f.txt(kFolio));
    // A place box with no code leaves no description of an earlier certificate.
    for (const QString &l : etiquetasDeLugar()) forma_.ponEtiqueta(l, QString());
    ReglasFetal *reglas = reglasFetal();
    for (const QString &c : ordenDeCarga()) {
        escribe(c, f);  // a list runs its rule once, on the stored entry
        if (reglas && cajaDeLugar(c)) reglas->alCargar(*this, c);
    }
    // A list whose stored value no entry carries shows its blank entry; the
    // stored text is kept so that a save without a new choice writes it back
    // as it was (a null or 0 is the blank entry itself and is saved as 0).
    listasGuardadas_.clear();
    // For example, if the column holds "7" and no entry carries 7, the list shows its blank entry
    // and "7" is kept. A null, an empty value or "0" is skipped.
    for (const QString &n : listasEnOrdenDeCarga()) {
        const ControlFetal *c = controlFetal(n);
        const QVariant v = fila.value(QString::fromLatin1(c->columna));
        const QString guardado = v.isNull() ? QString() : v.toString();
        bool numero = false;
        const int codigo = guardado.trimmed().toInt(&numero);
        if (guardado.trimmed().isEmpty() || (numero && codigo == 0)) continue;
        if (forma_.lista(n) == kEntradaVacia) listasGuardadas_.insert(n, guardado);
    }
}

bool FetalController::recarga(const QString &folio) {
    QSqlRecord fila;
    QSqlError e;
    if (fnAbreRegistroFetal(base(), folio, &fila, &e)) {
        cargaFila(fila);
        return true;
    }
    // A missing row shows no message; only a database error is reported. In both cases the screen
    // is cleared.
    if (e.isValid())
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, tituloFetal());
    LimpiaDatos_CertDefFetal();
    return false;
}

bool FetalController::MuestraRegistro() {
    // The Modificacion state is set before the read, and either outcome below replaces it.
    EstadoBotones(EstadoFetal::Modificacion);
    QSqlRecord fila;
    QSqlError e;
    if (!fnAbreRegistroFetal(base(), sFolioEncontrado, &fila, &e)) {
        // Nothing of another certificate stays on screen under this folio.
        const QString folio = forma_.texto(kFolio);
        LimpiaDatos_CertDefFetal();
        HabilitaPaneles(false);
        EstadoBotones(EstadoFetal::Cancelar);
        ui::ui().msgBox(e.isValid()
                            ? db::errorText(e)
                            : QStringLiteral("No se encontró el certificado con folio ") + folio,
                        e.isValid() ? ui::Icon::Critical : ui::Icon::Information, ui::Buttons::OK,
                        tituloFetal());
        return false;
    }
    cargaFila(fila);
    // A shown certificate is locked; Cambios must be used to edit it.
    HabilitaPaneles(false);
    EstadoBotones(EstadoFetal::Guardar);
    return true;
}

// ---------------------------------------------------------------- events of the controls

bool FetalController::txtFolio_Validate() {
    // An empty answer from reglaFolio means the folio is accepted for the session's current year.
    const QString m = reglaFolio(base(), forma_.texto(kFolio), session().sAnoActual);
    if (m.isEmpty()) return true;
    muestraReglaFolio(m);
    forma_.enfoca(kFolio);
    return false;
}

bool FetalController::alSalir(const QString &control) {
    // The folio box is checked here even without rules. With no ReglasFetal, every other box may
    // be left.
    if (control == kFolio) return txtFolio_Validate();
    if (ReglasFetal *r = reglasFetal()) return r->alSalir(*this, control);
    return true;
}

void FetalController::alEntrar(const QString &control) {
    if (ReglasFetal *r = reglasFetal()) r->alEntrar(*this, control);
}

void FetalController::alPerder(const QString &control) {
    if (ReglasFetal *r = reglasFetal()) r->alPerder(*this, control);
}

void FetalController::alElegir(const QString &lista) {
    // Any later leeForma reads the operator's choice instead of the text stored for this list.
    listasGuardadas_.remove(lista);  // the operator's choice replaces the stored text
    if (ReglasFetal *r = reglasFetal()) r->alElegir(*this, lista);
}

bool FetalController::tecla(const QString &control, int key, bool soltada) {
    // false means the key was not handled and takes its normal course.
    if (ReglasFetal *r = reglasFetal()) return r->tecla(*this, control, key, soltada);
    return false;
}

ResultadoTecla FetalController::teclaCaja(const QString &control, QChar caracter,
                                          const QString &textoCaja) const {
    // The numeric boxes go through sbValidaTecla with the box's current text.
    if (cajaNumerica(control)) return sbValidaTecla(caracter, QLatin1Char('E'), textoCaja, false);
    // Every other box takes any character, upper-cased.
    ResultadoTecla r;
    r.caracter = caracter.toUpper();
    return r;
}

}  // namespace duvo::fetal_capture
