#pragma once
// The report preview: a non-modal window over one rendered report, with print,
// save as PDF, page moves and zoom. Several may be open at once; each keeps its
// own document.

#include "reports_engine/document.h"
#include "reports_engine/report_service.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QAction;
class QPrinter;

namespace duvo::report {

class PageView;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(std::shared_ptr<const Document> doc, const QString &caption = {},
                           QWidget *parent = nullptr);

    const Document &document() const { return *doc_; }
    int currentPage() const;  // 0-based
    double zoom() const;

    QAction *printAction() const { return actPrint_; }
    QAction *pdfAction() const { return actPdf_; }

public slots:
    void goToPage(int page);
    // The print dialog, its file proposed as "Guardar PDF" proposes it; a
    // print to a file is written as savePdf writes (writeThroughTemporary).
    void printReport();
    // Asks for a file name (through the Ui service) and writes the PDF there.
    bool savePdf();
    void zoomIn();
    void zoomOut();
    void fitWidth();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

public:
    // Fits the window, its frame included, into the available area of its
    // screen and moves it inside that area.
    void fitToScreen();

private:
    void updatePageLabel();

    std::shared_ptr<const Document> doc_;
    PageView *view_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QLabel *pageLabel_ = nullptr;
    QAction *actPrint_ = nullptr;
    QAction *actPdf_ = nullptr;
    bool fitting_ = true;
};

// Opens one non-modal preview window per report (modal when the request asks).
class PreviewPresenter : public Presenter {
public:
    void present(std::shared_ptr<const Document> doc, const Request &request) override;
};

// Prints on a set-up printer (honours its page range). False when the printer
// could not be started.
bool printDocument(const Document &doc, QPrinter &printer);

// Registers the preview window as the report service's default presenter.
void installPreviewWindows();

}  // namespace duvo::report
