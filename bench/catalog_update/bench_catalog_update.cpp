// A catalogue update package of 300,000 localities and 14,000 ICD-10 codes
// applied to five databases (the template and four working databases), beside
// bare SQLite inserting the same rows into the same five databases.
//
//   bench_catalog_update [--benchmark_filter=...]
//
// Everything is built in a temporary data folder on start. The package run
// includes what the bare inserts do not: reading the archive, checking the
// package, its trial on a scratch database, and making each table again from the
// schema with its key and indexes.

#include "bench_run.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "formats/archive.h"
#include "maintenance/catalog_update.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace duvo;

namespace {

// 300,000 localities, split by makeRows into 32 states of 9,375 each, and each state into 75
// municipalities of 125 localities.
constexpr int kLocalities = 300000;
constexpr int kCodes = 14000;
// Each name is built by setUp under paths::datosDir(). The package run must report exactly this
// many databases, and the bare benchmark rewrites the same files.
const QStringList kBases{QStringLiteral("DUVO0000.mdb"), QStringLiteral("DUVO2401.mdb"),
                         QStringLiteral("DUVO2414.mdb"), QStringLiteral("DUVO2409_01.mdb"),
                         QStringLiteral("DUVO2415_01.mdb")};

// One row kept as text that is already zero-padded, so insertRows can bind its strings with
// SQLITE_STATIC for as long as gLocalities is left unchanged.
struct Locality {
    std::string edo, mpo, loc, descrip;
};
struct Code {
    std::string clave, nombre, linf, lsup;
};
std::vector<Locality> gLocalities;
std::vector<Code> gCodes;
QString gPackage;

// Must run once only, since it appends to the vectors. For example, i = 10,000 gives edo 1 +
// 10000/9375 = 2, mpo 1 + 80 % 75 = 6 and loc 1 + 0 = 1, which become "02", "006", "0001". The
// last i, 299,999, gives "32", "075", "0125", so each i has its own key.
void makeRows() {
    char buf[64];
    for (int i = 0; i < kLocalities; ++i) {
        const int edo = 1 + i / 9375, mpo = 1 + (i / 125) % 75, loc = 1 + i % 125;
        Locality l;
        snprintf(buf, sizeof buf, "%02d", edo);
        l.edo = buf;
        snprintf(buf, sizeof buf, "%03d", mpo);
        l.mpo = buf;
        snprintf(buf, sizeof buf, "%04d", loc);
        l.loc = buf;
        snprintf(buf, sizeof buf, "LOCALIDAD DE PRUEBA %d", i);
        l.descrip = buf;
        gLocalities.push_back(l);
    }
    for (int i = 0; i < kCodes; ++i) {
        Code c;
        // The letter comes from i/1000, the two digits from i/10 % 100 and the last digit from i %
        // 10. For example, i = 13,999 gives "N999". So the 14,000 codes are distinct, and they run
        // only from A000 to N999.
        snprintf(buf, sizeof buf, "%c%02d%c", 'A' + i / 1000 % 26, i / 10 % 100, '0' + i % 10);
        c.clave = buf;
        snprintf(buf, sizeof buf, "ENFERMEDAD DE PRUEBA NUMERO %d", i);
        c.nombre = buf;
        c.linf = "000H";
        c.lsup = "120A";
        gCodes.push_back(c);
    }
}

// Accepts several statements separated by semicolons. On failure it prints the statement and
// SQLite's message, frees the message and returns false.
bool exec(sqlite3 *db, const char *sql) {
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        fprintf(stderr, "%s: %s\n", sql, msg ? msg : "?");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// Inserts the rows with prepared statements in one transaction: into the
// package's tables, or into a working database's catalogues (emptied first).
bool insertRows(const QString &path, bool package) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) return false;
    bool ok = exec(db, "BEGIN");
    // For the package, the two tables are created in a fresh file. A second call on the same file
    // would fail because the tables already exist.
    if (ok && package)
        ok = exec(db, "CREATE TABLE LOCALIDADES (EDO TEXT, MPO TEXT, LOC TEXT, DESCRIP TEXT);"
                      "CREATE TABLE CIE10 (CLAVE TEXT, NOMBRE TEXT, LINF TEXT, LSUP TEXT)");
    // Each of the three timed iterations starts from empty catalogues, whatever an earlier package
    // run or bare run left in them.
    if (ok && !package) ok = exec(db, "DELETE FROM CATLOCAL; DELETE FROM CatCIE10");
    sqlite3_stmt *l = nullptr, *c = nullptr;
    // The prepares are chained with &&, so if the first fails the second is never tried and c
    // stays null. The sqlite3_finalize calls below accept null.
    ok = ok &&
         sqlite3_prepare_v2(db, package ? "INSERT INTO LOCALIDADES VALUES (?, ?, ?, ?)"
                                        : "INSERT INTO CATLOCAL (EDO, MPO, LOC, DESCRIP) VALUES (?, ?, ?, ?)",
                            -1, &l, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db, package ? "INSERT INTO CIE10 VALUES (?, ?, ?, ?)"
                                        : "INSERT INTO CatCIE10 (Clave, Nombre, LInf, LSup) VALUES (?, ?, ?, ?)",
                            -1, &c, nullptr) == SQLITE_OK;
    // The loop stops at the first step that does not finish. The reset lets the same statement
    // take the next row's bindings.
    for (size_t i = 0; ok && i < gLocalities.size(); ++i) {
        const Locality &r = gLocalities[i];
        sqlite3_bind_text(l, 1, r.edo.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(l, 2, r.mpo.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(l, 3, r.loc.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(l, 4, r.descrip.c_str(), -1, SQLITE_STATIC);
        ok = sqlite3_step(l) == SQLITE_DONE;
        sqlite3_reset(l);
    }
    for (size_t i = 0; ok && i < gCodes.size(); ++i) {
        const Code &r = gCodes[i];
        sqlite3_bind_text(c, 1, r.clave.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(c, 2, r.nombre.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(c, 3, r.linf.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(c, 4, r.lsup.c_str(), -1, SQLITE_STATIC);
        ok = sqlite3_step(c) == SQLITE_DONE;
        sqlite3_reset(c);
    }
    sqlite3_finalize(l);
    sqlite3_finalize(c);
    // COMMIT is issued only when every step succeeded. Otherwise the connection is closed with its
    // transaction still open.
    ok = ok && exec(db, "COMMIT");
    if (!ok) fprintf(stderr, "%s: %s\n", qPrintable(path), sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

bool setUp(const QTemporaryDir &dir) {
    // Set first, before paths::datosDir() is read below, so the databases land in the temporary
    // folder.
    qputenv("DUVO_HOME", dir.path().toLocal8Bit());
    makeRows();
    QString e;
    for (const QString &b : kBases)
        if (!db::buildTemplate(QDir(paths::datosDir()).filePath(b), &e)) {
            fprintf(stderr, "%s\n", qPrintable(e));
            return false;
        }
    // The package database sits beside the zip at the top of the temporary folder, not in the data
    // folder that holds the five targets.
    const QString pkgDb = dir.filePath(QStringLiteral("paquete.mdb"));
    if (!insertRows(pkgDb, true)) return false;
    gPackage = dir.filePath(QStringLiteral("Catalogos.zip"));
    // Pipe-separated lines ending in CRLF. BASEDATOS names the zip member, CATCOUNT matches the
    // two CAT lines, and each CAT line pairs a package table with its target table after a
    // semicolon.
    const QByteArray lista = "BASEDATOS|paquete.mdb\r\nACTUALIZA|BENCH\r\nCATCOUNT|2\r\n"
                             "CAT1|LOCALIDADES;CATLOCAL\r\nCAT2|CIE10;CatCIE10\r\n";
    // Each zip entry takes its content either from a file path or from inline bytes, with the
    // other left empty.
    if (!formats::writeZip(gPackage,
                           {{QStringLiteral("ListaCatalogos.txt"), {}, lista},
                            {QStringLiteral("paquete.mdb"), pkgDb, {}}},
                           &e)) {
        fprintf(stderr, "%s\n", qPrintable(e));
        return false;
    }
    fprintf(stderr, "package: %d localities, %d codes, %lld bytes zipped\n", kLocalities, kCodes,
            QFileInfo(gPackage).size());
    return true;
}

void BM_PackageToFiveDatabases(benchmark::State &state) {
    for (auto _ : state) {
        const maintenance::UpdateResult r = maintenance::actualizaCatalogos(gPackage);
        // The loop breaks after SkipWithError so that a failed update is not timed again.
        if (!r.allUpdated() || r.databases.size() != kBases.size()) {
            state.SkipWithError(qPrintable(r.detalle()));
            break;
        }
    }
    // Each iteration writes 314,000 rows into five databases, which is 1,570,000 rows. kIsRate
    // turns the total into rows per second.
    state.counters["rows"] = benchmark::Counter(double(kLocalities + kCodes) * kBases.size() *
                                                    state.iterations(),
                                                benchmark::Counter::kIsRate);
}
// Real time is used because the work is mostly file input and output. Three fixed iterations keep
// the run short.
BENCHMARK(BM_PackageToFiveDatabases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareSqliteInsertsIntoFiveDatabases(benchmark::State &state) {
    for (auto _ : state) {
        for (const QString &b : kBases)
            if (!insertRows(QDir(paths::datosDir()).filePath(b), false)) {
                state.SkipWithError("insert failed");
                return;
            }
    }
    state.counters["rows"] = benchmark::Counter(double(kLocalities + kCodes) * kBases.size() *
                                                    state.iterations(),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSqliteInsertsIntoFiveDatabases)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

// The QTemporaryDir lives until main returns, so every database and the package stay in place
// across both benchmarks.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Called before setUp, so the benchmark flags are taken out of argv before anything else runs.
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    if (!setUp(dir)) return 1;
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
