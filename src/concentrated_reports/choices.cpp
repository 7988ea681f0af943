/*
 * Pads the place keys a window holds into the fixed-width forms the report conditions compare, and
 * supplies the one month-name list that the month combos and the printed period text both index.
 */
#include "concentrated_reports/choices.h"

#include <QStringList>

namespace duvo::concentrated_reports {

QString rellena(const QString &texto, int digitos) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return t;
    // Any character that is not an ASCII digit leaves the trimmed text unpadded. That includes
    // letters and the non-ASCII digits QChar::isDigit accepts.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return t;
    // A number keeps every digit it has; only short keys get leading zeros.
    QString sinCeros = t;
    while (sinCeros.size() > 1 && sinCeros.startsWith(QLatin1Char('0'))) sinCeros.remove(0, 1);
    // Example: "0009" with 3 digits strips to "9" and pads to "009", and "000" keeps one "0" and
    // gives "000". "1234" stays "1234", since rightJustified does not truncate here.
    return sinCeros.rightJustified(digitos, QLatin1Char('0'));
}

QString Elecciones::S() const {
    return rellena(estado, 2);
}
QString Elecciones::J() const {
    return rellena(jurisdiccion, 2);
}
QString Elecciones::M() const {
    return rellena(municipio, 3);
}

const QStringList &nombresMeses() {
    static const QStringList m = {
        QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
        QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
        QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
        QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
    return m;
}

}  // namespace duvo::concentrated_reports
