#pragma once
// The report service every window calls to show a report. Each request carries
// all its values (definition, titles, parameters, selection), so nothing leaks
// from one report to the next. A run reads every row before it returns, so the
// caller may drop its work tables at once. Errors (missing definition, SQL
// error, unknown parameter) are shown to the user and nothing is shown half.

#include "reports_engine/engine.h"

#include "common/service_slot.h"

#include <QList>
#include <memory>

namespace duvo::report {

// Shows a rendered report: a preview window in the program, a recorder in tests.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(std::shared_ptr<const Document> doc, const Request &request) = 0;
};

// Keeps what would have been shown.
class RecordingPresenter : public Presenter {
public:
    struct Shown {
        std::shared_ptr<const Document> document;
        Request request;
    };
    // Installs itself on the service; restores the previous presenter on destruction.
    RecordingPresenter();
    ~RecordingPresenter() override;
    void present(std::shared_ptr<const Document> doc, const Request &request) override;
    QList<Shown> shown;
    const Document *last() const { return shown.isEmpty() ? nullptr : shown.last().document.get(); }

private:
    Presenter *previous_ = nullptr;
};

class ReportService {
public:
    // Renders and presents. False when the report could not be made; the reason
    // has been shown (critical icon, the request's error title or "DUVO").
    bool run(const Request &request);
    // Renders without showing anything.
    RenderResult render(const Request &request) const;

    // Definitions folder; empty: the program's Reportes folder.
    void setDefinitionDir(const QString &dir) { engine_ = Engine(DefinitionSource(dir)); }
    const Engine &engine() const { return engine_; }

    Presenter *presenter() const { return presenter_.installed(); }
    // nullptr goes back to the default (the preview window, which the window
    // library registers). Does not take ownership.
    void setPresenter(Presenter *p) { presenter_.install(p); }
    void setDefaultPresenter(Presenter *p) { presenter_.setDefault(p); }

private:
    Engine engine_;
    ServiceSlot<Presenter> presenter_{"report presenter"};
};

// The program's one service.
ReportService &reports();

}  // namespace duvo::report
