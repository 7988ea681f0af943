#pragma once
// A date or hour box of the capture window (mskDatos): a line edit with an input
// mask whose text, as the window reads and writes it, includes the separators
// and the underscore prompt, so an untouched date reads "__/__/____" and an
// untouched hour "__:__".

#include <QLineEdit>

namespace duvo::capture {

class MaskedBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Date, Hour };
    explicit MaskedBox(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return kind_; }
    // The empty text of the box: "__/__/____" or "__:__".
    QString emptyText() const;
    // Puts the mask back and empties the box.
    void reset();
    // The text with separators and prompt characters.
    QString Text() const { return displayText(); }
    // Shows a text; one that the mask cannot hold as it stands is refused (false,
    // box unchanged).
    bool setBoxText(const QString &text);
    // True when the text fits the box as it stands (digits or prompts in place).
    static bool fits(Kind kind, const QString &text);

private:
    Kind kind_;
};

}  // namespace duvo::capture
