/*
 * Builds each catalogue window's descriptor once and hands out const references to it; allCatalogs
 * gathers the seven into one list. Two helpers supply the toolbars: a thirteen-button one for
 * windows that write a table, whose Buscar availability each window chooses, and a nine-button one
 * for windows that only browse. The box helper turns UTF-8 literals into a BoxDef. The
 * CatalogDescriptor lookups count toolbar positions from 1 and use 0 or Command::None for
 * "absent", so the result of buttonIndex can be passed straight to commandAt or availability.
 */
#include "catalog_admin/descriptor.h"

#include "common/session.h"

namespace duvo::catalog_admin {

// Scans the toolbar in order and returns the first match, so if a command appeared twice the later
// button would never be found. The result is one more than the vector index so that 0 can mean
// absent. With the thirteen-button toolbar, Altas gives 5; with the nine-button one, Altas gives
// 0.
int CatalogDescriptor::buttonIndex(Command c) const {
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i).command == c) return i + 1;
    return 0;
}

// Inverse of buttonIndex. Zero, negatives and anything past the last button return Command::None
// and never reach at() out of range. On the nine-button toolbar, 9 gives Cerrar and 10 gives None.
Command CatalogDescriptor::commandAt(int index) const {
    if (index < 1 || index > buttons.size()) return Command::None;
    return buttons.at(index - 1).command;
}

// A command that the toolbar lacks reports Hidden, the same as a button designed not to be shown;
// otherwise the button's own setting applies. In derechoHab, Buscar is button 10 and returns Off,
// while Grabar on any nine-button toolbar returns Hidden.
Availability CatalogDescriptor::availability(Command c) const {
    const int i = buttonIndex(c);
    return i == 0 ? Availability::Hidden : buttons.at(i - 1).availability;
}

namespace {

// The thirteen buttons of the editing windows.
QVector<ButtonDef> thirteen(Availability buscar) {
    // The position in this list is the toolbar index from 1, so Primero is 1, Buscar 10 and Cerrar
    // 13. Only Buscar takes the caller's availability; every other button keeps the default Yes.
    return {
        button(Command::Primero, "Primero", "Primero"),
        button(Command::Anterior, "Anterior", "Anterior"),
        button(Command::Siguiente, "Siguiente", "Siguiente"),
        button(Command::Ultimo, "Ultimo", "Último"),
        button(Command::Altas, "Altas", "Altas de registros"),
        button(Command::Cambios, "Cambios", "Cambios de Registros"),
        button(Command::Refrescar, "Re&frescar", "Refrescar"),
        button(Command::Grabar, "Grabar", "Grabar Movimiento"),
        button(Command::Cancelar, "Cance&lar", "Cancelar Movimiento"),
        button(Command::Buscar, "&Buscar", "Buscar", buscar),
        button(Command::Bajas, "Bajas", "Bajas de registros"),
        button(Command::Imprimir, "&Imprimir", "Imprimir"),
        button(Command::Cerrar, "Cerrar", "Cerrar"),
    };
}

// The nine buttons of the geography windows, which only browse.
QVector<ButtonDef> nine() {
    // This is the same order as the thirteen-button list with Altas, Cambios, Grabar and Bajas
    // removed, so the indexes shift: Refrescar is 5 here but 7 there, and Buscar 7 but 10. An
    // index taken from one toolbar is therefore not valid in the other. Buscar is always Yes here.
    return {
        button(Command::Primero, "Primero", "Primero"),
        button(Command::Anterior, "Anterior", "Anterior"),
        button(Command::Siguiente, "Siguiente", "Siguiente"),
        button(Command::Ultimo, "Ultimo", "Último"),
        button(Command::Refrescar, "Re&frescar", "Refrescar"),
        button(Command::Cancelar, "Cance&lar", "Cancelar Movimiento"),
        button(Command::Buscar, "&Buscar", "Buscar"),
        button(Command::Imprimir, "&Imprimir", "Imprimir"),
        button(Command::Cerrar, "Cerrar", "Cerrar"),
    };
}

// The defaults (empty column, key false) are how every filter box in this file is built, with only
// a label, length, key set and expr. Data boxes of windows with a table also pass the column
// written and, for key parts, key = true. Fields this helper does not touch, such as padWidth and
// the picker settings, keep BoxDef's defaults; the caller sets them afterwards, as catOficialias
// does.
BoxDef box(const char *label, int maxLength, KeySet keys, const char *expr, const char *column = "",
           bool key = false) {
    BoxDef b;
    b.label = QString::fromUtf8(label);
    b.maxLength = maxLength;
    b.keys = keys;
    b.expr = QString::fromUtf8(expr);
    b.column = QString::fromUtf8(column);
    b.key = key;
    return b;
}

}  // namespace

const CatalogDescriptor &catEstados() {
    // This is a function-local static initialised by an immediately invoked lambda. It is built on
    // the first call only (the language makes that initialisation thread-safe), and every later
    // call returns the same object, so the returned reference stays valid for the rest of the
    // program. The other accessors follow the same pattern.
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatEstados");
        d.caption = QStringLiteral("Catálogo de Estados");
        d.tabCaption = QStringLiteral("ESTADOS");
        d.widthTwips = 8025;
        d.heightTwips = 5460;
        // The window is placed at (main - own) / divisor: a main size of 15000 against this
        // window's 8025 gives 2325.
        d.divisor = 3;
        d.from = QStringLiteral("CATESTADOS");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("EDO");
        // Estado is marked as the key, so Cambios leaves it unchanged. Both data boxes carry a
        // column because this window writes CATESTADOS.
        d.dataBoxes = {box("Estado :", 2, KeySet::Digits, "EDO", "EDO", true),
                       box("Descripción :", 35, KeySet::Text, "DESCRIP", "DESCRIP")};
        // Filter boxes name only the expression they filter on and never a column, since they are
        // never written.
        d.filterBoxes = {box("Estado :", 2, KeySet::Digits, "EDO"),
                         box("Descripción :", 35, KeySet::Text, "DESCRIP")};
        // There is one grid column per data box, in the same order; 1000 + 4880 gives a grid 5880
        // twips wide.
        d.grid = {{QStringLiteral("Estado"), 1000}, {QStringLiteral("Descripción"), 4880}};
        // A non-empty table makes editable() true; the browse-only windows below leave it empty.
        d.table = QStringLiteral("CATESTADOS");
        d.buttons = thirteen(Availability::Yes);
        d.errorTitle = QStringLiteral("Catálogo de Estados");
        d.noMatchTitle = QStringLiteral("Catálogo de Estados");
        d.blankTitle = QStringLiteral("Catalogo de Estados");
        d.duplicateTitle = QStringLiteral("Catalogo de Estados");
        d.duplicateMessage =
            QStringLiteral("Esta Clave de Estado ya existe, por favor verifique....");
        // Only this window overrides the default Landing::Marker.
        d.afterEmptiedFilter = Landing::FirstRow;
        d.report = QStringLiteral("rptCatEstados");
        return d;
    }();
    return d;
}

const CatalogDescriptor &catJurisd() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatJurisd");
        d.caption = QStringLiteral("Catalogo de Jurisdicciones");
        d.tabCaption = QStringLiteral("JURISDICCIONES");
        d.widthTwips = 11115;
        d.heightTwips = 5415;
        d.divisor = 3;
        d.from = QStringLiteral("CATJURISD");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("EDO, JUR");
        // These data boxes have neither a column nor a key flag, which fits the empty table:
        // editable() is false for this window.
        d.dataBoxes = {box("Estado :", 2, KeySet::Digits, "EDO"),
                       box("Jurisdicción :", 2, KeySet::Digits, "JUR"),
                       box("Descripción :", 35, KeySet::Text, "DESCRIP")};
        d.filterBoxes = {box("Estado :", 2, KeySet::Digits, "EDO"),
                         box("Jurisdicción :", 2, KeySet::Digits, "JUR"),
                         box("Descripción :", 35, KeySet::Text, "DESCRIP")};
        d.grid = {{QStringLiteral("Estado"), 800},
                  {QStringLiteral("Jurisdicción"), 1000},
                  {QStringLiteral("Descripción"), 4750}};
        d.buttons = nine();
        d.errorTitle = QStringLiteral("Catálogo de Jurisdicciones");
        d.noMatchTitle = QStringLiteral("Catálogo de Jurisdicciones");
        d.report = QStringLiteral("rptCatJurisd");
        return d;
    }();
    return d;
}

const CatalogDescriptor &catMpos() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatMpos");
        d.caption = QStringLiteral("Catalogo de Municipios");
        d.tabCaption = QStringLiteral("MUNICIPIOS");
        d.widthTwips = 11115;
        d.heightTwips = 5415;
        // Divisor 4 places this window differently from the others, which all use 3.
        d.divisor = 4;
        // Each municipality with the jurisdiction CatJurisdMpo gives it; the
        // placeholder codes are left out, and so is a municipality without a
        // jurisdiction row (the condition stands in the WHERE clause).
        d.from = QStringLiteral(
            "CATMPO LEFT JOIN CatJurisdMpo ON (CATMPO.EDO = CatJurisdMpo.EDO) "
            "AND (CATMPO.MPO = CatJurisdMpo.MPO)");
        // State and jurisdiction codes are compared as two-character texts and municipality codes
        // as three-character texts, matching the box lengths of 2 and 3.
        d.fixedWhere = QStringLiteral(
            "CATMPO.EDO NOT IN ('00', '99', '88') AND CatJurisdMpo.JUR NOT IN ('00', '99', '88') "
            "AND CATMPO.MPO NOT IN ('000', '999', '888')");
        // A municipality can appear once for each of its jurisdiction rows, so CATMPO.rowid alone
        // cannot tell two list rows apart; both row ids are read, CATMPO's first.
        d.idColumns = {QStringLiteral("CATMPO.rowid"), QStringLiteral("CatJurisdMpo.rowid")};
        // The jurisdiction last keeps a municipality listed twice in one order.
        d.orderBy = QStringLiteral("CATMPO.EDO, CATMPO.MPO, CatJurisdMpo.JUR");
        // Both tables have EDO and MPO, as the join condition shows, so every expression is
        // qualified; an unqualified EDO would be ambiguous in the joined query.
        d.dataBoxes = {box("Estado :", 2, KeySet::Digits, "CATMPO.EDO"),
                       box("Jurisdicción :", 2, KeySet::Digits, "CatJurisdMpo.JUR"),
                       box("Del/Mpo :", 3, KeySet::Digits, "CATMPO.MPO"),
                       box("Descripción :", 50, KeySet::Text, "CATMPO.DESCRIP")};
        d.filterBoxes = {box("Estado :", 2, KeySet::Digits, "CATMPO.EDO"),
                         box("Jurisdicción :", 2, KeySet::Digits, "CatJurisdMpo.JUR"),
                         box("Del/Mpo :", 3, KeySet::Digits, "CATMPO.MPO"),
                         box("Descripción :", 50, KeySet::Text, "CATMPO.DESCRIP")};
        // The four columns give 1000 × 3 + 6430 = 9430 twips.
        d.grid = {{QStringLiteral("Estado"), 1000},
                  {QStringLiteral("Jurisdicción"), 1000},
                  {QStringLiteral("Del/Mpo"), 1000},
                  {QStringLiteral("Descripción"), 6430}};
        d.buttons = nine();
        d.errorTitle = QStringLiteral("Catalogo de Municipios");
        d.noMatchTitle = QStringLiteral("Catálogo de Municipios");
        d.report = QStringLiteral("rptCatMpos");
        return d;
    }();
    return d;
}

const CatalogDescriptor &catLocalidades() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatLocalidades");
        d.caption = QStringLiteral("Catálogo de Localidades");
        d.tabCaption = QStringLiteral("LOCALIDADES");
        d.widthTwips = 11115;
        d.heightTwips = 5505;
        d.divisor = 3;
        d.from = QStringLiteral("CATLOCAL");
        // Only the configured state, as it stands when the window opens.
        d.fixedWhere = QStringLiteral("EDO = ?");
        // This runs each time a window opens, not when the descriptor is built. Because the
        // descriptor is built only once, a value taken here at construction would stay fixed at
        // the first state. It supplies one value for the single '?' in fixedWhere.
        d.fixedValues = [] { return QVariantList{session().sEstadoActual}; };
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("EDO, MPO, LOC");
        d.dataBoxes = {box("Estado :", 2, KeySet::Digits, "EDO"),
                       box("Del/Mpo :", 3, KeySet::Digits, "MPO"),
                       box("Localidad :", 4, KeySet::Digits, "LOC"),
                       box("Descripción :", 50, KeySet::Text, "DESCRIP")};
        d.filterBoxes = {box("Estado :", 2, KeySet::Digits, "EDO"),
                         box("Del/Mpo :", 3, KeySet::Digits, "MPO"),
                         box("Localidad :", 4, KeySet::Digits, "LOC"),
                         box("Descripción :", 50, KeySet::Text, "DESCRIP")};
        d.grid = {{QStringLiteral("Estado"), 1000},
                  {QStringLiteral("Del/Mpo"), 900},
                  {QStringLiteral("Localidad"), 900},
                  {QStringLiteral("Descripción"), 6580}};
        d.buttons = nine();
        d.errorTitle = QStringLiteral("Catálogo de Localidades");
        d.noMatchTitle = QStringLiteral("Catálogo de Localidades");
        d.report = QStringLiteral("rptCatLocalidades");
        // Only this window passes the listed state on to its printout.
        d.reportByState = true;
        return d;
    }();
    return d;
}

const CatalogDescriptor &catOficialias() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatOficialias");
        d.caption = QStringLiteral("Catálogo de Oficialías");
        d.tabCaption = QStringLiteral("OFICIALÍAS");
        d.widthTwips = 11115;
        d.heightTwips = 5415;
        d.divisor = 3;
        d.from = QStringLiteral("CATOFI");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("EDO, MPO, OFICIALIA");
        BoxDef edo = box("Estado :", 2, KeySet::Digits, "EDO", "EDO", true);
        // When the box is left, "5" is padded to "05".
        edo.padWidth = 2;
        edo.picker = Picker::Estados;
        edo.pickerMode = 0;
        edo.pickerCode = 4;
        BoxDef mpo = box("Del/Mpo :", 3, KeySet::Digits, "MPO", "MPO", true);
        // When the box is left, "7" is padded to "007".
        mpo.padWidth = 3;
        mpo.picker = Picker::Municipios;
        mpo.pickerMode = 0;
        mpo.pickerCode = 2;
        // The municipality picker reads its state from data box 0, the Estado box. Reordering
        // dataBoxes below would point it at the wrong box.
        mpo.pickerStateBox = 0;
        BoxDef ofi = box("Oficialía :", 3, KeySet::Digits, "OFICIALIA", "OFICIALIA", true);
        ofi.padWidth = 3;
        // This order fixes the box numbers: edo is 0, mpo 1, ofi 2 and Descripción 3.
        d.dataBoxes = {edo, mpo, ofi, box("Descripción :", 50, KeySet::Text, "DESCRIP", "DESCRIP")};
        d.filterBoxes = {box("Estado :", 2, KeySet::Digits, "EDO"),
                         box("Del/Mpo :", 3, KeySet::Digits, "MPO"),
                         box("Oficialía :", 3, KeySet::Digits, "OFICIALIA"),
                         box("Descripción :", 50, KeySet::Text, "DESCRIP")};
        d.grid = {{QStringLiteral("Estado"), 1000},
                  {QStringLiteral("Del/Mpo"), 1000},
                  {QStringLiteral("Oficialía"), 1000},
                  {QStringLiteral("Descripción"), 6430}};
        d.table = QStringLiteral("CATOFI");
        d.buttons = thirteen(Availability::Yes);
        d.errorTitle = QStringLiteral("Catálogo de Oficialias");
        d.noMatchTitle = QStringLiteral("Catálogo de Oficialías");
        d.blankTitle = QStringLiteral("Catalogo de Oficialías");
        d.duplicateTitle = QStringLiteral("Catalogo de Oficialías");
        d.duplicateMessage =
            QStringLiteral("Esta Clave de Oficialía ya existe, por favor verifique....");
        // Only this window restricts the duplicate-key check to Altas.
        d.keyCheckOnlyWhenAdding = true;
        d.report = QStringLiteral("rptCatOficialias");
        return d;
    }();
    return d;
}

const CatalogDescriptor &derechoHab() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmDerechoHab");
        d.caption = QStringLiteral("Catálogo de Derechohabiencia");
        d.tabCaption = QStringLiteral("DERECHOHABIENCIA");
        // No size or divisor is set, so the window takes the defaults of 8025 by 5460 twips and
        // divisor 3.
        d.from = QStringLiteral("CATDEREC");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("LLAVEDER");
        d.dataBoxes = {box("Clave :", 2, KeySet::Digits, "LLAVEDER", "LLAVEDER", true),
                       box("Descripción :", 22, KeySet::Text, "Descrip", "Descrip")};
        // The description filter uses KeySet::TextWildcard here and in progPrior; the other
        // windows use Text.
        d.filterBoxes = {box("Clave :", 2, KeySet::Digits, "LLAVEDER"),
                         box("Descripción :", 22, KeySet::TextWildcard, "Descrip")};
        d.grid = {{QStringLiteral("Clave"), 1000}, {QStringLiteral("Descripción"), 4880}};
        d.table = QStringLiteral("CATDEREC");
        // Buscar is shown but can never be pressed in this window.
        d.buttons = thirteen(Availability::Off);
        d.errorTitle = QStringLiteral("Catálogo de Derechohabiencia");
        d.noMatchTitle = QStringLiteral("Catálogo de Derechohabiencia");
        d.blankTitle = QStringLiteral("Catalogo de Derechohabiencia");
        d.duplicateTitle = QStringLiteral("Catalogo de Derechohabiencia");
        d.duplicateMessage =
            QStringLiteral("Esta Clave de Derechohabiencia ya existe, por favor verifique....");
        // Only this window moves the cursor one row on after Bajas.
        d.afterDelete = AfterDelete::SecondRow;
        d.report = QStringLiteral("rptDerechoHab");
        return d;
    }();
    return d;
}

const CatalogDescriptor &progPrior() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmProgPrior");
        d.caption = QStringLiteral("Catálogo de Programas Prioritarios");
        d.tabCaption = QStringLiteral("PROGRAMAS PRIORITARIOS");
        d.from = QStringLiteral("PROGRAMA");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("PROG_SUS");
        d.dataBoxes = {box("Clave :", 2, KeySet::Digits, "PROG_SUS", "PROG_SUS", true),
                       box("Descripción :", 50, KeySet::Text, "DESCRIP", "DESCRIP")};
        d.filterBoxes = {box("Clave :", 2, KeySet::Digits, "PROG_SUS"),
                         box("Descripción :", 50, KeySet::TextWildcard, "DESCRIP")};
        // 700 + 5180 gives the same 5880-twip grid as catEstados and derechoHab.
        d.grid = {{QStringLiteral("Clave"), 700}, {QStringLiteral("Descripción"), 5180}};
        d.table = QStringLiteral("PROGRAMA");
        d.buttons = thirteen(Availability::Off);
        d.errorTitle = QStringLiteral("Catálogo de Programas Prioritarios");
        d.noMatchTitle = QStringLiteral("Catálogo de Programas Prioritarios");
        d.blankTitle = QStringLiteral("Catálogo de Programas Prioritarios");
        d.duplicateTitle = QStringLiteral("Catalogo de Programas Prioritarios");
        d.duplicateMessage = QStringLiteral(
            "Esta Clave de Programas Prioritarios ya existe, por favor verifique....");
        d.report = QStringLiteral("rptProgPrior");
        return d;
    }();
    return d;
}

// Each accessor builds its descriptor if it has not been built yet, so the first call constructs
// all seven. The pointers refer to statics and stay valid.
QVector<const CatalogDescriptor *> allCatalogs() {
    return {&catEstados(),    &catJurisd(),  &catMpos(),  &catLocalidades(),
            &catOficialias(), &derechoHab(), &progPrior()};
}

}  // namespace duvo::catalog_admin
