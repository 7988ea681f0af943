// The catalogue window's writes: the checks before Grabar (blank boxes, the
// key already stored), the row written in one transaction, and Bajas by the
// stored key.

#include "catalog_admin/controller.h"
#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::catalog_admin {

namespace {

// The question bajas asks before deleting, under the kAtencion title.
const QString kAskDelete = QStringLiteral("¿Desea borrar el registro Actual?");
const QString kAtencion = QStringLiteral("Atención");
// grabar shows this when the changed row has no stored key any more or when the UPDATE touched
// other than one row.
const QString kGone =
    QStringLiteral("El registro ya no existe en el catálogo; se vuelve a leer la lista.");

}  // namespace

// A descriptor that is not editable runs no key check. With keyCheckOnlyWhenAdding the check runs
// only while adding; otherwise it runs while browsing or adding, but not while changing.
bool CatalogController::duplicateCheckRuns() const {
    if (!d_.editable()) return false;
    if (d_.keyCheckOnlyWhenAdding) return mode_ == Mode::Adding;
    return mode_ != Mode::Changing;  // while the key box is enabled
}

bool CatalogController::validate() {
    // A window with hooks replaces the frame's check entirely; its hook can still call the public
    // frameCheck.
    if (d_.hooks) return d_.hooks->check(*this);
    return frameCheck();
}

bool CatalogController::frameCheck() {
    for (int i = 0; i < d_.dataBoxes.size(); ++i) {
        // A box holding only spaces counts as blank. The first blank box in order takes the focus,
        // and no later check runs.
        if (boxes_[size_t(i)].text.trimmed().isEmpty()) {
            ui::ui().msgBox(kBlank, ui::Icon::Critical, ui::Buttons::OK, d_.blankTitle);
            focus(i);
            return false;
        }
    }
    if (!duplicateCheckRuns()) return true;
    QStringList where;
    QVariantList values;
    // Only the key boxes form the lookup, each compared with its trimmed text. For example, two
    // key boxes give "A = ? AND B = ?" with two values in the same order.
    for (int i = 0; i < d_.dataBoxes.size(); ++i) {
        if (!d_.dataBoxes.at(i).key) continue;
        where << db::ident(d_.dataBoxes.at(i).column) + QStringLiteral(" = ?");
        values << boxes_[size_t(i)].text.trimmed();
    }
    QSqlError err;
    QVariant found;
    {
        // The hourglass while the key is looked up; the boxes come with the arrow.
        ui::Hourglass busy;
        // Because of LIMIT 1, found is valid only when a row with the key exists. err tells a
        // failed query apart from "not found".
        found = db::scalar(rows_.db(),
                           QStringLiteral("SELECT 1 FROM ") + db::ident(d_.table) +
                               QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                               QStringLiteral(" LIMIT 1"),
                           values, &err);
    }
    if (err.isValid()) {
        trap(err);
        return false;
    }
    if (found.isValid()) {
        ui::ui().msgBox(d_.duplicateMessage, ui::Icon::Critical, ui::Buttons::OK,
                        d_.duplicateTitle);
        // After a duplicate the focus goes to box 0, whichever box is the key.
        focus(0);
        return false;
    }
    return true;
}

// Returns the key boxes' texts as rows_ holds them for the row, in data-box order. The list is
// empty when no data box is a key.
QStringList CatalogController::storedKey(int row) const {
    QStringList key;
    for (int i = 0; i < d_.dataBoxes.size(); ++i)
        if (d_.dataBoxes.at(i).key) key << rows_.text(row, i);
    return key;
}

bool CatalogController::writeRow(QSqlError *err, bool *duplicate, bool *gone) {
    *duplicate = *gone = false;
    QSqlDatabase db = rows_.db();
    // Every failure below returns before the commit, so only a complete INSERT or UPDATE is
    // committed.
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
            // With hooks, each value is whatever the hook binds from the untrimmed text; without
            // them, the value is the trimmed text.
            values << (d_.hooks ? d_.hooks->bind(i, boxes_[size_t(i)].text)
                                : QVariant(boxes_[size_t(i)].text.trimmed()));
        }
        // The hook's extra columns follow the boxes, and the check columns come last. cols, marks
        // and values grow together, so each '?' lines up with its value.
        if (d_.hooks)
            for (const auto &[col, v] : d_.hooks->extraValues(*this)) {
                cols << db::ident(col);
                marks << QStringLiteral("?");
                values << v;
            }
        // A check box without a column is not written.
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
            // Key columns are set only with updateKeys. Otherwise they keep their stored values
            // and appear only in the WHERE.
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
        // The key values are appended after all the SET values, in the order the placeholders
        // appear in the statement. k walks key in data-box order, as storedKey built it.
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
        // Zero rows means that no stored row matched the old key. In that case, or when more than
        // one row was touched, nothing is committed.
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
    if (refuseReadOnly()) return;
    // Leading zeros go on the key even when Grabar is pressed from the box.
    if (mode_ == Mode::Adding)
        for (int i = 0; i < d_.dataBoxes.size(); ++i)
            boxes_[size_t(i)].text = padKey(boxes_[size_t(i)].text, d_.dataBoxes.at(i).padWidth);
    // A failed check clears bEdicion_ but keeps the mode, so the edit stays open.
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
    // A gone row still ends the edit: after the message the window returns to browsing, as it does
    // after a successful write.
    if (gone) ui::ui().msgBox(kGone, ui::Icon::Critical, ui::Buttons::OK, d_.errorTitle);
    const bool added = mode_ == Mode::Adding;
    hook(2);
    searchEnabled_ = true;
    mode_ = Mode::Browsing;
    QSqlError rerr;
    if (!reread(&rerr)) trap(rerr);
    // An added row is taken to be the last one listed after the re-read, so with 10 rows row 9
    // becomes current. After a change, or when the row was gone, the saved id is looked up.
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
    // The delete goes by the key held in the list, not by the boxes' texts.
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
    bool borrado = false;
    {
        ui::Hourglass busy;
        QSqlDatabase db = rows_.db();
        db::Transaction tx(db);
        // The steps run in order: the transaction opens, the hook deletes what it adds, then the
        // DELETE runs and the commit follows. The first failure stops the rest; if that failure
        // left no error, the transaction's own error is shown.
        borrado =
            tx.ok() && (!d_.hooks || d_.hooks->deleteAlso(*this, db, key, &err)) &&
            db::exec(db,
                     QStringLiteral("DELETE FROM ") + db::ident(d_.table) +
                         QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                     values, &err) &&
            tx.commit(&err);
        if (!borrado && !err.isValid()) err = tx.error();
    }
    // The box comes with the arrow, once nothing was deleted.
    if (!borrado) {
        trap(err);
        return;
    }
    // After a delete the filter is dropped and the whole list is read again.
    emptyFilterBoxes();
    filter_ = {};
    if (!reread(&err)) trap(err);
    const int n = rows_.count();
    // With SecondRow, two or more rows make row 1 current, one row makes row 0 current, and none
    // gives -1.
    if (d_.afterDelete == AfterDelete::SecondRow)
        setCurrent(n >= 2 ? 1 : n - 1);
    else
        setCurrent(n > 0 ? 0 : -1);
    bEdicion_ = false;
    showCurrent();
    sync();
}

}  // namespace duvo::catalog_admin
