// The differences workbook of a reviewed reception ("Ver en Excel"): N compared
// folios (default 10,000), every received record differing from its stored one
// in a few columns, beside the bare cost of reading the same rows (the review
// table, the stored and the received records of the compared columns) from
// SQLite.
//
//   bench_review_workbook [--rows N] [--db PATH] [--rounds R]
//
// Prints the mean seconds of each and their ratio.

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

#include "bench_db.h"
#include "common/db/database.h"
#include "exchange/review.h"
#include "exchange/review_workbook.h"

using namespace duvo;

namespace {

bool sql(const QString &s) {
    QSqlError e;
    if (db::exec(db::cnBD(), s, {}, &e)) return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(s), qPrintable(e.text()));
    return false;
}

// The work tables as a reviewed reception leaves them: the received copies
// (indexed by folio, as the reception does), three columns changed on every
// record, and a review row per folio, none new or locked.
bool preparaRevision(qlonglong n) {
    return sql(QStringLiteral("DROP TABLE IF EXISTS temp.DEFUNCIONESORIG")) &&
           sql(QStringLiteral("DROP TABLE IF EXISTS temp.DEFUNCIONES_REVISA")) &&
           sql(QStringLiteral("CREATE TEMP TABLE DEFUNCIONESORIG AS SELECT * FROM main.DEFUNCIONES "
                              "ORDER BY rowid LIMIT %1").arg(n)) &&
           sql(QStringLiteral("CREATE INDEX temp.IX_DEFUNCIONESORIG_FOLIO ON DEFUNCIONESORIG (DEFFOLIO)")) &&
           sql(QStringLiteral("UPDATE temp.DEFUNCIONESORIG SET DEFNOMBRE = 'RECIBIDO', "
                              "DEFEDAD = coalesce(DEFEDAD, 0) + 1, DEFOCUPACI = NULL")) &&
           sql(QStringLiteral("CREATE TEMP TABLE DEFUNCIONES_REVISA (DEFFOLIO TEXT, todos TEXT, tipo_de_hoja TEXT, "
                              "lugar_de_captura TEXT, codigos_de_la_cie TEXT, banderas_de_vigilancia TEXT, "
                              "maternas_ap_22 TEXT, otro_dato_diferente TEXT, registro_bloqueado TEXT, nuevo TEXT, "
                              "accion TEXT)")) &&
           sql(QStringLiteral("INSERT INTO temp.DEFUNCIONES_REVISA (DEFFOLIO, todos, otro_dato_diferente, accion) "
                              "SELECT DEFFOLIO, 'X', 'ODD', 'S' FROM temp.DEFUNCIONESORIG"));
}

qint64 lee(const QString &s) {
    QSqlQuery q(db::cnBD());
    q.setForwardOnly(true);
    q.exec(s);
    const int columnas = q.record().count();
    qint64 n = 0;
    while (q.next())
        for (int i = 0; i < columnas; ++i) n += q.value(i).toString().size();
    return n;
}

// The same rows read once, in one pass per table.
void lecturaDesnuda() {
    QStringList cols;
    for (const QString &c : exchange::columnasDiferencias(false)) cols << db::ident(c);
    const QString lista = cols.join(QStringLiteral(", "));
    qint64 n = lee(QStringLiteral("SELECT * FROM temp.DEFUNCIONES_REVISA"));
    n += lee(QStringLiteral("SELECT ") + lista +
             QStringLiteral(" FROM main.DEFUNCIONES WHERE DEFFOLIO IN (SELECT DEFFOLIO FROM temp.DEFUNCIONES_REVISA)"));
    n += lee(QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM temp.DEFUNCIONESORIG"));
    if (n < 0) std::puts("");
}

}  // namespace

int main(int argc, char **argv) {
    bench::CertificateArgs args = bench::readCertificateArgs(argc, argv, 10000);
    const int rondas = std::max(1, int(bench::takeNumber(args, "--rounds", 3)));
    int n = args.restCount();
    QCoreApplication app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_capture_%1.mdb"))) return 1;
    if (!preparaRevision(args.rows)) return 1;

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("diferencias.xlsx"));
    double leer = 0, libro = 0;
    qint64 folios = 0;
    for (int r = 0; r < rondas; ++r) {
        QElapsedTimer t;
        t.start();
        lecturaDesnuda();
        leer += t.nsecsElapsed() / 1e9;
        t.restart();
        const exchange::ResultadoDiferencias res = exchange::escribeDiferencias(db::cnBD(), false, ruta);
        libro += t.nsecsElapsed() / 1e9;
        if (!res.ok) {
            std::fprintf(stderr, "%d - %s\n", res.numero, qPrintable(res.descripcion));
            return 1;
        }
        folios = res.folios;
    }
    leer /= rondas;
    libro /= rondas;
    std::printf("compared folios: %lld, workbook %.1f MB\n", folios, QFile(ruta).size() / 1e6);
    std::printf("bare SQLite read of the same rows: %.3f s\n", leer);
    std::printf("differences workbook:              %.3f s\n", libro);
    std::printf("ratio: %.1f\n", leer > 0 ? libro / leer : 0.0);
    return 0;
}
