// The sends of a working database (100,000 certificates by default) as the
// send window runs them: the package database written, the archive written,
// re-opened and compared, the rows counted. Three selections: the whole table
// (a national send), and the send with a profile that most offices make, its
// three selections (own place, capture stamps, reception history) for the
// state's records (every row, mostly by the first selection) and for one
// jurisdiction (09/03: about a ninth, some rows by each selection).
//
// Beside each, the bare work: SQLite copying the same rows into an attached
// new file (CREATE TABLE ... AS SELECT, the profile's rows by its three
// conditions joined by OR in one statement) in one transaction, with the
// journal and sync settings the send's own package database has (the default
// rollback journal, synchronous OFF), and the same archive writer zipping it,
// with no check. The rounds alternate which of the two runs first, so that
// neither always finds the caches warm.
//
// On its own database (or with --grow) the bench first gives the records the
// stamps and history a jurisdiction's send meets: every tenth record last
// changed by jurisdiction 09/03, and every tenth (another tenth) received
// through it.
//
//   bench_send [--rows N] [--db PATH [--grow]] [--rounds R] [--only whole|state|jurisdiction]
//              [--keep FOLDER]
//
// Prints, per selection, the mean seconds of each and their ratio (aim: at
// most 1.5). --keep leaves each selection's last package database in FOLDER
// as <selection>.mdb, to compare the packages of two builds.

#include <algorithm>
#include <string>
#include <vector>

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

struct Seleccion {
    const char *nombre;
    exchange::SeleccionLugar lugar;
};

Seleccion seleccion(const char *nombre, const char *estado, const char *perfil, const char *entidad,
                    const char *jurisdiccion) {
    Seleccion s{nombre, {}};
    s.lugar.estado = QLatin1String(estado);
    s.lugar.perfil = QLatin1String(perfil);
    s.lugar.entidad = QLatin1String(entidad);
    s.lugar.jurisdiccion = QLatin1String(jurisdiccion);
    return s;
}

QString g_guarda;  // --keep

double envio(const QString &fuente, const QString &dir, const Seleccion &sel, QString *error) {
    QElapsedTimer t;
    t.start();
    exchange::OrdenPaquete o;
    o.rutaBD = fuente;
    o.rutaBase = QDir(dir).filePath(QStringLiteral("ENVIOCD_bench.mdb"));
    o.condiciones = exchange::condicionesCompletas(sel.lugar);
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
    if (!g_guarda.isEmpty()) {
        const QString copia = QDir(g_guarda).filePath(QLatin1String(sel.nombre) + QStringLiteral(".mdb"));
        QFile::remove(copia);
        QFile::copy(o.rutaBase, copia);
    }
    exchange::borraPaquete(o.rutaBase);
    QFile::remove(zip);
    return s;
}

double desnudo(const QString &fuente, const QString &dir, const Seleccion &sel, QString *error) {
    // The rows of the selection in one statement: every condition joined by OR.
    QStringList condiciones;
    QVariantList valores;
    for (const exchange::Condicion &c : exchange::condicionesCompletas(sel.lugar)) {
        condiciones << (c.sql.isEmpty() ? QStringLiteral("1") : QLatin1Char('(') + c.sql + QLatin1Char(')'));
        valores += c.valores;
    }
    const QString donde = condiciones == QStringList{QStringLiteral("1")}
                              ? QString()
                              : QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" OR "));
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
        q.prepare(QStringLiteral("CREATE TABLE DEFUNCIONES AS SELECT d.* FROM origen.DEFUNCIONES d") + donde);
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores.at(i));
        if (!q.exec()) *error = q.lastError().text();
        for (const char *tabla : {"DEFFETAL", "DEFUNCIONESBorradosCancelados"})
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

// The stamps and history a jurisdiction's send meets, given once to a
// database whose history is empty (gen_data writes none): every tenth record
// last changed by jurisdiction 09/03, another tenth received through it.
bool preparaSellos(QString *error) {
    QSqlError e;
    if (db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA"), {}, &e).toLongLong() > 0)
        return true;
    const bool ok =
        !e.isValid() &&
        db::exec(db::cnBD(),
                 QStringLiteral("UPDATE DEFUNCIONES SET DEFEDOCAPT = '09', DEFJURCAPT = '03' WHERE rowid % 10 = 5"),
                 {}, &e) &&
        db::exec(db::cnBD(),
                 QStringLiteral("INSERT INTO DEFUNCIONES_BITACORA (DEFFOLIO, DEFEDOCAPT, DEFJURCAPT) "
                                "SELECT DEFFOLIO, '09', '03' FROM DEFUNCIONES WHERE rowid % 10 = 7"),
                 {}, &e);
    if (!ok) *error = db::errorText(e);
    return ok;
}

}  // namespace

int main(int argc, char **argv) {
    auto args = bench::readCertificateArgs(argc, argv, 100000);
    const int rondas = std::max(1, int(bench::takeNumber(args, "--rounds", 3)));
    QString solo;
    {
        std::vector<char *> resto;
        for (size_t i = 0; i < args.rest.size(); ++i) {
            if (std::string(args.rest[i]) == "--only" && i + 1 < args.rest.size())
                solo = QString::fromLocal8Bit(args.rest[++i]);
            else if (std::string(args.rest[i]) == "--keep" && i + 1 < args.rest.size())
                g_guarda = QString::fromLocal8Bit(args.rest[++i]);
            else
                resto.push_back(args.rest[i]);
        }
        args.rest = resto;
    }
    int n = args.restCount();
    QCoreApplication app(n, args.rest.data());
    if (!bench::openCertificates(args, QStringLiteral("duvo_bench_send_%1.mdb"))) return 1;
    QString error;
    if ((args.ownDatabase || args.grow) && !preparaSellos(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString fuente = db::cnBD().databaseName();
    db::closeCnBD();
    QTemporaryDir dir;
    const Seleccion selecciones[] = {
        seleccion("whole", "36", "", "", ""),
        // The state's records with a profile: the first selection takes them.
        seleccion("state", "09", "2", "09", ""),
        seleccion("jurisdiction", "09", "2", "09", "03"),
    };
    for (const Seleccion &sel : selecciones) {
        if (!solo.isEmpty() && solo != QLatin1String(sel.nombre)) continue;
        std::printf("%s:\n", sel.nombre);
        double a = 0, b = 0;
        for (int r = 0; r < rondas; ++r) {
            double x = 0, y = 0;
            if (r % 2 == 0) {
                x = envio(fuente, dir.path(), sel, &error);
                if (x >= 0) y = desnudo(fuente, dir.path(), sel, &error);
            } else {
                y = desnudo(fuente, dir.path(), sel, &error);
                if (y >= 0) x = envio(fuente, dir.path(), sel, &error);
            }
            if (x < 0 || y < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            std::printf("round %d (%s first): send %.3f s, bare %.3f s\n", r + 1, r % 2 == 0 ? "send" : "bare",
                        x, y);
            a += x;
            b += y;
        }
        std::printf("%s mean: send %.3f s, bare %.3f s, ratio %.2f (aim <= 1.5)\n", sel.nombre, a / rondas,
                    b / rondas, a / b);
    }
    return 0;
}
