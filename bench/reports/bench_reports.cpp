// Rendering a national catalogue printout of about 300 pages: rows read, pages
// laid out, every page painted (as the preview and the PDF do), and the PDF
// written. Run offscreen: QT_QPA_PLATFORM=offscreen bench_reports
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench_run.h"
#include "common/windows/application.h"
#include "common/db/database.h"
#include "reports_engine/engine.h"

using namespace duvo;

namespace {

// Builds, once per process, a temporary SQLite catalogue and a JSON report definition beside it,
// then times three stages of printing that catalogue. The first benchmark renders the whole report
// through the engine. The other two render once outside their timed loops and then time only
// painting every page or writing the PDF. All three share this one fixture and its temporary
// directory.
struct Fixture {
    QTemporaryDir dir;
    // Declared after dir, so the directory exists before the engine is pointed at it.
    report::Engine engine{report::DefinitionSource(dir.path())};
    Fixture() {
        const QString path = dir.filePath(QStringLiteral("cat.db"));
        QFile(path).open(QIODevice::WriteOnly);
        QString err;
        db::openFile(path, QStringLiteral("bench"), &err);
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench"));
        db::exec(db, QStringLiteral("CREATE TABLE CATLOCAL (EDO TEXT, MPO TEXT, LOC TEXT, DESCRIP TEXT)"));
        db::Transaction tx(db);
        // 19,500 rows spread over 33 states, 15 municipalities and 40 localities, zero-padded so
        // text order matches numeric order; e.g. i = 1234 gives EDO "03", MPO "001", LOC "0035".
        for (int i = 0; i < 19500; ++i)
            db::exec(db, QStringLiteral("INSERT INTO CATLOCAL VALUES (?, ?, ?, ?)"),
                     {QStringLiteral("%1").arg(i / 600 + 1, 2, 10, QLatin1Char('0')),
                      QStringLiteral("%1").arg(i / 40 % 15 + 1, 3, 10, QLatin1Char('0')),
                      QStringLiteral("%1").arg(i % 40 + 1, 4, 10, QLatin1Char('0')),
                      QStringLiteral("LOCALIDAD NÚMERO %1 DEL MUNICIPIO CON NOMBRE LARGO").arg(i)});
        tx.commit();
        QFile def(dir.filePath(QStringLiteral("rptCatLocalidades.json")));
        def.open(QIODevice::WriteOnly);
        // Saved under the same name render() requests, and grouped by EDO, so each of the 33
        // states starts with a header.
        def.write(R"({
          "data": {"sql": "SELECT EDO, MPO, LOC, DESCRIP FROM CATLOCAL ORDER BY EDO, MPO, LOC"},
          "groups": [{"field": "EDO", "header": [{"text": "Entidad {field:EDO}", "bold": true, "y": 1}]}],
          "bands": {"pageHeader": [{"text": "{title}", "pt": 12, "bold": true, "align": "center"}],
                    "pageFooter": [{"text": "{today}"}, {"text": "Página {page} de {pages}", "align": "right"}]},
          "table": {"columns": [{"caption": "Entidad", "field": "EDO", "w": 8}, {"caption": "Municipio", "field": "MPO", "w": 10},
                                {"caption": "Localidad", "field": "LOC", "w": 10},
                                {"caption": "Descripción", "field": "DESCRIP", "w": 60, "wrap": true}]}
        })");
    }
    report::RenderResult render() {
        report::Request r;
        r.name = QStringLiteral("rptCatLocalidades");
        r.title = QStringLiteral("CATÁLOGO DE LOCALIDADES");
        r.connection = QStringLiteral("bench");
        return engine.render(r);
    }
};

// A function-local static: the database is built on the first call and reused by every benchmark
// after it.
Fixture &fixture() {
    static Fixture f;
    return f;
}

void BM_RenderCatalogue(benchmark::State &state) {
    for (auto _ : state) {
        auto r = fixture().render();
        if (!r.ok()) state.SkipWithError(r.error.toUtf8().constData());
        // Reports zero pages when rendering failed, since there is then no document to count.
        state.counters["pages"] = r.ok() ? r.document->pageCount() : 0;
    }
}
BENCHMARK(BM_RenderCatalogue)->Unit(benchmark::kMillisecond);

void BM_PaintEveryPage(benchmark::State &state) {
    // Rendered before the timed loop, so only the painting is measured.
    auto r = fixture().render();
    QImage img(850, 1100, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int p = 0; p < r.document->pageCount(); ++p) {
            QPainter painter(&img);
            // Cleared for each page so nothing from the previous page stays in the image.
            img.fill(Qt::white);
            r.document->paintPage(painter, p, QRectF(0, 0, 850, 1100));
        }
    }
    state.counters["pages"] = r.document->pageCount();
}
BENCHMARK(BM_PaintEveryPage)->Unit(benchmark::kMillisecond);

void BM_WritePdf(benchmark::State &state) {
    auto r = fixture().render();
    const QString path = fixture().dir.filePath(QStringLiteral("out.pdf"));
    // Each iteration overwrites the same file in the fixture's directory.
    for (auto _ : state) r.document->writePdf(path);
    state.counters["pages"] = r.document->pageCount();
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // Offscreen is used only when no platform was chosen, so an explicit setting still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's application object: it registers the ui() service the
    // engine reports through.
    duvo::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The benchmark run's result becomes the exit status.
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
