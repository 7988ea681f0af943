// The refill of the pivot-table source TABDIN_DUVO over a national year
// (1,200,000 certificates), each way beside its bare anchor in the same run,
// rounds interleaved so that the machine's load falls on all alike:
//
// - the menu item's way: the refill in a worker thread on a connection of its
//   own while this thread runs its event loop (a 10 ms timer stands for the
//   painting; "gap" is the longest stretch between two of its ticks);
// - the refill on the shared connection, events processed from inside the
//   statement (the way taken when no second connection can be opened);
// - the bare anchor: the very statement that produces the table's rows (every
//   column computed as the refill computes it: catalogue joins, month name and
//   the three groups) into an empty table declared like TABDIN_DUVO, in one
//   transaction, committed. The table is dropped afterwards, outside the time.
//
// Before timing, the table is filled once, so that every timed run replaces a
// full table as the menu item does. Prints each median, the ratio to the bare
// anchor and the load average.
//
//   bench_pivot_table [--rows N] [--db path] [--rounds R]
//
// The database (default: a file in the system's temporary folder named by the
// row count) is built by gen_data --national the first time and reused; the
// pivot-table source is added to it when missing. The runs write to it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench_db.h"
#include "bench_rounds.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "reports/pivot_table.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {
constexpr long long kRows = 1200000;
const QString kCopia = QStringLiteral("TABDIN_BARE");

// The menu item's way; `gap` gains the longest stretch without a timer tick.
bool aparte(qint64 *gap) {
    QElapsedTimer t;
    t.start();
    qint64 last = 0, maxGap = 0;
    QTimer latido;
    latido.setInterval(10);
    QObject::connect(&latido, &QTimer::timeout, [&] {
        maxGap = std::max(maxGap, t.elapsed() - last);
        last = t.elapsed();
    });
    latido.start();
    QSqlError e;
    const bool ok = generaTablaDinamicaAparte(db::cnBD(), {}, {}, &e);
    if (!ok) std::fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
    *gap = std::max(*gap, std::max(maxGap, t.elapsed() - last));
    return ok;
}

// The refill on the shared connection, painting from inside the statement.
bool enHilo(qint64 *gap) {
    QElapsedTimer t;
    t.start();
    qint64 last = 0, maxGap = 0;
    auto pinta = [&] {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        maxGap = std::max(maxGap, t.elapsed() - last);
        last = t.elapsed();
    };
    QSqlError e;
    const bool ok = generaTablaDinamica(db::cnBD(), [&](const QString &) { pinta(); }, pinta, &e);
    if (!ok) std::fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
    *gap = std::max(*gap, std::max(maxGap, t.elapsed() - last));
    return ok;
}

// The table's declaration under the bare table's name.
QString declaracionCopia() {
    QString sql = db::scalar(db::cnBD(), QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                                        "name = 'TABDIN_DUVO'"))
                      .toString();
    const int abre = sql.indexOf(QLatin1Char('('));
    return QStringLiteral("CREATE TABLE ") + kCopia + QLatin1Char(' ') + sql.mid(abre);
}

// The bare fill into an empty table; dropped afterwards outside the time.
bool bare(const QString &declaracion, const QString &llenado, double *ms) {
    QSqlError e;
    QElapsedTimer t;
    t.start();
    {
        db::Transaction tx(db::cnBD());
        if (!tx.ok() || !db::exec(db::cnBD(), declaracion, {}, &e) || !db::exec(db::cnBD(), llenado, {}, &e) ||
            !tx.commit(&e)) {
            std::fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
            return false;
        }
    }
    *ms = double(t.nsecsElapsed()) / 1e6;
    return db::exec(db::cnBD(), QStringLiteral("DROP TABLE ") + kCopia, {}, &e);
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    const int rondas = int(bench::takeNumber(args, "--rounds", 3));
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_pivot_%1.mdb"), {QStringLiteral("--national")})) return 1;
    QSqlError e;
    if (!db::tableExists(db::cnBD(), QStringLiteral("TABDIN_DUVO")) && !db::applySchema(db::cnBD(), &e)) {
        std::fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
        return 1;
    }
    ui::ScriptedUi quiet;
    db::exec(db::cnBD(), QStringLiteral("DROP TABLE IF EXISTS ") + kCopia);
    const QString declaracion = declaracionCopia();
    const QString llenado = sentenciaLlenado(kCopia);
    // A full table to replace and a warm file cache.
    qint64 gapAparte = 0, gapHilo = 0;
    if (!aparte(&gapAparte)) return 1;
    gapAparte = 0;

    struct Medida {
        const char *nombre;
        std::function<bool(double *)> paso;  // sets the time itself when it keeps some out
        std::vector<double> ms;
    };
    auto cronometra = [](const std::function<bool()> &f) {
        return [f](double *ms) {
            QElapsedTimer t;
            t.start();
            const bool ok = f();
            *ms = double(t.nsecsElapsed()) / 1e6;
            return ok;
        };
    };
    std::vector<Medida> medidas = {
        {"refill, worker thread (menu), DUVO", cronometra([&] { return aparte(&gapAparte); }), {}},
        {"refill, same thread, DUVO", cronometra([&] { return enHilo(&gapHilo); }), {}},
        {"bare fill of an empty table", [&](double *ms) { return bare(declaracion, llenado, ms); }, {}},
    };
    bench::printLoad("before");
    for (int r = 0; r < rondas; ++r)
        for (Medida &m : medidas) {
            double ms = 0;
            if (!m.paso(&ms)) {
                std::fprintf(stderr, "%s failed\n", m.nombre);
                return 1;
            }
            m.ms.push_back(ms);
        }
    bench::printLoad("after");
    for (const Medida &m : medidas) {
        std::printf("%-36s median %8.0f ms  (", m.nombre, bench::median(m.ms));
        for (double v : m.ms) std::printf(" %.0f", v);
        std::printf(" )\n");
    }
    std::printf("rows: %lld\n",
                db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM TABDIN_DUVO")).toLongLong());
    std::printf("longest stretch without painting: worker thread %lld ms, same thread %lld ms (under 200 ms)\n",
                gapAparte, gapHilo);
    std::printf("ratio worker thread (menu): %.2fx (at most 1.2x)\n", bench::median(medidas[0].ms) / bench::median(medidas[2].ms));
    std::printf("ratio same thread:          %.2fx\n", bench::median(medidas[1].ms) / bench::median(medidas[2].ms));
    return 0;
}
