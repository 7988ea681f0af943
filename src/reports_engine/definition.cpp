/*
 * Turns a JSON report description into a Definition holding page setup, base font, typed
 * parameters, the SQL with its selectable columns, groups and bands, and derives the header,
 * detail and totals bands of an optional table. DefinitionSource maps a report name to a .json
 * file in a directory, merges any "extends" chain at the top level, and passes the merged object
 * to Definition::fromJson. The Parser helper keeps a reference to the Definition being filled, so
 * percentage lengths resolve against its current content width, and it stores the first error
 * prefixed with a location path. Generated table bands are prepended to the declared bands, and
 * setColumnWidths depends on them sitting first.
 */
#include "reports_engine/definition.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace duvo::report {

namespace {

// Rough height of one text line in millimetres, used only to place the rules of
// generated table bands; text that grows pushes them down anyway.
double lineMm(double pt) { return pt * 25.4 / 72.0 * 1.25; }

// ASCII letter or underscore first, then letters, digits or underscores: "edad_1" passes, while
// "1edad", "a.b" and "" fail. Report names go through this too, so a name can never contain a dot
// or a path separator.
bool isIdentifier(const QString &s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// def supplies contentWidth for percentages and the font elements inherit; error keeps the last
// failure as "where: what".
struct Parser {
    const Definition &def;
    QString error;

    // Always returns false, so callers can write "return fail(...)" in one step.
    bool fail(const QString &where, const QString &what) {
        error = where + QStringLiteral(": ") + what;
        return false;
    }

    // An absent key keeps the caller's default. A non-string value reads as an empty string and
    // fails as an unknown alignment.
    bool align(const QJsonValue &v, Align *out, const QString &where) {
        if (v.isUndefined()) return true;
        const QString s = v.toString();
        if (s == QLatin1String("left")) *out = Align::Left;
        else if (s == QLatin1String("center")) *out = Align::Center;
        else if (s == QLatin1String("right")) *out = Align::Right;
        else return fail(where, QStringLiteral("alineación desconocida \"%1\"").arg(s));
        return true;
    }

    // Only keys that are present overwrite, so the caller seeds st with the style to inherit (the
    // report font, or the bold table header). A pt that is present but not numeric reads as 0 and
    // fails the (0, 72] range check.
    bool style(const QJsonObject &o, Style *st, const QString &where) {
        if (o.contains(QLatin1String("family"))) st->family = o.value(QLatin1String("family")).toString();
        if (o.contains(QLatin1String("pt"))) {
            st->pt = o.value(QLatin1String("pt")).toDouble();
            if (st->pt <= 0 || st->pt > 72) return fail(where, QStringLiteral("tamaño de letra inválido"));
        }
        if (o.contains(QLatin1String("bold"))) st->bold = o.value(QLatin1String("bold")).toBool();
        if (o.contains(QLatin1String("italic"))) st->italic = o.value(QLatin1String("italic")).toBool();
        if (o.contains(QLatin1String("color"))) {
            st->color = QColor(o.value(QLatin1String("color")).toString());
            if (!st->color.isValid()) return fail(where, QStringLiteral("color inválido"));
        }
        return true;
    }

    // A number is taken as millimetres as it stands. A string must end in "%" and means a share of
    // the content width, even for y and h: with a content width of 175.9 mm, "50%" gives 87.95.
    // Any other string, or a bool or object, fails. An absent key keeps the default.
    bool length(const QJsonValue &v, double *out, const QString &where, const char *key) {
        if (v.isUndefined()) return true;
        if (v.isString()) {
            QString s = v.toString().trimmed();
            if (s.endsWith(QLatin1Char('%'))) {
                bool ok = false;
                const double pct = s.chopped(1).toDouble(&ok);
                if (!ok) return fail(where, QStringLiteral("medida inválida en %1").arg(QLatin1String(key)));
                *out = def.contentWidth() * pct / 100.0;
                return true;
            }
            return fail(where, QStringLiteral("medida inválida en %1").arg(QLatin1String(key)));
        }
        if (!v.isDouble()) return fail(where, QStringLiteral("medida inválida en %1").arg(QLatin1String(key)));
        *out = v.toDouble();
        return true;
    }

    // Unknown keys are rejected so a misspelt attribute surfaces as an error. The kind is chosen
    // by precedence: line, then box, then field, then text. A field is rewritten as a template, so
    // field "total" with format "int" becomes "{field:total|int}" and is checked by the same
    // parser.
    bool element(const QJsonObject &o, Element *e, const QString &where) {
        static const QSet<QString> known = {
            QStringLiteral("text"), QStringLiteral("field"), QStringLiteral("format"),
            QStringLiteral("line"), QStringLiteral("box"), QStringLiteral("x"), QStringLiteral("y"),
            QStringLiteral("w"), QStringLiteral("h"), QStringLiteral("pt"), QStringLiteral("bold"),
            QStringLiteral("italic"), QStringLiteral("color"), QStringLiteral("family"),
            QStringLiteral("align"), QStringLiteral("wrap"), QStringLiteral("lineWidth")};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key()))
                return fail(where, QStringLiteral("atributo desconocido \"%1\"").arg(it.key()));
        // Start from the report font so the element's keys only override it.
        e->style = def.font;
        if (!style(o, &e->style, where)) return false;
        if (o.value(QLatin1String("line")).toBool()) {
            e->kind = Element::Line;
            e->h = 0;
        } else if (o.value(QLatin1String("box")).toBool()) {
            e->kind = Element::Box;
        } else if (o.contains(QLatin1String("field"))) {
            const QString f = o.value(QLatin1String("field")).toString();
            if (!isIdentifier(f)) return fail(where, QStringLiteral("campo inválido \"%1\"").arg(f));
            QString fmt = o.value(QLatin1String("format")).toString();
            QString t = QStringLiteral("{field:") + f + (fmt.isEmpty() ? QString() : QLatin1Char('|') + fmt) + QLatin1Char('}');
            // parseTemplate writes its message into error; fail then adds the location in front of
            // it.
            if (!parseTemplate(t, &e->text, &error)) return fail(where, error);
        } else if (o.contains(QLatin1String("text"))) {
            if (!parseTemplate(o.value(QLatin1String("text")).toString(), &e->text, &error))
                return fail(where, error);
        } else {
            return fail(where, QStringLiteral("elemento sin text, field, line ni box"));
        }
        if (!length(o.value(QLatin1String("x")), &e->x, where, "x")) return false;
        if (!length(o.value(QLatin1String("y")), &e->y, where, "y")) return false;
        if (!length(o.value(QLatin1String("w")), &e->w, where, "w")) return false;
        if (!length(o.value(QLatin1String("h")), &e->h, where, "h")) return false;
        if (!align(o.value(QLatin1String("align")), &e->align, where)) return false;
        // wrap is off when the key is absent.
        e->wrap = o.value(QLatin1String("wrap")).toBool();
        if (o.contains(QLatin1String("lineWidth"))) e->lineWidth = o.value(QLatin1String("lineWidth")).toDouble();
        return true;
    }

    // Accepts a bare array of elements, which gets no height or page flags, or an object with
    // options. An object without "elements" yields an empty band, and a missing "height" gives a
    // minimum height of 0.
    bool band(const QJsonValue &v, Band *b, const QString &where) {
        QJsonArray elems;
        if (v.isArray()) {
            elems = v.toArray();
        } else if (v.isObject()) {
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                const QString k = it.key();
                if (k != QLatin1String("elements") && k != QLatin1String("height") &&
                    k != QLatin1String("newPageBefore") && k != QLatin1String("newPageAfter"))
                    return fail(where, QStringLiteral("atributo de sección desconocido \"%1\"").arg(k));
            }
            elems = o.value(QLatin1String("elements")).toArray();
            b->minHeight = o.value(QLatin1String("height")).toDouble();
            b->newPageBefore = o.value(QLatin1String("newPageBefore")).toBool();
            b->newPageAfter = o.value(QLatin1String("newPageAfter")).toBool();
        } else {
            return fail(where, QStringLiteral("sección inválida"));
        }
        for (int i = 0; i < elems.size(); ++i) {
            if (!elems.at(i).isObject()) return fail(where, QStringLiteral("elemento inválido"));
            Element e;
            // The path grows with the index, so an error reads like "groups[0].header[1][2]: ...".
            if (!element(elems.at(i).toObject(), &e, where + QStringLiteral("[%1]").arg(i))) return false;
            b->elements.append(e);
        }
        return true;
    }

    // A list of bands: an array of band objects, one band object, or an array of
    // elements (one band).
    bool bands(const QJsonValue &v, Bands *out, const QString &where) {
        // An absent or null section appends nothing and leaves out as it was.
        if (v.isUndefined() || v.isNull()) return true;
        if (v.isArray()) {
            const QJsonArray a = v.toArray();
            // Only the first item is inspected: if it is an object with "elements", every item is
            // taken as a band. Otherwise the whole array is one band's elements. An empty array
            // therefore becomes one empty band.
            const bool ofBands = !a.isEmpty() && a.first().isObject() &&
                                 a.first().toObject().contains(QLatin1String("elements"));
            if (ofBands) {
                for (int i = 0; i < a.size(); ++i) {
                    Band b;
                    if (!band(a.at(i), &b, where + QStringLiteral("[%1]").arg(i))) return false;
                    out->append(b);
                }
                return true;
            }
        }
        Band b;
        if (!band(v, &b, where)) return false;
        out->append(b);
        return true;
    }
};

// The widths of a table's columns: the content width shared by weight.
QList<double> anchosColumnas(const Definition &d) {
    // Example: weights 10, 10 and 20 over 175.9 mm give 43.975, 43.975 and 87.95. If the weights
    // do not sum to a positive number, every width is 0.
    const QList<Column> &cols = d.table.columns;
    double peso = 0;
    for (const Column &c : cols) peso += c.weight;
    QList<double> ancho;
    for (const Column &c : cols) ancho << (peso > 0 ? d.contentWidth() * c.weight / peso : 0);
    return ancho;
}

// The bands a table adds: the first column header, the first detail band and,
// when a column has a total, the first report footer.
bool tieneTotales(const Table &t) {
    // Used both when the bands are built and when setColumnWidths removes them, so both decide the
    // same way whether a totals band exists.
    for (const Column &c : t.columns)
        if (!c.total.isEmpty()) return true;
    return false;
}

// Builds the column header, the detail line and the totals line of a table
// with these column widths.
void buildTable(Definition *d, const QList<double> &anchos) {
    // Columns are laid left to right with x accumulating their widths, so they abut. Each text is
    // inset by kCellPad on both sides. The header gets rules above and below the captions, the
    // detail gets one field cell per column, and totals reuse the cell geometry.
    const Table &t = d->table;
    const double width = d->contentWidth();
    const double pad = Table::kCellPad;

    Band header, row, totals;
    const double hl = lineMm(t.headerStyle.pt);
    Element top;
    top.kind = Element::Line;
    top.h = 0;
    top.w = width;
    header.elements.append(top);
    double x = 0;
    const bool anyTotal = tieneTotales(t);
    for (int i = 0; i < t.columns.size(); ++i) {
        const Column &c = t.columns.at(i);
        const double w = anchos.at(i);
        Element cap;
        cap.text = Template{Segment{Segment::Literal, c.caption, {}}};
        cap.x = x + pad;
        // Captions start 0.6 mm below the top rule.
        cap.y = 0.6;
        cap.w = w - 2 * pad;
        cap.style = t.headerStyle;
        cap.align = c.align;
        cap.wrap = true;
        header.elements.append(cap);

        Element cell;
        cell.text = Template{Segment{Segment::Field, c.field, c.format}};
        cell.x = x + pad;
        cell.y = 0.4;
        cell.w = w - 2 * pad;
        cell.style = d->font;
        cell.align = c.align;
        // fitToValues forces wrapping so long values grow the row instead of being cut.
        cell.wrap = c.wrap || t.fitToValues;
        row.elements.append(cell);

        if (!c.total.isEmpty()) {
            Element tot = cell;
            tot.y = 0.8;
            tot.style.bold = true;
            // "count" becomes AggCount. Any other non-empty total becomes AggSum over the column's
            // field.
            tot.text = Template{Segment{c.total == QLatin1String("count") ? Segment::AggCount : Segment::AggSum,
                                        c.field, c.format}};
            totals.elements.append(tot);
        }
        x += w;
    }
    Element bottom = top;
    // Below the caption line: at 8 pt, lineMm gives 8 × 25.4 / 72 × 1.25 ≈ 3.53, so the rule sits
    // at about 4.53 mm. Wrapped captions push it further down.
    bottom.y = 0.6 + hl + 0.4;
    header.elements.append(bottom);
    // Prepending puts the generated band at index 0, ahead of declared bands; setColumnWidths
    // removes index 0 on that assumption.
    d->columnHeader.prepend(header);
    d->repeatColumnHeader = t.repeatHeader;
    d->detail.prepend(row);
    // A totals band exists only when some column has a total. It starts with a rule 0.3 mm down,
    // and its values sit at 0.8 mm.
    if (anyTotal) {
        Element rule = top;
        rule.y = 0.3;
        totals.elements.prepend(rule);
        if (!t.totalsLabel.isEmpty()) {
            Element label;
            label.text = Template{Segment{Segment::Literal, t.totalsLabel, {}}};
            label.x = pad;
            label.y = 0.8;
            // The label takes the first column's width at the same height as the totals.
            label.w = anchos.first() - 2 * pad;
            label.style = d->font;
            label.style.bold = true;
            totals.elements.append(label);
        }
        d->reportFooter.prepend(totals);
    }
}

// Default widths come from the column weights.
void buildTable(Definition *d) { buildTable(d, anchosColumnas(*d)); }

}  // namespace

// Rebuilds the table bands with explicit widths in millimetres. The call does nothing without a
// table or when the count differs from the columns. The first band of each list is removed because
// buildTable prepended it; the footer is removed only under the same tieneTotales condition that
// created it.
void Definition::setColumnWidths(const QList<double> &widthsMm) {
    if (!hasTable || widthsMm.size() != table.columns.size()) return;
    if (!columnHeader.isEmpty()) columnHeader.removeFirst();
    if (!detail.isEmpty()) detail.removeFirst();
    if (tieneTotales(table) && !reportFooter.isEmpty()) reportFooter.removeFirst();
    buildTable(this, widthsMm);
}

// Splits text into literal and placeholder segments: "Página {page} de {pages}" gives Literal
// "Página ", Page, Literal " de ", Pages. out is cleared first, so after a failure it holds a
// partial result. error may be null.
bool parseTemplate(const QString &text, Template *out, QString *error) {
    out->clear();
    QString lit;
    auto flush = [&] {
        if (!lit.isEmpty()) out->append(Segment{Segment::Literal, lit, {}});
        lit.clear();
    };
    auto bad = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "{{" stands for a literal "{". A lone "}" outside a placeholder is kept as text.
        if (c == QLatin1Char('{') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            lit += c;
            ++i;
            continue;
        }
        if (c != QLatin1Char('{')) {
            lit += c;
            continue;
        }
        // The placeholder ends at the first "}", so braces cannot nest.
        const int end = text.indexOf(QLatin1Char('}'), i);
        if (end < 0) return bad(QStringLiteral("llave sin cerrar en \"%1\"").arg(text));
        QString body = text.mid(i + 1, end - i - 1);
        i = end;
        QString fmt;
        const int bar = body.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            fmt = body.mid(bar + 1);
            body = body.left(bar);
            // The format is checked before the kind and is accepted on any placeholder, including
            // title or page.
            if (fmt != QLatin1String("int") && fmt != QLatin1String("dec2"))
                return bad(QStringLiteral("formato desconocido \"%1\"").arg(fmt));
        }
        Segment s;
        s.format = fmt;
        // "agg:sum:importe" splits into three parts, "param:x" into two.
        const QStringList parts = body.split(QLatin1Char(':'));
        const QString head = parts.first();
        if (parts.size() == 1) {
            if (head == QLatin1String("title")) s.kind = Segment::Title;
            else if (head == QLatin1String("window")) s.kind = Segment::Window;
            else if (head == QLatin1String("page")) s.kind = Segment::Page;
            else if (head == QLatin1String("pages")) s.kind = Segment::Pages;
            else if (head == QLatin1String("today")) s.kind = Segment::Today;
            else return bad(QStringLiteral("marcador desconocido {%1}").arg(body));
        } else if (parts.size() == 2 && head == QLatin1String("param")) {
            s.kind = Segment::Param;
            s.text = parts.at(1);
        } else if (parts.size() == 2 && head == QLatin1String("field")) {
            s.kind = Segment::Field;
            s.text = parts.at(1);
        } else if (parts.size() == 2 && head == QLatin1String("agg") && parts.at(1) == QLatin1String("count")) {
            s.kind = Segment::AggCount;
        } else if (parts.size() == 3 && head == QLatin1String("agg") && parts.at(1) == QLatin1String("sum")) {
            s.kind = Segment::AggSum;
            s.text = parts.at(2);
        } else {
            return bad(QStringLiteral("marcador desconocido {%1}").arg(body));
        }
        // "{field:}" or "{param:a b}" fail here.
        if ((s.kind == Segment::Param || s.kind == Segment::Field || s.kind == Segment::AggSum) &&
            !isIdentifier(s.text))
            return bad(QStringLiteral("nombre inválido en {%1}").arg(body));
        // Pending literal text is emitted before the placeholder so segment order follows the
        // text.
        flush();
        out->append(s);
    }
    flush();
    return true;
}

QSizeF Definition::pageSizeMm() const {
    // QPageSize gives the portrait size, for Letter 215.9 × 279.4 mm; landscape swaps the two.
    QSizeF s = QPageSize(pageSize).size(QPageSize::Millimeter);
    if (landscape) s.transpose();
    return s;
}

double Definition::contentWidth() const {
    // The result depends on pageSize, landscape and margins, so these must be set before any
    // percentage length is parsed.
    return pageSizeMm().width() - margins.left() - margins.right();
}

bool Definition::hasParameter(const QString &name, QString *declared) const {
    // Matches ignoring case and reports the key as declared: "EDAD" finds "edad" and returns
    // "edad".
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            if (declared) *declared = it.key();
            return true;
        }
    return false;
}

bool Definition::isSelectable(const QString &column, QString *declared) const {
    // Case-insensitive like hasParameter, returning the declared spelling.
    for (const QString &c : selectable)
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            if (declared) *declared = c;
            return true;
        }
    return false;
}

bool Definition::fromJson(const QJsonObject &o, Definition *d, QString *error) {
    // Unknown top-level keys fail. "extends" is accepted though loadJson removes it after merging.
    static const QSet<QString> known = {
        QStringLiteral("format"), QStringLiteral("name"), QStringLiteral("extends"),
        QStringLiteral("description"), QStringLiteral("page"), QStringLiteral("font"),
        QStringLiteral("parameters"), QStringLiteral("data"), QStringLiteral("groups"),
        QStringLiteral("bands"), QStringLiteral("table")};
    auto fail = [&](const QString &why) {
        if (error) *error = why;
        return false;
    };
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key())) return fail(QStringLiteral("clave desconocida \"%1\"").arg(it.key()));
    // A missing format counts as 1; any other number, such as 2, is rejected.
    if (o.value(QLatin1String("format")).toInt(1) != 1) return fail(QStringLiteral("formato no soportado"));

    d->name = o.value(QLatin1String("name")).toString();
    const QJsonObject page = o.value(QLatin1String("page")).toObject();
    // Without a page object the page is Letter, portrait.
    const QString size = page.value(QLatin1String("size")).toString(QStringLiteral("Letter"));
    if (size == QLatin1String("Letter")) d->pageSize = QPageSize::Letter;
    else if (size == QLatin1String("Legal")) d->pageSize = QPageSize::Legal;
    else if (size == QLatin1String("A4")) d->pageSize = QPageSize::A4;
    else return fail(QStringLiteral("tamaño de página desconocido \"%1\"").arg(size));
    const QString orient = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
    if (orient != QLatin1String("portrait") && orient != QLatin1String("landscape"))
        return fail(QStringLiteral("orientación desconocida \"%1\"").arg(orient));
    d->landscape = orient == QLatin1String("landscape");
    // A number sets all four margins. An array must list left, top, right, bottom. Any other type
    // leaves d->margins unchanged.
    const QJsonValue m = page.value(QLatin1String("margins"));
    if (m.isDouble()) {
        const double v = m.toDouble();
        d->margins = QMarginsF(v, v, v, v);
    } else if (m.isArray()) {
        const QJsonArray a = m.toArray();
        if (a.size() != 4) return fail(QStringLiteral("los márgenes son cuatro: izquierdo, superior, derecho, inferior"));
        d->margins = QMarginsF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    }
    // Rejects pages whose width left between margins is under 20 mm.
    if (d->contentWidth() < 20) return fail(QStringLiteral("márgenes demasiado grandes"));

    // Created only after the page is settled, and the font is parsed before any band, because
    // elements copy d->font when they are parsed.
    Parser p{*d, {}};
    if (!p.style(o.value(QLatin1String("font")).toObject(), &d->font, QStringLiteral("font"))) return fail(p.error);

    const QJsonObject params = o.value(QLatin1String("parameters")).toObject();
    for (auto it = params.begin(); it != params.end(); ++it) {
        // Parameter names must be identifiers. The type must be "text", "int" or "number".
        if (!isIdentifier(it.key())) return fail(QStringLiteral("parámetro inválido \"%1\"").arg(it.key()));
        const QString t = it.value().toString();
        if (t == QLatin1String("text")) d->parameters.insert(it.key(), ParamType::Text);
        else if (t == QLatin1String("int")) d->parameters.insert(it.key(), ParamType::Int);
        else if (t == QLatin1String("number")) d->parameters.insert(it.key(), ParamType::Number);
        else return fail(QStringLiteral("tipo desconocido \"%1\" del parámetro %2").arg(t, it.key()));
    }

    const QJsonObject data = o.value(QLatin1String("data")).toObject();
    // Trimmed and required. A blank query fails.
    d->sql = data.value(QLatin1String("sql")).toString().trimmed();
    if (d->sql.isEmpty()) return fail(QStringLiteral("falta data.sql"));
    d->orderBy = data.value(QLatin1String("orderBy")).toString();
    for (const QJsonValue &v : data.value(QLatin1String("selectable")).toArray()) {
        if (!isIdentifier(v.toString())) return fail(QStringLiteral("columna seleccionable inválida"));
        d->selectable.append(v.toString());
    }

    const QJsonArray groups = o.value(QLatin1String("groups")).toArray();
    for (int i = 0; i < groups.size(); ++i) {
        // A non-object entry reads as an empty object and fails for the missing field.
        const QJsonObject g = groups.at(i).toObject();
        Group gr;
        gr.field = g.value(QLatin1String("field")).toString();
        if (!isIdentifier(gr.field)) return fail(QStringLiteral("grupo %1 sin campo").arg(i + 1));
        gr.newPage = g.value(QLatin1String("newPage")).toBool();
        if (!p.bands(g.value(QLatin1String("header")), &gr.header, QStringLiteral("groups[%1].header").arg(i)) ||
            !p.bands(g.value(QLatin1String("footer")), &gr.footer, QStringLiteral("groups[%1].footer").arg(i)))
            return fail(p.error);
        d->groups.append(gr);
    }

    const QJsonObject bands = o.value(QLatin1String("bands")).toObject();
    const struct { const char *key; Bands *target; } sections[] = {
        {"reportHeader", &d->reportHeader}, {"pageHeader", &d->pageHeader},
        {"columnHeader", &d->columnHeader}, {"detail", &d->detail},
        {"reportFooter", &d->reportFooter}, {"pageFooter", &d->pageFooter}};
    // Every section key is checked before any section is parsed, so a misspelt section fails even
    // when the rest is valid.
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        bool found = false;
        for (const auto &s : sections) found = found || it.key() == QLatin1String(s.key);
        if (!found) return fail(QStringLiteral("sección desconocida \"%1\"").arg(it.key()));
    }
    // Sections are parsed in the fixed order of the table above, whatever order the JSON uses.
    for (const auto &s : sections)
        if (!p.bands(bands.value(QLatin1String(s.key)), s.target, QLatin1String(s.key))) return fail(p.error);

    if (o.contains(QLatin1String("table"))) {
        const QJsonObject t = o.value(QLatin1String("table")).toObject();
        d->hasTable = true;
        // Repeating the header defaults to on.
        d->table.repeatHeader = t.value(QLatin1String("repeatHeader")).toBool(true);
        d->table.totalsLabel = t.value(QLatin1String("totalsLabel")).toString();
        d->table.headerStyle = d->font;
        d->table.headerStyle.bold = true;
        if (!p.style(t.value(QLatin1String("header")).toObject(), &d->table.headerStyle, QStringLiteral("table.header")))
            return fail(p.error);
        const QJsonArray cols = t.value(QLatin1String("columns")).toArray();
        if (cols.isEmpty()) return fail(QStringLiteral("tabla sin columnas"));
        for (int i = 0; i < cols.size(); ++i) {
            const QJsonObject c = cols.at(i).toObject();
            Column col;
            col.caption = c.value(QLatin1String("caption")).toString();
            col.field = c.value(QLatin1String("field")).toString();
            col.format = c.value(QLatin1String("format")).toString();
            // The weight defaults to 10 and must be positive; formats and totals are limited to
            // the values buildTable handles.
            col.weight = c.value(QLatin1String("w")).toDouble(10);
            col.wrap = c.value(QLatin1String("wrap")).toBool();
            col.total = c.value(QLatin1String("total")).toString();
            const QString where = QStringLiteral("table.columns[%1]").arg(i);
            if (!isIdentifier(col.field)) return fail(where + QStringLiteral(": campo inválido"));
            if (!col.format.isEmpty() && col.format != QLatin1String("int") && col.format != QLatin1String("dec2"))
                return fail(where + QStringLiteral(": formato desconocido"));
            if (!col.total.isEmpty() && col.total != QLatin1String("sum") && col.total != QLatin1String("count"))
                return fail(where + QStringLiteral(": total desconocido"));
            if (col.weight <= 0) return fail(where + QStringLiteral(": ancho inválido"));
            if (!p.align(c.value(QLatin1String("align")), &col.align, where)) return fail(p.error);
            d->table.columns.append(col);
        }
        // Built after the declared bands so its bands are prepended in front of them.
        buildTable(d);
    }
    // A table always supplies a detail band, so this fails only for a report with neither.
    if (d->detail.isEmpty()) return fail(QStringLiteral("el reporte no tiene sección de detalle ni tabla"));
    return true;
}

// Builds a definition in code: an 8 pt font, a page header with the title centred at 12 pt bold
// and the date right-aligned 7 mm down, a table whose cells wrap, a record count and a page
// footer. The templates are fixed, so their parse results are not checked. Column weights are not
// validated here.
std::shared_ptr<Definition> Definition::tabular(const QString &name, const QString &sql,
                                                const QList<Column> &columns, bool landscape) {
    auto d = std::make_shared<Definition>();
    d->name = name;
    d->landscape = landscape;
    d->sql = sql;
    d->font.pt = 8;
    Band head;
    Element title;
    parseTemplate(QStringLiteral("{title}"), &title.text, nullptr);
    title.style = d->font;
    title.style.pt = 12;
    title.style.bold = true;
    title.align = Align::Center;
    title.wrap = true;
    head.elements.append(title);
    Element date;
    parseTemplate(QStringLiteral("Fecha : {today}"), &date.text, nullptr);
    date.style = d->font;
    date.y = 7;
    date.align = Align::Right;
    head.elements.append(date);
    head.minHeight = 12;
    d->pageHeader.append(head);

    d->hasTable = true;
    d->table.columns = columns;
    d->table.fitToValues = true;
    d->table.headerStyle = d->font;
    d->table.headerStyle.bold = true;
    // The table's totals band, if any, is prepended here, so the record count appended below
    // follows it.
    buildTable(d.get());

    Band foot;
    Element count;
    parseTemplate(QStringLiteral("Total de Registros = {agg:count}"), &count.text, nullptr);
    count.style = d->font;
    count.style.bold = true;
    count.y = 2;
    foot.elements.append(count);
    d->reportFooter.append(foot);

    Band pf;
    Element pg;
    parseTemplate(QStringLiteral("Página {page} de {pages}"), &pg.text, nullptr);
    pg.style = d->font;
    pg.align = Align::Right;
    pg.y = 2;
    pf.elements.append(pg);
    d->pageFooter.append(pf);
    return d;
}

// ---------------------------------------------------------------------------

DefinitionSource::DefinitionSource(QString dir) : dir_(std::move(dir)) {}

// An empty directory means the default reports folder from paths.
QString DefinitionSource::dir() const { return dir_.isEmpty() ? paths::reportesDir() : dir_; }

QString DefinitionSource::pathOf(const QString &name) const {
    return QDir(dir()).filePath(name + QStringLiteral(".json"));
}

QStringList DefinitionSource::names() const {
    QStringList out;
    for (const QString &f : QDir(dir()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        out.append(f.chopped(5));
    return out;
}

// The name must be an identifier before it becomes a path. error is written on every failure.
bool DefinitionSource::loadJson(const QString &name, QJsonObject *out, QString *error, int depth) const {
    if (!isIdentifier(name)) {
        *error = QStringLiteral("Nombre de reporte inválido: \"%1\".").arg(name);
        return false;
    }
    // Stops a chain after depth 8. A report that extends itself goes depth 0, 1, ... and fails on
    // the ninth nested load, as does any cycle.
    if (depth > 8) {
        *error = QStringLiteral("La definición del reporte %1 se extiende a sí misma.").arg(name);
        return false;
    }
    QFile f(pathOf(name));
    if (!f.exists()) {
        *error = QStringLiteral("No se encontró la definición del reporte %1 (%2).")
                     .arg(name, QDir::toNativeSeparators(f.fileName()));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo leer la definición del reporte %1: %2").arg(name, f.errorString());
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("La definición del reporte %1 no es válida: %2 (posición %3).")
                     .arg(name, pe.errorString())
                     .arg(pe.offset);
        return false;
    }
    QJsonObject o = doc.object();
    const QString base = o.value(QLatin1String("extends")).toString();
    // The base is merged first, then the child's top-level keys replace the base's whole values. A
    // child "page" object replaces the base's "page", including its margins.
    if (!base.isEmpty()) {
        QJsonObject merged;
        if (!loadJson(base, &merged, error, depth + 1)) return false;
        for (auto it = o.begin(); it != o.end(); ++it) merged.insert(it.key(), it.value());
        merged.remove(QStringLiteral("extends"));
        o = merged;
    }
    *out = o;
    return true;
}

std::shared_ptr<const Definition> DefinitionSource::load(const QString &name, QString *error) const {
    QString err;
    QJsonObject o;
    // Loading errors pass through as they are. Definition errors get the report name in front.
    if (!loadJson(name, &o, &err, 0)) {
        if (error) *error = err;
        return nullptr;
    }
    auto d = std::make_shared<Definition>();
    if (!Definition::fromJson(o, d.get(), &err)) {
        if (error) *error = QStringLiteral("La definición del reporte %1 no es válida: %2.").arg(name, err);
        return nullptr;
    }
    // The stored name is the file's name, replacing any "name" in the JSON.
    d->name = name;
    return d;
}

}  // namespace duvo::report
