#include "exchange/send_log.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "common/db/database.h"

namespace duvo::exchange {

const QList<ColumnaBitacora> &columnasBitEnvio() {
    static const QList<ColumnaBitacora> c = {
        {QStringLiteral("Nombre"), QStringLiteral("NOMB_ARCH")},
        {QStringLiteral("Fecha de creación"), QStringLiteral("FECHA_CREA")},
        {QStringLiteral("Hora de creación"), QStringLiteral("HORA_CREA")},
        {QStringLiteral("Núm. de certificados"), QStringLiteral("NUM_CERTIF")},
        {QStringLiteral("Usuario"), QStringLiteral("NOM_USU")},
        {QStringLiteral("Cert. Def."), QStringLiteral("TIPO_CERTDEF")},
        {QStringLiteral("Inf. Vig. Epid."), QStringLiteral("TIPO_INFVEGEPID")},
        {QStringLiteral("Coberturas de Recol."), QStringLiteral("TIPO_COBREC")},
        {QStringLiteral("Lugar Def."), QStringLiteral("LUGAR_DEF")},
        {QStringLiteral("Lugar Hab."), QStringLiteral("LUGAR_HAB")},
        {QStringLiteral("Inf. Prel."), QStringLiteral("INFOR_PREL")},
        {QStringLiteral("Inf. Ofic."), QStringLiteral("INFOR_OFIC")},
        {QStringLiteral("Nivel Envio"), QStringLiteral("NIVEL_ENV")},
        {QStringLiteral("Nac."), QStringLiteral("POR_NAL")},
        {QStringLiteral("Por Edo."), QStringLiteral("POR_EDO")},
        {QStringLiteral("Edo."), QStringLiteral("EDO")},
        {QStringLiteral("Por -Jur."), QStringLiteral("POR_JUR")},
        {QStringLiteral("Jur."), QStringLiteral("JUR")},
        {QStringLiteral("Semana"), QStringLiteral("SEMANA")},
        {QStringLiteral("Año"), QStringLiteral("ANIO")},
        {QStringLiteral("Fec. Inicial"), QStringLiteral("FECINI")},
        {QStringLiteral("Fec. Final"), QStringLiteral("FECFIN")},
    };
    return c;
}

QString sqlBitEnvio() {
    QStringList cols;
    for (const ColumnaBitacora &c : columnasBitEnvio()) cols << db::ident(c.columna);
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM BITENVIO");
}

QString fechaCorta(const QVariant &valor) {
    if (valor.isNull()) return {};
    const QString t = valor.toString().trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : t;
}

QString tituloRegistro(int posicion, int total) {
    return QStringLiteral("Envios.  Registro: ") + QString::number(posicion) +
           QStringLiteral(" de ") + QString::number(total);
}

}  // namespace duvo::exchange
