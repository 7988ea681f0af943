#pragma once
// The capture window's form interface over plain arrays, so that the
// controller's commands and reactions run without a widget. It starts as the
// window is built (every box enabled and shown as the field model says, the
// frames and buttons enabled) and behaves as the window's controls do where
// the controller relies on it: a text is cut to the box's length, a date the
// mask cannot hold is refused, a control inside a disabled frame is disabled,
// a disabled or hidden control does not take the focus.

#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>

#include "death_capture/capture_form.h"
#include "death_record/field_model.h"

namespace duvo::capture::test {

class FakeForm : public CaptureForm {
public:
    using FieldId = death_record::FieldId;
    using ControlKind = death_record::ControlKind;

    struct Control {
        bool enabled = true;
        bool visible = true;
        int section = death_record::kOutsideFrames;
    };

    FakeForm() {
        for (const death_record::FieldDef &f : death_record::camposCertDef()) {
            Control &c = slot(f.id());
            c.enabled = !f.disabled;
            c.visible = !f.hidden;
            c.section = f.section;
            if (f.kind == ControlKind::Txt) maxLen[f.index] = std::max(1, f.width);
        }
        for (int i = 0; i < 5; ++i) dates[i] = emptyDate(i);
        frames.fill(true);
        buttons.fill(true);
    }

    // ---- what the window shows ----
    std::array<QString, 121> texts;
    std::array<int, 121> maxLen{};
    std::array<bool, 121> readOnly{};
    std::array<QString, 5> dates;
    std::array<int, 7> checks{};
    std::array<Control, 121> txtCtl;
    std::array<Control, 5> mskCtl;
    std::array<Control, 7> chkCtl;
    Control sheetCtl;
    std::array<bool, 5> frames{};
    std::array<bool, 12> buttons{};
    QMap<int, QString> descriptions;
    QString sheetLabel;
    SheetColours sheetColours;
    QString position = QStringLiteral("0 de 0");
    // The control with the focus: a field, or button `focusedButton` (>= 0).
    FieldId focused;
    int focusedButton = -1;
    // Window actions, counted.
    int scrolledToTop = 0;
    int closeRequests = 0;
    QList<int> advancedFrom;

    static QString emptyDate(int i) { return QString::fromLatin1(i == 2 ? "__:__" : "__/__/____"); }
    bool focusOn(FieldId id) const { return focusedButton < 0 && focused == id; }
    bool focusOnTxt(int i) const { return focusOn({ControlKind::Txt, i}); }

    // ---- CaptureForm ----
    QString text(int i) const override { return texts[i]; }
    void putText(int i, const QString &t) override { texts[i] = t.left(maxLen[i]); }
    int maxLength(int i) const override { return maxLen[i]; }
    void setMaxLength(int i, int length) override {
        maxLen[i] = length;
        texts[i] = texts[i].left(length);
    }
    void setReadOnly(int i, bool ro) override { readOnly[i] = ro; }
    QString dateText(int i) const override { return dates[i]; }
    void putDateText(int i, const QString &t) override {
        if (t.isEmpty())
            dates[i] = emptyDate(i);
        else if (cabeEnMascara(i == 2, t))
            dates[i] = t;
    }
    void clearDate(int i) override { dates[i] = emptyDate(i); }
    int checkState(int i) const override { return checks[i]; }
    void putCheckState(int i, int state) override { checks[i] = state; }
    bool isEnabled(FieldId id) const override {
        const Control &c = slot(id);
        return c.enabled && (c.section < 0 || frames[c.section]);
    }
    void setEnabled(FieldId id, bool on) override { slot(id).enabled = on; }
    void setVisible(FieldId id, bool on) override { slot(id).visible = on; }
    bool hasFocus(FieldId id) const override { return focusOn(id); }
    void setFocus(FieldId id) override {
        if (!isEnabled(id)) return;
        focused = id;
        focusedButton = -1;
    }
    void focusIfShown(FieldId id) override {
        if (slot(id).visible) setFocus(id);
    }
    bool frameEnabled(int s) const override { return frames[s]; }
    void setFrameEnabled(int s, bool on) override { frames[s] = on; }
    void setDescription(int n, const QString &t) override { descriptions[n] = t; }
    void setSheetLabel(const QString &t) override { sheetLabel = t; }
    void paintSheetLabel(const SheetColours &c) override { sheetColours = c; }
    bool buttonEnabled(int i) const override { return buttons[i]; }
    void setButtonEnabled(int i, bool on) override { buttons[i] = on; }
    void focusButton(int i) override {
        if (buttons[i]) focusedButton = i;
    }
    void setPosition(const QString &t) override { position = t; }
    void scrollToTop() override { ++scrolledToTop; }
    void advanceFrom(int i) override { advancedFrom << i; }
    void closeWindow() override { ++closeRequests; }

    const Control &slot(FieldId id) const {
        switch (id.kind) {
        case ControlKind::Txt: return txtCtl[id.index];
        case ControlKind::Msk: return mskCtl[id.index];
        case ControlKind::Chk: return chkCtl[id.index];
        case ControlKind::Label: break;
        }
        return sheetCtl;
    }
    Control &slot(FieldId id) { return const_cast<Control &>(std::as_const(*this).slot(id)); }
};

}  // namespace duvo::capture::test
