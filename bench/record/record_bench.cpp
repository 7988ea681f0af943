// Saving one death certificate into a working database of 1,000,000
// certificates (and as many movement-log rows): the insert with its follow-up and
// movement row, the update of a stored certificate, loading by key, and the check
// before saving (its duplicate-folio query).
//
//   record_bench [--benchmark_...]
//
// The database is DUVO_RECORD_BENCH_DB, or record_bench.mdb in the temporary
// folder; when it holds fewer certificates than DUVO_RECORD_BENCH_ROWS (default
// 1,000,000) it is filled with gen_data first, which takes a few minutes once.
// Every run adds the certificates it saves.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/session.h"
#include "death_record/presave_check.h"
#include "death_record/record_store.h"
#include "sample_certificate.h"

using namespace duvo;
using namespace duvo::death_record;

namespace {

// Path of the working database, set once by prepara before any benchmark runs.
QString g_path;
// Last folio handed out; siguienteFolio raises it by one per saved certificate, and prepara sets
// its start so new folios never meet stored ones.
qlonglong g_folio = 0;

RegistroCertDef certificado(const QString &folio) { return test::certificadoCompleto(folio, 2012); }

ContextoCaptura contexto() {
    ContextoCaptura c;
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

// Pads the incremented counter to nine digits, e.g. 901000001 stays as is and 42 would become
// "000000042".
QString siguienteFolio() { return QString::number(++g_folio).rightJustified(9, QLatin1Char('0')); }

// Only grabaAlta is timed: building the certificate is paused out, and each iteration takes a
// fresh folio, so no save hits a duplicate folio.
void BM_GrabaAlta(benchmark::State &state) {
    QSqlDatabase db = db::cnBD();
    const ContextoCaptura c = contexto();
    for (auto _ : state) {
        state.PauseTiming();
        const RegistroCertDef r = certificado(siguienteFolio());
        state.ResumeTiming();
        const ResultadoGrabado res = grabaAlta(db, r, c);
        if (!res.ok) state.SkipWithError(res.mensaje.toUtf8().constData());
    }
}
BENCHMARK(BM_GrabaAlta)->Unit(benchmark::kMillisecond);

// Inserts one certificate, then reads it back so that r holds the stored values and key that
// grabaCambios needs; the loop then times updates of that one row.
void BM_GrabaCambios(benchmark::State &state) {
    QSqlDatabase db = db::cnBD();
    const ContextoCaptura c = contexto();
    RegistroCertDef r = certificado(siguienteFolio());
    if (!grabaAlta(db, r, c).ok) {
        state.SkipWithError("insert failed");
        return;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM DEFUNCIONES WHERE DEFFOLIO = ?"));
    q.addBindValue(r.txtdatos[0]);
    if (!q.exec() || !q.next()) {
        state.SkipWithError("load failed");
        return;
    }
    r = registroDesdeRecord(q.record());
    // Releases the read statement before the timed writes start on the same connection.
    q.finish();
    int n = 0;
    for (auto _ : state) {
        // A different value each iteration ("UNIDAD 1", "UNIDAD 2", …), so every save really
        // changes the row.
        r.txtdatos[23] = QStringLiteral("UNIDAD ") + QString::number(++n);
        const ResultadoGrabado res = grabaCambios(db, r, r.llave, c);
        if (!res.ok) state.SkipWithError(res.mensaje.toUtf8().constData());
    }
}
BENCHMARK(BM_GrabaCambios)->Unit(benchmark::kMillisecond);

// Times loading by key: the key is taken from the row at half the highest rowid, which skips with
// "no row" if that rowid is absent.
void BM_CargaCertDef(benchmark::State &state) {
    QSqlDatabase db = db::cnBD();
    LlaveCertificado k;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT * FROM DEFUNCIONES WHERE rowid = (SELECT max(rowid) / 2 FROM DEFUNCIONES)"));
    if (!q.next()) {
        state.SkipWithError("no row");
        return;
    }
    const QSqlRecord row = q.record();
    k = llaveDesde([&](const QString &c) { return row.value(c); });
    q.finish();
    for (auto _ : state) {
        RegistroCertDef r;
        if (!cargaCertDef(db, k, &r)) state.SkipWithError("not found");
        // Keeps the loaded record alive so the load cannot be optimised away.
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CargaCertDef)->Unit(benchmark::kMicrosecond);

// Times the pre-save check, including its duplicate-folio query, on a certificate with folio
// 999999999; a failed check skips the benchmark with its text.
void BM_ValidaCertDef(benchmark::State &state) {
    QSqlDatabase db = db::cnBD();
    const RegistroCertDef r = certificado(QStringLiteral("999999999"));
    ContextoValidacion c;
    c.sTipoHojaSel = QStringLiteral("1");
    for (auto _ : state) {
        const ResultadoValidacion res = revisaCertDef(db, r, c);
        if (!res.ok) state.SkipWithError(res.texto.toUtf8().constData());
    }
}
BENCHMARK(BM_ValidaCertDef)->Unit(benchmark::kMicrosecond);

// Opens the shared connection on a database filled to DUVO_RECORD_BENCH_ROWS certificates, adds
// movement rows, and places g_folio after every stored folio.
bool prepara() {
    g_path = qEnvironmentVariable("DUVO_RECORD_BENCH_DB",
                                  QDir::temp().filePath(QStringLiteral("record_bench.mdb")));
    const qlonglong wanted = qEnvironmentVariable("DUVO_RECORD_BENCH_ROWS", QStringLiteral("1000000")).toLongLong();
    if (bench::fillWithCertificates(g_path, wanted) < 0) return false;
    QString err;
    if (!db::openCnBD(g_path, &err)) {
        qCritical("%s", qPrintable(err));
        return false;
    }
    QSqlDatabase db = db::cnBD();
    // One pending movement row per certificate, as a working database that has
    // never sent anything holds.
    const qlonglong movs = db::scalar(db, QStringLiteral("SELECT count(*) FROM DEFUNCIONESMovimientos")).toLongLong();
    // The movement rows are inserted in one transaction, in a single statement from DEFUNCIONES,
    // and committed together.
    if (movs < wanted) {
        db::Transaction t(db);
        QSqlError e;
        if (!db::exec(db,
                      QStringLiteral("INSERT INTO DEFUNCIONESMovimientos (DEFFOLIO, STATUS_A, STATUS_B, "
                                     "DEFNIVCAPT_ENVIA_A, DEFTIPFORM) SELECT DEFFOLIO, 'A', '', '', DEFTIPFORM "
                                     "FROM DEFUNCIONES"),
                      {}, &e) ||
            !t.commit(&e)) {
            qCritical("%s", qPrintable(db::errorText(e)));
            return false;
        }
    }
    const qlonglong certs = db::scalar(db, QStringLiteral("SELECT count(*) FROM DEFUNCIONES")).toLongLong();
    // Folios of the saved certificates come after every stored one.
    g_folio = db::scalar(db, QStringLiteral("SELECT max(CAST(DEFFOLIO AS INTEGER)) FROM DEFUNCIONES")).toLongLong();
    // Generated folios stay below 900000000, so saved ones start above them, e.g. 1,000,000
    // certificates give g_folio 901000000 and a first folio of 901000001; once earlier runs stored
    // folios past that mark, numbering continues after the highest.
    if (g_folio < 900000000) g_folio = 900000000 + certs;
    fprintf(stderr, "%s: %lld certificates, %lld movement rows\n", qPrintable(g_path), certs,
            db::scalar(db, QStringLiteral("SELECT count(*) FROM DEFUNCIONESMovimientos")).toLongLong());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Benchmark flags are read before prepara opens the database; the connection is closed only
    // after every benchmark has finished.
    benchmark::Initialize(&argc, argv);
    if (!prepara()) return 1;
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    db::closeCnBD();
    return fallo;
}
