#pragma once
// The one way windows talk to the user: message boxes, questions, input boxes,
// beeps, the status-bar message panel, the hourglass and file dialogs. The
// program installs QtUi; tests install ScriptedUi, which records every call and
// answers from a script.

#include "common/service_slot.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace duvo::ui {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// The program's short name: the title of a box that names none.
inline const QString &defaultTitle() {
    static const QString t = QStringLiteral("DUVO");
    return t;
}

class Ui {
public:
    virtual ~Ui() = default;

    // A message box. defaultButton is the 0-based index of the default button
    // among those of `buttons`. An empty title shows the program's title.
    virtual Answer msgBox(const QString &text, Icon icon = Icon::None,
                          Buttons buttons = Buttons::OK, const QString &title = {},
                          int defaultButton = 0) = 0;

    // An input box; nothing on Cancel.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title = {},
                                            const QString &defaultText = {}) = 0;

    virtual void beep() = 0;

    // First panel of the main window's status bar (pnlMensajes).
    virtual void setStatus(const QString &text) = 0;
    virtual QString status() const = 0;

    // Hourglass pointer on/off (nests).
    virtual void setBusy(bool busy) = 0;

    // File dialogs; empty text when cancelled.
    virtual QString openFile(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &title, const QString &dir) = 0;

    // Lets long work keep the windows painted.
    virtual void processEvents() {}

    // A long run the user may stop. The program shows, once a second has
    // passed, a window with `text` and a "Cancelar" button; from the start to
    // the end of the run no other window takes the user's input. The answer's
    // check keeps the windows painted and tells whether the button was pressed.
    // The window closes when the answer goes.
    // By default nothing is shown and nothing is ever cancelled.
    class Cancelable {
    public:
        virtual ~Cancelable() = default;
        virtual bool cancelled() = 0;
    };
    virtual std::unique_ptr<Cancelable> startCancelable(const QString &text);

    // Shorthands.
    void message(const QString &text, Icon icon = Icon::None, const QString &title = {}) {
        msgBox(text, icon, Buttons::OK, title);
    }
    // Yes/No question; true for Yes. defaultNo makes No the default button.
    bool ask(const QString &text, const QString &title = {}, bool defaultNo = false,
             Icon icon = Icon::Question) {
        return msgBox(text, icon, Buttons::YesNo, title, defaultNo ? 1 : 0) == Answer::Yes;
    }
};

// The service slot: the window library registers the Qt boxes as the default
// (installQtUi); tests install a ScriptedUi.
ServiceSlot<Ui> &uiSlot();
// The installed service.
inline Ui &ui() { return uiSlot().get(); }
// Installs a service; nullptr goes back to the default. Does not take ownership.
inline void setUi(Ui *u) { uiSlot().install(u); }

// Message texts end their lines with a lone CR (or CR LF): each becomes one line break.
QString normalizeLineBreaks(const QString &text);

// Hourglass for the lifetime of the object.
class Hourglass {
public:
    Hourglass() { ui().setBusy(true); }
    ~Hourglass() { ui().setBusy(false); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

// A stretch of work whose status texts go with it: `text` (when given) is shown
// at its start, and at its end a status panel that no longer shows what it
// showed before the stretch is emptied. A progress text ("Generando paquete")
// or a window's outcome then never outlives the work it told of.
class StatusStretch {
public:
    explicit StatusStretch(const QString &text = {}) : before_(ui().status()) {
        if (!text.isEmpty()) ui().setStatus(text);
    }
    ~StatusStretch() { end(); }
    // Ends the stretch now (before a box that tells how it ended).
    void end() {
        if (ended_) return;
        ended_ = true;
        if (ui().status() != before_) ui().setStatus(QString());
    }
    StatusStretch(const StatusStretch &) = delete;
    StatusStretch &operator=(const StatusStretch &) = delete;

private:
    QString before_;
    bool ended_ = false;
};


}  // namespace duvo::ui
