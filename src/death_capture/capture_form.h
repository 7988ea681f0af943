#pragma once
// What the capture controller needs of the death certificate window: the
// controls' texts, states and focus, the section frames, the description and
// sheet-type labels, the button bar and a few window actions. frmCapCerDef
// implements it over its widgets; tests implement it over plain arrays.
//
// Controls are named by the field model's FieldId (txtdatos, mskDatos,
// chkOpcion) or by their array index. Writes through this interface never run
// the controller's change or click reactions: the controller writes through its
// own setTxt/setChk, which run them, as the window's own events do.

#include <QString>

#include "death_capture/certificate_display.h"
#include "death_record/field_model.h"

class QWidget;

namespace duvo::capture {

class CaptureForm {
public:
    virtual ~CaptureForm() = default;

    // ---- text boxes txtdatos(i) ----
    virtual QString text(int i) const = 0;
    // A text longer than the box's maximum length is cut to it.
    virtual void putText(int i, const QString &text) = 0;
    virtual int maxLength(int i) const = 0;
    virtual void setMaxLength(int i, int length) = 0;
    virtual void setReadOnly(int i, bool readOnly) = 0;

    // ---- date and hour boxes mskDatos(i) ----
    // The box's text as shown, prompts included ("__/__/____" when empty).
    virtual QString dateText(int i) const = 0;
    // A stored text; one the mask cannot hold leaves the box as it was.
    virtual void putDateText(int i, const QString &text) = 0;
    // Back to the empty mask.
    virtual void clearDate(int i) = 0;

    // ---- option boxes chkOpcion(i): 0 unticked, 1 ticked, 2 grey ----
    virtual int checkState(int i) const = 0;
    virtual void putCheckState(int i, int state) = 0;

    // ---- any control ----
    // Enabled as the operator finds it: a control inside a disabled frame is
    // disabled too.
    virtual bool isEnabled(death_record::FieldId id) const = 0;
    // The control's own state (its frame keeps its own).
    virtual void setEnabled(death_record::FieldId id, bool enabled) = 0;
    virtual void setVisible(death_record::FieldId id, bool visible) = 0;
    virtual bool hasFocus(death_record::FieldId id) const = 0;
    // Gives the control the focus; a disabled control does not take it.
    virtual void setFocus(death_record::FieldId id) = 0;
    // The same, also refused by a control that is not shown (the entry aids'
    // moves, which never reach a hidden box).
    virtual void focusIfShown(death_record::FieldId id) = 0;

    // ---- section frames fraCertDef(s) ----
    virtual bool frameEnabled(int s) const = 0;
    virtual void setFrameEnabled(int s, bool enabled) = 0;

    // ---- labels ----
    // The description label lblDatos(n) (nothing when the form has none).
    virtual void setDescription(int n, const QString &text) = 0;
    // Label5(4), the sheet type: its text and its colours.
    virtual void setSheetLabel(const QString &text) = 0;
    virtual void paintSheetLabel(const SheetColours &colours) = 0;

    // ---- the button bar cmdMenu(i) and the position label ----
    virtual bool buttonEnabled(int i) const = 0;
    virtual void setButtonEnabled(int i, bool enabled) = 0;
    virtual void focusButton(int i) = 0;
    virtual void setPosition(const QString &text) = 0;

    // ---- the window ----
    // Scrolls the form back to its first fields.
    virtual void scrollToTop() = 0;
    // txtdatos(i) was filled to its length by the operator: the focus moves on
    // as Tab moves it (the box's leave rule runs first), when the box has it.
    virtual void advanceFrom(int i) = 0;
    // Closes the window (Cerrar); its close handler asks first in a mode.
    virtual void closeWindow() = 0;
    // The parent of the modal dialogs the commands open (none for tests).
    virtual QWidget *dialogParent() { return nullptr; }
};

}  // namespace duvo::capture
