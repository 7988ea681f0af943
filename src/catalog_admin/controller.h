#pragma once
// The catalogue window without widgets: its modes, its record commands, its
// filter boxes, its key checks and its writes, over one descriptor. The window
// draws what the controller holds (box texts and states, the filter frame, the
// buttons, the current row), forwards the operator's events to it, and
// implements the narrow CatalogForm interface.
//
// Modes: browsing, adding (after Altas) and changing (after Cambios). While a
// row is being added or changed, the moves, Altas, Cambios, Refrescar and Bajas
// are refused with a beep; Grabar or Cancelar end the edit. Grabar writes in
// one transaction, re-reads the list and goes to the last row after an add and
// back to the changed row after a change. Bajas deletes the current row by its
// stored key, never by the text of a box.
//
// Filters are bound LIKE prefixes (with ESCAPE) on the descriptor's columns;
// "%" is a wildcard only in a box whose key set admits it.
//
// controller.cpp holds the frame (modes, moves, events, hooks),
// controller_filter.cpp the filter and search, controller_save.cpp the checks
// and writes of Grabar and Bajas.

#include "catalog_admin/catalog_rows.h"
#include "catalog_admin/descriptor.h"
#include "catalog_admin/hooks.h"

#include <QPoint>
#include <QSize>
#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace duvo::catalog_admin {

enum class Mode { Browsing, Adding, Changing };

// What the window shows of one box.
struct BoxState {
    QString text;
    bool enabled = true;
    bool locked = false;  // read-only
};

// What the controller asks of its window.
class CatalogForm {
public:
    virtual ~CatalogForm() = default;
    // The boxes, the filter frame, the buttons or the current row changed.
    virtual void sync() = 0;
    // Gives a box the focus.
    virtual void focusBox(int box) = 0;
    // Unloads the window (Cerrar).
    virtual void closeForm() = 0;
};

// A filter built from the filter boxes: a condition with '?' placeholders and
// its values.
struct Filter {
    QString where;
    QVariantList values;
    bool empty() const { return where.isEmpty(); }
};

// The LIKE pattern of a typed prefix: '\' and '_' escaped, and '%' too unless
// the box takes it as a wildcard; a final '%' makes it a prefix.
QString likePrefix(const QString &text, bool wildcard);

// The filter of the filter boxes' texts (one per filter box, in order). Each
// text is cut to its box's length, kept to its key set, trimmed and upper-cased;
// blank boxes do not count.
Filter buildFilter(const CatalogDescriptor &d, const QStringList &filterTexts);

// Leading zeros: a box of width w left holding 1 to w-1 digits gets zeros in
// front; other texts stay as they are.
QString padKey(const QString &text, int width);

// Where a window of size own goes inside the main window's area of size main:
// (main - own) / d on each axis, never off the top-left corner.
QPoint placement(QSize main, QSize own, int divisor);

// Where a move command (Primero, Anterior, Siguiente, Ultimo) stands in a list
// of n rows from the row current (-1: none), and whether it beeps: Primero and
// Ultimo beep on an empty list; Anterior on the first row and Siguiente on the
// last beep and stay there; on an empty list Anterior and Siguiente do nothing.
struct MoveResult {
    int row = -1;
    bool beep = false;
};
MoveResult moveTarget(Command c, int current, int n);

class CatalogController {
public:
    explicit CatalogController(const CatalogDescriptor &d);

    void setForm(CatalogForm *form) { form_ = form; }
    // The connection read and written; empty: the shared connection.
    void setConnection(const QString &name);
    // Called with 1 when a row starts being added or changed and 2 when the
    // window returns to browsing.
    std::function<void(int)> modeHook;
    // Imprimir: prints the catalogue (the window sets the printout).
    std::function<void()> printHook;
    // Buscar, where the window has a search of its own (a dialog).
    std::function<void()> searchHook;

    // Reads the list (the fixed condition's values are taken now and kept while
    // the window is open), stands on the first row, browsing. A missing table
    // opens an empty list; another failure is shown and the list is empty too.
    void open();

    // ---- what the window shows ----
    const CatalogDescriptor &descriptor() const { return d_; }
    CatalogRows &rows() { return rows_; }
    const CatalogRows &rows() const { return rows_; }
    Mode mode() const { return mode_; }
    bool bAlta() const { return bAlta_; }
    bool bEdicion() const { return bEdicion_; }
    int current() const { return current_; }  // -1: no current row
    const BoxState &box(int i) const { return boxes_.at(size_t(i)); }
    QString text(int i) const { return boxes_.at(size_t(i)).text; }
    bool searchEnabled() const { return searchEnabled_; }
    // Button by toolbar index (1..n): shown, and pressable now.
    bool buttonVisible(int index) const;
    bool buttonEnabled(int index) const;
    int focusRequest() const { return focus_; }  // last box given the focus, -1
    bool isClosed() const { return closed_; }
    const Filter &filter() const { return filter_; }
    // The check boxes: set, and clickable now.
    bool check(int i) const { return i >= 0 && size_t(i) < checks_.size() && checks_[size_t(i)]; }
    bool checksEnabled() const;
    // The window's caption now.
    QString caption() const;
    const QVariantList &fixedValues() const { return fixedValues_; }

    // ---- events ----
    // A toolbar button by index; a button that is off or hidden does nothing.
    void tbrDatos_ButtonClick(int index);
    // A command by name.
    void run(Command c);
    // The operator changed a box (typing, pasting, erasing): a filter box
    // filters. True when the box is now full and the focus moves on.
    bool txtdatos_Change(int box, const QString &text);
    // Enter in a box: opens the box's picker while the box is being keyed,
    // otherwise the key is refused with a beep. True when the focus moves on
    // instead (the descriptor's enterKey).
    bool txtdatos_Enter(int box);
    // A double-click on a box: its picker while the box is being keyed.
    void txtdatos_DblClick(int box);
    // A box lost the focus: leading zeros where the descriptor puts them.
    void txtdatos_LostFocus(int box);
    // The operator chose a row in the grid. Refused with a beep while editing.
    void dbgDatos_RowChosen(int row);
    // The operator clicked a check box (only while it is clickable).
    void chkDatos_Click(int i, bool on);

    // ---- searches from outside the filter boxes ----
    // Lists the rows under a filter (empty: every row), the first of them
    // current. Nothing matching: "No se encontró ningún registro....", no filter
    // at all and the row that was current before. False then or on a failure.
    bool filtra(const Filter &f);
    // Makes the listed row with this id current; false when it is not listed.
    bool goTo(const RowId &id);

    // Whether a box's text fills it so that the focus moves on: a filter box
    // always, a data box while bEdicion.
    bool advances(int box) const;

    // ---- the rules of windows with hooks (the frame's answers without) ----
    // The focus is about to leave a box: false keeps it there.
    bool txtdatos_Validate(int box);
    // Esc in a box: true when the window used it.
    bool txtdatos_Escape(int box);
    // The information labels' texts.
    QStringList labels() const;
    // A box's date button was pressed: true when the calendar may open.
    bool dateButton(int box);
    // A date was chosen in the calendar of a box's date button.
    void dateChosen(int box, const QDate &date);

    // ---- for the hooks ----
    // The frame's check before Grabar: no blank data box, and no stored row
    // with the key while the key check runs. Shows its message on a failure.
    bool frameCheck();
    // Sets a box's text (no search, no advance) or its state.
    void setText(int box, const QString &text);
    void setBoxState(int box, bool enabled, bool locked);
    // Gives a box the focus.
    void requestFocus(int box) { focus(box); }
    // Shows a database failure under the window's error title.
    void showError(const QSqlError &err) { trap(err); }
    // The row a change or Grabar stands on (-1: none).
    int editedRow() const;
    // True, after the read-only refusal ("... no puede modificar el
    // catálogo.", under the window's error title), when the logged-in user has
    // only the read-only right. Altas, Cambios, Grabar and Bajas ask it first.
    bool refuseReadOnly();

private:
    // ---- reading ----
    bool reread(QSqlError *err);
    bool readFailed(const QSqlError &err) const;  // true when it must be shown
    void showCurrent();
    void setCurrent(int row);
    std::optional<RowId> currentId() const;
    void landOn(const std::optional<RowId> &id);

    // ---- commands ----
    void move(Command c);
    void altas();
    void cambios();
    void refrescar();
    void grabar();
    void cancelar();
    void bajas();
    void imprimir();
    void cerrar();
    bool refuseWhileEditing();

    // ---- checks and writes ----
    // The key check before Grabar, one for every window (fnValidaEstado,
    // fnValidaOficialia, fnValidaDerechoHab, fnValidaProgPrior): no blank box,
    // and no stored row with the trimmed key while the key box is enabled (the
    // offices: while adding). Shows its message and asks the focus on a failure.
    bool validate();
    bool duplicateCheckRuns() const;
    QString keyTest(const QString &column) const;
    bool writeRow(QSqlError *err, bool *duplicate, bool *gone);
    QStringList storedKey(int row) const;

    // ---- filter ----
    void search(int box);
    void emptyFilterBoxes();
    QStringList filterTexts() const;

    void trap(const QSqlError &err);
    void focus(int box);
    void setDataBoxes(bool enabled, bool locked);
    void sync();
    void hook(int mode);

    const CatalogDescriptor &d_;
    CatalogRows rows_;
    CatalogForm *form_ = nullptr;
    QString connection_;
    QVariantList fixedValues_;

    Mode mode_ = Mode::Browsing;
    bool bAlta_ = false;
    bool bEdicion_ = false;
    std::optional<RowId> vMarcador_;
    int current_ = -1;
    std::vector<BoxState> boxes_;
    bool searchEnabled_ = true;
    bool movesEnabled_ = false;
    Filter filter_;
    int focus_ = -1;
    bool closed_ = false;
    bool searching_ = false;
    std::vector<bool> checks_;
};

}  // namespace duvo::catalog_admin
