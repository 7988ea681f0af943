/*
 * Runs the start-parameter window's catalogue checks through the catalogue helpers. busca answers
 * found, not found or error for one code, etiqueta keeps only the description, and escoge opens a
 * box's pick list. Each public look-up joins fixed SQL pieces (the institution exclusion list, the
 * state joins, the state filter) with its bound values. Errors are shown at once and turned into
 * Fila::Error, an empty label or a pick with no key.
 */
#include "startup/param_lookups.h"

#include <QSqlError>

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::startup {

namespace {

// Institutions a national or state configuration may not choose (08 and 09 are
// allowed from the jurisdiction level down). A fixed list, never a value.
QString exclusionSitios(const QString &perfil) {
    // The profile is compared as exact text: "0" and "1" get the longer list, while " 1" or "01"
    // get the shorter one.
    return perfil == QLatin1String("0") || perfil == QLatin1String("1")
               ? QStringLiteral("('00','08','09','10','11','12','99')")
               : QStringLiteral("('00','10','11','12','99')");
}

// The joins that tie a state to the institution's health units.
const QString kEstadosConUnidades = QStringLiteral(
    "FROM (CatEstados INNER JOIN CATCLUES ON CatEstados.EDO = CATCLUES.CVE_ENT) "
    "INNER JOIN CatSitios ON CATCLUES.INST = CatSitios.Inst ");
// These are the states no configuration may take. buscaEstado and escogeEstado share the filter,
// so a state the pick list offers also passes the check.
const QString kEstadosValidos =
    QStringLiteral("CatEstados.EDO NOT IN ('00','33','34','35','36','88','99')");

// Does the statement find a row over the template? The first row's Descrip
// column comes back with it.
Hallazgo busca(const QString &sql, const QVariantList &values) {
    QSqlError err;
    const QString d = catalog::descripcionBase({sql, values}, QStringLiteral("Descrip"), &err);
    // The error is checked before the not-found marker, so a failed statement is never reported as
    // a missing code.
    if (err.isValid()) {
        ui::ui().message(db::errorText(err), ui::Icon::Critical);
        return {Fila::Error, {}};
    }
    // A missing row comes back as the cveInexistente() marker; anything else is the found row's
    // description.
    if (d == catalog::cveInexistente()) return {Fila::No, {}};
    return {Fila::Si, d};
}

// A description for a label: empty when the code is not there.
QString etiqueta(const QString &sql, const QVariantList &values) {
    // Not found and error both give an empty text here; busca has already shown the error.
    return busca(sql, values).descrip;
}

// The template picker of a box over the statement: the key of the chosen row,
// and whether the statement found no row to offer.
Escogido escoge(int caja, const QString &sql, const QVariantList &values = {}) {
    Escogido r;
    QSqlError err;
    // vacia comes from a separate run of the same statement before the picker opens. An error
    // there leaves vacia false, so a failed statement is not taken for an empty list.
    r.vacia = catalog::descripcionBase({sql, values}, QStringLiteral("Descrip"), &err) ==
                  catalog::cveInexistente() &&
              !err.isValid();
    // The key is read from the column that targetSelCatParamIni names for this box; with no row
    // chosen, clave stays empty.
    if (const auto row = catalog::prSeleccionaCatalogoBase(caja, {sql, values}))
        r.clave = row->text(catalog::targetSelCatParamIni(caja).column);
    return r;
}

}  // namespace

int valorCaja(const QString &text) {
    const QString t = text.trimmed();
    int n = 0;
    // Reading stops at the first non-digit, so "  12a" reads 12 and "a12" reads 0. Once the
    // running value passes 100000 no more digits are added, which keeps the result at most
    // 1000009.
    for (const QChar c : t) {
        if (!c.isDigit() || n > 100000) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

Hallazgo buscaPerfil(const QString &perfil) {
    return busca(QStringLiteral("SELECT Descrip FROM CatPerfil WHERE IdPerfil = ?"), {perfil});
}

Escogido escogePerfil() {
    return escoge(CajaPerfil,
                  QStringLiteral("SELECT IdPerfil, Descrip FROM CatPerfil ORDER BY IdPerfil"));
}

Hallazgo buscaInstitucion(const QString &perfil, const QString &institucion) {
    // The exclusion list depends on the profile: institution "08" is refused for profile "0" but
    // found for profile "3".
    return busca(
        QStringLiteral("SELECT Descrip FROM CatSitios WHERE IdSitio = ? AND IdSitio NOT IN ") +
            exclusionSitios(perfil),
        {institucion});
}

Escogido escogeInstitucion(const QString &perfil) {
    return escoge(CajaInstitucion, QStringLiteral("SELECT * FROM CatSitios WHERE IdSitio NOT IN ") +
                                       exclusionSitios(perfil) +
                                       QStringLiteral(" ORDER BY IdSitio"));
}

QString etiquetaEstado(const QString &estado) {
    return etiqueta(QStringLiteral("SELECT Descrip FROM CatEstados WHERE EDO = ?"), {estado});
}

Hallazgo buscaEstado(const QString &institucion, const QString &estado) {
    // The state counts only when the institution has at least one unit with a non-empty CLUES in
    // it; etiquetaEstado checks none of this.
    return busca(QStringLiteral("SELECT CatEstados.DESCRIP AS Descrip ") + kEstadosConUnidades +
                     QStringLiteral("WHERE CatSitios.IdSitio = ? AND CATCLUES.CLUES <> '' AND "
                                    "CatEstados.EDO = ? AND ") +
                     kEstadosValidos,
                 {institucion, estado});
}

Escogido escogeEstado(const QString &institucion) {
    return escoge(CajaEstado,
                  QStringLiteral("SELECT DISTINCT CatEstados.EDO, CatEstados.DESCRIP ") +
                      kEstadosConUnidades +
                      QStringLiteral("WHERE CatSitios.IdSitio = ? AND CATCLUES.CLUES <> '' AND ") +
                      kEstadosValidos + QStringLiteral(" ORDER BY CatEstados.EDO"),
                  {institucion});
}

QString etiquetaJurisdiccion(const QString &estado, const QString &jurisdiccion) {
    // The label filter leaves out only 00 and 88, so a jurisdiction such as 33 gets a label while
    // buscaJurisdiccion refuses it.
    return etiqueta(QStringLiteral("SELECT Descrip FROM CATJURISD WHERE EDO = ? AND JUR = ? AND "
                                   "JUR NOT IN ('00', '88')"),
                    {estado, jurisdiccion});
}

Hallazgo buscaJurisdiccion(const QString &estado, const QString &jurisdiccion) {
    return busca(QStringLiteral("SELECT Descrip FROM CATJURISD WHERE EDO = ? AND JUR = ? AND "
                                "JUR NOT IN ('00','33','34','88','99')"),
                 {estado, jurisdiccion});
}

Escogido escogeJurisdiccion(const QString &estado) {
    return escoge(CajaJurisdiccion,
                  QStringLiteral("SELECT JUR, DESCRIP FROM CATJURISD WHERE EDO = ? AND "
                                 "JUR NOT IN ('00','33','34','88','99') ORDER BY JUR"),
                  {estado});
}

Hallazgo buscaMunicipio(const QString &estado, const QString &municipio) {
    return busca(QStringLiteral("SELECT Descrip FROM CATMPO WHERE EDO = ? AND MPO = ? AND "
                                "MPO NOT IN ('000','888')"),
                 {estado, municipio});
}

Escogido escogeMunicipio(const QString &estado) {
    return escoge(CajaMunicipio,
                  QStringLiteral("SELECT MPO, DESCRIP FROM CATMPO WHERE EDO = ? AND "
                                 "MPO NOT IN ('000','888') ORDER BY MPO"),
                  {estado});
}

QString etiquetaClues(const QString &clues) {
    return etiqueta(
        QStringLiteral("SELECT DISTINCT NOM_UNI AS Descrip, CLUES FROM CatCLUES WHERE CLUES = ?"),
        {clues});
}

Hallazgo buscaClues(const QString &clues, const QString &institucion) {
    // The statement leaves out two CLUES. A found unit named "NO TIENE CLUES" is then turned into
    // not found unless valorCaja reads the institution as 9, so both "09" and "9" keep it.
    Hallazgo h = busca(QStringLiteral("SELECT NOM_UNI AS Descrip FROM CatCLUES WHERE CLUES = ? AND "
                                      "CLUES <> '9999' AND CLUES <> '9997'"),
                       {clues});
    // Private units (institution 9) may lack a CLUES of their own.
    if (h.encontrado() && h.descrip == QLatin1String("NO TIENE CLUES") &&
        valorCaja(institucion) != 9)
        h.fila = Fila::No;
    return h;
}

Escogido escogeClues(const QString &institucion, const QString &perfil,
                     const QString &estado) {
    // 9998 stays in the list only when the two texts read as 9 and 3, e.g. institution "09" with
    // profile "3"; any other pair leaves it out.
    const QString sinNueve = valorCaja(institucion) == 9 && valorCaja(perfil) == 3
                                 ? QStringLiteral("WHERE ((CatCLUES.CLUES <> '9997') ")
                                 : QStringLiteral(
                                       "WHERE ((CatCLUES.CLUES <> '9997') AND "
                                       "(CatCLUES.CLUES <> '9998') ");
    // The 9997, 9998 and 9999 exclusions bind only the national rows (CVE_ENT '99'); units of the
    // chosen state and institution come through the OR branch unfiltered. The state is bound first
    // and the institution second, in placeholder order.
    return escoge(CajaClues,
                  QStringLiteral("SELECT DISTINCT CatCLUES.CLUES, CatCLUES.NOM_UNI AS Descrip "
                                 "FROM CatCLUES INNER JOIN CatSitios ON CatCLUES.INST = "
                                 "CatSitios.Inst ") +
                      sinNueve +
                      QStringLiteral("AND (CatCLUES.CLUES <> '9999') AND (CatCLUES.CVE_ENT = "
                                     "'99')) OR ((CatCLUES.CVE_ENT = ?) AND (CatSitios.IdSitio = "
                                     "?)) ORDER BY CatCLUES.CLUES"),
                  {estado, institucion});
}

}  // namespace duvo::startup
