// The catalogue window's filter: the bound LIKE prefixes built from the filter
// boxes, the filter applied to the list, and the search run from a filter box.

#include "catalog_admin/controller.h"
#include "common/db/database.h"
#include "common/ui/ui.h"

#include <vector>

namespace duvo::catalog_admin {

// Each '\' and '_' gets a backslash in front, and so does '%' when wildcard is false; a '%' is
// then added at the end. For example, "A_1" with wildcard false becomes "A\_1%", which under
// ESCAPE '\' matches the literal "A_1" followed by anything. With wildcard true, "A%B" becomes
// "A%B%".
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
        // QStringList::value gives an empty string past the end of the list, so a list shorter
        // than the filter boxes leaves the later boxes blank.
        const QString kept = filterText(b.keys, filterTexts.value(i).left(b.maxLength));
        const QString t = b.untrimmed ? kept : kept.trimmed().toUpper();
        // A box taken as typed counts when it is not blank by the window's own
        // test: empty, or blank after trimming.
        if (t.isEmpty() || (b.untrimmed && !d.blankWhenEmptyOnly && t.trimmed().isEmpty()))
            continue;
        // The column is the descriptor's own text; the typed text is bound.
        if (b.flag) {
            // A flag box compares the column's truth, with NULL counted as 0, to a bound 1 or 0. A
            // kept text of "S" binds 1 and any other non-blank text binds 0.
            parts << QStringLiteral("(IFNULL(") + b.expr + QStringLiteral(", 0) <> 0) = ?");
            f.values << (t == QLatin1String("S") ? 1 : 0);
            continue;
        }
        parts << b.expr + QStringLiteral(" LIKE ? ESCAPE '\\'");
        f.values << likePrefix(t, admitsWildcard(b.keys));
    }
    // The parts are joined in filter-box order, which is also the order of values. When no box
    // counts, where stays empty and the Filter reports empty().
    f.where = parts.join(QStringLiteral(" AND "));
    return f;
}

bool CatalogController::filtra(const Filter &f) {
    if (closed_ || mode_ != Mode::Browsing) return false;
    // The current row's id is saved before the read, so that a failed or matchless filter can come
    // back to it.
    if (current_ >= 0) vMarcador_ = currentId();
    std::vector<RowId> ids;
    QSqlError err;
    bool ok;
    {
        ui::Hourglass busy;
        ok = rows_.readIds(f.where, f.values, &ids, &err);
    }
    // An empty filter is accepted even when it lists no rows, so an empty table then shows no
    // no-match message.
    if (ok && (!ids.empty() || f.empty())) {
        filter_ = f;
        rows_.setRows(std::move(ids));
        // On an empty list the moves stay enabled only when the descriptor asks for it.
        movesEnabled_ = rows_.count() > 0 || d_.movesAlwaysEnabled;
        setCurrent(rows_.count() > 0 ? 0 : -1);
        showCurrent();
        sync();
        return true;
    }
    // A failed read is shown by trap, and a read with no rows shows the no-match box. In both
    // cases the list below returns to unfiltered.
    if (!ok)
        trap(err);
    else
        ui::ui().msgBox(kNoMatch, ui::Icon::Information, ui::Buttons::OK, d_.noMatchTitle);
    // No filter at all, at the row that was current before.
    filter_ = {};
    QSqlError rerr;
    if (!reread(&rerr)) trap(rerr);
    // vMarcador_ keeps the id saved by an earlier call when no row was current this time.
    landOn(vMarcador_);
    showCurrent();
    sync();
    return false;
}

// The filter boxes follow the data boxes in boxes_, so filter box k is boxes_[dataBoxes.size() +
// k]. buildFilter's index i relies on this order.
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
    // With blankWhenEmptyOnly, only "" counts as erased, so a box holding "  " is searched as
    // typed.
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
        // A lone "%" in a wildcard text box would match every row, so no search runs, and the list
        // and the filter stay as they are.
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
            // A failed read that readFailed does not want shown is not trapped; the branches below
            // then go by ids as it stands.
            if (!ok && readFailed(err)) {
                trap(err);
            } else if (ids.empty()) {
                ui::ui().msgBox(kNoMatch, ui::Icon::Information, ui::Buttons::OK, d_.noMatchTitle);
                // On no match, every filter box is emptied, the unfiltered list is read again and
                // the saved row becomes current.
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
                // Unlike filtra, this turns the moves on unconditionally, because ids is not empty
                // here.
                movesEnabled_ = true;
                setCurrent(0);
                showCurrent();
            }
        }
    }
    searching_ = false;
    sync();
    // The focus returns, after sync, to the box that started the search.
    focus(box);
}

}  // namespace duvo::catalog_admin
