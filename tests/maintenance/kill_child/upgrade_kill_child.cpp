// Upgrades one database file, for the kill test: prints "inicio" when the
// upgrade is about to begin and "fin <state>" when it is over. The test kills
// it at a random moment in between.
//
//   upgrade_kill_child <database>

#include <QCoreApplication>
#include <QTextStream>

#include "maintenance/upgrade_steps.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) return 2;
    QTextStream out(stdout);
    out << "inicio" << Qt::endl;
    const auto r = duvo::maintenance::actualizaArchivo(args.at(1));
    out << "fin " << int(r.estado) << ' ' << r.versionFinal << Qt::endl;
    return r.estado == duvo::maintenance::EstadoArchivo::Actualizado ? 0 : 1;
}
