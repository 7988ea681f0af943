/*
 * Test double of the Ui. Each box, file dialog, beep and status change is appended to calls as a
 * UiCall. Answers come from the queues answers, inputs and files, else from defaults, so tests
 * queue them before running the code. Boxes shown while the hourglass is on, or while a cancelable
 * run or cancel watch lives, are reported through a replaceable misuse reporter or qWarning. The
 * constructor chains into the cancel hooks and the destructor restores them.
 */
#include "common/testing/scripted_ui.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <utility>

namespace duvo::ui {

namespace {
// One reporter for the whole process, shared by every ScriptedUi and by LastBox.
ScriptedUi::MisuseReporter &misuseReporter() {
    static ScriptedUi::MisuseReporter r;
    return r;
}
}  // namespace

ScriptedUi::MisuseReporter ScriptedUi::setMisuseReporter(MisuseReporter reporter) {
    // Returns the previous reporter so a test can put it back.
    return std::exchange(misuseReporter(), std::move(reporter));
}

void ScriptedUi::setBusy(bool busy) {
    // Hourglass calls nest as a count. An extra "off" at zero is ignored.
    if (busy)
        ++busy_;
    else if (busy_ > 0)
        --busy_;
}

void ScriptedUi::reportMisuse(const QString &what) {
    if (misuseReporter())
        misuseReporter()(__FILE__, __LINE__, what);
    else
        qWarning("%s", qPrintable(what));
}

// The cancel watches are counted on their way to the hooks in use (the real
// Esc filter in a test program), which come back when this Ui goes.
ScriptedUi::ScriptedUi() : previousHooks_(cancelHooks()) {
    // On/off calls move watchesAlive_, which never drops below zero. The previous watch is still
    // called. The destructor puts back previousHooks_, which removes this lambda.
    cancelHooks().watch = [this, previous = previousHooks_.watch](bool on) {
        watchesAlive_ += on ? 1 : (watchesAlive_ > 0 ? -1 : 0);
        if (previous) previous(on);
    };
}

ScriptedUi::~ScriptedUi() { cancelHooks() = previousHooks_; }

std::unique_ptr<Ui::Cancelable> ScriptedUi::startCancelable(const QString &text) {
    struct Guion : Cancelable {
        // Each run adds one to the shared runsAlive_ counter while it lives. The shared_ptr keeps
        // that counter alive for as long as any run holds it.
        Guion(int at, std::shared_ptr<int> alive) : at_(at), alive_(std::move(alive)) { ++*alive_; }
        ~Guion() override { --*alive_; }
        // A negative cancelAtCheck never cancels, and checks_ is not counted then. With 3, the
        // first two checks are false and the third and later ones true.
        bool cancelled() override { return at_ >= 0 && ++checks_ >= at_; }
        int at_;
        int checks_ = 0;
        std::shared_ptr<int> alive_;
    };
    cancelables << text;
    return std::make_unique<Guion>(cancelAtCheck, runsAlive_);
}

void ScriptedUi::processEvents() {
    if (realEvents) QCoreApplication::processEvents();
}

void ScriptedUi::record(const UiCall &c) {
    calls << c;
    // The busy check always reports. boxesDuringRunAllowed silences only the run check below.
    // Texts in reports are cut to 120 characters.
    if (busy_ > 0) {
        boxesWhileBusy << c.text;
        reportMisuse(QStringLiteral("a %1 (\"%2\") was shown while the hourglass was on (busy "
                                    "count %3): end the hourglass before the box")
                         .arg(c.kind, c.text.left(120))
                         .arg(busy_));
    }
    if (runsAlive() == 0) return;
    boxesDuringRun << c.text;
    if (boxesDuringRunAllowed) return;
    reportMisuse(QStringLiteral("a %1 (\"%2\") was shown while a cancelable run or a cancel "
                                "watch lived: the real Ui keeps the user's input from it "
                                "then; show it once the run is over")
                     .arg(c.kind, c.text.left(120)));
}

Answer ScriptedUi::msgBox(const QString &text, Icon icon, Buttons buttons, const QString &title,
                          int defaultButton) {
    UiCall c{QStringLiteral("msgBox"), text, title.isEmpty() ? defaultTitle() : title, icon,
             buttons};
    record(c);
    if (onShow) onShow(c);
    // An OK-only box consumes no queued answer. Otherwise the queue is read first, then
    // defaultButton indexes the button list: YesNo with 1 gives No, and an index out of range
    // gives the first button.
    if (buttons == Buttons::OK) return Answer::OK;
    if (!answers.isEmpty()) return answers.dequeue();
    static const QList<Answer> okc{Answer::OK, Answer::Cancel}, yn{Answer::Yes, Answer::No},
        ync{Answer::Yes, Answer::No, Answer::Cancel}, rc{Answer::Retry, Answer::Cancel},
        ari{Answer::Abort, Answer::Retry, Answer::Ignore};
    const QList<Answer> *l = &okc;
    switch (buttons) {
    case Buttons::OK: break;
    case Buttons::OKCancel: l = &okc; break;
    case Buttons::YesNo: l = &yn; break;
    case Buttons::YesNoCancel: l = &ync; break;
    case Buttons::RetryCancel: l = &rc; break;
    case Buttons::AbortRetryIgnore: l = &ari; break;
    }
    return l->value(defaultButton, l->first());
}

std::optional<QString> ScriptedUi::inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) {
    UiCall c{QStringLiteral("inputBox"), prompt, title.isEmpty() ? defaultTitle() : title};
    record(c);
    if (onShow) onShow(c);
    if (!inputs.isEmpty()) return inputs.dequeue();
    // With no queued input the default text is returned, never nullopt.
    return defaultText;
}

void ScriptedUi::beep() {
    // Beeps and status changes go straight to calls, bypassing record, so they are never checked
    // for the hourglass or a live run.
    ++beeps;
    calls << UiCall{QStringLiteral("beep"), {}, {}};
}

void ScriptedUi::setStatus(const QString &text) {
    status_ = text;
    statusHistory << text;
    calls << UiCall{QStringLiteral("status"), text, {}};
}

QString ScriptedUi::openFile(const QString &title, const QString &dir, const QString &) {
    record(UiCall{QStringLiteral("openFile"), dir, title});
    // All three file dialogs draw from the one files queue. An empty queue gives an empty path, as
    // a cancel would.
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedUi::saveFile(const QString &title, const QString &dir, const QString &) {
    record(UiCall{QStringLiteral("saveFile"), dir, title});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedUi::chooseFolder(const QString &title, const QString &dir) {
    record(UiCall{QStringLiteral("chooseFolder"), dir, title});
    return files.isEmpty() ? QString() : files.dequeue();
}

QStringList ScriptedUi::messages() const {
    QStringList out;
    for (const UiCall &c : calls)
        if (c.kind == QLatin1String("msgBox")) out << c.text;
    return out;
}

QString ScriptedUi::lastMessage() const {
    const QStringList m = messages();
    return m.isEmpty() ? QString() : m.last();
}

LastBox ScriptedUi::lastBox(std::source_location at) const {
    // Searches from the end. The caller's location is kept so that a missing box is reported where
    // the test asked.
    for (int i = calls.size() - 1; i >= 0; --i)
        if (calls.at(i).kind == QLatin1String("msgBox")) return LastBox(&calls.at(i), at);
    return LastBox(nullptr, at);
}

const UiCall &LastBox::call() const {
    if (call_) return *call_;
    const QString what =
        QStringLiteral("no message box was shown, so there is no last box to read");
    if (misuseReporter())
        misuseReporter()(asked_.file_name(), int(asked_.line()), what);
    else
        qWarning("%s:%d: %s", asked_.file_name(), int(asked_.line()), qPrintable(what));
    // With no box shown, a static "none" call is returned so the test can still read empty text
    // and title.
    static const UiCall none{QStringLiteral("none"), {}, {}};
    return none;
}

std::ostream &operator<<(std::ostream &os, const LastBox &box) {
    if (!box.call_) return os << "no message box";
    return os << "message box \"" << box.call_->text.toStdString() << "\" titled \""
              << box.call_->title.toStdString() << '"';
}

void ScriptedUi::clear() {
    // Queued answers, inputs and files, the busy count and the current status stay.
    calls.clear();
    beeps = 0;
    statusHistory.clear();
    cancelables.clear();
    boxesDuringRun.clear();
    boxesWhileBusy.clear();
}

}  // namespace duvo::ui
