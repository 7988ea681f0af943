/*
 * Provides the process-wide ui() slot, the default run that is never cancelled, and the line-break
 * normalizer for message texts.
 */
#include "common/ui/ui.h"


namespace duvo::ui {

ServiceSlot<Ui> &uiSlot() {
    static ServiceSlot<Ui> slot("ui()");
    return slot;
}

std::unique_ptr<Ui::Cancelable> Ui::startCancelable(const QString &) {
    struct Nunca : Cancelable {
        bool cancelled() override {
            // Each check still pumps events through the installed service, so the windows keep
            // painting.
            ui().processEvents();
            return false;
        }
    };
    return std::make_unique<Nunca>();
}

QString normalizeLineBreaks(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            // A CR LF pair is taken as one break: "a\r\nb" and "a\rb" both give "a\nb".
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            out += c;
        }
    }
    return out;
}


}  // namespace duvo::ui
