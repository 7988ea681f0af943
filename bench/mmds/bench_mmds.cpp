// An MMDS package of 500 certificates (the most one package holds) built from a
// working database of --rows certificates (default 1,000,000, a fifth of them
// without a basic cause): the whole build (eligibility, reading, recoding, the
// dBASE file and its log row), and beside it the bare limit of the same work:
// SQLite reading the same 500 folios' rows, the same dBASE writer writing them
// as a file of the package's 43 fields in the same code page, and the log row
// inserted (no eligibility test and no recoding, which are the build's own
// rules); then a result file of 500 rows received and its codes stored, which
// has no bare anchor.
//
//   bench_mmds [--rows N] [--db path] [benchmark options]

#include <benchmark/benchmark.h>

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "bench_run.h"
#include "bench_db.h"
#include "common/db/database.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/application.h"
#include "mmds/package_builder.h"
#include "mmds/packages.h"
#include "mmds/reception.h"

using namespace duvo;

namespace {
constexpr long long kRows = 1000000;
QTemporaryDir *gDir = nullptr;
QString gInicio;  // a starting folio in the middle of the year's eligible folios

// The bare limit of the build: the 31 columns the build reads of the same
// rows, written as a dBASE file of the package's 43 fields (each of the first
// 31 fields a value as text, cut to its field; the build too leaves some
// fields empty), and the log row inserted.
void BM_BuildBare(benchmark::State &state) {
    const QList<formats::DbfField> &campos = mmds::camposPaquete();
    const QString ruta = gDir->filePath(QStringLiteral("MMDS_desnudo.dbf"));
    formats::DbfOptions opciones;
    opciones.codePage = formats::CodePage::Windows1252;
    opciones.strictText = true;
    for (auto _ : state) {
        QSqlQuery q(db::cnBD());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT DEFFOLIO, DEFFOLIOCO, DEFSEXO, DEFCLV_EDA, DEFEDAD, DEFATENCIO, "
            "DESCAUSA1, CVETPO_C1, TIEMPO_C1, DESCAUSA2, CVETPO_C2, TIEMPO_C2, "
            "DESCAUSA3, CVETPO_C3, TIEMPO_C3, DESCAUSA4, CVETPO_C4, TIEMPO_C4, "
            "DESCAUSA5, CVETPO_C5, TIEMPO_C5, DESCAUSA6, CVETPO_C6, TIEMPO_C6, "
            "DEFCAUSABAS, DEFDURANTE, DEFDESC_LES, DEFPRESUNT, DEFDESEMPE, DEFLUG_OCU, DEFVIO_FAM "
            "FROM DEFUNCIONES WHERE DEFFOLIO IN (SELECT DISTINCT DEFFOLIO FROM "
            "DEFUNCIONES WHERE (+DEFCAUSABAS = '' OR +DEFCAUSABAS IS NULL) AND DEFFOLIO >= ? "
            "ORDER BY DEFFOLIO LIMIT 500) ORDER BY DEFFOLIO"));
        q.addBindValue(gInicio);
        q.exec();
        formats::DbfWriter w;
        QString e;
        if (!w.open(ruta, campos, QDate::currentDate(), opciones, &e)) {
            state.SkipWithError(qPrintable(e));
            break;
        }
        const int columnas = q.record().count();
        qint64 n = 0;
        QList<QVariant> v;
        while (q.next()) {
            v.clear();
            for (int i = 0; i < campos.size(); ++i)
                v << (i < columnas ? q.value(i).toString().left(campos[i].length) : QString());
            if (!w.appendRecord(v, &e)) break;
            ++n;
        }
        if (!e.isEmpty() || !w.close(&e)) {
            state.SkipWithError(qPrintable(e));
            break;
        }
        db::exec(db::cnBD(), QStringLiteral("INSERT INTO DEF_PAQUETESMMDS (CONSECUTIVO, FECHA_GENERA, RECIBIDO, "
                                            "CANTIDAD, ARCHIVO) VALUES ('0001', ?, 'No', '500', 'MMDS0001.dbf')"),
                 {QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))});
        state.counters["rows"] = double(n);
        state.PauseTiming();
        QFile::remove(ruta);
        db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEF_PAQUETESMMDS"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBare)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BuildPackage(benchmark::State &state) {
    for (auto _ : state) {
        const mmds::ResultadoPaquete r = mmds::generaPaquete(
            db::cnBD(), {QStringLiteral("0001"), QStringLiteral("500"), gInicio, false},
            gDir->path(), formats::CodePage::Windows1252, QDate::currentDate());
        if (r.estado != mmds::ResultadoPaquete::Estado::Generado) {
            state.SkipWithError(qPrintable(r.mensaje.isEmpty() ? mmds::mensajeProblemas(r.problemas)
                                                               : r.mensaje));
            break;
        }
        state.counters["folios"] = double(r.cantidad);
        state.PauseTiming();
        QFile::remove(r.ruta);
        db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEF_PAQUETESMMDS"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPackage)->Unit(benchmark::kMillisecond)->Iterations(5);

// A result file of 500 rows for 500 folios of the database, codes needing no
// review, read and stored (the work tables, the store in one transaction).
ui::ScriptedUi *gUi = nullptr;
void BM_ReceiveResult(benchmark::State &state) {
    QStringList folios;
    QSqlQuery q(db::cnBD());
    q.prepare(QStringLiteral("SELECT DISTINCT DEFFOLIO FROM DEFUNCIONES WHERE DEFFOLIO >= ? "
                             "ORDER BY DEFFOLIO LIMIT 500"));
    q.addBindValue(gInicio);
    q.exec();
    while (q.next()) folios << q.value(0).toString();
    const QString ruta = gDir->filePath(QStringLiteral("MMDS0001.lot"));
    QList<formats::DbfField> campos;
    for (const QString &c : mmds::camposResultado())
        campos << formats::DbfField{c, 'C', c.startsWith(QLatin1String("CAUSA")) ? 120 : 50, 0};
    formats::DbfWriter w;
    QString e;
    w.open(ruta, campos, QDate::currentDate(), &e);
    for (const QString &f : folios) {
        QList<QVariant> v;
        for (const QString &c : mmds::camposResultado())
            v << (c == QLatin1String("FOLCERT")    ? f
                  : c == QLatin1String("CAUSA11")  ? QStringLiteral("HIPERTENSION ARTERIAL")
                  : c == QLatin1String("CODCAU11") ? QStringLiteral("I10")
                  : c == QLatin1String("CAUSADEF") ? QStringLiteral("I10")
                                                   : QString());
        w.appendRecord(v, &e);
    }
    if (!w.close(&e)) {
        state.SkipWithError(qPrintable(e));
        return;
    }
    // The shared database is given back as it was: the touched columns are kept
    // aside and put back after the run.
    QStringList cols{QStringLiteral("DEFCAUSABAS"), QStringLiteral("DEFPRIMERA_AM")};
    for (int n = 1; n <= 6; ++n)
        cols << QStringLiteral("DESCAUSA%1").arg(n) << QStringLiteral("CAUSA%1").arg(n)
             << QStringLiteral("DESCAUSA%1A").arg(n) << QStringLiteral("CAUSA%1A").arg(n);
    db::exec(db::cnBD(), QStringLiteral("DROP TABLE IF EXISTS temp.bench_guarda"));
    db::exec(db::cnBD(),
             QStringLiteral("CREATE TEMP TABLE bench_guarda AS SELECT rowid AS rid, ") +
                 cols.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM DEFUNCIONES WHERE DEFFOLIO IN (SELECT DISTINCT DEFFOLIO "
                                "FROM DEFUNCIONES WHERE DEFFOLIO >= ? ORDER BY DEFFOLIO LIMIT 500)"),
             {gInicio});
    db::exec(db::cnBD(), QStringLiteral("INSERT INTO DEF_PAQUETESMMDS (CONSECUTIVO, RECIBIDO) "
                                        "VALUES ('0001', 'No')"));
    // The ending box: every row of the file stored.
    const QString recibido = QStringLiteral("Archivo recibido exitosamente\n\nSe guardaron los códigos de %1 "
                                            "de %1 registros del archivo.")
                                 .arg(folios.size());
    for (auto _ : state) {
        gUi->files.enqueue(ruta);
        mmds::recibeResultadoMMDS(db::cnBD(), gDir->path());
        if (gUi->lastMessage() != recibido) {
            state.SkipWithError(qPrintable(gUi->lastMessage()));
            break;
        }
        state.counters["rows"] = double(folios.size());
    }
    QStringList back;
    for (const QString &c : cols)
        back << c + QStringLiteral(" = (SELECT ") + c +
                    QStringLiteral(" FROM bench_guarda WHERE rid = DEFUNCIONES.rowid)");
    db::exec(db::cnBD(), QStringLiteral("UPDATE DEFUNCIONES SET ") + back.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE rowid IN (SELECT rid FROM bench_guarda)"));
    db::exec(db::cnBD(), QStringLiteral("DROP TABLE temp.bench_guarda"));
    db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEF_PAQUETESMMDS"));
}
BENCHMARK(BM_ReceiveResult)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, kRows);
    int n = args.restCount();
    ui::Application app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_capture_%1.mdb"), {})) return 1;
    ui::ScriptedUi quiet;
    gUi = &quiet;
    mmds::prCreaTablaPaquetesMMDS(db::cnBD());
    db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEF_PAQUETESMMDS"));
    // The middle eligible folio.
    gInicio = db::scalar(db::cnBD(),
                         QStringLiteral("SELECT DEFFOLIO FROM DEFUNCIONES WHERE DEFCAUSABAS = '' "
                                        "OR DEFCAUSABAS IS NULL ORDER BY DEFFOLIO LIMIT 1 OFFSET "
                                        "(SELECT COUNT(*) / 2 FROM DEFUNCIONES WHERE "
                                        "DEFCAUSABAS = '' OR DEFCAUSABAS IS NULL)"))
                  .toString();
    if (gInicio.isEmpty()) {
        fprintf(stderr, "no certificate without a basic cause\n");
        return 1;
    }
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&n, args.rest.data());
    const int fallo = duvo::bench::runBenchmarks();
    benchmark::Shutdown();
    return fallo;
}
