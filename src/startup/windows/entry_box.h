#pragma once
// The text box of the start-up windows: keys can be upper-cased and filtered by
// an alphabet (a refused key beeps), the box moves the focus on by itself when
// its trimmed text reaches the maximum length, and it selects its whole text
// when it receives the focus.

#include <QLineEdit>

namespace duvo::startup {

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget *parent = nullptr);

    // Every typed letter reaches the box in upper case.
    void setUpperCase(bool on) { upper_ = on; }
    // Only these characters (compared after upper-casing), the blank and
    // Backspace are admitted; any other typed character, Enter included, is
    // dropped with a beep. An empty alphabet admits everything.
    void setAlphabet(const QString &alphabet) { alphabet_ = alphabet; }
    // Moves the focus on when the trimmed text reaches maxLength().
    void setAutoTab(bool on) { autoTab_ = on; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    void onChanged();

    bool upper_ = false;
    bool autoTab_ = true;
    QString alphabet_;
};

}  // namespace duvo::startup
