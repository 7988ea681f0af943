/*
 * Builds and runs the three fetal count reports over DEFFETAL. Each report is one entry of a fixed
 * definition table that names its report file, the counted column and its categories.
 * sqlReporteFetal turns an entry into one grouped statement, and filasReporteFetal reads that
 * statement's rows. corre loads the report file, replaces its statement with the generated one,
 * adds the state's name and previews it through the report service. Database errors during a run
 * are thrown as ErrorReporte; the menu handler prReportesFetales catches them, and any other
 * standard exception, and shows them in a message box.
 */
#include "earlier_fetal/fetal_reports.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>
#include <stdexcept>

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "reports_engine/report_service.h"

namespace duvo::earlier_fetal {

namespace {

const QString kTituloReportes = QStringLiteral("Reportes DUVO");

// The entries must stay in the order of the ReporteFetal values 0, 1 and 2, because
// definicionReporteFetal indexes this array by the enum's integer value. In each entry the last
// category has a null code and counts every value outside the listed codes through NOT IN. A Null
// column matches neither an equality nor NOT IN, so it counts only in TOTAL.
const DefinicionReporteFetal kReportes[] = {
    {"rptFetxSEXO", "PRODSEXO", {{"HOMBRES", "1"}, {"MUJERES", "2"}, {"NOESPEC", nullptr}}},
    {"rptFetxAtenRec",
     "PRODATENMED",
     {{"MEDICO", "1"}, {"ENFERMERA", "2"}, {"PARTERA", "3"}, {"OTRA", "4"}, {"SEIGNORA", nullptr}}},
    {"rptFetxTipoCertif",
     "CERCERTIFI",
     {{"MEDICOTRAT", "1"},
      {"OTROMEDICO", "2"},
      {"MEDICOLEG", "3"},
      {"PERSAUTORI", "4"},
      {"AUTORIDADCIVIL", "5"},
      {"OTRA", nullptr}}},
};

// A database error of a report run, carried to the menu handler's trap.
struct ErrorReporte : std::runtime_error {
    explicit ErrorReporte(const QSqlError &e) : std::runtime_error("fetal report"), error(e) {}
    QSqlError error;
};

// DEFFETAL is checked for at least one row before anything else, so an empty table gives the
// no-data message and false instead of an empty preview. The hourglass is held in an optional so
// it can be dropped before that message box; otherwise it lasts until the return or a throw.
bool corre(ReporteFetal r) {
    ui::ui().beep();
    ui::ui().setStatus(QStringLiteral("Generando reporte, por favor espere....."));
    std::optional<ui::Hourglass> reloj(std::in_place);
    const QSqlDatabase db = db::cnBD();
    QSqlError e;
    // The error is tested first. An invalid or null result then means the table returned no row.
    const QVariant hay = db::scalar(db, QStringLiteral("SELECT 1 FROM DEFFETAL LIMIT 1"), {}, &e);
    if (e.isValid()) throw ErrorReporte(e);
    if (!hay.isValid() || hay.isNull()) {
        reloj.reset();  // the ordinary pointer while the box is up
        ui::ui().msgBox(QStringLiteral("No existe información para los datos que indico, "
                                       "verifique por favor..."),
                        ui::Icon::Information, ui::Buttons::OK, kTituloReportes);
        ui::ui().beep();
        ui::ui().setStatus(QStringLiteral("Error........."));
        return false;
    }
    // The name is looked up for the session's current state. A lookup error aborts the run through
    // the same throw.
    const QString entidad = descEntidad(db, session().sEstadoActual, &e);
    if (e.isValid()) throw ErrorReporte(e);

    const DefinicionReporteFetal &d = definicionReporteFetal(r);
    QString motivo;
    const auto archivo =
        report::reports().engine().source().load(QString::fromLatin1(d.reporte), &motivo);
    // A report file that cannot be loaded is thrown as a plain runtime_error, so the menu handler
    // shows it with number 0 and the loader's reason.
    if (!archivo) throw std::runtime_error(motivo.toStdString());
    // A new Definition is built from the loaded one, and only its statement is replaced by the
    // generated counts.
    auto def = std::make_shared<report::Definition>(*archivo);
    def->sql = sqlReporteFetal(r);

    report::Request req;
    req.definition = def;
    req.name = QString::fromLatin1(d.reporte);
    req.windowTitle = kTituloReportes;
    req.title = kTituloReportes;
    // Each report proposes its own PDF name, so saving one does not offer to
    // overwrite another.
    req.fileName = QString::fromLatin1(d.reporte);
    req.params.insert(QStringLiteral("DescEntidad"), entidad);
    req.errorTitle = QStringLiteral("Reportes Fetales DUVO");
    if (!report::reports().run(req)) {
        ui::ui().setStatus(QString());
        return false;
    }
    ui::ui().beep();
    ui::ui().setStatus(QStringLiteral("Listo....."));
    return true;
}

}  // namespace

const DefinicionReporteFetal &definicionReporteFetal(ReporteFetal r) {
    return kReportes[int(r)];
}

// Worked example for Sexo: the codes list becomes '1', '2'. HOMBRES counts PRODSEXO = '1', and
// NOESPEC counts PRODSEXO NOT IN ('1', '2'). The CTE E has one row per state, and the outer query
// unions a national row (ORDEN 0, EDO '00', sums over E) with the state rows (ORDEN 1), sorted by
// ORDEN and then EDO. HAVING COUNT(*) > 0 drops the national row when E is empty, so an empty
// table yields no rows at all.
QString sqlReporteFetal(ReporteFetal r) {
    // Column names and codes come from the fixed table above only.
    const DefinicionReporteFetal &d = definicionReporteFetal(r);
    const QString col = QString::fromLatin1(d.contada);
    QStringList listados;
    for (const CategoriaFetal &c : d.categorias)
        if (c.codigo) listados << QLatin1Char('\'') + QLatin1String(c.codigo) + QLatin1Char('\'');
    QStringList cuentas, sumas, nombres;
    for (const CategoriaFetal &c : d.categorias) {
        const QString nombre = QString::fromLatin1(c.columna);
        const QString condicion =
            c.codigo ? col + QStringLiteral(" = '") + QLatin1String(c.codigo) + QLatin1Char('\'')
                     : col + QStringLiteral(" NOT IN (") + listados.join(QStringLiteral(", ")) +
                           QLatin1Char(')');
        cuentas << QStringLiteral("SUM(CASE WHEN ") + condicion +
                       QStringLiteral(" THEN 1 ELSE 0 END) AS ") + nombre;
        sumas << QStringLiteral("SUM(") + nombre + QStringLiteral(") AS ") + nombre;
        nombres << nombre;
    }
    // The states are counted once; the national row adds them up. A Null and
    // an empty state make one row with an empty code.
    return QStringLiteral(
               "WITH E AS (SELECT COALESCE(MADENT_HAB, '') AS EDO, COUNT(*) AS TOTAL, ") +
           cuentas.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM DEFFETAL GROUP BY COALESCE(MADENT_HAB, '')) "
               "SELECT EDO, TOTAL, ") +
           nombres.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (SELECT 0 AS ORDEN, '00' AS EDO, SUM(TOTAL) AS TOTAL, ") +
           sumas.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM E HAVING COUNT(*) > 0 UNION ALL SELECT 1, EDO, TOTAL, ") +
           nombres.join(QStringLiteral(", ")) + QStringLiteral(" FROM E) ORDER BY ORDEN, EDO");
}

// Columns are read by position: 0 is EDO, 1 is TOTAL, and from 2 on the categories in the
// definition's order. The last error is written to err even on success, where it is an invalid
// error.
QVector<FilaReporteFetal> filasReporteFetal(QSqlDatabase db, ReporteFetal r, QSqlError *err) {
    QVector<FilaReporteFetal> filas;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sqlReporteFetal(r))) {
        if (err) *err = q.lastError();
        return {};
    }
    const int n = int(definicionReporteFetal(r).categorias.size());
    while (q.next()) {
        FilaReporteFetal f;
        f.edo = q.value(0).toString();
        f.total = q.value(1).toLongLong();
        for (int i = 0; i < n; ++i) f.categorias << q.value(2 + i).toLongLong();
        filas << f;
    }
    if (err) *err = q.lastError();
    return filas;
}

// A trailing blank is added so the report can print the name directly before its following text. A
// missing row or an all-blank name gives an empty string with no blank.
QString descEntidad(QSqlDatabase db, const QString &estado, QSqlError *err) {
    const QVariant v = db::scalar(
        db, QStringLiteral("SELECT Descrip FROM CatEstados WHERE EDO = ?"), {estado}, err);
    const QString nombre = v.toString().trimmed();
    return nombre.isEmpty() ? QString() : nombre + QLatin1Char(' ');
}

bool prReporteFetalesSexo() {
    return corre(ReporteFetal::Sexo);
}
bool prReporteFetalesAtencion() {
    return corre(ReporteFetal::Atencion);
}
bool prReporteFetalesCertificante() {
    return corre(ReporteFetal::Certificante);
}

// The ErrorReporte handler must stay before the std::exception handler. ErrorReporte derives from
// runtime_error, so the reverse order would report database errors with number 0 and lose their
// number and description.
void prReportesFetales(int indice) {
    auto trampa = [](const QString &numero, const QString &descripcion) {
        ui::ui().setStatus(QString());
        ui::ui().msgBox(numero + QStringLiteral(" - ") + QLatin1Char('\r') + descripcion,
                        ui::Icon::Information, ui::Buttons::OK,
                        QStringLiteral("Reportes Fetales DUVO"));
    };
    try {
        switch (indice) {
        case 0: prReporteFetalesSexo(); break;
        case 1: prReporteFetalesAtencion(); break;
        case 2: prReporteFetalesCertificante(); break;
        default: break;
        }
    } catch (const ErrorReporte &e) {
        trampa(QString::number(db::errorNumber(e.error)), db::errorDescription(e.error));
    } catch (const std::exception &e) {
        trampa(QStringLiteral("0"), QString::fromUtf8(e.what()));
    }
}

}  // namespace duvo::earlier_fetal
