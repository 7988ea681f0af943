// Compacts a database or backs it up, for the kill tests: prints "inicio" when
// the work is about to begin and "fin" when it is over. The test kills it at a
// random moment in between, or, with "pausa", once the copy is written under
// its temporary name: it then prints "copia" and waits to be killed.
//
//   backup_kill_child compacta <database> [pausa]
//   backup_kill_child respalda <database> <backup> [pausa]
//   backup_kill_child tablas <database> <backup> [pausa]

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTextStream>
#include <QThread>

#include "common/db/database.h"
#include "maintenance/backups.h"
#include "maintenance/compaction.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    using namespace duvo::maintenance;
    QTextStream out(stdout);
    if (args.last() == QLatin1String("pausa")) {
        args.removeLast();
        inyectaFallaCopia() = [&out](PasoCopia paso, const QString &) -> std::optional<FalloCopia> {
            if (paso == PasoCopia::Revision) {
                out << "copia" << Qt::endl;
                QThread::sleep(60);
            }
            return std::nullopt;
        };
    }
    std::optional<FalloCopia> fallo;
    if (args.at(1) == QLatin1String("compacta")) {
        out << "inicio" << Qt::endl;
        fallo = compactaArchivo(args.at(2));
    } else {
        if (args.size() != 4) return 2;
        QString err;
        if (!duvo::db::openCnBD(args.at(2), &err)) return 3;
        out << "inicio" << Qt::endl;
        fallo = args.at(1) == QLatin1String("tablas") ? respaldaTablas(duvo::db::cnBD(), args.at(3))
                                                       : respaldaTodo(duvo::db::cnBD(), args.at(3));
        duvo::db::closeCnBD();
    }
    out << "fin " << (fallo ? fallo->texto() : QStringLiteral("ok")) << Qt::endl;
    return fallo ? 1 : 0;
}
