#pragma once
// A Ui for tests: records every call and answers questions, input boxes and file
// dialogs from queues. An unscripted question answers with its default button.

#include "common/ui/cancel.h"
#include "common/ui/ui.h"

#include <QQueue>
#include <QStringList>
#include <QVector>
#include <cstddef>
#include <memory>
#include <ostream>
#include <source_location>

namespace duvo::ui {

struct UiCall {
    QString kind;   // "msgBox", "inputBox", "beep", "status", "openFile", "saveFile", "chooseFolder"
    QString text;   // the message; for the file and folder dialogs, the folder or file proposed
    QString title;  // as shown (the program's title when the caller named none)
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
};

// The last message box shown, as ScriptedUi::lastBox() hands it out. It reads
// like a pointer (`->`, `*`, a test against nullptr or as a condition) but is
// never a null one: reading a box when none was shown reports the misuse at the
// line that asked for it (see ScriptedUi::setMisuseReporter) and reads an empty
// call of kind "none", so a test fails instead of crashing the test program.
class LastBox {
public:
    const UiCall *operator->() const { return &call(); }
    const UiCall &operator*() const { return call(); }
    explicit operator bool() const { return call_ != nullptr; }
    friend bool operator==(const LastBox &box, std::nullptr_t) { return box.call_ == nullptr; }
    // How a failed expectation prints it.
    friend std::ostream &operator<<(std::ostream &os, const LastBox &box);

private:
    friend class ScriptedUi;
    LastBox(const UiCall *call, std::source_location asked) : call_(call), asked_(asked) {}
    const UiCall &call() const;

    const UiCall *call_;
    std::source_location asked_;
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
    // Counts as the real Ui does: a stray "off" counts nothing.
    void setBusy(bool busy) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;

    std::unique_ptr<Cancelable> startCancelable(const QString &text) override;
    // Does nothing unless realEvents is set.
    void processEvents() override;

    // ---- script ----
    // When set, processEvents lets the event loop run as the real Ui does, so
    // that a key a test sends reaches a long run's cancel watch.
    bool realEvents = false;
    // When set, a cancelable run is cancelled at its check number n (1 the
    // first); -1 never.
    int cancelAtCheck = -1;
    QQueue<Answer> answers;               // for msgBox with more than one button
    QQueue<std::optional<QString>> inputs;  // for inputBox
    QQueue<QString> files;                // for the file and folder dialogs
    // Called whenever a box is shown (after recording it); lets a test act while
    // a "modal" box is up.
    std::function<void(const UiCall &)> onShow;
    // A box or dialog shown while a cancelable run or a cancel watch (Esc as
    // the cancel, common/ui/cancel.h) lives is a misuse: the real Ui filters
    // the user's input for the run's sake then, so the box tells how the run
    // ended before it has, and under a watch Esc never reaches it. Such a box
    // is reported as a misuse (the test fails) unless this is set.
    bool boxesDuringRunAllowed = false;
    // A box or dialog shown while the hourglass is on (busy_ above zero) is
    // always a misuse: the user would answer it under the wait cursor, and
    // what it asks or tells is no longer the work the hourglass stands for.
    // The code ends the hourglass first (Hourglass::end). No test may allow it.

    // ---- record ----
    QVector<UiCall> calls;
    int beeps = 0;
    int busy_ = 0;
    QStringList statusHistory;
    QStringList cancelables;  // texts of the cancelable runs started
    // The boxes and dialogs shown while a run or a watch lived (their texts).
    QStringList boxesDuringRun;
    // The boxes and dialogs shown while the hourglass was on (their texts).
    QStringList boxesWhileBusy;
    // Cancelable runs and cancel watches alive now.
    int runsAlive() const { return *runsAlive_ + watchesAlive_; }

    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    QString lastMessage() const;
    // The last message box shown (see LastBox).
    LastBox lastBox(std::source_location at = std::source_location::current()) const;
    void clear();

    // Where a misuse of the record is reported (the test framework installs one
    // that fails the running test); by default it is only logged. Gives back
    // the reporter it replaces.
    using MisuseReporter = std::function<void(const char *file, int line, const QString &what)>;
    static MisuseReporter setMisuseReporter(MisuseReporter reporter);

private:
    void record(const UiCall &c);
    void reportMisuse(const QString &what);

    ScopedOverride<Ui> override_{uiSlot(), this};
    QString status_;
    // Shared with the runs handed out, which may outlive this object.
    std::shared_ptr<int> runsAlive_ = std::make_shared<int>(0);
    int watchesAlive_ = 0;
    CancelHooks previousHooks_;
};

}  // namespace duvo::ui
