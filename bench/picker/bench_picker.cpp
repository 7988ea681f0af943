// Opening a picker over a catalogue of 300,000 localities shows its first rows at
// once, and a prefix search answers while the user types.
//
//   bench_picker [--benchmark_filter=...]
//
// The catalogue is built in a temporary folder on start: 32 states of 100
// municipalities of 90 localities, plus one municipality of 12,000 localities.

#include "bench_run.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/windows/picker_dialog.h"
#include "catalog_lookup/picker_model.h"
#include "common/db/database.h"
#include "common/db/schema.h"

#include <benchmark/benchmark.h>

#include "bench_db.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace duvo;
using namespace duvo::catalog;

namespace {

// Twenty entries; placeName picks one with i % 20, so the array's size and that modulus must
// change together.
const char *kWords[] = {"SAN", "SANTA", "EL", "LA", "LOS", "LAS", "RANCHO", "EJIDO",
                        "COLONIA", "BARRIO", "NUEVO", "VIEJO", "ALTO", "BAJO", "CERRO",
                        "LOMA", "OJO", "PALO", "PUERTO", "VALLE"};
// Twenty-two entries, picked with (i / 20) % 22, so the array's size and that modulus must change
// together.
const char *kNames[] = {"JOSE", "MIGUEL", "ANTONIO", "MARIA", "JUAN", "PEDRO", "LUIS", "ROSA",
                        "AGUA", "PIEDRA", "VERDE", "BLANCO", "GRANDE", "CHICO", "HONDO",
                        "PRIETO", "FLORES", "ENCINO", "MEZQUITE", "NOPAL", "TULE", "SAUZ"};

// The word and name pair repeats every 440 rows and the number every 997, so the whole string
// repeats only after 438,680 rows, which is more than the 300,000 built. Every description is
// therefore distinct. For example, i = 61 gives "SANTA MARIA 61", a row the typing benchmarks can
// match.
QString placeName(int i) {
    return QString::fromLatin1(kWords[i % 20]) + QLatin1Char(' ') +
           QString::fromLatin1(kNames[(i / 20) % 22]) + QLatin1Char(' ') +
           QString::number(i % 997);
}

// Inserts every row inside one transaction and returns false at the first failed insert, before
// any commit. It runs ANALYZE after the commit so the query planner has statistics for the
// picker's queries.
bool buildCatalogue(const QString &path) {
    if (!bench::openNewDatabase(path)) return false;
    QSqlDatabase db = db::cnBD();
    QSqlError e;
    db::Transaction t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO CATLOCAL (EDO, MPO, LOC, DESCRIP) VALUES (?, ?, ?, ?)"));
    int n = 0;
    // Binds zero-padded codes (2, 3 and 4 digits). The shared counter n gives each row the next
    // generated name, so after the loops n holds the total row count.
    auto add = [&](int edo, int mpo, int loc) {
        q.addBindValue(QString::asprintf("%02d", edo));
        q.addBindValue(QString::asprintf("%03d", mpo));
        q.addBindValue(QString::asprintf("%04d", loc));
        q.addBindValue(placeName(n++));
        return q.exec();
    };
    // 32 × 100 × 90 = 288,000 ordinary localities.
    for (int edo = 1; edo <= 32; ++edo)
        for (int mpo = 1; mpo <= 100; ++mpo)
            for (int loc = 1; loc <= 90; ++loc)
                if (!add(edo, mpo, loc)) return false;
    // Municipality 125 lies outside the loop's range 1–100, so this adds one separate municipality
    // of 12,000 rows, bringing the total to 300,000.
    for (int loc = 1; loc <= 12000; ++loc)
        if (!add(15, 125, loc)) return false;
    if (!t.commit(&e)) return false;
    db::exec(db, QStringLiteral("ANALYZE"));
    fprintf(stderr, "catalogue: %d localities\n", n);
    return true;
}

// Opening: the window loads its list and its first row can be read.
void BM_OpenLocalityPicker(benchmark::State &state) {
    // Arg 1 opens the 12,000-locality municipality and Arg 0 a regular one of 90.
    const PickerSetup setup = state.range(0) ? setupLocalidades("15", "125", 0)
                                           : setupLocalidades("07", "050", 0);
    for (auto _ : state) {
        // The dialog is built inside the loop, so each timed iteration covers both construction
        // and load.
        PickerDialog d(setup);
        if (!d.load()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(d.model()->data(d.model()->index(0, 3)));
    }
}
BENCHMARK(BM_OpenLocalityPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The generic picker over the whole catalogue (every locality of every state).
void BM_OpenGenericPickerOverAllLocalities(benchmark::State &state) {
    // Lists all 300,000 rows, sorted by state, municipality and locality.
    const PickerSetup setup = setupCatalogo(
        0, {QStringLiteral("SELECT Loc, Descrip, Edo, Mpo FROM CatLocal ORDER BY Edo, Mpo, Loc"), {}});
    for (auto _ : state) {
        PickerDialog d(setup);
        if (!d.load()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(d.model()->data(d.model()->index(0, 1)));
        benchmark::DoNotOptimize(d.windowTitle());
    }
}
BENCHMARK(BM_OpenGenericPickerOverAllLocalities)->Unit(benchmark::kMillisecond);

// The check an opener makes before it shows a picker (is the list empty?).
void BM_OpenerEmptyCheck(benchmark::State &state) {
    const PickerSetup setup = setupLocalidades("15", "125", 0);
    for (auto _ : state) {
        const SqlQuery q = composeQuery(setup.source);
        QSqlQuery probe(db::cnBD());
        // Wrapping the composed query in LIMIT 1 asks only whether a first row exists;
        // probe.next() is true exactly when the list is not empty.
        db::execQuery(probe, QStringLiteral("SELECT 1 FROM (") + q.sql + QStringLiteral(") LIMIT 1"),
                      q.values);
        benchmark::DoNotOptimize(probe.next());
    }
}
BENCHMARK(BM_OpenerEmptyCheck)->Unit(benchmark::kMicrosecond);

// Typing a description prefix one key at a time: each key runs one search.
void typeSearch(benchmark::State &state, const PickerSetup &setup, int box) {
    PickerModel m(setup);
    m.load();
    const QString word = QStringLiteral("SANTA MARIA");
    for (auto _ : state) {
        for (int i = 1; i <= word.size(); ++i) {
            QMap<int, QString> texts{{box, word.left(i)}};
            // A false result stops the typing for this iteration.
            if (!m.search(texts)) {
                state.SkipWithError("no match");
                break;
            }
            benchmark::DoNotOptimize(m.data(m.index(0, 0)));
        }
    }
    // kIsRate divides this count (11 keys per iteration) by the elapsed time, giving keys per
    // second.
    state.counters["keys"] = benchmark::Counter(double(word.size()) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_PrefixSearchWhileTyping_Locality(benchmark::State &state) {
    typeSearch(state, setupLocalidades("15", "125", 0), 3);
}
BENCHMARK(BM_PrefixSearchWhileTyping_Locality)->Unit(benchmark::kMillisecond);

void BM_ContainsSearchWhileTyping_AllLocalities(benchmark::State &state) {
    // Column 1 of the generic query is Descrip.
    typeSearch(state,
               setupCatalogo(0, {QStringLiteral("SELECT Loc, Descrip, Edo, Mpo FROM CatLocal "
                                               "ORDER BY Edo, Mpo, Loc"),
                                {}}),
               1);
}
BENCHMARK(BM_ContainsSearchWhileTyping_AllLocalities)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // Sets the offscreen platform only when none is given, so the caller can still choose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    // The catalogue's connection stays open for every benchmark and is closed before dir, declared
    // earlier, is destroyed.
    if (!buildCatalogue(dir.filePath(QStringLiteral("DUVO_bench.mdb")))) return 1;
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    db::closeCnBD();
    return fallo;
}
