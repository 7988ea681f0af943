// The reviewed reception's two heavy parts on the shared connection, beside
// the bare work in SQLite:
//  - building the review table (every received record compared with the
//    stored records of its folio), against one plain join of the received
//    and the stored records by folio testing the same columns;
//  - completing a review in which every row says "S", against one DELETE of
//    the stored records of the received folios plus one INSERT ... SELECT of
//    the received records.
//
//   bench_review [--rows N] [--received M] [--db PATH] [--rounds R]
//
// N stored certificates (default 1,000,000), M received (default 100,000):
// the first M stored records, each with another name so that every one of
// them stays in the review. Every write is rolled back: the working database
// stays as it was. Prints the mean seconds of each side and their ratio.

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

#include "bench_db.h"
#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/review_groups.h"
#include "exchange/review.h"

using namespace duvo;

namespace {

namespace cs = db::columnsets;

bool sql(const QString &s, const QVariantList &v = {}) {
    QSqlError e;
    if (db::exec(db::cnBD(), s, v, &e)) return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(s.left(300)), qPrintable(e.text()));
    return false;
}

QString lista(const QStringList &cols) {
    QStringList r;
    for (const QString &c : cols) r << db::ident(c);
    return r.join(QStringLiteral(", "));
}

// The received records, as the reception leaves them: untyped columns in the
// temp schema, indexed by folio.
bool preparaRecibidos(qlonglong m) {
    const QStringList &cols = cs::defuncionesEscritas();
    for (const char *t : {"DEFUNCIONESORIG", "DEFUNCIONES_REVISA", "DEF_MANTENER_CIE_EXISTENTE"})
        if (!sql(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t))) return false;
    return sql(QStringLiteral("CREATE TABLE temp.DEFUNCIONESORIG (") + lista(cols) + QLatin1Char(')')) &&
           sql(QStringLiteral("INSERT INTO temp.DEFUNCIONESORIG SELECT ") + lista(cols) +
                   QStringLiteral(" FROM main.DEFUNCIONES ORDER BY rowid LIMIT ?"),
               {m}) &&
           sql(QStringLiteral("UPDATE temp.DEFUNCIONESORIG SET DEFNOMBRE = 'REVISADO ' || rowid")) &&
           sql(QStringLiteral("CREATE INDEX temp.IX_DEFUNCIONESORIG_FOLIO ON DEFUNCIONESORIG (DEFFOLIO)"));
}

exchange::ContextoRevision contexto() {
    exchange::ContextoRevision c;
    c.perfilReceptor = 1;
    c.perfilRemitente = 2;
    if (qEnvironmentVariableIsSet("DUVO_BENCH_STEPS")) {
        static QElapsedTimer t;
        t.start();
        c.estado = [](const QString &e) { std::printf("    %7.3f s  %s\n", t.nsecsElapsed() / 1e9, qPrintable(e)); };
    }
    return c;
}

double construye(qlonglong *filas) {
    sql(QStringLiteral("BEGIN"));
    QElapsedTimer t;
    t.start();
    exchange::CuentasRevision c;
    QSqlError e;
    const bool ok = exchange::construyeRevision(db::cnBD(), contexto(), &c, &e);
    const double s = t.nsecsElapsed() / 1e9;
    *filas = db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONES_REVISA")).toLongLong();
    sql(QStringLiteral("ROLLBACK"));
    if (!ok) std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return ok ? s : -1;
}

// One join of the received and the stored records by folio that tells, for
// each comparison group, how many pairs differ in it (plain IS NOT on every
// compared column).
double unionDesnuda(qlonglong *pares) {
    QStringList grupos{QStringLiteral("count(*)")};
    for (const auto &g : db::reviewgroups::gruposDefunciones()) {
        QStringList dif;
        for (const auto &c : g.columnas)
            dif << QStringLiteral("d.") + db::ident(c.nombre) + QStringLiteral(" IS NOT o.") + db::ident(c.nombre);
        grupos << QStringLiteral("total(") + dif.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    QElapsedTimer t;
    t.start();
    *pares = db::scalar(db::cnBD(), QStringLiteral("SELECT ") + grupos.join(QStringLiteral(", ")) +
                                        QStringLiteral(" FROM temp.DEFUNCIONESORIG o JOIN main.DEFUNCIONES d "
                                                       "ON d.DEFFOLIO = o.DEFFOLIO"))
                 .toLongLong();
    return t.nsecsElapsed() / 1e9;
}

double aplicaS(qlonglong *s) {
    sql(QStringLiteral("BEGIN"));
    exchange::CuentasRevision c;
    QSqlError e;
    QString m;
    bool ok = exchange::construyeRevision(db::cnBD(), contexto(), &c, &e) &&
              sql(QStringLiteral("UPDATE temp.DEFUNCIONES_REVISA SET accion = 'S'"));
    QElapsedTimer t;
    t.start();
    ok = ok && exchange::completaRevision(db::cnBD(), contexto(), false, &c, &e, &m);
    const double x = t.nsecsElapsed() / 1e9;
    sql(QStringLiteral("ROLLBACK"));
    *s = c.s;
    if (!ok) std::fprintf(stderr, "%s %s\n", qPrintable(e.text()), qPrintable(m));
    return ok ? x : -1;
}

double reemplazoDesnudo() {
    const QString cols = lista(cs::defuncionesEscritas());
    sql(QStringLiteral("BEGIN"));
    QElapsedTimer t;
    t.start();
    const bool ok = sql(QStringLiteral("DELETE FROM main.DEFUNCIONES WHERE DEFFOLIO IN (SELECT DEFFOLIO FROM "
                                       "temp.DEFUNCIONESORIG)")) &&
                    sql(QStringLiteral("INSERT INTO main.DEFUNCIONES (") + cols + QStringLiteral(") SELECT ") + cols +
                        QStringLiteral(" FROM temp.DEFUNCIONESORIG"));
    const double s = t.nsecsElapsed() / 1e9;
    sql(QStringLiteral("ROLLBACK"));
    return ok ? s : -1;
}

}  // namespace

int main(int argc, char **argv) {
    auto args = bench::readCertificateArgs(argc, argv, 1000000);
    const int rondas = std::max(1, int(bench::takeNumber(args, "--rounds", 1)));
    const qlonglong recibidos = bench::takeNumber(args, "--received", 100000);
    int n = args.restCount();
    QCoreApplication app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_review_%1.mdb"))) return 1;
    // A larger page cache, as the reception's merge sets it.
    sql(QStringLiteral("PRAGMA main.cache_size = -131072"));
    if (!preparaRecibidos(recibidos)) return 1;
    std::printf("%lld stored, %lld received\n",
                db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES")).toLongLong(),
                db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONESORIG")).toLongLong());
    double a = 0, b = 0, c = 0, d = 0;
    for (int r = 0; r < rondas; ++r) {
        qlonglong filas = 0, pares = 0, s = 0;
        const double x = construye(&filas);
        const double y = unionDesnuda(&pares);
        const double z = aplicaS(&s);
        const double w = reemplazoDesnudo();
        if (x < 0 || y < 0 || z < 0 || w < 0) return 1;
        std::printf("round %d: review table %.3f s (%lld rows), bare join %.3f s (%lld pairs); "
                    "apply %lld S %.3f s, bare delete + insert %.3f s\n",
                    r + 1, x, filas, y, pares, s, z, w);
        a += x, b += y, c += z, d += w;
    }
    std::printf("mean: review table %.3f s vs bare join %.3f s, ratio %.2f; apply S %.3f s vs bare %.3f s, "
                "ratio %.2f (aim <= 2)\n",
                a / rondas, b / rondas, a / b, c / rondas, d / rondas, c / d);
    db::closeCnBD();
    return 0;
}
