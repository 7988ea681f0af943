/*
 * The reception review window's logic, kept apart from its widgets. It builds the grid query for
 * each filter, maps grid columns to row fields, works out which buttons are on, reads the
 * side-by-side view of one folio, and keeps the keep-coding setting. VisorRecepcion drives a
 * VisorRecepcionForm: abre calls filtra, filtra calls carga to read temp.DEFUNCIONES_REVISA into
 * filas_, and refresca recomputes the button state after every change. Button presses go through
 * boton, which checks that state again. Decisions are written back to DEFUNCIONES_REVISA one row
 * at a time or as a pass under a savepoint. iniciar closes the window as accepted only after its
 * checks pass; cancelar empties the table and closes it as cancelled.
 */
#include "exchange/review_form.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/read_only.h"
#include "common/ui/ui.h"
#include "exchange/review_workbook.h"

namespace duvo::exchange {

namespace cs = db::columnsets;

namespace {

// QSettings key of the saved "Privilegiar codificación existente" flag, stored as the text "1" or
// "0".
const char *const kAjusteMantenerCie = "EnvioRecepcion/MantenerCIEExistente";

// The grid's columns as the statement reads them, after rowid.
enum Col { cFolio = 1, cTH, cLC, cCIE, cV, cMAT, cODD, cB, cNuevo, cAccion, cNacional };

// Shows a statement's failure as an exclamation box with the database's error text.
void avisaError(const QSqlError &e) {
    ui::ui().message(db::errorText(e), ui::Icon::Exclamation);
}

}  // namespace

// ------------------------------------------------------------------ filters

const std::array<FiltroRevision, kFiltros> &filtrosRevision() {
    // Built once. The position is the filter number that consultaRevision and filtra use. The
    // third member marks filters that only apply to deaths (V, MAT and B, at positions 4, 5 and
    // 7), which fetal receptions disable.
    static const std::array<FiltroRevision, kFiltros> f = {{
        {QStringLiteral("Todos"), QStringLiteral("Mostrar todos los registros"), false},
        {QStringLiteral("Tipo de &hoja (TH)"), QStringLiteral("Diferencias en tipo de hoja"), false},
        {QStringLiteral("Lugar de captura (LC)"), QStringLiteral("Diferencias en lugar de captura"), false},
        {QStringLiteral("Códigos de la CIE (CIE)"), QStringLiteral("Diferencias en codificaciòn"), false},
        {QStringLiteral("Banderas de Vig. Epi. y Mat. (V)"),
         QStringLiteral("Diferencias en banderas de vigilancia epidemiológica"), true},
        {QStringLiteral("Defs. &maternas Ap. 22 (MAT)"), QStringLiteral("Diferencias en el apartado 22"), true},
        {QStringLiteral("Otro dato diferente (ODD)"),
         QStringLiteral("Diferencias por cualquier otro dato diferente a los que se encuentran especificados"), false},
        {QStringLiteral("Registro blo&queado (B)"), QStringLiteral("Registro actual bloqueado"), true},
        {QStringLiteral("Sin acción (NO CALIFICADO)"), QString(), false},
    }};
    return f;
}

QString consultaRevision(bool fetal, int filtro) {
    // The fetal query puts NULL in place of V, MAT and B, so the Col positions are the same for
    // both kinds. The last column is the national lock: 1 when a stored death with the same folio
    // has DEFMODIFICABF = '1'. For fetal receptions it is always 0.
    QString sql = fetal ? QStringLiteral(
                              "SELECT r.rowid, r.FETFOLIO, r.tipo_de_hoja, r.lugar_de_captura, r.codigos_de_la_cie, "
                              "NULL, NULL, r.otro_dato_diferente, NULL, r.nuevo, r.accion, 0 "
                              "FROM temp.DEFUNCIONES_REVISA r")
                        : QStringLiteral(
                              "SELECT r.rowid, r.DEFFOLIO, r.tipo_de_hoja, r.lugar_de_captura, r.codigos_de_la_cie, "
                              "r.banderas_de_vigilancia, r.maternas_ap_22, r.otro_dato_diferente, "
                              "r.registro_bloqueado, r.nuevo, r.accion, "
                              "EXISTS (SELECT 1 FROM main.DEFUNCIONES d WHERE d.DEFFOLIO = r.DEFFOLIO "
                              "AND d.DEFMODIFICABF = '1') "
                              "FROM temp.DEFUNCIONES_REVISA r");
    QString cond;
    switch (filtro) {
    case 1: cond = QStringLiteral("r.tipo_de_hoja = 'TH'"); break;
    case 2: cond = QStringLiteral("r.lugar_de_captura = 'LC'"); break;
    case 3: cond = QStringLiteral("r.codigos_de_la_cie = 'CIE'"); break;
    // For fetal receptions a deaths-only filter becomes the condition "0", which matches no row.
    case 4: cond = fetal ? QStringLiteral("0") : QStringLiteral("r.banderas_de_vigilancia = 'V'"); break;
    case 5: cond = fetal ? QStringLiteral("0") : QStringLiteral("r.maternas_ap_22 = 'MAT'"); break;
    case 6: cond = QStringLiteral("r.otro_dato_diferente = 'ODD'"); break;
    case 7: cond = fetal ? QStringLiteral("0") : QStringLiteral("r.registro_bloqueado = 'B'"); break;
    case 8:
        // Rows that still need a decision: no lock mark (deaths only), not new, and an empty or
        // NULL accion. NULL and '' are both tested because either can be present.
        cond = fetal ? QStringLiteral("(r.nuevo IS NULL OR r.nuevo = '') AND (r.accion IS NULL OR r.accion = '')")
                     : QStringLiteral("(r.registro_bloqueado IS NULL OR r.registro_bloqueado = '') "
                                      "AND (r.nuevo IS NULL OR r.nuevo = '') "
                                      "AND (r.accion IS NULL OR r.accion = '')");
        break;
    default: break;
    }
    if (!cond.isEmpty()) sql += QStringLiteral(" WHERE ") + cond;
    // Rowid order fixes the grid order, and with it the order in which a pass visits rows.
    return sql + QStringLiteral(" ORDER BY r.rowid");
}

// ------------------------------------------------------------------ rows

QStringList columnasGrid(bool fetal) {
    // The headers must line up with valorGrid's pointer arrays: fetal drops V, MAT and B.
    if (fetal)
        return {QStringLiteral("Folio"), QStringLiteral("TH"), QStringLiteral("LC"), QStringLiteral("CIE"),
                QStringLiteral("ODD"), QStringLiteral("Nuevo"), QStringLiteral("Accion")};
    return {QStringLiteral("Folio"), QStringLiteral("TH"), QStringLiteral("LC"),
            QStringLiteral("CIE"),   QStringLiteral("V"),  QStringLiteral("MAT"),
            QStringLiteral("ODD"),   QStringLiteral("B"),  QStringLiteral("Nuevo"),
            QStringLiteral("Accion")};
}

QString valorGrid(const FilaRevision &f, bool fetal, int columna) {
    // Column index to field, in the order of columnasGrid. For example, column 4 is f.v for deaths
    // but f.odd for fetal. An index out of range gives an empty text.
    const QString *muerte[] = {&f.folio, &f.th, &f.lc, &f.cie, &f.v, &f.mat, &f.odd, &f.b, &f.nuevo, &f.accion};
    const QString *fet[] = {&f.folio, &f.th, &f.lc, &f.cie, &f.odd, &f.nuevo, &f.accion};
    if (fetal) return columna >= 0 && columna < 7 ? *fet[columna] : QString();
    return columna >= 0 && columna < 10 ? *muerte[columna] : QString();
}

// ------------------------------------------------------------------ buttons

EstadoBotones estadoBotones(const EntradaBotones &e) {
    EstadoBotones s;
    // Every button starts on and the rules below only switch buttons off, except the apply-to-all
    // case, which switches some back on.
    s.habilitado.fill(true);
    s.captionBloqueo = QStringLiteral("Des&bloquear");
    s.habilitado[kIniciar] = e.filtroTodos;
    s.aplicarHabilitado = !e.filtroTodos;
    for (int i = 0; i < kFiltros; ++i) s.filtroHabilitado[i] = !(e.fetal && filtrosRevision()[i].soloDefunciones);

    const FilaRevision *f = e.fila;
    if (e.filas <= 0) {
        // Nothing to act on.
        for (int i : {kAdicionar, kSobreescribir, kCopiar, kBloqueo, kRevisar}) s.habilitado[i] = false;
    } else if (f) {
        // A new row has no stored record to compare with, so no decision buttons apply to it.
        if (f->esNueva()) {
            for (int i : {kAdicionar, kSobreescribir, kCopiar, kBloqueo, kRevisar}) s.habilitado[i] = false;
        } else if (!e.fetal && f->bloqueada()) {
            // A locked death row keeps only the lock button, whose caption stays "Des&bloquear".
            for (int i : {kAdicionar, kSobreescribir, kCopiar, kRevisar}) s.habilitado[i] = false;
        } else {
            if (!e.fetal) s.captionBloqueo = QStringLiteral("&Bloquear");
            // Adding is refused for rows that admiteAdicion rejects.
            if (!f->admiteAdicion()) s.habilitado[kAdicionar] = false;
        }
        if (e.aplicarATodos) {
            // The next action covers the whole filter: its rows decide, not the current one.
            for (int i : {kAdicionar, kSobreescribir, kCopiar}) s.habilitado[i] = true;
            s.habilitado[kBloqueo] = true;
            // The lock caption still follows the current row, because a lock pass takes its
            // direction from that row.
            if (!e.fetal && !f->bloqueada()) s.captionBloqueo = QStringLiteral("&Bloquear");
        }
    } else if (e.aplicarATodos) {
        // After a pass: no current row; a pass of the lock button takes its
        // direction from the current row and so waits for one.
        s.habilitado[kBloqueo] = false;
        s.habilitado[kRevisar] = false;
    }
    // Otherwise (rows but no current row) the buttons stay on and say
    // "No hay registros seleccionados" when pressed.
    if (e.perfil == 2) s.habilitado[kBloqueo] = false;
    if (e.fetal) {
        s.habilitado[kBloqueo] = false;
        s.bloqueoVisible = false;
    }
    return s;
}

// ------------------------------------------------------------------ side by side

bool vistaRevision(QSqlDatabase cn, bool fetal, const QString &folio, VistaRevision *vista, QSqlError *error) {
    // Reads every stored and every received record of the folio, in rowid order, over the full
    // column set. It then takes the differing columns from diferenciasFolio, which compares only
    // the first record of each side. Each record is cut down to those columns. For example, if the
    // differences fall at positions 3 and 7, every row of existentesDif becomes {r[3], r[7]}.
    VistaRevision v;
    v.folio = folio;
    v.columnas = fetal ? cs::deffetal() : cs::defunciones();
    QStringList lista;
    for (const QString &c : v.columnas) lista << db::ident(c);
    const QString folioCol = fetal ? QStringLiteral("FETFOLIO") : QStringLiteral("DEFFOLIO");
    const QString campos = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(" FROM ");
    const QString tail = QStringLiteral(" WHERE ") + folioCol + QStringLiteral(" = ? ORDER BY rowid");
    // Any failure is written to `error` and returns false early; `vista` is written only on
    // success.
    const auto lee = [&](const QString &tabla, QList<QVariantList> *filas) {
        QSqlQuery q(cn);
        q.setForwardOnly(true);
        if (!db::execQuery(q, campos + tabla + tail, {folio}, error)) return false;
        while (q.next()) {
            QVariantList r;
            r.reserve(v.columnas.size());
            for (int i = 0; i < v.columnas.size(); ++i) r << q.value(i);
            filas->append(r);
        }
        return true;
    };
    if (!lee(fetal ? QStringLiteral("main.DEFFETAL") : QStringLiteral("main.DEFUNCIONES"), &v.existentes) ||
        !lee(QStringLiteral("temp.DEFUNCIONESORIG"), &v.recibidos))
        return false;

    // A local error is used because `error` may be null. A folio missing on one side is not
    // treated as a failure here; only a failed statement is.
    QSqlError e;
    const QList<Diferencia> difs = diferenciasFolio(cn, fetal, folio, nullptr, &e);
    if (e.isValid()) {
        if (error) *error = e;
        return false;
    }
    QList<int> pos;
    for (const Diferencia &d : difs) {
        const int i = int(v.columnas.indexOf(d.columna));
        // A differing column that is not in the shown column set is left out of both the names and
        // the cut rows.
        if (i < 0) continue;
        v.columnasDiferentes << d.columna;
        pos << i;
    }
    const auto corta = [&pos](const QList<QVariantList> &de, QList<QVariantList> *a) {
        for (const QVariantList &r : de) {
            QVariantList x;
            for (int i : pos) x << r.value(i);
            a->append(x);
        }
    };
    // With no differences the cut lists stay empty.
    if (!pos.isEmpty()) {
        corta(v.existentes, &v.existentesDif);
        corta(v.recibidos, &v.recibidosDif);
    }
    *vista = std::move(v);
    return true;
}

// ------------------------------------------------------------------ settings

int ajusteMantenerCie() {
    // A missing or blank setting reads as 0, and so does text that toInt cannot parse.
    const QString v = QSettings().value(QLatin1String(kAjusteMantenerCie)).toString().trimmed();
    return v.isEmpty() ? 0 : v.toInt();
}

void guardaAjusteMantenerCie(bool mantener) {
    QSettings s;
    s.setValue(QLatin1String(kAjusteMantenerCie), mantener ? QStringLiteral("1") : QStringLiteral("0"));
    // Written to storage at once rather than when QSettings is destroyed.
    s.sync();
}

// ------------------------------------------------------------------ texts

QString textoPreguntaAjuste() {
    // The message texts use \r to break lines in the message box.
    return QStringLiteral("¿Desea guardar el cambio al parámetro \r'Privilegiar codificación existente', \r"
                          "para su uso posterior?");
}

QString textoSinAccion() {
    return QStringLiteral(
        "Todavía hay registros sin acción establecida, es necesario que el usuario los revise y califique, la \r"
        "calificación automática no aplicó para estos casos, debido posiblemente a que las diferencias detectadas \r"
        "presentan información vacía en el registro recibido en contra de la información existente");
}

QString textoAdicionRepetida(const QStringList &folios) {
    return QStringLiteral("Los siguientes folios tienen la acción A (Adicionar), pero el registro recibido repite "
                          "la llave de un registro existente; asígneles otra acción:\r") +
           folios.join(QStringLiteral(", "));
}

QString textoBloqueoNacional(const QStringList &folios) {
    return QStringLiteral("Los siguientes folios están bloqueados a nivel federal y no pueden desbloquearse "
                          "en esta oficina:\r") +
           folios.join(QStringLiteral(", "));
}

// ------------------------------------------------------------------ the window's commands

VisorRecepcion::VisorRecepcion(VisorRecepcionForm &form, QSqlDatabase cn, ContextoRevision ctx)
    : form_(form), cn_(std::move(cn)), ctx_(std::move(ctx)) {}

void VisorRecepcion::abre() {
    filtra(kFiltroTodos);
    mantener_ = ajusteMantenerCie() != 0;
    form_.setMantenerCie(mantener_);
}

void VisorRecepcion::filtra(int opcion) {
    // Unknown numbers and, for fetal receptions, deaths-only filters are ignored and leave the
    // current filter in place.
    if (opcion < 0 || opcion >= kFiltros) return;
    if (ctx_.fetal && filtrosRevision()[opcion].soloDefunciones) return;
    filtro_ = opcion;
    form_.setFiltro(opcion);
    // Apply-to-all covers the rows of the current filter, so changing the filter clears it.
    aplicar_ = false;
    form_.setAplicarATodos(false);
    carga();
}

void VisorRecepcion::carga() {
    // Held in an optional so the hourglass can end before an error box appears.
    std::optional<ui::Hourglass> reloj(std::in_place);
    filas_.clear();
    QSqlQuery q(cn_);
    q.setForwardOnly(true);
    QSqlError e;
    // A failed read leaves the grid empty; the error is shown once the hourglass has ended.
    if (db::execQuery(q, consultaRevision(ctx_.fetal, filtro_), {}, &e)) {
        while (q.next()) {
            FilaRevision f;
            f.id = q.value(0).toLongLong();
            f.folio = q.value(cFolio).toString();
            f.th = q.value(cTH).toString();
            f.lc = q.value(cLC).toString();
            f.cie = q.value(cCIE).toString();
            f.v = q.value(cV).toString();
            f.mat = q.value(cMAT).toString();
            f.odd = q.value(cODD).toString();
            f.b = q.value(cB).toString();
            f.nuevo = q.value(cNuevo).toString();
            f.accion = q.value(cAccion).toString();
            f.bloqueoNacional = q.value(cNacional).toInt() != 0;
            filas_.append(std::move(f));
        }
    }
    // The first row becomes current whenever there is one.
    actual_ = filas_.isEmpty() ? -1 : 0;
    form_.filasCargadas();
    form_.setFilaActual(actual_);
    refresca();
    // The box that tells of a failed read comes with the arrow.
    reloj.reset();
    if (e.isValid()) avisaError(e);
}

void VisorRecepcion::seleccionaFila(int fila) {
    // An index out of range leaves no row current.
    actual_ = fila >= 0 && fila < filas_.size() ? fila : -1;
    refresca();
}

void VisorRecepcion::marcaAplicarATodos(bool marcada) {
    aplicar_ = marcada && filtro_ != kFiltroTodos;
    if (aplicar_ != marcada) form_.setAplicarATodos(aplicar_);
    refresca();
}

// Kept only in memory; iniciar decides whether it is saved.
void VisorRecepcion::marcaMantenerCie(bool marcada) { mantener_ = marcada; }

EstadoBotones VisorRecepcion::estado() const {
    EntradaBotones e;
    e.fetal = ctx_.fetal;
    e.perfil = ctx_.perfilReceptor;
    e.filtroTodos = filtro_ == kFiltroTodos;
    e.aplicarATodos = aplicar_;
    e.filas = filas_.size();
    // This pointer into filas_ is only used within this call.
    e.fila = actual_ >= 0 ? &filas_.at(actual_) : nullptr;
    return estadoBotones(e);
}

void VisorRecepcion::refresca() {
    // The position is 1-based, so with no current row the caption reads "Registro: 0 de N".
    form_.setCaption(QStringLiteral("Muestra Consulta. Registro: %1 de %2").arg(actual_ + 1).arg(filas_.size()));
    form_.aplicaEstado(estado());
}

bool VisorRecepcion::actual() const {
    if (actual_ >= 0) return true;
    ui::ui().message(QStringLiteral("No hay registros seleccionados"), ui::Icon::Information);
    return false;
}

void VisorRecepcion::boton(int indice) {
    if (indice < 0 || indice > kExcel) return;
    // The state is checked again so that a disabled button does nothing, even when boton is called
    // directly.
    if (!estado().habilitado[indice]) return;
    switch (indice) {
    case kAdicionar: accionFila(QStringLiteral("A")); break;
    case kSobreescribir: accionFila(QStringLiteral("S")); break;
    case kCopiar: accionFila(QStringLiteral("C")); break;
    case kBloqueo: bloqueo(); break;
    case kIniciar: iniciar(); break;
    case kCancelar: cancelar(); break;
    case kRevisar: revisar(); break;
    // The export does not need a current row.
    case kExcel: prExportaDiferenciasExcel(cn_, ctx_); break;
    default: break;
    }
}

bool VisorRecepcion::escribe(FilaRevision &f, const QString &columna, const QString &valor) {
    // The column comes from the two names below only.
    const QString sql = columna == QLatin1String("accion")
                            ? QStringLiteral("UPDATE temp.DEFUNCIONES_REVISA SET accion = ? WHERE rowid = ?")
                            : QStringLiteral("UPDATE temp.DEFUNCIONES_REVISA SET registro_bloqueado = ? WHERE rowid = ?");
    QSqlError e;
    if (!db::exec(cn_, sql, {valor, f.id}, &e)) {
        // Inside a pass the error is kept for pasada, which undoes the pass and reports it once.
        // Outside a pass it is shown at once.
        if (errorDePasada_)
            *errorDePasada_ = e;
        else
            avisaError(e);
        return false;
    }
    (columna == QLatin1String("accion") ? f.accion : f.b) = valor;
    return true;
}

// A pass over every row of the grid, from the first to the last, as one unit:
// a failed write takes back the pass's earlier writes and the grid is read
// again. The check box is cleared and no row is current afterwards.
bool VisorRecepcion::pasada(const std::function<bool(FilaRevision &)> &cambia) {
    // The savepoint nests inside the reception's open transaction. If the write on row 3 of 5
    // fails, the writes to rows 1 and 2 are undone, and filas_ is restored from the copy. If the
    // savepoint itself fails, the loop does not run.
    QSqlError e;
    bool ok = false;
    {
        ui::Hourglass reloj;
        ok = db::exec(cn_, QStringLiteral("SAVEPOINT pasada_revision"), {}, &e);
        const QList<FilaRevision> antes = filas_;
        errorDePasada_ = &e;
        for (int i = 0; ok && i < filas_.size(); ++i) ok = cambia(filas_[i]);
        errorDePasada_ = nullptr;
        if (ok) {
            // Releasing keeps the writes, still inside the outer transaction.
            db::exec(cn_, QStringLiteral("RELEASE pasada_revision"));
        } else {
            db::exec(cn_, QStringLiteral("ROLLBACK TO pasada_revision"));
            // ROLLBACK TO leaves the savepoint open, so it is released as well.
            db::exec(cn_, QStringLiteral("RELEASE pasada_revision"));
            filas_ = antes;
        }
    }
    // The box that tells of a failed write comes with the arrow.
    if (!ok && e.isValid()) avisaError(e);
    aplicar_ = false;
    form_.setAplicarATodos(false);
    form_.filasCargadas();
    // No row is current after a pass, which also disables lock and review until the user picks a
    // row.
    actual_ = -1;
    form_.setFilaActual(-1);
    refresca();
    return ok;
}

void VisorRecepcion::accionFila(const QString &accion) {
    if (!aplicar_) {
        if (!actual()) return;
        if (escribe(filas_[actual_], QStringLiteral("accion"), accion)) form_.filaCambiada(actual_);
        refresca();
        return;
    }
    // Passes skip locked rows and, for "A", rows that admiteAdicion rejects. A row that already
    // has the action is not written again.
    const bool adicion = accion == QLatin1String("A");
    pasada([&](FilaRevision &f) {
        if (f.bloqueada() || (adicion && !f.admiteAdicion())) return true;
        return f.accion == accion || escribe(f, QStringLiteral("accion"), accion);
    });
}

void VisorRecepcion::bloqueo() {
    // Fetal receptions and profile 2 cannot lock. Both the direction and the national rule come
    // from the current row.
    if (ctx_.fetal || ctx_.perfilReceptor == 2) return;
    if (!actual()) return;
    // A state office does not lift a lock set at the national level.
    const bool respetaNacional = ctx_.perfilReceptor == 1;
    const bool desbloquea = filas_.at(actual_).bloqueada();
    if (!aplicar_) {
        FilaRevision &f = filas_[actual_];
        if (desbloquea && respetaNacional && f.bloqueoNacional) {
            ui::ui().message(textoBloqueoNacional({f.folio}), ui::Icon::Exclamation);
            return;
        }
        // Unlocking writes the empty text, not NULL; both count as unlocked.
        if (escribe(f, QStringLiteral("registro_bloqueado"), desbloquea ? QString(QLatin1String("")) : QStringLiteral("B")))
            form_.filaCambiada(actual_);
        refresca();
        return;
    }
    // Folios kept locked by the national rule, each listed once and reported after a successful
    // pass.
    QStringList retenidos;
    const bool ok = pasada([&](FilaRevision &f) {
        if (desbloquea) {
            if (!f.bloqueada()) return true;
            if (respetaNacional && f.bloqueoNacional) {
                if (!retenidos.contains(f.folio)) retenidos << f.folio;
                return true;
            }
            return escribe(f, QStringLiteral("registro_bloqueado"), QString(QLatin1String("")));
        }
        // New folios have no stored record to protect: locking them would drop them.
        if (f.bloqueada() || f.esNueva()) return true;
        return escribe(f, QStringLiteral("registro_bloqueado"), QStringLiteral("B"));
    });
    // The retained folios are reported only after the pass's writes were kept.
    if (ok && !retenidos.isEmpty()) ui::ui().message(textoBloqueoNacional(retenidos), ui::Icon::Exclamation);
}

void VisorRecepcion::iniciar() {
    // A read-only user is refused before anything else happens.
    if (rehusaSoloConsulta(kAccionAplicarRevision, QStringLiteral("Recepción DUVO"))) return;
    // The flag is captured now, because the reviewer may still toggle the box afterwards.
    mantenerIniciar_ = mantener_;
    // The reviewer is asked about saving only when the box differs from the saved setting. The
    // question comes before the checks below, so it is asked even if they later refuse.
    if (ajusteMantenerCie() != int(mantener_) && ui::ui().ask(textoPreguntaAjuste()))
        guardaAjusteMantenerCie(mantener_);

    QSqlError e;
    // A failed count is reported and stops here, rather than being taken as zero rows left.
    const qint64 faltan = filasSinAccion(cn_, ctx_.fetal, &e);
    if (e.isValid()) {
        avisaError(e);
        return;
    }
    // The window stays open until every row has an action and no "A" row repeats a stored key.
    // Only then is the review accepted.
    if (faltan != 0) {
        ui::ui().message(textoSinAccion(), ui::Icon::Critical);
        return;
    }
    const QStringList repetidos = foliosAdicionRepetida(cn_, ctx_.fetal, &e);
    if (e.isValid()) {
        avisaError(e);
        return;
    }
    if (!repetidos.isEmpty()) {
        ui::ui().message(textoAdicionRepetida(repetidos), ui::Icon::Critical);
        return;
    }
    decision_ = DecisionRevision::Aceptada;
    form_.cierra(DecisionRevision::Aceptada);
}

void VisorRecepcion::cancelar() {
    QSqlError e;
    // The decisions are emptied and the window closes as cancelled even if the delete failed.
    if (!db::exec(cn_, QStringLiteral("DELETE FROM temp.DEFUNCIONES_REVISA"), {}, &e)) avisaError(e);
    decision_ = DecisionRevision::Cancelada;
    form_.cierra(DecisionRevision::Cancelada);
}

void VisorRecepcion::revisar() {
    if (!actual()) return;
    VistaRevision v;
    QSqlError e;
    bool leida = false;
    {
        ui::Hourglass reloj;
        leida = vistaRevision(cn_, ctx_.fetal, filas_.at(actual_).folio, &v, &e);
    }
    if (!leida) {
        avisaError(e);
        return;
    }
    form_.muestraRevision(v);
}

}  // namespace duvo::exchange
