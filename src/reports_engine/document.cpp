/*
 * Turns a laid-out report into output: paintPage replays one page's drawing operations onto any
 * painter, scaled into a target rectangle. pageText and allText rebuild readable text lines from
 * the positioned text operations. writePdf paints every page through a PDF writer into a temporary
 * file that writeThroughTemporary renames over the target only after the write succeeded.
 * proposedPdfPath picks a file name from the document's names and makes it usable on common file
 * systems.
 */
#include "reports_engine/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <algorithm>

#include "common/work_folder.h"

namespace duvo::report {

// Margins are zero because every operation is already placed from the paper's corner, margins
// included.
QPageLayout Document::pageLayout() const {
    return QPageLayout(QPageSize(pageSize), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void Document::paintPage(QPainter &p, int page, const QRectF &target) const {
    // A page number out of range draws nothing.
    if (page < 0 || page >= pages.size()) return;
    // save and restore keep the transform, pen, brush and font changes from leaking into the
    // caller's painter.
    p.save();
    p.translate(target.topLeft());
    // Maps dots onto the target's size, e.g. a Letter page of 10200 dots wide drawn into 850
    // device units scales by one twelfth.
    p.scale(target.width() / pageDots.width(), target.height() / pageDots.height());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Starts at -1 so the first text always sets its font; later texts switch font only when the
    // index changes.
    int currentFont = -1;
    for (const DrawOp &op : pages.at(page).ops) {
        switch (op.kind) {
        case DrawOp::Text:
            if (op.font != currentFont) {
                p.setFont(fonts.at(op.font));
                currentFont = op.font;
            }
            p.setPen(op.color);
            // Text is drawn at its baseline, not at the top of its box.
            p.drawText(QPointF(op.rect.left(), op.baseline), op.text);
            break;
        case DrawOp::Line:
            p.setPen(QPen(op.color, op.penWidth));
            p.drawLine(op.rect.topLeft(), op.rect.bottomRight());
            break;
        case DrawOp::Box:
            p.setPen(QPen(op.color, op.penWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRect(op.rect);
            break;
        }
    }
    p.restore();
}

QStringList Document::pageText(int page) const {
    QStringList out;
    if (page < 0 || page >= pages.size()) return out;
    QVector<const DrawOp *> texts;
    for (const DrawOp &op : pages.at(page).ops)
        if (op.kind == DrawOp::Text && !op.text.isEmpty()) texts.append(&op);
    std::stable_sort(texts.begin(), texts.end(), [](const DrawOp *a, const DrawOp *b) {
        // Tops within 12 dots (about a quarter millimetre) count as one printed line and are
        // ordered by x; e.g. tops 1000 and 1008 sort left to right, 1000 and 1040 top to bottom.
        if (std::abs(a->rect.top() - b->rect.top()) > 12) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    // Far above any page, so the first text always opens a new line.
    double lineTop = -1e9;
    QString line;
    for (const DrawOp *op : texts) {
        // Pieces are compared with the top of the line's first piece, so a line cannot drift
        // downwards piece by piece.
        if (std::abs(op->rect.top() - lineTop) > 12) {
            // line is null only before the first piece, so no empty entry is added.
            if (!line.isNull()) out.append(line);
            line = op->text;
            lineTop = op->rect.top();
        } else {
            line += QStringLiteral(" | ") + op->text;
        }
    }
    if (!line.isNull()) out.append(line);
    return out;
}

QString Document::allText() const {
    QStringList all;
    // Lines of a page are joined by newlines.
    for (int i = 0; i < pages.size(); ++i) all.append(pageText(i).join(QLatin1Char('\n')));
    return all.join(QLatin1Char('\f'));
}

bool writeThroughTemporary(const QString &path,
                           const std::function<bool(const QString &temporary, QString *error)> &write,
                           QString *error) {
    const QFileInfo fi(path);
    // The parent folder must already exist; nothing creates it.
    if (!fi.absoluteDir().exists()) {
        if (error) *error = QStringLiteral("No existe la carpeta ") + QDir::toNativeSeparators(fi.absolutePath());
        return false;
    }
    // The temporary name is derived from path, so it sits beside the target.
    const QString temporary = temporal::junto(path, temporal::Clase::Part);
    const RegistroTemporal registro(temporary);
    // When the temporary file cannot be recorded, its error is returned and nothing is written.
    if (!registro.valido()) {
        if (error) *error = registro.error();
        return false;
    }
    {
        // Made here, new, so that a folder that refuses it says why.
        QFile probe(temporary);
        // NewOnly fails when the temporary file already exists, so an existing file is never
        // overwritten here.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (error) *error = probe.errorString();
            return false;
        }
    }
    QString reason;
    // The rename only runs after write succeeded; either failure removes the temporary file and
    // keeps the first reason given.
    if (!write(temporary, &reason) || !temporal::renombra(temporary, path, &reason)) {
        QFile::remove(temporary);
        if (error) *error = reason.isEmpty() ? QStringLiteral("No se pudo escribir el archivo PDF.") : reason;
        return false;
    }
    return true;
}

bool Document::writePdf(const QString &path, QString *error) const {
    return writeThroughTemporary(
        path,
        [this](const QString &temporary, QString *) {
            QPdfWriter writer(temporary);
            // At 1200 dpi the writer's device units are the document's dots, so with zero margins
            // paintPage scales close to one.
            writer.setResolution(int(kDotsPerInch));
            writer.setPageLayout(pageLayout());
            writer.setCreator(QStringLiteral("DUVO"));
            // The caption is preferred as the PDF title; the report title is used when the caption
            // is empty.
            writer.setTitle(windowTitle.isEmpty() ? title : windowTitle);
            QPainter p;
            if (!p.begin(&writer)) return false;
            for (int i = 0; i < pages.size(); ++i) {
                // The writer starts with one page, so a new page is added before every page but
                // the first.
                if (i > 0) writer.newPage();
                paintPage(p, i, QRectF(0, 0, writer.width(), writer.height()));
            }
            // end() finishes the file; its result decides whether the rename happens.
            return p.end();
        },
        error);
}

QString pdfFolder() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QFileInfo(docs).isDir()) return docs;
    return QDir::homePath();
}

QString Document::proposedPdfPath(const QString &folder) const {
    QString base;
    // The first of these that is not blank names the file.
    for (const QString &candidate : {fileName, windowTitle, title, name})
        if (!candidate.trimmed().isEmpty()) {
            base = candidate;
            break;
        }
    // Separators, the characters other systems refuse and control characters
    // become spaces; runs of spaces become one.
    QString safe;
    for (const QChar c : base) {
        // Example: "Ventas: A/B" becomes "Ventas  A B" here and "Ventas A B" after simplified().
        const bool bad = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        safe += bad ? QLatin1Char(' ') : c;
    }
    safe = safe.simplified();
    while (safe.startsWith(QLatin1Char('.'))) safe = safe.mid(1).trimmed();  // no hidden file
    // Nor dots or blanks at its end, which those systems drop or refuse.
    while (safe.endsWith(QLatin1Char('.'))) safe = safe.chopped(1).trimmed();
    // A name that is emptied entirely, e.g. "...", falls back to "reporte".
    if (safe.isEmpty()) safe = QStringLiteral("reporte");
    return QDir(folder.isEmpty() ? pdfFolder() : folder).filePath(safe + QStringLiteral(".pdf"));
}

}  // namespace duvo::report
