/*
 * Decides what the sheet-type dialog's Aceptar leads to and supplies the dialog's texts, keys and
 * catalogue look-up. sheetTypeRule is the table: adding always applies, and editing compares the
 * stored sheet with the choice. askSheetType opens whatever opener the slot holds and writes the
 * resulting sheet to the session, forcing "0" for any outcome but Apply.
 */
#include "search_queries/sheet_type_dialog.h"

#include "catalog_lookup/lookups.h"
#include "common/session.h"

namespace duvo::search {

SheetTypeDecision sheetTypeRule(SheetTypeMode mode, const QString &stored, const QString &chosen) {
    // Adding applies at once, even with an empty choice, and shows no message.
    if (mode == SheetTypeMode::Adding) return {SheetTypeOutcome::Apply, {}};

    // Both sides are compared trimmed, so a stored " 1" counts as "1".
    const QString reg = stored.trimmed();
    const QString sel = chosen.trimmed();
    const auto apply = [](const char *text) {
        return SheetTypeDecision{SheetTypeOutcome::Apply, QString::fromUtf8(text)};
    };
    // An empty choice closes before the stored sheet is looked at.
    if (sel.isEmpty()) return {SheetTypeOutcome::Close, {}};
    // Of the pairs of "1" and "2", only stored original edited from a copy is refused. Stored copy
    // with original chosen applies, asking for the civil registry data.
    if (reg == QLatin1String("1") && sel == QLatin1String("2"))
        return {SheetTypeOutcome::Refuse,
                QStringLiteral("El certificado que está intentando editar ya fué capturado desde "
                               "un formato ORIGINAL, por lo tanto no se permitirá la edición")};
    if (reg == QLatin1String("2") && sel == QLatin1String("1"))
        return apply(
            "Este certificado fué capturado desde una hoja verde o fotocopia, favor de "
            "completar los datos de REGISTRO CIVIL, con los datos contenidos en el "
            "formato ORIGINAL");
    if (reg == QLatin1String("1") && sel == QLatin1String("1"))
        return apply(
            "El certificado ya fué capturado previamente desde original, corrija los "
            "datos si es necesario");
    if (reg == QLatin1String("2") && sel == QLatin1String("2"))
        return apply(
            "El certificado ya fué capturado previamente desde hoja verde o fotocopia, "
            "corrija los datos si es necesario");
    // From here the choice is not checked. An empty or unknown stored sheet applies any non-empty
    // choice: stored "3" with chosen "1" applies with the "no contiene datos válidos" message.
    if (reg.isEmpty())
        return apply(
            "El certificado capturado previamente no contiene datos de hoja capturada, "
            "capture la información actualizada");
    if (reg != QLatin1String("1") && reg != QLatin1String("2"))
        return apply(
            "El certificado capturado previamente no contiene datos válidos de hoja "
            "capturada, capture la información actualizada");
    // A stored "1" or "2" against a choice that is neither.
    return {SheetTypeOutcome::Close, {}};
}

bool showsSheetTypeDialog(const QString &sLugarCaptura, int iPerfilAcceso) {
    // The institution is compared exactly, untrimmed, and the profile range is inclusive: profile
    // 3, or institution "1", gets no dialog.
    return sLugarCaptura == QLatin1String("01") && iPerfilAcceso >= 0 && iPerfilAcceso <= 2;
}

ui::CharClass sheetTypeKeys() {
    return ui::CharClass{QStringLiteral("12"), false, true};
}

const QString &sheetTypeCaption() {
    static const QString t = QStringLiteral("Hoja de Certificado de Defunción");
    return t;
}

const QString &sheetTypePickerQuery() {
    static const QString sql =
        QStringLiteral("Select * From CatTipoHojaCertificado Where IdTipoHojaCertificado "
                       "<> '3' Order by IdTipoHojaCertificado ");
    return sql;
}

QString sheetTypeDescription(const QString &code, QSqlError *err) {
    // err is cleared first so a caller never reads an error left from an earlier look-up. An empty
    // code then answers without querying.
    if (err) *err = QSqlError();
    // An empty entry names no sheet.
    if (code.isEmpty()) return catalog::cveInexistente();
    return catalog::fnDescripcionCatalogo(
        catalog::lookup(QStringLiteral("CatTipoHojaCertificado"),
                        QStringLiteral("IdTipoHojaCertificado"), code, {QStringLiteral("3")}),
        {}, err);
}

ServiceSlot<SheetTypeOpener> &sheetTypeOpenerSlot() {
    // A function-local static, so the slot exists on first use whatever the order of static
    // initialisation.
    static ServiceSlot<SheetTypeOpener> slot("sheetTypeOpener()");
    return slot;
}

SheetTypeResult askSheetType(SheetTypeMode mode, const QString &sTipoHojaReg, QWidget *parent) {
    SheetTypeRequest request;
    request.mode = mode;
    request.sTipoHojaReg = sTipoHojaReg;
    request.parent = parent;
    SheetTypeResult r = sheetTypeOpener().open(request);
    // Whatever sheet the opener reports, a refused, cancelled or closed dialog leaves "0" in the
    // result and in the session.
    if (!r.applies()) r.sTipoHojaSel = QStringLiteral("0");
    session().sTipoHojaSel = r.sTipoHojaSel;
    return r;
}

}  // namespace duvo::search
