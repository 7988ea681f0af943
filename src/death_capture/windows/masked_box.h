#pragma once
// A date or hour box of the capture window (mskDatos): the shared masked box,
// whose text includes the separators and the underscore prompt (an untouched
// date reads "__/__/____", an untouched hour "__:__"), plus what the capture
// window needs to show stored values safely.

#include "common/windows/masked_edit.h"

namespace duvo::capture {

class MaskedBox : public ui::MaskedEdit {
    Q_OBJECT
public:
    enum class Kind { Date, Hour };
    explicit MaskedBox(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return kind_; }
    // The empty text of the box: "__/__/____" or "__:__".
    QString emptyText() const;
    // Empties the box, leaving its separators and prompts.
    void reset() { clear(); }
    // The text with separators and prompt characters.
    QString Text() const { return text(); }
    // Shows a text; one that the mask cannot hold as it stands is refused (false,
    // box unchanged).
    bool setBoxText(const QString &text);
    // True when the text fits the box as it stands (digits or prompts in place).
    static bool fits(Kind kind, const QString &text);

private:
    Kind kind_;
};

}  // namespace duvo::capture
