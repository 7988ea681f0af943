/*
 * Renders a report request into a Document: parameters are checked and typed, the definition's
 * query is rewritten with positional placeholders and selection conditions, and every row is read
 * into memory. A fitted table may replace the definition before layout. Layouter then checks that
 * templates name existing columns and parameters, lays each band's elements out into drawing
 * operations and places them down the pages: report header, group headers and footers as group
 * keys change, detail lines, report footer, and finally page headers and footers once the page
 * count is known. Its position, page-emptiness and pending-break flags are shared by every placing
 * method. prepare runs the same checks against the query's columns without reading rows.
 */
#include "reports_engine/engine.h"

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "reports_engine/fonts.h"
#include "reports_engine/table_fit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace duvo::report {

namespace {

using Row = QVector<QVariant>;

// Fixed US English formatting, so "int" and "dec2" always use comma grouping and a dot, e.g.
// 1234.5 as "dec2" prints "1,234.50".
const QLocale &numberLocale() {
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

bool numeric(const QVariant &v, double *out) {
    if (v.isNull()) return false;
    bool ok = false;
    *out = v.toDouble(&ok);
    // Text that does not convert is retried trimmed; a null value never counts as a number.
    if (!ok && v.typeId() == QMetaType::QString) *out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

QString plainNumber(double d) {
    // Whole values under 1e15 print without decimals, e.g. 3.0 gives "3"; others use 15
    // significant digits, so 0.1 + 0.2 gives "0.3".
    if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e15) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// Named placeholders (:Name) of a query, outside quotes and comments, turned into
// positional ones. names receives the placeholders in order.
QString positional(const QString &sql, QStringList *names) {
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Quoted strings and bracketed or back-quoted names are copied whole, so a colon inside
        // them is not a placeholder; one left open runs to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = sql.indexOf(close, i + 1);
            if (j < 0) j = sql.size() - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = sql.size();
            out += sql.mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_'))) ++j;
            names->append(sql.mid(i + 1, j - i - 1));
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

struct Query {
    QString sql;
    QVariantList binds;
};

// The data query of a request: parameters and selection bound, never spliced.
bool buildQuery(const Definition &def, const QVariantMap &params, const QList<Selection> &selection,
                Query *q, QString *error) {
    // One bind per placeholder occurrence, in the order the marks appear.
    QStringList names;
    QString sql = positional(def.sql, &names);
    for (const QString &n : names) {
        QString declared;
        // Every placeholder must be declared; the declared spelling is then matched against the
        // request's keys.
        if (!def.hasParameter(n, &declared)) {
            *error = QStringLiteral("El reporte %1 usa en sus datos el parámetro %2, que no declara.").arg(def.name, n);
            return false;
        }
        // A declared parameter the request does not pass binds null; among keys differing only in
        // case, the last one wins.
        QVariant v;
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(declared, Qt::CaseInsensitive) == 0) v = it.value();
        q->binds.append(v);
    }
    QStringList conds;
    for (const Selection &s : selection) {
        QString col;
        if (!def.isSelectable(s.column, &col)) {
            *error = QStringLiteral("El reporte %1 no permite seleccionar por la columna %2.").arg(def.name, s.column);
            return false;
        }
        // An empty selection is refused instead of producing "IN ()".
        if (s.values.isEmpty()) {
            *error = QStringLiteral("La selección del reporte %1 por la columna %2 no tiene valores.").arg(def.name, col);
            return false;
        }
        // One value gives "= ?", more give "IN (?,..)" with one mark each.
        if (s.values.size() == 1) {
            conds.append(db::ident(col) + QStringLiteral(" = ?"));
        } else {
            QStringList marks;
            for (int i = 0; i < s.values.size(); ++i) marks.append(QStringLiteral("?"));
            conds.append(db::ident(col) + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
        // Selection values follow the parameter binds, matching the order of their marks, since
        // the conditions come after the inner query.
        q->binds += s.values;
    }
    // The query is wrapped only for a selection or an ordering. Example: a selection of two values
    // on Col gives "SELECT * FROM (inner) AS q WHERE ident(Col) IN (?,?)", binding the parameters
    // and then both values.
    if (!conds.isEmpty() || !def.orderBy.isEmpty()) {
        QString wrapped = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") AS q");
        if (!conds.isEmpty()) wrapped += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        if (!def.orderBy.isEmpty()) wrapped += QStringLiteral(" ORDER BY ") + def.orderBy;
        sql = wrapped;
    }
    q->sql = sql;
    return true;
}

// The output map is keyed by the declared spelling, whatever case the request used.
bool checkParams(const Definition &def, const QVariantMap &in, QVariantMap *out, QString *error) {
    for (auto it = in.begin(); it != in.end(); ++it) {
        QString declared;
        if (!def.hasParameter(it.key(), &declared)) {
            *error = QStringLiteral("El reporte %1 no tiene el parámetro %2.").arg(def.name, it.key());
            return false;
        }
        QVariant v = it.value();
        const ParamType t = def.parameters.value(declared);
        // Null or blank values are kept as they came; numeric types are parsed from their text, an
        // "int" rounded, e.g. "12.6" becomes 13, and "abc" is refused.
        if (!v.isNull() && t != ParamType::Text && !v.toString().trimmed().isEmpty()) {
            bool ok = false;
            if (t == ParamType::Int) {
                const double d = v.toString().trimmed().toDouble(&ok);
                if (ok) v = qint64(std::llround(d));
            } else {
                const double d = v.toString().trimmed().toDouble(&ok);
                if (ok) v = d;
            }
            if (!ok) {
                *error = QStringLiteral("El parámetro %1 del reporte %2 debe ser un número.").arg(declared, def.name);
                return false;
            }
        } else if (!v.isNull() && t == ParamType::Text) {
            v = v.toString();
        }
        out->insert(declared, v);
    }
    return true;
}

// row is the row fields read (-1 none); aggFrom to aggTo is the half-open row range aggregates
// cover; page and pages stay 1 of 1 until finishPages.
struct Ctx {
    int row = -1;
    int aggFrom = 0, aggTo = 0;
    int page = 1, pages = 1;
};

// A band laid out in dots: its height and its operations.
struct Laid {
    double h = 0;
    QVector<DrawOp> ops;  // y relative to the band's top
};

// Holds references to the definition, request, rows and document, so it must not outlive them.
class Layouter {
public:
    Layouter(const Definition &def, const Request &req, const QVariantMap &params, Document &doc,
             const QVector<Row> &rows, const QHash<QString, int> &cols)
        : def_(def), req_(req), params_(params), doc_(doc), rows_(rows), cols_(cols) {}

    bool resolve(QString *error) {
        auto check = [&](const Template &t) -> bool {
            for (const Segment &s : t) {
                // Column names are compared upper-cased, as the keys of cols_ were stored; a count
                // needs no column and is not checked.
                if ((s.kind == Segment::Field || s.kind == Segment::AggSum) && !cols_.contains(s.text.toUpper())) {
                    *error = QStringLiteral("El reporte %1 usa el campo %2, que no está en sus datos.").arg(def_.name, s.text);
                    return false;
                }
                if (s.kind == Segment::Param && !def_.hasParameter(s.text)) {
                    *error = QStringLiteral("El reporte %1 usa el parámetro %2, que no declara.").arg(def_.name, s.text);
                    return false;
                }
            }
            return true;
        };
        auto checkBands = [&](const Bands &bs) {
            for (const Band &b : bs)
                for (const Element &e : b.elements)
                    if (!check(e.text)) return false;
            return true;
        };
        for (const Group &g : def_.groups) {
            if (!cols_.contains(g.field.toUpper())) {
                *error = QStringLiteral("El reporte %1 agrupa por el campo %2, que no está en sus datos.").arg(def_.name, g.field);
                return false;
            }
            if (!checkBands(g.header) || !checkBands(g.footer)) return false;
        }
        for (const Bands *bs : {&def_.reportHeader, &def_.pageHeader, &def_.columnHeader, &def_.detail,
                                &def_.reportFooter, &def_.pageFooter})
            if (!checkBands(*bs)) return false;
        return true;
    }

    bool run(QString *error) {
        const QSizeF mm = def_.pageSizeMm();
        doc_.pageDots = QSizeF(mmToDots(mm.width()), mmToDots(mm.height()));
        left_ = mmToDots(def_.margins.left());
        contentW_ = mmToDots(def_.contentWidth());
        const int n = rows_.size();

        // Page header and footer are laid once, with the first row and every row, and their
        // heights hold for every page; the body lies between them.
        Ctx first;
        first.row = n > 0 ? 0 : -1;
        first.aggTo = n;
        double headH = 0, footH = 0;
        for (const Band &b : def_.pageHeader) headH += layout(b, first).h;
        for (const Band &b : def_.pageFooter) footH += layout(b, first).h;
        bodyTop_ = mmToDots(def_.margins.top()) + headH;
        bodyBottom_ = doc_.pageDots.height() - mmToDots(def_.margins.bottom()) - footH;
        // A body under 20 mm is refused, e.g. on Letter (279.4 mm) with 12 mm margins, headers and
        // footers together may take up to 235.4 mm.
        if (bodyBottom_ - bodyTop_ < mmToDots(20)) {
            *error = QStringLiteral("El reporte %1 no deja espacio en la página para sus datos.").arg(def_.name);
            return false;
        }

        startPage();
        Ctx all;
        all.aggTo = n;
        all.row = first.row;
        // The report header is not body, so no column header is placed above it.
        for (const Band &b : def_.reportHeader) place(layout(b, all), 0, b, false);

        const int ng = def_.groups.size();
        QVector<int> gcol(ng), gstart(ng, 0);
        for (int g = 0; g < ng; ++g) gcol[g] = cols_.value(def_.groups[g].field.toUpper());
        auto key = [&](int r, int g) {
            const QVariant &v = rows_[r][gcol[g]];
            // Null keys compare as a fixed marker, so consecutive nulls stay in one group.
            return v.isNull() ? QStringLiteral("\x01") : v.toString();
        };
        for (int r = 0; r < n; ++r) {
            // Example with groups [Region, City]: rows (N, A) then (N, B) give changed = 1,
            // closing and reopening only the City group.
            int changed = ng;  // outermost group level that changes at this row
            if (r == 0) changed = 0;
            else
                for (int g = 0; g < ng; ++g)
                    if (key(r, g) != key(r - 1, g)) {
                        changed = g;
                        break;
                    }
            // Footers close before the new row is laid, so their aggregates end at the previous
            // row.
            if (r > 0) closeGroups(changed, r, gstart);
            Ctx c;
            c.row = r;
            c.aggFrom = r;
            c.aggTo = n;
            // Detail is laid first so its first band's height can be kept with a group header,
            // which then never ends a page alone.
            QVector<Laid> detail;
            for (const Band &b : def_.detail) detail.append(layout(b, c));
            for (int g = changed; g < ng; ++g) {
                gstart[g] = r;
                const Group &grp = def_.groups[g];
                // A group's new page is skipped when the current page has no body yet.
                if (grp.newPage && !empty_) newPage();
                for (const Band &b : grp.header) {
                    Ctx gc = c;
                    // A group header's aggregates cover its group from this row to the group's
                    // end.
                    gc.aggTo = groupEnd(g, r);
                    place(layout(b, gc), detail.isEmpty() ? 0 : detail.first().h, b, true);
                }
            }
            for (int i = 0; i < detail.size(); ++i) place(detail[i], 0, def_.detail[i], true);
            // Every 256 rows pending events are handled so the interface keeps responding.
            if ((r & 255) == 255) ui::ui().processEvents();
        }
        // At the end every group closes, innermost first.
        if (n > 0) closeGroups(0, n, gstart);
        // Without rows the column header still prints once.
        if (n == 0 && !def_.columnHeader.isEmpty()) placeColumnHeader(0);
        // The report footer reads fields from the last row; its aggregates cover every row.
        all.row = n > 0 ? n - 1 : -1;
        for (const Band &b : def_.reportFooter) place(layout(b, all), 0, b, false);
        // Page headers and footers go last, when the page count for {pages} is known.
        finishPages(headH, footH);
        return true;
    }

private:
    // Returns the exclusive end of the group at level g starting at from; outer levels are
    // compared too, so an inner group also ends when an outer one changes.
    int groupEnd(int g, int from) const {
        int r = from + 1;
        auto same = [&](int a, int b) {
            for (int k = 0; k <= g; ++k) {
                const int ck = cols_.value(def_.groups[k].field.toUpper());
                const QVariant &x = rows_[a][ck], &y = rows_[b][ck];
                if (x.isNull() != y.isNull() || x.toString() != y.toString()) return false;
            }
            return true;
        };
        while (r < rows_.size() && same(from, r)) ++r;
        return r;
    }

    void closeGroups(int level, int r, const QVector<int> &gstart) {
        // Innermost first; each footer reads fields from the last row r - 1 and aggregates from
        // where its group began up to r.
        for (int g = def_.groups.size() - 1; g >= level; --g) {
            Ctx c;
            c.row = r - 1;
            c.aggFrom = gstart[g];
            c.aggTo = r;
            for (const Band &b : def_.groups[g].footer) place(layout(b, c), 0, b, false);
        }
    }

    void startPage() {
        doc_.pages.append(Page());
        // Each page restarts at the top of the body and needs its column header again.
        y_ = bodyTop_;
        empty_ = true;
        columnHeaderPlaced_ = false;
    }

    void newPage() {
        startPage();
        // A pending break is used up by the new page itself.
        breakPending_ = false;
    }

    void placeColumnHeader(double keep) {
        // Nothing is placed when the page already has it or no header exists; without repetition
        // it prints only on its first page.
        if (columnHeaderPlaced_ || def_.columnHeader.isEmpty()) return;
        if (!def_.repeatColumnHeader && columnHeaderEver_) return;
        Ctx c;
        c.aggTo = rows_.size();
        QVector<Laid> laid;
        double h = 0;
        for (const Band &b : def_.columnHeader) {
            laid.append(layout(b, c));
            h += laid.last().h;
        }
        // The header and the height kept after it (the band it precedes) must fit together, or
        // both go to a new page.
        if (!empty_ && y_ + h + keep > bodyBottom_) newPage();
        for (const Laid &l : laid) append(l);
        columnHeaderPlaced_ = true;
        columnHeaderEver_ = true;
    }

    void append(const Laid &l) {
        QVector<DrawOp> &ops = doc_.pages.last().ops;
        // Operations are copied with their y moved from band-relative to page position; y_ then
        // advances by the band's height.
        for (DrawOp op : l.ops) {
            op.rect.translate(0, y_);
            op.baseline += y_;
            ops.append(op);
        }
        y_ += l.h;
    }

    // Places a laid band in the body, starting a new page when it does not fit
    // (keep: height that must fit below it, so a header stays with its first row).
    void place(const Laid &l, double keep, const Band &band, bool body) {
        // An empty page takes the band even when it does not fit, so a band taller than the body
        // still prints once instead of breaking page after page.
        if (!empty_ && (breakPending_ || band.newPageBefore || y_ + l.h + keep > bodyBottom_)) newPage();
        breakPending_ = false;
        if (body && !def_.columnHeader.isEmpty() && !columnHeaderPlaced_) {
            placeColumnHeader(l.h + keep);
        }
        append(l);
        empty_ = false;
        // A break after a band waits for the next band, so the last band never leaves a blank
        // page.
        breakPending_ = band.newPageAfter;
    }

    void finishPages(double headH, double footH) {
        Q_UNUSED(headH);
        const int pages = doc_.pages.size();
        for (int i = 0; i < pages; ++i) {
            Ctx c;
            c.page = i + 1;
            c.pages = pages;
            // Header and footer fields read the first row; aggregates cover every row.
            c.row = rows_.isEmpty() ? -1 : 0;
            c.aggTo = rows_.size();
            QVector<DrawOp> &ops = doc_.pages[i].ops;
            // Lays the bands out one below the other from y down.
            auto place = [&](const Bands &bands, double y) {
                for (const Band &b : bands) {
                    const Laid l = layout(b, c);
                    for (DrawOp op : l.ops) {
                        op.rect.translate(0, y);
                        op.baseline += y;
                        ops.append(op);
                    }
                    y += l.h;
                }
            };
            place(def_.pageHeader, mmToDots(def_.margins.top()));
            // The footer starts footH above the bottom margin, the height measured in run.
            place(def_.pageFooter, doc_.pageDots.height() - mmToDots(def_.margins.bottom()) - footH);
        }
    }

    // The font of a style; the styles of a definition ask again for every row,
    // so each style remembers its answer.
    int fontFor(const Style &s) {
        // Keyed by the style's address in def_; distinct styles with the same font share one index
        // through fontForKey.
        const auto known = fontOfStyle_.constFind(&s);
        if (known != fontOfStyle_.constEnd()) return known.value();
        const int idx = fontForKey(s);
        fontOfStyle_.insert(&s, idx);
        return idx;
    }

    int fontForKey(const Style &s) {
        // Colour is left out of the key because each operation carries its own; e.g. 8 pt bold
        // DejaVu Sans gives "DejaVu Sans/8b".
        const QString key = s.family + QLatin1Char('/') + QString::number(s.pt) + (s.bold ? QLatin1String("b") : QLatin1String("")) +
                            (s.italic ? QLatin1String("i") : QLatin1String(""));
        auto it = fontIndex_.find(key);
        if (it != fontIndex_.end()) return it.value();
        const QFont f = fuenteDeEstilo(s);
        const int idx = doc_.fonts.size();
        doc_.fonts.append(f);
        // metrics_ stays parallel to doc_.fonts: the same index finds a font and its measurer.
        metrics_.append(Measure(f));
        fontIndex_.insert(key, idx);
        return idx;
    }

    QString value(const Segment &s, const Ctx &c) const {
        switch (s.kind) {
        case Segment::Literal: return s.text;
        case Segment::Title: return req_.title;
        case Segment::Window: return req_.windowTitle;
        case Segment::Page: return QString::number(c.page);
        case Segment::Pages: return QString::number(c.pages);
        case Segment::Today: return session().today().toString(QStringLiteral("dd/MM/yyyy"));
        case Segment::Param: {
            for (auto it = params_.begin(); it != params_.end(); ++it)
                if (it.key().compare(s.text, Qt::CaseInsensitive) == 0) return formatValue(it.value(), s.format);
            return QString();
        }
        case Segment::Field:
            if (c.row < 0) return QString();
            return formatValue(rows_[c.row][cols_.value(s.text.toUpper())], s.format);
        case Segment::AggSum: {
            const int col = cols_.value(s.text.toUpper());
            double sum = 0;
            for (int r = c.aggFrom; r < c.aggTo; ++r) {
                double d;
                if (numeric(rows_[r][col], &d)) sum += d;
            }
            return formatValue(sum, s.format);
        }
        case Segment::AggCount: return formatValue(c.aggTo - c.aggFrom, s.format);
        }
        return QString();
    }

    QString expand(const Template &t, const Ctx &c) const {
        if (t.size() == 1) return value(t.first(), c);
        QString out;
        for (const Segment &s : t) out += value(s, c);
        return out;
    }

    // A font's metrics with the widths it has measured: a report prints the same
    // few texts (numbers, zeros, captions) over and over, and shaping a text is
    // the costly part of laying a page out. The width of a text in a font never
    // changes, so a remembered width is the one measuring again would give.
    class Measure {
    public:
        explicit Measure(const QFont &f) : fm_(f) {}
        const QFontMetricsF &metrics() const { return fm_; }
        double width(const QString &text) {
            auto it = widths_.constFind(text);
            if (it != widths_.constEnd()) return it.value();
            const double w = fm_.horizontalAdvance(text);
            // Past 50000 remembered texts, widths are still measured but no longer stored.
            if (widths_.size() < kMaxWidths) widths_.insert(text, w);
            return w;
        }

    private:
        static constexpr int kMaxWidths = 50000;
        QFontMetricsF fm_;
        QHash<QString, double> widths_;
    };

    // Longest prefix of text that fits in width.
    static QString fit(const QString &text, Measure &fm, double width) {
        // Binary search on the prefix length: lo is the longest prefix known to fit, and rounding
        // mid up makes the loop end. Example: when 5 of "ABCDEFGH" fit, "ABCDE" is returned; when
        // none fit, an empty string.
        if (fm.width(text) <= width) return text;
        int lo = 0, hi = text.size();
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fm.width(text.left(mid)) <= width) lo = mid;
            else hi = mid - 1;
        }
        return text.left(lo);
    }

    // Pieces of a paragraph a line may end after: each word (the space before it
    // is dropped at a line end), and inside a compound word each part after a
    // hyphen or a slash ("CARDIO-", "CHOFERES/"), which stays on the line it ends.
    struct Piece {
        QString text;
        bool joined = false;  // follows the previous piece without a space
    };
    static QList<Piece> pieces(const QString &para) {
        QList<Piece> out;
        for (const QString &word : para.split(QLatin1Char(' '))) {
            int from = 0;
            // A hyphen or slash first or last in a word does not split it; e.g. "CARDIO-VASCULAR"
            // gives "CARDIO-" and a joined "VASCULAR", while "-X" stays whole.
            for (int i = 1; i + 1 < word.size(); ++i) {
                const QChar c = word.at(i);
                if (c != QLatin1Char('-') && c != QLatin1Char('/')) continue;
                out.append({word.mid(from, i + 1 - from), from > 0});
                from = i + 1;
            }
            out.append({word.mid(from), from > 0});
        }
        return out;
    }

    // Lines of a text in a box of the given width: a line breaks between words
    // (or after a compound's hyphen or slash), never inside a word; only a word
    // wider than the box itself is cut where it must be.
    static QStringList wrapText(const QString &text, Measure &fm, double width) {
        QStringList out;
        QString t = text;
        // Windows and old Mac line ends both become newlines, so each paragraph is wrapped on its
        // own.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString &para : t.split(QLatin1Char('\n'))) {
            // A paragraph that fits is kept whole, its spaces untouched.
            if (fm.width(para) <= width) {
                out.append(para);
                continue;
            }
            QString line;
            bool first = true;
            for (const Piece &p : pieces(para)) {
                const QString candidate =
                    first ? p.text : line + (p.joined ? QString() : QStringLiteral(" ")) + p.text;
                first = false;
                if (fm.width(candidate) <= width) {
                    line = candidate;
                    continue;
                }
                // Example: when "ABC DEF" fits but "ABC DEF GHI" does not, "ABC DEF" is emitted
                // and "GHI" starts the next line.
                if (!line.isEmpty()) out.append(line);
                QString w = p.text;
                while (fm.width(w) > width) {
                    QString part = fit(w, fm, width);
                    // At least one character per line, so the loop moves on even when the box is
                    // narrower than a character.
                    if (part.isEmpty()) part = w.left(1);
                    out.append(part);
                    w = w.mid(part.size());
                }
                line = w;
                first = line.isEmpty();  // a space at the break is dropped
            }
            // The last line is always added, even when empty.
            out.append(line);
        }
        return out;
    }

    Laid layout(const Band &band, const Ctx &c) {
        // y is the element's declared top, declH its declared height, actH the height it really
        // takes.
        struct Placed {
            double y, declH, actH;
            QVector<DrawOp> ops;
        };
        QVector<Placed> placed;
        placed.reserve(band.elements.size());
        for (const Element &e : band.elements) {
            Placed p;
            p.y = mmToDots(e.y);
            const double x = left_ + mmToDots(e.x);
            // Without a width an element spans from its x to the right edge of the content, never
            // a negative width.
            const double w = e.w < 0 ? std::max(0.0, contentW_ - mmToDots(e.x)) : mmToDots(e.w);
            const QColor color = e.style.color;
            if (e.kind == Element::Text) {
                const int fi = fontFor(e.style);
                Measure &fm = metrics_[fi];
                const double lh = fm.metrics().lineSpacing();
                const QString s = expand(e.text, c);
                QStringList lines;
                if (e.wrap) lines = wrapText(s, fm, w);
                else
                    for (const QString &l : s.split(QLatin1Char('\n'))) lines.append(fit(l, fm, w));
                p.declH = e.h < 0 ? lh : mmToDots(e.h);
                const double textH = lines.size() * lh;
                // Without h the text takes all its lines; a wrapped text with h takes at least h;
                // an unwrapped one with h takes exactly h.
                p.actH = e.h < 0 ? textH : (e.wrap ? std::max(p.declH, textH) : p.declH);
                for (int i = 0; i < lines.size(); ++i) {
                    // Empty lines draw nothing but keep their height.
                    if (lines[i].isEmpty()) continue;
                    // A fixed-height unwrapped text drops the lines below h, with one dot of
                    // tolerance: when h holds exactly two lines, both are drawn.
                    if (!e.wrap && e.h >= 0 && (i + 1) * lh > p.declH + 1) break;
                    DrawOp op;
                    op.kind = DrawOp::Text;
                    op.text = lines[i];
                    op.font = fi;
                    op.color = color;
                    const double tw = fm.width(lines[i]);
                    double lx = x;
                    if (e.align == Align::Right) lx = x + w - tw;
                    else if (e.align == Align::Center) lx = x + (w - tw) / 2;
                    // Positions are relative to the element's top until the band is assembled
                    // below.
                    op.rect = QRectF(lx, i * lh, tw, lh);
                    op.baseline = i * lh + fm.metrics().ascent();
                    p.ops.append(std::move(op));
                }
            } else {
                DrawOp op;
                op.kind = e.kind == Element::Line ? DrawOp::Line : DrawOp::Box;
                op.color = color;
                op.penWidth = mmToDots(e.lineWidth);
                // A negative height becomes zero, so a line with no h is horizontal; w == 0 makes
                // it vertical.
                const double h = std::max(0.0, mmToDots(e.h));
                op.rect = QRectF(x, 0, e.kind == Element::Line && e.w == 0 ? 0 : w, h);
                p.declH = p.actH = h;
                p.ops.append(std::move(op));
            }
            placed.append(std::move(p));
        }
        // Elements below one that grew move down by its growth.
        QVector<int> order(placed.size());
        for (int i = 0; i < order.size(); ++i) order[i] = i;
        // Stable, so elements at the same y keep the band's order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return placed[a].y < placed[b].y; });
        QVector<double> shift(placed.size(), 0);
        Laid out;
        out.h = mmToDots(band.minHeight);
        for (int k = 0; k < order.size(); ++k) {
            Placed &p = placed[order[k]];
            double s = 0;
            for (int j = 0; j < k; ++j) {
                const Placed &q = placed[order[j]];
                // An element moves down by the largest total growth of any element ending at or
                // above its top (one dot of tolerance). Example: A at 0 declared 100 tall but 300
                // after wrapping pushes B at 100 to 300; C at 50 overlaps A and stays.
                if (q.y + q.declH <= p.y + 1) s = std::max(s, shift[order[j]] + (q.actH - q.declH));
            }
            shift[order[k]] = s;
            const double top = p.y + s;
            for (DrawOp &op : p.ops) {
                op.rect.translate(0, top);
                op.baseline += top;
                out.ops.append(std::move(op));
            }
            // The band is as tall as minHeight or its lowest element's bottom, whichever is more.
            out.h = std::max(out.h, top + p.actH);
        }
        return out;
    }

    const Definition &def_;
    const Request &req_;
    const QVariantMap &params_;
    Document &doc_;
    const QVector<Row> &rows_;
    const QHash<QString, int> &cols_;
    // Font key to index in doc_.fonts, so equal fonts are stored once.
    QHash<QString, int> fontIndex_;
    QHash<const Style *, int> fontOfStyle_;  // styles of def_, which outlives the layout
    QVector<Measure> metrics_;
    // y_ is where the next body band goes on the current page.
    double left_ = 0, contentW_ = 0, bodyTop_ = 0, bodyBottom_ = 0, y_ = 0;
    // empty_: no body band on this page yet; columnHeaderEver_: the column header printed on some
    // page.
    bool empty_ = true, breakPending_ = false, columnHeaderPlaced_ = false, columnHeaderEver_ = false;
};

}  // namespace

QString formatValue(const QVariant &v, const QString &format) {
    // Null or invalid values print blank whatever the format.
    if (v.isNull() || !v.isValid()) return QString();
    double d;
    if (format == QLatin1String("int")) {
        // Rounds half away from zero, e.g. 1234.5 gives "1,235"; a value that is not numeric
        // prints as stored.
        if (numeric(v, &d)) return numberLocale().toString(qint64(std::llround(d)));
        return v.toString();
    }
    if (format == QLatin1String("dec2")) {
        if (numeric(v, &d)) return numberLocale().toString(d, 'f', 2);
        return v.toString();
    }
    // Doubles without a format avoid exponent notation for whole values through plainNumber.
    if (v.typeId() == QMetaType::Double) return plainNumber(v.toDouble());
    return v.toString();
}

Engine::Engine(DefinitionSource source) : source_(std::move(source)) {}

RenderResult Engine::render(const Request &request) const {
    // An empty connection name uses the default database; a named one is looked up without opening
    // it.
    return render(request, request.connection.isEmpty() ? db::cnBD() : QSqlDatabase::database(request.connection, false));
}

// A definition carried by the request is used as given; only otherwise is it loaded by name.
RenderResult Engine::render(const Request &request, QSqlDatabase db) const {
    RenderResult res;
    std::shared_ptr<const Definition> def = request.definition;
    if (!def) {
        def = source_.load(request.name, &res.error);
        if (!def) return res;
    }
    QVariantMap params;
    // Parameters and the query are checked before the database, so definition errors show even
    // without a connection.
    if (!checkParams(*def, request.params, &params, &res.error)) return res;
    Query q;
    if (!buildQuery(*def, params, request.selection, &q, &res.error)) return res;
    if (!db.isValid() || !db.isOpen()) {
        res.error = QStringLiteral("No hay una base de datos abierta para el reporte %1.").arg(def->name);
        return res;
    }

    QVector<Row> rows;
    QHash<QString, int> cols;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!db::execQuery(query, q.sql, q.binds)) {
            res.error = QStringLiteral("Error al leer los datos del reporte %1: %2").arg(def->name, db::errorText(query.lastError()));
            return res;
        }
        const QSqlRecord rec = query.record();
        // Column names are stored upper-cased; when two share a name, the first column wins.
        for (int i = 0; i < rec.count(); ++i) {
            const QString n = rec.fieldName(i).toUpper();
            if (!cols.contains(n)) cols.insert(n, i);
        }
        int k = 0;
        while (query.next()) {
            Row r(rec.count());
            for (int i = 0; i < rec.count(); ++i) r[i] = query.value(i);
            rows.append(std::move(r));
            // Every 1024 rows pending events are handled while reading.
            if ((++k & 1023) == 0) ui::ui().processEvents();
        }
        // An error hit while stepping through rows is reported and no document is made.
        if (query.lastError().isValid()) {
            res.error = QStringLiteral("Error al leer los datos del reporte %1: %2").arg(def->name, db::errorText(query.lastError()));
            return res;
        }
    }

    // Fonts must be available before any text is measured.
    ensureFonts();
    // A table that fits its values gets a new definition sized from the rows just read; def keeps
    // it alive through layout.
    if (def->hasTable && def->table.fitToValues) def = tablaAjustada(*def, rows, cols);
    auto doc = std::make_shared<Document>();
    doc->name = def->name;
    doc->title = request.title;
    doc->windowTitle = request.windowTitle;
    doc->fileName = request.fileName;
    doc->pageSize = def->pageSize;
    doc->landscape = def->landscape;
    doc->rowCount = rows.size();
    Layouter lay(*def, request, params, *doc, rows, cols);
    // On any failure the result carries the reason and no document.
    if (!lay.resolve(&res.error) || !lay.run(&res.error)) return res;
    res.document = doc;
    return res;
}

bool Engine::prepare(const Definition &def, QSqlDatabase db, QString *error) {
    Query q;
    QList<Selection> sel;
    // Each selectable column gets one null value, so the selection's conditions are built and
    // checked too.
    for (const QString &c : def.selectable) sel.append(Selection{c, {QVariant()}});
    if (!buildQuery(def, {}, sel, &q, error)) return false;
    QSqlQuery query(db);
    // LIMIT 0 returns the query's columns without reading any row; undeclared-parameter and
    // selection errors come from buildQuery first.
    if (!db::execQuery(query, QStringLiteral("SELECT * FROM (") + q.sql + QStringLiteral(") LIMIT 0"),
                       q.binds)) {
        if (error) *error = db::errorText(query.lastError());
        return false;
    }
    QHash<QString, int> cols;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i) cols.insert(rec.fieldName(i).toUpper(), i);
    Document doc;
    Request req;
    QVariantMap params;
    QVector<Row> rows;
    Layouter lay(def, req, params, doc, rows, cols);
    QString err;
    // With no rows, resolve checks only that templates and groups name existing columns and
    // declared parameters.
    if (!lay.resolve(&err)) {
        if (error) *error = err;
        return false;
    }
    return true;
}

QFont fuenteDeEstilo(const Style &s) {
    QFont f(s.family);
    // Pixel size in dots is points times 1200 / 72, e.g. 8 pt gives 133 dots; never below 1.
    f.setPixelSize(std::max(1, int(std::lround(s.pt * kDotsPerInch / 72.0))));
    f.setBold(s.bold);
    f.setItalic(s.italic);
    // Hinting and kerning are turned off, so a text's measured advance comes from the glyph
    // outlines alone.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double anchoTextoMm(const Style &s, const QString &text) {
    ensureFonts();
    // Dots back to millimetres: 1200 dots make 25.4 mm.
    return QFontMetricsF(fuenteDeEstilo(s)).horizontalAdvance(text) * 25.4 / kDotsPerInch;
}

}  // namespace duvo::report
