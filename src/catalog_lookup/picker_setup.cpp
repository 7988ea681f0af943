/*
 * Builds the PickerSetup of each picker: its window name, captions and size, its SQL source
 * (select, fixed condition with bound values, order), grid columns, search boxes and
 * empty-catalogue message. The place pickers share placeSpec and the keyBox/descripBox makers,
 * while the cause, ICD-10 and generic pickers set their boxes by hand. composeQuery turns a
 * PickerSource plus an optional search condition into one statement whose bound values are the
 * source's followed by the search's. Both the openers and PickerModel call composeQuery, so a
 * picker's probe, list and count come from the same text.
 */
#include "catalog_lookup/picker_setup.h"

#include "common/db/database.h"

namespace duvo::catalog {

namespace {

// The only characters a key box accepts.
const QString kDigits = QStringLiteral("0123456789");
// Description boxes of the place pickers and of the ICD-10 picker.
const QString kDescripAlphabet = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890.");

// Key boxes take digits only, search with the text as typed, and default to 900 twips.
SearchBox keyBox(int index, const QString &label, const QString &column, int maxLength,
                 int width = 900) {
    SearchBox b;
    b.index = index;
    b.label = label;
    b.column = column;
    b.maxLength = maxLength;
    b.alphabet = kDigits;
    b.upperForSearch = false;
    b.widthTwips = width;
    return b;
}

// Description boxes take letters with Ñ, digits and the period, let spaces through, default to
// 3500 twips, and keep SearchBox's own upperForSearch.
SearchBox descripBox(int index, const QString &label, const QString &column, int maxLength,
                     int width = 3500) {
    SearchBox b;
    b.index = index;
    b.label = label;
    b.column = column;
    b.maxLength = maxLength;
    b.alphabet = kDescripAlphabet;
    b.spacePasses = true;
    b.widthTwips = width;
    return b;
}

// The part every builder shares: window, captions, size in twips and the working-database
// connection. Each builder then fills the source, columns and boxes.
PickerSetup placeSpec(PickerKind kind, const QString &window, const QString &caption, int w,
                     int h, const QString &frame, const QString &noMatch) {
    PickerSetup s;
    s.kind = kind;
    s.windowName = window;
    s.caption = caption;
    s.widthTwips = w;
    s.heightTwips = h;
    s.frameCaption = frame;
    s.noMatchTitle = noMatch;
    // No builder here changes this, so even setupCatalogo's caller statement runs on the working
    // database.
    s.source.connection = QLatin1String(db::kCnBD);
    return s;
}

}  // namespace

// The iModo switch below decides which Edo keys the list leaves out.
PickerSetup setupEstados(int iModo) {
    PickerSetup s = placeSpec(PickerKind::Estados, QStringLiteral("frmSelCatEstados"),
                             QStringLiteral("Selección del Catalogo de  Estados"), 5610, 4845,
                             QStringLiteral("E S TA D O S "), QStringLiteral("Catálogo de Estados"));
    s.source.select = QStringLiteral("SELECT Edo, Descrip FROM CatEstados");
    // Keys are text, so mode 2's BETWEEN compares strings: '05' is inside '00' to '32', and '33'
    // is not.
    switch (iModo) {
    case 1: s.source.where = QStringLiteral("Edo NOT IN ('36','88')"); break;
    case 2: s.source.where = QStringLiteral("Edo BETWEEN '00' AND '32'"); break;
    case 3: s.source.where = QStringLiteral("Edo NOT IN ('33','34','35','36','88')"); break;
    // The picker's mode 0 lists 88 and hides 36, unlike the look-up's mode 0.
    default: s.source.where = QStringLiteral("Edo NOT IN ('36')"); break;
    }
    s.source.orderBy = QStringLiteral("Edo");
    s.columns = {{QStringLiteral("Estado"), 1000}, {QStringLiteral("Descripción"), 4880}};
    s.boxes = {keyBox(0, QStringLiteral("Estado"), QStringLiteral("Edo"), 2),
               descripBox(1, QStringLiteral("Descripción"), QStringLiteral("Descrip"), 50)};
    // The picked row's key is the Edo value.
    s.keyColumn = 0;
    s.emptyText = QStringLiteral("El Catalogo de Estados esta vacio, por favor verifique.....");
    s.emptyTitle = QStringLiteral("Selección de Estados");
    return s;
}

PickerSetup setupJurisdicciones(const QString &sEdo) {
    PickerSetup s = placeSpec(PickerKind::Jurisdicciones, QStringLiteral("frmSelCatJurisd"),
                             QStringLiteral("Selección del Catalogo de Jurisdicciones"), 6795,
                             4950, QStringLiteral("J U R I S D I C C I O N E S "),
                             QStringLiteral("Catálogo de Jurisdicciones"));
    s.source.select = QStringLiteral("SELECT Edo, Jur, Descrip FROM CATJURISD");
    // A blank sEdo lists the jurisdictions of every state. Otherwise sEdo is bound as a value and
    // is never spliced into the text.
    if (!sEdo.trimmed().isEmpty()) {
        s.source.where = QStringLiteral("Edo = ?");
        s.source.values = {sEdo};
    }
    s.source.orderBy = QStringLiteral("Edo, Jur");
    s.columns = {{QStringLiteral("Estado"), 1000},
                 {QStringLiteral("Jurisdicción"), 1000},
                 {QStringLiteral("Descripción"), 4880}};
    s.boxes = {keyBox(0, QStringLiteral("Estado"), QStringLiteral("Edo"), 2),
               keyBox(1, QStringLiteral("Jurisdicción"), QStringLiteral("Jur"), 2),
               descripBox(2, QStringLiteral("Descripción"), QStringLiteral("Descrip"), 35)};
    s.searchFrameBelow = true;
    // The key handed back is Jur, the second column, not Edo.
    s.keyColumn = 1;
    s.emptyText =
        QStringLiteral("El Catalogo de Jurisdicciones esta vacio, por favor verifique.....");
    s.emptyTitle = QStringLiteral("Selección de Jurisdicciones");
    return s;
}

PickerSetup setupMunicipios(const QString &sEdo, int iModo) {
    PickerSetup s = placeSpec(PickerKind::Municipios, QStringLiteral("frmSelCatMpos"),
                             QStringLiteral("Selección del Catálogo de Municipios"), 7590, 4845,
                             QStringLiteral("M U N I C I P I O S "),
                             QStringLiteral("Catálogo de Municipios"));
    s.source.select = QStringLiteral("SELECT Edo, Mpo, Descrip FROM CatMpo");
    // Mode 2 binds sEdo whatever it holds and also leaves out 999; the other modes filter by state
    // only for a non-blank sEdo.
    if (iModo == 2) {
        s.source.where = QStringLiteral("Edo = ? AND Mpo NOT IN ('777','888','999')");
        s.source.values = {sEdo};
    } else if (!sEdo.trimmed().isEmpty()) {
        s.source.where = QStringLiteral("Edo = ? AND Mpo NOT IN ('777','888')");
        s.source.values = {sEdo};
    } else {
        s.source.where = QStringLiteral("Mpo NOT IN ('777','888')");
    }
    s.source.orderBy = QStringLiteral("Edo, Mpo");
    s.columns = {{QStringLiteral("Estado"), 1000},
                 {QStringLiteral("Municipio"), 1000},
                 {QStringLiteral("Descripción"), 4880}};
    // A hidden box at index 1 never searches (buildSearch skips it), leaving the municipality and
    // description boxes at indices 2 and 3.
    SearchBox hidden;
    hidden.index = 1;
    hidden.hidden = true;
    SearchBox mpo = keyBox(2, QStringLiteral("Del/Mpo"), QStringLiteral("Mpo"), 3);
    // Unlike keyBox's default, typed municipality text is upper-cased before the search.
    mpo.upperForSearch = true;
    s.boxes = {keyBox(0, QStringLiteral("Estado"), QStringLiteral("Edo"), 2), hidden, mpo,
               descripBox(3, QStringLiteral("Descripción"), QStringLiteral("Descrip"), 50)};
    s.keyColumn = 1;
    s.emptyText = QStringLiteral("El Catalogo de Municipios esta vacio, por favor verifique.....");
    s.emptyTitle = QStringLiteral("Selección de Municipios");
    return s;
}

PickerSetup setupLocalidades(const QString &sEdo, const QString &sMpo, int iModo) {
    PickerSetup s = placeSpec(PickerKind::Localidades, QStringLiteral("frmSelCatLocs"),
                             QStringLiteral("Selección de del Catálogo de Localidades"), 7560,
                             4815, QStringLiteral("L O C A L I D A D E S "),
                             QStringLiteral("Catálogo de Localidades"));
    s.source.select = QStringLiteral("SELECT Edo, Mpo, Loc, Descrip FROM CatLocal");
    // Both conditions have the same two placeholders, so sEdo and sMpo are bound in that order
    // whatever the mode.
    s.source.where = iModo == 2
                         ? QStringLiteral("Edo = ? AND Mpo = ? AND Loc NOT IN ('8888','9999')")
                         : QStringLiteral("Edo = ? AND Mpo = ?");
    s.source.values = {sEdo, sMpo};
    s.source.orderBy = QStringLiteral("Edo, Mpo, Loc");
    s.columns = {{QStringLiteral("Estado"), 1000},
                 {QStringLiteral("Mpo/Del"), 1000},
                 {QStringLiteral("Localidad"), 1000},
                 {QStringLiteral("Descripción"), 4880}};
    SearchBox mpo = keyBox(1, QStringLiteral("Del/Mpo"), QStringLiteral("Mpo"), 3);
    SearchBox loc = keyBox(2, QStringLiteral("Localidad "), QStringLiteral("Loc"), 4);
    mpo.upperForSearch = loc.upperForSearch = true;
    s.boxes = {keyBox(0, QStringLiteral("Estado"), QStringLiteral("Edo"), 2), mpo, loc,
               descripBox(3, QStringLiteral("Descripción"), QStringLiteral("Descrip"), 50)};
    // The key handed back is Loc, the third column.
    s.keyColumn = 2;
    s.closeBox = true;
    s.emptyText =
        QStringLiteral("El Catálogo de Localidades esta vacio, por favor verifique.....");
    s.emptyTitle = QStringLiteral("Selección de Localidades");
    return s;
}

PickerSetup setupCausasListaDet() {
    PickerSetup s = placeSpec(PickerKind::CausasListaDet, QStringLiteral("frmSelCatListaDet"),
                             QStringLiteral("Selección de Causas de Padecimientos"), 7140, 5505,
                             QStringLiteral("CAUSAS DE PADECIMIENTOS "),
                             QStringLiteral("Catálogo de Causas de Padecimientos"));
    // The statement is not wrapped, so the boxes below must name the real columns CAUSA and
    // DESCRIP, and src.where and orderBy are applied by composeQuery.
    s.source.select = QStringLiteral("SELECT CAUSA, DESCRIP FROM LISTADET");
    s.source.orderBy = QStringLiteral("CAUSA");
    s.columns = {{QStringLiteral("Caisa"), 1000}, {QStringLiteral("Descripción"), 5150}};
    SearchBox causa;
    causa.index = 0;
    causa.label = QStringLiteral("Causa :");
    causa.column = QStringLiteral("CAUSA");
    causa.maxLength = 4;
    causa.alphabet = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890");
    // Up to four letters or digits, with spaces passing; the search uses the text as typed.
    causa.spacePasses = true;
    causa.upperForSearch = false;
    SearchBox desc;
    desc.index = 1;
    desc.label = QStringLiteral("Descripción :");
    desc.column = QStringLiteral("DESCRIP");
    desc.maxLength = 250;
    // Any key is accepted, up to 250 characters, and the box keeps the typed case.
    desc.anyKey = true;
    desc.upperInBox = false;
    desc.widthTwips = 4500;
    s.boxes = {causa, desc};
    s.searchFrameBelow = true;
    s.gridDoubleClick = false;
    s.closeBox = true;
    s.emptyText = QStringLiteral("El Catalogo de Causas esta vacio, por favor verifique.....");
    s.emptyTitle = QStringLiteral("Selección de Causas de Padecimientos");
    return s;
}

// where and values come from prSeleccionaPadecimientos' filter and are joined by AND to any
// search; left empty, the whole join is listed.
PickerSetup setupPadecimientos(const QString &where, const QVariantList &values) {
    PickerSetup s = placeSpec(PickerKind::Padecimientos, QStringLiteral("frmTablaPadecimientos"),
                             QStringLiteral("Catálogo de Padecimientos"), 10830, 5490, QString(),
                             QString());
    // Both tables have a DESCRIP column, and the aliases give the two result columns different
    // names.
    s.source.select = QStringLiteral(
        "SELECT ENFERMED.CAUSA, ENFERMED.DESCRIP AS ENFERMED_DESCRIP, ENFERMED.NOTIN, "
        "ENFERMED.ESTUDIOEPI, ENFERMED.PROG_SUS, PROGRAMA.DESCRIP AS DESCRIPPROG "
        "FROM ENFERMED INNER JOIN PROGRAMA ON ENFERMED.PROG_SUS = PROGRAMA.PROG_SUS");
    s.source.where = where;
    s.source.values = values;
    s.source.orderBy = QStringLiteral("ENFERMED.CAUSA");
    // Six unlabelled columns, one per selected column, in select order.
    s.columns = {{QString(), 600}, {QString(), 4030}, {QString(), 700},
                 {QString(), 1100}, {QString(), 800}, {QString(), 3050}};
    s.gridDoubleClick = false;
    s.closeBox = true;
    s.emptyText =
        QStringLiteral("El Catalogo de Padecimientos esta vacio, por favor verifique.....");
    s.emptyTitle = QStringLiteral("Selección de Padecimientos");
    return s;
}

// The only builder that wraps a caller's statement, so searches read its result columns by name
// through PickerModel::columnOf.
PickerSetup setupCatalogo(int iCampoSelCat, const SqlQuery &query) {
    PickerSetup s = placeSpec(PickerKind::Catalogo, QStringLiteral("frmSelCat"),
                             QStringLiteral("Catálogos"), 7110, 4545, QStringLiteral(" CLAVES "),
                             QStringLiteral("Catálogos"));
    s.positionCaption = QStringLiteral("Catálogos. Registro : ");
    // The statement goes in as given and becomes a subquery in composeQuery, so its own WHERE and
    // ORDER BY stay inside it.
    s.source.select = query.sql;
    s.source.values = query.values;
    s.source.wrap = true;
    // The request code keeps iCampoSelCat with the setup, after it has chosen the layout below.
    s.requestCode = iCampoSelCat;
    // Column 0 is captioned with the statement's first column name; the layout
    // depends on the receiving field.
    switch (iCampoSelCat) {
    case 14:  // nationality
    case 20:  // occupation
        s.widthTwips = 10200;
        s.gridWidthTwips = 9650;
        s.columns = {{QString(), 1300}, {QString(), 8500}};
        break;
    case 42:  // jurisdiction, municipality
        s.columns = {{QString(), 700}, {QString(), 4000}, {QString(), 700}};
        break;
    // Any other code gets two columns, key and description.
    default:
        s.columns = {{QString(), 1300}, {QString(), 4750}};
        break;
    }
    SearchBox clave;
    clave.index = 0;
    clave.label = QStringLiteral("Clave");
    clave.match = SearchMatch::Contains;  // column resolved to the first one
    clave.alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    clave.upperForSearch = false;
    SearchBox desc;
    desc.index = 1;
    desc.label = QStringLiteral("Descripción");
    // If the caller's statement has no Descrip, columnOf falls back to a Descrip-prefixed name or
    // the second column.
    desc.column = QStringLiteral("Descrip");
    desc.match = SearchMatch::Contains;
    desc.alphabet = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890./(),;");
    desc.spacePasses = true;
    desc.widthTwips = 5310;
    s.boxes = {clave, desc};
    s.navigation = false;
    s.digitJump = true;
    s.emptyText = QStringLiteral("No hay datos en el Catálogo, verifique por favor.....");
    s.emptyTitle = QStringLiteral("Catálogos");
    return s;
}

// Returns nothing only for a code-1000 request with a bad cause position; every other request gets
// a setup.
std::optional<PickerSetup> setupListaDet(const ListaDetRequest &r, bool catalogWindowLoaded) {
    PickerSetup s = placeSpec(PickerKind::ListaDetCIE, QStringLiteral("frmListadet"),
                             QStringLiteral("Catálogo de la Lista Detallada"), 10830, 6585,
                             QString(), QStringLiteral("Catálogo de Lista Detallada"));
    s.positionCaption = QStringLiteral("Catalogo de la Lista Detallada.  Registro: ");
    s.source.select =
        QStringLiteral("SELECT Clave, A, Nombre, LSex, LInf, LSup, Triv, errad FROM CatCIE10");
    // For code 1000, sRenglonCausaFetal ' 2 ' trims to 2 and is accepted, while 4 or blank returns
    // nothing.
    if (r.iCampoListaDet == 1000) {
        const QString p = r.sRenglonCausaFetal.trimmed();
        if (p != QLatin1String("1") && p != QLatin1String("2") && p != QLatin1String("3"))
            return std::nullopt;
        // Fetal causes of four characters still in use, in the table's own order.
        s.source.where = QStringLiteral(
            "FETAL = 'T' AND LENGTH(TRIM(Clave)) = 4 AND "
            "(TRIM(ACTUALIZACIONES_CIE_10) <> 'B' OR ACTUALIZACIONES_CIE_10 IS NULL)");
    } else {
        // With the catalogue window loaded the whole table is listed; otherwise only
        // four-character codes are.
        if (!catalogWindowLoaded) s.source.where = QStringLiteral("LENGTH(TRIM(Clave)) = 4");
        // Only this branch orders by Clave; the fetal list keeps the table's own order.
        s.source.orderBy = QStringLiteral("Clave");
    }
    s.requestCode = r.iCampoListaDet;
    s.hourglassWhileLoading = r.hourglassWhileLoading;
    s.columns = {{QStringLiteral("Clave"), 500},  {QStringLiteral("Asterisco"), 700},
                 {QStringLiteral("Nombre"), 5000}, {QStringLiteral("LSex"), 700},
                 {QStringLiteral("Linf"), 700},   {QStringLiteral("LSup"), 700},
                 {QStringLiteral("Triv"), 700},   {QStringLiteral("Erradicada"), 700}};
    SearchBox clave;
    clave.index = 0;
    clave.label = QStringLiteral("Clave :");
    clave.column = QStringLiteral("Clave");
    clave.maxLength = 4;
    clave.alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890");
    clave.upperForSearch = false;
    SearchBox nombre = descripBox(1, QStringLiteral("Descripción :"), QStringLiteral("Nombre"), 250,
                                  6000);
    // Contains, so typed text is found anywhere in Nombre rather than only at its start.
    nombre.match = SearchMatch::Contains;
    s.boxes = {clave, nombre};
    s.style = SearchStyle::ClearFilterOnEmpty;
    s.escInGrid = false;
    s.escInBoxes = false;
    s.tabWhenFull = true;
    return s;
}

// The two extra arguments are the search condition and its values.
SqlQuery composeQuery(const PickerSource &src, const QString &extraWhere,
                      const QVariantList &extraValues) {
    SqlQuery q;
    q.values = src.values;
    // A wrapped statement is treated as opaque: src.where and src.orderBy are ignored, and the
    // search filters the subquery's columns by name.
    if (src.wrap) {
        q.sql = QStringLiteral("SELECT * FROM (") + src.select + QStringLiteral(") AS picker_rows");
        if (!extraWhere.isEmpty()) q.sql += QStringLiteral(" WHERE ") + extraWhere;
    } else {
        q.sql = src.select;
        QStringList parts;
        // The source's condition is parenthesised so an OR inside it cannot bind across the AND.
        // For example, Edo = ? AND Mpo NOT IN ('777','888') plus Descrip LIKE ? gives WHERE (Edo =
        // ? AND Mpo NOT IN ('777','888')) AND Descrip LIKE ?.
        if (!src.where.isEmpty()) parts << QLatin1Char('(') + src.where + QLatin1Char(')');
        if (!extraWhere.isEmpty()) parts << extraWhere;
        if (!parts.isEmpty()) q.sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
        if (!src.orderBy.isEmpty()) q.sql += QStringLiteral(" ORDER BY ") + src.orderBy;
    }
    // The source's placeholders come first in the text, in its select or its condition, so its
    // values come first, followed by the search's.
    q.values += extraValues;
    return q;
}

}  // namespace duvo::catalog
