/*
 * Holds the program's single ReportService, made on the first call to reports(). A run renders
 * under an hourglass, then either shows the error or hands the document to the installed
 * presenter. RecordingPresenter puts itself in place for as long as it lives.
 */
#include "reports_engine/report_service.h"

#include "common/ui/ui.h"

namespace duvo::report {

ReportService &reports() {
    static ReportService s;
    return s;
}

RenderResult ReportService::render(const Request &request) const {
    ui::Hourglass busy;
    return engine_.render(request);
}

bool ReportService::run(const Request &request) {
    const RenderResult r = render(request);
    if (!r.ok()) {
        ui::ui().msgBox(r.error, ui::Icon::Critical, ui::Buttons::OK, request.errorTitle);
        return false;
    }
    presenter_.get().present(r.document, request);
    return true;
}

RecordingPresenter::RecordingPresenter() : previous_(reports().presenter()) {
    reports().setPresenter(this);
}

RecordingPresenter::~RecordingPresenter() { reports().setPresenter(previous_); }

void RecordingPresenter::present(std::shared_ptr<const Document> doc, const Request &request) {
    shown.append(Shown{std::move(doc), request});
}

}  // namespace duvo::report
