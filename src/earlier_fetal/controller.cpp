/*
 * The controller of the earlier fetal window reads the non-null folios of DEFFETAL into folios_
 * and shows one row at a time in the form's boxes, keeping actual_ as the shown index or -1. The
 * toolbar commands run through ejecuta. Add and change set the mode flags, and while a row is
 * keyed only Grabar and Cerrar stay enabled. Grabar runs the focused box's rule, then
 * fnValidaDatosFetales, then writes through fetal_capture. Every successful save, cancel, delete
 * or search rereads the folio list before showing a row, so indexes always refer to the fresh
 * list.
 */
#include "earlier_fetal/controller.h"

#include <QSqlQuery>

#include "catalog_admin/controller.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "fetal_capture/fetal_search.h"
#include "fetal_capture/record_store.h"
#include "earlier_fetal/rules.h"

namespace duvo::earlier_fetal {

using catalog_admin::Availability;
using catalog_admin::ButtonDef;
using catalog_admin::Command;
namespace fc = fetal_capture;

QString nombreDefFetales() {
    return QStringLiteral("frmDefFetales");
}
QString tituloDefFetales() {
    return QStringLiteral("Defunciones Fetales");
}

// With no rows the position shows 0 whatever is passed. For example, total 0 gives "Registro: 0 de
// 0". muestraFila passes actual_ + 1, so an empty form (actual_ -1) also reads 0.
QString textoPosicion(int posicion, int total) {
    return tituloDefFetales() + QStringLiteral(".  Registro: ") +
           QString::number(total > 0 ? posicion : 0) + QStringLiteral(" de ") +
           QString::number(total);
}

// botonHabilitado and tbrDatos_ButtonClick take a 1-based index into this list, so reordering it
// changes which command a button index runs. Entries marked Hidden or Off are never enabled.
const QVector<ButtonDef> &botonesDefFetales() {
    static const QVector<ButtonDef> b = {
        {Command::Primero, QStringLiteral("Primero"), QStringLiteral("Primero")},
        {Command::Anterior, QStringLiteral("Anterior"), QStringLiteral("Anterior")},
        {Command::Siguiente, QStringLiteral("Siguiente"), QStringLiteral("Siguiente")},
        {Command::Ultimo, QStringLiteral("Ultimo"), QStringLiteral("Último")},
        {Command::Altas, QStringLiteral("Altas"), QStringLiteral("Altas de registros")},
        {Command::Cambios, QStringLiteral("Cambios"), QStringLiteral("Cambios de Registros")},
        {Command::Refrescar, QStringLiteral("Re&frescar"), QStringLiteral("Refrescar"),
         Availability::Hidden},
        {Command::Grabar, QStringLiteral("Grabar"), QStringLiteral("Grabar Movimiento")},
        {Command::Cancelar, QStringLiteral("Cance&lar"), QStringLiteral("Cancelar Movimiento"),
         Availability::Off},
        {Command::Buscar, QStringLiteral("&Buscar"), QStringLiteral("Buscar")},
        {Command::Bajas, QStringLiteral("Bajas"), QStringLiteral("Bajas de registros")},
        {Command::Imprimir, QStringLiteral("Listar"), QStringLiteral("Listar"),
         Availability::Hidden},
        {Command::Cerrar, QStringLiteral("Cerrar"), QStringLiteral("Cerrar")},
    };
    return b;
}

namespace {

// The question asked before an edit is dropped, by escape and by cierraConPregunta; Yes leads to
// Cancelar.
const QString kEsc = QStringLiteral(
    "Se perderan los cambios hechos al registro actual.\r\r¿Desea terminar esta operación?");

// The first box of each section, as the section buttons place the operator.
constexpr int kPrimeraDeSeccion[kSecciones] = {1, 21, 30, 50};

}  // namespace

ControladorDefFetales::ControladorDefFetales(FormaDefFetales &forma) : forma_(forma) {}

// The named connection is fetched without being opened (second argument false), so it must already
// be open.
QSqlDatabase ControladorDefFetales::db() const {
    return QSqlDatabase::database(QLatin1String(db::kCnBD), false);
}

// bAlta wins if both flags were ever set together.
ModoDefFetales ControladorDefFetales::modo() const {
    if (bAlta) return ModoDefFetales::Alta;
    if (bCambiosFetales) return ModoDefFetales::Cambios;
    return ModoDefFetales::Consulta;
}

// Gives an empty folio when no row is shown (actual_ -1) or when the index lies beyond a shorter
// list.
QString ControladorDefFetales::folioActual() const {
    return actual_ >= 0 && actual_ < registros() ? folios_.at(actual_) : QString();
}

// The current text of every box in cajasAnteriores, keyed by box index; this feeds both the
// whole-record check and the columns to save.
ValoresCajas ControladorDefFetales::valores() const {
    ValoresCajas v;
    for (const CajaAnterior &c : cajasAnteriores()) v.insert(c.indice, forma_.texto(c.indice));
    return v;
}

// ---------------------------------------------------------------- opening and rows

bool ControladorDefFetales::abre() {
    // The hourglass while the table is checked and read; the boxes that tell
    // why the window cannot open come with the arrow.
    std::optional<ui::Hourglass> reloj(std::in_place);
    // relee runs only when no error occurred and no columns are missing, because &&
    // short-circuits. The hourglass is dropped before any message box, and the messages come in
    // order: database error, missing columns, failed read.
    QSqlError e;
    const QStringList faltan = columnasFaltantes(db(), &e);
    const bool leida = !e.isValid() && faltan.isEmpty() && relee(&e);
    if (!leida) reloj.reset();
    if (e.isValid()) {
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, tituloDefFetales());
        return false;
    }
    if (!faltan.isEmpty()) {
        ui::ui().msgBox(QStringLiteral("La tabla DEFFETAL de la base de datos no tiene las "
                                       "columnas: ") +
                            faltan.join(QStringLiteral(", ")) +
                            QStringLiteral(". La ventana no puede abrirse."),
                        ui::Icon::Critical, ui::Buttons::OK, tituloDefFetales());
        return false;
    }
    if (!leida) {
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, tituloDefFetales());
        return false;
    }
    for (int k = 0; k < kSecciones; ++k) forma_.habilitaMarco(k, false);
    habilitaTodo(true);
    forma_.habilitaCaja(10, false);  // the year of the expulsion is never typed
    aConsulta();
    muestraFila(registros() > 0 ? 0 : -1);
    return true;
}

// Reads the folios in folio order. folios_ is replaced only when the query succeeds, so a failure
// keeps the old list. actual_ is then clamped: with 4 rows left and actual_ 4 it becomes 3, and
// with none it becomes -1.
bool ControladorDefFetales::relee(QSqlError *err) {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT FETFOLIO FROM DEFFETAL WHERE FETFOLIO IS NOT NULL "
                                      "ORDER BY FETFOLIO"),
                       {}, err))
        return false;
    QStringList f;
    while (q.next()) f << q.value(0).toString();
    folios_ = f;
    if (actual_ >= registros()) actual_ = registros() - 1;
    return true;
}

void ControladorDefFetales::limpiaCajas() {
    for (const CajaAnterior &c : cajasAnteriores()) forma_.ponTexto(c.indice, QString());
    for (int l : etiquetasDescripcion()) forma_.ponEtiqueta(l, QString());
}

// Any index out of range, including -1, shows an empty form. otroFormato_ and avisado_ are reset
// for each row, so each row may warn once. A load that fails without a reported error just clears
// the boxes.
void ControladorDefFetales::muestraFila(int fila) {
    actual_ = (fila >= 0 && fila < registros()) ? fila : -1;
    otroFormato_ = false;
    avisado_ = false;
    if (actual_ < 0) {
        limpiaCajas();
    } else {
        QSqlRecord r;
        QSqlError e;
        if (!fc::fnAbreRegistroFetal(db(), folios_.at(actual_), &r, &e)) {
            limpiaCajas();
            if (e.isValid()) trampa(e);
        } else {
            // A row not in the earlier format is still shown, but Cambios and Bajas refuse it.
            otroFormato_ = !fc::esFormatoAnterior(r);
            const ValoresCajas v = cajasDesdeFila(r);
            for (auto it = v.cbegin(); it != v.cend(); ++it) forma_.ponTexto(it.key(), it.value());
            // The gestational age repeated on the causes tab.
            forma_.ponEtiqueta(54, v.value(2));
            describeTodo();
        }
    }
    Actualiza_Ubicacion();
    forma_.ponTitulo(textoPosicion(actual_ + 1, registros()));
    actualizaBotones();
}

// ---------------------------------------------------------------- descriptions

void ControladorDefFetales::aplica(const Descripciones &d, const QSqlError &e) {
    for (auto it = d.etiquetas.cbegin(); it != d.etiquetas.cend(); ++it)
        forma_.ponEtiqueta(it.key(), it.value());
    if (d.panel) ui::ui().setStatus(*d.panel);
    if (e.isValid() && !avisado_) {
        avisado_ = true;  // one box per move or edit, not one per look-up
        trampa(e);
    }
}

void ControladorDefFetales::describe(int caja) {
    QSqlError e;
    const Descripciones d = describeCaja(
        caja, [this](int i) { return forma_.texto(i); }, &e);
    aplica(d, e);
}

// Every box with a description is looked up again, for example after a row is loaded or Altas
// fills the year and state.
void ControladorDefFetales::describeTodo() {
    for (int caja : cajasConDescripcion()) {
        QSqlError e;
        Descripciones d = describeCaja(
            caja, [this](int i) { return forma_.texto(i); }, &e);
        d.panel.reset();  // loading a row leaves the status panel alone
        aplica(d, e);
    }
}

void ControladorDefFetales::Actualiza_Ubicacion() {
    QSqlError e;
    aplica(describeUbicacion([this](int i) { return forma_.texto(i); }, &e), e);
}

// Every text change, typed or written by escribe, refreshes that box's description first.
void ControladorDefFetales::alCambiar(int caja) {
    describe(caja);
    // The certifier's type while adding: the licence box is emptied, and it
    // cannot be typed into for types 4, 5 and 6.
    if (caja == 45 && bAlta) {
        const QString t = forma_.texto(45);
        const bool sinCedula =
            t == QLatin1String("4") || t == QLatin1String("5") || t == QLatin1String("6");
        forma_.habilitaCaja(46, !sinCedula);
        // The licence is emptied for every type, including those that leave it enabled.
        forma_.ponTexto(46, QString());
    }
}

// Writing through alCambiar makes descriptions and the certifier-type rule follow a programmatic
// write too, as when Altas fills the year and state.
void ControladorDefFetales::escribe(int caja, const QString &texto) {
    forma_.ponTexto(caja, texto);
    alCambiar(caja);
}

// ---------------------------------------------------------------- states and buttons

void ControladorDefFetales::habilitaTodo(bool habilitadas) {
    for (const CajaAnterior &c : cajasAnteriores()) forma_.habilitaCaja(c.indice, habilitadas);
}

// Ends any edit. With every frame disabled, only the boxes 0, 1, 2, 18 and 19 are re-enabled and
// the folio is locked again.
void ControladorDefFetales::aConsulta() {
    bAlta = bCambiosFetales = false;
    for (int k = 0; k < kSecciones; ++k) forma_.habilitaMarco(k, false);
    for (int c : {0, 1, 2, 18, 19}) forma_.habilitaCaja(c, true);
    forma_.bloqueaFolio(true);
    forma_.seleccionaSeccion(0);
    actualizaBotones();
}

// An index outside the list maps to Command::None and any availability other than Yes refuses. For
// example, index 8 (Grabar) is enabled only while editing, and index 13 (Cerrar) always is.
bool ControladorDefFetales::botonHabilitado(int indice) const {
    const Command c = [&] {
        const auto &b = botonesDefFetales();
        return indice >= 1 && indice <= b.size() ? b.at(indice - 1).command : Command::None;
    }();
    if (indice >= 1 && indice <= botonesDefFetales().size() &&
        botonesDefFetales().at(indice - 1).availability != Availability::Yes)
        return false;
    switch (c) {
    case Command::Grabar: return edicion();
    case Command::Cerrar: return true;
    case Command::None: return false;
    // While a row is keyed nothing else may run: a move or another command
    // would leave it half-written.
    default: return !edicion();
    }
}

void ControladorDefFetales::actualizaBotones() {
    for (int i = 1; i <= botonesDefFetales().size(); ++i)
        forma_.habilitaBoton(i, botonHabilitado(i));
}

// When no rows remain, the mode flags are dropped before the error is shown.
void ControladorDefFetales::trampa(const QSqlError &e) {
    if (registros() < 1) bAlta = bCambiosFetales = false;
    ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, tituloDefFetales());
}

// True means the command is refused: the shown row is not in the earlier format.
bool ControladorDefFetales::rehusaOtroFormato() {
    if (!otroFormato_) return false;
    ui::ui().beep();
    ui::ui().msgBox(fc::textoFormatoAjeno(false), ui::Icon::Exclamation, ui::Buttons::OK,
                    tituloDefFetales());
    return true;
}

bool ControladorDefFetales::rehusaSoloConsulta(const QString &accion) {
    if (!session().UsuarioActual.soloConsulta()) return false;
    ui::ui().beep();
    ui::ui().msgBox(QStringLiteral("El usuario actual sólo tiene permiso de consulta; no puede ") +
                        accion + QStringLiteral(" certificados."),
                    ui::Icon::Exclamation, ui::Buttons::OK, tituloDefFetales());
    return true;
}

// ---------------------------------------------------------------- commands

void ControladorDefFetales::tbrDatos_ButtonClick(int indice) {
    // A disabled or out-of-range index is ignored, which also keeps the .at below within the list.
    if (!botonHabilitado(indice)) return;
    ejecuta(botonesDefFetales().at(indice - 1).command);
}

void ControladorDefFetales::ejecuta(Command c) {
    switch (c) {
    case Command::Primero:
    case Command::Anterior:
    case Command::Siguiente:
    case Command::Ultimo: mover(c); break;
    case Command::Altas: Altas(); break;
    case Command::Cambios: Cambios(); break;
    case Command::Refrescar: Refrescar(); break;
    case Command::Grabar: Grabar(); break;
    case Command::Cancelar: Cancelar(); break;
    case Command::Buscar: Buscar(); break;
    case Command::Bajas: Bajas(); break;
    case Command::Cerrar: Cerrar(); break;
    default: break;  // Listar does nothing
    }
}

// The target row and whether to beep come from moveTarget, given the current row and the row
// count.
void ControladorDefFetales::mover(Command c) {
    if (edicion()) {
        ui::ui().beep();
        return;
    }
    const catalog_admin::MoveResult m = catalog_admin::moveTarget(c, actual_, registros());
    if (m.beep) ui::ui().beep();
    muestraFila(m.row);
}

// The year and state are written before their boxes are locked, so their descriptions are filled.
// Only the first frame is enabled and the folio is unlocked for typing.
void ControladorDefFetales::Altas() {
    if (edicion() || rehusaSoloConsulta(QStringLiteral("capturar"))) return;
    limpiaCajas();
    habilitaTodo(true);
    const Session &s = session();
    escribe(10, s.sAnoActual);
    escribe(13, s.sEstadoActual);
    describeTodo();
    forma_.habilitaCaja(10, false);
    forma_.habilitaCaja(13, false);
    forma_.seleccionaSeccion(0);
    forma_.bloqueaFolio(false);
    bAlta = true;
    bCambiosFetales = false;
    bSinAvanceParto = false;
    for (int k = 0; k < kSecciones; ++k) forma_.habilitaMarco(k, k == 0);
    actualizaBotones();
    forma_.enfoca(kFolio);
}

void ControladorDefFetales::Cambios() {
    if (edicion() || registros() < 1) return;
    if (rehusaOtroFormato() || rehusaSoloConsulta(QStringLiteral("modificar"))) return;
    bCambiosFetales = true;
    bAlta = false;
    bSinAvanceParto = false;
    // The folio is remembered so that Grabar and Cancelar can find this row again after the list
    // is reread, because the folio box is locked.
    vMarcador_ = folioActual();
    habilitaTodo(true);
    forma_.seleccionaSeccion(0);
    // The key, the year of the expulsion and the state of occurrence stay.
    for (int c : {0, 10, 13}) forma_.habilitaCaja(c, false);
    for (int k = 0; k < kSecciones; ++k) forma_.habilitaMarco(k, k == 0);
    actualizaBotones();
    forma_.enfoca(1);
}

// Keeps the shown folio: after rereading, the same folio is shown, or row 0 if it is gone, which
// is an empty form when no rows remain. While editing, the form is left untouched.
void ControladorDefFetales::Refrescar() {
    std::optional<ui::Hourglass> reloj(std::in_place);
    const QString folio = folioActual();
    QSqlError e;
    if (!relee(&e)) {
        reloj.reset();  // the box comes with the arrow
        trampa(e);
        return;
    }
    if (!edicion()) muestraFila(folios_.indexOf(folio) >= 0 ? folios_.indexOf(folio) : 0);
}

// soloEseMarco enables only the named section's frame. habilitaMarco enables it while leaving the
// others as they are.
void ControladorDefFetales::aplicaRevision(const RevisionAnterior &r) {
    for (const CheckOutcome &o : r.avisos) o.show();
    if (r.limpiaPanel) ui::ui().setStatus(QString());
    if (r.seccion >= 0) {
        forma_.seleccionaSeccion(r.seccion);
        if (r.soloEseMarco)
            for (int k = 0; k < kSecciones; ++k) forma_.habilitaMarco(k, k == r.seccion);
        else if (r.habilitaMarco)
            forma_.habilitaMarco(r.seccion, true);
    }
    if (r.caja >= 0) forma_.enfoca(r.caja);
}

// The order matters. The focused box's rule runs, then the whole-record check, and only then the
// write. A failed write leaves the edit open with its data.
void ControladorDefFetales::Grabar() {
    if (!edicion()) return;
    // The rule of the box being keyed runs first: Grabar may be reached
    // without leaving it.
    const int foco = forma_.cajaConFoco();
    if (foco >= 0 && !txtdatos_Validate(foco)) return;

    const RevisionAnterior rev =
        fnValidaDatosFetales(valores(), bCambiosFetales, db(), session().today());
    aplicaRevision(rev);
    if (!rev.ok) return;

    fc::ResultadoGrabado res;
    QString folio;
    {
        ui::Hourglass reloj;
        const fc::ContextoFetal ctx = fc::ContextoFetal::deSesion();
        const fc::ColumnasFetales columnas = columnasParaGrabar(valores());
        if (bAlta) {
            folio = rev.folio;
            // On an add, the folio produced by the check is placed in the folio box before the
            // insert.
            forma_.ponTexto(kFolio, folio);
            res = fc::sbInsertaFormatoAnterior(db(), folio, columnas, ctx);
        } else {
            folio = vMarcador_;
            res = fc::sbActualizaFormatoAnterior(db(), folio, columnas, ctx);
        }
    }
    if (!res.ok) {
        fc::muestraFallaFetal(res);  // the edit and its data stay for another try
        return;
    }

    // Kept before aConsulta, which clears bAlta.
    const bool nuevo = bAlta;
    QSqlError e;
    if (!relee(&e)) trampa(e);
    aConsulta();
    // A new row: the rows are read again and the last one in folio order is
    // shown. A change stays on the changed row.
    if (nuevo)
        muestraFila(registros() - 1);
    else
        muestraFila(folios_.indexOf(folio));
}

void ControladorDefFetales::Cancelar() {
    std::optional<ui::Hourglass> reloj(std::in_place);
    // Read before aConsulta clears the flag. A failed reread still ends the edit and keeps the old
    // list.
    const bool cambio = bCambiosFetales;
    QSqlError e;
    if (!relee(&e)) {
        reloj.reset();  // the box comes with the arrow
        trampa(e);
    }
    aConsulta();
    // A cancelled change returns to its row; a cancelled add to the first row.
    const int fila = cambio ? folios_.indexOf(vMarcador_) : -1;
    muestraFila(fila >= 0 ? fila : (registros() > 0 ? 0 : -1));
}

// An empty answer from the search dialog means nothing was chosen. The list is reread so a folio
// added meanwhile can be found; a folio still absent beeps.
void ControladorDefFetales::Buscar() {
    if (edicion()) return;
    fc::BuscaFetalOpener &opener = fc::buscaFetalOpenerSlot().get();
    const QString folio = opener.abre(forma_.dialogParent());
    if (folio.trimmed().isEmpty()) return;
    QSqlError e;
    if (!relee(&e)) {
        trampa(e);
        return;
    }
    const int fila = folios_.indexOf(folio);
    if (fila < 0) {
        ui::ui().beep();
        return;
    }
    muestraFila(fila);
}

// With no rows, the question is still asked, then nothing happens. After a delete the last row in
// folio order is shown.
void ControladorDefFetales::Bajas() {
    if (edicion()) return;
    if (registros() > 0 && (rehusaOtroFormato() || rehusaSoloConsulta(QStringLiteral("borrar"))))
        return;
    if (ui::ui().msgBox(QStringLiteral("¿Desea borrar el registro Actual?"), ui::Icon::Question,
                        ui::Buttons::YesNo, QStringLiteral("Atención")) != ui::Answer::Yes)
        return;
    if (registros() < 1) return;  // nothing to delete
    fc::ResultadoGrabado res;
    {
        ui::Hourglass reloj;
        res = fc::sbEliminaFolio(db(), folioActual(), fc::ContextoFetal::deSesion());
    }
    if (!res.ok) {
        fc::muestraFallaFetal(res);
        return;
    }
    QSqlError e;
    if (!relee(&e)) trampa(e);
    muestraFila(registros() - 1);
}

void ControladorDefFetales::Cerrar() {
    forma_.cierra();
}

// Returns whether the window may close. During an edit, Yes to the question cancels the edit
// first.
bool ControladorDefFetales::cierraConPregunta() {
    if (!edicion()) return true;
    if (!ui::ui().ask(kEsc, tituloDefFetales())) return false;
    Cancelar();
    return true;
}

// ---------------------------------------------------------------- sections

void ControladorDefFetales::cmdCambiar_Click(int k) {
    // Only the enabled frame's button acts, and section 1 cannot be left without the basic cause
    // in box 29. Sections wrap around: with kSecciones at 4, k = 3 gives (3 + 1) % 4 = 0.
    if (k < 0 || k >= kSecciones || !forma_.marcoHabilitado(k)) return;
    if (k == 1 && forma_.texto(29).trimmed().isEmpty()) {
        ui::ui().msgBox(
            QStringLiteral("La Causa Básica no puede ir sin datos, verifique por favor....."),
            ui::Icon::Critical, ui::Buttons::OK, tituloDefFetales());
        forma_.enfoca(29);
        return;
    }
    const int siguiente = (k + 1) % kSecciones;
    for (int s = 0; s < kSecciones; ++s) forma_.habilitaMarco(s, s == siguiente);
    forma_.seleccionaSeccion(siguiente);
    forma_.enfoca(kPrimeraDeSeccion[siguiente]);
}

// ---------------------------------------------------------------- events of the boxes

bool ControladorDefFetales::txtdatos_Validate(int caja) {
    if (!edicion()) return true;
    if (ReglasDefFetales *r = reglasDefFetales()) return r->alSalir(*this, caja);
    return true;
}

// True when the trimmed text reaches the box's max length; for a box with max 2, that is at the
// second character. It is never true outside an edit, during automatic filling, or for boxes 18
// and 19 while bSinAvanceParto is set.
bool ControladorDefFetales::txtdatos_Change(int caja, const QString &texto) {
    Q_UNUSED(texto);
    alCambiar(caja);
    if (!edicion() || bLlenadoAutomatico) return false;
    if ((caja == 18 || caja == 19) && bSinAvanceParto) return false;
    const CajaAnterior *c = cajaAnterior(caja);
    return c && forma_.texto(caja).trimmed().size() == c->max;
}

void ControladorDefFetales::txtdatos_GotFocus(int caja) {
    if (!edicion()) return;
    switch (caja) {
    case 30: ui::ui().setStatus(QStringLiteral("Nombre(s) Madre")); break;
    case 43: ui::ui().setStatus(QStringLiteral("Apellido Paterno Madre")); break;
    case 44: ui::ui().setStatus(QStringLiteral("Apellido Materno Madre")); break;
    default: break;
    }
}

void ControladorDefFetales::txtdatos_KeyPress(int caja, QChar caracter, const QString &textoCaja) {
    // Any key in box 2 during an edit sets bSinAvanceParto, which stops boxes 18 and 19 from
    // reporting full until Enter in box 2 clears it.
    if (edicion() && caja == 2) bSinAvanceParto = true;
    // Backspace (character 8) is always admitted. An admitted key clears the status, and a refused
    // one shows the box's hint.
    const bool admitida =
        caracter == QChar(8) || ui::admitChar(claseTeclas(caja, textoCaja), caracter).has_value();
    if (admitida)
        ui::ui().setStatus(QString());
    else
        ui::ui().setStatus(pistaTecla(caja, textoCaja));
}

// Outside an edit Enter beeps and returns false.
bool ControladorDefFetales::enter(int caja) {
    if (!edicion()) {
        ui::ui().beep();
        return false;
    }
    if (caja == 2) bSinAvanceParto = false;
    return true;
}

void ControladorDefFetales::escape() {
    if (!edicion()) {
        ui::ui().beep();
        return;
    }
    if (ui::ui().ask(kEsc, tituloDefFetales())) Cancelar();
}

}  // namespace duvo::earlier_fetal
