// Receives a package and stops just before the merge is committed, for the
// kill test: prints "fusion" once every statement of the merge has run inside
// its transaction and then waits to be killed.
//
//   reception_kill_child <working database> <zip> <data folder>

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include "common/db/database.h"
#include "common/session.h"
#include "exchange/reception.h"

namespace {
struct Si : duvo::exchange::DecisorRecepcion {
    void avisaRemitenteAntiguo() override {}
    bool aceptaDudoso(const QString &) override { return true; }
    bool confirmaReemplazo(const QString &) override { return true; }
    duvo::exchange::DecisionRevision revisa(QSqlDatabase, const duvo::exchange::ContextoRevision &, bool *) override {
        return duvo::exchange::DecisionRevision::Cancelada;
    }
};
}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    using namespace duvo;
    QTextStream out(stdout);
    QString err;
    if (!db::openCnBD(args.at(1), &err)) {
        out << "fallo " << err << Qt::endl;
        return 1;
    }
    exchange::OrdenRecepcion o;
    o.rutaZip = args.at(2);
    o.rutaDatos = args.at(3);
    o.nombreBD = QStringLiteral("DUVO1209_01.mdb");
    o.receptor.sAnoActual = QStringLiteral("2012");
    o.receptor.sEstadoActual = QStringLiteral("09");
    o.receptor.sJurActual = QStringLiteral("03");
    o.receptor.iPerfilAcceso = 3;
    exchange::inyectaFallaFusion() = [&out] {
        out << "fusion" << Qt::endl;
        QThread::sleep(60);
        return QString();
    };
    Si si;
    const auto r = exchange::recibePaquete(o, si);
    out << "fin " << r.mensaje << Qt::endl;
    return 0;
}
