#pragma once
// A report definition: page, fonts, data query, groups and bands. Definitions are
// JSON files named after the report ("rptCertificado.json") in the program's
// Reportes folder, read at run time, or built in code (Definition::tabular).
//
// File keys (units are millimetres; unknown keys are refused):
//   "extends": "rptBase"           copies another definition, top-level keys override
//   "page": {"size": "Letter|Legal|A4", "orientation": "portrait|landscape",
//            "margins": [left, top, right, bottom] or one number}
//   "font": {"family": "DejaVu Sans", "pt": 8, "bold", "italic", "color"}
//   "parameters": {"Name": "text|int|number"}   the only names a request may pass
//   "data": {"sql": "SELECT ... :Name ...", "orderBy": "...", "selectable": ["Col"]}
//           :Name placeholders are bound; a selection wraps the query as
//           SELECT * FROM (sql) WHERE Col IN (?,..) [ORDER BY orderBy]
//   "groups": [{"field": "Col", "header": bands, "footer": bands, "newPage": false}]
//   "bands": {"reportHeader", "pageHeader", "columnHeader", "detail",
//             "reportFooter", "pageFooter"}: each one band, a list of bands, or a
//             list of elements; a band is {"elements": [...], "height",
//             "newPageBefore", "newPageAfter"}
//   "table": {"columns": [{"caption", "field", "w" (weight), "align", "format",
//             "wrap", "total": "sum|count"}], "repeatHeader": true,
//             "totalsLabel": "Total", "header": {style}} makes the column header
//             (repeated on every page), the detail line and the totals line.
// Elements: {"text": template} | {"field": "Col", "format"} | {"line": true} |
//   {"box": true}, with x, y, w ("50%" of the width allowed), h, pt, bold, italic,
//   color, family, align (left|center|right), wrap, lineWidth. A wrapped text
//   grows downwards and pushes down the elements below it; its lines break
//   between words or after a hyphen or slash inside a word, and only a word
//   wider than the element is cut.
// Templates:
//   {title} {window} {page} {pages} {today}
//   {param:Name|fmt} {field:Column|fmt} {agg:sum:Column|fmt} {agg:count}
// where fmt is "int" (1,234,567), "dec2" (1,234.50) or nothing (as stored).
// A null value prints blank. "{{" prints a brace. Aggregates cover the group in
// a group footer and every row elsewhere.

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

namespace duvo::report {

enum class Align { Left, Center, Right };
enum class ParamType { Text, Int, Number };

struct Style {
    QString family = QStringLiteral("DejaVu Sans");
    double pt = 8;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

// One piece of a template text.
struct Segment {
    enum Kind { Literal, Title, Window, Page, Pages, Today, Param, Field, AggSum, AggCount };
    Kind kind = Literal;
    QString text;    // literal text, or the parameter / column name
    QString format;  // "", "int", "dec2"
};
using Template = QList<Segment>;

struct Element {
    enum Kind { Text, Line, Box };
    Kind kind = Text;
    Template text;
    double x = 0, y = 0;
    double w = -1;  // -1: to the right edge of the band
    double h = -1;  // -1: as tall as its text
    Style style;
    Align align = Align::Left;
    bool wrap = false;      // grows downwards; elements below are pushed down
    double lineWidth = 0.2; // lines and boxes
};

struct Band {
    QList<Element> elements;
    double minHeight = 0;
    bool newPageBefore = false;  // never on a page that has no body yet
    bool newPageAfter = false;
};
using Bands = QList<Band>;

struct Column {
    QString caption;
    QString field;
    QString format;
    double weight = 10;
    Align align = Align::Left;
    bool wrap = false;
    QString total;  // "", "sum" or "count" for the totals row
};

struct Table {
    // Space between a cell's text and its column's edges, in millimetres.
    static constexpr double kCellPad = 0.8;
    QList<Column> columns;
    // The columns are sized from the values they print, when the rows are
    // read (the weights are not used): each as wide as its widest value or its
    // caption, no wider; when together they need more than the page, the
    // widest share what the others leave and wrap their values inside the
    // cell between words, and when even the longest words do not fit side by
    // side the list's font narrows. Every value prints whole inside the margins.
    bool fitToValues = false;
    bool repeatHeader = true;
    Style headerStyle;
    QString totalsLabel;  // first cell of the totals row; no row when no column totals
};

struct Group {
    QString field;
    Bands header, footer;
    bool newPage = false;
};

struct Definition {
    QString name;
    QPageSize::PageSizeId pageSize = QPageSize::Letter;
    bool landscape = false;
    QMarginsF margins{12, 12, 12, 12};  // left, top, right, bottom
    Style font;

    QHash<QString, ParamType> parameters;  // keys as declared
    QString sql;
    QString orderBy;           // applied after a selection (fixed text of the definition)
    QStringList selectable;    // columns a request may select on

    QList<Group> groups;
    Bands reportHeader, pageHeader, columnHeader, detail, reportFooter, pageFooter;
    bool repeatColumnHeader = true;
    bool hasTable = false;
    Table table;

    // Page size in millimetres after orientation, and the width between margins.
    QSizeF pageSizeMm() const;
    double contentWidth() const;

    // Case-insensitive look-ups.
    bool hasParameter(const QString &name, QString *declared = nullptr) const;
    bool isSelectable(const QString &column, QString *declared = nullptr) const;

    // Builds the table's header, detail and totals lines again for these
    // column widths (millimetres, one per column), the cells wrapping their
    // values when the table fits its values.
    void setColumnWidths(const QList<double> &widthsMm);

    // Parses a definition; false with a reason in error.
    static bool fromJson(const QJsonObject &o, Definition *out, QString *error);

    // A plain list built in code: a title line, the date, column headers repeated
    // per page, one line per row and "Total de Registros = n" at the end. Its
    // table fits its values (Table::fitToValues).
    static std::shared_ptr<Definition> tabular(const QString &name, const QString &sql,
                                               const QList<Column> &columns,
                                               bool landscape = false);
};

// Parses a template; false with a reason when a placeholder is malformed.
bool parseTemplate(const QString &text, Template *out, QString *error);

// Loads definitions by report name from a folder ("<dir>/<name>.json"), with
// "extends" resolved. Names are plain identifiers (letters, digits, '_').
class DefinitionSource {
public:
    explicit DefinitionSource(QString dir = {});  // empty: the program's Reportes folder
    QString dir() const;
    QString pathOf(const QString &name) const;
    // Null with a user-facing reason when missing or invalid.
    std::shared_ptr<const Definition> load(const QString &name, QString *error) const;
    // Names of every shipped definition in the folder.
    QStringList names() const;

private:
    bool loadJson(const QString &name, QJsonObject *out, QString *error, int depth) const;
    QString dir_;
};

}  // namespace duvo::report
