#pragma once
// Renders a report request into a Document: loads the definition, binds the
// request's parameters and selection into the data query, reads every row and
// lays the pages out. Nothing here talks to the user; errors come back as text.

#include "reports_engine/definition.h"
#include "reports_engine/document.h"

#include <QFont>
#include <QSize>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace duvo::report {

// The font a page draws a style in, and the width in millimetres a text takes
// in it on the page.
QFont fuenteDeEstilo(const Style &s);
double anchoTextoMm(const Style &s, const QString &text);

// column = value (one value) or column IN (values); every value is bound.
struct Selection {
    QString column;
    QVariantList values;
};

// Everything one report run needs. Nothing is kept from one request to the next.
struct Request {
    QString name;          // definition name, "rpt" + name
    QString title;         // {title}
    QString windowTitle;   // preview caption ({window})
    QString fileName;      // name "Guardar PDF" proposes; empty: from the caption
    QVariantMap params;    // named parameters, bound as :Name in the data query
    QList<Selection> selection;
    std::shared_ptr<const Definition> definition;  // built in code; overrides name look-up
    QString connection;    // connection name; empty: the shared connection
    QString errorTitle;    // title of the error box; empty: the program's title
    bool modal = false;    // preview blocks until closed
    QSize previewSize;     // preview window size; empty: a default
};

struct RenderResult {
    std::shared_ptr<const Document> document;
    QString error;  // user-facing reason when document is null
    bool ok() const { return document != nullptr; }
};

class Engine {
public:
    explicit Engine(DefinitionSource source = DefinitionSource());

    RenderResult render(const Request &request) const;
    // Same, on an explicit connection.
    RenderResult render(const Request &request, QSqlDatabase db) const;

    // Prepares a definition's data query against a database without running it
    // (every parameter bound as null). False with the reason.
    static bool prepare(const Definition &def, QSqlDatabase db, QString *error);

    const DefinitionSource &source() const { return source_; }

private:
    DefinitionSource source_;
};

// Value formatting shared with the layout: "int" 1,234,567; "dec2" 1,234.50;
// a null value gives an empty text.
QString formatValue(const QVariant &v, const QString &format);

}  // namespace duvo::report
