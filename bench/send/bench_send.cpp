// A send of the whole working database (100,000 certificates by default) as
// the send window runs it: the package database written, the archive written,
// re-opened and compared, the rows counted. Beside it, the bare work: SQLite
// copying the same tables into an attached new file (CREATE TABLE ... AS
// SELECT) in one transaction, with the journal and sync settings the send's
// own package database has (the default rollback journal, synchronous OFF),
// and the same archive writer zipping it, with no check. The rounds alternate
// which of the two runs first, so that neither always finds the caches warm.
//
//   bench_send [--rows N] [--db PATH] [--rounds R]
//
// Prints the mean seconds of each and their ratio (aim: at most 1.5).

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
#include "common/db/database.h"
#include "common/session.h"
#include "exchange/send_package.h"
#include "formats/archive.h"

using namespace duvo;

namespace {

double envio(const QString &fuente, const QString &dir, QString *error) {
    QElapsedTimer t;
    t.start();
    exchange::OrdenPaquete o;
    o.rutaBD = fuente;
    o.rutaBase = QDir(dir).filePath(QStringLiteral("ENVIOCD_bench.mdb"));
    exchange::SeleccionLugar lugar;
    lugar.estado = QStringLiteral("36");
    o.condiciones = exchange::condicionesCompletas(lugar);
    o.parametros = session().startParameters();
    if (auto f = exchange::escribePaquete(o)) {
        *error = f->texto();
        return -1;
    }
    const double escrito = t.nsecsElapsed() / 1e9;
    const QString zip = QDir(dir).filePath(QStringLiteral("ENVIOCD_bench.ZIP"));
    if (auto f = exchange::empacaEnvio(o.rutaBase, zip)) {
        *error = f->texto();
        return -1;
    }
    const double empacado = t.nsecsElapsed() / 1e9;
    exchange::CuentasEnvio c;
    if (auto f = exchange::cuentaPaquete(o.rutaBase, &c)) {
        *error = f->texto();
        return -1;
    }
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("  send: %lld certificates, %lld fetal; database %.3f s, archive and check %.3f s, "
                "count %.3f s\n",
                c.defunciones, c.fetales, escrito, empacado - escrito, s - empacado);
    exchange::borraPaquete(o.rutaBase);
    QFile::remove(zip);
    return s;
}

double desnudo(const QString &fuente, const QString &dir, QString *error) {
    QElapsedTimer t;
    t.start();
    const QString base = QDir(dir).filePath(QStringLiteral("desnudo.mdb"));
    QFile::remove(base);
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("desnudo"));
        d.setDatabaseName(base);
        d.open();
        QSqlQuery q(d);
        // As escribePaquete opens the package database.
        q.exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS origen"));
        q.addBindValue(fuente);
        q.exec();
        q.exec(QStringLiteral("BEGIN"));
        for (const char *tabla : {"DEFUNCIONES", "DEFFETAL", "DEFUNCIONESBorradosCancelados"})
            if (!q.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM origen.%1").arg(QLatin1String(tabla))))
                *error = q.lastError().text();
        q.exec(QStringLiteral("COMMIT"));
        q.exec(QStringLiteral("DETACH DATABASE origen"));
        q = QSqlQuery();
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("desnudo"));
    const double copiado = t.nsecsElapsed() / 1e9;
    const QString zip = QDir(dir).filePath(QStringLiteral("desnudo.zip"));
    QString e;
    if (!formats::writeZip(zip, {formats::ZipMember{QStringLiteral("desnudo.mdb"), base, {}}}, &e))
        *error = e;
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("  bare: database %.3f s, archive %.3f s\n", copiado, s - copiado);
    QFile::remove(base);
    QFile::remove(zip);
    return error->isEmpty() ? s : -1;
}

}  // namespace

int main(int argc, char **argv) {
    auto args = bench::readCertificateArgs(argc, argv, 100000);
    const int rondas = std::max(1, int(bench::takeNumber(args, "--rounds", 3)));
    int n = args.restCount();
    QCoreApplication app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_send_%1.mdb"))) return 1;
    const QString fuente = db::cnBD().databaseName();
    db::closeCnBD();
    QTemporaryDir dir;
    double a = 0, b = 0;
    for (int r = 0; r < rondas; ++r) {
        QString error;
        double x = 0, y = 0;
        if (r % 2 == 0) {
            x = envio(fuente, dir.path(), &error);
            if (x >= 0) y = desnudo(fuente, dir.path(), &error);
        } else {
            y = desnudo(fuente, dir.path(), &error);
            if (y >= 0) x = envio(fuente, dir.path(), &error);
        }
        if (x < 0 || y < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("round %d (%s first): send %.3f s, bare %.3f s\n", r + 1, r % 2 == 0 ? "send" : "bare", x, y);
        a += x;
        b += y;
    }
    std::printf("mean: send %.3f s, bare %.3f s, ratio %.2f (aim <= 1.5)\n", a / rondas, b / rondas,
                a / b);
    return 0;
}
