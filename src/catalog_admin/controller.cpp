/*
 * Drives one catalogue window from its descriptor. open() loads the rows through rows_ and picks a
 * current row, and showCurrent() copies that row into the box texts and check states. Toolbar
 * clicks go through tbrDatos_ButtonClick and run() to the move and edit commands, which switch
 * mode_ between browsing, adding and changing. Descriptor hooks are called at fixed points of each
 * command, and sync() then asks the form to redraw. Once cerrar() sets closed_, most events return
 * at once. padKey, placement and moveTarget are the pure rules the controller and its tests use.
 */
#include "catalog_admin/controller.h"

#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/read_only.h"
#include "common/ui/ui.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>

namespace duvo::catalog_admin {

namespace {

// Which tables a descriptor reads (for telling a missing table from a failure).
QStringList tablesOf(const CatalogDescriptor &d) {
    // Collects the first word of the FROM text and every word that follows a JOIN. Parentheses
    // become spaces first, so "(LISTADET L JOIN PROGENF P ON ...)" yields LISTADET and PROGENF.
    QStringList out;
    const QStringList words = QString(d.from)
                                  .replace(QLatin1Char('('), QLatin1Char(' '))
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        if (i == 0 || words.at(i - 1).compare(QLatin1String("JOIN"), Qt::CaseInsensitive) == 0)
            out << words.at(i);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- pure rules

QString padKey(const QString &text, int width) {
    // Left-pads with zeros up to the width, so padKey("7", 3) gives "007". Empty text, a width of
    // 1 or less, or text already at or over the width comes back unchanged; "1234" at width 3 is
    // not cut.
    if (width <= 1 || text.isEmpty() || text.size() >= width) return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

// Each axis is main/divisor minus own/divisor, divided separately and clamped at 0. For a 900x600
// main window, a 300x150 window and divisor 3, this gives (300-100, 200-50) = (200, 150). A
// divisor of zero or less falls back to 3.
QPoint placement(QSize main, QSize own, int divisor) {
    if (divisor <= 0) divisor = 3;
    return {std::max(0, main.width() / divisor - own.width() / divisor),
            std::max(0, main.height() / divisor - own.height() / divisor)};
}

// ---------------------------------------------------------------- controller

CatalogController::CatalogController(const CatalogDescriptor &d)
    : d_(d), rows_(d), boxes_(size_t(d.boxCount())), checks_(size_t(d.checks.size()), false) {
    // Before open(), every data box is enabled but locked, so the boxes show text that cannot be
    // edited.
    setDataBoxes(true, true);
}

void CatalogController::setConnection(const QString &name) {
    connection_ = name;
    rows_.setConnection(name);
}

void CatalogController::hook(int m) {
    if (modeHook) modeHook(m);
}

void CatalogController::open() {
    // The fixed values are worked out again at each open and handed to rows_ before the load, so
    // the load uses them.
    fixedValues_ = d_.fixedValues ? d_.fixedValues() : QVariantList{};
    rows_.setFixedValues(fixedValues_);
    filter_ = {};
    mode_ = Mode::Browsing;
    bAlta_ = bEdicion_ = false;
    QSqlError err;
    ui::Hourglass busy;
    // A failed load leaves an empty list. The error is shown only when readFailed says it is a
    // real failure and not a missing table.
    if (!rows_.load(QString(), {}, &err)) {
        rows_.clear();
        if (readFailed(err)) trap(err);
    }
    setCurrent(rows_.count() > 0 ? 0 : -1);
    movesEnabled_ = rows_.count() > 0 || d_.movesAlwaysEnabled;
    setDataBoxes(true, true);
    searchEnabled_ = true;
    // The mode hook gets 2 when the window returns to browsing (here, in refrescar and in
    // cancelar) and 1 when altas or cambios starts editing.
    hook(2);
    showCurrent();
    if (d_.hooks) d_.hooks->opened(*this);
    sync();
}

// ---- what the window shows

bool CatalogController::buttonVisible(int index) const {
    // Button indexes are 1-based over the descriptor's buttons. An index out of range counts as
    // hidden.
    if (index < 1 || index > d_.buttons.size()) return false;
    return d_.buttons.at(index - 1).availability != Availability::Hidden;
}

bool CatalogController::buttonEnabled(int index) const {
    if (index < 1 || index > d_.buttons.size()) return false;
    const ButtonDef &b = d_.buttons.at(index - 1);
    // Only buttons available as Yes can be enabled. The four moves follow movesEnabled_, and every
    // other command is off once the window is closed.
    if (b.availability != Availability::Yes) return false;
    switch (b.command) {
    case Command::Primero:
    case Command::Anterior:
    case Command::Siguiente:
    case Command::Ultimo: return movesEnabled_;
    default: return !closed_;
    }
}

// Tells the form to move focus on once a box is full. Data boxes qualify only while editing, and
// filter boxes only without noAdvance. With maxLength 4, "A01 " trims to 3 characters and does not
// advance.
bool CatalogController::advances(int box) const {
    if (box < 0 || box >= d_.boxCount()) return false;
    if (!d_.isFilterBox(box) && !bEdicion_) return false;
    if (d_.isFilterBox(box) && d_.box(box).noAdvance) return false;
    const int max = d_.box(box).maxLength;
    return max > 0 && boxes_[size_t(box)].text.trimmed().size() == max;
}

// ---- reading

bool CatalogController::readFailed(const QSqlError &err) const {
    // A catalogue that is not in the database reads as an empty list.
    const QSqlDatabase db = rows_.db();
    // If any table read by the FROM text is absent, the error is not a failure and the catalogue
    // reads as empty. Otherwise any valid error counts.
    for (const QString &t : tablesOf(d_))
        if (!db::tableExists(db, t)) return false;
    return err.isValid();
}

// Reloads with the current filter. A missing table still counts as success with no rows. current_
// is left at -1, so every caller must choose a row afterwards.
bool CatalogController::reread(QSqlError *err) {
    QSqlError e;
    ui::Hourglass busy;
    bool ok = rows_.load(filter_.where, filter_.values, &e);
    if (!ok) {
        rows_.clear();
        if (!readFailed(e))
            ok = true;
        else if (err)
            *err = e;
    }
    movesEnabled_ = rows_.count() > 0 || d_.movesAlwaysEnabled;
    current_ = -1;
    return ok;
}

void CatalogController::setCurrent(int row) {
    // Keeps the invariant that current_ is a valid row index or -1.
    current_ = (row >= 0 && row < rows_.count()) ? row : -1;
}

std::optional<RowId> CatalogController::currentId() const {
    if (current_ < 0 || current_ >= rows_.count()) return std::nullopt;
    return rows_.idAt(current_);
}

void CatalogController::landOn(const std::optional<RowId> &id) {
    // Lands on the row of the id when it is loaded, otherwise on the first row, otherwise on none.
    const int at = id ? rows_.find(*id) : -1;
    setCurrent(at >= 0 ? at : (rows_.count() > 0 ? 0 : -1));
}

void CatalogController::showCurrent() {
    // Data boxes take the row's texts in order. Boxes past the row's columns, or all of them with
    // no current row, get empty text.
    const QStringList texts = current_ >= 0 ? rows_.rowTexts(current_) : QStringList();
    for (int i = 0; i < d_.dataBoxes.size(); ++i) boxes_[size_t(i)].text = texts.value(i);
    // The check columns come after the data boxes and the extra expressions. With nine data boxes
    // and no extras, the first check reads column 9.
    const int first = int(d_.dataBoxes.size() + d_.extraExprs.size());
    for (int i = 0; i < d_.checks.size(); ++i) {
        const QString v = current_ >= 0 ? rows_.text(current_, first + i).trimmed() : QString();
        // Non-zero is yes, whatever the number's spelling.
        checks_[size_t(i)] = !v.isEmpty() && v.toDouble() != 0.0;
    }
}

bool CatalogController::checksEnabled() const {
    // Checks can be clicked only while adding or changing, in an open window, and when at least
    // one check is tied to a column.
    if (mode_ == Mode::Browsing || closed_) return false;
    for (const CheckDef &c : d_.checks)
        if (!c.column.isEmpty()) return true;
    return false;
}

QString CatalogController::caption() const {
    // A non-empty caption from the hook takes precedence over the descriptor's caption.
    if (d_.hooks) {
        const QString c = d_.hooks->caption(*this);
        if (!c.isEmpty()) return c;
    }
    return d_.caption;
}

void CatalogController::chkDatos_Click(int i, bool on) {
    // A refused click only calls sync(), so the form redraws the check from checks_ and the click
    // is undone.
    if (i < 0 || i >= d_.checks.size() || !checksEnabled() || d_.checks.at(i).column.isEmpty()) {
        sync();
        return;
    }
    checks_[size_t(i)] = on;
}

bool CatalogController::goTo(const RowId &id) {
    // Works only while browsing. It returns false, leaving the current row as it was, when the id
    // is not among the loaded rows, for example when a filter hides it.
    if (closed_ || mode_ != Mode::Browsing) return false;
    const int at = rows_.find(id);
    if (at < 0) return false;
    setCurrent(at);
    showCurrent();
    sync();
    return true;
}

// ---- events

void CatalogController::tbrDatos_ButtonClick(int index) {
    // The click is ignored unless the button's availability is Yes, even if the form sends it.
    if (closed_ || index < 1 || index > d_.buttons.size()) return;
    const ButtonDef &b = d_.buttons.at(index - 1);
    if (b.availability != Availability::Yes) return;
    run(b.command);
}

void CatalogController::run(Command c) {
    if (closed_) return;
    switch (c) {
    case Command::Primero:
    case Command::Anterior:
    case Command::Siguiente:
    case Command::Ultimo: move(c); break;
    case Command::Altas: altas(); break;
    case Command::Cambios: cambios(); break;
    case Command::Refrescar: refrescar(); break;
    case Command::Grabar: grabar(); break;
    case Command::Cancelar: cancelar(); break;
    case Command::Bajas: bajas(); break;
    case Command::Imprimir: imprimir(); break;
    case Command::Cerrar: cerrar(); break;
    // Without a searchHook, or outside browsing, Buscar does nothing.
    case Command::Buscar:  // the filter boxes search, or the window's own search
        if (searchHook && mode_ == Mode::Browsing) searchHook();
        break;
    case Command::None: break;
    }
}

bool CatalogController::txtdatos_Change(int box, const QString &text) {
    if (closed_ || box < 0 || box >= d_.boxCount()) return false;
    // The text is cut to the box's maxLength before it is stored. typed keeps the stored text, so
    // the edited hook receives it even if the search rewrites the box. The search is skipped while
    // searching_ is set.
    boxes_[size_t(box)].text = text.left(d_.box(box).maxLength);
    const QString typed = boxes_[size_t(box)].text;
    if (d_.hooks) d_.hooks->editing(*this, box);
    if (d_.isFilterBox(box) && !searching_) search(box);
    if (d_.hooks) d_.hooks->edited(*this, box, typed);
    return advances(box);
}

bool CatalogController::txtdatos_Enter(int box) {
    if (closed_ || box < 0 || box >= d_.boxCount()) return false;
    using EK = CatalogDescriptor::EnterKey;
    // True means Enter moves focus to the next box. Otherwise an enabled, unlocked picker box
    // opens its picker, an enterSwallowed box takes Enter silently, and any other box beeps.
    if (d_.enterKey == EK::NextAlways || (d_.enterKey == EK::NextWhileEditing && bEdicion_))
        return true;
    const BoxDef &b = d_.box(box);
    const BoxState &s = boxes_[size_t(box)];
    if (d_.isDataBox(box) && b.picker != Picker::None && s.enabled && !s.locked) {
        txtdatos_DblClick(box);
        return false;
    }
    if (d_.isDataBox(box) && b.enterSwallowed && s.enabled && !s.locked) return false;
    ui::ui().beep();  // Enter is no character of any box's set
    return false;
}

void CatalogController::txtdatos_DblClick(int box) {
    if (closed_ || !d_.isDataBox(box)) return;
    const BoxDef &b = d_.box(box);
    const BoxState &s = boxes_[size_t(box)];
    if (b.picker == Picker::None || !s.enabled || s.locked) return;
    QSqlError err;
    std::optional<catalog::PickedRow> row;
    std::optional<catalog::PickTarget> target;
    if (b.picker == Picker::Estados) {
        row = catalog::prSeleccionaEstados(b.pickerMode, &err);
        target = catalog::targetSelEstado(b.pickerCode);
    } else {
        // The municipality picker is limited to the state code typed in the box named by
        // pickerStateBox, trimmed.
        const QString edo = boxes_[size_t(b.pickerStateBox)].text.trimmed();
        row = catalog::prSeleccionaMunicipios(edo, b.pickerMode, &err);
        target = catalog::targetSelMpo(b.pickerCode);
    }
    // On a read error, the message is shown and no box changes.
    if (err.isValid()) {
        trap(err);
        return;
    }
    // The picked value is written only when the target belongs to this window and its index is a
    // data box. The value is cut to that box's maxLength.
    if (row && target && target->window == d_.formName) {
        const int to = target->index;
        if (d_.isDataBox(to))
            boxes_[size_t(to)].text = catalog::valueFor(*row, *target).left(d_.box(to).maxLength);
    }
    sync();
}

void CatalogController::txtdatos_LostFocus(int box) {
    if (closed_ || !d_.isDataBox(box)) return;
    // Boxes without a pad width are left alone. The form is synced only when padding changed the
    // text.
    const int w = d_.box(box).padWidth;
    if (w <= 0) return;
    QString &t = boxes_[size_t(box)].text;
    const QString padded = padKey(t, w);
    if (padded != t) {
        t = padded;
        sync();
    }
}

void CatalogController::dbgDatos_RowChosen(int row) {
    if (closed_) return;
    // Choosing a grid row while editing beeps, and sync() puts the grid back on the current row.
    if (mode_ != Mode::Browsing) {
        ui::ui().beep();
        sync();
        return;
    }
    if (row < 0 || row >= rows_.count()) return;
    setCurrent(row);
    showCurrent();
    sync();
}

// ---- commands

bool CatalogController::refuseWhileEditing() {
    if (mode_ == Mode::Browsing) return false;
    ui::ui().beep();
    return true;
}

bool CatalogController::refuseReadOnly() {
    // Returns true, and the command stops, when rehusaSoloConsulta refuses the change for a
    // read-only session.
    return rehusaSoloConsulta(QStringLiteral("modificar el catálogo"), d_.errorTitle);
}

// Computes the row a move lands on and whether it beeps. With n = 5 and current 4, Siguiente beeps
// and stays at 4. With current 0, Anterior beeps and stays at 0. With current -1, Siguiente beeps
// and lands on 4. With n = 0, Primero and Ultimo beep but Anterior and Siguiente stay silent, and
// the row never changes.
MoveResult moveTarget(Command c, int current, int n) {
    MoveResult r{current, false};
    switch (c) {
    case Command::Primero:
        if (n == 0)
            r.beep = true;
        else
            r.row = 0;
        break;
    case Command::Ultimo:
        if (n == 0)
            r.beep = true;
        else
            r.row = n - 1;
        break;
    case Command::Anterior:
        if (n == 0) break;
        if (current > 0) {
            r.row = current - 1;
        } else {
            r.beep = true;
            r.row = 0;
        }
        break;
    case Command::Siguiente:
        if (n == 0) break;
        if (current >= 0 && current < n - 1) {
            r.row = current + 1;
        } else {
            r.beep = true;
            r.row = n - 1;
        }
        break;
    default: break;
    }
    return r;
}

void CatalogController::move(Command c) {
    if (refuseWhileEditing()) return;
    const MoveResult m = moveTarget(c, current_, rows_.count());
    if (m.beep) ui::ui().beep();
    setCurrent(m.row);
    showCurrent();
    sync();
}

// Clears, enables and unlocks every data box, except alwaysLocked ones, and clears all checks. If
// the added hook returns true, the hook has taken over and focus is not set here; otherwise focus
// goes to box 0.
void CatalogController::altas() {
    if (refuseWhileEditing() || refuseReadOnly()) return;
    searchEnabled_ = false;
    bAlta_ = bEdicion_ = true;
    mode_ = Mode::Adding;
    hook(1);
    for (int i = 0; i < d_.dataBoxes.size(); ++i)
        boxes_[size_t(i)] = {QString(), true, d_.dataBoxes.at(i).alwaysLocked};
    std::fill(checks_.begin(), checks_.end(), false);
    if (d_.hooks && d_.hooks->added(*this)) {
        sync();
        return;
    }
    sync();
    focus(0);
}

void CatalogController::cambios() {
    if (refuseWhileEditing() || refuseReadOnly()) return;
    // Changing needs a current row, and the mayChange hook can still veto it.
    if (current_ < 0) {
        ui::ui().beep();
        return;
    }
    if (d_.hooks && !d_.hooks->mayChange(*this)) return;
    searchEnabled_ = false;
    bAlta_ = false;
    bEdicion_ = true;
    mode_ = Mode::Changing;
    hook(1);
    // The id of the row being changed is kept so editedRow can find it again after a reload.
    vMarcador_ = currentId();
    int first = -1;
    for (int i = 0; i < d_.dataBoxes.size(); ++i) {
        BoxState &s = boxes_[size_t(i)];
        // Key boxes are disabled, so a change never alters the key. Focus goes to the first
        // non-key box, and to none if every box is a key.
        if (d_.dataBoxes.at(i).key) {
            s.enabled = false;
        } else {
            s.enabled = true;
            s.locked = d_.dataBoxes.at(i).alwaysLocked;
            if (first < 0) first = i;
        }
    }
    if (d_.hooks && d_.hooks->changing(*this)) {
        sync();
        return;
    }
    sync();
    focus(first);
}

void CatalogController::refrescar() {
    if (refuseWhileEditing()) return;
    // The filter is dropped only when the descriptor asks for it. Otherwise the refresh rereads
    // the same filtered set and lands on its first row.
    if (d_.refreshDropsFilter) filter_ = {};
    QSqlError err;
    if (!reread(&err)) trap(err);
    setCurrent(rows_.count() > 0 ? 0 : -1);
    hook(2);
    bEdicion_ = false;
    showCurrent();
    sync();
}

// Cancelar refuses nothing, so it works from any mode. It rereads with the filter, lands on the
// first row and locks the boxes again.
void CatalogController::cancelar() {
    hook(2);
    searchEnabled_ = true;
    mode_ = Mode::Browsing;
    bAlta_ = bEdicion_ = false;
    QSqlError err;
    if (!reread(&err)) trap(err);
    setCurrent(rows_.count() > 0 ? 0 : -1);
    setDataBoxes(true, true);
    showCurrent();
    if (d_.hooks) d_.hooks->browsing(*this);
    sync();
}

void CatalogController::setDataBoxes(bool enabled, bool locked) {
    for (int i = 0; i < d_.dataBoxes.size(); ++i) {
        boxes_[size_t(i)].enabled = enabled;
        boxes_[size_t(i)].locked = locked;
    }
}

void CatalogController::imprimir() {
    // The whole catalogue: the filter never reaches the printout.
    if (printHook) printHook();
}

// After this, closed_ makes most events return early. The rows are released and the form is asked
// to close.
void CatalogController::cerrar() {
    filter_ = {};
    rows_.clear();
    current_ = -1;
    closed_ = true;
    mode_ = Mode::Browsing;
    if (form_) form_->closeForm();
}

// ---- the rules of windows with hooks

bool CatalogController::txtdatos_Validate(int box) {
    // Without hooks, leaving a box is always allowed.
    if (closed_ || box < 0 || box >= d_.boxCount() || !d_.hooks) return true;
    return d_.hooks->mayLeave(*this, box);
}

bool CatalogController::txtdatos_Escape(int box) {
    // False means Escape was not handled by a hook.
    if (closed_ || box < 0 || box >= d_.boxCount() || !d_.hooks) return false;
    return d_.hooks->escape(*this, box);
}

QStringList CatalogController::labels() const {
    return d_.hooks ? d_.hooks->labels(*this) : QStringList();
}

bool CatalogController::dateButton(int box) {
    // Only while adding or changing can a hook allow the date button.
    if (closed_ || !d_.isDataBox(box) || !d_.hooks || mode_ == Mode::Browsing) return false;
    return d_.hooks->mayPickDate(*this, box);
}

void CatalogController::dateChosen(int box, const QDate &date) {
    if (closed_ || !d_.isDataBox(box) || !d_.hooks || mode_ == Mode::Browsing) return;
    d_.hooks->dateChosen(*this, box, date);
    sync();
}

// Sets text with no hooks, no search and no sync, so the caller must sync. The text is still cut
// to maxLength.
void CatalogController::setText(int box, const QString &text) {
    if (box < 0 || box >= d_.boxCount()) return;
    boxes_[size_t(box)].text = text.left(d_.box(box).maxLength);
}

void CatalogController::setBoxState(int box, bool enabled, bool locked) {
    if (box < 0 || box >= d_.boxCount()) return;
    boxes_[size_t(box)].enabled = enabled;
    boxes_[size_t(box)].locked = locked;
}

// -1 while adding, because the new row is not in the list. While changing, it is the row of the
// remembered id in the current rows, or -1 if that row is gone. While browsing, it is the current
// row.
int CatalogController::editedRow() const {
    if (mode_ == Mode::Adding) return -1;
    if (mode_ == Mode::Changing) return vMarcador_ ? rows_.find(*vMarcador_) : -1;
    return current_;
}

QString CatalogController::keyTest(const QString &column) const {
    // A key column stored without a value matches the empty text it shows.
    if (d_.keyNullIsEmpty)
        return QStringLiteral("IFNULL(") + db::ident(column) + QStringLiteral(", '') = ?");
    return db::ident(column) + QStringLiteral(" = ?");
}

// ---- helpers

void CatalogController::trap(const QSqlError &err) {
    // Shows the database error text in a critical box under the descriptor's error title.
    ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK, d_.errorTitle);
}

void CatalogController::focus(int box) {
    // A negative box is ignored. Focus is recorded even when no form is attached.
    if (box < 0) return;
    focus_ = box;
    if (form_) form_->focusBox(box);
}

void CatalogController::sync() {
    // Without a form this does nothing, so the controller also runs bare under tests.
    if (form_) form_->sync();
}

}  // namespace duvo::catalog_admin
