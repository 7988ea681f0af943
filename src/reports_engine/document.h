#pragma once
// A rendered report: every row read, every page laid out as drawing operations.
// Immutable and independent of the database, so it can be previewed, printed or
// written to PDF after the tables it came from are gone.
//
// Coordinates are dots of 1/1200 inch from the top-left corner of the paper.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPainter;

namespace duvo::report {

inline constexpr double kDotsPerInch = 1200.0;
inline double mmToDots(double mm) { return mm * kDotsPerInch / 25.4; }

struct DrawOp {
    enum Kind : quint8 { Text, Line, Box };
    Kind kind = Text;
    QRectF rect;        // text: the line's box (x where the text starts); line: from topLeft to bottomRight
    QString text;
    int font = 0;       // index into Document::fonts
    QColor color = Qt::black;
    double baseline = 0;  // text: y of the baseline
    double penWidth = 0;  // lines and boxes, dots
};

}  // namespace duvo::report

// A page holds thousands of operations: they move in memory as plain bytes.
Q_DECLARE_TYPEINFO(duvo::report::DrawOp, Q_RELOCATABLE_TYPE);

namespace duvo::report {

struct Page {
    QVector<DrawOp> ops;
};

class Document {
public:
    QString name;          // report name
    QString title;         // report title ({title})
    QString windowTitle;   // caption for the preview
    QString fileName;      // name proposed when it is saved (no folder, no extension)
    QPageSize::PageSizeId pageSize = QPageSize::Letter;
    bool landscape = false;
    QSizeF pageDots;       // paper size in dots, after orientation
    QVector<QFont> fonts;  // pixel-sized in dots
    QVector<Page> pages;
    int rowCount = 0;      // rows read from the data

    int pageCount() const { return pages.size(); }
    QPageLayout pageLayout() const;

    // Paints one page (0-based) scaled into target (device coordinates).
    void paintPage(QPainter &p, int page, const QRectF &target) const;

    // The page's text in reading order: one entry per printed line, the pieces on
    // the same line joined by " | ".
    QStringList pageText(int page) const;
    QString allText() const;  // every page, pages separated by a form feed

    // Writes a PDF (writeThroughTemporary). False with a reason when the file
    // cannot be written.
    bool writePdf(const QString &path, QString *error = nullptr) const;

    // The file "Guardar PDF" proposes: in folder (empty: pdfFolder()), named
    // after fileName, else the caption, the title or the report's name, with the
    // characters a file name cannot hold replaced, and ".pdf".
    QString proposedPdfPath(const QString &folder = {}) const;
};

// The user's documents folder when it exists, else the home folder.
QString pdfFolder();

// Writes a file the user asked for (a PDF saved or printed to a file) as the
// other writers do: `write` fills a temporary file beside `path` (recorded when
// outside Datos, so a killed run's goes at the next start), which is then
// renamed over it, taking the mode the user's own mask gives a new file
// outside Datos. False with a reason (a failed write without one says the
// PDF could not be written); the temporary file is gone then.
bool writeThroughTemporary(const QString &path,
                           const std::function<bool(const QString &temporary, QString *error)> &write,
                           QString *error);

}  // namespace duvo::report
