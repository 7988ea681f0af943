// The key-integrity structure upgrade (version 1 to 2: the ten key columns of
// DEFUNCIONES made NOT NULL by a table rebuild) on a working database of
// 1,000,000 certificates, side by side with the bare sqlite3 shell running the
// same statements on a copy of the same file.
//
//   bench_upgrades [--benchmark_...]
//
// The base file is DUVO_UPGRADE_BENCH_DIR/base_v1.mdb (default: duvo_upgrade_bench
// in the temporary folder): structure version 1 from tests/fixtures/schema-v1.sql,
// filled by gen_data with DUVO_UPGRADE_BENCH_ROWS certificates (default
// 1,000,000; a few minutes, once), with null municipality and CLUES key columns
// on every third and fifth certificate, as version 1 allowed. Each
// round upgrades two fresh copies (the copies are not timed): the program's run
// records the statements it executed and the shell runs exactly those, in the
// same single transaction, on the other copy; the order alternates from round
// to round. DUVO_UPGRADE_BENCH_ROUNDS rounds (default 2). The ratio is printed
// at the end (aim: at most 1.2).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "maintenance/upgrade_steps.h"

using namespace duvo;

namespace {

QString g_dir;
QString g_base;
std::vector<double> g_programa, g_shell;

bool copia(const QString &destino) {
    QFile::remove(destino);
    QFile::remove(destino + QStringLiteral("-journal"));
    return QFile::copy(g_base, destino);
}

// The program's upgrade of a fresh copy; the statements it ran go to `sentencias`.
// Seconds, or -1 with `error` set.
double corridaPrograma(QStringList *sentencias, QString *error) {
    const QString ruta = QDir(g_dir).filePath(QStringLiteral("programa.mdb"));
    if (!copia(ruta)) {
        *error = QStringLiteral("no se pudo copiar la base");
        return -1;
    }
    sentencias->clear();
    QElapsedTimer t;
    t.start();
    const auto r = maintenance::actualizaArchivo(
        ruta, maintenance::pasosEstructura(), 2, [] { QCoreApplication::processEvents(); },
        sentencias);
    const double s = t.nsecsElapsed() / 1e9;
    QFile::remove(ruta);
    if (r.estado != maintenance::EstadoArchivo::Actualizado) {
        *error = QStringLiteral("no se actualizó: ") + r.motivo;
        return -1;
    }
    return s;
}

// The sqlite3 shell running the script on a fresh copy. Seconds, or -1.
double corridaShell(const QString &script, QString *error) {
    const QString ruta = QDir(g_dir).filePath(QStringLiteral("shell.mdb"));
    if (!copia(ruta)) {
        *error = QStringLiteral("no se pudo copiar la base");
        return -1;
    }
    QProcess shell;
    shell.setStandardInputFile(script);
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), ruta});
    const bool ok = shell.waitForFinished(-1) && shell.exitStatus() == QProcess::NormalExit &&
                    shell.exitCode() == 0;
    const double s = t.nsecsElapsed() / 1e9;
    if (!ok) {
        *error = QStringLiteral("sqlite3: ") + QString::fromLocal8Bit(shell.readAllStandardError());
        return -1;
    }
    // The shell's copy ends where the program's does.
    QString e;
    int v = -1;
    if (db::openFile(ruta, QStringLiteral("mira"), &e)) {
        v = db::userVersion(QSqlDatabase::database(QStringLiteral("mira"), false));
        db::closeConnection(QStringLiteral("mira"));
    }
    QFile::remove(ruta);
    if (v != 2) {
        *error = QStringLiteral("the shell's copy did not reach version 2");
        return -1;
    }
    return s;
}

// One round: the program and the shell, each on its own fresh copy. The one
// that runs first in a round pays for the copies' pages still being written, so
// the order alternates from round to round (the first round must be the
// program's: it records the statements). The manual time is the program's; the
// counters give both and their ratio.
void BM_PasoLlaveLadoALado(benchmark::State &state) {
    const QString script = QDir(g_dir).filePath(QStringLiteral("paso1.sql"));
    QStringList sentencias;
    int ronda = 0;
    for (auto _ : state) {
        QString error;
        double programa = -1, shell = -1;
        auto correPrograma = [&] {
            programa = corridaPrograma(&sentencias, &error);
            if (programa < 0) return false;
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly)) {
                error = QStringLiteral("no se pudo escribir el guion");
                return false;
            }
            f.write((sentencias.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
            return true;
        };
        auto correShell = [&] { return (shell = corridaShell(script, &error)) >= 0; };
        const bool ok =
            ronda % 2 == 0 ? correPrograma() && correShell() : correShell() && correPrograma();
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        ++ronda;
        state.SetIterationTime(programa);
        g_programa.push_back(programa);
        g_shell.push_back(shell);
    }
    double p = 0, s = 0;
    for (double x : g_programa) p += x;
    for (double x : g_shell) s += x;
    state.counters["programa_s"] = p / double(g_programa.size());
    state.counters["shell_s"] = s / double(g_shell.size());
    state.counters["razon"] = p / s;
}
// The base file of version 1, made once.
bool prepara() {
    g_dir = qEnvironmentVariable("DUVO_UPGRADE_BENCH_DIR",
                                 QDir::temp().filePath(QStringLiteral("duvo_upgrade_bench")));
    QDir().mkpath(g_dir);
    g_base = QDir(g_dir).filePath(QStringLiteral("base_v1.mdb"));
    const qlonglong wanted =
        qEnvironmentVariable("DUVO_UPGRADE_BENCH_ROWS", QStringLiteral("1000000")).toLongLong();
    if (!QFile::exists(g_base)) {
        QFile v1(QStringLiteral(DUVO_SOURCE_DIR "/tests/fixtures/schema-v1.sql"));
        if (!v1.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "missing %s\n", qPrintable(v1.fileName()));
            return false;
        }
        QSqlDatabase d =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("base"));
        d.setDatabaseName(g_base);
        QSqlError e;
        const bool ok = d.open() && db::execScript(d,
                                                   QStringLiteral("BEGIN;\n") +
                                                       QString::fromUtf8(v1.readAll()) +
                                                       QStringLiteral("\nCOMMIT;"),
                                                   &e);
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("base"));
        if (!ok) {
            fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
            QFile::remove(g_base);
            return false;
        }
    }
    const qlonglong have = bench::fillWithCertificates(g_base, wanted);
    if (have < 0) return false;
    QString e;
    if (!db::openFile(g_base, QStringLiteral("base"), &e)) {
        fprintf(stderr, "%s\n", qPrintable(e));
        return false;
    }
    {
        QSqlDatabase d = QSqlDatabase::database(QStringLiteral("base"), false);
        if (db::userVersion(d) != 1) {
            fprintf(stderr, "%s is not of structure version 1\n", qPrintable(g_base));
            return false;
        }
        // As version 1 allowed: some key columns null.
        db::execScript(
            d,
            QStringLiteral("BEGIN;"
                           "UPDATE DEFUNCIONES SET DEFMPOCAPT_CRE = NULL WHERE rowid % 3 = 0 AND "
                           "DEFMPOCAPT_CRE IS NOT NULL;"
                           "UPDATE DEFUNCIONES SET DEFCLUESCAPT_CRE = NULL WHERE rowid % 5 = 0 AND "
                           "DEFCLUESCAPT_CRE IS NOT NULL;"
                           "COMMIT;"));
    }
    db::closeConnection(QStringLiteral("base"));
    fprintf(stderr, "%s: %lld certificates, structure version 1\n", qPrintable(g_base), have);
    return true;
}

double media(const std::vector<double> &v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / double(v.size());
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepara()) return 1;
    const int rondas = std::max(1, qEnvironmentVariableIntValue("DUVO_UPGRADE_BENCH_ROUNDS"));
    benchmark::RegisterBenchmark("BM_PasoLlaveLadoALado", BM_PasoLlaveLadoALado)
        ->UseManualTime()
        ->Unit(benchmark::kSecond)
        ->Iterations(qEnvironmentVariableIsSet("DUVO_UPGRADE_BENCH_ROUNDS") ? rondas : 2);
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    if (!g_programa.empty() && !g_shell.empty())
        fprintf(stderr, "program %.2f s, sqlite3 shell %.2f s: ratio %.3f (aim <= 1.2)\n",
                media(g_programa), media(g_shell), media(g_programa) / media(g_shell));
    return fallo;
}
