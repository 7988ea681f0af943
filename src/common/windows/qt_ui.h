#pragma once
// The Qt implementation of the ui() service: message boxes, input boxes, file
// dialogs, the hourglass and the status panel.

#include "common/ui/ui.h"

#include <functional>

namespace duvo::ui {

// The Qt implementation. The status panel writes through a sink the main
// window sets; until then the text is only kept.
class QtUi : public Ui {
public:
    Answer msgBox(const QString &text, Icon icon, Buttons buttons, const QString &title,
                  int defaultButton) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    void beep() override;
    void setStatus(const QString &text) override;
    QString status() const override { return status_; }
    void setBusy(bool busy) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    void processEvents() override;
    std::unique_ptr<Cancelable> startCancelable(const QString &text) override;

    void setStatusSink(std::function<void(const QString &)> sink) { sink_ = std::move(sink); }

private:
    QString status_;
    int busy_ = 0;
    std::function<void(const QString &)> sink_;
};

QtUi &qtUi();

// Registers the Qt implementation as ui()'s default.
void installQtUi();

}  // namespace duvo::ui
