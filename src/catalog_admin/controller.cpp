#include "catalog_admin/controller.h"

#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"

#include <QDate>
#include <QSqlQuery>
#include <algorithm>

namespace duvo::catalog_admin {

namespace {

const QString kNoMatch = QStringLiteral("No se encontró ningún registro....");
const QString kBlank = QStringLiteral("Este campo no puede ir en blanco");
const QString kAskDelete = QStringLiteral("¿Desea borrar el registro Actual?");
const QString kAtencion = QStringLiteral("Atención");
const QString kReadOnly = QStringLiteral(
    "El usuario actual sólo tiene permiso de consulta; no puede modificar el catálogo.");
const QString kGone =
    QStringLiteral("El registro ya no existe en el catálogo; se vuelve a leer la lista.");

// Which tables a descriptor reads (for telling a missing table from a failure).
QStringList tablesOf(const CatalogDescriptor &d) {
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

QString likePrefix(const QString &text, bool wildcard) {
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || (c == QLatin1Char('%') && !wildcard))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

Filter buildFilter(const CatalogDescriptor &d, const QStringList &filterTexts) {
    Filter f;
    QStringList parts;
    for (int i = 0; i < d.filterBoxes.size(); ++i) {
        const BoxDef &b = d.filterBoxes.at(i);
        const QString kept = filterText(b.keys, filterTexts.value(i).left(b.maxLength));
        const QString t = b.untrimmed ? kept : kept.trimmed().toUpper();
        // A box taken as typed counts when it is not blank by the window's own
        // test: empty, or blank after trimming.
        if (t.isEmpty() || (b.untrimmed && !d.blankWhenEmptyOnly && t.trimmed().isEmpty()))
            continue;
        // The column is the descriptor's own text; the typed text is bound.
        if (b.flag) {
            parts << QStringLiteral("(IFNULL(") + b.expr + QStringLiteral(", 0) <> 0) = ?");
            f.values << (t == QLatin1String("S") ? 1 : 0);
            continue;
        }
        parts << b.expr + QStringLiteral(" LIKE ? ESCAPE '\\'");
        f.values << likePrefix(t, admitsWildcard(b.keys));
    }
    f.where = parts.join(QStringLiteral(" AND "));
    return f;
}

QString padKey(const QString &text, int width) {
    if (width <= 1 || text.isEmpty() || text.size() >= width) return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QPoint placement(QSize main, QSize own, int divisor) {
    if (divisor <= 0) divisor = 3;
    return {std::max(0, main.width() / divisor - own.width() / divisor),
            std::max(0, main.height() / divisor - own.height() / divisor)};
}

// ---------------------------------------------------------------- controller

CatalogController::CatalogController(const CatalogDescriptor &d)
    : d_(d), rows_(d), boxes_(size_t(d.boxCount())), checks_(size_t(d.checks.size()), false) {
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
    fixedValues_ = d_.fixedValues ? d_.fixedValues() : QVariantList{};
    rows_.setFixedValues(fixedValues_);
    filter_ = {};
    mode_ = Mode::Browsing;
    bAlta_ = bEdicion_ = false;
    QSqlError err;
    ui::Hourglass busy;
    if (!rows_.load(QString(), {}, &err)) {
        rows_.clear();
        if (readFailed(err)) trap(err);
    }
    setCurrent(rows_.count() > 0 ? 0 : -1);
    movesEnabled_ = rows_.count() > 0 || d_.movesAlwaysEnabled;
    setDataBoxes(true, true);
    searchEnabled_ = true;
    hook(2);
    showCurrent();
    if (d_.hooks) d_.hooks->opened(*this);
    sync();
}

// ---- what the window shows

bool CatalogController::buttonVisible(int index) const {
    if (index < 1 || index > d_.buttons.size()) return false;
    return d_.buttons.at(index - 1).availability != Availability::Hidden;
}

bool CatalogController::buttonEnabled(int index) const {
    if (index < 1 || index > d_.buttons.size()) return false;
    const ButtonDef &b = d_.buttons.at(index - 1);
    if (b.availability != Availability::Yes) return false;
    switch (b.command) {
    case Command::Primero:
    case Command::Anterior:
    case Command::Siguiente:
    case Command::Ultimo: return movesEnabled_;
    default: return !closed_;
    }
}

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
    for (const QString &t : tablesOf(d_))
        if (!db::tableExists(db, t)) return false;
    return err.isValid();
}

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
    current_ = (row >= 0 && row < rows_.count()) ? row : -1;
}

std::optional<RowId> CatalogController::currentId() const {
    if (current_ < 0 || current_ >= rows_.count()) return std::nullopt;
    return rows_.idAt(current_);
}

void CatalogController::landOn(const std::optional<RowId> &id) {
    const int at = id ? rows_.find(*id) : -1;
    setCurrent(at >= 0 ? at : (rows_.count() > 0 ? 0 : -1));
}

void CatalogController::showCurrent() {
    const QStringList texts = current_ >= 0 ? rows_.rowTexts(current_) : QStringList();
    for (int i = 0; i < d_.dataBoxes.size(); ++i) boxes_[size_t(i)].text = texts.value(i);
    const int first = int(d_.dataBoxes.size() + d_.extraExprs.size());
    for (int i = 0; i < d_.checks.size(); ++i) {
        const QString v = current_ >= 0 ? rows_.text(current_, first + i).trimmed() : QString();
        // Non-zero is yes, whatever the number's spelling.
        checks_[size_t(i)] = !v.isEmpty() && v.toDouble() != 0.0;
    }
}

bool CatalogController::checksEnabled() const {
    if (mode_ == Mode::Browsing || closed_) return false;
    for (const CheckDef &c : d_.checks)
        if (!c.column.isEmpty()) return true;
    return false;
}

QString CatalogController::caption() const {
    if (d_.hooks) {
        const QString c = d_.hooks->caption(*this);
        if (!c.isEmpty()) return c;
    }
    return d_.caption;
}

void CatalogController::chkDatos_Click(int i, bool on) {
    if (i < 0 || i >= d_.checks.size() || !checksEnabled() || d_.checks.at(i).column.isEmpty()) {
        sync();
        return;
    }
    checks_[size_t(i)] = on;
}

bool CatalogController::goTo(const RowId &id) {
    if (closed_ || mode_ != Mode::Browsing) return false;
    const int at = rows_.find(id);
    if (at < 0) return false;
    setCurrent(at);
    showCurrent();
    sync();
    return true;
}

bool CatalogController::filtra(const Filter &f) {
    if (closed_ || mode_ != Mode::Browsing) return false;
    if (current_ >= 0) vMarcador_ = currentId();
    std::vector<RowId> ids;
    QSqlError err;
    bool ok;
    {
        ui::Hourglass busy;
        ok = rows_.readIds(f.where, f.values, &ids, &err);
    }
    if (ok && (!ids.empty() || f.empty())) {
        filter_ = f;
        rows_.setRows(std::move(ids));
        movesEnabled_ = rows_.count() > 0 || d_.movesAlwaysEnabled;
        setCurrent(rows_.count() > 0 ? 0 : -1);
        showCurrent();
        sync();
        return true;
    }
    if (!ok)
        trap(err);
    else
        ui::ui().msgBox(kNoMatch, ui::Icon::Information, ui::Buttons::OK, d_.noMatchTitle);
    // No filter at all, at the row that was current before.
    filter_ = {};
    QSqlError rerr;
    if (!reread(&rerr)) trap(rerr);
    landOn(vMarcador_);
    showCurrent();
    sync();
    return false;
}

// ---- events

void CatalogController::tbrDatos_ButtonClick(int index) {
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
    case Command::Buscar:  // the filter boxes search, or the window's own search
        if (searchHook && mode_ == Mode::Browsing) searchHook();
        break;
    case Command::None: break;
    }
}

bool CatalogController::txtdatos_Change(int box, const QString &text) {
    if (closed_ || box < 0 || box >= d_.boxCount()) return false;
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
        const QString edo = boxes_[size_t(b.pickerStateBox)].text.trimmed();
        row = catalog::prSeleccionaMunicipios(edo, b.pickerMode, &err);
        target = catalog::targetSelMpo(b.pickerCode);
    }
    if (err.isValid()) {
        trap(err);
        return;
    }
    if (row && target && target->window == d_.formName) {
        const int to = target->index;
        if (d_.isDataBox(to))
            boxes_[size_t(to)].text = catalog::valueFor(*row, *target).left(d_.box(to).maxLength);
    }
    sync();
}

void CatalogController::txtdatos_LostFocus(int box) {
    if (closed_ || !d_.isDataBox(box)) return;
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
    if (!session().UsuarioActual.soloConsulta()) return false;
    ui::ui().msgBox(kReadOnly, ui::Icon::Exclamation, ui::Buttons::OK, d_.errorTitle);
    return true;
}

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
    vMarcador_ = currentId();
    int first = -1;
    for (int i = 0; i < d_.dataBoxes.size(); ++i) {
        BoxState &s = boxes_[size_t(i)];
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
    if (d_.refreshDropsFilter) filter_ = {};
    QSqlError err;
    if (!reread(&err)) trap(err);
    setCurrent(rows_.count() > 0 ? 0 : -1);
    hook(2);
    bEdicion_ = false;
    showCurrent();
    sync();
}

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

bool CatalogController::duplicateCheckRuns() const {
    if (!d_.editable()) return false;
    if (d_.keyCheckOnlyWhenAdding) return mode_ == Mode::Adding;
    return mode_ != Mode::Changing;  // while the key box is enabled
}

bool CatalogController::validate() {
    if (d_.hooks) return d_.hooks->check(*this);
    return frameCheck();
}

bool CatalogController::frameCheck() {
    ui::Hourglass busy;
    for (int i = 0; i < d_.dataBoxes.size(); ++i) {
        if (boxes_[size_t(i)].text.trimmed().isEmpty()) {
            ui::ui().msgBox(kBlank, ui::Icon::Critical, ui::Buttons::OK, d_.blankTitle);
            focus(i);
            return false;
        }
    }
    if (!duplicateCheckRuns()) return true;
    QStringList where;
    QVariantList values;
    for (int i = 0; i < d_.dataBoxes.size(); ++i) {
        if (!d_.dataBoxes.at(i).key) continue;
        where << db::ident(d_.dataBoxes.at(i).column) + QStringLiteral(" = ?");
        values << boxes_[size_t(i)].text.trimmed();
    }
    QSqlError err;
    const QVariant found = db::scalar(
        rows_.db(),
        QStringLiteral("SELECT 1 FROM ") + db::ident(d_.table) + QStringLiteral(" WHERE ") +
            where.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"),
        values, &err);
    if (err.isValid()) {
        trap(err);
        return false;
    }
    if (found.isValid()) {
        ui::ui().msgBox(d_.duplicateMessage, ui::Icon::Critical, ui::Buttons::OK,
                        d_.duplicateTitle);
        focus(0);
        return false;
    }
    return true;
}

QStringList CatalogController::storedKey(int row) const {
    QStringList key;
    for (int i = 0; i < d_.dataBoxes.size(); ++i)
        if (d_.dataBoxes.at(i).key) key << rows_.text(row, i);
    return key;
}

bool CatalogController::writeRow(QSqlError *err, bool *duplicate, bool *gone) {
    *duplicate = *gone = false;
    QSqlDatabase db = rows_.db();
    db::Transaction tx(db);
    if (!tx.ok()) {
        *err = tx.error();
        return false;
    }
    int affected = 0;
    if (mode_ == Mode::Adding) {
        QStringList cols, marks;
        QVariantList values;
        for (int i = 0; i < d_.dataBoxes.size(); ++i) {
            cols << db::ident(d_.dataBoxes.at(i).column);
            marks << QStringLiteral("?");
            values << (d_.hooks ? d_.hooks->bind(i, boxes_[size_t(i)].text)
                                : QVariant(boxes_[size_t(i)].text.trimmed()));
        }
        if (d_.hooks)
            for (const auto &[col, v] : d_.hooks->extraValues(*this)) {
                cols << db::ident(col);
                marks << QStringLiteral("?");
                values << v;
            }
        for (int i = 0; i < d_.checks.size(); ++i) {
            if (d_.checks.at(i).column.isEmpty()) continue;
            cols << db::ident(d_.checks.at(i).column);
            marks << QStringLiteral("?");
            values << (checks_[size_t(i)] ? 1 : 0);
        }
        if (!db::exec(db,
                      QStringLiteral("INSERT INTO ") + db::ident(d_.table) + QStringLiteral(" (") +
                          cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      values, err)) {
            *duplicate = db::isUniqueViolation(*err);
            return false;
        }
    } else {
        // The row changed is the one Cambios stood on, by its stored key.
        const int row = vMarcador_ ? rows_.find(*vMarcador_) : -1;
        const QStringList key = row >= 0 ? storedKey(row) : QStringList();
        if (key.isEmpty()) {
            *gone = true;
            return false;
        }
        QStringList sets, where;
        QVariantList values;
        for (int i = 0; i < d_.dataBoxes.size(); ++i) {
            if (d_.dataBoxes.at(i).key && !d_.updateKeys) continue;
            sets << db::ident(d_.dataBoxes.at(i).column) + QStringLiteral(" = ?");
            values << (d_.hooks ? d_.hooks->bind(i, boxes_[size_t(i)].text)
                                : QVariant(boxes_[size_t(i)].text.trimmed()));
        }
        if (d_.hooks)
            for (const auto &[col, v] : d_.hooks->extraValues(*this)) {
                sets << db::ident(col) + QStringLiteral(" = ?");
                values << v;
            }
        for (int i = 0; i < d_.checks.size(); ++i) {
            if (d_.checks.at(i).column.isEmpty()) continue;
            sets << db::ident(d_.checks.at(i).column) + QStringLiteral(" = ?");
            values << (checks_[size_t(i)] ? 1 : 0);
        }
        int k = 0;
        for (const BoxDef &b : d_.dataBoxes) {
            if (!b.key) continue;
            where << keyTest(b.column);
            values << key.at(k++);
        }
        if (!db::exec(db,
                      QStringLiteral("UPDATE ") + db::ident(d_.table) + QStringLiteral(" SET ") +
                          sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                          where.join(QStringLiteral(" AND ")),
                      values, err, &affected))
            return false;
        if (affected != 1) {
            *gone = true;
            return false;
        }
    }
    return tx.commit(err);
}

void CatalogController::grabar() {
    if (mode_ == Mode::Browsing) {
        // Nothing is being edited: the check still runs on the row shown, which
        // finds its own key; nothing is written either way.
        if (duplicateCheckRuns()) validate();
        bEdicion_ = false;
        sync();
        return;
    }
    // Leading zeros go on the key even when Grabar is pressed from the box.
    if (mode_ == Mode::Adding)
        for (int i = 0; i < d_.dataBoxes.size(); ++i)
            boxes_[size_t(i)].text = padKey(boxes_[size_t(i)].text, d_.dataBoxes.at(i).padWidth);
    if (!validate()) {
        bEdicion_ = false;
        sync();
        return;
    }
    QSqlError err;
    bool duplicate = false, gone = false;
    bool ok;
    {
        ui::Hourglass busy;
        ok = writeRow(&err, &duplicate, &gone);
    }
    if (!ok && duplicate) {
        // Another window or program stored the key meanwhile.
        ui::ui().msgBox(d_.duplicateMessage, ui::Icon::Critical, ui::Buttons::OK,
                        d_.duplicateTitle);
        bEdicion_ = false;
        sync();
        focus(0);
        return;
    }
    if (!ok && !gone) {
        trap(err);
        bEdicion_ = false;
        sync();
        return;
    }
    if (gone) ui::ui().msgBox(kGone, ui::Icon::Critical, ui::Buttons::OK, d_.errorTitle);
    const bool added = mode_ == Mode::Adding;
    hook(2);
    searchEnabled_ = true;
    mode_ = Mode::Browsing;
    QSqlError rerr;
    if (!reread(&rerr)) trap(rerr);
    if (added && !gone)
        setCurrent(rows_.count() - 1);
    else
        landOn(vMarcador_);
    setDataBoxes(true, true);
    bAlta_ = bEdicion_ = false;
    showCurrent();
    if (d_.hooks) d_.hooks->browsing(*this);
    sync();
}

void CatalogController::bajas() {
    if (refuseWhileEditing() || refuseReadOnly()) return;
    if (current_ < 0) {
        ui::ui().beep();
        return;
    }
    if (d_.hooks && !d_.hooks->mayDelete(*this)) return;
    if (!ui::ui().ask(kAskDelete, kAtencion)) return;
    const QStringList key = storedKey(current_);
    QStringList where;
    QVariantList values;
    int k = 0;
    for (const BoxDef &b : d_.dataBoxes) {
        if (!b.key) continue;
        where << keyTest(b.column);
        values << key.value(k++);
    }
    QSqlError err;
    {
        ui::Hourglass busy;
        QSqlDatabase db = rows_.db();
        db::Transaction tx(db);
        const bool ok =
            tx.ok() && (!d_.hooks || d_.hooks->deleteAlso(*this, db, key, &err)) &&
            db::exec(db,
                     QStringLiteral("DELETE FROM ") + db::ident(d_.table) +
                         QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                     values, &err) &&
            tx.commit(&err);
        if (!ok) {
            if (!err.isValid()) err = tx.error();
            trap(err);
            return;
        }
    }
    emptyFilterBoxes();
    filter_ = {};
    if (!reread(&err)) trap(err);
    const int n = rows_.count();
    if (d_.afterDelete == AfterDelete::SecondRow)
        setCurrent(n >= 2 ? 1 : n - 1);
    else
        setCurrent(n > 0 ? 0 : -1);
    bEdicion_ = false;
    showCurrent();
    sync();
}

void CatalogController::imprimir() {
    // The whole catalogue: the filter never reaches the printout.
    if (printHook) printHook();
}

void CatalogController::cerrar() {
    filter_ = {};
    rows_.clear();
    current_ = -1;
    closed_ = true;
    mode_ = Mode::Browsing;
    if (form_) form_->closeForm();
}

// ---- filter

QStringList CatalogController::filterTexts() const {
    QStringList out;
    for (int i = int(d_.dataBoxes.size()); i < d_.boxCount(); ++i) out << boxes_[size_t(i)].text;
    return out;
}

void CatalogController::emptyFilterBoxes() {
    for (int i = int(d_.dataBoxes.size()); i < d_.boxCount(); ++i) boxes_[size_t(i)].text.clear();
}

void CatalogController::search(int box) {
    searching_ = true;
    QSqlError err;
    const QString &typed = boxes_[size_t(box)].text;
    if (d_.blankWhenEmptyOnly ? typed.isEmpty() : typed.trimmed().isEmpty()) {
        // Erasing a filter box ends the whole search.
        emptyFilterBoxes();
        if (!filter_.empty()) {
            filter_ = {};
            if (!reread(&err)) trap(err);
        }
        if (d_.afterEmptiedFilter == Landing::FirstRow)
            setCurrent(rows_.count() > 0 ? 0 : -1);
        else
            landOn(vMarcador_);
        showCurrent();
    } else {
        bool loneWildcard = false;
        for (int i = 0; i < d_.filterBoxes.size(); ++i)
            if (d_.filterBoxes.at(i).keys == KeySet::TextWildcard &&
                filterTexts().value(i).trimmed() == QLatin1String("%"))
                loneWildcard = true;
        if (!loneWildcard) {
            if (current_ >= 0) vMarcador_ = currentId();
            const Filter f = buildFilter(d_, filterTexts());
            std::vector<RowId> ids;
            bool ok;
            {
                ui::Hourglass busy;
                ok = rows_.readIds(f.where, f.values, &ids, &err);
            }
            if (!ok && readFailed(err)) {
                trap(err);
            } else if (ids.empty()) {
                ui::ui().msgBox(kNoMatch, ui::Icon::Information, ui::Buttons::OK, d_.noMatchTitle);
                emptyFilterBoxes();
                if (!filter_.empty()) {
                    filter_ = {};
                    if (!reread(&err)) trap(err);
                }
                landOn(vMarcador_);
                showCurrent();
            } else {
                filter_ = f;
                rows_.setRows(std::move(ids));
                movesEnabled_ = true;
                setCurrent(0);
                showCurrent();
            }
        }
    }
    searching_ = false;
    sync();
    focus(box);
}

// ---- the rules of windows with hooks

bool CatalogController::txtdatos_Validate(int box) {
    if (closed_ || box < 0 || box >= d_.boxCount() || !d_.hooks) return true;
    return d_.hooks->mayLeave(*this, box);
}

bool CatalogController::txtdatos_Escape(int box) {
    if (closed_ || box < 0 || box >= d_.boxCount() || !d_.hooks) return false;
    return d_.hooks->escape(*this, box);
}

QStringList CatalogController::labels() const {
    return d_.hooks ? d_.hooks->labels(*this) : QStringList();
}

bool CatalogController::dateButton(int box) {
    if (closed_ || !d_.isDataBox(box) || !d_.hooks || mode_ == Mode::Browsing) return false;
    return d_.hooks->mayPickDate(*this, box);
}

void CatalogController::dateChosen(int box, const QDate &date) {
    if (closed_ || !d_.isDataBox(box) || !d_.hooks || mode_ == Mode::Browsing) return;
    d_.hooks->dateChosen(*this, box, date);
    sync();
}

void CatalogController::setText(int box, const QString &text) {
    if (box < 0 || box >= d_.boxCount()) return;
    boxes_[size_t(box)].text = text.left(d_.box(box).maxLength);
}

void CatalogController::setBoxState(int box, bool enabled, bool locked) {
    if (box < 0 || box >= d_.boxCount()) return;
    boxes_[size_t(box)].enabled = enabled;
    boxes_[size_t(box)].locked = locked;
}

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
    ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK, d_.errorTitle);
}

void CatalogController::focus(int box) {
    if (box < 0) return;
    focus_ = box;
    if (form_) form_->focusBox(box);
}

void CatalogController::sync() {
    if (form_) form_->sync();
}

}  // namespace duvo::catalog_admin
