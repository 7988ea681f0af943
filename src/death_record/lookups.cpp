#include "death_record/lookups.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::death_record {

namespace {

const QString &cveInexistente() {
    static const QString t = QStringLiteral("CVE INEXISTENTE");
    return t;
}

// Text of `column` in the first row of the query; notFound without rows.
QString primerTexto(const QString &sql, const QVariantList &values, const QString &column,
                    const QString &notFound, QSqlError *err) {
    if (err) *err = QSqlError();
    QSqlQuery q(db::cnBD());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &v : values) q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        if (err)
            *err = q.lastError();
        else
            ui::ui().msgBox(db::errorText(q.lastError()), ui::Icon::Critical, ui::Buttons::OK,
                            QStringLiteral("Certificados de Defunción"));
        return QLatin1String("");
    }
    if (!q.next()) return notFound;
    const int i = q.record().indexOf(column);
    const QVariant v = q.value(i < 0 ? 0 : i);
    return v.isNull() ? QLatin1String("") : v.toString();
}

QString clave(const char *sql, const QString &key, const char *column, QSqlError *err) {
    return primerTexto(QString::fromLatin1(sql), {key.isNull() ? QLatin1String("") : key},
                       QString::fromLatin1(column), cveInexistente(), err);
}

}  // namespace

QString fnDescripcionCIE10(const QString &sClave, QSqlError *err) {
    if (sClave.trimmed().isEmpty()) return QLatin1String("");
    return clave("SELECT Nombre FROM CatCIE10 WHERE Clave = ?", sClave, "Nombre", err);
}

QString fnDescripcionTipoEdad(const QString &sClave, QSqlError *err) {
    if (sClave.trimmed().isEmpty()) return QLatin1String("");
    return clave("SELECT Descrip FROM CatTipoEdad WHERE IdTipoEdad = ?", sClave, "Descrip", err);
}

QString fnDescripcionSexo(const QString &sClave, QSqlError *err) {
    return clave("SELECT Descrip FROM CatSexo WHERE IdSexo = ?", sClave, "Descrip", err);
}

QString fnDescripcionSiNo(const QString &sClave, QSqlError *err) {
    return clave("SELECT Descrip FROM CatSiNo WHERE IdSiNo = ? AND IdSiNo <> '8'", sClave,
                 "Descrip", err);
}

QString fnDescripcionSitio(const QString &sClave, QSqlError *err) {
    return clave("SELECT Descrip FROM CatSitios WHERE IdSitio = ?", sClave, "Descrip", err);
}

QString fnDescripcionOcupacion(const QString &sClave, QSqlError *err) {
    return clave("SELECT Descrip FROM CATOCUHA WHERE LlaveOcu = ?", sClave, "Descrip", err);
}

QString fnObtenDescripcion(const QString &sSQL, const QVariantList &values, QSqlError *err) {
    if (sSQL.trimmed().isEmpty()) return QLatin1String("");
    return primerTexto(sSQL, values, QStringLiteral("Descrip"), claveInexistente(), err);
}

}  // namespace duvo::death_record
