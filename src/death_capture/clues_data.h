#pragma once
// The look-ups behind ObtenDatosCLUES: a health unit's data by its CLUES and
// the jurisdiction of a municipality. Values are bound; a failed read answers
// nothing and leaves the error in err.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <optional>

namespace duvo::capture {

// A unit of CATCLUES with the site of its institution (CatSitios).
struct DatosCLUES {
    QString sitio;      // CatSitios.IDSITIO ("" when the institution has no site)
    QString nombre;     // NOM_UNI
    QString domicilio;  // DOMICIL
    QString entidad;    // CVE_ENT
    QString municipio;  // CVE_MUN
    QString localidad;  // CVE_LOC
};

// The unit with that CLUES (as given, untrimmed); nullopt when there is none.
std::optional<DatosCLUES> datosCLUES(QSqlDatabase db, const QString &clues,
                                     QSqlError *err = nullptr);

// The jurisdictions (CATJURISD.JUR) that CatJurisdMpo gives the municipality
// of a state, leaving out the coded 00, 88 and 99.
QStringList jurisdiccionesMunicipio(QSqlDatabase db, const QString &estado,
                                    const QString &municipio, QSqlError *err = nullptr);

}  // namespace duvo::capture
