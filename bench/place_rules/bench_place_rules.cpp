// Leaving a place field of the death certificate window over a catalogue of
// 300,000 localities: a found locality (look-up and rewrite), an unknown one
// (look-up and the locality picker's list), and a state of death.
//
//   bench_place_rules [benchmark options]
//
// The catalogue is built in a temporary folder on start: 32 states of 100
// municipalities of 90 localities, plus one municipality of 12,000 localities.
// The picker is answered by a script that cancels, so nothing waits for a key.

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "bench_db.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "death_capture/windows/capture_window.h"
#include "death_rules/rule_frame.h"

using namespace duvo;

namespace {

bool buildCatalogue(const QString &path) {
    if (!bench::openNewDatabase(path, true)) return false;
    QSqlDatabase db = db::cnBD();
    QSqlError e;
    db::Transaction t(db);
    QSqlQuery loc(db), mpo(db);
    loc.prepare(
        QStringLiteral("INSERT INTO CATLOCAL (EDO, MPO, LOC, DESCRIP) VALUES (?, ?, ?, ?)"));
    mpo.prepare(QStringLiteral("INSERT INTO CATMPO (EDO, MPO, DESCRIP) VALUES (?, ?, ?)"));
    int n = 0;
    auto add = [&](int e, int m, int l) {
        loc.addBindValue(QString::asprintf("%02d", e));
        loc.addBindValue(QString::asprintf("%03d", m));
        loc.addBindValue(QString::asprintf("%04d", l));
        loc.addBindValue(QStringLiteral("LOCALIDAD %1").arg(n++));
        return loc.exec();
    };
    auto addMpo = [&](int e, int m) {
        mpo.addBindValue(QString::asprintf("%02d", e));
        mpo.addBindValue(QString::asprintf("%03d", m));
        mpo.addBindValue(QStringLiteral("MUNICIPIO %1").arg(m));
        return mpo.exec();
    };
    for (int e = 1; e <= 32; ++e)
        for (int m = 1; m <= 100; ++m) {
            if (!addMpo(e, m)) return false;
            for (int l = 1; l <= 90; ++l)
                if (!add(e, m, l)) return false;
        }
    if (!addMpo(15, 125)) return false;
    for (int l = 1; l <= 12000; ++l)
        if (!add(15, 125, l)) return false;
    if (!t.commit(&e)) return false;
    db::exec(db, QStringLiteral("ANALYZE"));
    fprintf(stderr, "catalogue: %d localities\n", n);
    return true;
}

// The window in add mode.
capture::frmCapCerDef &window() {
    static capture::frmCapCerDef *w = [] {
        auto *f = new capture::frmCapCerDef;
        capture::CaptureController &c = f->controller();
        c.startBrowsing();
        c.bModoAlta = true;
        c.bModoCambios = c.bPreparaAlta = c.bFinEdicion = false;
        for (int s = 0; s < 5; ++s) f->setFrameEnabled(s, true);
        return f;
    }();
    return *w;
}

// Keys the residence and leaves its locality.
void leaveLocality(benchmark::State &state, const char *edo, const char *mpo, const char *loc) {
    capture::CaptureController &c = window().controller();
    bool left = false;
    for (auto _ : state) {
        state.PauseTiming();
        c.setTxt(15, QString::fromLatin1(edo));
        c.setTxt(16, QString::fromLatin1(mpo));
        c.setTxt(17, QString::fromLatin1(loc));
        state.ResumeTiming();
        benchmark::DoNotOptimize(left = c.reglaCampo(17));
    }
    state.counters["left"] = left;
}

void BM_LeaveLocalityFound(benchmark::State &state) {
    leaveLocality(state, "15", "125", "6000");
}
BENCHMARK(BM_LeaveLocalityFound)->Unit(benchmark::kMicrosecond);

// Not found: the look-up, then the picker of the municipality's localities.
void BM_LeaveLocalityUnknownOpensPicker(benchmark::State &state) {
    state.range(0) ? leaveLocality(state, "15", "125", "0")
                   : leaveLocality(state, "07", "050", "95");
}
BENCHMARK(BM_LeaveLocalityUnknownOpensPicker)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LeaveStateOfDeath(benchmark::State &state) {
    capture::CaptureController &c = window().controller();
    for (auto _ : state) {
        state.PauseTiming();
        c.setTxt(25, QStringLiteral("9"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(c.reglaCampo(25));
    }
}
BENCHMARK(BM_LeaveStateOfDeath)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    if (!buildCatalogue(dir.filePath(QStringLiteral("DUVO_bench.mdb")))) return 1;
    Session &s = session();
    s.iPerfilAcceso = 0;
    s.sAnoActual = QStringLiteral("2012");
    s.sTipoHojaSel = QStringLiteral("1");
    ui::ScriptedUi quiet;
    catalog::ScriptedPickerOpener pickers;  // cancels every picker
    death_rules::installFieldRules();
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
