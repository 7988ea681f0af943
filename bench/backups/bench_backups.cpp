// The compaction and the whole-database backup of a working database of
// 1,000,000 certificates, side by side with the bare sqlite3 shell copying the
// same file with VACUUM INTO and with .backup; the certificate-tables backup
// beside them. The copy and its check are timed apart (the check is our own
// work the shell does not do).
//
//   bench_backups [--benchmark_...]
//
// The base file is DUVO_BACKUP_BENCH_DIR/base.mdb (default: duvo_backup_bench
// in the temporary folder), made from schema.sql and filled by gen_data with
// DUVO_BACKUP_BENCH_ROWS certificates (default 1,000,000; a few minutes, once).
// Each round: the compaction of a fresh copy of the base (the copy not timed),
// the backup of the base into the folder, the shell's VACUUM INTO and .backup
// of the base, the certificate-tables backup. DUVO_BACKUP_BENCH_ROUNDS rounds
// (default 2). The ratios are printed at the end (aim: the copy at most 1.2
// times the shell's VACUUM INTO).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "maintenance/backups.h"
#include "maintenance/compaction.h"
#include "maintenance/safe_copy.h"

using namespace duvo;
using namespace duvo::maintenance;

namespace {

QString g_dir;
QString g_base;

struct Cifras {
    std::vector<double> compactaCopia, compactaRevision, compactaTotal;
    std::vector<double> respaldoCopia, respaldoRevision, respaldoTotal;
    std::vector<double> tablasTotal;
    std::vector<double> shellVacuum, shellBackup;
} g;

double media(const std::vector<double> &v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / double(v.size());
}

QString ruta(const char *nombre) { return QDir(g_dir).filePath(QLatin1String(nombre)); }

void borra(const QString &r) {
    QFile::remove(r);
    QFile::remove(r + QStringLiteral("-journal"));
}

// Times the steps of one safe copy through the test hook: the copy runs from
// the start of Copia to the start of Revision, the check from there to
// Sincroniza.
struct Cronometro {
    QElapsedTimer t;
    double copia0 = 0, revision0 = 0, sincroniza0 = 0;
    Cronometro() {
        t.start();
        inyectaFallaCopia() = [this](PasoCopia p, const QString &) -> std::optional<FalloCopia> {
            const double s = t.nsecsElapsed() / 1e9;
            if (p == PasoCopia::Copia) copia0 = s;
            if (p == PasoCopia::Revision) revision0 = s;
            if (p == PasoCopia::Sincroniza) sincroniza0 = s;
            return std::nullopt;
        };
    }
    ~Cronometro() { inyectaFallaCopia() = nullptr; }
    double total() const { return t.nsecsElapsed() / 1e9; }
    double copia() const { return revision0 - copia0; }
    double revision() const { return sincroniza0 - revision0; }
};

double shell(const QString &comando, const QString &destino, QString *error) {
    borra(destino);
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), g_base, comando});
    const bool ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit &&
                    p.exitCode() == 0;
    const double s = t.nsecsElapsed() / 1e9;
    borra(destino);
    if (!ok) {
        *error = QStringLiteral("sqlite3: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return -1;
    }
    return s;
}

void BM_CompactaYRespaldaLadoALado(benchmark::State &state) {
    for (auto _ : state) {
        QString error;
        // The compaction of a fresh copy (the copy is not timed).
        const QString trabajo = ruta("DUVO1209_01.mdb");
        borra(trabajo);
        if (!QFile::copy(g_base, trabajo)) {
            state.SkipWithError("no se pudo copiar la base");
            return;
        }
        // The fresh copy on disk before the clock starts, so its write-back does
        // not run under the compaction.
        sincroniza(trabajo);
        {
            Cronometro c;
            if (auto f = compactaArchivo(trabajo)) {
                state.SkipWithError(qPrintable(f->texto()));
                return;
            }
            g.compactaTotal.push_back(c.total());
            g.compactaCopia.push_back(c.copia());
            g.compactaRevision.push_back(c.revision());
        }
        borra(trabajo);

        // The backups, from an open connection to the base.
        if (!db::openCnBD(g_base, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const QString e = ruta("E1209.mdb");
        borra(e);
        {
            Cronometro c;
            if (auto f = respaldaTodo(db::cnBD(), e)) {
                state.SkipWithError(qPrintable(f->texto()));
                return;
            }
            g.respaldoTotal.push_back(c.total());
            g.respaldoCopia.push_back(c.copia());
            g.respaldoRevision.push_back(c.revision());
        }
        borra(e);
        const QString defe = ruta("DEFE1209.mdb");
        borra(defe);
        {
            QElapsedTimer t;
            t.start();
            if (auto f = respaldaTablas(db::cnBD(), defe)) {
                state.SkipWithError(qPrintable(f->texto()));
                return;
            }
            g.tablasTotal.push_back(t.nsecsElapsed() / 1e9);
        }
        borra(defe);
        db::closeCnBD();

        // The bare shell on the same file.
        const QString destino = ruta("shell.mdb");
        const double v = shell(QStringLiteral("VACUUM INTO '") + destino + QLatin1Char('\''),
                               destino, &error);
        const double b = v < 0 ? -1 : shell(QStringLiteral(".backup '") + destino + QLatin1Char('\''),
                                            destino, &error);
        if (v < 0 || b < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        g.shellVacuum.push_back(v);
        g.shellBackup.push_back(b);
        state.SetIterationTime(g.compactaTotal.back());
    }
    state.counters["compacta_copia_s"] = media(g.compactaCopia);
    state.counters["compacta_revision_s"] = media(g.compactaRevision);
    state.counters["respaldo_copia_s"] = media(g.respaldoCopia);
    state.counters["respaldo_revision_s"] = media(g.respaldoRevision);
    state.counters["tablas_s"] = media(g.tablasTotal);
    state.counters["shell_vacuum_s"] = media(g.shellVacuum);
    state.counters["shell_backup_s"] = media(g.shellBackup);
}

bool prepara() {
    g_dir = qEnvironmentVariable("DUVO_BACKUP_BENCH_DIR",
                                 QDir::temp().filePath(QStringLiteral("duvo_backup_bench")));
    QDir().mkpath(g_dir);
    g_base = ruta("base.mdb");
    const qlonglong wanted =
        qEnvironmentVariable("DUVO_BACKUP_BENCH_ROWS", QStringLiteral("1000000")).toLongLong();
    QString e;
    if (!QFile::exists(g_base) && !db::buildTemplate(g_base, &e)) {
        fprintf(stderr, "%s\n", qPrintable(e));
        return false;
    }
    const qlonglong have = bench::fillWithCertificates(g_base, wanted);
    if (have < 0) return false;
    fprintf(stderr, "%s: %lld certificates, %.1f MB\n", qPrintable(g_base), have,
            QFileInfo(g_base).size() / 1048576.0);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepara()) return 1;
    const int rondas = std::max(1, qEnvironmentVariableIntValue("DUVO_BACKUP_BENCH_ROUNDS"));
    benchmark::RegisterBenchmark("BM_CompactaYRespaldaLadoALado", BM_CompactaYRespaldaLadoALado)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(qEnvironmentVariableIsSet("DUVO_BACKUP_BENCH_ROUNDS") ? rondas : 2);
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    if (!g.shellVacuum.empty()) {
        const double v = media(g.shellVacuum), b = media(g.shellBackup);
        fprintf(stderr,
                "shell: VACUUM INTO %.2f s, .backup %.2f s\n"
                "compaction: copy %.2f s (%.3f x VACUUM INTO), check %.2f s, whole %.2f s\n"
                "backup E/J: copy %.2f s (%.3f x VACUUM INTO), check %.2f s, whole %.2f s\n"
                "backup DEFE/DEFJ: whole %.2f s\n",
                v, b, media(g.compactaCopia), media(g.compactaCopia) / v,
                media(g.compactaRevision), media(g.compactaTotal), media(g.respaldoCopia),
                media(g.respaldoCopia) / v, media(g.respaldoRevision), media(g.respaldoTotal),
                media(g.tablasTotal));
    }
    return fallo;
}
