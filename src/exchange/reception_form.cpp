/*
 * Runs a package reception from the reception window and shows its outcome. seleccionaArchivo only
 * fills the package box; recibe reads that box and the session into an OrdenRecepcion and hands it
 * to recibePaquete. recibe keeps the hourglass showing, except while the decider is asking a
 * question. It then fills the plain or the review counters from the result, updates the status
 * panel and shows the result's message box. The result is kept in ultimo_. recepcionEfectuada is a
 * single program-wide flag that stays true once any reception reports a change, and alSalir reads
 * it.
 */
#include "exchange/reception_form.h"

#include <QFileInfo>

#include "common/paths.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/ui/tool_choosers.h"
#include "common/ui/ui.h"

namespace duvo::exchange {

namespace {

// The decider of a reception that runs under the hourglass: each question, and
// the reviewer's turn, comes with the arrow, and the hourglass is back once the
// answer is in.
class DecisorConFlecha : public DecisorRecepcion {
public:
    // Holds references only: recibe declares the optional hourglass first in the same block, so
    // the hourglass outlives this decider.
    DecisorConFlecha(DecisorRecepcion &decisor, std::optional<ui::Hourglass> &reloj)
        : decisor_(decisor), reloj_(reloj) {}

private:
    template <typename F>
    auto conFlecha(F pregunta) -> decltype(pregunta()) {
        // Ends the hourglass while the question is shown, then starts a new one once it is
        // answered.
        reloj_.reset();
        auto respuesta = pregunta();
        reloj_.emplace();
        return respuesta;
    }

public:
    void avisaRemitenteAntiguo() override {
        // The inner call returns void, so the lambda returns true to give conFlecha a value it can
        // store and return.
        conFlecha([&] { decisor_.avisaRemitenteAntiguo(); return true; });
    }
    bool aceptaDudoso(const QString &texto) override {
        return conFlecha([&] { return decisor_.aceptaDudoso(texto); });
    }
    bool confirmaReemplazo(const QString &texto) override {
        return conFlecha([&] { return decisor_.confirmaReemplazo(texto); });
    }
    DecisionRevision revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) override {
        return conFlecha([&] { return decisor_.revisa(cn, ctx, mantenerCie); });
    }

private:
    DecisorRecepcion &decisor_;
    std::optional<ui::Hourglass> &reloj_;
};

}  // namespace

// A function-local static: one flag for the whole run, shared by every Recepciones.
bool &recepcionEfectuada() {
    static bool b = false;
    return b;
}

void Recepciones::seleccionaArchivo() {
    const QString r = ui::fnSeleccionaArchivo();
    if (r == ui::kSeleccionCancelada) return;
    form_.setPaquete(r);
}

void Recepciones::recibe(bool fetal) {
    // Blanks the counters left by an earlier review before anything else, so a refusal or failure
    // that follows shows no stale figures.
    if (form_.revisionVisible()) {
        for (int n : {6, 9, 7, 3, 10, 20, 12, 26, 28, 30, 32, 34, 19, 22, 24, 13}) form_.setDato(n, {});
        // The second row's caption is emptied too: a replacement writes it again.
        form_.setDato(5, {});
        form_.muestraRevision(false);
    }
    if (rehusaSoloConsulta(QStringLiteral("recibir paquetes"), QStringLiteral("Recepción DUVO")))
        return;
    const QString caja = form_.paquete();
    if (caja.isEmpty()) {
        ui::ui().message(fetal ? QStringLiteral("No ha seleccionado el archivo *.zip a recibir de Fetales, verifique.")
                               : QStringLiteral("No ha seleccionado el archivo *.zip a recibir de Defunciones, verifique."),
                         ui::Icon::Critical, QStringLiteral("Recepción DUVO"));
        return;
    }
    const Session &s = session();
    OrdenRecepcion o;
    o.rutaZip = caja.trimmed();
    o.fetal = fetal;
    // An empty data path in the session falls back to the default data directory.
    o.rutaDatos = s.sRutaDatos.isEmpty() ? paths::datosDir() : s.sRutaDatos;
    o.nombreBD = s.sNombreBD;
    o.nombrePlantilla = QFileInfo(paths::plantillaPath()).fileName();
    o.receptor = s;
    o.estado = [](const QString &t) {
        ui::ui().setStatus(t);
        ui::ui().processEvents();
    };
    DecisorUi propio;
    form_.setOcupada(true);
    {
        // The block scope ends the hourglass before the window is enabled again and before any
        // message appears.
        std::optional<ui::Hourglass> reloj(std::in_place);
        // An injected decider wins; otherwise the local DecisorUi asks.
        DecisorConFlecha decisor(decisor_ ? *decisor_ : propio, reloj);
        ultimo_ = recibePaquete(o, decisor);
    }
    form_.setOcupada(false);
    const ResultadoRecepcion &r = ultimo_;
    // Written only when the result carries a value, so a later reception that reports nothing
    // never resets an earlier true.
    if (r.efectuada) recepcionEfectuada() = *r.efectuada;
    if (r.estado == ResultadoRecepcion::Estado::Recibida && r.modo != ModoRevision) {
        form_.muestraRevision(false);
        const auto num = [](qint64 v) { return QString::number(v); };
        form_.setDato(6, num(r.cuentas.nuevos));
        if (r.modo == ModoNuevos) {
            // New-records mode copies and cancels nothing, so those counters read N.A.
            for (int n : {9, 7, 3, 10}) form_.setDato(n, QStringLiteral("N.A."));
        } else {
            form_.setDato(5, QStringLiteral("Info. Copiada"));
            form_.setDato(9, num(r.cuentas.copiados));
            form_.setDato(7, QStringLiteral("0"));
            form_.setDato(3, QStringLiteral("0"));
            form_.setDato(10, num(r.cuentas.cancelados));
        }
    }
    if (r.estado == ResultadoRecepcion::Estado::Recibida && r.modo == ModoRevision) {
        // The review counters: decisions counted before they were applied.
        const CuentasRevision &c = r.cuentas.revision;
        form_.muestraRevision(true);
        const auto dato = [this](int n, qint64 v) { form_.setDato(n, QString::number(v)); };
        dato(20, c.recibidos);
        // Example: s=2, c=1, a=3, n=4 gives 10 in label 12 and 6 in label 28.
        dato(12, c.s + c.c + c.a + c.n);
        dato(26, c.n);
        dato(28, c.s + c.c + c.a);
        dato(30, c.s);
        dato(32, c.c);
        dato(34, c.a);
        dato(19, c.sinDiferencias + c.bloqueados);
        dato(22, c.sinDiferencias);
        dato(24, c.bloqueados);
        dato(13, c.cancelados);
    }
    // A failed reception leaves the status panel empty.
    if (r.estado == ResultadoRecepcion::Estado::Fallida) ui::ui().setStatus({});
    // A reception that received nothing never leaves a step's progress text
    // ("Verificando perfil...") in the status panel as if it were still running.
    if (r.estado == ResultadoRecepcion::Estado::Rechazada ||
        (r.estado == ResultadoRecepcion::Estado::Cancelada && r.mensaje.isEmpty()))
        ui::ui().setStatus(kNadaRecibido);
    // The result's own message takes precedence; a cancellation without one gets the generic
    // cancellation box.
    if (!r.mensaje.isEmpty())
        ui::ui().message(r.mensaje, static_cast<ui::Icon>(r.icono), r.titulo);
    else if (r.estado == ResultadoRecepcion::Estado::Cancelada)
        ui::ui().message(kRecepcionCancelada, ui::Icon::Information, QStringLiteral("Recepción DUVO"));
}

}  // namespace duvo::exchange
