// The reception of a package as the reception window runs it (intake of the
// zip, checks, staging copy, merge and history in one transaction), beside the
// bare work: SQLite inserting the same rows into the same working database
// from the package database attached, and committing, on a connection with the
// merge's page cache.
//
//   bench_reception [--rows N] [--received M[,M...]] [--db PATH] [--rounds R] [--replace 0|1]
//
// Mode 11: M received certificates with new folios into a working database of
// N (default 1,000,000; M 20,000 and 100,000). Mode 13 (unless --replace 0):
// the same M certificates with their own folios over a working database that
// holds them. Every measurement starts from a fresh copy of the working
// database, written to disk before the clock starts; within a round the
// program and the bare work alternate which goes first, so the machine's load
// falls on both alike. Prints each round, then the mean seconds of each and
// their ratio, with the processor seconds beside them (which a loaded machine
// stretches far less than the clock).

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
#include <ctime>
#include <string>
#include <unistd.h>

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

// The bare insert (mode 11) or replace (13) of the package's rows, committed.
double desnudo(const QString &trabajo, const QString &zip, const QString &dir, bool reemplazo) {
    QString err;
    const QString nombre = QFileInfo(zip).completeBaseName() + ".mdb";
    if (!formats::extractMember(zip, nombre, dir, QStringLiteral("bare.db"), qint64(4) << 30, &err)) return -1;
    QElapsedTimer t;
    t.start();
    bool ok = true;
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        d.setDatabaseName(trabajo);
        d.open();
        ok = sql(d, QStringLiteral("PRAGMA foreign_keys = ON")) && sql(d, QStringLiteral("PRAGMA cache_size = -131072")) &&
             sql(d, QStringLiteral("ATTACH DATABASE ? AS p"), {QDir(dir).filePath(QStringLiteral("bare.db"))});
        QStringList cols;
        for (const QString &c : db::columnsets::defuncionesEscritas()) cols << db::ident(c);
        ok = ok && sql(d, QStringLiteral("BEGIN"));
        if (ok && reemplazo)
            ok = sql(d, QStringLiteral("DELETE FROM DEFUNCIONES WHERE DEFFOLIO IN (SELECT DEFFOLIO FROM p.DEFUNCIONES)"));
        ok = ok && sql(d, QStringLiteral("INSERT INTO DEFUNCIONES (") + cols.join(',') + QStringLiteral(") SELECT ") +
                              cols.join(',') + QStringLiteral(" FROM p.DEFUNCIONES")) &&
             sql(d, QStringLiteral("COMMIT")) && sql(d, QStringLiteral("DETACH DATABASE p"));
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    const double s = t.nsecsElapsed() / 1e9;
    QFile::remove(QDir(dir).filePath(QStringLiteral("bare.db")));
    return ok ? s : -1;
}

// A fresh copy of the working database, on disk: a commit must not pay for
// writing the copy.
bool copiaFresca(const QString &fuente, const QString &trabajo) {
    QFile::remove(trabajo);
    if (!QFile::copy(fuente, trabajo)) return false;
    QFile f(trabajo);
    return f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
}

// "--received 20000,100000": the sizes, or the fallback.
QList<qlonglong> tomaTamanos(bench::CertificateArgs &args, const char *name, QList<qlonglong> fallback) {
    std::vector<char *> rest;
    for (size_t i = 0; i < args.rest.size(); ++i) {
        if (std::string(args.rest[i]) == name && i + 1 < args.rest.size()) {
            fallback.clear();
            for (const QString &x : QString::fromLocal8Bit(args.rest[++i]).split(',', Qt::SkipEmptyParts))
                fallback << x.toLongLong();
        } else {
            rest.push_back(args.rest[i]);
        }
    }
    args.rest = rest;
    return fallback;
}

struct Medida {
    double duvo = 0, bare = 0;
    double cpuDuvo = 0, cpuBare = 0;  // processor seconds, all threads: what load does not stretch
    QList<double> ratios;
};

}  // namespace

int main(int argc, char **argv) {
    db::preparaSqlite();  // as the program does
    auto args = bench::readCertificateArgs(argc, argv, 1000000);
    const int rondas = std::max(1, int(bench::takeNumber(args, "--rounds", 1)));
    const bool conReemplazo = bench::takeNumber(args, "--replace", 1) != 0;
    const QList<qlonglong> tamanos = tomaTamanos(args, "--received", {20000, 100000});
    int n = args.restCount();
    QCoreApplication app(n, args.rest.data());
    if (tamanos.isEmpty()) return 1;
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
    const QString trabajo = QDir(dir.path()).filePath(QStringLiteral("DUVObench.mdb"));
    struct Paquete {
        qlonglong m;
        QString nuevos, mismos;
        Medida m11, m13;
    };
    QList<Paquete> paquetes;
    for (qlonglong m : tamanos) {
        const QString sub = QDir(dir.path()).filePath(QString::number(m));
        QDir().mkpath(sub);
        StartParameters emisor = s;
        emisor.iPerfilAcceso = 3;
        Paquete p{m, haceZip(fuente, m, true, sub, emisor), {}, {}, {}};
        emisor.iPerfilAcceso = 1;
        if (conReemplazo) p.mismos = haceZip(fuente, m, false, sub, emisor);
        if (p.nuevos.isEmpty() || (conReemplazo && p.mismos.isEmpty())) return 1;
        paquetes << p;
    }
    // One measurement: the program's reception or the bare work, on a fresh copy.
    double cpu = 0;  // processor seconds of the last measurement
    const auto mide = [&](const Paquete &p, bool reemplazo, bool programa) {
        if (!copiaFresca(fuente, trabajo)) return -1.0;
        const QString &zip = reemplazo ? p.mismos : p.nuevos;
        const std::clock_t c0 = std::clock();
        const double s = programa ? recibe(trabajo, zip, dir.path(), reemplazo ? 3 : 1)
                                  : desnudo(trabajo, zip, dir.path(), reemplazo);
        cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
        return s;
    };
    const auto par = [&](const Paquete &p, bool reemplazo, int ronda, Medida *md) {
        const bool primero = ronda % 2 == 0;  // the program first in even rounds
        const double a = mide(p, reemplazo, primero);
        const double ca = cpu;
        const double b = mide(p, reemplazo, !primero);
        const double cb = cpu;
        const double x = primero ? a : b, y = primero ? b : a;
        const double cx = primero ? ca : cb, cy = primero ? cb : ca;
        if (x < 0 || y < 0) return false;
        std::printf("round %d, %lld %s: DUVO %.3f s, bare %.3f s, ratio %.2f (processor: %.2f s vs %.2f s)\n", ronda + 1,
                    p.m, reemplazo ? "replacing (mode 13)" : "new (mode 11)", x, y, x / y, cx, cy);
        std::fflush(stdout);
        md->duvo += x, md->bare += y;
        md->cpuDuvo += cx, md->cpuBare += cy;
        md->ratios << x / y;
        return true;
    };
    for (int r = 0; r < rondas; ++r)
        for (Paquete &p : paquetes)
            if (!par(p, false, r, &p.m11) || (conReemplazo && !par(p, true, r, &p.m13))) return 1;
    const qlonglong filas = args.rows;
    for (const Paquete &p : paquetes)
        for (const bool reemplazo : {false, true}) {
            if (reemplazo && !conReemplazo) continue;
            const Medida &md = reemplazo ? p.m13 : p.m11;
            QList<double> rs = md.ratios;
            std::sort(rs.begin(), rs.end());
            std::printf("mean of %d: mode %d, %lld received into %lld: DUVO %.3f s, bare insert-and-commit %.3f s, "
                        "ratio %.2f (median of rounds %.2f; aim <= %s); processor %.2f s vs %.2f s, ratio %.2f\n",
                        rondas, reemplazo ? 13 : 11, p.m, filas, md.duvo / rondas, md.bare / rondas, md.duvo / md.bare,
                        rs[rs.size() / 2], reemplazo ? "2" : "1.5", md.cpuDuvo / rondas, md.cpuBare / rondas,
                        md.cpuDuvo / md.cpuBare);
        }
    return 0;
}
