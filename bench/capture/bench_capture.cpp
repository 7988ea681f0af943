// Opening the capture window over a year of national data, moving on it and
// saving a new certificate, each beside what bare SQLite takes for the same work.
//
//   bench_capture [--rows N] [--db path [--grow]] [benchmark options]
//
// The database (default: a file in the system's temporary folder named by the
// row count) is built by gen_data the first time and reused afterwards; the
// saving benchmarks add their certificates to it. A database given with --db is
// neither filled nor saved into unless --grow is given.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QSqlDriver>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/windows/application.h"
#include "death_capture/windows/capture_opener.h"
#include "death_capture/windows/capture_window.h"
#include "death_record/record_store.h"
#include "sample_certificate.h"

using namespace duvo;

namespace {
constexpr long long kRows = 1000000;

capture::frmCapCerDef &window() {
    static capture::frmCapCerDef *w = new capture::frmCapCerDef;
    return *w;
}

sqlite3 *handle() {
    const QVariant v = db::cnBD().driver()->handle();
    return *static_cast<sqlite3 *const *>(v.data());
}

// Bare SQLite, for comparison: the same keys in the same order, straight into a
// vector of the same rows the browse set keeps, reserved to the count.
void BM_BareSqliteKeys(benchmark::State &state) {
    struct Row {
        qint64 rowid;
        std::array<char, 15> folio;
        std::uint8_t len;
    };
    size_t n = 0;
    for (auto _ : state) {
        sqlite3 *h = handle();
        sqlite3_stmt *count = nullptr;
        sqlite3_prepare_v2(h, "SELECT count(*) FROM DEFUNCIONES", -1, &count, nullptr);
        sqlite3_step(count);
        std::vector<Row> rows;
        rows.reserve(static_cast<size_t>(sqlite3_column_int64(count, 0)));
        sqlite3_finalize(count);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT DEFUNCIONES.rowid, DEFUNCIONES.DEFFOLIO FROM DEFUNCIONES "
                           "ORDER BY DEFUNCIONES.DEFFOLIO",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r{sqlite3_column_int64(st, 0), {}, 0};
            const int len = std::min(sqlite3_column_bytes(st, 1), 15);
            std::memcpy(r.folio.data(), sqlite3_column_text(st, 1), static_cast<size_t>(len));
            r.len = static_cast<std::uint8_t>(len);
            rows.push_back(r);
        }
        sqlite3_finalize(st);
        n = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(n);
}
BENCHMARK(BM_BareSqliteKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// The browse set alone: the keys of every certificate, without showing one.
void BM_OpenBrowseKeys(benchmark::State &state) {
    capture::CertBrowser rs;
    for (auto _ : state) rs.open(db::cnBD(), QStringLiteral("Select * From DEFUNCIONES"));
    state.counters["rows"] = rs.RecordCount();
}
BENCHMARK(BM_OpenBrowseKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenBrowseSet(benchmark::State &state) {
    capture::frmCapCerDef &w = window();
    for (auto _ : state) {
        capture::prAbreRsCertDef(w, QStringLiteral("Select * From DEFUNCIONES"));
        w.controller().Actualiza_Ubicacion();
    }
    state.counters["rows"] = w.controller().rsCertDef.RecordCount();
}
BENCHMARK(BM_OpenBrowseSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextCertificate(benchmark::State &state) {
    capture::frmCapCerDef &w = window();
    capture::prAbreRsCertDef(w, {});
    capture::CertBrowser &rs = w.controller().rsCertDef;
    rs.setAbsolutePosition(rs.RecordCount() / 2);
    for (auto _ : state) w.controller().cmdMenu_Click(2);
}
BENCHMARK(BM_NextCertificate)->Unit(benchmark::kMillisecond);

// Grabar of a new certificate, side by side with the save alone. The save is
// the stored rows in one transaction (certificate, follow-up and movement rows);
// Grabar as the operator sees it adds the browse set taking in the new row at its
// folio's place and the window showing it, back in browse mode.
qlonglong g_folio = 900000000;

death_record::ContextoCaptura contexto() {
    death_record::ContextoCaptura c;
    c.sEstadoActual = QStringLiteral("09");
    c.sJurActual = QStringLiteral("05");
    c.iPerfilAcceso = 2;
    c.sLugarCaptura = QStringLiteral("01");
    c.sFechaCierre = QStringLiteral("31/03/2013");
    c.usuario5 = QStringLiteral("bench");
    c.hoy = QDate(2012, 6, 1);
    c.sTipoHojaSel = QStringLiteral("1");
    return c;
}

death_record::RegistroCertDef siguiente() {
    return death_record::test::certificadoCompleto(QString::number(++g_folio), 2012);
}

void BM_SaveOnly(benchmark::State &state) {
    const death_record::ContextoCaptura c = contexto();
    for (auto _ : state) {
        state.PauseTiming();
        const death_record::RegistroCertDef r = siguiente();
        state.ResumeTiming();
        const auto res = death_record::grabaAlta(db::cnBD(), r, c);
        if (!res.ok) state.SkipWithError(res.mensaje.toUtf8().constData());
    }
}

void BM_GrabarAsSeen(benchmark::State &state) {
    capture::frmCapCerDef &w = window();
    capture::prAbreRsCertDef(w, {});
    capture::CaptureController &ctl = w.controller();
    const death_record::ContextoCaptura c = contexto();
    for (auto _ : state) {
        state.PauseTiming();
        const death_record::RegistroCertDef r = siguiente();
        state.ResumeTiming();
        const auto res = death_record::grabaAlta(db::cnBD(), r, c);
        if (!res.ok) state.SkipWithError(res.mensaje.toUtf8().constData());
        ctl.rsCertDef.refreshRow(res.rowid);
        ctl.rsCertDef.MoveLast();
        ctl.prMuestraCertDef();
        ctl.Actualiza_Ubicacion();
    }
    state.counters["rows"] = ctl.rsCertDef.RecordCount();
}

// Grabar of a stored certificate that is not the one on display: the browse
// set finds the row by its row id (its folio's place stays the same).
void BM_RefreshStoredRow(benchmark::State &state) {
    capture::frmCapCerDef &w = window();
    capture::prAbreRsCertDef(w, {});
    capture::CertBrowser &rs = w.controller().rsCertDef;
    rs.MoveFirst();
    const qint64 first = rs.Bookmark();
    rs.setAbsolutePosition(rs.RecordCount() / 2);
    const qint64 middle = rs.Bookmark();
    rs.MoveFirst();
    rs.refreshRow(middle);  // the first look-up by row id sorts the ids once, untimed
    for (auto _ : state) {
        rs.MoveFirst();
        if (!rs.refreshRow(middle) || !rs.setBookmark(middle))
            state.SkipWithError("the row was not found");
        rs.setBookmark(first);
    }
    state.counters["rows"] = rs.RecordCount();
}
BENCHMARK(BM_RefreshStoredRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args)) return 1;
    // One untimed reading of the keys first, so that every figure below starts
    // from the same warm file cache and none pays for being the first.
    {
        capture::CertBrowser warm;
        warm.open(db::cnBD(), QStringLiteral("Select * From DEFUNCIONES"));
    }
    // Saving adds certificates: only on the benchmark's own database, or on a
    // given one when --grow allows it.
    if (args.ownDatabase || args.grow) {
        // New folios after the highest stored, so that no run meets an earlier one.
        g_folio = std::max(g_folio, db::scalar(db::cnBD(), QStringLiteral(
                                                   "SELECT max(CAST(DEFFOLIO AS INTEGER)) "
                                                   "FROM DEFUNCIONES"))
                                        .toLongLong());
        benchmark::RegisterBenchmark("BM_SaveOnly", BM_SaveOnly)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_GrabarAsSeen", BM_GrabarAsSeen)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
