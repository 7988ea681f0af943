#include "common/session.h"

namespace duvo {

bool CurrentUser::soloConsulta() const {
    // Usuarios keeps the rights as a code: "1" Actualizar, "2" Consultar. Only
    // the code the user window writes for updating may change data: any other
    // value a logged-in user's row holds ("3", "01", a word, empty, NULL) is a
    // row nobody meant to let write. The empty record before the login (the
    // first user of a new installation is written then) holds no right to
    // refuse.
    const QString d = Der_usu.trimmed();
    if (d == QLatin1String("1")) return false;
    return loggedIn() || !d.isEmpty();
}

QString CurrentUser::nombreCampo5() const {
    return Nom_Usu.left(5).leftJustified(5, QLatin1Char(' '));
}

const QStringList &Session::meses() {
    static const QStringList m = {
        QStringLiteral("NO ESPECIFICADO"), QStringLiteral("ENERO"), QStringLiteral("FEBRERO"),
        QStringLiteral("MARZO"), QStringLiteral("ABRIL"), QStringLiteral("MAYO"),
        QStringLiteral("JUNIO"), QStringLiteral("JULIO"), QStringLiteral("AGOSTO"),
        QStringLiteral("SEPTIEMBRE"), QStringLiteral("OCTUBRE"), QStringLiteral("NOVIEMBRE"),
        QStringLiteral("DICIEMBRE")};
    return m;
}

QDateTime Session::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

void Session::reset() {
    *this = Session();
}

Session &session() {
    static Session s;
    return s;
}

}  // namespace duvo
