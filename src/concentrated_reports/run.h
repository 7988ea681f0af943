#pragma once
// The run of a concentrated report: what "Pre&liminar" does in any of the six
// windows. The window hands its name and choices to ejecutaReporte, which
// finds the generator registered for that window and runs it inside one trap:
//   - hourglass; the generator's statements in one transaction of the shared
//     connection (commit when it ends well, rollback otherwise);
//   - an error (a statement the database refuses, a report that cannot be
//     made) shows "number - description" with the critical icon and the title
//     "Reportes DUVO" (or the generator's own title), writes "Error........."
//     into the status panel and nothing is printed;
//   - the TEMP tables the generator declared are dropped afterwards, whatever
//     happened, so nothing of the run stays in the working database.
// A window whose engine is not built yet answers with a message.
//
// Plugging in an engine: write a Generador (a function of the ContextoReporte)
// and register it with registraGenerador(<window name>, generator), once, at
// start-up (installGeneradoresConcentrados() in app/ calls each engine's
// install function). The generator reads the choices from ctx.elecciones, runs
// its statements through ctx (which keeps the first error), writes its status
// texts, and prints with ctx.imprime().

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "concentrated_reports/conditions.h"
#include "concentrated_reports/choices.h"
#include "reports_engine/engine.h"

namespace duvo::concentrated_reports {

// How a generator ended.
enum class FinReporte {
    Listo,     // the report was shown
    Detenido,  // the generator stopped with its own message (no data, bad choice)
    Error,     // a statement or the report failed: the trap reports it
};

class ContextoReporte {
public:
    ContextoReporte(QSqlDatabase db, const Elecciones &e) : db(db), elecciones(e) {}

    QSqlDatabase db;
    const Elecciones &elecciones;

    // The first error of the run; the trap shows it.
    QSqlError error;
    QString problema;  // a failure that is no database error
    // Title of the error box ("Reportes DUVO" unless a report names its own).
    QString tituloError = QStringLiteral("Reportes DUVO");

    // Statements: false (and the error kept) when the database refuses one.
    bool exec(const QString &sql, const QVariantList &valores = {});
    QVariant scalar(const QString &sql, const QVariantList &valores = {});
    bool query(QSqlQuery &q, const QString &sql, const QVariantList &valores = {});
    // A TEMP table of the run: created by the statement, dropped after the run.
    bool tablaTemporal(const QString &nombre, const QString &create);
    // Keeps the result's error; true when the condition could be built.
    bool condicion(const ResultadoCondicion &r);

    // Prints a report on the run's connection (its TEMP tables included); false
    // when it could not be made (the reason is kept for the trap).
    bool imprime(report::Request r);

    // Lets the windows repaint while the run works.
    void avance() const;

    const QStringList &temporales() const { return temporales_; }
    // The failure has already been shown (by the report service).
    bool mostrado() const { return mostrado_; }

private:
    QStringList temporales_;
    bool mostrado_ = false;
};

using Generador = std::function<FinReporte(ContextoReporte &)>;

// Registers the engine of a window (by its name, "frmRepEDAS_IRAS"...);
// an empty generator removes it.
void registraGenerador(const QString &ventana, Generador g);
bool tieneGenerador(const QString &ventana);

// What Pre&liminar runs. Returns how it ended; a window without an engine
// gets "Este reporte aún no está disponible en esta versión." and Detenido.
FinReporte ejecutaReporte(const QString &ventana, const Elecciones &e, QSqlDatabase db);
FinReporte ejecutaReporte(const QString &ventana, const Elecciones &e);

// The engines of this library (EDA/IRA), registered once.
void installGeneradoresConcentrados();

}  // namespace duvo::concentrated_reports
