#pragma once
// A Ui for tests: records every call and answers questions, input boxes and file
// dialogs from queues. An unscripted question answers with its default button.

#include "common/ui/ui.h"

#include <QQueue>
#include <QStringList>
#include <QVector>

namespace duvo::ui {

struct UiCall {
    QString kind;   // "msgBox", "inputBox", "beep", "status", "openFile", "saveFile", "chooseFolder"
    QString text;   // the box's text; the start folder of an open-file dialog
    QString title;  // as shown (the program's title when the caller named none)
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
};

class ScriptedUi : public Ui {
public:
    // Installs itself on construction and restores the previous service on destruction.
    ScriptedUi();
    ~ScriptedUi() override;

    Answer msgBox(const QString &text, Icon icon, Buttons buttons, const QString &title,
                  int defaultButton) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                     const QString &defaultText) override;
    void beep() override;
    void setStatus(const QString &text) override;
    QString status() const override { return status_; }
    void setBusy(bool busy) override { busy_ += busy ? 1 : -1; }
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;

    // ---- script ----
    QQueue<Answer> answers;               // for msgBox with more than one button
    QQueue<std::optional<QString>> inputs;  // for inputBox
    QQueue<QString> files;                // for the file and folder dialogs
    // Called whenever a box is shown (after recording it); lets a test act while
    // a "modal" box is up.
    std::function<void(const UiCall &)> onShow;

    // ---- record ----
    QVector<UiCall> calls;
    int beeps = 0;
    int busy_ = 0;
    QStringList statusHistory;

    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    QString lastMessage() const;
    const UiCall *lastBox() const;
    void clear();

private:
    ScopedOverride<Ui> override_{uiSlot(), this};
    QString status_;
};

}  // namespace duvo::ui
