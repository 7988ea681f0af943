#include "reports_engine/windows/preview_window.h"

#include "common/ui/ui.h"
#include "reports_engine/report_service.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace duvo::report {

// Paints the pages one under the other; only the pages in view are painted.
class PageView : public QWidget {
public:
    explicit PageView(const Document &doc, QWidget *parent) : QWidget(parent), doc_(doc) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    double zoom() const { return zoom_; }
    void setZoom(double z) {
        zoom_ = std::clamp(z, 0.02, 0.5);
        const QSizeF page = pageSize();
        resize(int(page.width() + 2 * kGap), int(doc_.pageCount() * (page.height() + kGap) + kGap));
        update();
    }
    QSizeF pageSize() const { return doc_.pageDots * zoom_; }
    int pageTop(int i) const { return int(kGap + i * (pageSize().height() + kGap)); }
    int pageAt(int y) const {
        const int i = int((y - kGap / 2) / (pageSize().height() + kGap));
        return std::clamp(i, 0, std::max(0, doc_.pageCount() - 1));
    }

protected:
    void paintEvent(QPaintEvent *e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        const QSizeF page = pageSize();
        const int first = pageAt(e->rect().top());
        const int last = pageAt(e->rect().bottom());
        for (int i = first; i <= last && i < doc_.pageCount(); ++i) {
            const QRectF r(kGap, pageTop(i), page.width(), page.height());
            p.fillRect(r.translated(3, 3), QColor(60, 60, 60));
            p.fillRect(r, Qt::white);
            doc_.paintPage(p, i, r);
        }
    }

private:
    static constexpr int kGap = 16;
    const Document &doc_;
    double zoom_ = 0.08;
};

PreviewWindow::PreviewWindow(std::shared_ptr<const Document> doc, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Window), doc_(std::move(doc)) {
    setAttribute(Qt::WA_DeleteOnClose);
    QString title = caption;
    if (title.isEmpty()) title = doc_->windowTitle;
    if (title.isEmpty()) title = doc_->title;
    if (title.isEmpty()) title = doc_->name;
    setWindowTitle(title);

    auto *bar = new QToolBar(this);
    actPrint_ = bar->addAction(QStringLiteral("Imprimir"), this, &PreviewWindow::printReport);
    actPrint_->setShortcut(QKeySequence::Print);
    actPdf_ = bar->addAction(QStringLiteral("Guardar PDF"), this, [this] { savePdf(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("|<"), this, [this] { goToPage(0); })->setToolTip(QStringLiteral("Primera página"));
    bar->addAction(QStringLiteral("<"), this, [this] { goToPage(currentPage() - 1); })->setToolTip(QStringLiteral("Página anterior"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(pageLabel_);
    bar->addAction(QStringLiteral(">"), this, [this] { goToPage(currentPage() + 1); })->setToolTip(QStringLiteral("Página siguiente"));
    bar->addAction(QStringLiteral(">|"), this, [this] { goToPage(doc_->pageCount() - 1); })->setToolTip(QStringLiteral("Última página"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Acercar"), this, &PreviewWindow::zoomIn);
    bar->addAction(QStringLiteral("Alejar"), this, &PreviewWindow::zoomOut);
    bar->addAction(QStringLiteral("Ajustar"), this, &PreviewWindow::fitWidth);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Cerrar"), this, &QWidget::close);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(*doc_, scroll_);
    scroll_->setWidget(view_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updatePageLabel(); });

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(scroll_);
    resize(900, 700);
    fitWidth();
}

void PreviewWindow::keyPressEvent(QKeyEvent *e) {
    // Esc closes the preview, as it closes the program's other windows.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

int PreviewWindow::currentPage() const {
    return view_->pageAt(scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3);
}

double PreviewWindow::zoom() const { return view_->zoom(); }

void PreviewWindow::goToPage(int page) {
    page = std::clamp(page, 0, std::max(0, doc_->pageCount() - 1));
    scroll_->verticalScrollBar()->setValue(view_->pageTop(page) - 8);
    updatePageLabel();
}

void PreviewWindow::updatePageLabel() {
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(currentPage() + 1).arg(doc_->pageCount()));
}

void PreviewWindow::zoomIn() {
    fitting_ = false;
    const int page = currentPage();
    view_->setZoom(view_->zoom() * 1.25);
    goToPage(page);
}

void PreviewWindow::zoomOut() {
    fitting_ = false;
    const int page = currentPage();
    view_->setZoom(view_->zoom() / 1.25);
    goToPage(page);
}

void PreviewWindow::fitWidth() {
    fitting_ = true;
    const int page = currentPage();
    const double avail = std::max(200, scroll_->viewport()->width() - 40);
    view_->setZoom(avail / doc_->pageDots.width());
    goToPage(page);
}

void PreviewWindow::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (fitting_) fitWidth();
}

// The viewport has its real width only once the window is laid out on screen:
// fit the page again then, so the preview opens at a readable size. The frame
// the window system adds is known then too: the window is fitted again with it.
void PreviewWindow::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    QTimer::singleShot(0, this, [this] {
        fitToScreen();
        if (fitting_) fitWidth();
    });
}

void PreviewWindow::fitToScreen() {
    const QScreen *s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    // Before the window is shown its frame is unknown: room for a title bar
    // and a border is kept.
    QMargins frame(4, 32, 4, 4);
    if (isVisible()) {
        const QRect f = frameGeometry(), g = geometry();
        frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                         f.bottom() - g.bottom());
    }
    const QSize room = area.size().shrunkBy(frame);
    const QSize size(std::min(width(), room.width()), std::min(height(), room.height()));
    if (size != this->size()) resize(size);
    // Where it stands is the window system's choice; once shown, a window
    // that reaches past the area is moved back inside it.
    if (!isVisible()) return;
    const QSize outer = size.grownBy(frame);
    const QPoint was = frameGeometry().topLeft();
    const QPoint at(std::max(area.left(), std::min(was.x(), area.right() + 1 - outer.width())),
                    std::max(area.top(), std::min(was.y(), area.bottom() + 1 - outer.height())));
    if (at != was) move(at);
}

namespace {

void proposePrintFile(QPrintDialog &dialog, const QString &path) {
    // The dialog's file box proposes the folder the program was started from
    // and the document's name as it stands (a colon and all): the box is given
    // what "Guardar PDF" proposes instead.
    if (auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
        box->setText(QDir::toNativeSeparators(path));
}

}  // namespace

void PreviewWindow::printReport() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(doc_->pageLayout());
    printer.setDocName(windowTitle());
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, doc_->pageCount());
    proposePrintFile(dlg, doc_->proposedPdfPath());
    if (dlg.exec() != QDialog::Accepted) return;
    // Printed to a file: written like "Guardar PDF" writes its file.
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    QString err;
    const bool ok = file.isEmpty()
                        ? printDocument(*doc_, printer)
                        : writeThroughTemporary(
                              file,
                              [this, &printer](const QString &temporary, QString *) {
                                  printer.setOutputFileName(temporary);
                                  return printDocument(*doc_, printer);
                              },
                              &err);
    if (!ok && !file.isEmpty())
        ui::ui().msgBox(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(QDir::toNativeSeparators(file), err),
                        ui::Icon::Critical);
    else if (!ok)
        ui::ui().msgBox(QStringLiteral("No se pudo imprimir el reporte."), ui::Icon::Critical);
}

bool PreviewWindow::savePdf() {
    QString path = ui::ui().saveFile(QStringLiteral("Guardar como PDF"), doc_->proposedPdfPath(),
                                     QStringLiteral("Documentos PDF (*.pdf)"));
    if (path.isEmpty()) return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    QString err;
    bool escrito = false;
    {
        ui::Hourglass busy;
        escrito = doc_->writePdf(path, &err);
    }
    // The box that tells of a failure comes with the arrow.
    if (!escrito) {
        ui::ui().msgBox(QStringLiteral("No se pudo guardar el archivo %1: %2").arg(QDir::toNativeSeparators(path), err),
                        ui::Icon::Critical);
        return false;
    }
    return true;
}

bool printDocument(const Document &doc, QPrinter &printer) {
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout());
    if (printer.docName().isEmpty()) printer.setDocName(doc.windowTitle.isEmpty() ? doc.title : doc.windowTitle);
    int from = 0, to = doc.pages.size() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = std::min(to, printer.toPage() - 1);
    }
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    for (int i = from; i <= to; ++i) {
        if (i > from) printer.newPage();
        doc.paintPage(p, i, QRectF(0, 0, paper.width(), paper.height()));
    }
    return p.end();
}


void PreviewPresenter::present(std::shared_ptr<const Document> doc, const Request &request) {
    auto *w = new PreviewWindow(std::move(doc), request.windowTitle);
    if (request.previewSize.isValid()) w->resize(request.previewSize);
    // The preview opens on the screen of the window the report was asked from.
    if (const QWidget *desde = QApplication::activeWindow(); desde && desde->screen())
        w->setScreen(desde->screen());
    w->fitToScreen();
    // Asked from a modal window (a report dialog), a preview of its own would sit
    // behind that window and take no input: it is modal too, above the window.
    if (request.modal || QApplication::activeModalWidget()) {
        w->setWindowModality(Qt::ApplicationModal);
        QPointer<PreviewWindow> guard(w);
        QEventLoop loop;
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        // The user reads and closes it with the arrow, even when the run that made
        // it still holds its hourglass; the hourglass is back once it closes.
        const bool reloj = QApplication::overrideCursor() != nullptr;
        if (reloj) QApplication::setOverrideCursor(Qt::ArrowCursor);
        w->show();
        w->raise();
        w->activateWindow();
        loop.exec();
        if (reloj) QApplication::restoreOverrideCursor();
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void installPreviewWindows() {
    static PreviewPresenter preview;
    reports().setDefaultPresenter(&preview);
}

}  // namespace duvo::report
