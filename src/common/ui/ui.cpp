#include "common/ui/ui.h"


namespace duvo::ui {

ServiceSlot<Ui> &uiSlot() {
    static ServiceSlot<Ui> slot("ui()");
    return slot;
}

QString normalizeLineBreaks(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            out += c;
        }
    }
    return out;
}


}  // namespace duvo::ui
