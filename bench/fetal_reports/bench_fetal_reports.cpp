// The fetal reports by the mother's state of residence over 300,000 fetal
// certificates: the rows counted, the report rendered, and the same statement
// through the SQLite library alone on the same file. Each report should stay
// within 1.5 times the bare statement.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench_fetal_reports

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/windows/application.h"
#include "earlier_fetal/fetal_reports.h"
#include "reports_engine/report_service.h"

#include <benchmark/benchmark.h>

#include "bench_db.h"
#include "bench_main.h"
#include <sqlite3.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace duvo;
using earlier_fetal::ReporteFetal;

namespace {

// Path of the benchmark database, filled through runOverOwnDatabase. BM_BareStatement opens that
// same file directly with SQLite, read-only.
QString g_path;
constexpr int kRows = 300000;

// Inserts kRows fetal certificates in one transaction through one prepared statement, binding five
// columns per row in the order of the INSERT. The modulo patterns give every grouping a fixed,
// repeatable spread: row i=34 gets state "01" and row i=97 gets a null state.
bool buildFetales(const QString &path) {
    if (!bench::openNewDatabase(path)) return false;
    QSqlDatabase db = db::cnBD();
    QSqlError e;
    db::Transaction t(db);
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, MADENT_HAB, PRODSEXO, PRODATENMED, "
                       "CERCERTIFI) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < kRows; ++i) {
        q.addBindValue(QString::asprintf("%09d", i + 1));
        // Every 97th row (i % 97 == 0) has no state of residence. The others cycle through "00" to
        // "32".
        q.addBindValue(i % 97 == 0 ? QVariant() : QVariant(QString::asprintf("%02d", i % 33)));
        q.addBindValue(QString::number(i % 3 + 1));
        // Every 50th row leaves PRODATENMED null. The others take 0 to 5.
        q.addBindValue(i % 50 == 0 ? QVariant() : QVariant(QString::number(i % 6)));
        q.addBindValue(QString::number(i % 7));
        if (!q.exec()) return false;
    }
    if (!t.commit(&e)) return false;
    // Gathers table statistics for SQLite's query planner once all rows are committed.
    db::exec(db, QStringLiteral("ANALYZE"));
    return true;
}

void BM_Rows(benchmark::State &state) {
    const auto r = ReporteFetal(state.range(0));
    for (auto _ : state) {
        QSqlError e;
        const auto filas = earlier_fetal::filasReporteFetal(db::cnBD(), r, &e);
        // The first row's total must equal every certificate inserted. A different total, an empty
        // result or an error marks the run as failed.
        if (e.isValid() || filas.isEmpty() || filas[0].total != kRows)
            state.SkipWithError("wrong rows");
        benchmark::DoNotOptimize(filas);
    }
}
BENCHMARK(BM_Rows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole report made as a run makes it (rows read and pages laid out).
void BM_Render(benchmark::State &state) {
    const auto r = ReporteFetal(state.range(0));
    const auto &d = earlier_fetal::definicionReporteFetal(r);
    QString motivo;
    // The report file is loaded once, outside the timed loop, so only rendering is measured.
    auto archivo =
        report::reports().engine().source().load(QString::fromLatin1(d.reporte), &motivo);
    if (!archivo) {
        state.SkipWithError(qPrintable(motivo));
        return;
    }
    auto def = std::make_shared<report::Definition>(*archivo);
    // The definition keeps the loaded layout but runs the fetal statement for this report kind.
    def->sql = earlier_fetal::sqlReporteFetal(r);
    report::Request req;
    req.definition = def;
    req.params.insert(QStringLiteral("DescEntidad"), QStringLiteral("COAHUILA "));
    for (auto _ : state) {
        const auto res = report::reports().render(req);
        if (!res.ok()) state.SkipWithError(qPrintable(res.error));
        benchmark::DoNotOptimize(res.document);
    }
}
BENCHMARK(BM_Render)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BareStatement(benchmark::State &state) {
    const QByteArray sql = earlier_fetal::sqlReporteFetal(ReporteFetal(state.range(0))).toUtf8();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(g_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        // The statement is prepared inside the loop, so each iteration includes compiling it.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareStatement)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    return bench::runOverOwnDatabase(argc, argv, QStringLiteral("DUVO2505.mdb"), QStringLiteral("05"), g_path, buildFetales);
}
