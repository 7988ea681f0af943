#pragma once
// The columns of a table that fits its values (Table::fitToValues), sized for
// the rows a run prints.

#include "reports_engine/definition.h"

#include <QHash>
#include <QVariant>
#include <QVector>
#include <memory>

namespace duvo::report {

// A copy of `def` whose table is laid out for `rows` (columns by upper-case
// name in `cols`): each column as wide as its widest line among its caption
// and its values (formatted as they print), no wider. When together they need
// more than the page, the columns that need the most share what the others
// leave, no narrower than their longest word, and their values wrap; when the
// longest words do not fit side by side the list's font narrows (down to
// 6 pt); below that the captions break across lines first, and then a value's
// word wider than its cell.
std::shared_ptr<const Definition> tablaAjustada(const Definition &def,
                                                const QVector<QVector<QVariant>> &rows,
                                                const QHash<QString, int> &cols);

}  // namespace duvo::report
