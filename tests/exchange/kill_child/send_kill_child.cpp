// Runs a whole send (package database, archive, check, counts), for the kill
// test: prints "inicio" when the work is about to begin and "fin" when it is
// over. The test kills it at a random moment in between. The data folder is
// the one DUVO_HOME names.
//
//   send_kill_child <working database> <destination folder>

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include "exchange/send_package.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    using namespace duvo::exchange;
    QTextStream out(stdout);
    OrdenPaquete o;
    o.rutaBD = args.at(1);
    SeleccionLugar lugar;
    lugar.estado = QStringLiteral("36");
    o.condiciones = condicionesCompletas(lugar);
    const ArchivosEnvio a = nombraEnvio(QStringLiteral("/DUVO1209_01.mdb"),
                                        QDateTime::currentDateTime(), args.at(2));
    out << "inicio" << Qt::endl;
    const ResultadoEnvio r = generaEnvio(o, a);
    out << "fin " << (r.fallo ? r.fallo->texto() : QStringLiteral("ok")) << Qt::endl;
    return r.fallo ? 1 : 0;
}
