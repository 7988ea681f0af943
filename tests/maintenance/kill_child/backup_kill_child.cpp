// Compacts a database or backs it up, for the kill test: prints "inicio" when
// the work is about to begin and "fin" when it is over. The test kills it at a
// random moment in between.
//
//   backup_kill_child compacta <database>
//   backup_kill_child respalda <database> <backup>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTextStream>

#include "common/db/database.h"
#include "maintenance/backups.h"
#include "maintenance/compaction.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    QTextStream out(stdout);
    std::optional<duvo::maintenance::FalloCopia> fallo;
    if (args.at(1) == QLatin1String("compacta")) {
        out << "inicio" << Qt::endl;
        fallo = duvo::maintenance::compactaArchivo(args.at(2));
    } else {
        if (args.size() != 4) return 2;
        QString err;
        if (!duvo::db::openCnBD(args.at(2), &err)) return 3;
        out << "inicio" << Qt::endl;
        fallo = duvo::maintenance::respaldaTodo(duvo::db::cnBD(), args.at(3));
        duvo::db::closeCnBD();
    }
    out << "fin " << (fallo ? fallo->texto() : QStringLiteral("ok")) << Qt::endl;
    return fallo ? 1 : 0;
}
