// The reception of a package as the reception window runs it (intake of the
// zip, checks, staging copy, merge and history in one transaction), beside the
// bare work: SQLite inserting the same rows into the same working database
// from the package database attached.
//
//   bench_reception [--rows N] [--received M] [--db PATH] [--rounds R]
//
// Mode 11: M received certificates with new folios into a working database of
// N (default 1,000,000 and 100,000). Mode 13: the same M certificates with
// their own folios over a working database that holds them. Prints the mean
// seconds of each and their ratio (aim: at most 2).

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include "bench_db.h"
#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/session.h"
#include "exchange/reception.h"
#include "exchange/send_package.h"
#include "formats/archive.h"

using namespace duvo;

namespace {

struct Si : exchange::DecisorRecepcion {
    void avisaRemitenteAntiguo() override {}
    bool aceptaDudoso(const QString &) override { return true; }
    bool confirmaReemplazo(const QString &) override { return true; }
    exchange::DecisionRevision revisa(QSqlDatabase, const exchange::ContextoRevision &, bool *) override {
        return exchange::DecisionRevision::Cancelada;
    }
};

bool sql(QSqlDatabase d, const QString &s, const QVariantList &v = {}) {
    QSqlError e;
    if (db::exec(d, s, v, &e)) return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(s), qPrintable(e.text()));
    return false;
}

// A package of the first `m` certificates of `fuente`; with `nuevos` their
// folios are made new ("R" and eight digits).
QString haceZip(const QString &fuente, qlonglong m, bool nuevos, const QString &dir,
                const StartParameters &emisor) {
    const QString stem = nuevos ? QStringLiteral("ENVIOCDnuevos") : QStringLiteral("ENVIOCDmismos");
    const QString base = QDir(dir).filePath(stem + ".mdb");
    QFile::remove(base);
    exchange::OrdenPaquete o;
    o.rutaBD = fuente;
    o.rutaBase = base;
    o.condiciones = {exchange::Condicion{QStringLiteral("d.rowid <= ?"), {m}}};
    o.conFetales = false;
    o.parametros = emisor;
    if (auto f = exchange::escribePaquete(o)) {
        std::fprintf(stderr, "%s\n", qPrintable(f->texto()));
        return {};
    }
    {
        QSqlDatabase p = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pkg"));
        p.setDatabaseName(base);
        p.open();
        if (nuevos) sql(p, QStringLiteral("UPDATE DEFUNCIONES SET DEFFOLIO = printf('R%08d', rowid)"));
        sql(p, QStringLiteral("DELETE FROM DEFUNCIONESBorradosCancelados"));
        p.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pkg"));
    const QString zip = QDir(dir).filePath(stem + ".ZIP");
    if (auto f = exchange::empacaEnvio(base, zip)) {
        std::fprintf(stderr, "%s\n", qPrintable(f->texto()));
        return {};
    }
    return zip;
}

double recibe(const QString &trabajo, const QString &zip, const QString &dir, int perfil) {
    QString err;
    if (!db::openCnBD(trabajo, &err)) return -1;
    exchange::OrdenRecepcion o;
    o.rutaZip = zip;
    o.rutaDatos = dir;
    o.nombreBD = QStringLiteral("DUVObench.mdb");
    o.receptor = session();
    o.receptor.iPerfilAcceso = perfil;
    Si si;
    QElapsedTimer t;
    t.start();
    if (qEnvironmentVariableIsSet("DUVO_BENCH_STEPS"))
        o.estado = [&t](const QString &e) { std::printf("    %7.3f s  %s\n", t.nsecsElapsed() / 1e9, qPrintable(e)); };
    const auto r = exchange::recibePaquete(o, si);
    const double s = t.nsecsElapsed() / 1e9;
    db::closeCnBD();
    if (r.estado != exchange::ResultadoRecepcion::Estado::Recibida) {
        std::fprintf(stderr, "%s\n", qPrintable(r.mensaje));
        return -1;
    }
    std::printf("  mode %d: new %lld, copied %lld\n", r.modo, r.cuentas.nuevos, r.cuentas.copiados);
    return s;
}

// The bare insert (mode 11) or replace (13) of the package's rows.
double desnudo(const QString &trabajo, const QString &zip, const QString &dir, bool reemplazo) {
    QString err;
    const QString nombre = QFileInfo(zip).completeBaseName() + ".mdb";
    if (!formats::extractMember(zip, nombre, dir, QStringLiteral("bare.db"), qint64(4) << 30, &err)) return -1;
    QElapsedTimer t;
    t.start();
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        d.setDatabaseName(trabajo);
        d.open();
        sql(d, QStringLiteral("ATTACH DATABASE ? AS p"), {QDir(dir).filePath(QStringLiteral("bare.db"))});
        QStringList cols;
        for (const QString &c : db::columnsets::defuncionesEscritas()) cols << db::ident(c);
        sql(d, QStringLiteral("BEGIN"));
        if (reemplazo) sql(d, QStringLiteral("DELETE FROM DEFUNCIONES WHERE DEFFOLIO IN (SELECT DEFFOLIO FROM p.DEFUNCIONES)"));
        sql(d, QStringLiteral("INSERT INTO DEFUNCIONES (") + cols.join(',') + QStringLiteral(") SELECT ") +
                   cols.join(',') + QStringLiteral(" FROM p.DEFUNCIONES"));
        sql(d, QStringLiteral("ROLLBACK"));
        sql(d, QStringLiteral("DETACH DATABASE p"));
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    const double s = t.nsecsElapsed() / 1e9;
    QFile::remove(QDir(dir).filePath(QStringLiteral("bare.db")));
    return s;
}

}  // namespace

int main(int argc, char **argv) {
    auto args = bench::readCertificateArgs(argc, argv, 1000000);
    const int rondas = std::max(1, int(bench::takeNumber(args, "--rounds", 1)));
    const qlonglong recibidos = bench::takeNumber(args, "--received", 100000);
    int n = args.restCount();
    QCoreApplication app(n, args.rest.data());
    const QStringList gen = {QStringLiteral("--year"), QStringLiteral("2012"), QStringLiteral("--state"),
                             QStringLiteral("09")};
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_reception_%1.mdb"), gen)) return 1;
    const QString fuente = db::cnBD().databaseName();
    db::closeCnBD();
    Session &s = session();
    s.sAnoActual = QStringLiteral("2012");
    s.sEstadoActual = QStringLiteral("09");
    s.sJurActual = QStringLiteral("01");
    s.sFechaCierre = QStringLiteral("15/02/2013");
    QTemporaryDir dir;
    StartParameters emisor = s;
    emisor.iPerfilAcceso = 3;
    const QString zipNuevos = haceZip(fuente, recibidos, true, dir.path(), emisor);
    emisor.iPerfilAcceso = 1;
    const QString zipMismos = haceZip(fuente, recibidos, false, dir.path(), emisor);
    if (zipNuevos.isEmpty() || zipMismos.isEmpty()) return 1;
    const QString trabajo = QDir(dir.path()).filePath(QStringLiteral("DUVObench.mdb"));
    double a11 = 0, b11 = 0, a13 = 0, b13 = 0;
    for (int r = 0; r < rondas; ++r) {
        // Each reception works on a fresh copy of the working database.
        QFile::remove(trabajo);
        QFile::copy(fuente, trabajo);
        const double x = recibe(trabajo, zipNuevos, dir.path(), 1);
        QFile::remove(trabajo);
        QFile::copy(fuente, trabajo);
        const double y = desnudo(trabajo, zipNuevos, dir.path(), false);
        QFile::remove(trabajo);
        QFile::copy(fuente, trabajo);
        const double z = recibe(trabajo, zipMismos, dir.path(), 3);
        QFile::remove(trabajo);
        QFile::copy(fuente, trabajo);
        const double w = desnudo(trabajo, zipMismos, dir.path(), true);
        if (x < 0 || y < 0 || z < 0 || w < 0) return 1;
        std::printf("round %d: mode 11 %.3f s, bare insert %.3f s; mode 13 %.3f s, bare replace %.3f s\n",
                    r + 1, x, y, z, w);
        a11 += x, b11 += y, a13 += z, b13 += w;
    }
    std::printf("mean: mode 11 %.3f s vs bare %.3f s, ratio %.2f; mode 13 %.3f s vs bare %.3f s, ratio %.2f "
                "(aim <= 2)\n",
                a11 / rondas, b11 / rondas, a11 / b11, a13 / rondas, b13 / rondas, a13 / b13);
    return 0;
}
