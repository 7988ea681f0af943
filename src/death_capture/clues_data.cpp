/*
 * Runs two forward-only catalogue reads through db::execQuery with bound values. The first joins a
 * CATCLUES unit to CatSitios by institution and copies its columns into a DatosCLUES. The second
 * collects the jurisdictions linked to a state and municipality. Neither keeps state between
 * calls.
 */
#include "death_capture/clues_data.h"

#include <QSqlQuery>

#include "common/db/database.h"

namespace duvo::capture {

std::optional<DatosCLUES> datosCLUES(QSqlDatabase db, const QString &clues, QSqlError *err) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A failed query and a CLUES with no row both give nullopt. Only the first row is read, so a
    // CLUES found more than once yields its first match.
    if (!db::execQuery(
            q,
            QStringLiteral("SELECT CATCLUES.CVE_ENT, CATCLUES.CVE_MUN, CATCLUES.CVE_LOC, "
                           "CATCLUES.DOMICIL, CatSitios.IDSITIO, CATCLUES.NOM_UNI "
                           "FROM CATCLUES LEFT JOIN CatSitios ON CATCLUES.INST = CatSitios.INST "
                           "WHERE CATCLUES.CLUES = ?"),
            {clues}, err) ||
        !q.next())
        return std::nullopt;
    DatosCLUES d;
    d.entidad = q.value(0).toString();
    d.municipio = q.value(1).toString();
    d.localidad = q.value(2).toString();
    d.domicilio = q.value(3).toString();
    // Because of the LEFT JOIN, a unit whose institution has no CatSitios row still comes back.
    // Its null IDSITIO becomes an empty string here.
    d.sitio = q.value(4).toString();
    d.nombre = q.value(5).toString();
    return d;
}

QStringList jurisdiccionesMunicipio(QSqlDatabase db, const QString &estado,
                                    const QString &municipio, QSqlError *err) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList found;
    // A failed query returns the same empty list as a municipality without jurisdictions; only
    // err, when given, tells them apart.
    if (!db::execQuery(
            q,
            QStringLiteral(
                "SELECT CATJURISD.JUR FROM CATJURISD INNER JOIN CatJurisdMpo "
                "ON (CATJURISD.JUR = CatJurisdMpo.JUR) AND (CATJURISD.EDO = CatJurisdMpo.EDO) "
                "WHERE CATJURISD.JUR NOT IN (?, ?, ?) AND CATJURISD.EDO = ? "
                "AND CatJurisdMpo.MPO = ?"),
            {QStringLiteral("00"), QStringLiteral("88"), QStringLiteral("99"), estado, municipio},
            err))
        return found;
    while (q.next()) found << q.value(0).toString();
    return found;
}

}  // namespace duvo::capture
