/*
 * Runs a concentrated report's generator inside one trap: it looks up the generator registered for
 * a window, shows an hourglass, runs the generator inside a database transaction with a
 * run-specific ui(), then commits or rolls back. It drops the declared TEMP tables, and on Error
 * shows the first kept database error or problem. ContextoReporte is the state shared between the
 * trap and the generator: its statement wrappers keep only the first failure, and its list of TEMP
 * tables and its mostrado flag tell the trap what to clean up and whether a box is still owed.
 */
#include "concentrated_reports/run.h"

#include <QHash>
#include <optional>

#include "common/db/database.h"
#include "common/ui/forwarding_ui.h"
#include "concentrated_reports/edas_iras.h"
#include "concentrated_reports/rates_principal_causes.h"
#include "concentrated_reports/rates_programmes.h"
#include "concentrated_reports/rates_priority_programmes.h"
#include "concentrated_reports/detailed_list.h"
#include "concentrated_reports/mexican_list.h"
#include "reports_engine/report_service.h"

namespace duvo::concentrated_reports {

namespace {

// The ui() of a report's run: whatever box one of its steps shows (a refused
// choice, no rows to report, a failure) tells how the run ends, so it ends the
// run's hourglass first and comes with the arrow. Everything else goes to the
// ui() the run started under.
class UiDeLaCorrida : public ui::ForwardingUi {
public:
    // Holds a reference to the run's hourglass, so resetting it here ends the same hourglass that
    // ejecutaReporte owns.
    UiDeLaCorrida(ui::Ui &base, std::optional<ui::Hourglass> &reloj)
        : ForwardingUi(base), reloj_(reloj) {}
    ui::Answer msgBox(const QString &text, ui::Icon icon, ui::Buttons buttons, const QString &title,
                      int defaultButton) override {
        // The hourglass is ended before the box appears; resetting an already empty optional does
        // nothing, so later boxes are unaffected.
        reloj_.reset();
        return ForwardingUi::msgBox(text, icon, buttons, title, defaultButton);
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override {
        reloj_.reset();
        return ForwardingUi::inputBox(prompt, title, defaultText);
    }
    QString openFile(const QString &title, const QString &dir, const QString &filter) override {
        reloj_.reset();
        return ForwardingUi::openFile(title, dir, filter);
    }
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override {
        reloj_.reset();
        return ForwardingUi::saveFile(title, dir, filter);
    }
    QString chooseFolder(const QString &title, const QString &dir) override {
        reloj_.reset();
        return ForwardingUi::chooseFolder(title, dir);
    }

private:
    std::optional<ui::Hourglass> &reloj_;
};

// A function-local static, so the registry exists before the first install function uses it.
QHash<QString, Generador> &generadores() {
    static QHash<QString, Generador> g;
    return g;
}

}  // namespace

bool ContextoReporte::exec(const QString &sql, const QVariantList &valores) {
    QSqlError e;
    if (db::exec(db, sql, valores, &e)) return true;
    // Only the first error is kept; later failures, often caused by the first one, do not
    // overwrite it.
    if (error.type() == QSqlError::NoError) error = e;
    return false;
}

QVariant ContextoReporte::scalar(const QString &sql, const QVariantList &valores) {
    QSqlError e;
    const QVariant v = db::scalar(db, sql, valores, &e);
    // An invalid value with no error, such as no row, is a normal empty result and is not
    // recorded.
    if (!v.isValid() && e.type() != QSqlError::NoError && error.type() == QSqlError::NoError)
        error = e;
    return v;
}

bool ContextoReporte::query(QSqlQuery &q, const QString &sql, const QVariantList &valores) {
    QSqlError e;
    if (db::execQuery(q, sql, valores, &e)) return true;
    if (error.type() == QSqlError::NoError) error = e;
    return false;
}

bool ContextoReporte::tablaTemporal(const QString &nombre, const QString &create) {
    // The name is recorded before the statements run, so even a half-made table is dropped after
    // the run; a repeated name is listed once.
    if (!temporales_.contains(nombre)) temporales_ << nombre;
    return exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + db::ident(nombre)) && exec(create);
}

bool ContextoReporte::condicion(const ResultadoCondicion &r) {
    // A database error is preferred over a problem text; each of the two keeps its first value.
    if (r.ok) return true;
    if (r.error.type() != QSqlError::NoError) {
        if (error.type() == QSqlError::NoError) error = r.error;
    } else if (problema.isEmpty()) {
        problema = r.problema;
    }
    return false;
}

bool ContextoReporte::imprime(report::Request r) {
    // The report runs on the run's connection so that it can read the TEMP tables built in the
    // same transaction.
    r.connection = db.connectionName();
    r.errorTitle = tituloError;
    // The service shows why a report could not be made; the trap then only
    // writes the status text.
    if (report::reports().run(r)) return true;
    // Tells the trap that the failure has already been shown, so it only writes the status text.
    mostrado_ = true;
    return false;
}

void ContextoReporte::avance() const {
    ui::ui().processEvents();
}

void registraGenerador(const QString &ventana, Generador g) {
    // An empty std::function removes the window's generator, after which tieneGenerador returns
    // false.
    if (g)
        generadores().insert(ventana, std::move(g));
    else
        generadores().remove(ventana);
}

bool tieneGenerador(const QString &ventana) {
    return generadores().contains(ventana);
}

FinReporte ejecutaReporte(const QString &ventana, const Elecciones &e) {
    return ejecutaReporte(ventana, e, db::cnBD());
}

FinReporte ejecutaReporte(const QString &ventana, const Elecciones &e, QSqlDatabase db) {
    // value() returns an empty Generador for an unknown window name.
    const Generador g = generadores().value(ventana);
    if (!g) {
        ui::ui().message(QStringLiteral("Este reporte aún no está disponible en esta versión."),
                         ui::Icon::Information, QStringLiteral("Reportes DUVO"));
        return FinReporte::Detenido;
    }
    // The hourglass starts before any work; the optional lets the run end it early, just before a
    // box.
    std::optional<ui::Hourglass> reloj(std::in_place);
    ContextoReporte ctx(db, e);
    ctx.avance();
    FinReporte fin = FinReporte::Error;
    // If the transaction cannot be started, the generator never runs and fin stays Error with the
    // database's error.
    if (!db.transaction()) {
        ctx.error = db.lastError();
    } else {
        {
            UiDeLaCorrida uiCorrida(ui::ui(), reloj);
            // The override lasts only for the inner block, so the trap's own boxes below go to the
            // original ui().
            ScopedOverride<ui::Ui> enLaCorrida(ui::uiSlot(), &uiCorrida);
            fin = g(ctx);
        }
        // A failed commit turns a finished report into Error, and the rollback below then runs.
        if (fin == FinReporte::Listo && !db.commit()) {
            ctx.error = db.lastError();
            fin = FinReporte::Error;
        }
        if (fin != FinReporte::Listo) db.rollback();
    }
    // Runs after commit or rollback, on every path; the list is empty when the generator never
    // ran.
    for (const QString &t : ctx.temporales())
        db::exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.") + db::ident(t));
    // The box that tells of a failure comes with the arrow.
    reloj.reset();
    if (fin == FinReporte::Error) {
        ui::ui().setStatus(QStringLiteral("Error........."));
        // Only the status text is written when the failure has already been shown.
        if (ctx.mostrado()) return fin;
        QString texto;
        if (ctx.error.type() != QSqlError::NoError)
            texto = db::errorText(ctx.error);
        else
            texto = QStringLiteral("0 - ") +
                    (ctx.problema.isEmpty() ? QStringLiteral("Error desconocido") : ctx.problema);
        ui::ui().message(texto, ui::Icon::Critical, ctx.tituloError);
    }
    return fin;
}

void installGeneradoresConcentrados() {
    // Each install function registers its engines by window name; calling them again replaces
    // entries rather than adding new ones.
    installEdasIras();
    installTasas();
    installTasasProgramas();
    installTasasProgPrior();
    installListaDetallada();
    installListaMexicana();
}

}  // namespace duvo::concentrated_reports
