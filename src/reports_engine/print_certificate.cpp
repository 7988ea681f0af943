/*
 * Prints one death certificate by copying the record that matches its full key from DEFUNCIONES
 * into a temporary table, Defunciones_Imprime, and rewriting that copy for print. Coded columns
 * become "code - description" from their catalogues, blank registry and cause columns become " -
 * ", and 1/0 flags become SI/NO. imprimeCertificado calls preparaDefuncionesImprime, builds the
 * window title from the given boxes or from the copied row, and runs the "rptCertificado" report.
 * It then drops the temporary table, so the table exists only between preparation and the end of
 * the report run.
 */
#include "reports_engine/print_certificate.h"

#include "common/db/database.h"
#include "common/ui/ui.h"
#include "reports_engine/report_service.h"

#include <QSqlQuery>
#include <QStringList>

namespace duvo {

namespace {

const QString kTabla = QStringLiteral("Defunciones_Imprime");

// One rewritten column: target = target || ' - ' || catalogue description, the
// catalogue row found by the listed (work column, catalogue column) pairs.
struct Descripcion {
    // Column of the work table that receives the description.
    const char *columna;
    // Catalogue table that is searched; if it is absent, the entry is skipped.
    const char *catalogo;
    // Catalogue column whose text is appended.
    const char *descripcion;
    // Pairs of (work column, catalogue column), all joined with AND; for DEFLOC_HAB a catalogue
    // row must match LOC, MPO and EDO together.
    QList<QPair<const char *, const char *>> llave;
};

// Built once, on first call. The code column in the key need not be the rewritten column: DEFEDAD
// takes its description through DEFCLV_EDA, and each TIEMPO_Cn takes it through CVETPO_Cn.
const QList<Descripcion> &descripciones() {
    static const QList<Descripcion> t = {
        {"DEFSEXO", "CatSexo", "Descrip", {{"DEFSEXO", "IdSexo"}}},
        {"DEFNACION", "CatNacionalidad", "Descrip", {{"DEFNACION", "IdNacionalidad"}}},
        {"LENG_INDIG", "CatLenguaIndigena", "Descrip", {{"LENG_INDIG", "IdLenguaIndigena"}}},
        {"DEFEDAD", "CatTipoEdad", "Descrip", {{"DEFCLV_EDA", "IdTipoEdad"}}},
        {"DEFEDO_CIV", "CatEdoConyugal", "Descrip", {{"DEFEDO_CIV", "IdEdoCivil"}}},
        {"DEFLOC_HAB", "CATLOCAL", "Descrip", {{"DEFLOC_HAB", "LOC"}, {"DEFDEL_HAB", "MPO"}, {"DEFENT_HAB", "EDO"}}},
        {"DEFDEL_HAB", "CATMPO", "Descrip", {{"DEFDEL_HAB", "MPO"}, {"DEFENT_HAB", "EDO"}}},
        {"DEFENT_HAB", "CatEstados", "Descrip", {{"DEFENT_HAB", "EDO"}}},
        {"DEFESCOLAR", "CatEscolaridad", "Descrip", {{"DEFESCOLAR", "IdEscolaridad"}}},
        {"DEFOCUPACI", "CATOCUHA", "Descrip", {{"DEFOCUPACI", "LLAVEOCU"}}},
        {"DEFTRABAJA", "CatSiNo", "Descrip", {{"DEFTRABAJA", "IdSINO"}}},
        {"DEFDERECHO", "CATDEREC", "Descrip", {{"DEFDERECHO", "LLAVEDER"}}},
        {"DEFDERECHO2", "CATDEREC", "Descrip", {{"DEFDERECHO2", "LLAVEDER"}}},
        {"DEFSITIO", "CatSitios", "Descrip", {{"DEFSITIO", "IdSitio"}}},
        {"DEFCLUES", "CATCLUES", "NOM_UNI", {{"DEFCLUES", "CLUES"}}},
        {"DEFJUR_DEF", "CATJURISD", "Descrip", {{"DEFJUR_DEF", "JUR"}, {"DEFENT_DEF", "EDO"}}},
        {"DEFLOC_DEF", "CATLOCAL", "Descrip", {{"DEFLOC_DEF", "LOC"}, {"DEFDEL_DEF", "MPO"}, {"DEFENT_DEF", "EDO"}}},
        {"DEFDEL_DEF", "CATMPO", "Descrip", {{"DEFDEL_DEF", "MPO"}, {"DEFENT_DEF", "EDO"}}},
        {"DEFENT_DEF", "CatEstados", "Descrip", {{"DEFENT_DEF", "EDO"}}},
        {"DEFATENCIO", "CatSiNo", "Descrip", {{"DEFATENCIO", "IdSINO"}}},
        {"DEFNECROPS", "CatSiNo", "Descrip", {{"DEFNECROPS", "IdSINO"}}},
        {"TIEMPO_C1", "CatTipoEdad", "Descrip", {{"CVETPO_C1", "IdTipoEdad"}}},
        {"TIEMPO_C1A", "CatTipoEdad", "Descrip", {{"CVETPO_C1A", "IdTipoEdad"}}},
        {"TIEMPO_C2", "CatTipoEdad", "Descrip", {{"CVETPO_C2", "IdTipoEdad"}}},
        {"TIEMPO_C2A", "CatTipoEdad", "Descrip", {{"CVETPO_C2A", "IdTipoEdad"}}},
        {"TIEMPO_C3", "CatTipoEdad", "Descrip", {{"CVETPO_C3", "IdTipoEdad"}}},
        {"TIEMPO_C3A", "CatTipoEdad", "Descrip", {{"CVETPO_C3A", "IdTipoEdad"}}},
        {"TIEMPO_C4", "CatTipoEdad", "Descrip", {{"CVETPO_C4", "IdTipoEdad"}}},
        {"TIEMPO_C4A", "CatTipoEdad", "Descrip", {{"CVETPO_C4A", "IdTipoEdad"}}},
        {"TIEMPO_C5", "CatTipoEdad", "Descrip", {{"CVETPO_C5", "IdTipoEdad"}}},
        {"TIEMPO_C5A", "CatTipoEdad", "Descrip", {{"CVETPO_C5A", "IdTipoEdad"}}},
        {"TIEMPO_C6", "CatTipoEdad", "Descrip", {{"CVETPO_C6", "IdTipoEdad"}}},
        {"TIEMPO_C6A", "CatTipoEdad", "Descrip", {{"CVETPO_C6A", "IdTipoEdad"}}},
        {"DEFCAUSABAS", "CatCIE10", "Nombre", {{"DEFCAUSABAS", "Clave"}}},
        {"DEFDURANTE", "CatEmbarazo", "Descrip", {{"DEFDURANTE", "IdEmbarazo"}}},
        {"DEFTPO_EMB", "CatSiNo", "Descrip", {{"DEFTPO_EMB", "IdSINO"}}},
        {"DEFCOM_EMB", "CatSiNo", "Descrip", {{"DEFCOM_EMB", "IdSINO"}}},
        {"DEFPRESUNT", "CatPresuntoAcc", "Descrip", {{"DEFPRESUNT", "IdPresuntoAcc"}}},
        {"DEFDESEMPE", "CatSiNo", "Descrip", {{"DEFDESEMPE", "IdSINO"}}},
        {"DEFLUG_OCU", "CatLugarAcc", "Descrip", {{"DEFLUG_OCU", "IdLugarAcc"}}},
        {"DEFVIO_FAM", "CatParentesco", "Descrip", {{"DEFVIO_FAM", "IDParent"}}},
        {"DEFLOC_ACC", "CATLOCAL", "Descrip", {{"DEFLOC_ACC", "LOC"}, {"DEFDEL_ACC", "MPO"}, {"DEFENT_ACC", "EDO"}}},
        {"DEFDEL_ACC", "CATMPO", "Descrip", {{"DEFDEL_ACC", "MPO"}, {"DEFENT_ACC", "EDO"}}},
        {"DEFENT_ACC", "CatEstados", "Descrip", {{"DEFENT_ACC", "EDO"}}},
        {"DEFPARENTINFOR", "CatParentesco", "Descrip", {{"DEFPARENTINFOR", "IDParent"}}},
        {"DEFCERTIFI", "CatCertifica", "Descrip", {{"DEFCERTIFI", "IdCertifica"}}},
        {"DEFFIRMOCERT", "CatSiNo", "Descrip", {{"DEFFIRMOCERT", "IdSINO"}}},
        {"DEFLOC_REG", "CATLOCAL", "Descrip", {{"DEFLOC_REG", "LOC"}, {"DEFDEL_REG", "MPO"}, {"DEFENT_REG", "EDO"}}},
        {"DEFDEL_REG", "CATMPO", "Descrip", {{"DEFDEL_REG", "MPO"}, {"DEFENT_REG", "EDO"}}},
        {"DEFENT_REG", "CatEstados", "Descrip", {{"DEFENT_REG", "EDO"}}},
        {"DEFTIPFORM", "CatTipoHojaCertificado", "Descrip", {{"DEFTIPFORM", "IdTipoHojaCertificado"}}},
    };
    return t;
}

// Columns that read " - " when null or empty: the civil registry entries and
// the eight columns of every cause line.
QStringList vacios() {
    // There are three registry columns plus 6 lines × 2 suffixes × 4 bases, 51 names in all; for
    // example, k=1 with suffix "A" adds DESCAUSA1A, CVETPO_C1A, TIEMPO_C1A and CAUSA1A.
    QStringList c = {QStringLiteral("DEFOFICIAL"), QStringLiteral("DEFLIBRONUM"), QStringLiteral("DEFNACTARC")};
    for (int k = 1; k <= 6; ++k)
        for (const QString &suf : {QString(), QStringLiteral("A")})
            for (const char *base : {"DESCAUSA", "CVETPO_C", "TIEMPO_C", "CAUSA"})
                c.append(QLatin1String(base) + QString::number(k) + suf);
    return c;
}

// The full key, folio first (it finds the row through its index). A key column
// may be null in rows written elsewhere (an unset municipality or CLUES) and the
// key read back from such a row holds a null text: null and empty are the same
// key here, as in the record store.
QString dondeLlave() {
    // This gives ten positional placeholders. The binds in preparaDefuncionesImprime must follow
    // this order exactly, with DEFFOLIO first and DEFTIPFORM last.
    QStringList where{QStringLiteral("DEFFOLIO = ?")};
    for (const char *c : {"CEDOCAPT", "DEFFECH_DEF", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE", "DEFEDOCAPT_CRE",
                          "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE", "DEFTIPFORM"})
        where << QStringLiteral("COALESCE(%1, '') = COALESCE(?, '') COLLATE NOCASE").arg(QLatin1String(c));
    return where.join(QStringLiteral(" AND "));
}

// The error pointer must not be null, because a failed exec writes through it. The rows pointer is
// passed through unchanged.
bool run(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error, int *rows = nullptr) {
    QSqlError err;
    if (!db::exec(db, sql, binds, &err, rows)) {
        *error = db::errorText(err);
        return false;
    }
    return true;
}

}  // namespace

// With folio "123", name "ANA", paterno "LOPEZ" and materno "RUIZ", this gives "Certificado de
// Defunción: 123 - ANA LOPEZ RUIZ". Empty parts still leave their separators.
QString tituloCertificado(const CajasCertificado &c) {
    return QStringLiteral("Certificado de Defunción: ") + c.folio + QStringLiteral(" - ") + c.nombre +
           QLatin1Char(' ') + c.paterno + QLatin1Char(' ') + c.materno;
}

// Both error and rows may be null. On failure, the function returns false with the reason and
// leaves rows untouched.
bool preparaDefuncionesImprime(QSqlDatabase db, const LlaveCertificado &k, QString *error, int *rows) {
    QString err;
    // A table left over from an earlier run would make CREATE TEMP TABLE fail, so it is dropped
    // first, outside the transaction.
    db::exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.Defunciones_Imprime"));
    db::Transaction tx(db);
    if (!tx.ok()) {
        if (error) *error = db::errorText(tx.error());
        return false;
    }
    int copied = 0;
    if (!run(db,
             QStringLiteral("CREATE TEMP TABLE Defunciones_Imprime AS SELECT * FROM DEFUNCIONES WHERE ") +
                 dondeLlave(),
             {k.DEFFOLIO.trimmed(), k.CEDOCAPT, k.DEFFECH_DEF, k.DEFNIVELCAPT, k.DEFINSTCAPT, k.DEFEDOCAPT,
              k.DEFJURCAPT, k.DEFMPOCAPT, k.DEFCLUESCAPT, k.DEFTIPFORM},
             &err)) {
        if (error) *error = err;
        return false;
    }
    // The count covers every row that matched. It may be more than one, and rows reports it only
    // after commit.
    copied = db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Defunciones_Imprime")).toInt();

    // Every description in one statement: each SET reads the codes as copied, so
    // the order of the places does not matter. A catalogue that is missing
    // leaves its columns with their bare codes.
    QStringList sets;
    for (const Descripcion &d : descripciones()) {
        if (!db::tableExists(db, QLatin1String(d.catalogo))) continue;
        QStringList on;
        for (const auto &p : d.llave)
            on.append(QStringLiteral("c.%1 = Defunciones_Imprime.%2").arg(QLatin1String(p.second), QLatin1String(p.first)));
        // A code of 5 with catalogue text X becomes "5 - X". A null code with no match becomes " -
        // ". When several catalogue rows match, LIMIT 1 takes whichever comes first.
        sets.append(QStringLiteral("%1 = COALESCE(%1, '') || ' - ' || COALESCE((SELECT c.%2 FROM %3 AS c WHERE %4 LIMIT 1), '')")
                        .arg(QLatin1String(d.columna), QLatin1String(d.descripcion), QLatin1String(d.catalogo),
                             on.join(QStringLiteral(" AND "))));
    }
    // When no listed catalogue exists, sets is empty, and "UPDATE ... SET " with no assignments
    // would be invalid SQL, so the statement is skipped.
    if (!sets.isEmpty() &&
        !run(db, QStringLiteral("UPDATE Defunciones_Imprime SET ") + sets.join(QStringLiteral(", ")), {}, &err)) {
        if (error) *error = err;
        return false;
    }
    QStringList empties;
    for (const QString &c : vacios())
        empties.append(QStringLiteral("%1 = CASE WHEN %1 IS NULL OR %1 = '' THEN ' - ' ELSE %1 END").arg(c));
    QStringList flags;
    for (const char *c : {"DEFVEREPI", "DEFVERMAT", "DEFRECTIFICA"})
        flags.append(QStringLiteral("%1 = CASE %1 WHEN '1' THEN 'SI' WHEN '0' THEN 'NO' ELSE %1 END").arg(QLatin1String(c)));
    // The conditions short-circuit: a failed update skips the remaining update and the commit. An
    // empty err therefore means the commit itself failed, so the transaction's error is reported
    // instead.
    if (!run(db, QStringLiteral("UPDATE Defunciones_Imprime SET ") + empties.join(QStringLiteral(", ")), {}, &err) ||
        !run(db, QStringLiteral("UPDATE Defunciones_Imprime SET ") + flags.join(QStringLiteral(", ")), {}, &err) ||
        !tx.commit()) {
        if (error) *error = err.isEmpty() ? db::errorText(tx.error()) : err;
        return false;
    }
    if (rows) *rows = copied;
    return true;
}

// Returns false when no database is open, when preparation fails, or when no record matches.
// Otherwise it returns whatever the report run returns.
bool imprimeCertificado(const LlaveCertificado &llave, const std::optional<CajasCertificado> &cajas) {
    QSqlDatabase db = db::cnBD();
    QString err;
    int rows = 0;
    if (!db.isOpen()) {
        ui::ui().msgBox(QStringLiteral("No hay una base de datos abierta."), ui::Icon::Critical);
        return false;
    }
    // The hourglass while the certificate is gathered; the boxes and the
    // preview come with the arrow (the report run has its own while it draws).
    bool preparada = false;
    {
        ui::Hourglass busy;
        preparada = preparaDefuncionesImprime(db, llave, &err, &rows);
    }
    if (!preparada) {
        ui::ui().msgBox(err, ui::Icon::Critical);
        return false;
    }
    bool ok = false;
    // Nothing matched the key. The function shows a warning with the trimmed folio, ok stays
    // false, and the temporary table is still dropped below.
    if (rows == 0) {
        ui::ui().msgBox(QStringLiteral("No se encontró el certificado con folio %1.").arg(llave.DEFFOLIO.trimmed()),
                        ui::Icon::Exclamation);
    } else {
        CajasCertificado c;
        if (cajas) {
            c = *cajas;
        } else {
            // The title comes from the copied row when the caller gives no boxes. If the query
            // yields no row, c keeps its default, empty fields.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT DEFFOLIO, DEFNOMBRE, DEFAPEPATER, DEFAPEMATER FROM Defunciones_Imprime"));
            if (q.next())
                c = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        }
        // Parameters, selection and connection keep their defaults, so the report runs on the
        // shared connection with no bound values.
        report::Request r;
        r.name = QStringLiteral("rptCertificado");
        r.title = QStringLiteral("CERTIFICADO DE DEFUNCIÓN");
        r.windowTitle = tituloCertificado(c);
        // A folio of " 123 " proposes the file name "Certificado de Defunción 123".
        r.fileName = QStringLiteral("Certificado de Defunción ") + c.folio.trimmed();
        ok = report::reports().run(r);  // every row is read before run returns
    }
    // This runs on both the found and the not-found paths, after the report has read its rows, so
    // the temporary table never outlives the call.
    db::exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.Defunciones_Imprime"));
    return ok;
}

}  // namespace duvo
