/*
 * Describes the send log (BITENVIO) and the reception log (BITRECEP) as two fixed descriptions,
 * each naming its window, captions, table and grid columns with their display format. A browser
 * reads its rows with the statement sqlBitacora builds from the description's column list, shows
 * each cell through valorBitacora, and shows the current row with tituloRegistro. The send-log
 * helpers at the end only forward to bitacoraEnvio's description.
 */
#include "exchange/send_log.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include "common/db/database.h"

namespace duvo::exchange {

namespace {
using F = FormatoBitacora;
// The format defaults to plain text. The titles are taken as UTF-8 so that the accented headings
// keep their characters.
ColumnaBitacora col(const char *titulo, const char *columna, F formato = F::Texto) {
    return ColumnaBitacora{QString::fromUtf8(titulo), QString::fromUtf8(columna), formato};
}
}  // namespace

const Bitacora &bitacoraEnvio() {
    // A function-local static is built on the first call, and every later call returns the same
    // object. The list's order is the grid's column order and also the SELECT's column order.
    static const Bitacora b{
        QStringLiteral("frmBitaEnvio"),
        QStringLiteral("Envios DUVO"),
        QStringLiteral("Envios DUVO"),
        QStringLiteral("BITACORA DE ENVIOS"),
        QStringLiteral("BITENVIO"),
        QStringLiteral("Envios.  Registro: "),
        {
            col("Nombre", "NOMB_ARCH"),
            col("Fecha de creación", "FECHA_CREA", F::FechaCorta),
            col("Hora de creación", "HORA_CREA"),
            col("Núm. de certificados", "NUM_CERTIF"),
            col("Usuario", "NOM_USU"),
            col("Cert. Def.", "TIPO_CERTDEF"),
            col("Inf. Vig. Epid.", "TIPO_INFVEGEPID"),
            col("Coberturas de Recol.", "TIPO_COBREC"),
            col("Lugar Def.", "LUGAR_DEF"),
            col("Lugar Hab.", "LUGAR_HAB"),
            col("Inf. Prel.", "INFOR_PREL"),
            col("Inf. Ofic.", "INFOR_OFIC"),
            col("Nivel Envio", "NIVEL_ENV"),
            col("Nac.", "POR_NAL"),
            col("Por Edo.", "POR_EDO"),
            col("Edo.", "EDO"),
            col("Por -Jur.", "POR_JUR"),
            col("Jur.", "JUR"),
            col("Semana", "SEMANA"),
            col("Año", "ANIO"),
            col("Fec. Inicial", "FECINI"),
            col("Fec. Final", "FECFIN"),
        },
    };
    return b;
}

const Bitacora &bitacoraRecepcion() {
    // Only FECHA_RECEP and HORA_RECEP are reformatted here. FECHA_CREA shows as stored in this
    // log, while the send log shortens it.
    static const Bitacora b{
        QStringLiteral("frmBitaRecep"),
        QStringLiteral("Recepción"),
        QStringLiteral("Recepción DUVO"),
        QStringLiteral("BITACORA DE RECEPCIONES"),
        QStringLiteral("BITRECEP"),
        QStringLiteral("Recepción.  Registro: "),
        {
            col("Nombre", "NOMB_ARCH"),
            col("Fecha de creación", "FECHA_CREA"),
            col("Hora de creación", "HORA_CREA"),
            col("Núm. de certificados", "NUM_CERTIF"),
            col("Usuarios", "NOM_USU"),
            col("Cert. Def.", "TIPO_CERTDEF"),
            col("Coberturas de Recol.", "TIPO_COBREC"),
            col("Inf. Vig. Epid.", "TIPO_INFVEGEPID"),
            col("Lugar Def.", "LUGAR_DEF"),
            col("Lugar Hab.", "LUGAR_HAB"),
            col("Inf. Prel.", "INFOR_PREL"),
            col("Inf. Ofic.", "INFOR_OFIC"),
            col("Nivel Envio", "NIVEL_ENV"),
            col("Edo.", "EDO"),
            col("Jur.", "JUR"),
            col("Semana", "SEMANA"),
            col("Año", "ANIO"),
            col("Fec. Inicial", "FECINI"),
            col("Fec. Final", "FECFIN"),
            col("Fec. Recep.", "FECHA_RECEP", F::FechaCorta),
            col("Hora Recep.", "HORA_RECEP", F::HoraCorta),
            col("Incorporados", "CERTI_INCO"),
            col("Reemplazados", "CERTI_REEM"),
            col("Rechazados", "CERTI_RECH"),
            col("Núm. Cert Ant.", "NUM_REGANT"),
            col("Núm Cert. Desp.", "NUM_REGDES"),
            col("Nac.", "POR_NAL"),
            col("Por Edo.", "POR_EDO"),
            col("Por Jur.", "POR_JUR"),
        },
    };
    return b;
}

// Every column and the table name go through db::ident. For example, a description with the
// columns NOMB_ARCH and FECHA_CREA over BITENVIO gives "SELECT NOMB_ARCH, FECHA_CREA FROM
// BITENVIO", quoted as db::ident quotes.
QString sqlBitacora(const Bitacora &b) {
    QStringList cols;
    for (const ColumnaBitacora &c : b.columnas) cols << db::ident(c.columna);
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
           db::ident(b.tabla);
}

QString valorBitacora(const ColumnaBitacora &c, const QVariant &valor) {
    // NULL becomes empty before any format is applied, so a missing date or time never shows as
    // text.
    if (valor.isNull()) return {};
    switch (c.formato) {
    case F::FechaCorta: return fechaCorta(valor);
    case F::HoraCorta: return horaCorta(valor);
    case F::Texto: break;
    }
    // Texto leaves the switch and lands here, as do the formatters' own results for other cases.
    return valor.toString();
}

// For example, the send log with position 3 and total 10 gives "Envios.  Registro: 3 de 10".
QString tituloRegistro(const Bitacora &b, int posicion, int total) {
    return b.prefijoRegistro + QString::number(posicion) + QStringLiteral(" de ") + QString::number(total);
}

const QList<ColumnaBitacora> &columnasBitEnvio() { return bitacoraEnvio().columnas; }
QString sqlBitEnvio() { return sqlBitacora(bitacoraEnvio()); }

QString fechaCorta(const QVariant &valor) {
    if (valor.isNull()) return {};
    const QString t = valor.toString().trimmed();
    // Only the first ten characters are parsed, so a value stored with a time keeps only its date.
    // ISO is tried first, then day/month/year. If neither matches, the trimmed text comes back
    // unchanged.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : t;
}

QString horaCorta(const QVariant &valor) {
    if (valor.isNull()) return {};
    QString t = valor.toString().trimmed();
    // A time stored with a date ("1899-12-30 14:05:00" or ISO "T") keeps its time part.
    const qsizetype sep = t.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    const QString hora = sep >= 0 ? t.mid(sep + 1) : t;
    // The formats are tried in order and the first valid one wins. Seconds and milliseconds are
    // dropped: "14:05:00" and "14:05:00.250" both give "14:05".
    for (const char *f : {"H:mm:ss", "H:mm", "HH:mm:ss", "HH:mm", "H:mm:ss.zzz"}) {
        const QTime h = QTime::fromString(hora, QString::fromLatin1(f));
        if (h.isValid()) return h.toString(QStringLiteral("H:mm"));
    }
    // When no format matches, the whole trimmed text comes back, date part included.
    return t;
}

// This is the send log's caption, used by callers that do not hold the description.
QString tituloRegistro(int posicion, int total) { return tituloRegistro(bitacoraEnvio(), posicion, total); }

}  // namespace duvo::exchange
