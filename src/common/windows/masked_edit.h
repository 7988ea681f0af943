#pragma once
// Masked date and hour boxes. A date box takes "##/##/####", an hour box "##:##";
// the prompt character is "_". text() returns the whole masked text with its
// separators and with "_" where nothing was keyed, so an untouched date box reads
// "__/__/____" and an untouched hour box "__:__", which is what the field rules
// and the record store expect.
//
// Use the box through MaskedEdit (text() and setText() hide QLineEdit's, which
// would drop the blanks).

#include <QLineEdit>

namespace duvo::ui {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Date, Hour, Free };

    static constexpr const char *kDateMask = "##/##/####";
    static constexpr const char *kHourMask = "##:##";
    static constexpr const char *kEmptyDate = "__/__/____";
    static constexpr const char *kEmptyHour = "__:__";

    explicit MaskedEdit(Kind kind = Kind::Date, QWidget *parent = nullptr);
    explicit MaskedEdit(QWidget *parent) : MaskedEdit(Kind::Date, parent) {}

    // Sets the mask in the form the windows write it: "#" a digit, any other
    // character a fixed separator ("##/##/####", "##:##"). An empty mask makes a
    // plain box.
    void setMask(const QString &mask);
    QString mask() const { return mask_; }

    // The full masked text, "_" for positions not keyed.
    QString text() const;
    // Puts a text into the box. The prompt character counts as a position left
    // empty, so setText("__/__/____") clears the box.
    void setText(const QString &text);
    // Empties every position, leaving the separators and prompts.
    void clear();

    // The box shows nothing but its separators and prompts.
    bool isUntouched() const;

private:
    QString mask_;
};

}  // namespace duvo::ui
