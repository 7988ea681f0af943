#pragma once
// One catalogue window as data. Every catalogue window is the same window over
// its own table: the descriptor names the table and how it is read, its boxes
// (label, column, length, key set), its filter boxes, its toolbar, its texts and
// its printout, and the few rules in which the windows differ (where the cursor
// lands, the pickers and leading zeros of the offices).
//
// Table and column names and every SQL fragment here are fixed texts of the
// program; typed text only ever reaches SQL as a bound value.

#include "catalog_admin/key_sets.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <memory>

namespace duvo::catalog_admin {

class CatalogHooks;

// The record commands, by their names (a toolbar gives each button one).
enum class Command {
    None,
    Primero,
    Anterior,
    Siguiente,
    Ultimo,
    Altas,
    Cambios,
    Refrescar,
    Grabar,
    Cancelar,
    Buscar,
    Bajas,
    Imprimir,
    Cerrar,
};

// As each window is designed, a button is shown and pressable, shown but never
// pressable (off), or not shown at all.
enum class Availability { Yes, Off, Hidden };

struct ButtonDef {
    Command command = Command::None;
    QString caption;
    QString tip;
    Availability availability = Availability::Yes;
};

// A toolbar button; captions and tips are the program's own UTF-8 texts.
inline ButtonDef button(Command c, const char *caption, const char *tip,
                        Availability a = Availability::Yes) {
    return {c, QString::fromUtf8(caption), QString::fromUtf8(tip), a};
}

// The frame's messages: a search that found nothing, a required box left blank.
inline const QString kNoMatch = QStringLiteral("No se encontró ningún registro....");
inline const QString kBlank = QStringLiteral("Este campo no puede ir en blanco");

// The pickers a data box opens while it is being keyed (Enter or double-click).
enum class Picker { None, Estados, Municipios };

struct BoxDef {
    QString label;  // "Estado :"
    int maxLength = 0;
    KeySet keys = KeySet::Digits;
    QString expr;      // what the box shows or filters: a column of the query
    QString column;    // data boxes of an editable window: the column written
    bool key = false;  // data box: part of the table's key (not changed by Cambios)
    int padWidth = 0;  // data box: leading zeros when it is left (0: none)
    Picker picker = Picker::None;
    int pickerMode = 0;       // the picker's mode
    int pickerCode = 0;       // the picker's request code (which box receives the row)
    int pickerStateBox = -1;  // Municipios: the box holding the state
    // A button beside the box that opens a calendar (its object name), and a
    // box only the window fills (locked in every mode).
    QString dateButton;
    bool alwaysLocked = false;
    // Filter boxes: the text counts as typed, blanks included, whenever it is
    // not empty (untrimmed); the box asks a yes/no column whether it is set, "S"
    // for yes and any other text for no (flag); a full box keeps the focus
    // (noAdvance).
    bool untrimmed = false;
    bool flag = false;
    bool noAdvance = false;
    // Data box: Enter while it can be typed in does nothing (no beep).
    bool enterSwallowed = false;
};

// A check box showing a yes/no column (non-zero is yes). With a column it is
// written with the row (1 or 0) and can be clicked while a row is added or
// changed; without one it only shows.
struct CheckDef {
    QString caption;
    QString expr;
    QString column;
};

struct GridColumn {
    QString caption;
    int twips = 1000;
};

// Where the cursor goes when a filter box is emptied by hand: the first row (the
// states) or the row that was current before the filter (vMarcador).
enum class Landing { FirstRow, Marker };
// Where the cursor goes after Bajas: the first row, or one row on from it (the
// affiliations), the last row when only one is left.
enum class AfterDelete { FirstRow, SecondRow };

struct CatalogDescriptor {
    // ---- the window ----
    QString formName;    // object name, the window name ("frmCatEstados")
    QString caption;     // window caption
    QString tabCaption;  // the one tab of SSTab1
    int widthTwips = 8025;
    int heightTwips = 5460;
    int divisor = 3;  // placed at (main - own) / divisor

    // ---- reading ----
    // The rows: SELECT <ids>, <data box exprs> FROM <from> [WHERE <fixedWhere>
    // [AND <filter>]] ORDER BY <orderBy>. idColumns identify a row for fetching
    // it again: one row id, or two for a joined list.
    QString from;
    QString fixedWhere;                         // may hold '?' placeholders
    std::function<QVariantList()> fixedValues;  // their values, taken when the window opens
    QStringList idColumns;
    QString orderBy;

    // ---- boxes: data boxes are txtdatos(0..n-1), filter boxes follow ----
    QVector<BoxDef> dataBoxes;
    QVector<BoxDef> filterBoxes;
    QVector<GridColumn> grid;  // one per data box

    // ---- writing ----
    QString table;  // the table written; empty for a window that only browses

    // ---- toolbar, by button index from 1 ----
    QVector<ButtonDef> buttons;

    // ---- texts ----
    QString errorTitle;    // the error trap's title
    QString noMatchTitle;  // "No se encontró ningún registro...."
    QString blankTitle;    // "Este campo no puede ir en blanco"
    QString duplicateTitle;
    QString duplicateMessage;

    // ---- rules ----
    Landing afterEmptiedFilter = Landing::Marker;
    AfterDelete afterDelete = AfterDelete::FirstRow;
    // The duplicate-key check runs only while adding (the offices); otherwise it
    // runs whenever the key box is enabled, browsing included.
    bool keyCheckOnlyWhenAdding = false;

    // ---- printout ----
    QString report;              // definition name, "rpt" + name
    bool reportByState = false;  // the printout takes the state the window lists

    // ---- windows with rules of their own ----
    std::shared_ptr<const CatalogHooks> hooks;  // null: the frame's rules
    QStringList extraExprs;       // read with each row though no box shows them (a total)
    QStringList infoLabels;       // object names of the information labels (hooks->labels)
    QStringList infoCaptions;     // caption over each information label (empty: none)
    bool updateKeys = false;      // Cambios may change the key columns too
    bool keyNullIsEmpty = false;  // a stored NULL key column matches an empty text
    // Enter in a box: the frame's (picker or beep), the next box while a row is
    // added or changed, or the next box always.
    enum class EnterKey { Frame, NextWhileEditing, NextAlways };
    EnterKey enterKey = EnterKey::Frame;
    int dataColumns = 1;  // the data boxes are laid out in this many columns
    bool showGrid() const { return !grid.isEmpty(); }
    // The check boxes, in their frame (object names: the frame's, and the
    // boxes' prefix, "chkTipo" giving chkTipo(0)...).
    QVector<CheckDef> checks;
    QString checkFrame;
    QString checkPrefix;
    // A filter box counts as blank only when it is empty (not when it holds
    // blanks alone).
    bool blankWhenEmptyOnly = false;
    // Refrescar reads every row again, dropping any filter.
    bool refreshDropsFilter = false;
    // The four moves stay pressable on an empty list (they beep).
    bool movesAlwaysEnabled = false;
    // The rows are shown in the grid alone: the data boxes are not drawn.
    bool gridOnly = false;

    // ---- derived ----
    int boxCount() const { return int(dataBoxes.size() + filterBoxes.size()); }
    bool isFilterBox(int box) const { return box >= dataBoxes.size() && box < boxCount(); }
    bool isDataBox(int box) const { return box >= 0 && box < dataBoxes.size(); }
    const BoxDef &box(int i) const {
        return isDataBox(i) ? dataBoxes.at(i) : filterBoxes.at(i - int(dataBoxes.size()));
    }
    bool editable() const { return !table.isEmpty(); }
    // The toolbar index of a command (0 when the toolbar lacks it).
    int buttonIndex(Command c) const;
    Command commandAt(int index) const;
    Availability availability(Command c) const;
};

// The windows, by their window names.
const CatalogDescriptor &catEstados();
const CatalogDescriptor &catJurisd();
const CatalogDescriptor &catMpos();
const CatalogDescriptor &catLocalidades();
const CatalogDescriptor &catOficialias();
const CatalogDescriptor &derechoHab();
const CatalogDescriptor &progPrior();
// The cause and tabulation lists are declared in catalog_admin/cause_lists.h.
QVector<const CatalogDescriptor *> allCatalogs();

// The reference tables' windows (population, live births, weeks, age groups)
// are declared in catalog_admin/reference_tables.h.

}  // namespace duvo::catalog_admin
