#pragma once
// The program's application class. It routes mouse presses and focus keys
// through the leave guard before Qt moves the focus, and gives every entry box
// the rules of box_rules.h (a full box beeps at a key it refuses; the focus
// given back onto a text the program wrote leaves the cursor after it). Tests
// use it too.

#include <QApplication>
#include <QPointer>

class QKeyEvent;
class QLineEdit;
class QMouseEvent;

namespace duvo::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    // True when the event must be swallowed because the control being left
    // refused to let the focus go.
    bool refusedByGuard(QWidget *receiver, QEvent *event);
    bool refusesKey(QWidget *receiver, QKeyEvent *event);
    // Delivers a typed key to a box that has no room for it (box_rules.h).
    bool deliverToFullBox(QLineEdit *box, QEvent *event);
    bool refusesPress(QWidget *receiver, QMouseEvent *event);
    // True when a leave rule moved the focus away from `before` itself.
    static bool focusMovedByRule(QWidget *before);

    // The widget whose press was swallowed: its release is swallowed too.
    QPointer<QWidget> swallowedPress_;
};

// Qt's own dialogs (file, print, page set-up) and standard buttons in Spanish:
// installs Qt's Spanish translations (qtbase_es from the Qt translations folder,
// Debian package qt6-translations-l10n) on the running application. False when
// they are not installed; the dialogs then stay in English.
bool installSpanishQtTranslations();

// The program's locale is Spanish (Mexico) whatever the machine's: month and day
// names, the calendar and date boxes, Qt's dialogs. Numbers shown by lists and
// boxes keep no thousands separator (folios and codes are numbers too).
void setSpanishMexicoLocale();

}  // namespace duvo::ui
