// The surveillance case list: its certificates (default 1,200,000) with the
// surveillance catalogue filled so that about one death in twenty has a basic
// cause under surveillance, written as the workbook, beside the bare reading
// of the same deaths' case columns plus a bare workbook write of them.
//
//   bench_case_list [--rows N] [--db path] [benchmark options]

#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "formats/xlsx_writer.h"
#include "reports/case_list.h"

using namespace duvo;

namespace {
constexpr long long kRows = 1200000;
QTemporaryDir *gDir = nullptr;

// The same deaths as the list: a basic cause, a cause line or the mark.
QString condicion() {
    QStringList r;
    for (const char *c : {"DEFCAUSABAS", "CAUSA1", "CAUSA1A", "CAUSA2", "CAUSA2A", "CAUSA3", "CAUSA3A", "CAUSA4",
                          "CAUSA4A", "CAUSA5", "CAUSA5A", "CAUSA6", "CAUSA6A"})
        r << QStringLiteral("%1 IN (SELECT Causas FROM CatVig_Epi)").arg(QString::fromLatin1(c));
    r << QStringLiteral("DEFVEREPI = '1'");
    return r.join(QStringLiteral(" OR "));
}

void BM_BareSelectAndWrite(benchmark::State &state) {
    const QString path = gDir->filePath(QStringLiteral("bare.xlsx"));
    const QStringList cols = reportes::columnasEpidemiologia().mid(0, 92);
    for (auto _ : state) {
        QSqlQuery q(db::cnBD());
        q.setForwardOnly(true);
        // 92 columns of DEFUNCIONES, as many as the list's sheet.
        const QStringList todas = db::columns(db::cnBD(), QStringLiteral("DEFUNCIONES")).mid(0, 92);
        QStringList quoted;
        for (const QString &c : todas) quoted << db::ident(c);
        q.exec(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM DEFUNCIONES WHERE ") + condicion());
        formats::XlsxWriter w;
        QString e;
        w.open(path, &e);
        w.addSheet(QStringLiteral("ExcelTabla"), &e);
        w.writeHeader(todas, &e);
        QList<formats::XlsxCell> celdas(todas.size());
        qint64 n = 0;
        while (q.next()) {
            for (int i = 0; i < celdas.size(); ++i) celdas[i] = formats::XlsxCell::fromVariant(q.value(i));
            w.appendRow(celdas, &e);
            ++n;
        }
        if (!w.close(&e)) state.SkipWithError(qPrintable(e));
        state.counters["rows"] = double(n);
    }
}
BENCHMARK(BM_BareSelectAndWrite)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SurveillanceList(benchmark::State &state) {
    const QString path = gDir->filePath(QStringLiteral("EPIDEMIOLOGICAS.xlsx"));
    for (auto _ : state) {
        const reportes::ResultadoCasos r =
            reportes::escribeCasos(db::cnBD(), reportes::ListaCasos::Epidemiologicas, {}, path);
        if (!r.ok) state.SkipWithError(qPrintable(r.descripcion));
        state.counters["rows"] = double(r.filas);
    }
}
BENCHMARK(BM_SurveillanceList)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MaternalList(benchmark::State &state) {
    const QString path = gDir->filePath(QStringLiteral("MATERNAS.xlsx"));
    for (auto _ : state) {
        const reportes::ResultadoCasos r =
            reportes::escribeCasos(db::cnBD(), reportes::ListaCasos::Maternas, {}, path);
        if (!r.ok) state.SkipWithError(qPrintable(r.descripcion));
        state.counters["rows"] = double(r.filas);
    }
}
BENCHMARK(BM_MaternalList)->Unit(benchmark::kMillisecond)->Iterations(2);

// The rarest basic causes go into the surveillance catalogue until they cover
// about one death in twenty.
bool llenaCatalogo(qlonglong certificados) {
    QSqlDatabase db = db::cnBD();
    if (!db::exec(db, QStringLiteral("DELETE FROM CatVig_Epi")) || !db::exec(db, QStringLiteral("DELETE FROM CatVig_Epi2")))
        return false;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT DEFCAUSABAS, COUNT(*) FROM DEFUNCIONES GROUP BY DEFCAUSABAS ORDER BY 2"));
    QStringList codigos;
    qlonglong suma = 0;
    while (q.next() && suma < certificados / 20) {
        codigos << q.value(0).toString();
        suma += q.value(1).toLongLong();
    }
    q.finish();
    db.transaction();
    for (const QString &c : codigos)
        db::exec(db, QStringLiteral("INSERT INTO CatVig_Epi (Causas, Vigilancia) VALUES (?, 'VIGILANCIA')"), {c});
    return db.commit();
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_capture_%1.mdb"), {})) return 1;
    ui::ScriptedUi quiet;
    if (!llenaCatalogo(args.rows)) {
        fprintf(stderr, "No se pudo llenar CatVig_Epi\n");
        return 1;
    }
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
