#pragma once
// A ui() that passes every call to another one: a service laid over the current
// one for a while (a run, a key's delivery) overrides only what it changes.

#include "common/ui/ui.h"

namespace duvo::ui {

class ForwardingUi : public Ui {
public:
    explicit ForwardingUi(Ui &to) : to_(to) {}

    Answer msgBox(const QString &text, Icon icon, Buttons buttons, const QString &title,
                  int defaultButton) override {
        return to_.msgBox(text, icon, buttons, title, defaultButton);
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override {
        return to_.inputBox(prompt, title, defaultText);
    }
    void beep() override { to_.beep(); }
    void setStatus(const QString &text) override { to_.setStatus(text); }
    QString status() const override { return to_.status(); }
    void setBusy(bool busy) override { to_.setBusy(busy); }
    QString openFile(const QString &title, const QString &dir, const QString &filter) override {
        return to_.openFile(title, dir, filter);
    }
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override {
        return to_.saveFile(title, dir, filter);
    }
    QString chooseFolder(const QString &title, const QString &dir) override {
        return to_.chooseFolder(title, dir);
    }
    void processEvents() override { to_.processEvents(); }
    std::unique_ptr<Cancelable> startCancelable(const QString &text) override {
        return to_.startCancelable(text);
    }

private:
    Ui &to_;
};

}  // namespace duvo::ui
