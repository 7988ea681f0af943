#include "common/testing/scripted_ui.h"

namespace duvo::ui {

ScriptedUi::ScriptedUi() = default;

ScriptedUi::~ScriptedUi() = default;

Answer ScriptedUi::msgBox(const QString &text, Icon icon, Buttons buttons, const QString &title,
                          int defaultButton) {
    UiCall c{QStringLiteral("msgBox"), text, title.isEmpty() ? defaultTitle() : title, icon,
             buttons};
    calls << c;
    if (onShow) onShow(c);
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
    calls << c;
    if (onShow) onShow(c);
    if (!inputs.isEmpty()) return inputs.dequeue();
    return defaultText;
}

void ScriptedUi::beep() {
    ++beeps;
    calls << UiCall{QStringLiteral("beep"), {}, {}};
}

void ScriptedUi::setStatus(const QString &text) {
    status_ = text;
    statusHistory << text;
    calls << UiCall{QStringLiteral("status"), text, {}};
}

QString ScriptedUi::openFile(const QString &title, const QString &dir, const QString &) {
    calls << UiCall{QStringLiteral("openFile"), dir, title};
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedUi::saveFile(const QString &title, const QString &, const QString &) {
    calls << UiCall{QStringLiteral("saveFile"), {}, title};
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedUi::chooseFolder(const QString &title, const QString &) {
    calls << UiCall{QStringLiteral("chooseFolder"), {}, title};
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

const UiCall *ScriptedUi::lastBox() const {
    for (int i = calls.size() - 1; i >= 0; --i)
        if (calls.at(i).kind == QLatin1String("msgBox")) return &calls.at(i);
    return nullptr;
}

void ScriptedUi::clear() {
    calls.clear();
    beeps = 0;
    statusHistory.clear();
}

}  // namespace duvo::ui
