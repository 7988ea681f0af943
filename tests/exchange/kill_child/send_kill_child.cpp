// Writes a send package and packs it, for the kill test: prints "escrito" once
// the package database is written and "fin" when the archive is done. The test
// kills it while it packs.
//
//   send_kill_child <working database> <package database> <archive>

#include <QCoreApplication>
#include <QTextStream>

#include "exchange/send_package.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    using namespace duvo::exchange;
    QTextStream out(stdout);
    OrdenPaquete o;
    o.rutaBD = args.at(1);
    o.rutaBase = args.at(2);
    SeleccionLugar lugar;
    lugar.estado = QStringLiteral("36");
    o.condiciones = condicionesCompletas(lugar);
    if (auto f = escribePaquete(o)) {
        out << "fallo " << f->texto() << Qt::endl;
        return 1;
    }
    out << "escrito" << Qt::endl;
    const auto f = empacaEnvio(o.rutaBase, args.at(3));
    out << "fin " << (f ? f->texto() : QStringLiteral("ok")) << Qt::endl;
    return f ? 1 : 0;
}
