#pragma once
// What a picker shows and how it searches: one description per picker window,
// read by the one picker window (picker_dialog.h) and by the test double.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "common/ui/key_entry.h"

namespace duvo::catalog {

// A statement with its values bound in order ('?' marks). The statement text is
// the caller's own literal; values never go into it.
struct SqlQuery {
    QString sql;
    QVariantList values;
};

// The row a picker hands back: its column names and values, in query order.
struct PickedRow {
    QStringList names;
    QVariantList values;
    QString key;  // text of the picker's key column

    QString text(int column) const {
        const QVariant v = values.value(column);
        return v.isNull() ? QString() : v.toString();
    }
    QString text(const QString &name) const {
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return text(i);
        return {};
    }
};

enum class PickerKind {
    Estados,         // frmSelCatEstados
    Jurisdicciones,  // frmSelCatJurisd
    Municipios,      // frmSelCatMpos
    Localidades,     // frmSelCatLocs
    CausasListaDet,  // frmSelCatListaDet
    Padecimientos,   // frmTablaPadecimientos
    Catalogo,        // frmSelCat, the generic picker
    ListaDetCIE,     // frmListadet, the ICD-10 code picker
};

enum class SearchMatch { Prefix, Contains };

// One search box of a picker.
struct SearchBox {
    int index = 0;  // txtDatos(index)
    QString label;
    QString column;     // column of the rows it searches (a result column name)
    int maxLength = 0;  // 0: no limit
    SearchMatch match = SearchMatch::Prefix;
    QString alphabet;            // accepted characters (after upper-casing); Backspace always
    bool upperInBox = true;      // typed letters are shown upper-cased
    bool spacePasses = false;    // a space passes unchanged
    bool anyKey = false;         // every key passes unchanged (shown as typed)
    bool upperForSearch = true;  // the text is upper-cased for the search
    bool hidden = false;         // present but takes no part
    int widthTwips = 900;

    // The keys the box takes, as a character class: a box that takes every key
    // keeps it as typed.
    ui::CharClass charClass() const {
        if (anyKey) return ui::CharClass::anyPrintable(false);
        return ui::CharClass{alphabet, spacePasses, upperInBox};
    }
};

struct GridColumn {
    QString caption;  // empty: the query's column name
    int widthTwips = 1000;
};

// How an empty search box and a failed search behave; the pickers differ here.
enum class SearchStyle {
    // geographic, cause and generic pickers: an emptied box leaves the filter as
    // it is; a search without a match empties every box.
    KeepFilterOnEmpty,
    // ICD-10 picker: an emptied box removes the whole filter and returns to the
    // saved row; a search without a match keeps the boxes' text.
    ClearFilterOnEmpty,
};

// Where the picker's rows come from. For the pickers that build their own
// statement the parts are kept apart, so that a search is added to the WHERE
// clause and can use the catalogue's indexes; the generic picker wraps the
// caller's statement.
struct PickerSource {
    QString connection;   // connection name (the shared one unless stated)
    QString select;       // "SELECT ... FROM ..."
    QString where;        // fixed condition with '?' marks, or empty
    QVariantList values;  // bound to the marks of `where`
    QString orderBy;      // ORDER BY list, or empty
    bool wrap = false;    // `select` is a whole statement: search around it
};

struct PickerSetup {
    PickerKind kind = PickerKind::Catalogo;
    QString windowName;       // frmSelCatEstados ...
    QString caption;          // window caption (fixed pickers)
    QString positionCaption;  // when set: caption + position + " de " + count
    QString frameCaption;     // caption of fraSeleccion
    QString noMatchTitle;     // title of "No se encontró ningún registro...."
    int widthTwips = 7110;
    int heightTwips = 4545;
    int gridWidthTwips = 0;  // 0: the window's width less its margins
    PickerSource source;
    QVector<GridColumn> columns;  // captions and widths by position; others as they come
    QVector<SearchBox> boxes;
    int keyColumn = 0;  // column handed back as the key
    SearchStyle style = SearchStyle::KeepFilterOnEmpty;
    bool navigation = true;          // toolbar buttons Primero .. Último visible
    bool gridDoubleClick = true;     // a double click on the grid chooses
    bool escInGrid = true;           // Esc in the grid closes (Enter there always chooses)
    bool escInBoxes = true;          // Esc in a search box closes (else refused with a beep)
    bool digitJump = false;          // a digit typed in the grid jumps to the first key with it
    bool searchFocusAtOpen = false;  // open in the first search box even when digitJump is set
    bool tabWhenFull = false;        // a search box filled to its maximum moves the focus on
    bool searchFrameBelow = false;
    bool closeBox = false;
    int requestCode = 0;  // the caller's request code (layout of the generic picker)
    QString emptyText;    // message when the list is empty
    QString emptyTitle;
    // The hourglass while the picker reads its rows; the ordinary pointer
    // again before it is shown.
    bool hourglassWhileLoading = false;
};

// ---- the pickers' statements and layouts ----
PickerSetup setupEstados(int iModo);
PickerSetup setupJurisdicciones(const QString &sEdo);
PickerSetup setupMunicipios(const QString &sEdo, int iModo);
PickerSetup setupLocalidades(const QString &sEdo, const QString &sMpo, int iModo);
PickerSetup setupCausasListaDet();
// The ailments, under the ailments window's filter when one is given (a
// condition on ENFERMED's columns with '?' marks, and its values).
PickerSetup setupPadecimientos(const QString &where = {}, const QVariantList &values = {});
// The generic picker over the caller's statement; iCampoSelCat chooses the layout.
PickerSetup setupCatalogo(int iCampoSelCat, const SqlQuery &query);

// The ICD-10 picker's request: iCampoListaDet names the receiving field,
// bSeleccionListaDet is true when it was opened to choose a code (false: browse
// mode, from the detailed-list catalogue window), sRenglonCausaFetal the cause
// position of the fetal window under code 1000.
struct ListaDetRequest {
    int iCampoListaDet = 0;
    bool bSeleccionListaDet = true;
    QString sRenglonCausaFetal;
    bool hourglassWhileLoading = false;  // see PickerSetup
};
// Nothing when the request has no list (code 1000 with a position other than
// 1, 2 or 3). catalogWindowLoaded: the detailed-list catalogue window is loaded.
std::optional<PickerSetup> setupListaDet(const ListaDetRequest &r, bool catalogWindowLoaded);

// The full statement of a source with an optional extra condition (with its
// values) joined to its own.
SqlQuery composeQuery(const PickerSource &src, const QString &extraWhere = {},
                      const QVariantList &extraValues = {});

// Twips to pixels at 96 dpi.
inline int twips(int t) {
    return (t + 7) / 15;
}

}  // namespace duvo::catalog
